// The common part of the element programs of a band system (an upper and a lower polyad joined by a
// transition operator): the control file, the model text file and the two basis files FN_ are read, the
// head of the model is copied to the record file of elements, and the blocks of the basis files are
// handed out one upper block and one lower block pair at a time.
//
// A program derives from BandElements<J, Main>, J being double where J is half-integer and std::int32_t
// where it is an integer, Main its growth module (holding mod_com_dipomat `dipomat` and mod_com_matri
// `matri`), and adds the reading of its operator codes, its loop over the block pairs and the elements of
// one operator:
//
//     class Muelem : elements::BandElements<double, mod_main_muelem> {
//         Muelem() : BandElements(kLayout) {}
//         int run() { m_.alloc_all(); run_.start(); read_control(); check_jmax(); open_files(); ...
//                     copy_header(); read_vibrational_operators(); read_operators(); check_basis(...);
//                     blocks(); return close_run(); }
//     };
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "common/elements/ipar.hpp"
#include "common/elements/model_reader.hpp"
#include "common/fio/format.hpp"
#include "common/fio/records.hpp"
#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/high_water.hpp"
#include "common/frame/input_checks.hpp"
#include "common/frame/par_qzr.hpp"
#include "common/frame/run.hpp"
#include "common/frame/stop.hpp"
#include "common/names/file_names.hpp"

namespace vorn::elements {

// What sets one band-system element program apart in the parts read in common.
struct BandLayout {
    std::string_view program;        // run name, and the name on its high-water lines in debug.t
    names::Operator op;              // the model (MD_, MP_) read and the elements (DI_, PO_) written
    int header_width;                // text width of the model's header lines
    int sublevel_width;              // text width of its sublevel lines
    std::int32_t sublevel_divisor;   // a basis function's sublevel: its vibrational code / divisor
    bool species_on_read;            // the species of a basis block checked as its header is read
};

template <class J, class Main>
class BandElements {
protected:
    static_assert(std::is_same_v<J, double> || std::is_same_v<J, std::int32_t>);
    static constexpr bool kHalfInteger = std::is_same_v<J, double>;
    static constexpr int kLabelWidth = 11;
    static constexpr int kTitleWidth = 40;
    static constexpr int kMaxJ = 198;
    static constexpr J kJSlack = kHalfInteger ? static_cast<J>(1e-9) : J{0};
    static constexpr std::string_view kTitle = " ROVIBRATIONAL MATRIX ELEMENTS  -  ";
    static constexpr std::string_view kOperators = " ROVIBRATIONAL OPERATORS";

    // One (J, C) block of a basis file: header and codes.
    struct Block {
        J j{};
        std::int32_t c = 0, nelma = 0, n = 0;
        std::vector<std::array<std::int32_t, 3>> codes;
    };

    explicit BandElements(const BandLayout& layout) : lay_(layout), run_{std::string(layout.program)} {}

    // --- control file and names ---------------------------------------------------------------------

    void read_control() {
        const std::string upper = fio::pad(run_.control_line(), kLabelWidth);
        const std::string ulev = fio::pad(run_.control_line(), kLabelWidth);
        const long ulev_line = run_.control().line_number();
        const std::string lower = fio::pad(run_.control_line(), kLabelWidth);
        const std::string llev = fio::pad(run_.control_line(), kLabelWidth);
        const long llev_line = run_.control().line_number();
        const std::string order = fio::pad(run_.control_line(), kLabelWidth);
        run_.read_control_list(named("JMAX", jmax_));
        if (fio::read_str(ulev.substr(1, 2), "(I2)", nlevs_) != fio::ReadStatus::Ok || nlevs_ < 0)
            run_.stop_read_error("control", ulev_line);
        if (fio::read_str(llev.substr(1, 2), "(I2)", nlevi_) != fio::ReadStatus::Ok || nlevi_ < 0)
            run_.stop_read_error("control", llev_line);
        run_.close_control();
        for (const std::string* label : {&upper, &lower, &order})
            if (fio::leaves_directory(*label))
                run_.stop({" !!! INVALID LABEL IN A FILE NAME : " + std::string(fio::trim(*label))});
        model_name_ = names::moment_model(lay_.op, upper, lower, order);
        fns_name_ = names::basis(upper);
        fni_name_ = names::basis(lower);
        out_name_ = names::moment_elements(lay_.op, upper, lower, order);
        same_basis_ = fio::pad(fns_name_, 120) == fio::pad(fni_name_, 120);
        run_.input_file(model_name_);
        run_.input_file(fns_name_);
        run_.input_file(fni_name_);
        run_.output_file(out_name_);
    }

