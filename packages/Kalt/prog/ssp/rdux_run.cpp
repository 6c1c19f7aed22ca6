#include "packages/Kalt/prog/ssp/rdux_run.hpp"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "common/fio/format.hpp"
#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/profile.hpp"
#include "common/frame/run.hpp"
#include "common/frame/stop.hpp"
#include "common/names/file_names.hpp"
#include "common/param/param_file.hpp"
#include "packages/Kalt/prog/mod/rdux_modules.hpp"

namespace vorn::kalt::rdux {

namespace {

namespace fs = std::filesystem;
using fio::ReadStatus;
using fio::trim;

constexpr int kLabel = 11;     // polyad, level-count and order labels
constexpr int kFileName = 120; // parameter and model file names
constexpr int kLine = 112;     // a copied model line is read as its first 112 characters
constexpr int kSublevel = 58;  // width of a sublevel line (columns past it are kept when not blank)

// Count groups of the model file: an empty line, the count and its text, an empty line.
constexpr std::string_view kGroupI4 = "(/,                     I4,A,/)";
constexpr std::string_view kGroupI5 = "(/,                     I5,A,/)";

// True when both names lead to the same file (an output name that does not exist yet is compared by
// its absolute form).
bool same_file(const std::string& a, const std::string& b) {
    if (a == b) return true;
    std::error_code ea, eb;
    const fs::path pa = fs::weakly_canonical(a, ea), pb = fs::weakly_canonical(b, eb);
    return !ea && !eb && pa == pb;
}


class Rdux {
public:
    int run() {
        m_.alloc_all();
        read_control();
        check_names();

        read_model();
        read_parameters();
        if (nboph_ != nop_)
            run_.stop_print("(' !!! ',I0,' OPERATORS IN THE MODEL FILE, ',I0,' IN THE H PART OF THE PARAMETER FILE')",
                            nop_, nboph_);

        write_parameter_work();
        write_model_work();
        write_list();
        return run_.finish();
    }

private:
    // ---- control file and names --------------------------------------------------------------------

    void read_control() {
        run_.start();
        std::string polyad(kLabel, ' '), levels(kLabel, ' '), order(kLabel, ' '), par(kFileName, ' ');
        run_.read_control("(A)", polyad);
        run_.read_control("(A)", levels);
        run_.read_control("(A)", order);
        run_.read_control("(A)", par);
        run_.close_control();

        for (const std::string* label : {&polyad, &order}) {
            if (fio::leaves_directory(*label))
                run_.stop({" !!! INVALID LABEL IN A FILE NAME : " + std::string(trim(*label))});
        }
        par_name_ = trim(par);
        model_name_ = names::hamiltonian_model(polyad, order);
        par_work_ = par_name_ + std::string(kWorkSuffix);
        model_work_ = model_name_ + std::string(kWorkSuffix);

        run_.input_file(par_name_);
        run_.input_file(model_name_);
        run_.output_file(par_work_);
        run_.output_file(model_work_);
        run_.output_file(FOUT);

        // The number of levels, columns 2-3 of the level-count label.
        if (fio::read_str(levels.substr(1, 2), "(I2)", nlev_) != ReadStatus::Ok) run_.stop_read_error("control", 3);
        if (nlev_ < 0) run_.stop_print("(' !!! BAD NUMBER OF LEVELS IN CONTROL LINE 3 : ',I0)", nlev_);
    }

    // No output may replace an input or the other work file.
    void check_names() {
        for (const std::string* out : {&par_work_, &model_work_}) {
            for (const std::string* in : {&par_name_, &model_name_})
                if (same_file(*out, *in)) run_.stop({" !!! WORK FILE WOULD REPLACE AN INPUT FILE : " + *out});
        }
        for (const std::string* in : {&par_name_, &model_name_})
            if (same_file(std::string(FOUT), *in)) run_.stop({" !!! LIST FILE WOULD REPLACE AN INPUT FILE : " + std::string(FOUT)});
        if (same_file(par_work_, model_work_)) run_.stop({" !!! WORK FILES WOULD REPLACE EACH OTHER : " + par_work_});
    }

