// alelem: the polarizability matrix-element file of a band system of a C3v molecule with integer J.
//
// Control file: title; upper polyad label; upper level-count word (characters 2-3); lower polyad label;
// lower level-count word; development-order label; JMAX (free form, an integer). Inputs: the
// polarizability model file MP_<u>m<l>_<order> and the basis files FN_<u>_ and FN_<l>_ (one file for both
// sides when the two polyads are the same). Output: PO_<u>m<l>_<order>_, for every upper block (JS, ICS)
// up to JMAX and each lower block (JI = JS - 2 .. JS + 2, ICI = ICS) the elements of every polarizability
// operator; the 3K table size and the high-water marks in debug.t.
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "common/coupling/facto.hpp"
#include "common/coupling/muc3vs.hpp"
#include "common/elements/ipar.hpp"
#include "common/fio/format.hpp"
#include "common/fio/records.hpp"
#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/run.hpp"
#include "common/frame/stop.hpp"
#include "packages/Pyxane/prog/mod/mod_main_alelem.hpp"
#include "packages/Pyxane/prog/ssp/calpo.hpp"
#include "packages/Pyxane/prog/ssp/com3k.hpp"

namespace {

using namespace vorn;
using namespace vorn::pyxane;
using fio::ReadStatus;

constexpr int kLabelWidth = 11;
constexpr int kHeaderWidth = 112;
constexpr int kTitleWidth = 40;
constexpr int kSublevelWidth = 80;
constexpr int kMaxJ = 198;
constexpr std::string_view kTitle = " ROVIBRATIONAL MATRIX ELEMENTS  -  ";
constexpr std::string_view kOperators = " ROVIBRATIONAL OPERATORS";

// One (J, C) block of a basis file: header and codes.
struct Block {
    std::int32_t j = 0, c = 0, nelma = 0, n = 0;
    std::vector<std::array<std::int32_t, 3>> codes;
};

class Alelem {
public:
    int run() {
        m_.alloc_all();
        run_.start();
        read_control();
        check_jmax();
        open_files();
        facto_();
        alelem::caltroik_(jmax_ + 12);
        copy_header();
        read_vibrational_operators();
        read_operators();
        check_basis();
        blocks();
        debug_("ALELEM => MXSNV=", mark_snv_.value);
        debug_("ALELEM => MXELMT=", mark_elm_.value);
        debug_("ALELEM => MXDIMI=", mark_dimi_.value);
        debug_("ALELEM => MXDIMS=", mark_dims_.value);
        po_.close();
        mp_.close();
        fns_.close();
        fni_.close();
        run_.j_line(last_js_, jmax_);
        return run_.finish();
    }

private:
    // --- control file and names ---------------------------------------------------------------------

    void read_control() {
        const std::string upper = fio::pad(run_.control_line(), kLabelWidth);
        const std::string ulev = fio::pad(run_.control_line(), kLabelWidth);
        const long ulev_line = run_.control().line_number();
        const std::string lower = fio::pad(run_.control_line(), kLabelWidth);
        const std::string llev = fio::pad(run_.control_line(), kLabelWidth);
        const long llev_line = run_.control().line_number();
        const std::string order = fio::pad(run_.control_line(), kLabelWidth);
        switch (fio::read_list(run_.control(), jmax_)) {
            case ReadStatus::Ok: break;
            case ReadStatus::End: run_.stop({" !!! INCOMPLETE CONTROL FILE"});
            case ReadStatus::Error: run_.stop_read_error("control", run_.control().line_number());
        }
        if (fio::read_str(ulev.substr(1, 2), "(I2)", nlevs_) != ReadStatus::Ok || nlevs_ < 0)
            run_.stop_read_error("control", ulev_line);
        if (fio::read_str(llev.substr(1, 2), "(I2)", nlevi_) != ReadStatus::Ok || nlevi_ < 0)
            run_.stop_read_error("control", llev_line);
        run_.close_control();
        for (const std::string* label : {&upper, &lower, &order})
            if (fio::leaves_directory(*label))
                run_.stop({" !!! INVALID LABEL IN A FILE NAME : " + std::string(fio::trim(*label))});
        const std::string up(fio::trim(upper)), lo(fio::trim(lower)), ord(fio::trim(order));
        mp_name_ = "MP_" + up + "m" + lo + "_" + ord;
        fns_name_ = "FN_" + up + "_";
        fni_name_ = "FN_" + lo + "_";
        po_name_ = "PO_" + up + "m" + lo + "_" + ord + "_";
        same_basis_ = fio::pad(fns_name_, 120) == fio::pad(fni_name_, 120);
        run_.input_file(mp_name_);
        run_.input_file(fns_name_);
        run_.input_file(fni_name_);
        run_.output_file(po_name_);
    }