    void check_jmax() {
        if constexpr (kHalfInteger) {
            if (jmax_ < 0) run_.stop({fio::format("(' !!! INCOMPATIBLE JMAX : ',F5.1)", jmax_)});
            if (jmax_ > kMaxJ)
                run_.stop({" !!! JMAX TOO LARGE",
                           fio::format("(' !!! MXJ    EXCEEDED : ',F8.1,' > ',I8   )", jmax_, kMaxJ)});
        } else {
            if (jmax_ < 0) run_.stop({fio::format("(' !!! INCOMPATIBLE JMAX : ',I3)", jmax_)});
            if (jmax_ > kMaxJ)
                run_.stop({" !!! JMAX TOO LARGE",
                           fio::format("(' !!! MXJ    EXCEEDED : ',I8,' > ',I8   )", jmax_, kMaxJ)});
        }
    }

    // Inputs first, then the output (which must not replace any of them).
    void open_files() {
        if (!model_.open(model_name_)) run_.stop({" !!! ERROR OPENING " + model_name_});
        if (!fns_.open(fns_name_)) run_.stop({" !!! ERROR OPENING " + fns_name_});
        if (!same_basis_ && !fni_.open(fni_name_)) run_.stop({" !!! ERROR OPENING " + fni_name_});
        run_.check_output_name(out_name_, {model_name_, fns_name_, fni_name_});
        if (!out_.open(out_name_)) run_.stop({" !!! ERROR OPENING " + out_name_});
    }

    // The high-water marks to debug.t, the files closed, the last J reached.
    int close_run() {
        const std::string p(lay_.program);
        debug_(p + " => MXSNV=", mark_snv_.value);
        debug_(p + " => MXELMT=", mark_elm_.value);
        debug_(p + " => MXDIMI=", mark_dimi_.value);
        debug_(p + " => MXDIMS=", mark_dims_.value);
        out_.close();
        model_.close();
        fns_.close();
        fni_.close();
        run_.j_line(last_js_, jmax_);
        return run_.finish();
    }

    // --- model file ----------------------------------------------------------------------------------

    void skip_sublevel_line() {
        std::string s;
        if (fio::read(model_.file(), "(A)", s) == fio::ReadStatus::End)
            run_.stop({" !!! UNEXPECTED EOF IN WAVEFUNCTION FILE"});
    }
    void copy_line(int width) {
        fio::RecordBuilder b;
        out_.write(b.text(model_.line(width), static_cast<std::size_t>(width)));
    }
    std::int32_t copy_count_line() {
        std::int32_t n = 0;
        std::string text(static_cast<std::size_t>(lay_.header_width), ' ');
        model_.read("(I4,A)", n, text);
        if (n < 0)
            run_.stop({fio::format("(' !!! NEGATIVE SUBLEVEL COUNT IN ',A,' LINE ',I0,' : ',I0)", model_name_,
                                   model_.line_number(), n)});
        // Each sublevel takes one line of the model further on.
        check_fits(run_.stopper(), "NUMBER OF SUBLEVELS", n, model_.file(), 1);
        fio::RecordBuilder b;
        out_.write(b.i32(n).text(text, static_cast<std::size_t>(lay_.header_width)));
        m_.grow_to(Limit::MXSNV, n);
        return n;
    }

