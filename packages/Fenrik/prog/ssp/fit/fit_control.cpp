/*
 * Reads the least-squares fit control file: a tagged section of polyad, trans and adj blocks
 * closed by end, then the parameter-control file name and option words. It fills the polyad and
 * transition tables of run.m and decides between an H run and a T run. ControlReader supplies
 * records with one record of pushback, so the optional lines of a trans or adj block can be tested
 * and handed back when they belong to the next block. checks validates the tables once all tags
 * are read. transition_types needs those tables and run.trun; it groups the trans entries into
 * numbered transition types and maps the adj entries onto them.
 */
#include "packages/Fenrik/prog/ssp/fit/fit_control.hpp"

#include <optional>
#include <string>
#include <string_view>

#include "common/fio/text.hpp"
#include "common/frame/input_checks.hpp"
#include "common/frame/par_qzr.hpp"
#include "common/frame/run.hpp"
#include "common/names/file_names.hpp"

namespace vorn::fenrik {

using fio::ReadStatus;
using fio::trim;

namespace {

// Usage message printed whenever a tag appears out of place: polyads first, then trans entries,
// then adj entries, then end.
constexpr std::string_view kTagOrderFmt =
    "(' !!! TAGS MUST BE USED IN FOLLOWING ORDER:'             ,/,   '    polyad Pi Nk Dmm''...m'''' JPi'                     ,/,   '    ...... ....................'                        ,/,   '    polyad Pj Nl Dnn''...n'''' JPj'                     ,/,   '    trans  P*mP* [para_file [Dp [pol [Rxxx]]]]'         ,/,   '    .....  .....'                                       ,/,   '    trans  P*mP* [para_file [Dp [pol [Rxxx]]]]'         ,/,   '   [adj    P*mP*  para_file     [pol]]'                 ,/,   '    .....  .....'                                       ,/,   '   [adj    P*mP*  para_file     [pol]]'                 ,/,   '    end    para_control [mix N] [rmxomc X] [mxiter M]'//      ' [allcal] [alldip] [allpol]'                               )";

// Upper bound of a polyad's JMAX.
constexpr int kMaxJ = 200;

// The control file read line by line into 120-character records, with one line of pushback.
class ControlReader {
public:
    ControlReader(FitRun& run, fio::TextReader& in) : run_(run), in_(in) {}

    // The next record; the end of the file stops the run.
    std::string next() {
        if (auto r = next_or_end()) return *r;
        in_.close();
        run_.stop.print("(' !!! UNEXPECTED EOF OF CONTROL FILE')");
    }
    // The next record, or nothing at the end of the file.
    std::optional<std::string> next_or_end() {
        // A held record is returned only once. back_ keeps the last record read from the file, so
        // push_back can give back just one record at a time.
        if (held_) {
            held_ = false;
            return back_;
        }
        std::string rec(kFitRecord, ' ');
        // Any status other than Ok is treated as the end of the file here, a read error included.
        if (fio::read(in_, "(A)", rec) != ReadStatus::Ok) return std::nullopt;
        back_ = rec;
        return rec;
    }
    // Gives the last record back: the next call returns it again.
    void push_back() { held_ = true; }
    long line() const { return in_.line_number(); }

    // A number read in free format from the next line; the end of the file stops the run, a line that
    // does not hold the number is a read error, a real that is not finite stops the run as the frame's
    // other control reads do, its message naming the setting `what`.
    template <class T>
    T number(std::string_view what) {
        const std::string rec = next();
        T v{};
        fio::StringSource src(rec);
        // A line whose text does not parse as a T is reported at the reader's current line.
        if (fio::read_list(src, v) != ReadStatus::Ok) run_.stop.read_error("control", line());
        run_.frame.check_control_real(v, what);
        return v;
    }

private:
    FitRun& run_;
    fio::TextReader& in_;
    std::string back_;
    bool held_ = false;
};

// A tag or option word: the whole line, starting in column 1, followed by blanks only.
bool is(const std::string& rec, std::string_view word) { return trim(rec) == word; }

class ControlFile {
public:
    ControlFile(FitRun& run, fio::TextReader& in) : run_(run), m_(run.m), rd_(run, in), in_(in) {}

