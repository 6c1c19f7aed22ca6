// lns: the transition list trans.t of a polyad pair of an octahedral molecule.
//
// Control file: title; upper polyad, lower polyad and order labels; JMAX (free form); then option lines
// to the end of the file: "pol" (polarizability moments), "MHz" or "GHz" (positions in that unit),
// "range" followed by FMIN and FMAX on two lines. Inputs: the energy files EN_<upper>_ and EN_<lower>_
// (one file when the polyads are the same) and the transition-moment file TR_<upper>m<lower>_<order>_
// (TP_ for "pol"). Output: trans.t, the parameter blocks, the sublevel texts of both polyads, JMAX and
// the dipole flag, then one record per transition with a non-zero moment inside the window (FMIN, FMAX).
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "common/coupling/species.hpp"
#include "common/fio/format.hpp"
#include "common/fio/text.hpp"
#include "common/fio/records.hpp"
#include "common/frame/input_checks.hpp"
#include "common/frame/run.hpp"
#include "common/frame/stop.hpp"
#include "common/names/file_names.hpp"
#include "common/param/copiers.hpp"
#include "common/units/constants.hpp"
#include "packages/Merl/prog/mod/mod_main_lns.hpp"
#include "packages/Merl/prog/ssp/trans_list.hpp"

namespace {

using namespace vorn;
using namespace vorn::merl;
using fio::ReadStatus;

constexpr int kLabelWidth = 11;
constexpr int kNameWidth = 120;
constexpr int kOptionWidth = 60;

constexpr std::string_view kNotFound =
    "(' !!! ',A,' LEVEL OF ',I3,1X,2A,'-',I3,1X,2A,' TRANSITION NOT FOUND IN:',/,                 A                                                                          )";
constexpr std::string_view kInconsistent =
    "(' !!! INCONSISTENT NUMBER OF LEVELS (',2I4,')'                    ,/,   ' !!! FOR ',A,' LEVEL OF ',I3,1X,2A,'-',I3,1X,2A,' TRANSITION IN:',/,                 A                                                                 ,/,   'AND ',I3,1X,2A,' IN:'                                            ,/,                 A                                                                    )";

// A (J, C, P) block: its code and its label in messages.
struct Block {
    std::int32_t j = 0, c = 0, p = 0, n = 0;
    // Orders blocks by J, then C, then P, as long as C and P are single digits; e.g. J=12, C=3,
    // P=1 gives 1231. The searches in upper_block and lower_block rely on this order.
    std::int32_t code() const { return j * 100 + c * 10 + p; }
    bool labelled() const { return species::species_ok(species::kO, c) && species::parity_ok(species::kO, p); }
    std::string species() const { return std::string(species::kO.label(c)); }
    std::string parity() const { return std::string(species::kO.parity(p)); }
};

class Lns {
public:
    // The order is fixed. read_control sets the labels that name_files needs. header leaves every
    // file just past its header. lower_table builds the table of lower levels that transitions
    // searches.
    int run() {
        m_.alloc_all();
        run_.start();
        read_control();
        name_files();
        open_files();
        header();
        lower_table();
        transitions();
        up_.close();
        tm_.close();
        out_.close();
        return run_.finish();
    }

private:
    // --- control file ---------------------------------------------------------------------------------

    void read_control() {
        // The three labels are padded to 11 characters, and name_files builds the input file names
        // from them.
        upper_ = fio::pad(run_.control_line(), kLabelWidth);
        lower_ = fio::pad(run_.control_line(), kLabelWidth);
        order_ = fio::pad(run_.control_line(), kLabelWidth);
        run_.read_control_list(jmax_);
        // Only the first MHz or GHz line is taken. A second one, like a blank or unknown line,
        // falls to the last branch and stops the run.
        bool unit_given = false;
        while (true) {
            std::string line;
            const ReadStatus st = fio::read(run_.control(), "(A)", line);
            if (st == ReadStatus::End) break;
            const std::string option(fio::trim(fio::pad(line, kOptionWidth)));
            if (option == "pol") {
                // A value of 0 selects polarizability moments. The default of 1 selects dipole
                // moments, and this flag is also written to trans.t.
                idip_ = 0;
            } else if ((option == "MHz" || option == "GHz") && !unit_given) {
                unit_given = true;
                // Converts an energy difference in wavenumbers to the chosen unit. Without a unit
                // line the factor stays 1.0, so positions remain in wavenumbers.
                factor_ = option == "MHz" ? units::kMhzPerWavenumber : units::kGhzPerWavenumber;
            } else if (option == "range") {
                // The two values come from the next two control lines. Without a range line the
                // window stays (0, 1e10).
                fmin_ = run_.control_value("FMIN");
                fmax_ = run_.control_value("FMAX");
            } else {
                run_.stop({" !!! INCOMPLETE CONTROL FILE"});
            }
        }
        run_.close_control();
        // The labels are checked only after the whole control file is read, so each one that
        // becomes part of a file name is tested.
        for (const std::string* label : {&upper_, &lower_, &order_})
            if (fio::leaves_directory(*label))
                run_.stop({" !!! INVALID LABEL IN A FILE NAME : " + std::string(fio::trim(*label))});
    }