    // The model head (both sublevel lists) copied, then the title line of the element file.
    void copy_header() {
        const int header = lay_.header_width, sublevel = lay_.sublevel_width;
        for (int k = 0; k < 3; ++k) copy_line(header);
        copy_line(kTitleWidth);
        for (int k = 0; k < nlevs_ + nlevi_ + 4; ++k) copy_line(header);
        nsvs_ = copy_count_line();
        skip_sublevel_line();
        for (int k = 0; k < nsvs_; ++k) copy_line(sublevel);
        skip_sublevel_line();
        nsvi_ = copy_count_line();
        skip_sublevel_line();
        for (int k = 0; k < nsvi_; ++k) copy_line(sublevel);
        for (int k = 0; k < 3; ++k) copy_line(header);
        fio::RecordBuilder b;
        out_.write(b.text(kTitle, kTitle.size()).text(mod_com_fdate::FDATE, mod_com_fdate::kFdateLength));
    }

    // The vibrational operators and their reduced matrix elements (LIR lower, KOR upper sublevel).
    void read_vibrational_operators() {
        auto& d = m_.dipomat;
        for (;;) {
            const std::string start = model_.line(lay_.header_width);
            if (start.compare(0, 2, "  ") == 0) break;
            ++nvib_;
            while (nvib_ > mod_par_qzr.mxopvt) m_.resize_mxopvt();
            std::int32_t count = 0;
            model_.read("(/////,                 I5,/  )", count);
            // Each reduced element takes one line of the model further on (a negative count lists none).
            if (count > 0) check_fits(run_.stopper(), "NUMBER OF REDUCED MATRIX ELEMENTS", count, model_.file(), 1);
            while (count > mod_par_qzr.mxemr) m_.resize_mxemr();
            for (int k = 1; k <= count; ++k) {
                std::int32_t lir = 0, kor = 0;
                double value = 0.0;
                model_.read("(4X,I5,5X,I5,4X,F19.13)", lir, kor, value);
                // A listed element names a lower and an upper sublevel of the model (a row of 0 ends the list).
                if (lir < 0 || lir > nsvi_ || (lir > 0 && (kor < 1 || kor > nsvs_)))
                    run_.stop({fio::format("(' !!! SUBLEVEL INDEX OUT OF RANGE IN ',A,' LINE ',I0,' :',2I6,"
                                           "' (NSVI =',I5,', NSVS =',I5,')')",
                                           model_name_, model_.line_number(), lir, kor, nsvi_, nsvs_)});
                d.LIR(k, nvib_) = lir;
                d.KOR(k, nvib_) = kor;
                d.EMRV(k, nvib_) = value;
            }
            for (int k = 0; k < 4; ++k) model_.line(1);
        }
        debug_(std::string(lay_.program) + " => MXOPVT=", nvib_);
    }

    // The count line of the rovibrational operators, its record written; the count (0 when negative).
    std::int32_t read_operator_count() {
        std::int32_t n = 0;
        model_.read("(/,                   I4,/)", n);
        // Each operator takes one line of the model further on (a negative count is read as none).
        if (n > 0) check_fits(run_.stopper(), "NUMBER OF OPERATORS", n, model_.file(), 1);
        fio::RecordBuilder b;
        out_.write(b.i32(n).text(kOperators, kOperators.size()));
        return std::max(n, 0);
    }

    // --- basis files ---------------------------------------------------------------------------------

    [[noreturn]] void basis_error(const std::string& name) {
        run_.stop({" !!! UNEXPECTED EOF OR BAD RECORD IN " + name});
    }

