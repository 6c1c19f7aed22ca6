// enelem: the Hamiltonian matrix-element file of a polyad of a C4v molecule.
//
// Control file: title; polyad label; level-count field (characters 2-3: NLEV); development-order label;
// JMAX (free form). Inputs: the model file MH_<polyad>_<order> and the basis file FN_<polyad>_, the
// G-coefficient tables of the package data folder. Output: HA_<polyad>_<order>_, for J = 0..JMAX and the
// five C4v blocks of each J the basis codes and, per rovibrational operator, its non-zero elements in
// the lower triangle of the block; high-water marks in debug.t.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/coupling/facto.hpp"
#include "common/cubic/gcoef.hpp"
#include "common/cubic/octahedral.hpp"
#include "common/elements/model_reader.hpp"
#include "common/fio/format.hpp"
#include "common/fio/records.hpp"
#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/input_checks.hpp"
#include "common/frame/run.hpp"
#include "common/frame/stop.hpp"
#include "common/names/file_names.hpp"
#include "packages/Tolvan/prog/mod/mod_com_sy.hpp"
#include "packages/Tolvan/prog/mod/mod_main_enelem.hpp"
#include "packages/Tolvan/prog/ssp/elements.hpp"

namespace {

using namespace vorn;
using namespace vorn::tolvan;
using fio::ReadStatus;

constexpr int kLabelWidth = 11;
constexpr int kHeaderWidth = 112;
constexpr int kTitleWidth = 40;
constexpr int kSublevelWidth = 100;
// The G-coefficient tables end at this J: a larger JMAX is refused before any file is opened.
constexpr int kMaxJ = cubic::mod_com_lg::MXJG;
constexpr std::string_view kTitle = " ROVIBRATIONAL MATRIX ELEMENTS  -  ";
constexpr std::string_view kOperators = " ROVIBRATIONAL OPERATORS";

class Enelem {
public:
    int run() {
        m_.alloc_all();
        run_.start();
        read_control();
        check_jmax();
        open_inputs();
        cubic::mod_com_lg::lectg(std::max(jmax_, 12), Package::Tolvan, run_.stopper());
        facto_();
        cubic::cal6c_();
        if (!ha_.open(ha_name_)) run_.stop({" !!! ERROR OPENING " + ha_name_});
        copy_header();
        write_title();
        read_vibrational_operators();
        read_operators();
        blocks();
        debug_("ENELEM => MXSNV=", mark_snv_.value);
        debug_("ENELEM => MXELMH=", mark_elm_.value);
        debug_("ENELEM => MXDIMS=", mark_dims_.value);
        ha_.close();
        mh_.close();
        fn_.close();
        run_.j_line(jmax_, jmax_);
        return run_.finish();
    }

private:
    // The control file: polyad label, level count, order label and JMAX; the names of the model, basis
    // and matrix element files made of the labels, each announced on its line.
    void read_control() {
        const std::string polyad = fio::pad(run_.control_line(), kLabelWidth);
        const std::string levels = fio::pad(run_.control_line(), kLabelWidth);
        if (fio::read_str(levels.substr(1, 2), "(I2)", nlev_) != ReadStatus::Ok)
            run_.stop_read_error("control", run_.control().line_number());
        check_range(run_.stopper(), "NUMBER OF LEVEL LINES", nlev_, 0, 99,
                    InputPlace::line("control", run_.control().line_number()));
        const std::string order = fio::pad(run_.control_line(), kLabelWidth);
        switch (fio::read_list(run_.control(), jmax_)) {
            case ReadStatus::Ok: break;
            case ReadStatus::End: run_.stop({" !!! INCOMPLETE CONTROL FILE"});
            case ReadStatus::Error: run_.stop_read_error("control", run_.control().line_number());
        }
        run_.close_control();
        for (const std::string* label : {&polyad, &order})
            if (fio::leaves_directory(*label))
                run_.stop({" !!! INVALID LABEL IN A FILE NAME : " + std::string(fio::trim(*label))});
        mh_name_ = names::hamiltonian_model(polyad, order);
        fn_name_ = names::basis(polyad);
        ha_name_ = names::hamiltonian_elements(polyad, order);
        run_.input_file(mh_name_);
        run_.input_file(fn_name_);
        run_.output_file(ha_name_);
    }