    void name_files() {
        const names::Operator op = idip_ == 0 ? names::Operator::polarizability : names::Operator::dipole;
        up_name_ = fio::pad(names::energies(upper_), kNameWidth);
        lo_name_ = fio::pad(names::energies(lower_), kNameWidth);
        tm_name_ = fio::pad(names::transition_moments(op, upper_, lower_, order_), kNameWidth);
        // Equal polyads give equal names. The lower side is then read through up_, and lo_ is
        // never opened.
        same_file_ = up_name_ == lo_name_;
        run_.input_file(up_name_);
        run_.input_file(lo_name_);
        run_.input_file(tm_name_);
        run_.output_file(names::kTransitionList);
    }

    void open_files() {
        if (!up_.open(std::string(fio::trim(up_name_))))
            run_.stop_print("(' !!! ERROR OPENING UPPER EIGENVAL. AND VECT. FILE: ',A)", up_name_);
        if (!same_file_ && !lo_.open(std::string(fio::trim(lo_name_))))
            run_.stop_print("(' !!! ERROR OPENING LOWER EIGENVAL. AND VECT. FILE: ',A)", lo_name_);
        if (!tm_.open(std::string(fio::trim(tm_name_))))
            run_.stop_print("(' !!! ERROR OPENING DIPOLE MOMENT FILE: ',A)", tm_name_);
        if (!out_.open(std::string(names::kTransitionList))) run_.stop({" !!! ERROR OPENING trans.t FILE"});
    }

    // --- record reading -------------------------------------------------------------------------------

    fio::RecordReader& lower_file() { return same_file_ ? up_ : lo_; }
    static constexpr std::string_view kUpperEof = " !!! UPPER LEVEL FILE => UNEXPECTED EOF";
    static constexpr std::string_view kLowerEof = " !!! LOWER LEVEL FILE => UNEXPECTED EOF";
    static constexpr std::string_view kMomentEof = " !!! DIPOLE MOMENT FILE => UNEXPECTED EOF";