    void check_jmax() {
        if (jmax_ < 0) run_.stop({fio::format("(' !!! INCOMPATIBLE JMAX : ',I3)", jmax_)});
        if (jmax_ > kMaxJ)
            run_.stop({" !!! JMAX TOO LARGE", fio::format("(' !!! MXJ    EXCEEDED : ',I8,' > ',I8   )", jmax_, kMaxJ)});
    }

    // Inputs first, then the output (which must not replace any of them).
    void open_files() {
        if (!mp_.open(mp_name_)) run_.stop({" !!! ERROR OPENING " + mp_name_});
        if (!fns_.open(fns_name_)) run_.stop({" !!! ERROR OPENING " + fns_name_});
        if (!same_basis_ && !fni_.open(fni_name_)) run_.stop({" !!! ERROR OPENING " + fni_name_});
        run_.check_output_name(po_name_, {mp_name_, fns_name_, fni_name_});
        if (!po_.open(po_name_)) run_.stop({" !!! ERROR OPENING " + po_name_});
    }

    // --- model file ----------------------------------------------------------------------------------

    template <class... T>
    void model_read(std::string_view fmt, T&... t) {
        const ReadStatus st = fio::read(mp_, fmt, t...);
        if (st == ReadStatus::End) run_.stop({" !!! UNEXPECTED EOF IN " + mp_name_});
        if (st == ReadStatus::Error) run_.stop_read_error(mp_name_, mp_.line_number());
    }
    std::string model_line(int width) {
        std::string s(static_cast<std::size_t>(width), ' ');
        model_read("(A)", s);
        return s;
    }
    void skip_sublevel_line() {
        std::string s;
        if (fio::read(mp_, "(A)", s) == ReadStatus::End) run_.stop({" !!! UNEXPECTED EOF IN WAVEFUNCTION FILE"});
    }
    void copy_line(int width) {
        fio::RecordBuilder b;
        po_.write(b.text(model_line(width), static_cast<std::size_t>(width)));
    }
    std::int32_t copy_count_line() {
        std::int32_t n = 0;
        std::string text(kHeaderWidth, ' ');
        model_read("(I4,A)", n, text);
        if (n < 0)
            run_.stop({fio::format("(' !!! NEGATIVE SUBLEVEL COUNT IN ',A,' LINE ',I0,' : ',I0)", mp_name_,
                                   mp_.line_number(), n)});
        fio::RecordBuilder b;
        po_.write(b.i32(n).text(text, kHeaderWidth));
        m_.grow_to(Limit::MXSNV, n);
        return n;
    }

    void copy_header() {
        for (int k = 0; k < 3; ++k) copy_line(kHeaderWidth);
        copy_line(kTitleWidth);
        for (int k = 0; k < nlevs_ + nlevi_ + 4; ++k) copy_line(kHeaderWidth);
        nsvs_ = copy_count_line();
        skip_sublevel_line();
        for (int k = 0; k < nsvs_; ++k) copy_line(kSublevelWidth);
        skip_sublevel_line();
        nsvi_ = copy_count_line();
        skip_sublevel_line();
        for (int k = 0; k < nsvi_; ++k) copy_line(kSublevelWidth);
        for (int k = 0; k < 3; ++k) copy_line(kHeaderWidth);
        fio::RecordBuilder b;
        po_.write(b.text(kTitle, kTitle.size()).text(mod_com_fdate::FDATE, mod_com_fdate::kFdateLength));
    }