    void check_jmax() {
        if (jmax_ < 0) run_.stop({fio::format("(' !!! INCOMPATIBLE JMAX : ',I3)", jmax_)});
        if (jmax_ > kMaxJ)
            run_.stop({" !!! JMAX TOO LARGE", fio::format("(' !!! MXJG   EXCEEDED : ',I8,' > ',I8)", jmax_, kMaxJ)});
    }

    void open_inputs() {
        if (!mh_.open(mh_name_)) run_.stop({" !!! ERROR OPENING " + mh_name_});
        if (!fn_.open(fn_name_)) run_.stop({" !!! ERROR OPENING " + fn_name_});
    }

    // --- basis file records ---------------------------------------------------------------------------

    fio::Record basis_record() {
        static constexpr std::string_view kEof = " !!! UNEXPECTED EOF IN BASIS FUNCTIONS CODE FILE";
        fio::Record rec;
        if (!reading_or([&] { return fn_.next(rec); }, [&] { run_.stop({kEof}); })) run_.stop({kEof});
        return rec;
    }

    // --- header part ----------------------------------------------------------------------------------

    // The header of the model file copied to the output, one record per line; the basis file's header
    // passed over alongside, one record for each line but the last three.
    void copy_header() {
        auto copy = [&](int width, bool skip) {
            fio::RecordBuilder b;
            b.text(mh_.line(width), static_cast<std::size_t>(width));
            ha_.write(b);
            if (skip) basis_record();
        };
        for (int k = 0; k < 3; ++k) copy(kHeaderWidth, true);
        copy(kTitleWidth, true);
        for (int k = 0; k < nlev_ + 4; ++k) copy(kHeaderWidth, true);
        std::string text(kHeaderWidth, ' ');
        mh_.read("(I4,A)", nsv_, text);
        // The line after the count and one line per sublevel follow.
        check_fits(run_.stopper(), "NUMBER OF SUBLEVELS", nsv_, mh_.file(), 1);
        fio::RecordBuilder b;
        b.i32(nsv_).text(text, kHeaderWidth);
        ha_.write(b);
        basis_record();
        // EMRD covers every sublevel of the polyad.
        m_.grow_to(Limit::MXSNV, nsv_);
        copy(kHeaderWidth, true);
        for (int k = 0; k < nsv_; ++k) copy(kSublevelWidth, true);
        for (int k = 0; k < 3; ++k) copy(kHeaderWidth, false);
    }

    void write_title() {
        fio::RecordBuilder b;
        b.text(kTitle, kTitle.size()).text(mod_com_fdate::FDATE, mod_com_fdate::kFdateLength);
        ha_.write(b);
    }

    // --- operators of the model file ------------------------------------------------------------------

    // The vibrational operator blocks and their reduced matrix elements.
    void read_vibrational_operators() {
        mod_com_enelem& e = m_.enelem;
        for (;;) {
            const std::string start = mh_.line(3);
            if (start == "   ") break;
            ++nvib_;
            while (nvib_ > mod_par_qzr.mxopvh) m_.resize_mxopvh();
            std::int32_t count = 0;
            mh_.read("(/////,                 I5,/  )", count);
            // Each reduced element takes one line further on (a negative count lists none).
            if (count > 0) check_fits(run_.stopper(), "NUMBER OF REDUCED MATRIX ELEMENTS", count, mh_.file(), 1);
            while (count > mod_par_qzr.mxemr) m_.resize_mxemr();
            for (int k = 1; k <= count; ++k) {
                std::int32_t kor = 0, lir = 0;
                double value = 0.0;
                mh_.read("(4X,I5,5X,I5,4X,F19.13)", kor, lir, value);
                // Both indices name sublevels of the polyad (a row of 0 ends the list).
                if (lir < 0 || lir > nsv_ || (lir > 0 && (kor < 1 || kor > nsv_)))
                    run_.stop({fio::format("(' !!! SUBLEVEL INDEX OUT OF RANGE IN ',A,' LINE ',I0,' :',2I6,"
                                           "' (NSV =',I5,')')",
                                           mh_name_, mh_.line_number(), kor, lir, nsv_)});
                e.KOR(k, nvib_) = kor;
                e.LIR(k, nvib_) = lir;
                e.EMRV(k, nvib_) = value;
            }
            for (int k = 0; k < 4; ++k) mh_.line(1);
        }
        debug_("ENELEM => MXOPVH=", nvib_);
    }

