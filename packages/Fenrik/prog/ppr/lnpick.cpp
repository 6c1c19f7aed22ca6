// lnpick: reduces a file of assignment lines to the lines of one group, sorted, written back over it.
//
// Control file:
//     title stamp              read and ignored
//     <selection text>         its first 30 characters must stand in columns 74-103 of a kept line
//     <file to be processed>
//
// The kept lines are sorted on J and symmetry of the upper level group (columns 63-69), then of the lower
// group (52-58), then the upper rank (70-72), then the lower rank (59-61), all as text, and replace the
// whole file; with no line kept the file stays as it was. The console shows only the number of kept lines.
// The file is replaced through a temporary beside it, renamed over it once complete: a failed write
// leaves it as it was. Lines longer than the table's 152 characters are written back whole.
#include <cstdint>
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

constexpr int kNameLength = 120;  // the file name on control line 3

class LnPick {
public:
    int run() {
        m_.alloc_all();
        read_control();
        copy_in();
        extract();
        sort();
        rewrite();
        return 0;  // no closing line
    }

private:
    void read_control() {
        run_.open_control();
        run_.read_title();  // no banner
        std::string test(vorn::fenrik::mod_com_pik::kWidth, ' '), name(kNameLength, ' ');
        run_.read_control("(A)", test);
        run_.read_control("(A)", name);
        run_.close_control();
        t_.test = test;
        name_ = trim(name);
    }

    // Every line of the file, without trailing blanks, to scratch A; the table grows to hold them all.
    void copy_in() {
        fio::TextReader in;
        if (!in.open(name_)) {
            vorn::Stop::message_only()({fio::format("(' !!! ERROR OPENING INPUT FILE: ',A)", name_)});
        }
        std::string line;
        std::int32_t count = 0;
        while (in.next_record(line)) {
            scratch_a_.emplace_back(trim(line));
            ++count;
            if (count > vorn::mod_par_qzr.nblmax) m_.resize_nblmax();
        }
    }

    // The lines whose columns 74-103 hold the selection text, to scratch B.
    void extract() {
        t_.set_fields({{74, 103}});
        for (const std::string& line : scratch_a_) {
            t_.ligne = fio::pad(line, t_.width);
            if (valide_(t_, t_.test)) scratch_b_.push_back(line);
        }
        fio::print("(/,'LNPICK -> NUMBER OF EXTRACTED LINES : ',I7)", static_cast<long>(scratch_b_.size()));
    }

    // The lines of B in key order, to A (overwritten).
    void sort() {
        t_.set_fields({{63, 69}, {52, 58}, {70, 72}, {59, 61}});
        t_.nblgn = static_cast<std::int32_t>(scratch_b_.size());
        for (std::int32_t i = 1; i <= t_.nblgn; ++i) t_.chaine(i) = scratch_b_[static_cast<std::size_t>(i - 1)];
        order_(t_);
        scratch_a_.clear();
        // The table holds the first 152 characters of a line, enough for its keys; the line itself is
        // written back whole.
        for (std::int32_t i = 1; i <= t_.nblgn; ++i) scratch_a_.push_back(scratch_b_[static_cast<std::size_t>(t_.ind(i) - 1)]);
    }

    void rewrite() {
        if (scratch_a_.empty()) return;  // nothing extracted: the file keeps its content
        // The normal end follows: the file takes its name at once.
        if (!vorn::fenrik::replace_with_lines(name_, scratch_a_) || !fio::commit_outputs()) {
            vorn::Stop::message_only()({" !!! ERROR WRITING OUTPUT FILE"});
        }
    }

    vorn::fenrik::mod_main_pik m_;
    vorn::fenrik::mod_com_pik& t_ = m_.pik;
    // Its stops: the message, the stop line and nothing after it.
    vorn::RunFrame run_{"LNPICK", 6, vorn::Stop::End::Bare};
    std::string name_;
    std::vector<std::string> scratch_a_, scratch_b_;  // the two scratch files, held in memory
};

int body() {
    LnPick p;
    return p.run();
}

}  // namespace

int main() { return vorn::run_program(body); }