    // The next record of `in`; false at the end of the file (a broken frame stops the run).
    bool next(fio::RecordReader& in, fio::Record& rec) {
        return run_.reading(in.name(), [&] { return in.next(rec); });
    }
    // The next record; the end of the file stops the run with `eof`.
    fio::Record record(fio::RecordReader& in, std::string_view eof) {
        fio::Record rec;
        if (!next(in, rec)) run_.stop({eof});
        return rec;
    }
    std::int32_t count(fio::RecordReader& in, std::string_view eof) {
        fio::Record rec = record(in, eof);
        const std::int32_t n = run_.reading(in.name(), [&] { return rec.i32(); });
        if (n < 0) run_.stop_print("(' !!! NEGATIVE SUBLEVEL COUNT IN ',A,' : ',I0)", fio::trim(in.name()), n);
        // One text record per sublevel follows.
        check_fits(run_.stopper(), "NUMBER OF SUBLEVELS", n, in, kSublevelTextWidth + 8);
        return n;
    }
    // Each sublevel text is copied to trans.t as its own record.
    void copy_sublevels(fio::RecordReader& in, std::int32_t n, std::string_view eof) {
        for (std::int32_t k = 0; k < n; ++k) {
            fio::Record rec = record(in, eof);
            const std::string text = run_.reading(in.name(), [&] { return rec.text(kSublevelTextWidth); });
            out_.write(sublevel_record(text));
        }
    }
    void skip(fio::RecordReader& in, long n, std::string_view eof) {
        for (long k = 0; k < n; ++k) record(in, eof);
    }
    // A block header (J, C, P, N) of an energy file, its labels and size checked; false at the end.
    bool block_header(fio::RecordReader& in, Block& b) {
        fio::Record rec;
        // Returns false at the end of the file without stopping, because callers decide whether
        // the end is an error.
        if (!next(in, rec)) return false;
        run_.reading(in.name(), [&] {
            b.j = rec.i32();
            b.c = rec.i32();
            b.p = rec.i32();
            b.n = rec.i32();
            return 0;
        });
        check_block(in, b);
        return true;
    }
    void check_block(const fio::RecordReader& in, const Block& b) {
        if (!b.labelled() || b.n < 0)
            run_.stop_print("(' !!! INVALID BLOCK IN ',A,' : J C P N =',4(1X,I0))", fio::trim(in.name()), b.j, b.c, b.p,
                            b.n);
        // The block code J*100 + C*10 + P stays within int32.
        check_range(run_.stopper(), "J", b.j, 0, (std::numeric_limits<std::int32_t>::max() - 59) / 100,
                    InputPlace::record(in));
    }
    // Level record (E, NSV percentages into ICENT).
    double level(fio::RecordReader& in, std::int32_t nsv, std::string_view eof) {
        // The record holds the energy followed by nsv percentages. They overwrite ICENT, which
        // dominant then reads for this same level.
        fio::Record rec = record(in, eof);
        return run_.reading(in.name(), [&] {
            const double e = rec.f64();
            for (std::int32_t s = 1; s <= nsv; ++s) m_.lns.ICENT(s) = rec.i32();
            return e;
        });
    }
    // Dominant sublevel of the level in ICENT: running maximum from 0, ">=" so that ties go to the
    // highest index; a level without sublevels gets 0 and 0 %.
    void dominant(std::int32_t nsv, std::int32_t& isv, std::int32_t& pct) const {
        // For example, ICENT = 40, 60, 60 gives sublevel 3 at 60 %. If every percentage is 0, the
        // last index wins.
        isv = 0;
        pct = 0;
        for (std::int32_t s = 1; s <= nsv; ++s) {
            if (m_.lns.ICENT(s) >= pct) {
                pct = m_.lns.ICENT(s);
                isv = s;
            }
        }
    }

    // --- header of trans.t ----------------------------------------------------------------------------

    void header() {
        // The upper energy file's parameter block is copied to trans.t. The moment file gets two
        // calls: the first has no output, and the second copies to trans.t.
        const param::Copier& cp = param::copier(param::Member::lns_iopbb0);
        param::iopbb0_(cp, up_, &out_);
        param::iopbb0_(cp, tm_, nullptr);
        param::iopbb0_(cp, tm_, &out_);

        // The upper sublevel count and texts go to trans.t, and the sublevel storage grows to hold
        // the count first.
        nsvu_ = count(up_, kUpperEof);
        out_.write(integer_record(nsvu_));
        m_.grow_to(Limit::MXSNV, nsvu_);
        copy_sublevels(up_, nsvu_, kUpperEof);

        // In the shared file, this steps back over the nsvu_ texts and their count record. The
        // lower reading then sees the same count and texts again.
        if (same_file_) {
            for (std::int32_t k = 0; k <= nsvu_; ++k) up_.backspace();
        } else {
            // In a separate lower file, its parameter block is read without output so the file
            // reaches its sublevel count.
            param::iopbb0_(cp, lo_, nullptr);
        }
        nsvl_ = count(lower_file(), kLowerEof);
        out_.write(integer_record(nsvl_));
        m_.grow_to(Limit::MXSNV, nsvl_);
        copy_sublevels(lower_file(), nsvl_, kLowerEof);

        // The moment file repeats both sublevel lists. Only the counts are checked against the
        // energy files, and the texts are skipped.
        if (count(tm_, kMomentEof) != nsvu_) run_.stop({" !!! INCOMPATIBLE SUBLEVEL NUMBERS"});
        skip(tm_, nsvu_, kMomentEof);
        if (count(tm_, kMomentEof) != nsvl_) run_.stop({" !!! INCOMPATIBLE SUBLEVEL NUMBERS"});
        skip(tm_, nsvl_, kMomentEof);

        // One more record follows the sublevel lists in each file. In the shared case up_ stands
        // for both files, so it is skipped once.
        skip(up_, 1, kUpperEof);
        if (!same_file_) skip(lo_, 1, kLowerEof);
        skip(tm_, 1, kMomentEof);

        // JMAX and the dipole flag close the header of trans.t.
        out_.write(integer_record(jmax_));
        out_.write(integer_record(idip_));
    }