    [[noreturn]] void bad_operator(std::string_view what, std::int32_t value) {
        run_.stop({fio::format("(' !!! INVALID ',A,' IN ',A,' LINE ',I0,' : ',I0)", what, mh_name_,
                               mh_.line_number(), value)});
    }

    // The rovibrational operators and their codes, their count record written to the output.
    void read_operators() {
        mod_com_enelem& e = m_.enelem;
        std::int32_t nboph = 0;
        mh_.read("(/,                   I4,/)", nboph);
        // Each operator takes one line further on (a negative count is read as none).
        if (nboph > 0) check_fits(run_.stopper(), "NUMBER OF OPERATORS", nboph, mh_.file(), 1);
        fio::RecordBuilder b;
        b.i32(nboph).text(kOperators, kOperators.size());
        ha_.write(b);
        m_.grow_to(Limit::MXOPH, nboph);
        e.NBOPH = std::max(nboph, 0);
        for (int o = 1; o <= e.NBOPH; ++o) {
            std::int32_t number = 0, icodr = 0, icodv = 0;
            std::string text(41, ' ');
            mh_.read("(I4,A,I8,I7)", number, text, icodr, icodv);
            const int q = icodv % 1000;
            const int igav = q / 100, igvv = (q - 100 * igav) / 10, igp = q - 100 * igav - 10 * igvv;
            // The digits that index the species tables, and the vibrational operator named.
            const int K = (icodr / 1000) % 10, G = (icodr / 100) % 10, gam = icodr % 10;
            if (icodr < 0 || !species::species_ok(species::kO, G) || !species::species_ok(species::kC4v, gam))
                bad_operator("ICODR", icodr);
            if (icodv < 0 || icodv / 1000 < 1 || icodv / 1000 > nvib_ || (K == 0 && !species::species_ok(species::kO, igav)))
                bad_operator("ICODV", icodv);
            e.ICODR(o) = icodr;
            e.ICODV(o) = icodv;
            e.IGAV(o) = igav;
            e.IGVV(o) = igvv;
            e.IGP(o) = igp;
        }
    }

    // --- blocks ---------------------------------------------------------------------------------------

    // One block of the basis file: its header and its code record, checked and copied to the output;
    // returns the block dimension.
    std::int32_t block_codes(int j, int ic) {
        mod_com_enelem& e = m_.enelem;
        fio::Record head = basis_record();
        std::int32_t nelma = 0, nfb = 0;
        if (head.remaining() < 16) run_.stop_short_record(fn_name_);
        head.i32();
        head.i32();
        nelma = head.i32();
        nfb = head.i32();
        if (nfb < 0)
            run_.stop({fio::format("(' !!! NEGATIVE BLOCK DIMENSION IN ',A,' : J =',I4,' C =',I2,' N =',I0)", fn_name_,
                                   j, ic, nfb)});
        // The codes follow in one record of two 4-byte codes per function.
        check_fits(run_.stopper(), "NUMBER OF BASIS FUNCTIONS", nfb, fn_, 8);
        while (nfb > mod_par_qzr.mxdims) m_.resize_mxdims();
        mark_dims_.reach(nfb);
        fio::RecordBuilder b;
        b.i32(j).i32(ic).i32(nelma).i32(nfb);
        ha_.write(b);
        if (nfb == 0) return nfb;
        fio::Record codes = basis_record();
        if (codes.remaining() < static_cast<std::size_t>(nfb) * 8) run_.stop_short_record(fn_name_);
        fio::RecordBuilder c;
        for (int k = 1; k <= nfb; ++k) {
            const std::int32_t nv = codes.i32(), nr = codes.i32();
            check_basis_code(j, ic, k, nv, nr);
            e.NVCOD(k) = nv;
            e.NRCOD(k) = nr;
            c.i32(nv).i32(nr);
        }
        ha_.write(c);
        current_nelma_ = nelma;
        return nfb;
    }