    // The vibrational operators and their reduced matrix elements (LIR lower, KOR upper sublevel).
    void read_vibrational_operators() {
        mod_com_dipomat& d = m_.dipomat;
        for (;;) {
            const std::string start = model_line(kHeaderWidth);
            if (start.compare(0, 2, "  ") == 0) break;
            ++nvib_;
            while (nvib_ > mod_par_qzr.mxopvt) m_.resize_mxopvt();
            std::int32_t count = 0;
            model_read("(/////,                 I5,/  )", count);
            while (count > mod_par_qzr.mxemr) m_.resize_mxemr();
            for (int k = 1; k <= count; ++k) {
                std::int32_t lir = 0, kor = 0;
                double value = 0.0;
                model_read("(4X,I5,5X,I5,4X,F19.13)", lir, kor, value);
                // A listed element names a lower and an upper sublevel of the model (a row of 0 ends the list).
                if (lir < 0 || lir > nsvi_ || (lir > 0 && (kor < 1 || kor > nsvs_)))
                    run_.stop({fio::format("(' !!! SUBLEVEL INDEX OUT OF RANGE IN ',A,' LINE ',I0,' :',2I6,"
                                           "' (NSVI =',I5,', NSVS =',I5,')')",
                                           mp_name_, mp_.line_number(), lir, kor, nsvi_, nsvs_)});
                d.LIR(k, nvib_) = lir;
                d.KOR(k, nvib_) = kor;
                d.EMRV(k, nvib_) = value;
            }
            for (int k = 0; k < 4; ++k) model_line(1);
        }
        debug_("ALELEM => MXOPVT=", nvib_);
    }

    void read_operators() {
        mod_com_dipomat& d = m_.dipomat;
        model_read("(/,                   I4,/)", nbotr_);
        fio::RecordBuilder b;
        po_.write(b.i32(nbotr_).text(kOperators, kOperators.size()));
        nbotr_ = std::max(nbotr_, 0);
        while (nbotr_ > mod_par_qzr.mxopt) m_.resize_mxopt();
        for (int o = 1; o <= nbotr_; ++o) {
            std::int32_t number = 0, icodr = 0, icodv = 0, icodpo = 0;
            std::string text(45, ' ');
            model_read("(I4,A,I7,I8,I6)", number, text, icodr, icodv, icodpo);
            // The vibrational operator named by the code must be one of the model's.
            if (icodv < 0 || icodv / 10000 < 1 || icodv / 10000 > nvib_ || icodr < 0 || icodpo < 0)
                run_.stop({fio::format("(' !!! INVALID OPERATOR CODES IN ',A,' LINE ',I0,' : ',I0,1X,I0,1X,I0)",
                                       mp_name_, mp_.line_number(), icodr, icodv, icodpo)});
            d.ICODR(o) = icodr;
            d.ICODV(o) = icodv;
            m_.alelem.ICODPO(o) = icodpo;
        }
    }

    // --- basis files ---------------------------------------------------------------------------------

    [[noreturn]] void basis_error(const std::string& name) {
        run_.stop({" !!! UNEXPECTED EOF OR BAD RECORD IN " + name});
    }

    // The next block of a basis file; false at its end. A header whose J exceeds jstop is returned
    // without its codes (the reading ends there).
    bool read_block(fio::RecordReader& f, const std::string& name, std::int32_t nsv, Block& b,
                    std::int32_t jstop = std::numeric_limits<std::int32_t>::max()) {
        fio::Record rec;
        try {
            if (!f.next(rec)) return false;
            b.j = rec.i32();
            b.c = rec.i32();
            b.nelma = rec.i32();
            b.n = rec.i32();
            if (b.j > jstop) return true;
            if (b.n < 0 || b.c < 1 || b.c > 3) basis_error(name);
            b.codes.assign(static_cast<std::size_t>(b.n), {0, 0, 0});
            if (b.n == 0) return true;
            if (!f.next(rec)) basis_error(name);
            for (auto& t : b.codes) {
                t[0] = rec.i32();
                t[1] = rec.i32();
                t[2] = rec.i32();
                const std::int32_t sub = t[0] / 10;
                if (sub < 1 || sub > nsv)
                    run_.stop({fio::format("(' !!! SUBLEVEL ',I0,' BEYOND NSV =',I0,' IN ',A,' : J =',I4,"
                                           "' C =',I2)",
                                           sub, nsv, name, b.j, b.c)});
            }
        } catch (const fio::RecordError&) {
            basis_error(name);
        }
        return true;
    }

