// fitjob: prepares a least-squares fit. From the transition entries of its control file and the
// parameter files they name, it collects every operator the fit will see (the H operators of the largest
// H part, then the T operators of each transition type), checks that the parameter files agree with one
// another, and writes the parameter control file with fit code 1 on every operator line.
//
// Control file:
//     title stamp
//     trans                 one entry per transition, repeated
//     P2mP0                 upper polyad in column 2, lower polyad in column 5
//     <parameter file>      blank: an entry without parameter file
//     D<order>              optional: a transition-moment entry, columns 2-11 an integer
//     pol                   optional after a D line: a polarizability transition
//     end
//     <parameter control file to write>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/fio/format.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/par_qzr.hpp"
#include "common/frame/profile.hpp"
#include "common/frame/run.hpp"
#include "common/frame/stop.hpp"
#include "common/param/control_file.hpp"
#include "common/fit/fit_tables.hpp"
#include "common/param/param_file.hpp"

namespace {

using fio::ReadStatus;
using fio::trim;

constexpr int kRecord = 120;  // control lines and file names
constexpr std::string_view kCountFmt = "(////,                 I4,//)";
constexpr std::string_view kOpFmt = "(A,E18.11,E14.7)";

class FitJob {
public:
    FitJob() : W_(vorn::profile(vorn::Package::Merl).descriptor_width), m_(W_) {}

    int run() {
        m_.alloc_all();
        m_.fitjob.NCL1 = W_;
        start();
        read_entries();
        check_entries();
        out_name_ = line();
        run_.close_control();
        h_reference();
        load_h();
        form_types();
        t_references();
        load_t();
        write_control_file();
        return run_.finish();
    }

private:
    // ---- control file ----------------------------------------------------------------------------

    void start() {
        run_.open_control();
        std::string& fdate = vorn::mod_com_fdate::FDATE;
        fdate.assign(vorn::mod_com_fdate::kFdateLength, ' ');
        if (fio::read(run_.control(), "(A)", fdate) != ReadStatus::Ok) run_.stop_print("(' !!! UNEXPECTED EOF OF CONTROL FILE')");
        fio::print("(/,              'FITJOB : ',A)", fdate);
    }

    // The next control line as a 120-character record.
    std::string line() {
        std::string rec(kRecord, ' ');
        if (fio::read(run_.control(), "(A)", rec) != ReadStatus::Ok) run_.stop_print("(' !!! UNEXPECTED EOF OF CONTROL FILE')");
        return rec;
    }

    // A polyad number: the one-digit integer in a column of the transition line.
    std::int32_t polyad(const std::string& rec, std::size_t column) {
        std::int32_t n = 0;
        if (fio::read_str(rec.substr(column - 1, 1), "(I1)", n) != ReadStatus::Ok)
            run_.stop_print("(' !!! UNEXPECTED EOF OF CONTROL FILE')");
        return n;
    }

    static bool is(const std::string& rec, std::string_view word) { return trim(rec) == word; }

    void read_entries() {
        auto& xt = m_.xtran;
        std::string rec = line();
        while (is(rec, "trans")) {
            ++xt.NTR;
            if (xt.NTR > vorn::mod_par_qzr.mxatr) m_.resize_mxatr();
            const std::int32_t k = xt.NTR;
            const std::string tr = line();
            xt.INPS.at(k) = polyad(tr, 2);
            xt.INPI.at(k) = polyad(tr, 5);
            xt.CDVO.at(k) = "-";
            xt.FPARA.at(k) = "";
            const std::string name = line();
            if (is(name, "polyad") || is(name, "trans") || is(name, "end"))
                run_.stop_print("(' !!! PARAMETER FILE MISSING OR INVALID NAME',/,   '     polyad, trans OR end : ',A                )",
                     trim(name));
            xt.FPARA.at(k) = name;
            const std::string d = line();
            t_entry_.resize(static_cast<std::size_t>(k) + 1, false);
            t_entry_[static_cast<std::size_t>(k)] = d[0] == 'D';
            if (d[0] == 'D') {
                xt.CDVO.at(k) = std::string_view(d).substr(1, 10);
                std::int32_t order = 0;
                if (fio::read_str(xt.CDVO.at(k).view(), "(I10)", order) != ReadStatus::Ok)
                    run_.stop_print("(' !!! BAD DEVELOPMENT ORDER: ',A)", d);
                const std::string pol = line();
                xt.ISRAM.at(k) = is(pol, "pol");
                if (!xt.ISRAM.at(k)) run_.control().backspace();
            } else {
                run_.control().backspace();
                xt.ISRAM.at(k) = false;
            }
            rec = line();
        }
        if (!is(rec, "end"))
            run_.stop_print("(' !!! BAD TAG IN CONTROL FILE'                      ,/,   '     polyad, trans OR end EXPECTED, BUT FOUND : ',A   )",
                 rec);
    }