    // The order matters: checks needs the complete tables, and the record right after end names
    // the parameter-control file. Every record after that is read as an option.
    void read() {
        tags();
        checks();
        run_.fpctl = rd_.next();
        options();
        in_.close();
    }

private:
    void tags() {
        // previous holds the last polyad digit, so polyads must come in strictly increasing order;
        // the initial -1 admits polyad 0 first.
        int previous = -1;
        while (true) {
            const std::string rec = rd_.next();
            if (is(rec, "polyad")) {
                // Stops when a polyad follows a trans entry, a trans follows an adj entry, or an
                // adj comes before any polyad or trans.
                if (m_.xtran.NTR > 0) run_.stop.print(kTagOrderFmt);
                polyad(previous);
            } else if (is(rec, "trans")) {
                if (m_.xpoly.nbpol == 0 || m_.xtran.NAD > 0) run_.stop.print(kTagOrderFmt);
                trans();
            } else if (is(rec, "adj")) {
                if (m_.xpoly.nbpol == 0 || m_.xtran.NTR == 0) run_.stop.print(kTagOrderFmt);
                adj();
            } else if (is(rec, "end")) {
                return;
            } else {
                run_.stop.print(
                    "(' !!! BAD TAG IN CONTROL FILE'                           ,/,   '     polyad, trans, adj OR end EXPECTED, BUT FOUND : ',A   )",
                    rec);
            }
        }
    }

    void polyad(int& previous) {
        auto& p = m_.xpoly;
        ++p.nbpol;
        if (p.nbpol > mod_com_xpoly::kMxpol)
            run_.stop.print("(' !!! TOO MUCH POLYADS'              ,/,   ' !!! MXPOL  EXCEEDED : ',I8,' > ',I8   )", p.nbpol,
                            mod_com_xpoly::kMxpol);
        const auto i = static_cast<std::size_t>(p.nbpol);
        // A polyad block is four lines: the digit in column 2, the level count in columns 2-3, the
        // development order in columns 2-11, and JMAX in free format.
        p.cpol[i] = rd_.next()[1];
        const std::string levels = rd_.next();
        if (fio::read_str(levels.substr(1, 2), "(I2)", p.nniv[i]) != ReadStatus::Ok)
            run_.stop.read_error("control", rd_.line());
        check_range(run_.stop, "NUMBER OF VIBRATIONAL LEVELS", p.nniv[i], 0, 99, InputPlace::line("control", rd_.line()));
        p.cdev[i] = rd_.next().substr(1, 10);
        if (fio::leaves_directory(trim(p.cdev[i])))
            run_.stop.print("(' !!! INVALID DEVELOPMENT ORDER : ',A)", trim(p.cdev[i]));
        const std::string ha = names::hamiltonian_elements(p.cpol[i], names::order_label_from_digits(p.cdev[i]));
        fio::print("(' <  ',A)", ha);
        const char c = p.cpol[i];
        // The digit is validated only after the Hamiltonian name has been printed. The error
        // points two records back, at the line that held the digit.
        if (c < '0' || c > '9') run_.stop.read_error("control", rd_.line() - 2);
        const int number = c - '0';
        if (number <= previous)
            run_.stop.print("(' !!! POLYADS HAVE TO BE DECLARED IN',/,   ' !!! INCREASING NUMBER ORDER'          )");
        previous = number;
        p.jmax[i] = rd_.number<std::int32_t>("JMAX");
        // This test gives the MXJ message for values above kMaxJ; check_range then catches
        // negative values.
        if (p.jmax[i] > kMaxJ)
            run_.stop.print("(' !!! JMAX TOO LARGE'                ,/,   ' !!! MXJ+2  EXCEEDED : ',I8,' > ',I8   )", p.jmax[i],
                            kMaxJ);
        check_range(run_.stop, "JMAX", p.jmax[i], 0, kMaxJ, InputPlace::line("control", rd_.line()));
    }