    // The next block of a basis file; false at its end. A header whose J exceeds jstop is returned
    // without its codes (the reading ends there).
    bool read_block(fio::RecordReader& f, const std::string& name, std::int32_t nsv, Block& b,
                    J jstop = std::numeric_limits<J>::max()) {
        fio::Record rec;
        return reading_or([&] {
            if (!f.next(rec)) return false;
            if constexpr (kHalfInteger)
                b.j = rec.f64();
            else
                b.j = rec.i32();
            b.c = rec.i32();
            b.nelma = rec.i32();
            b.n = rec.i32();
            if (b.j > jstop) return true;
            if (b.n < 0 || (lay_.species_on_read && (b.c < 1 || b.c > 3))) basis_error(name);
            // The codes of the block follow in one record of three 4-byte codes per function.
            check_fits(run_.stopper(), "NUMBER OF BASIS FUNCTIONS", b.n, f, 12);
            b.codes.assign(static_cast<std::size_t>(b.n), {0, 0, 0});
            if (b.n == 0) return true;
            if (!f.next(rec)) basis_error(name);
            for (auto& t : b.codes) {
                t[0] = rec.i32();
                t[1] = rec.i32();
                t[2] = rec.i32();
                const std::int32_t sub = t[0] / lay_.sublevel_divisor;
                if (sub < 1 || sub > nsv)
                    run_.stop({fio::format(kHalfInteger ? "(' !!! SUBLEVEL ',I0,' BEYOND NSV =',I0,' IN ',A,"
                                                          "' : J =',F5.1,' C =',I2)"
                                                        : "(' !!! SUBLEVEL ',I0,' BEYOND NSV =',I0,' IN ',A,"
                                                          "' : J =',I4,' C =',I2)",
                                           sub, nsv, name, b.j, b.c)});
            }
            return true;
        }, [&] { basis_error(name); });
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
        if (!pass_head(fni_, fni_name_, nlevi_, nsv)) basis_error(fni_name_);
    }
    const std::string& lower_name() const { return same_basis_ ? fns_name_ : fni_name_; }

    bool pass_head(fio::RecordReader& f, const std::string& name, int nlev, int& nsv) {
        return reading_or([&] { return ipar_(f, nlev, nsv); }, [&] { basis_error(name); });
    }