    // An H entry has no development-order line (its CDVO is "-" and blanks).
    bool is_h(std::int32_t k) const { return !t_entry_.at(static_cast<std::size_t>(k)); }
    bool has_file(std::int32_t k) const { return !trim(m_.xtran.FPARA.at(k).view()).empty(); }
    std::string fpara(std::int32_t k) const { return m_.xtran.FPARA.at(k).str(); }

    void check_entries() {
        const auto& xt = m_.xtran;
        const std::int32_t ntr = xt.NTR;
        if (ntr < 1) run_.stop_print("(' !!! NO TRANSITION DEFINED')");

        bool any_h = false, any_t = false;
        for (std::int32_t k = 1; k <= ntr; ++k) {
            if (!has_file(k)) continue;
            (is_h(k) ? any_h : any_t) = true;
        }
        if (any_h && any_t)
            run_.stop_print("(' !!! ALL PARAMETER FILES MUST BE OF THE SAME TYPE:',/,   '     H or T'                                          )");

        if (ntr >= 2) {
            for (std::int32_t k = 1; k <= ntr; ++k)
                for (std::int32_t j = k + 1; j <= ntr; ++j)
                    if (xt.INPS.at(k) == xt.INPS.at(j) && xt.INPI.at(k) == xt.INPI.at(j) &&
                        xt.CDVO.at(k).view() != xt.CDVO.at(j).view())
                        run_.stop_print("(' !!! SAME P*mP* TRANSITIONS MUST HAVE SAME DEVELOPPMENT ORDER')");
            for (std::int32_t k = 2; k <= ntr; ++k) {
                const bool lower_down = xt.INPI.at(k) < xt.INPI.at(k - 1);
                const bool upper_down = xt.INPI.at(k) == xt.INPI.at(k - 1) && xt.INPS.at(k) < xt.INPS.at(k - 1);
                if (lower_down || upper_down)
                    run_.stop_print("(' !!! TRANSITIONS HAVE TO BE DECLARED IN'      ,/,   ' !!! LOWER THEN UPPER POLYAD INCREASING ORDER'   )");
            }
        }
    }

    // ---- parameter files -------------------------------------------------------------------------

    void open(fio::TextReader& in, std::int32_t k) {
        if (!in.open(std::string(trim(fpara(k))))) run_.stop_print("(' !!! ERROR OPENING PARAMETER FILE : ',A)", fpara(k));
    }

    // Reads the count of the next part (four lines skipped, the count from line 5, lines 6 and 7 passed).
    std::int32_t count(fio::TextReader& in, std::int32_t k) {
        std::int32_t n = 0;
        const ReadStatus st = fio::read(in, kCountFmt, n);
        if (st == ReadStatus::End) run_.stop_print("(' !!! UNEXPECTED EOF IN PARAMETER FILE : ',A)", fpara(k));
        if (st == ReadStatus::Error) run_.stop_print("(' !!! ERROR READING PARAMETER FILE : ',A)", fpara(k));
        return n;
    }

    void skip(fio::TextReader& in, std::int32_t n, std::int32_t k) {
        std::string text;
        for (std::int32_t i = 0; i < n; ++i)
            if (fio::read(in, "(A)", text) != ReadStatus::Ok)
                run_.stop_print("(' !!! UNEXPECTED EOF IN PARAMETER FILE : ',A)", fpara(k));
    }