    // ---- model file --------------------------------------------------------------------------------

    void model_end() { run_.stop({" !!! INCOMPLETE MODEL FILE " + model_name_}); }
    void check_model(ReadStatus st) {
        if (st == ReadStatus::End) model_end();
        if (st == ReadStatus::Error) run_.stop_read_error(model_name_, mh_.line_number());
    }

    // A line as its first 112 characters.
    std::string read_line() {
        std::string s(kLine, ' ');
        check_model(fio::read(mh_, "(A)", s));
        return s;
    }
    // n lines copied without trailing blanks.
    void copy(std::int64_t n) {
        for (std::int64_t k = 0; k < n; ++k) head_.emplace_back(trim(read_line()));
    }

    struct Group {
        std::int32_t count = 0;
        std::string text;
    };
    // A count group, read line by line so that its layout is checked: the first and third lines are
    // empty and the count is not negative. Anything else means the groups of the file are not where the
    // level count and the counts before it place them.
    Group read_group(std::string_view count_format) {
        if (!fio::blank(read_line())) run_.stop_read_error(model_name_, mh_.line_number());
        Group g;
        g.text.assign(kLine, ' ');
        check_model(fio::read(mh_, count_format, g.count, g.text));
        if (g.count < 0) run_.stop_read_error(model_name_, mh_.line_number());
        if (!fio::blank(read_line())) run_.stop_read_error(model_name_, mh_.line_number());
        return g;
    }
    void copy_group(std::string_view group_format, std::string_view count_format, Group& g) {
        g = read_group(count_format);
        for (std::string& r : fio::format_records(group_format, fio::items(g.count, trim(g.text))))
            head_.push_back(std::move(r));
    }

    // The model file, read whole: head_ receives every line of the pruned copy up to the operator count
    // group, ops_ the operator lines.
    void read_model() {
        if (!mh_.open(model_name_)) run_.stop({" !!! ERROR OPENING " + model_name_});
        // Header, polyad number and one line per level.
        copy(static_cast<std::int64_t>(nlev_) + 7);
        // Sublevels: each line at 58 characters, blank-padded or cut; a line of a wider model whose
        // columns past 58 hold text keeps them (up to its last nonblank character) instead of losing them.
        Group g;
        copy_group(kGroupI4, "(I4,A)", g);
        for (std::int32_t k = 0; k < g.count; ++k) {
            std::string rec;
            if (!mh_.next_record(rec)) model_end();
            rec.resize(std::max(trim(rec).size(), static_cast<std::size_t>(kSublevel)), ' ');
            head_.push_back(fio::format("(A)", rec));
        }
        // The empty line, the development order, the empty line that opens the first block.
        copy(3);
        // Vibronic-operator blocks up to the end mark, a line whose first three characters are blank.
        for (;;) {
            const std::string first = read_line();
            head_.emplace_back(trim(first));
            if (fio::blank(std::string_view(first).substr(0, 3))) break;
            copy(4);
            copy_group(kGroupI5, "(I5,A)", g);
            copy(g.count);
            copy_group(kGroupI4, "(I4,A)", g);
            read_line();
            head_.emplace_back();
        }
        // The operator count group and the operator lines.
        const Group ops = read_group("(I4,A)");
        nop_ = ops.count;
        op_text_ = trim(ops.text);
        m_.grow_to(Limit::MXOPH, nop_);
        ops_.reserve(static_cast<std::size_t>(nop_));
        for (std::int32_t i = 0; i < nop_; ++i) ops_.emplace_back(trim(read_line()));
        mh_.close();
    }

    // ---- parameter file ----------------------------------------------------------------------------