    void check_basis_code(int j, int ic, int k, std::int32_t nv, std::int32_t nr) {
        auto bad = [&](std::string_view what, std::int32_t v) {
            run_.stop({fio::format("(' !!! INVALID ',A,' IN ',A,' : J =',I4,' C =',I2,' FUNCTION ',I0,' : ',I0)", what,
                                   fn_name_, j, ic, k, v)});
        };
        if (nv < 0 || !species::species_ok(species::kC4v, nv % 10)) bad("NVCOD", nv);
        if (nv / 1000 < 1 || nv / 1000 > nsv_)
            run_.stop({fio::format("(' !!! SUBLEVEL ',I0,' BEYOND NSV =',I0,' IN ',A,' : J =',I4,' C =',I2,"
                                   "' FUNCTION ',I0)",
                                   nv / 1000, nsv_, fn_name_, j, ic, k)});
        if (nr < 0 || !species::species_ok(species::kO, (nr / 10) % 10) || !species::species_ok(species::kC4v, nr % 10))
            bad("NRCOD", nr);
    }

    // EMRD, the reduced matrix elements of the vibrational operator v: cleared, then the listed positions
    // set.
    void load_emrd(int v) {
        mod_com_enelem& e = m_.enelem;
        m_.matri.clear();
        for (int k = 1; k <= mod_par_qzr.mxemr; ++k) {
            const int lir = e.LIR(k, v), kor = e.KOR(k, v);
            if (lir == 0) break;
            while (std::max(lir, kor) > mod_par_qzr.mxsnv) m_.resize_mxsnv();
            mark_snv_.reach(lir);
            mark_snv_.reach(kor);
            m_.matri.EMRD(lir, kor) = e.EMRV(k, v);
        }
    }

    // The matrix elements of every J and block: per operator a count record, then the elements (when
    // there are any).
    void blocks() {
        mod_com_enelem& e = m_.enelem;
        for (int j = 0; j <= jmax_; ++j) {
            calk_(m_, j);
            if (j == jmax_) debug_("CALK   => MXK=", e.NBKC);
            for (int ic = 1; ic <= 5; ++ic) {
                const std::int32_t nfb = block_codes(j, ic);
                if (nfb == 0) continue;
                for (int o = 1; o <= e.NBOPH; ++o) {
                    load_emrd(e.ICODV(o) / 1000);
                    calem_(m_, j, ic, nfb, e.ICODR(o), e.IGAV(o));
                    mark_elm_.reach(e.NBELM);
                    fio::RecordBuilder p;
                    p.i32(j).i32(ic).i32(current_nelma_).i32(nfb).i32(o).i32(e.NBELM);
                    ha_.write(p);
                    if (e.NBELM == 0) continue;
                    fio::RecordBuilder el;
                    for (int k = 1; k <= e.NBELM; ++k) el.i32(e.LI(k)).i32(e.KO(k)).f64(e.H(k));
                    ha_.write(el);
                }
            }
        }
    }

    mod_main_enelem m_;
    RunFrame run_{"ENELEM"};
    std::int32_t nlev_ = 0, jmax_ = 0, nsv_ = 0;
    int nvib_ = 0;
    std::int32_t current_nelma_ = 0;
    std::string mh_name_, fn_name_, ha_name_;
    elements::ModelReader mh_{run_};
    fio::RecordReader fn_;
    fio::RecordWriter ha_;
    HighWater mark_snv_, mark_elm_, mark_dims_;
};

int body() {
    Enelem program;
    return program.run();
}

}  // namespace

int main() { return vorn::run_program(body); }
