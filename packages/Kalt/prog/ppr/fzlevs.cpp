// fzlevs: the first-order Stark coefficients of the levels of the symmetry block C = 3 of a polyad of a
// spherical-top molecule (tetrahedral formalism), J = 1..JMAX.
//
// Control file: title; upper polyad label; upper level-count word (characters 2-3); lower polyad label;
// lower level-count word; order label of the dipole operators; JMAX (free form); the parameter-file name.
// Inputs: the eigenvector files VP_<upper>_ and VP_<lower>_ (one file when the polyads are the same), the
// parameter file (its T part weights the dipole operators) and the dipole matrix-element file
// DI_<upper>m<lower>_<order>_. Output: the listing fzlevs.t: the H parameters of the upper eigenvector
// file, the T parameters, the two sublevel lists, then one line per level of every block (J, 3): energy,
// J, "3", rank n and coefficient S(n), which pairs the n-th upper level with the n-th lower eigenvector
// of the block (J, 3).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "common/fio/format.hpp"
#include "common/fio/records.hpp"
#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/input_checks.hpp"
#include "common/frame/par_qzr.hpp"
#include "common/frame/run.hpp"
#include "common/frame/stop.hpp"
#include "common/names/file_names.hpp"
#include "common/param/copiers.hpp"
#include "common/transition/blocks.hpp"
#include "common/transition/record_input.hpp"
#include "packages/Kalt/prog/mod/mod_main_fzlevs.hpp"

namespace {

using namespace vorn;
using transition::RecordInput;

constexpr int kWordWidth = 11;
constexpr int kNameWidth = 120;
constexpr int kCaptionWidth = 112;
constexpr int kSublevelWidth = 58;
constexpr int kSpecies = 5;
constexpr std::string_view kOutput = "fzlevs.t";

constexpr std::string_view kTransitionHeading =
    "(/,                                                          'Transition Moment Parameters in Tetrahedral Formalism',/)";
constexpr std::string_view kSublevelCount = "(/,                   I4,A)";
constexpr std::string_view kEnergyHeading =
    "(/,                                                '   Energy      J  C     n       Stark Coef.',/)";
constexpr std::string_view kLevelLine = "(F15.6,1X,I3,'  3',3X,I3,3X,E13.4)";

constexpr std::string_view kLowerEof = " !!! LOWER LEVEL FILE => UNEXPECTED EOF";
constexpr std::string_view kUpperEof = " !!! UPPER LEVEL FILE => UNEXPECTED EOF";
constexpr std::string_view kMatrixEof = " !!! DIPOLE MOMENT FILE => UNEXPECTED EOF";


using transition::BlockKey;
using transition::skip_sublevel_part;

// Eigenvector blocks (J, C, N): five species, no parity, no level codes, two integers before the
// coefficients of a row; operator records of eight integers.
constexpr transition::BlockLayout kBlocks{kSpecies, 1, false, 2};
constexpr transition::OperatorRecords kOperators{false, 8, false};
// The header of the dipole matrix-element file: sublevel lists of 112-character captions and 58-character
// texts; its title record read as 67 characters.
constexpr transition::MatrixHeaderForm kMatrixHeader{kCaptionWidth, kSublevelWidth, 67, 8};

class Fzlevs {
public:
    int run() {
        m_.alloc_all();
        run_.start();
        read_control();
        name_files();
        open_files();
        param::iopba0_(param::copier(param::Member::fzlevs_iopba0), upper_.file, &out_);
        skip_sublevel_part(upper_, kUpperEof);
        if (intra_) scratch_copy();
        param::iopab_(param::copier(param::Member::fzlevs_iopab), param_, static_cast<fio::RecordWriter*>(nullptr));
        fio::write(out_, kTransitionHeading);
        param::iopaa_(param::copier(param::Member::fzlevs_iopaa), param_, &out_, param::Targets{&m_, &m_.pa.PARAT});
        matrix_header();
        for (std::int32_t j = 0; j <= jmax_; ++j) upper_j(j);
        param_.close();
        out_.close();
        return run_.finish();
    }

private:
    // --- control file and files -----------------------------------------------------------------------

