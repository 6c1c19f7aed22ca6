// muelem: the dipole matrix-element file of a band system of a C3v molecule with half-integer J.
//
// Control file: title; upper polyad label; upper level-count word (characters 2-3); lower polyad label;
// lower level-count word; development-order label; JMAX (free form, a real). Inputs: the dipole model
// file MD_<u>m<l>_<order> and the basis files FN_<u>_ and FN_<l>_ (one file for both sides when the two
// polyads are the same). Output: DI_<u>m<l>_<order>_, for every upper block (JS, ICS) up to JMAX and each
// lower block (JI, ICI) that the dipole reaches from it the elements of every transition operator;
// high-water marks in debug.t.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/coupling/facto.hpp"
#include "common/coupling/muc3vs.hpp"
#include "common/elements/ipar.hpp"
#include "common/fio/format.hpp"
#include "common/fio/text.hpp"
#include "common/fio/records.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/run.hpp"
#include "common/frame/stop.hpp"
#include "packages/Brunzel/prog/mod/mod_main_muelem.hpp"
#include "packages/Brunzel/prog/ssp/caldi.hpp"

namespace {

using namespace vorn;
using namespace vorn::brunzel;
using fio::ReadStatus;

constexpr int kLabelWidth = 11;
constexpr int kHeaderWidth = 140;
constexpr int kTitleWidth = 40;
constexpr int kSublevelWidth = 122;
constexpr int kMaxJ = 198;
constexpr std::string_view kTitle = " ROVIBRATIONAL MATRIX ELEMENTS  -  ";
constexpr std::string_view kOperators = " ROVIBRATIONAL OPERATORS";

// One (J, C) block of a basis file: header and codes.
struct Block {
    double j = 0.0;
    std::int32_t c = 0, nelma = 0, n = 0;
    std::vector<std::array<std::int32_t, 3>> codes;
};

class Muelem {
public:
    int run() {
        m_.alloc_all();
        run_.start();
        read_control();
        check_jmax();
        open_files();
        facto_();
        copy_header();
        read_vibrational_operators();
        read_operators();
        check_basis();
        blocks();
        debug_("MUELEM => MXSNV=", mark_snv_.value);
        debug_("MUELEM => MXELMT=", mark_elm_.value);
        debug_("MUELEM => MXDIMI=", mark_dimi_.value);
        debug_("MUELEM => MXDIMS=", mark_dims_.value);
        di_.close();
        md_.close();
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
        md_name_ = "MD_" + up + "m" + lo + "_" + ord;
        fns_name_ = "FN_" + up + "_";
        fni_name_ = "FN_" + lo + "_";
        di_name_ = "DI_" + up + "m" + lo + "_" + ord + "_";
        same_basis_ = fio::pad(fns_name_, 120) == fio::pad(fni_name_, 120);
        run_.input_file(md_name_);
        run_.input_file(fns_name_);
        run_.input_file(fni_name_);
        run_.output_file(di_name_);
    }

    void check_jmax() {
        if (jmax_ < 0) run_.stop({fio::format("(' !!! INCOMPATIBLE JMAX : ',F5.1)", jmax_)});
        if (jmax_ > kMaxJ)
            run_.stop({" !!! JMAX TOO LARGE", fio::format("(' !!! MXJ    EXCEEDED : ',F8.1,' > ',I8   )", jmax_, kMaxJ)});
    }

    // Inputs first, then the output (which must not replace any of them).
    void open_files() {
        if (!md_.open(md_name_)) run_.stop({" !!! ERROR OPENING " + md_name_});
        if (!fns_.open(fns_name_)) run_.stop({" !!! ERROR OPENING " + fns_name_});
        if (!same_basis_ && !fni_.open(fni_name_)) run_.stop({" !!! ERROR OPENING " + fni_name_});
        run_.check_output_name(di_name_, {md_name_, fns_name_, fni_name_});
        if (!di_.open(di_name_)) run_.stop({" !!! ERROR OPENING " + di_name_});
    }

    // --- model file ----------------------------------------------------------------------------------

    template <class... T>
    void model_read(std::string_view fmt, T&... t) {
        const ReadStatus st = fio::read(md_, fmt, t...);
        if (st == ReadStatus::End) run_.stop({" !!! UNEXPECTED EOF IN " + md_name_});
        if (st == ReadStatus::Error) run_.stop_read_error(md_name_, md_.line_number());
    }
    std::string model_line(int width) {
        std::string s(static_cast<std::size_t>(width), ' ');
        model_read("(A)", s);
        return s;
    }
    void skip_sublevel_line() {
        std::string s;
        if (fio::read(md_, "(A)", s) == ReadStatus::End) run_.stop({" !!! UNEXPECTED EOF IN WAVEFUNCTION FILE"});
    }
    void copy_line(int width) {
        fio::RecordBuilder b;
        di_.write(b.text(model_line(width), static_cast<std::size_t>(width)));
    }
    std::int32_t copy_count_line() {
        std::int32_t n = 0;
        std::string text(kHeaderWidth, ' ');
        model_read("(I4,A)", n, text);
        if (n < 0)
            run_.stop({fio::format("(' !!! NEGATIVE SUBLEVEL COUNT IN ',A,' LINE ',I0,' : ',I0)", md_name_,
                                   md_.line_number(), n)});
        fio::RecordBuilder b;
        di_.write(b.i32(n).text(text, kHeaderWidth));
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
        di_.write(b.text(kTitle, kTitle.size()).text(mod_com_fdate::FDATE, mod_com_fdate::kFdateLength));
    }