    // Index in the polyad table of the polyad whose digit is c; not found stops the run.
    std::int32_t find_polyad(char c, const std::string& pair) {
        for (int i = 1; i <= m_.xpoly.nbpol; ++i)
            if (m_.xpoly.cpol[static_cast<std::size_t>(i)] == c) return i;
        run_.stop.print("(' !!! P',A,' POLYAD NOT FOUND',/,   ' !!! FOR ',A,' TRANSITION'      )", std::string(1, c),
                        trim(pair));
    }

    // Pair line of entry k: upper polyad digit in column 2, lower in column 5.
    void pair(std::int32_t k) {
        const std::string rec = rd_.next();
        auto& xt = m_.xtran;
        xt.INPS.at(k) = find_polyad(rec[1], rec);
        xt.INPI.at(k) = find_polyad(rec[4], rec);
        // The type code of a transition whose upper polyad lies below its lower one would be negative.
        if (m_.xpoly.number(xt.INPS.at(k)) < m_.xpoly.number(xt.INPI.at(k)))
            run_.stop.print("(' !!! UPPER POLYAD BELOW LOWER POLYAD FOR ',A,' TRANSITION')", trim(rec));
    }

    void file_name(std::int32_t k, const std::string& rec) {
        if (fio::len_trim(rec) > kMaxParameterFileName)
            run_.stop.print("(' !!! PARAMETER FILE NAME LONGER THAN ',I3,' CHARACTERS : ',A)", kMaxParameterFileName,
                            trim(rec));
        m_.xtran.FPARA.at(k) = rec;
    }

    void trans() {
        auto& xt = m_.xtran;
        ++xt.NTR;
        while (xt.NTR > mod_par_qzr.mxatr) m_.resize_mxatr();
        const std::int32_t k = xt.NTR;
        // Defaults for an entry whose optional lines are absent: dipole, state R111, no file, and
        // development order "-". Elsewhere "-" marks the entry as an H entry.
        xt.ISRAM.at(k) = false;
        xt.POLST.at(k) = "R111";
        xt.CDVO.at(k) = "-";
        xt.FPARA.at(k) = "";
        pair(k);
        finish_trans(k);
        // CTR is the entry number as three zero-padded digits; for example, k = 7 gives "007".
        xt.CTR.at(k) = fio::format("(I3.3)", k);
    }

    void finish_trans(std::int32_t k) {
        auto& xt = m_.xtran;
        // The optional lines come in order: file name, D line, pol, state. The first line that is
        // absent ends the block, and its record is pushed back for tags().
        std::string rec = rd_.next();
        if (is(rec, "polyad")) run_.stop.print(kTagOrderFmt);
        if (is(rec, "trans") || is(rec, "adj") || is(rec, "end")) {
            rd_.push_back();
            return;
        }
        file_name(k, rec);
        rec = rd_.next();
        if (rec[0] != 'D') {
            rd_.push_back();
            return;
        }
        std::int32_t order = 0;
        // The order is parsed only to validate it; CDVO keeps the text of columns 2-11, and its
        // presence turns the entry into a T entry.
        if (fio::read_str(rec.substr(1, 10), "(I10)", order) != ReadStatus::Ok)
            run_.stop.print("(' !!! ERROR READING #',I2,' TRANSITION DEVELOPMENT ORDER : ',A)", k, rec);
        xt.CDVO.at(k) = rec.substr(1, 10);
        rec = rd_.next();
        if (!is(rec, "pol")) {
            rd_.push_back();
            return;
        }
        xt.ISRAM.at(k) = true;
        rec = rd_.next();
        // Four characters other than a known state leave the default R111, and the record is read
        // again as the next line.
        const std::string state = rec.substr(0, 4);
        if (state == "R111" || state == "R110" || state == "R001")
            xt.POLST.at(k) = state;
        else
            rd_.push_back();
    }