    void read_control() {
        std::string* words[] = {&w1_, &w2_, &w3_, &w4_, &w5_};
        for (std::string* w : words) *w = fio::pad(run_.control_line(), kWordWidth);
        if (fio::read_list(run_.control(), jmax_) != fio::ReadStatus::Ok) run_.stop({" !!! INCOMPLETE CONTROL FILE"});
        // The window of lower J up to JMAX + 2 stays within int32.
        check_range(run_.stopper(), "JMAX", jmax_, std::numeric_limits<std::int32_t>::min(),
                    std::numeric_limits<std::int32_t>::max() - 2, InputPlace::line("control", run_.control().line_number()));
        std::string line;
        if (fio::read(run_.control(), "(A)", line) != fio::ReadStatus::Ok) run_.stop({" !!! INCOMPLETE CONTROL FILE"});
        param_name_ = fio::pad(line, kNameWidth);
        run_.close_control();
        for (const std::string* label : {&w1_, &w3_, &w5_})
            if (fio::leaves_directory(*label))
                run_.stop({" !!! INVALID LABEL IN A FILE NAME : " + std::string(fio::trim(*label))});
    }

    void name_files() {
        lower_name_ = fio::pad(names::eigenvectors(w3_), kNameWidth);
        upper_name_ = fio::pad(names::eigenvectors(w1_), kNameWidth);
        matrix_name_ = fio::pad(names::moment_elements(names::Operator::dipole, w1_, w3_, w5_), kNameWidth);
        intra_ = lower_name_ == upper_name_;
        run_.input_file(lower_name_);
        run_.input_file(upper_name_);
        run_.input_file(param_name_);
        run_.input_file(matrix_name_);
        run_.output_file(kOutput);
        // The level counts of the two polyads (characters 2 and 3 of the second and fourth words) only
        // size the header of the matrix-element file.
        if (fio::read_str(w2_.substr(1, 2), "(I2)", nlev_up_) != fio::ReadStatus::Ok) run_.stop_read_error("control", 3);
        if (fio::read_str(w4_.substr(1, 2), "(I2)", nlev_low_) != fio::ReadStatus::Ok) run_.stop_read_error("control", 5);
    }

    void open_files() {
        lower_.shown = fio::trimmed(lower_name_);
        upper_.shown = fio::trimmed(upper_name_);
        matrix_.shown = fio::trimmed(matrix_name_);
        lower_.in_memory = intra_;
        if (!intra_ && !lower_.file.open(lower_.shown))
            run_.stop_print("(' !!! ERROR OPENING LOWER EIGENVAL. AND VECT. FILE: ',A)", lower_name_);
        if (!upper_.file.open(upper_.shown))
            run_.stop_print("(' !!! ERROR OPENING UPPER EIGENVAL. AND VECT. FILE: ',A)", upper_name_);
        if (!param_.open(fio::trimmed(param_name_)))
            run_.stop_print("(' !!! ERROR OPENING EXPERIMENTAL FILE: ',A)", param_name_);
        if (!matrix_.file.open(matrix_.shown))
            run_.stop_print("(' !!! ERROR OPENING DIPOLE MOMENT FILE: ',A)", matrix_name_);
        // The listing is created only once every input is open: a failed run leaves an earlier one.
        run_.check_output_name(kOutput, {lower_.shown, upper_.shown, fio::trimmed(param_name_), matrix_.shown});
        if (!out_.open(std::string(kOutput)))
            run_.stop_print("(' !!! ERROR OPENING FILE: ',A)", fio::pad(kOutput, kNameWidth));
    }

    // --- headers --------------------------------------------------------------------------------------