    // --- lower-level table ----------------------------------------------------------------------------

    void lower_table() {
        // Stores one table entry per lower level in file order. JC holds the block code, NFB the
        // block size, ENINF the energy, and JCENTI the dominant sublevel and its percentage.
        fio::RecordReader& in = lower_file();
        auto& t = m_.lns;
        Block b;
        while (block_header(in, b)) {
            for (std::int32_t l = 0; l < b.n; ++l) {
                // The table is enlarged before neni_ moves to the new index, so the entry written
                // next always fits.
                if (neni_ + 1 > mod_par_qzr.mxeni) m_.resize_mxeni();
                ++neni_;
                t.JC(neni_) = b.code();
                t.NFB(neni_) = b.n;
                t.ENINF(neni_) = level(in, nsvl_, kLowerEof);
                dominant(nsvl_, t.JCENTI(1, neni_), t.JCENTI(2, neni_));
            }
        }
        debug_("LNS    => MXENI=", neni_);
        // Building the table read the shared file to its end. This step rewinds it, passes the
        // parameter block, and skips the count, the texts and the extra record (nsvu_ + 2, e.g. 5
        // for 3 sublevels). That leaves up_ at the first block header.
        if (same_file_) {
            up_.rewind();
            param::iopbb0_(param::copier(param::Member::lns_iopbb0), up_, nullptr);
            skip(up_, nsvu_ + 2, kUpperEof);
        } else {
            // All lower data now lives in the table.
            lo_.close();
        }
    }

    // --- main loop ------------------------------------------------------------------------------------

    void transitions() {
        Block up, lo;
        while (block_pair(up, lo)) {
            // The run stops at the first pair whose upper J exceeds JMAX, so any later pairs are
            // not read.
            if (up.j > jmax_) return;
            const Block found = upper_block(up, lo);
            // The upper block found in the energy file must hold as many levels as the moment file
            // declares.
            if (found.n != up.n) inconsistent("UPPER", up.n, found.n, up, lo, found, up_name_);
            const std::int32_t k0 = lower_block(up, lo);
            // For each upper level, its level record is read first, then lo.n moment records, one
            // per lower level. Lower level m maps to table entry k0 + m - 1.
            for (std::int32_t i = 1; i <= up.n; ++i) {
                const double eu = level(up_, nsvu_, kUpperEof);
                for (std::int32_t m = 1; m <= lo.n; ++m) pair(up, lo, eu, k0 + m - 1);
            }
            // This steps back over the up.n level records and the block header. The next pair can
            // then find the same upper block again, with a different lower block.
            for (std::int32_t k = 0; k <= up.n; ++k) up_.backspace();
        }
    }

    // Block-pair header of the transition-moment file; false at its end.
    bool block_pair(Block& up, Block& lo) {
        // A single record gives the upper J, C, P, N followed by the lower J, C, P, N.
        fio::Record rec;
        if (!next(tm_, rec)) return false;
        run_.reading(tm_.name(), [&] {
            for (Block* b : {&up, &lo}) {
                b->j = rec.i32();
                b->c = rec.i32();
                b->p = rec.i32();
                b->n = rec.i32();
            }
            return 0;
        });
        check_block(tm_, up);
        check_block(tm_, lo);
        return true;
    }

    // Reads forward on the upper energy file to the header of the upper block; returns that header.
    Block upper_block(const Block& up, const Block& lo) {
        Block b;
        while (true) {
            // Blocks are expected in increasing code order. Reaching the end of the file, or
            // passing the wanted code, means the upper block is absent.
            if (!block_header(up_, b) || b.code() > up.code()) not_found("UPPER", up, lo, up_name_);
            if (b.code() == up.code()) return b;
            // Blocks with smaller codes are skipped by their level count.
            skip(up_, b.n, kUpperEof);
        }
    }