    void adj() {
        auto& xt = m_.xtran;
        ++xt.NAD;
        while (xt.NAD > mod_par_qzr.mxatr) m_.resize_mxatr();
        // adj entries occupy indices NTR+1 to NTR+NAD, after the trans entries, so a trans tag
        // after an adj would collide with them.
        const std::int32_t k = xt.NTR + xt.NAD;
        xt.ISRAM.at(k) = false;
        pair(k);
        // Unlike a trans entry, an adj entry always takes the next line as its file name.
        file_name(k, rd_.next());
        const std::string rec = rd_.next();
        if (is(rec, "pol"))
            xt.ISRAM.at(k) = true;
        else
            rd_.push_back();
    }

    bool blank_file(std::int32_t k) const { return trim(m_.xtran.FPARA.at(k).view()).empty(); }
    bool h_entry(std::int32_t k) const { return trim(m_.xtran.CDVO.at(k).view()) == "-"; }

    void checks() {
        auto& xt = m_.xtran;
        auto& p = m_.xpoly;
        if (xt.NTR == 0) run_.stop.print("(' !!! NO TRANSITION DEFINED')");
        debug_("LSQOPT => MXATR=", xt.NTR);
        for (std::int32_t k = 1; k <= xt.NTR; ++k) {
            // Only trans entries mark their polyads as upper or lower; a polyad used by adj
            // entries alone stops the run.
            p.issup[static_cast<std::size_t>(xt.INPS.at(k))] = 1;
            p.isinf[static_cast<std::size_t>(xt.INPI.at(k))] = 1;
        }
        for (int i = 1; i <= p.nbpol; ++i) {
            const auto u = static_cast<std::size_t>(i);
            if (p.issup[u] == 0 && p.isinf[u] == 0)
                run_.stop.print("(' !!! ',A                              ,/,   ' !!! POLYAD NOT NEEDED BY TRANSITIONS'   )",
                                std::string(1, 'P').append(1, p.cpol[u]));
        }
        for (int i = 1; i <= p.nbpol; ++i)
            for (int j = i + 1; j <= p.nbpol; ++j) {
                // Each polyad's trimmed development order must be a prefix of every later polyad's
                // order. For example, 23 fits a later 234 but not a later 24.
                const std::string_view a = trim(p.cdev[static_cast<std::size_t>(i)]);
                const std::string& b = p.cdev[static_cast<std::size_t>(j)];
                if (b.substr(0, a.size()) != a)
                    run_.stop.print("(' !!! INCONSISTENT POLYAD DEVELOPMENT ORDERS: ',A,2X,A)", a, trim(b));
            }
        for (std::int32_t k = 1; k <= xt.NTR; ++k) {
            const auto u = static_cast<std::size_t>(xt.INPS.at(k)), l = static_cast<std::size_t>(xt.INPI.at(k));
            if (u == l) continue;
            // The lower polyad needs a JMAX at least 1 above the upper (2 for polarizability). For
            // example, upper 40 with lower 41 passes a dipole entry but stops a pol entry.
            const int need = xt.ISRAM.at(k) ? 2 : 1;
            if (p.jmax[l] - p.jmax[u] < need)
                run_.stop.print("(' !!! INVALID POLYAD JMAX FOR TRANSITION ',A,': ',2I8)", run_.pair_name(k), p.jmax[u], p.jmax[l]);
        }
        kind();
        // Entries must be sorted by lower polyad index, then by upper polyad index among entries
        // with the same lower polyad.
        for (std::int32_t k = 2; k <= xt.NTR; ++k) {
            const bool lower_back = xt.INPI.at(k) < xt.INPI.at(k - 1);
            const bool upper_back = xt.INPI.at(k) == xt.INPI.at(k - 1) && xt.INPS.at(k) < xt.INPS.at(k - 1);
            if (lower_back || upper_back)
                run_.stop.print(
                    "(' !!! TRANSITIONS HAVE TO BE DECLARED IN'      ,/,   ' !!! LOWER THEN UPPER POLYAD INCREASING ORDER'   )");
        }
        for (std::int32_t j = 1; j <= xt.NTR; ++j)
            for (std::int32_t k = j + 1; k <= xt.NTR; ++k) {
                if (xt.INPS.at(j) != xt.INPS.at(k) || xt.INPI.at(j) != xt.INPI.at(k)) continue;
                // In an H run a polyad pair may appear only once. In a T run, entries of one pair
                // must share their development order and may differ only as dipole against pol, or
                // by polarizability state.
                if (run_.hrun) run_.stop.print("(' !!! ',A,' MUST BE USED ONLY ONE TIME')", run_.pair_name(k));
                if (xt.CDVO.at(j).view() != xt.CDVO.at(k).view())
                    run_.stop.print("(' !!! SAME P*mP* TRANSITIONS MUST HAVE SAME DEVELOPPMENT ORDER')");
                const bool both_dip = !xt.ISRAM.at(j) && !xt.ISRAM.at(k);
                const bool same_pol = xt.ISRAM.at(j) && xt.ISRAM.at(k) && xt.POLST.at(j).view() == xt.POLST.at(k).view();
                if (both_dip || same_pol) run_.stop.print("(' !!! DUPLICATED TRANSITIONS')");
            }
        // An adj entry is checked against every earlier entry, earlier adj entries included. A
        // match with a blank file name does not count.
        for (std::int32_t k = xt.NTR + 1; k <= xt.NTR + xt.NAD; ++k)
            for (std::int32_t j = 1; j < k; ++j)
                if (xt.INPS.at(j) == xt.INPS.at(k) && xt.INPI.at(j) == xt.INPI.at(k) &&
                    xt.ISRAM.at(j) == xt.ISRAM.at(k) && !blank_file(j))
                    run_.stop.print("(' !!! adj ',A,' : ALREADY DEFINED THROUGH ''trans'' TAG')", run_.pair_name(k));
    }