    // Equal polyads: the blocks of the upper file with J <= JMAX + 2, as read, stand for the lower file.
    void scratch_copy() {
        auto& d = m_.fzlevs;
        transition::copy_to_scratch(upper_, lower_, kBlocks, run_.stopper(), m_, jmax_, kUpperEof, {d.HDL, d.TL});
        upper_.rewind();
        param::iopba0_(param::copier(param::Member::fzlevs_iopba0), upper_.file, nullptr);
        skip_sublevel_part(upper_, kUpperEof);
    }

    // The header of the dipole matrix-element file: model lines passed over, the two sublevel lists into
    // the listing, the operator count.
    void matrix_header() {
        const transition::MatrixHeader h = transition::read_matrix_header(
            matrix_, run_.stopper(), m_, kMatrixHeader, static_cast<std::int64_t>(nlev_up_) + nlev_low_);
        for (const transition::SublevelList* list : {&h.upper, &h.lower}) {
            fio::write(out_, kSublevelCount, list->nsv, fio::trimmed(list->caption));
            for (const std::string& text : list->texts) fio::write(out_, "(A)", text);
        }
        m_.pa.NBOPT = h.nbopt;
        fio::write(out_, kEnergyHeading);
    }

    // --- main loop ------------------------------------------------------------------------------------

    bool header(RecordInput& in, BlockKey& b) { return transition::read_block_header(in, kBlocks, run_.stopper(), b); }

    // Energies and rows of a block into HDK, TK (upper) or HDL, TL (lower); row k fills T(k, 1..N).
    void read_block(RecordInput& in, const BlockKey& b, bool upper, std::string_view eof) {
        auto& d = m_.fzlevs;
        if (upper)
            transition::read_block(in, kBlocks, b, eof, {d.HDK, d.TK, d.ICKRO});
        else
            transition::read_block(in, kBlocks, b, eof, {d.HDL, d.TL, d.ICLRO});
    }

    void upper_j(std::int32_t j) {
        lower_.rewind();
        if (!intra_) {
            param::iopba0_(param::copier(param::Member::fzlevs_iopba0), lower_.file, nullptr);
            skip_sublevel_part(lower_, kLowerEof);
        }
        load_lower(j);
        for (std::int32_t c = 1; c <= kSpecies; ++c) upper_block(j, c);
    }

    // The non-empty lower blocks of J - 1, J and J + 1 into their slots 5 (J'' - J + 1) + C''.
    void load_lower(std::int32_t j) {
        auto& d = m_.fzlevs;
        d.JDIM.fill(0);
        for (std::int32_t jj = std::max(j - 1, 0); jj <= j + 1; ++jj) {
            for (int k = 0; k < kSpecies; ++k) {
                BlockKey b;
                while (true) {
                    if (!header(lower_, b)) return;
                    m_.grow_to(Limit::MXDIMI, b.n);
                    if (b.n == 0) continue;
                    read_block(lower_, b, false, kLowerEof);
                    if (b.j > j + 1) return;
                    if (b.j >= jj) break;
                }
                const int s = 5 * (b.j - j + 1) + b.c;
                d.JDIM[static_cast<std::size_t>(s)] = b.n;
                for (std::int32_t i = 1; i <= b.n; ++i) {
                    d.HDLJ(i, s) = d.HDL(i);
                    for (std::int32_t r = 1; r <= b.n; ++r) d.TLJ(r, i, s) = d.TL(r, i);
                }
            }
        }
    }