    // Compares the first n operator lines of entry k's file with part `part` of the flat table, whose
    // reference is entry ref: same name field and exactly the same value.
    void compare(fio::TextReader& in, std::int32_t n, std::int32_t part, std::int32_t k, std::int32_t ref) {
        const auto& xp = m_.xpara;
        const std::int32_t first = xp.INPHT.at(part);
        // The reference part holds the most operators; a file read again after it grew is not compared.
        if (n > xp.NBOHT.at(part)) run_.stop_print("(' !!! ERROR READING PARAMETER FILE : ',A)", fpara(k));
        std::string name(static_cast<std::size_t>(xp.COPAJ.width()), ' ');
        for (std::int32_t i = 1; i <= n; ++i) {
            double value = 0.0, sdev = 0.0;
            name.assign(name.size(), ' ');
            const ReadStatus st = fio::read(in, kOpFmt, name, value, sdev);
            if (st == ReadStatus::End) run_.stop_print("(' !!! UNEXPECTED EOF IN PARAMETER FILE : ',A)", fpara(k));
            if (st == ReadStatus::Error) run_.stop_read_error(trim(fpara(k)), in.line_number());
            const std::string_view ref_name = xp.COPAJ.at(first + i).view();
            const double ref_value = xp.PARAO.at(first + i);
            if (name == ref_name && value == ref_value) continue;
            if (part == 0)
                run_.stop_print("(' !!! INCONSISTENT HAMILTONIAN PARAMETERS :',/,   '     ',A,E18.11,' : ',A                    ,/,   '     ',A,E18.11,' : ',A                       )",
                     name, value, trim(fpara(k)), ref_name, ref_value, trim(fpara(ref)));
            run_.stop_print("(' !!! INCONSISTENT TRANSITION  PARAMETERS :',/,   '     ',A,E18.11,' : ',A                    ,/,   '     ',A,E18.11,' : ',A                       )",
                 name, value, trim(fpara(k)), ref_name, ref_value, trim(fpara(ref)));
        }
    }

    // The H reference: the named file with the largest H part (the first on ties).
    void h_reference() {
        const auto& xt = m_.xtran;
        auto& xp = m_.xpara;
        std::int32_t named = 0;
        bool h_files = false;
        for (std::int32_t k = 1; k <= xt.NTR; ++k)
            if (has_file(k)) {
                ++named;
                h_files = is_h(k);
            }
        if (h_files && named > 1) run_.stop_print("(' !!! A SINGLE H PARAMETER FILE IS REQUIRED')");

        xp.NBOHT.at(0) = 0;
        m_.xtran.ITRHT.at(0) = 0;
        for (std::int32_t k = 1; k <= xt.NTR; ++k) {
            if (!has_file(k)) continue;
            fio::TextReader in;
            open(in, k);
            const std::int32_t n = count(in, k);
            if (n > xp.NBOHT.at(0)) {
                xp.NBOHT.at(0) = n;
                m_.xtran.ITRHT.at(0) = k;
            }
        }
        if (xp.NBOHT.at(0) == 0) run_.stop_print("(' !!! NO PARAMETER FILE DEFINED')");
    }

    void load_h() {
        const auto& xt = m_.xtran;
        const std::int32_t ref = xt.ITRHT.at(0);
        run_.input_file(fpara(ref));
        {
            fio::TextReader in;
            open(in, ref);
            vorn::param::ioph_(in, m_, run_.stopper());
        }
        for (std::int32_t k = 1; k <= xt.NTR; ++k) {
            if (k == ref || !has_file(k)) continue;
            fio::TextReader in;
            open(in, k);
            compare(in, count(in, k), 0, k, ref);
        }
    }