    // The lower side: the lower basis file, or the copied blocks of the shared basis file.
    bool next_lower(Block& b) {
        if (!same_basis_) return read_block(fni_, fni_name_, nsvi_, b);
        if (copy_pos_ >= copy_.size()) return false;
        b = copy_[copy_pos_++];
        return true;
    }
    void rewind_lower() {
        if (same_basis_) {
            copy_pos_ = 0;
            return;
        }
        fni_.rewind();
        int nsv = 0;
        if (!pass_head(fni_, fni_name_, nlevi_, nsv)) basis_error(fni_name_);
    }

    bool pass_head(fio::RecordReader& f, const std::string& name, int nlev, int& nsv) {
        try {
            return ipar_(f, nlev, nsv);
        } catch (const fio::RecordError&) {
            basis_error(name);
        }
    }

    void check_basis() {
        int nsv = 0;
        if (!pass_head(fns_, fns_name_, nlevs_, nsv) || nsv != nsvs_)
            run_.stop({" !!! INCOMPATIBLE FUNCTION FILE AND OPERATOR FILE"});
        if (same_basis_) {
            // The lower side reads a copy of the blocks up to J = JMAX + 2.
            Block b;
            while (read_block(fns_, fns_name_, nsvs_, b, jmax_ + 2)) {
                if (b.j > jmax_ + 2) break;
                mark_dimi_.reach(b.n);
                while (b.n > mod_par_qzr.mxdimi) m_.resize_mxdimi();
                copy_.push_back(b);
            }
            fns_.rewind();
            if (!pass_head(fns_, fns_name_, nlevs_, nsv)) basis_error(fns_name_);
            return;
        }
        if (!pass_head(fni_, fni_name_, nlevi_, nsv) || nsv != nsvi_)
            run_.stop({" !!! INCOMPATIBLE FUNCTION FILE AND OPERATOR FILE"});
    }

    // --- main loop -----------------------------------------------------------------------------------

    // The lower blocks JI = max(0, JS - 2) .. JS + 2 of the current JS into the fifteen slots.
    void lower_blocks(std::int32_t js) {
        mod_com_alelem& u = m_.alelem;
        u.JICDIM.fill(0);
        bool done = false;
        for (std::int32_t ji = std::max(0, js - 2); ji <= js + 2 && !done; ++ji) {
            for (int c = 1; c <= 3 && !done; ++c) {
                Block b;
                bool found = false;
                while (next_lower(b)) {
                    mark_dimi_.reach(b.n);
                    while (b.n > mod_par_qzr.mxdimi) m_.resize_mxdimi();
                    if (b.j > js + 2) {
                        done = true;
                        break;
                    }
                    if (b.j >= ji) {
                        found = true;
                        break;
                    }
                }
                if (!found) {
                    done = true;
                    break;
                }
                const int slot = 3 * (b.j - js + 2) + b.c;
                u.JICDIM[static_cast<std::size_t>(slot - 1)] = b.n;
                for (int k = 1; k <= b.n; ++k) {
                    const auto& t = b.codes[static_cast<std::size_t>(k - 1)];
                    u.NVCI(k, slot) = t[0];
                    u.NRCI(k, slot) = t[1];
                    u.NRVCI(k, slot) = t[2];
                }
            }
        }
    }

    void load_emrd(int v) {
        mod_com_dipomat& d = m_.dipomat;
        m_.matri.clear();
        for (int k = 1; k <= mod_par_qzr.mxemr; ++k) {
            const int lir = d.LIR(k, v), kor = d.KOR(k, v);
            if (lir == 0) break;
            mark_snv_.reach(std::max(lir, kor));
            m_.matri.EMRD(kor, lir) = d.EMRV(k, v);
        }
    }