    void check_par(ReadStatus st) {
        if (st == ReadStatus::End) run_.stop({" !!! INCOMPLETE PARAMETER FILE " + par_name_});
        if (st == ReadStatus::Error) run_.stop_read_error(par_name_, par_.line_number());
    }

    void read_parameters() {
        if (!par_.open(par_name_)) run_.stop({" !!! ERROR OPENING " + par_name_});
        check_par(param::read_part(par_, lay_, h_));
        if (h_.count < 0) run_.stop_read_error(par_name_, 5);
        nboph_ = h_.count;
        m_.grow_to(Limit::MXOPH, nboph_);
        kept_ = 0;
        for (std::int32_t i = 1; i <= nboph_; ++i) {
            // Exactly zero, either sign; a value that is not a number is not zero.
            m_.rdux.NOCOD(i) = h_.ops[static_cast<std::size_t>(i - 1)].value == 0.0 ? 1 : 0;
            if (m_.rdux.NOCOD(i) != 1) ++kept_;
        }
        // The T part. A file that ends right after its H part is a Hamiltonian parameter file.
        const long after_h = par_.line_number();
        param::Part t;
        const ReadStatus st = param::read_part(par_, lay_, t);
        if (st == ReadStatus::End && par_.line_number() == after_h) {
            par_.close();
            return;
        }
        check_par(st);
        if (t.count < 0) run_.stop_read_error(par_name_, after_h + 5);
        t_ = std::move(t);
        par_.close();
    }

    // ---- outputs ----------------------------------------------------------------------------------

    void open_output(fio::TextWriter& w, const std::string& name) {
        if (!w.open(name)) run_.stop({" !!! ERROR OPENING " + name});
    }
    void close_output(fio::TextWriter& w, const std::string& name) {
        if (!w.flush_ok() || !w.close()) run_.stop({" !!! ERROR WRITING " + name});
    }

    void write_parameter_work() {
        param::Part h = h_;
        h.ops.clear();
        for (std::int32_t i = 1; i <= nboph_; ++i)
            if (m_.rdux.NOCOD(i) != 1) h.ops.push_back(h_.ops[static_cast<std::size_t>(i - 1)]);
        h.count = kept_;
        fio::TextWriter w;
        open_output(w, par_work_);
        param::write_part(w, lay_, h);
        if (t_) param::write_part(w, lay_, *t_);
        close_output(w, par_work_);
    }

    void write_model_work() {
        fio::TextWriter w;
        open_output(w, model_work_);
        for (const std::string& r : head_) fio::write(w, "(A)", r);
        fio::write(w, kGroupI4, kept_, op_text_);
        for (std::int32_t i = 1; i <= nop_; ++i)
            if (m_.rdux.NOCOD(i) != 1) fio::write(w, "(A)", ops_[static_cast<std::size_t>(i - 1)]);
        close_output(w, model_work_);
    }

    void write_list() {
        const std::string list(FOUT);
        fio::TextWriter w;
        open_output(w, list);
        fio::write(w, "(A)", fio::pad(par_name_, kFileName));
        fio::write(w, "(A)", fio::pad(model_name_, kFileName));
        close_output(w, list);
    }

    mod_main_rdux m_;
    RunFrame run_{"RDUX"};
    const param::Layout lay_ = param::Layout::of(Package::Kalt);

    std::string par_name_, model_name_, par_work_, model_work_;
    std::int32_t nlev_ = 0;

    fio::TextReader mh_;
    std::vector<std::string> head_;  // pruned model up to its operator count group, as written
    std::int32_t nop_ = 0;           // operators of the model
    std::string op_text_;            // text of the operator count line
    std::vector<std::string> ops_;   // the operator lines

    fio::TextReader par_;
    param::Part h_;
    std::optional<param::Part> t_;
    std::int32_t nboph_ = 0;         // operators of the H part
    std::int32_t kept_ = 0;          // of which kept
};

}  // namespace

int run() {
    Rdux r;
    return r.run();
}

}  // namespace vorn::kalt::rdux