    // Transition types: numbered 1, 2, .. in the order of the keys 0, 1, 10, 11, .., 90, 91 that occur
    // (key = (upper - lower) * 10, + 1 for a dipole transition). An entry of a lower polyad above its
    // upper polyad belongs to no type.
    void form_types() {
        auto& xt = m_.xtran;
        auto& key = m_.fitjob.KTRT;
        for (std::int32_t k = 1; k <= xt.NTR; ++k) {
            xt.INTRT.at(k) = 0;
            key.at(k) = is_h(k) ? -1 : (xt.INPS.at(k) - xt.INPI.at(k)) * 10 + (xt.ISRAM.at(k) ? 0 : 1);
        }
        xt.NTRT = 0;
        for (std::int32_t kt = 0; kt <= 91; ++kt) {
            if (kt % 10 > 1) continue;
            bool occurs = false;
            for (std::int32_t k = 1; k <= xt.NTR; ++k) occurs = occurs || key.at(k) == kt;
            if (!occurs) continue;
            ++xt.NTRT;
            if (xt.NTRT > vorn::mod_par_qzr.mxatrt) m_.resize_mxatrt();
            for (std::int32_t k = 1; k <= xt.NTR; ++k)
                if (key.at(k) == kt) xt.INTRT.at(k) = xt.NTRT;
        }
    }

    // The reference of each type: the entry with the largest T part (the first on ties). The first
    // entry of the type stands until a larger one comes, so a type whose T parts are all empty still
    // has a reference (and an empty part in the control file).
    void t_references() {
        auto& xt = m_.xtran;
        auto& xp = m_.xpara;
        for (std::int32_t t = 1; t <= xt.NTRT; ++t) {
            xp.NBOHT.at(t) = 0;
            xt.ITRHT.at(t) = 0;
            for (std::int32_t k = 1; k <= xt.NTR; ++k) {
                if (xt.INTRT.at(k) != t) continue;
                fio::TextReader in;
                open(in, k);
                skip(in, count(in, k), k);
                const std::int32_t n = count(in, k);
                if (xt.ITRHT.at(t) == 0 || n > xp.NBOHT.at(t)) {
                    xp.NBOHT.at(t) = n;
                    xt.ITRHT.at(t) = k;
                }
            }
        }
    }

    void load_t() {
        const auto& xt = m_.xtran;
        for (std::int32_t t = 1; t <= xt.NTRT; ++t) {
            const std::int32_t ref = xt.ITRHT.at(t);
            run_.input_file(fpara(ref));
            {
                fio::TextReader in;
                open(in, ref);
                vorn::param::iopt_(in, t, m_, run_.stopper());
            }
            for (std::int32_t k = 1; k <= xt.NTR; ++k) {
                if (k == ref || xt.INTRT.at(k) != t) continue;
                fio::TextReader in;
                open(in, k);
                skip(in, count(in, k), k);
                compare(in, count(in, k), t, k, ref);
            }
        }
    }

    // ---- output ----------------------------------------------------------------------------------

    void write_control_file() {
        const std::string path(trim(out_name_));
        run_.output_file(path);
        // The control file is written while the reference parameter files are read again: it may not
        // replace one of them.
        for (std::int32_t k = 1; k <= m_.xtran.NTR; ++k) {
            std::error_code ec;
            if (has_file(k) && std::filesystem::equivalent(path, std::string(trim(fpara(k))), ec))
                run_.stop_print("(' !!! PARAMETER CONTROL FILE WOULD REPLACE PARAMETER FILE : ',A)", trim(fpara(k)));
        }
        run_.check_output_name(path, {});  // nor the control file
        fio::TextWriter out;
        if (!out.open(path)) run_.stop_print("(' !!! ERROR OPENING PARAMETER CONTROL FILE : ',A)", out_name_);
        const std::string& fdate = vorn::mod_com_fdate::FDATE;
        vorn::param::setch_(m_, fdate, out, run_.stopper());
        for (std::int32_t t = 1; t <= m_.xtran.NTRT; ++t) vorn::param::setct_(t, m_, fdate, out, run_.stopper());
        out.close();
    }

    int W_;
    vorn::param::mod_main_fitjob m_;
    vorn::RunFrame run_{"FITJOB"};
    std::string out_name_;
    std::vector<bool> t_entry_;  // per entry: true when a development-order line follows its file line
};

int body() {
    FitJob job;
    return job.run();
}

}  // namespace

int main() { return vorn::run_program(body); }