    // H run or T run, from the kinds of the trans entries' parameter files.
    void kind() {
        auto& xt = m_.xtran;
        // Entries with a blank file are skipped. All other entries must agree on kind, and an H
        // run needs exactly one entry with a file and no D line.
        int h_files = 0;
        std::optional<bool> seen_h;
        for (std::int32_t k = 1; k <= xt.NTR; ++k) {
            if (blank_file(k)) continue;
            const bool h = h_entry(k);
            if (seen_h && *seen_h != h)
                run_.stop.print("(' !!! ALL PARAMETER FILES MUST BE OF THE SAME TYPE:',/,   '     H or T'                                          )");
            seen_h = h;
            if (h) ++h_files;
        }
        if (!seen_h) run_.stop.print("(' !!! NO PARAMETER FILE DEFINED FOR TRANSITION(S)')");
        if (*seen_h && h_files != 1) run_.stop.print("(' !!! A SINGLE H PARAMETER FILE IS REQUIRED')");
        run_.hrun = *seen_h;
        run_.trun = !*seen_h;
    }

    void options() {
        // Defaults that hold when an option word is absent.
        m_.xvari.lpcmax = 1;
        m_.xassi.RMXOMC = 50.0;
        run_.mxiter = 0;
        run_.allcal = false;
        m_.xvari.ladip = 0;
        m_.xvari.lapol = 0;
        // Every record up to the end of the file must be an option word. A blank line or an
        // unknown word stops the run.
        while (auto r = rd_.next_or_end()) {
            const std::string& rec = *r;
            if (is(rec, "mix"))
                m_.xvari.lpcmax = rd_.number<std::int32_t>("MIX");
            else if (is(rec, "rmxomc"))
                m_.xassi.RMXOMC = rd_.number<double>("RMXOMC");
            else if (is(rec, "mxiter"))
                run_.mxiter = rd_.number<std::int32_t>("MXITER");
            else if (is(rec, "allcal"))
                run_.allcal = true;
            else if (is(rec, "alldip"))
                m_.xvari.ladip = 1;
            else if (is(rec, "allpol"))
                m_.xvari.lapol = 1;
            else
                run_.stop.print("(' !!! UNEXPECTED ARGUMENT ON COMMAND LINE : ',A)", rec);
        }
    }

