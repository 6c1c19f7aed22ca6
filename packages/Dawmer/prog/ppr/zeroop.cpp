// zeroop: writes a copy of a parameter file in which every operator whose fit code is 0 in a parameter
// control file has its value and standard deviation set to zero. The control file of the run chooses
// the Hamiltonian part (H) or the transition-moment part (T); the other part is copied unchanged.
//
// Control file:
//     title stamp
//     H or T                  column 1: the part to process
//     <parameter control file> its first part controls the selected part of the parameter file
//     <parameter file>
//     <output parameter file>
//
// The fit code is the digit in column W+6 of a control operator line. A code column without a digit
// (blank, or any other character) stops the run: it is what a control file written for another
// descriptor width shows there, and reading it as 0 would silently zero every parameter.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/fio/format.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/profile.hpp"
#include "common/frame/run.hpp"
#include "common/frame/stop.hpp"
#include "common/param/param_file.hpp"

namespace {

using fio::ReadStatus;
using fio::trim;

constexpr int kRecord = 120;  // file names of the control file

class ZeroOp {
public:
    ZeroOp() : lay_(vorn::param::Layout::of(vorn::Package::Dawmer)) {}

    int run() {
        run_.start();
        std::string part(1, ' ');
        run_.read_control("(A)", part);
        if (part != "H" && part != "T") run_.stop({" !!! H/T COMMAND LINE PARAMETER MISSING"});
        std::string ctl_name(kRecord, ' '), par_name(kRecord, ' '), out_name(kRecord, ' ');
        run_.read_control("(A)", ctl_name);
        run_.read_control("(A)", par_name);
        run_.read_control("(A)", out_name);
        run_.close_control();
        ctl_name_ = trim(ctl_name);
        par_name_ = trim(par_name);
        const std::string out_path(trim(out_name));

        run_.input_file(ctl_name_);
        if (!ctl_.open(ctl_name_)) run_.stop({" !!! ERROR OPENING PARAMETER CONTROL FILE"});
        run_.input_file(par_name_);
        if (!par_.open(par_name_)) run_.stop({" !!! ERROR OPENING PARAMETER FILE"});
        run_.output_file(out_path);
        // The output may replace none of the inputs, the control file included.
        run_.check_output_name(out_path, {ctl_name_, par_name_});
        if (!out_.open(out_path)) run_.stop({" !!! ERROR OPENING OUTPUT PARAMETER FILE"});

        if (part == "T") copy_part();
        zero_part(part);
        // A Hamiltonian parameter file has no T part: it then ends right after its H part.
        if (part == "H" && !at_end(par_)) copy_part();

        out_.close();
        par_.close();
        ctl_.close();
        return run_.finish();
    }

private:
    static bool at_end(fio::TextReader& in) {
        std::string rec;
        if (!in.next_record(rec)) return true;
        in.backspace();
        return false;
    }

    // ---- parameter file ----------------------------------------------------------------------------

    void check_par(ReadStatus st) {
        if (st == ReadStatus::End) run_.stop({" !!! UNEXPECTED EOF WHILE READING PARAMETER FILE"});
        if (st == ReadStatus::Error) run_.stop_read_error(par_name_, par_.line_number());
    }

    // A header line: read as a text of the header width, written without trailing blanks.
    void copy_header() {
        std::string text(static_cast<std::size_t>(lay_.header_width), ' ');
        check_par(fio::read(par_, "(A)", text));
        fio::write(out_, "(A)", trim(text));
    }

    // The count line of a part: its count and the text behind it.
    struct CountLine {
        std::int32_t count = 0;
        std::string text;
    };
    CountLine read_count_line() {
        CountLine c;
        c.text.assign(static_cast<std::size_t>(lay_.header_width), ' ');
        check_par(fio::read(par_, "(I4,A)", c.count, c.text));
        return c;
    }
    void write_count_line(const CountLine& c) { fio::write(out_, "(I4,A)", c.count, trim(c.text)); }