    void blocks() {
        mod_com_dipomat& d = m_.dipomat;
        mod_com_alelem& u = m_.alelem;
        for (std::int32_t js = 0; js <= jmax_; ++js) {
            last_js_ = js;
            rewind_lower();
            lower_blocks(js);
            for (std::int32_t ics = 1; ics <= 3; ++ics) {
                Block up;
                if (!read_block(fns_, fns_name_, nsvs_, up)) basis_error(fns_name_);
                const std::int32_t nfbs = up.n;
                mark_dims_.reach(nfbs);
                fio::RecordBuilder ub;
                po_.write(ub.i32(js).i32(ics).i32(nfbs));
                if (nfbs == 0) continue;
                while (nfbs > mod_par_qzr.mxdims) m_.resize_mxdims();
                for (int k = 1; k <= nfbs; ++k) {
                    d.NVCODS(k) = up.codes[static_cast<std::size_t>(k - 1)][0];
                    d.NRCODS(k) = up.codes[static_cast<std::size_t>(k - 1)][1];
                    d.NRVCDS(k) = up.codes[static_cast<std::size_t>(k - 1)][2];
                }
                // Every block pair joins blocks of the same species.
                const std::int32_t ici = ics;
                for (std::int32_t ji = std::max(0, js - 2); ji <= js + 2; ++ji) {
                    const int slot = 3 * (ji - js + 2) + ici;
                    const std::int32_t nfbi = u.JICDIM[static_cast<std::size_t>(slot - 1)];
                    fio::RecordBuilder pb;
                    po_.write(pb.i32(js).i32(ics).i32(nfbs).i32(ji).i32(ici).i32(nfbi));
                    if (nfbi == 0) continue;
                    for (int k = 1; k <= nfbi; ++k) {
                        d.NVCODI(k) = u.NVCI(k, slot);
                        d.NRCODI(k) = u.NRCI(k, slot);
                        d.NRVCDI(k) = u.NRVCI(k, slot);
                    }
                    for (int iop = 1; iop <= nbotr_; ++iop) operator_elements(js, ics, nfbs, ji, ici, nfbi, iop);
                }
            }
        }
    }

    void operator_record(std::int32_t js, std::int32_t ics, std::int32_t nfbs, std::int32_t ji, std::int32_t ici,
                         std::int32_t nfbi, std::int32_t iop, std::int32_t nbelm, std::int32_t ilg) {
        fio::RecordBuilder ob;
        po_.write(ob.i32(js).i32(ics).i32(nfbs).i32(ji).i32(ici).i32(nfbi).i32(iop).i32(nbelm).i32(ilg));
    }

    void operator_elements(std::int32_t js, std::int32_t ics, std::int32_t nfbs, std::int32_t ji, std::int32_t ici,
                           std::int32_t nfbi, std::int32_t iop) {
        mod_com_dipomat& d = m_.dipomat;
        d.NBELM = 0;
        const std::int32_t icodpo = m_.alelem.ICODPO(iop);
        const std::int32_t ilg = icodpo / 10000, isym = icodpo % 10;
        // Rank rule: a scalar operator joins equal J only.
        if (ilg == 0 && js != ji) return operator_record(js, ics, nfbs, ji, ici, nfbi, iop, 0, ilg);
        // Symmetry rule: ICI must occur in ICS x ISYM.
        int count = 0;
        std::array<int, 3> species{};
        muc3vs_(ics, isym, count, species);
        if (std::find(species.begin(), species.begin() + count, ici) == species.begin() + count)
            return operator_record(js, ics, nfbs, ji, ici, nfbi, iop, 0, ilg);
        const std::int32_t icodv = d.ICODV(iop);
        load_emrd(icodv / 10000);
        alelem::calpo_(m_, js, ics, nfbs, ji, ici, nfbi, d.ICODR(iop), (icodv / 1000) % 10, (icodv / 100) % 10, ilg,
                       (icodv / 10) % 10, icodv % 10);
        mark_elm_.reach(d.NBELM);
        operator_record(js, ics, nfbs, ji, ici, nfbi, iop, d.NBELM, ilg);
        if (d.NBELM == 0) return;
        fio::RecordBuilder el;
        for (int k = 1; k <= d.NBELM; ++k) el.i32(d.LI(k)).i32(d.KO(k)).f64(d.H(k));
        po_.write(el);
    }

    mod_main_alelem m_;
    RunFrame run_{"ALELEM"};
    std::int32_t nlevs_ = 0, nlevi_ = 0, nsvs_ = 0, nsvi_ = 0, nbotr_ = 0;
    std::int32_t jmax_ = 0, last_js_ = -1;
    int nvib_ = 0;
    bool same_basis_ = false;
    std::string mp_name_, fns_name_, fni_name_, po_name_;
    fio::TextReader mp_;
    fio::RecordReader fns_, fni_;
    fio::RecordWriter po_;
    std::vector<Block> copy_;
    std::size_t copy_pos_ = 0;
    HighWater mark_snv_, mark_elm_, mark_dimi_, mark_dims_;
};

int body() {
    Alelem program;
    return program.run();
}

}  // namespace

int main() { return vorn::run_program(body); }