    // The vibrational operators and their reduced matrix elements (LIR lower, KOR upper sublevel).
    void read_vibrational_operators() {
        brunzel::mod_com_dipomat& d = m_.dipomat;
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
                                           md_name_, md_.line_number(), lir, kor, nsvi_, nsvs_)});
                d.LIR(k, nvib_) = lir;
                d.KOR(k, nvib_) = kor;
                d.EMRV(k, nvib_) = value;
            }
            for (int k = 0; k < 4; ++k) model_line(1);
        }
        debug_("MUELEM => MXOPVT=", nvib_);
    }

    void read_operators() {
        brunzel::mod_com_dipomat& d = m_.dipomat;
        model_read("(/,                   I4,/)", nbotr_);
        fio::RecordBuilder b;
        di_.write(b.i32(nbotr_).text(kOperators, kOperators.size()));
        nbotr_ = std::max(nbotr_, 0);
        m_.grow_to(Limit::MXOPT, nbotr_);
        for (int o = 1; o <= nbotr_; ++o) {
            std::int32_t number = 0, icodr = 0, icodv = 0, icods = 0, icodl = 0;
            std::string text(68, ' ');
            model_read("(I4,A,I8,I8,I8,I8)", number, text, icodr, icodv, icods, icodl);
            // The vibrational operator named by the code must be one of the model's.
            if (icodv < 0 || icodv / 10000 < 1 || icodv / 10000 > nvib_ || icodr < 0)
                run_.stop({fio::format("(' !!! INVALID ICODV IN ',A,' LINE ',I0,' : ',I0)", md_name_,
                                       md_.line_number(), icodv)});
            d.ICODR(o) = icodr;
            d.ICODV(o) = icodv;
            d.ICODS(o) = icods;
            d.ICODL(o) = icodl;
        }
    }

    // --- basis files ---------------------------------------------------------------------------------

    [[noreturn]] void basis_error(const std::string& name) {
        run_.stop({" !!! UNEXPECTED EOF OR BAD RECORD IN " + name});
    }

    // The next block of a basis file; false at its end.
    bool read_block(fio::RecordReader& f, const std::string& name, std::int32_t nsv, Block& b) {
        fio::Record rec;
        try {
            if (!f.next(rec)) return false;
            b.j = rec.f64();
            b.c = rec.i32();
            b.nelma = rec.i32();
            b.n = rec.i32();
            if (b.n < 0) basis_error(name);
            b.codes.assign(static_cast<std::size_t>(b.n), {0, 0, 0});
            if (b.n == 0) return true;
            if (!f.next(rec)) basis_error(name);
            for (auto& t : b.codes) {
                t[0] = rec.i32();
                t[1] = rec.i32();
                t[2] = rec.i32();
                const std::int32_t sub = t[0] / 1000000;
                if (sub < 1 || sub > nsv)
                    run_.stop({fio::format("(' !!! SUBLEVEL ',I0,' BEYOND NSV =',I0,' IN ',A,' : J =',F5.1,"
                                           "' C =',I2)",
                                           sub, nsv, name, b.j, b.c)});
            }
        } catch (const fio::RecordError&) {
            basis_error(name);
        }
        return true;
    }

    // The lower side: the lower basis file, or the blocks of the shared basis file kept in memory.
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
        if (!ipar_(fni_, nlevi_, nsv)) basis_error(fni_name_);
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
            Block b;
            while (read_block(fns_, fns_name_, nsvs_, b)) {
                if (b.j > jmax_ + 1.0) break;
                mark_dimi_.reach(b.n);
                while (b.n > mod_par_qzr.mxdimi) m_.resize_mxdimi();
                copy_.push_back(b);
            }
            fns_.rewind();
            pass_head(fns_, fns_name_, nlevs_, nsv);
            return;
        }
        if (!pass_head(fni_, fni_name_, nlevi_, nsv) || nsv != nsvi_)
            run_.stop({" !!! INCOMPATIBLE FUNCTION FILE AND OPERATOR FILE"});
    }

    // --- main loop -----------------------------------------------------------------------------------

    // The lower blocks JI = |JS - 1| .. JS + 1 of the current JS into the nine slots.
    void lower_blocks(double js) {
        mod_com_muelem& u = m_.muelem;
        u.JICDIM.fill(0);
        bool done = false;
        for (double ji = std::abs(js - 1.0); ji <= js + 1.0 + 1e-9 && !done; ji += 1.0) {
            for (int c = 1; c <= 3 && !done; ++c) {
                Block b;
                bool found = false;
                while (next_lower(b)) {
                    mark_dimi_.reach(b.n);
                    while (b.n > mod_par_qzr.mxdimi) m_.resize_mxdimi();
                    if (b.j > js + 1.0) {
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
                const int slot = 3 * static_cast<int>(b.j - js + 1.0) + b.c;
                if (slot < 1 || slot > 9 || b.c < 1 || b.c > 3) basis_error(same_basis_ ? fns_name_ : fni_name_);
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
        brunzel::mod_com_dipomat& d = m_.dipomat;
        m_.matri.clear();
        for (int k = 1; k <= mod_par_qzr.mxemr; ++k) {
            const int lir = d.LIR(k, v), kor = d.KOR(k, v);
            if (lir == 0) break;
            mark_snv_.reach(std::max(lir, kor));
            m_.matri.EMRD(kor, lir) = d.EMRV(k, v);
        }
    }

    void blocks() {
        brunzel::mod_com_dipomat& d = m_.dipomat;
        mod_com_muelem& u = m_.muelem;
        const int twoj = static_cast<int>(2.0 * jmax_);
        for (int kk = 1; kk <= twoj; kk += 2) {
            const double js = kk / 2.0;
            last_js_ = js;
            rewind_lower();
            lower_blocks(js);
            for (int ics = 1; ics <= 3; ++ics) {
                Block up;
                if (!read_block(fns_, fns_name_, nsvs_, up)) basis_error(fns_name_);
                const std::int32_t nfbs = up.n;
                mark_dims_.reach(nfbs);
                fio::RecordBuilder ub;
                di_.write(ub.f64(js).i32(ics).i32(nfbs));
                if (nfbs == 0) continue;
                while (nfbs > mod_par_qzr.mxdims) m_.resize_mxdims();
                for (int k = 1; k <= nfbs; ++k) {
                    d.NVCODS(k) = up.codes[static_cast<std::size_t>(k - 1)][0];
                    d.NRCODS(k) = up.codes[static_cast<std::size_t>(k - 1)][1];
                    d.NRVCDS(k) = up.codes[static_cast<std::size_t>(k - 1)][2];
                }
                int count = 0;
                muc3vs_(ics, 2, count, u.ICL);
                const std::int32_t ici = u.ICL[static_cast<std::size_t>(count - 1)];
                for (double ji = std::abs(js - 1.0); ji <= js + 1.0 + 1e-9; ji += 1.0) {
                    const int slot = 3 * static_cast<int>(ji - js + 1.0) + ici;
                    const std::int32_t nfbi = u.JICDIM[static_cast<std::size_t>(slot - 1)];
                    fio::RecordBuilder pb;
                    di_.write(pb.f64(js).i32(ics).i32(nfbs).f64(ji).i32(ici).i32(nfbi));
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

    void operator_elements(double js, int ics, std::int32_t nfbs, double ji, std::int32_t ici, std::int32_t nfbi,
                           int iop) {
        brunzel::mod_com_dipomat& d = m_.dipomat;
        const std::int32_t icodv = d.ICODV(iop);
        load_emrd(icodv / 10000);
        std::int32_t n = 0;
        caldi_(m_, js, ics, nfbs, ji, ici, nfbi, d.ICODR(iop), d.ICODL(iop), d.ICODS(iop), n, (icodv / 100) % 10,
               (icodv / 10) % 10, icodv % 10);
        mark_elm_.reach(d.NBELM);
        fio::RecordBuilder ob;
        di_.write(ob.f64(js).i32(ics).i32(nfbs).f64(ji).i32(ici).i32(nfbi).i32(iop).i32(d.NBELM));
        if (d.NBELM == 0) return;
        fio::RecordBuilder el;
        for (int k = 1; k <= d.NBELM; ++k) el.i32(d.LI(k)).i32(d.KO(k)).f64(d.H(k));
        di_.write(el);
    }

    mod_main_muelem m_;
    RunFrame run_{"MUELEM"};
    std::int32_t nlevs_ = 0, nlevi_ = 0, nsvs_ = 0, nsvi_ = 0, nbotr_ = 0;
    double jmax_ = 0.0, last_js_ = -1.0;
    int nvib_ = 0;
    bool same_basis_ = false;
    std::string md_name_, fns_name_, fni_name_, di_name_;
    fio::TextReader md_;
    fio::RecordReader fns_, fni_;
    fio::RecordWriter di_;
    std::vector<Block> copy_;
    std::size_t copy_pos_ = 0;
    HighWater mark_snv_, mark_elm_, mark_dimi_, mark_dims_;
};

int body() {
    Muelem program;
    return program.run();
}

}  // namespace

int main() { return vorn::run_program(body); }