    void upper_block(std::int32_t j, std::int32_t c) {
        auto& d = m_.fzlevs;
        BlockKey up;
        if (!header(upper_, up)) run_.stop({std::string(kUpperEof)});
        m_.grow_to(Limit::MXDIMS, up.n);
        fio::Record rec = matrix_.record(kMatrixEof);
        std::int32_t js = 0, cs = 0;
        matrix_.fields([&] {
            js = rec.i32();
            cs = rec.i32();
            return 0;
        });
        if (js != j || cs != c) run_.stop({" !!! J,C ERROR"});
        if (up.n == 0) return;
        if (up.j != j || up.c != c) {
            upper_.backspace();  // the upper file has no such block: its header is read again
            return;
        }
        read_block(upper_, up, true, kUpperEof);

        for (std::int32_t ji = std::max(j - 1, 0); ji <= j + 1; ++ji) {
            fio::Record sub = matrix_.record(kMatrixEof);
            std::int32_t jr = 0, ci = 0, nfbi = 0;
            matrix_.fields([&] {
                for (int k = 0; k < 3; ++k) sub.i32();
                jr = sub.i32();
                ci = sub.i32();
                nfbi = sub.i32();
                return 0;
            });
            if (jr != ji) run_.stop({" !!! J,C ERROR"});
            if (nfbi == 0) continue;
            if (ci < 1 || ci > kSpecies)
                run_.stop_print("(' !!! INVALID LOWER BLOCK IN ',A,' : J =',I0,' C =',I0)", matrix_.shown, ji, ci);
            const int slot = 5 * (ji - j + 1) + ci;
            const std::int32_t nl = d.JDIM[static_cast<std::size_t>(slot)];
            const int s = ji - j + 2;
            transition::read_pair_elements(matrix_, run_.stopper(), m_, kOperators, up, ji, nl, s, m_.pa.NBOPT,
                                           {d.DIP, d.LI, d.KO, d.H});
            if (nl == 0) continue;
            for (std::int32_t i = 1; i <= nl; ++i) {
                d.HDL(i) = d.HDLJ(i, slot);
                for (std::int32_t r = 1; r <= nl; ++r) d.TL(r, i) = d.TLJ(r, i, slot);
            }
            if (ci == c && ji == j && c == 3 && j != 0) coefficients(j, up.n, nl);
        }
    }

    // S(n) for the levels n = 1..NK of the block (J, 3), with the n-th eigenvector of the lower block.
    void coefficients(std::int32_t j, std::int32_t nk, std::int32_t nl) {
        auto& d = m_.fzlevs;
        if (nl != nk)
            run_.stop_print("(' !!! UPPER AND LOWER BLOCKS OF J =',I0,' C = 3 DIFFER IN DIMENSION :',2(1X,I0))", j,
                             nk, nl);
        const double root = std::sqrt(static_cast<double>((j + j) + 1) * static_cast<double>(j + 1) * static_cast<double>(j));
        for (std::int32_t n = 1; n <= nk; ++n) {
            double s = 0.0;
            for (std::int32_t op = 1; op <= m_.pa.NBOPT; ++op) {
                double x = 0.0;
                for (std::int32_t l = 1; l <= nl; ++l) {
                    double inner = 0.0;
                    for (std::int32_t k = 1; k <= nk; ++k) inner += d.DIP(k, l, 2, op) * d.TK(k, n);
                    x += inner * d.TL(l, n);
                }
                s += (-(x / root) * 1.7320508075688772) * m_.pa.PARAT(op);
            }
            fio::write(out_, kLevelLine, d.HDK(n), j, n, s);
        }
    }

    kalt::mod_main_fzlevs m_;
    RunFrame run_{"FZLEVS"};
    std::string w1_, w2_, w3_, w4_, w5_, param_name_;
    std::int32_t jmax_ = 0;
    std::int32_t nlev_up_ = 0, nlev_low_ = 0;
    bool intra_ = false;
    std::string lower_name_, upper_name_, matrix_name_;
    RecordInput lower_{run_.stopper()}, upper_{run_.stopper()}, matrix_{run_.stopper()};
    fio::TextReader param_;
    fio::TextWriter out_;
};

int body() {
    Fzlevs p;
    return p.run();
}

}  // namespace

int main() { return vorn::run_program(body); }