    struct OpLine {
        std::string name;
        double value = 0.0;
        double sdev = 0.0;
    };
    OpLine read_op() {
        OpLine op;
        op.name.assign(static_cast<std::size_t>(lay_.name_width()), ' ');
        check_par(fio::read(par_, vorn::param::kOpFmt, op.name, op.value, op.sdev));
        return op;
    }
    void write_op(const OpLine& op) { fio::write(out_, vorn::param::kOpFmt, op.name, op.value, op.sdev); }

    // Copies one part of the parameter file unchanged (in the forms of its lines).
    void copy_part() {
        for (int i = 0; i < 4; ++i) copy_header();
        const CountLine c = read_count_line();
        write_count_line(c);
        for (int i = 0; i < 2; ++i) copy_header();
        for (std::int32_t i = 0; i < c.count; ++i) write_op(read_op());
    }

    // ---- parameter control file -----------------------------------------------------------------------

    void ctl_eof() { run_.stop({" !!! UNEXPECTED EOF WHILE READING PARAMETER CONTROL FILE"}); }

    void skip_ctl() {
        std::string text;
        if (fio::read(ctl_, "(A)", text) != ReadStatus::Ok) ctl_eof();
    }

    // The selected part: the parameter-file part under the first part of the control file.
    void zero_part(const std::string& part) {
        for (int i = 0; i < 4; ++i) {
            skip_ctl();
            copy_header();
        }
        std::int32_t nc = 0;
        const ReadStatus st = fio::read(ctl_, "(I4)", nc);
        if (st == ReadStatus::End) ctl_eof();
        if (st == ReadStatus::Error) run_.stop_read_error(ctl_name_, ctl_.line_number());
        const CountLine c = read_count_line();
        if (nc != c.count)
            run_.stop_print("(' !!! NB OF OPERATORS MUST BE EQUAL IN'   ,/,   '         PARAMETER CONTROL FILE:',I8,2X,A,/,   '     AND PARAMETER         FILE:',I8,2X,A   )",
                 nc, ctl_name_, c.count, par_name_);
        write_count_line(c);
        for (int i = 0; i < 2; ++i) {
            skip_ctl();
            copy_header();
        }

        const auto W = static_cast<std::size_t>(lay_.descriptor_width);
        const auto code_column = static_cast<std::size_t>(lay_.code_column());
        for (std::int32_t i = 0; i < c.count; ++i) {
            std::string name(static_cast<std::size_t>(lay_.name_width()), ' ');
            if (fio::read(ctl_, "(A)", name) != ReadStatus::Ok) ctl_eof();
            const long line = ctl_.line_number();

            // A following line holding "*" is the operator's dependency line.
            std::string dep(static_cast<std::size_t>(lay_.header_width), ' ');
            bool dependent = false;
            if (fio::read(ctl_, "(A)", dep) == ReadStatus::Ok) {
                dependent = dep.find('*') != std::string::npos;
                if (!dependent) ctl_.backspace();
            }

            const char code = name[code_column - 1];
            if (code < '0' || code > '9')
                run_.stop_print("(' !!! NO FIT CODE IN COLUMN ',I0,' OF LINE ',I0,' OF PARAMETER CONTROL FILE : ',A)",
                     static_cast<int>(code_column), line, ctl_name_);

            OpLine op = read_op();
            if (!dependent && name.compare(0, W, op.name, 0, W) != 0)
                run_.stop_print("(' !!! INCONSISTENT ',A,' PARAMETERS :',/,   '     ',A,' : ',A                     ,/,   '     ',A,' : ',A                        )",
                     part, std::string_view(op.name).substr(0, W), par_name_, std::string_view(name).substr(0, W),
                     ctl_name_);
            if (code == '0') op.value = op.sdev = 0.0;
            write_op(op);
        }
    }

    vorn::param::Layout lay_;
    vorn::RunFrame run_{"ZEROOP"};
    fio::TextReader ctl_;
    fio::TextReader par_;
    fio::TextWriter out_;
    std::string ctl_name_;
    std::string par_name_;
};

int body() {
    ZeroOp z;
    return z.run();
}

}  // namespace

int main() { return vorn::run_program(body); }
