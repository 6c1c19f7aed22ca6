// lnsort: merges files of assignment lines and writes all their lines, sorted, to ASG_EXP.
//
// Control file:
//     title stamp              read and ignored
//     <input file>             one name per line, to the end of the file (none is allowed)
//
// Lines are held to 188 characters. They are sorted on the one-character fields of columns 78 and 75, J
// and symmetry of the upper level group (63-69), of the lower group (52-58), the upper rank (70-72) and
// the lower rank (59-61), all as text; lines with equal keys keep the order in which they were collected
// (file order, then line order), except that a line whose keys equal those of the line first in order
// goes in front of it. The inputs are left unchanged. With no line at all, an existing ASG_EXP stays as it
// was and a missing one is created empty. Nothing is printed on success.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/fio/format.hpp"
#include "common/fio/output.hpp"
#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/run.hpp"
#include "common/param/param_file.hpp"
#include "packages/Fenrik/prog/mod/line_table.hpp"
#include "packages/Fenrik/prog/ssp/lines/line_sort.hpp"

namespace {

using fio::trim;

constexpr int kNameLength = 120;  // a file name of the control file
constexpr const char* kOutput = "ASG_EXP";

class LnSort {
public:
    int run() {
        m_.alloc_all();
        collect();
        sort();
        write_out();
        return 0;  // nothing on the console
    }

private:
    // The lines of every file named in the control file, in turn, cut to 188 characters and without
    // trailing blanks, to scratch A; the table grows to hold them all.
    void collect() {
        run_.open_control();
        run_.read_title();  // no banner
        std::int32_t count = 0;
        std::string name(kNameLength, ' ');
        while (fio::read(run_.control(), "(A)", name) == fio::ReadStatus::Ok) {
            const std::string path(trim(name));
            fio::TextReader in;
            if (!in.open(path)) {
                vorn::Stop::message_only()({fio::format("(' !!! ERROR OPENING INPUT FILE: ',A)", path)});
            }
            // ASG_EXP is replaced at the end: it may not be one of the files it is made from.
            run_.check_output_name(kOutput, {path});
            std::string line;
            while (in.next_record(line)) {
                scratch_a_.emplace_back(trim(std::string_view(line).substr(0, static_cast<std::size_t>(t_.width))));
                ++count;
                if (count > vorn::mod_par_qzr.nblmax) m_.resize_nblmax();
            }
        }
    }

    // The lines of A in key order, to scratch B.
    void sort() {
        t_.set_fields({{78, 78}, {75, 75}, {63, 69}, {52, 58}, {70, 72}, {59, 61}});
        t_.nblgn = static_cast<std::int32_t>(scratch_a_.size());
        for (std::int32_t i = 1; i <= t_.nblgn; ++i) t_.chaine(i) = scratch_a_[static_cast<std::size_t>(i - 1)];
        order_(t_);
        for (std::int32_t i = 1; i <= t_.nblgn; ++i) scratch_b_.emplace_back(trim(t_.chaine(t_.ind(i)).view()));
    }

    void write_out() {
        // No line: an existing ASG_EXP keeps its content, a missing one is created empty.
        std::error_code ec;
        if (scratch_b_.empty() && std::filesystem::exists(fio::on_disk(kOutput), ec)) return;
        // The normal end follows: the file takes its name at once.
        if (!vorn::fenrik::replace_with_lines(kOutput, scratch_b_) || !fio::commit_outputs()) {
            vorn::Stop::message_only()({" !!! ERROR WRITING OUTPUT FILE"});
        }
    }

    vorn::fenrik::mod_main_srt m_;
    vorn::fenrik::mod_com_srt& t_ = m_.srt;
    // Its stops: the message, the stop line and nothing after it.
    vorn::RunFrame run_{"LNSORT", 6, vorn::Stop::End::Bare};
    std::vector<std::string> scratch_a_, scratch_b_;  // the two scratch files, held in memory
};

int body() {
    LnSort s;
    return s.run();
}

}  // namespace

int main() { return vorn::run_program(body); }