    FitRun& run_;
    mod_main_lsqopt& m_;
    ControlReader rd_;
    fio::TextReader& in_;
};

}  // namespace

// The polyad digits of entry k, upper then lower; for example, upper 2 over lower 0 gives "P2mP0".
std::string FitRun::pair_name(std::int32_t k) const {
    const auto& p = m.xpoly;
    std::string s = "P";
    s += p.cpol[static_cast<std::size_t>(m.xtran.INPS.at(k))];
    s += "mP";
    s += p.cpol[static_cast<std::size_t>(m.xtran.INPI.at(k))];
    return s;
}

std::string FitRun::transition_name(std::int32_t k) const {
    // A polarizability entry appends its state; for example, "P2mP0 pol R110".
    if (!m.xtran.ISRAM.at(k)) return pair_name(k);
    std::string s = pair_name(k);
    s += " pol ";
    s += m.xtran.POLST.at(k).view();
    return s;
}

void read_fit_control(FitRun& run, fio::TextReader& control) { ControlFile(run, control).read(); }

void transition_types(FitRun& run) {
    auto& m = run.m;
    auto& xt = m.xtran;
    const auto& p = m.xpoly;
    // The type code is ten times the polyad number difference, plus 1 for a dipole entry. For
    // example, P2mP0 gives 21 as dipole and 20 as polarizability; pair() keeps the difference
    // nonnegative.
    auto code = [&](std::int32_t k) {
        return 10 * (p.number(xt.INPS.at(k)) - p.number(xt.INPI.at(k))) + (xt.ISRAM.at(k) ? 0 : 1);
    };
    for (std::int32_t k = 1; k <= xt.NTR; ++k) {
        xt.INTRT.at(k) = 0;
        // H entries get -1, which matches no code, so their INTRT stays 0.
        m.lsqopt.KTRT.at(k) = trim(xt.CDVO.at(k).view()) == "-" ? -1 : code(k);
    }
    xt.NTRT = 0;
    // Types are numbered by increasing code, polarizability before dipole within each difference
    // 0-9. For example, entries with codes 21, 10 and 21 give code 10 type 1 and both code-21
    // entries type 2.
    for (int d = 0; d <= 9; ++d)
        for (int c = 10 * d; c <= 10 * d + 1; ++c) {
            bool any = false;
            for (std::int32_t k = 1; k <= xt.NTR; ++k) any = any || m.lsqopt.KTRT.at(k) == c;
            if (!any) continue;
            ++xt.NTRT;
            while (xt.NTRT > mod_par_qzr.mxatrt) m.resize_mxatrt();
            for (std::int32_t k = 1; k <= xt.NTR; ++k)
                if (m.lsqopt.KTRT.at(k) == c) xt.INTRT.at(k) = xt.NTRT;
        }
    debug_("LSQOPT => MXATRT=", xt.NTRT);
    // An adj entry takes the type of the first trans entry with the same code; this happens only
    // in a T run, and in an H run every adj entry keeps type 0.
    for (std::int32_t k = xt.NTR + 1; k <= xt.NTR + xt.NAD; ++k) {
        xt.INTRT.at(k) = 0;
        if (!run.trun) continue;
        const int c = code(k);
        bool found = false;
        for (std::int32_t j = 1; j <= xt.NTR && !found; ++j)
            if (m.lsqopt.KTRT.at(j) == c) {
                xt.INTRT.at(k) = xt.INTRT.at(j);
                found = true;
            }
        // With no matching type, the warning names the entry's trimmed parameter file with "_adj"
        // appended.
        if (!found)
            fio::print(
                "(' WARNING: adj ',A,' : TRANSITION TYPE NOT DEFINED THROUGH ''trans'' TAG',/,   '          ONLY H PARAMETERS WILL BE UPDATED IN ',A                         )",
                run.pair_name(k), std::string(trim(xt.FPARA.at(k).view())).append("_adj"));
    }
}

}  // namespace vorn::fenrik