    // Index of the first entry of the lower block in the table.
    std::int32_t lower_block(const Block& up, const Block& lo) {
        const auto& t = m_.lns;
        for (std::int32_t k = 1; k <= neni_; ++k) {
            // Entries keep the lower file's order, so the scan gives up at the first larger code.
            if (t.JC(k) > lo.code()) break;
            if (t.JC(k) == lo.code()) {
                if (t.NFB(k) != lo.n) {
                    // The entry's code is split back into its digits for the message; e.g. 1231
                    // gives J=12, C=3, P=1.
                    Block entry{t.JC(k) / 100, t.JC(k) / 10 % 10, t.JC(k) % 10, t.NFB(k)};
                    inconsistent("LOWER", lo.n, t.NFB(k), up, lo, entry, lo_name_);
                }
                return k;
            }
        }
        // not_found never returns, so the function needs no final return.
        not_found("LOWER", up, lo, lo_name_);
    }

    // One level-pair record of the upper level just read.
    void pair(const Block& up, const Block& lo, double eu, std::int32_t k) {
        fio::Record rec = record(tm_, kMomentEof);
        std::int32_t iu = 0, jl = 0;
        double tm = 0.0;
        run_.reading(tm_.name(), [&] {
            iu = rec.i32();
            jl = rec.i32();
            tm = rec.f64();
            return 0;
        });
        // A zero moment is dropped before the table bound and the window are checked.
        if (tm == 0.0) return;
        const auto& t = m_.lns;
        if (k > neni_) run_.stop_print("(' !!! LOWER LEVEL ',I0,' BEYOND THE TABLE OF ',A)", k, fio::trim(lo_name_));
        TransitionRecord r;
        // ICENT still holds the percentages of the upper level read just before this call. The
        // lower percentages were kept in JCENTI, so nothing overwrote ICENT in between.
        dominant(nsvu_, r.isvu, r.pctu);
        // For example, Eu=1000.5 and El=1000.0 with factor 1 give 0.5.
        const double freq = (eu - t.ENINF(k)) * factor_;
        // The window is open, so a position equal to FMIN or FMAX is excluded. With the default
        // FMIN of 0, negative positions are excluded as well.
        if (!(fmin_ < freq && freq < fmax_)) return;
        r.jl = lo.j;
        r.cl = lo.c;
        r.pl = lo.p;
        // Level numbers come from the moment record, while the lower energy and dominant sublevel
        // come from table entry k.
        r.nl = jl;
        r.isvl = t.JCENTI(1, k);
        r.pctl = t.JCENTI(2, k);
        r.el = t.ENINF(k);
        r.ju = up.j;
        r.cu = up.c;
        r.pu = up.p;
        r.nu = iu;
        r.freq = freq;
        // The strength written is the square of the moment.
        r.s = tm * tm;
        // A moment beyond 1e154 has a square beyond the double range.
        check_computed(run_.stopper(), "SQUARED TRANSITION MOMENT", r.s,
                       [&] { return InputPlace::record(tm_).text(); });
        out_.write(transition_record(r));
    }

    [[noreturn]] void not_found(std::string_view side, const Block& up, const Block& lo, const std::string& file) {
        run_.stop_print(kNotFound, side, up.j, up.species(), up.parity(), lo.j, lo.species(), lo.parity(),
                        fio::trim(file));
    }
    [[noreturn]] void inconsistent(std::string_view side, std::int32_t n_tm, std::int32_t n_file, const Block& up,
                                   const Block& lo, const Block& b, const std::string& file) {
        // A block whose code does not decode to valid labels is shown with blank species and
        // parity.
        std::string bs = b.labelled() ? b.species() : "  ", bp = b.labelled() ? b.parity() : " ";
        run_.stop_print(kInconsistent, n_tm, n_file, side, up.j, up.species(), up.parity(), lo.j, lo.species(),
                        lo.parity(), fio::trim(tm_name_), b.j, bs, bp, fio::trim(file));
    }

    mod_main_lns m_;
    RunFrame run_{"LNS"};
    std::string upper_, lower_, order_;
    std::string up_name_, lo_name_, tm_name_;
    bool same_file_ = false;
    std::int32_t jmax_ = 0;
    std::int32_t idip_ = 1;
    double factor_ = 1.0;
    double fmin_ = 0.0;
    // Together with fmin_, these bounds form the default window used when no range line is given.
    double fmax_ = 1.0e10;
    fio::RecordReader up_, lo_, tm_;
    fio::RecordWriter out_;
    std::int32_t nsvu_ = 0, nsvl_ = 0;
    // Holds the number of lower-level entries in the table, and bounds both the search in
    // lower_block and the check in pair.
    std::int32_t neni_ = 0;
};

int body() {
    Lns p;
    return p.run();
}

}  // namespace

int main() { return vorn::run_program(body); }