    // Both heads checked against the model's sublevel counts. One basis file for both sides: its blocks up
    // to J = reach kept for the lower side (past jstop the first header only is read), the file rewound.
    void check_basis(J reach, J jstop = std::numeric_limits<J>::max()) {
        int nsv = 0;
        if (!pass_head(fns_, fns_name_, nlevs_, nsv) || nsv != nsvs_)
            run_.stop({" !!! INCOMPATIBLE FUNCTION FILE AND OPERATOR FILE"});
        if (same_basis_) {
            Block b;
            while (read_block(fns_, fns_name_, nsvs_, b, jstop)) {
                if (b.j > reach) break;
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

    // --- blocks --------------------------------------------------------------------------------------

    // One upper J: for every upper block (JS, ICS) the block pairs with the lower blocks JI = first ..
    // JS + reach of the species lower_species(ICS); operators(JS, ICS, NFBS, JI, ICI, NFBI) for each pair
    // whose lower block is not empty. The lower blocks lie in the store u: slot 3 (JI - JS + reach) + C,
    // its JICDIM and code columns NVCI, NRCI, NRVCI.
    template <class Store, class Species, class Operators>
    void upper_j(J js, J first, J reach, Store& u, Species lower_species, Operators operators) {
        last_js_ = js;
        rewind_lower();
        lower_blocks(js, first, reach, u);
        for (std::int32_t ics = 1; ics <= 3; ++ics) {
            const std::int32_t nfbs = upper_block(js, ics);
            if (nfbs == 0) continue;
            const std::int32_t ici = lower_species(ics);
            for (J ji = first; ji <= js + reach + kJSlack; ji += 1) {
                const int slot = 3 * static_cast<int>(ji - js + reach) + ici;
                const std::int32_t nfbi = lower_block(js, ics, nfbs, ji, ici, slot, u);
                if (nfbi == 0) continue;
                operators(js, ics, nfbs, ji, ici, nfbi);
            }
        }
    }

    // EMRD of the vibrational operator v, only the listed positions set.
    void load_emrd(int v) {
        auto& d = m_.dipomat;
        m_.matri.clear();
        for (int k = 1; k <= mod_par_qzr.mxemr; ++k) {
            const int lir = d.LIR(k, v), kor = d.KOR(k, v);
            if (lir == 0) break;
            mark_snv_.reach(std::max(lir, kor));
            m_.matri.EMRD(kor, lir) = d.EMRV(k, v);
        }
    }

    // The elements of the current operator (LI, KO, H of mod_com_dipomat) as one record, when any.
    void write_elements() {
        auto& d = m_.dipomat;
        mark_elm_.reach(d.NBELM);
        if (d.NBELM == 0) return;
        fio::RecordBuilder el;
        for (int k = 1; k <= d.NBELM; ++k) el.i32(d.LI(k)).i32(d.KO(k)).f64(d.H(k));
        out_.write(el);
    }

    const BandLayout& lay_;
    Main m_;
    RunFrame run_;
    std::int32_t nlevs_ = 0, nlevi_ = 0, nsvs_ = 0, nsvi_ = 0;
    J jmax_{}, last_js_ = -1;
    int nvib_ = 0;
    bool same_basis_ = false;
    std::string model_name_, fns_name_, fni_name_, out_name_;
    ModelReader model_{run_};
    fio::RecordReader fns_, fni_;
    fio::RecordWriter out_;
    std::vector<Block> copy_;
    std::size_t copy_pos_ = 0;
    HighWater mark_snv_, mark_elm_, mark_dimi_, mark_dims_;

private:
    // The lower blocks JI = first .. JS + reach of the current JS into the slots 3 (JI - JS + reach) + C of
    // the store u (its JICDIM and its code columns NVCI, NRCI, NRVCI).
    template <class Store>
    void lower_blocks(J js, J first, J reach, Store& u) {
        u.JICDIM.fill(0);
        const int slots = static_cast<int>(u.JICDIM.size());
        bool done = false;
        for (J ji = first; ji <= js + reach + kJSlack && !done; ji += 1) {
            for (int c = 1; c <= 3 && !done; ++c) {
                Block b;
                bool found = false;
                while (next_lower(b)) {
                    mark_dimi_.reach(b.n);
                    while (b.n > mod_par_qzr.mxdimi) m_.resize_mxdimi();
                    if (b.j > js + reach) {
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
                // The species code comes from the file: held to 1..3 before it enters the slot sum.
                if (b.c < 1 || b.c > 3) basis_error(lower_name());
                const int slot = 3 * static_cast<int>(b.j - js + reach) + b.c;
                if (slot < 1 || slot > slots) basis_error(lower_name());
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

    static fio::RecordBuilder& put_j(fio::RecordBuilder& b, J j) {
        if constexpr (kHalfInteger)
            return b.f64(j);
        else
            return b.i32(j);
    }

    // The next upper block (JS, ICS): its header record written, its codes into the upper block of
    // mod_com_dipomat; its dimension.
    std::int32_t upper_block(J js, std::int32_t ics) {
        auto& d = m_.dipomat;
        Block up;
        if (!read_block(fns_, fns_name_, nsvs_, up)) basis_error(fns_name_);
        const std::int32_t nfbs = up.n;
        mark_dims_.reach(nfbs);
        fio::RecordBuilder ub;
        put_j(ub, js).i32(ics).i32(nfbs);
        out_.write(ub);
        if (nfbs == 0) return 0;
        while (nfbs > mod_par_qzr.mxdims) m_.resize_mxdims();
        for (int k = 1; k <= nfbs; ++k) {
            d.NVCODS(k) = up.codes[static_cast<std::size_t>(k - 1)][0];
            d.NRCODS(k) = up.codes[static_cast<std::size_t>(k - 1)][1];
            d.NRVCDS(k) = up.codes[static_cast<std::size_t>(k - 1)][2];
        }
        return nfbs;
    }

    // The lower block of a block pair from slot `slot` of the store u: the pair record written, its codes
    // into the lower block of mod_com_dipomat; its dimension.
    template <class Store>
    std::int32_t lower_block(J js, std::int32_t ics, std::int32_t nfbs, J ji, std::int32_t ici, int slot, Store& u) {
        auto& d = m_.dipomat;
        const std::int32_t nfbi = u.JICDIM[static_cast<std::size_t>(slot - 1)];
        fio::RecordBuilder pb;
        put_j(put_j(pb, js).i32(ics).i32(nfbs), ji).i32(ici).i32(nfbi);
        out_.write(pb);
        for (int k = 1; k <= nfbi; ++k) {
            d.NVCODI(k) = u.NVCI(k, slot);
            d.NRCODI(k) = u.NRCI(k, slot);
            d.NRVCDI(k) = u.NRVCI(k, slot);
        }
        return nfbi;
    }
};

}  // namespace vorn::elements
