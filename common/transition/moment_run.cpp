#include "common/transition/moment_run.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/fio/format.hpp"
#include "common/fio/text.hpp"
#include "common/frame/input_checks.hpp"
#include "common/frame/par_qzr.hpp"

namespace vorn::transition {

namespace {

constexpr int kWordWidth = 11;
constexpr int kNameWidth = 120;

constexpr std::string_view kLowerEof = " !!! LOWER LEVEL FILE => UNEXPECTED EOF";
constexpr std::string_view kUpperEof = " !!! UPPER LEVEL FILE => UNEXPECTED EOF";
constexpr std::string_view kMatrixEof = " !!! DIPOLE MOMENT FILE => UNEXPECTED EOF";

// f_iso and f_aniso: the doubles nearest to the square roots of 1/3, 7/30, 2/15 and 1/10.
constexpr Polarization kStates[] = {
    {"R111", 0.5773502691896257, 0.48304589153964794},
    {"R110", 0.5773502691896257, 0.3651483716701107},
    {"R001", 0.0, 0.31622776601683794},
};


}  // namespace

const Polarization* polarization(std::string_view state) {
    for (const Polarization& p : kStates)
        if (p.state == state) return &p;
    return nullptr;
}

MomentRun::MomentRun(const MomentForm& form, GrowthModule& growth, mod_com_momc& mc, mod_com_pa& pa)
    : form_(form), growth_(growth), mc_(mc), pa_(pa), run_(std::string(form.name)) {}

int MomentRun::run() {
    growth_.alloc_all();
    run_.start();
    read_control();
    name_files();
    open_files();
    copy_header();
    if (intra_) scratch_copy();
    const param::Targets targets{&growth_, &pa_.PARAT, &pa_.NBOPT};
    param::iopab_(param::copier(form_.iopab), param_, static_cast<fio::RecordWriter*>(nullptr), targets, 0);
    param::iopab_(param::copier(form_.iopab), param_, &out_, targets, 1);
    matrix_header();
    std::int32_t jk = 0;
    for (; jk <= jmax_; ++jk) upper_j(jk);
    run_.j_line(jk - 1, jmax_);
    param_.close();
    out_.close();
    return run_.finish();
}

// --- control file and names -------------------------------------------------------------------------

void MomentRun::read_control() {
    std::string* words[] = {&w1_, &w2_, &w3_, &w4_, &w5_};
    for (std::string* w : words) *w = fio::pad(run_.control_line(), kWordWidth);
    // JMAX; an end of the file or a value that is not an integer leaves the control file incomplete.
    if (fio::read_list(run_.control(), jmax_) != fio::ReadStatus::Ok) {
        run_.close_control();
        run_.stop({" !!! INCOMPLETE CONTROL FILE"});
    }
    // The window J' - dJ .. J' + dJ of the last upper J stays within int32.
    check_range(run_.stopper(), "JMAX", jmax_, std::numeric_limits<std::int32_t>::min(),
                std::numeric_limits<std::int32_t>::max() - 2, InputPlace::line("control", run_.control().line_number()));
    param_name_ = fio::pad(run_.control_line(), kNameWidth);
    pol_ = fio::pad(run_.control_line(), 3) == "pol";
    if (pol_) {
        std::string state = "R111";
        std::string line;
        if (fio::read(run_.control(), "(A)", line) != fio::ReadStatus::End) state = fio::pad(line, 4);
        factors_ = polarization(state);
        if (factors_ == nullptr) {
            run_.close_control();
            run_.stop({" !!! WRONG POLARIZATION STATE : " + state});
        }
    } else {
        factors_ = &kStates[0];
    }
    run_.close_control();
    for (const std::string* label : {&w1_, &w3_, &w5_})
        if (fio::leaves_directory(*label))
            run_.stop({" !!! INVALID LABEL IN A FILE NAME : " + std::string(fio::trim(*label))});
    dj_ = pol_ ? 2 : 1;
}

void MomentRun::name_files() {
    const names::Operator op = pol_ ? names::Operator::polarizability : names::Operator::dipole;
    lower_name_ = fio::pad(names::eigenvectors(w3_), kNameWidth);
    upper_name_ = fio::pad(names::eigenvectors(w1_), kNameWidth);
    matrix_name_ = fio::pad(names::moment_elements(op, w1_, w3_, w5_), kNameWidth);
    output_name_ = fio::pad(form_.output_file(op, w1_, w3_, w5_), kNameWidth);
    intra_ = lower_name_ == upper_name_;
    run_.input_file(lower_name_);
    run_.input_file(upper_name_);
    run_.input_file(param_name_);
    run_.input_file(matrix_name_);
    run_.output_file(fio::trimmed(output_name_));
    // The level counts of the upper and the lower polyad, characters 2 and 3 of the second and fourth
    // words: they only size the header of the matrix-element file.
    if (fio::read_str(w2_.substr(1, 2), "(I2)", nlev_up_) != fio::ReadStatus::Ok) run_.stop_read_error("control", 3);
    if (fio::read_str(w4_.substr(1, 2), "(I2)", nlev_low_) != fio::ReadStatus::Ok) run_.stop_read_error("control", 5);
}

void MomentRun::open_files() {
    lower_.shown = fio::trimmed(lower_name_);
    upper_.shown = fio::trimmed(upper_name_);
    matrix_.shown = fio::trimmed(matrix_name_);
    if (!intra_ && !lower_.file.open(lower_.shown))
        run_.stop_print("(' !!! ERROR OPENING LOWER EIGENVAL. AND VECT. FILE: ',A)", lower_name_);
    lower_.in_memory = intra_;
    if (!upper_.file.open(upper_.shown))
        run_.stop_print("(' !!! ERROR OPENING UPPER EIGENVAL. AND VECT. FILE: ',A)", upper_name_);
    if (!param_.open(fio::trimmed(param_name_)))
        run_.stop_print("(' !!! ERROR OPENING TRANSITION MOMENT PARAMETER FILE: ',A)", param_name_);
    if (!matrix_.file.open(matrix_.shown))
        run_.stop_print("(' !!! ERROR OPENING DIPOLE MOMENT FILE: ',A)", matrix_name_);
    // The output is created last: a run that fails at an input leaves an earlier output as it was.
    run_.check_output_name(fio::trimmed(output_name_),
                           {lower_.shown, upper_.shown, fio::trimmed(param_name_), matrix_.shown});
    if (!out_.open(fio::trimmed(output_name_)))
        run_.stop_print("(' !!! ERROR OPENING OUTPUT FILE: ',A)", output_name_);
}

// --- header part ------------------------------------------------------------------------------------

void MomentRun::copy_header() {
    param::iopbb0_(param::copier(form_.iopbb0), upper_.file, &out_);
    skip_sublevel_part(upper_, kUpperEof);
}

// Equal polyads: the blocks of the upper file with J <= JMAX + 2 are copied, as read, to the scratch
// copy that stands for the lower file; the upper file then starts again at its first block.
void MomentRun::scratch_copy() {
    copy_to_scratch(upper_, lower_, form_.blocks(), run_.stopper(), growth_, jmax_, kUpperEof,
                    {mc_.HDL, mc_.TL, mc_.NRCODI ? &*mc_.NRCODI : nullptr});
    upper_.rewind();
    param::iopbb0_(param::copier(form_.iopbb0), upper_.file, nullptr);
    skip_sublevel_part(upper_, kUpperEof);
}

// The header part of the matrix-element file: the model lines are passed over, the two sublevel lists
// and the operator-count record copied to the output.
void MomentRun::matrix_header() {
    const std::size_t caption = static_cast<std::size_t>(form_.caption_width);
    const std::size_t sublevel = static_cast<std::size_t>(form_.sublevel_width);
    const MatrixHeader h = read_matrix_header(matrix_, run_.stopper(), growth_,
                                              {form_.caption_width, form_.sublevel_width, 0,
                                               form_.operator_ints[pol_ ? 1 : 0]},
                                              static_cast<std::int64_t>(nlev_up_) + nlev_low_);
    fio::RecordBuilder b;
    for (const SublevelList* list : {&h.upper, &h.lower}) {
        b.clear();
        out_.write(b.i32(list->nsv).text(list->caption, caption));
        for (const std::string& text : list->texts) {
            b.clear();
            out_.write(b.text(text, sublevel));
        }
    }
    b.clear();
    out_.write(b.i32(h.nbopt).text(h.operators, kOperatorsTextWidth));
    // MXOPT has grown to NBOPT: operators beyond the parameter file's count take the value 0 (the new
    // entries of PARAT).
    pa_.NBOPT = h.nbopt;
}

// --- main loop --------------------------------------------------------------------------------------

void MomentRun::upper_j(std::int32_t jk) {
    lower_.rewind();
    if (!intra_) {
        param::iopba0_(param::copier(form_.iopba0), lower_.file, nullptr);
        skip_sublevel_part(lower_, kLowerEof);
    }
    const int cleared = form_.cleared_slots[pol_ ? 1 : 0];
    for (int s = 1; s <= cleared && s < static_cast<int>(mc_.JDIM.size()); ++s) mc_.JDIM[s] = 0;
    fill_cache(jk);
    for (std::int32_t c = 1; c <= form_.species; ++c)
        for (std::int32_t p = 1; p <= form_.parities; ++p) upper_block(jk, c, p);
}

// The lower blocks of the window J' - dJ .. J' + dJ into their cache slots: per lower J, one pass per
// block of a J, each reading headers until one reaches that J; a block below it is read and dropped.
void MomentRun::fill_cache(std::int32_t jk) {
    const int passes = form_.species * form_.parities;
    for (std::int32_t jl = std::max(0, jk - dj_); jl <= jk + dj_; ++jl) {
        for (int pass = 0; pass < passes; ++pass) {
            BlockKey b;
            while (true) {
                if (!block_header(lower_, b)) return;
                growth_.grow_to(Limit::MXDIMI, b.n);
                if (b.j > jk + dj_) return;
                if (b.n > 0) read_block(lower_, b, false, kLowerEof);
                if (b.j >= jl) break;
            }
            const int s = form_.slot(b.j - jk + dj_, b.c, b.p);
            mc_.JDIM[s] = b.n;
            for (std::int32_t i = 1; i <= b.n; ++i) {
                mc_.HDLJ(i, s) = mc_.HDL(i);
                if (form_.level_codes) (*mc_.NRCODLJ)(i, s) = (*mc_.NRCODI)(i);
                for (std::int32_t k = 1; k <= b.n; ++k) mc_.TLJ(k, i, s) = mc_.TL(k, i);
            }
        }
    }
}

void MomentRun::upper_block(std::int32_t jk, std::int32_t ck, std::int32_t pk) {
    BlockKey up;
    if (!block_header(upper_, up)) run_.stop({kUpperEof});
    growth_.grow_to(Limit::MXDIMS, up.n);

    fio::Record rec = matrix_.record(kMatrixEof);
    BlockKey me;
    matrix_.fields([&] {
        me.j = rec.i32();
        me.c = rec.i32();
        if (form_.parities > 1) me.p = rec.i32();
        return 0;
    });
    if (me.j != jk || me.c != ck || me.p != pk) run_.stop({form_.jc_error});

    if (up.n == 0) return;
    if (up.j != jk || up.c != ck || up.p != pk) {
        // The upper file has no such block: its header is read again for the next block.
        upper_.backspace();
        return;
    }
    read_block(upper_, up, true, kUpperEof);
    for (std::int32_t jl = std::max(0, jk - dj_); jl <= jk + dj_; ++jl) block_pair(jk, up, jl);
}

void MomentRun::block_pair(std::int32_t jk, const BlockKey& up, std::int32_t jl) {
    const bool parity = form_.parities > 1;
    fio::Record rec = matrix_.record(kMatrixEof);
    BlockKey lo;
    matrix_.fields([&] {
        for (int k = 0; k < (parity ? 4 : 3); ++k) rec.i32();  // the upper block: not compared
        lo.j = rec.i32();
        lo.c = rec.i32();
        if (parity) lo.p = rec.i32();
        lo.n = rec.i32();
        return 0;
    });
    if (lo.j != jl) run_.stop({form_.jc_error});
    if (lo.n == 0) return;
    if (lo.c < 1 || lo.c > form_.species || lo.p < 1 || lo.p > form_.parities)
        run_.stop_print("(' !!! INVALID LOWER BLOCK IN ',A,' : J =',I0,' C =',I0,' P =',I0)", matrix_.shown,
                        lo.j, lo.c, lo.p);

    const int q = jl - jk + dj_ + 1;
    const int s = form_.slot(jl - jk + dj_, lo.c, lo.p);
    const std::int32_t nl = mc_.JDIM[s];
    const OperatorRecords records{parity, form_.operator_ints[pol_ ? 1 : 0], pol_};
    read_pair_elements(matrix_, run_.stopper(), growth_, records, up, jl, nl, q, pa_.NBOPT,
                       {mc_.DIP, mc_.LITR, mc_.KOTR, mc_.HTR, pol_ ? &mc_.ICOEFI : nullptr});
    if (nl == 0) return;

    for (std::int32_t i = 1; i <= nl; ++i) {
        mc_.HDL(i) = mc_.HDLJ(i, s);
        if (form_.level_codes) (*mc_.NRCODI)(i) = (*mc_.NRCODLJ)(i, s);
        for (std::int32_t k = 1; k <= nl; ++k) mc_.TL(k, i) = mc_.TLJ(k, i, s);
    }
    lo.n = nl;
    fio::RecordBuilder h;
    h.i32(jk).i32(up.c);
    if (parity) h.i32(up.p);
    h.i32(up.n).i32(jl).i32(lo.c);
    if (parity) h.i32(lo.p);
    h.i32(nl);
    out_.write(h);
    moments(up, lo, q);
}

void MomentRun::moments(const BlockKey& up, const BlockKey& lo, int q) {
    const std::int32_t nbopt = pa_.NBOPT;
    const double f_iso = factors_->f_iso, f_aniso = factors_->f_aniso;
    pair_up_ = up;
    pair_lo_ = lo;
    operator_moments(mc_, q, up.n, lo.n, nbopt, [&](std::int32_t i, std::int32_t j, const double* x) {
        PairMoment m{x};
        if (!pol_) {
            for (std::int32_t p = 1; p <= nbopt; ++p) m.tm += x[p - 1] * pa_.PARAT(p);
        } else {
            for (std::int32_t p = 1; p <= nbopt; ++p) {
                const double y = x[p - 1] * pa_.PARAT(p);
                if (mc_.ICOEFI(p) == 1)
                    m.s_iso += y * f_iso;
                else
                    m.s_aniso += y * f_aniso;
            }
            m.tm = std::sqrt(m.s_iso * m.s_iso + m.s_aniso * m.s_aniso);
        }
        level_pair(i, j, m);
    });
}

void MomentRun::check_record_value(std::string_view what, double value, std::int32_t i, std::int32_t j) const {
    check_computed(run_.stopper(), what, value, [&] {
        const BlockKey& u = pair_up_;
        const BlockKey& l = pair_lo_;
        // Blocks as (J, C, P), or (J, C) without a parity index.
        if (form_.parities > 1)
            return fio::format("(A,' UPPER BLOCK (',I0,',',I0,',',I0,') LEVEL ',I0,"
                               "', LOWER BLOCK (',I0,',',I0,',',I0,') LEVEL ',I0)",
                               matrix_.shown, u.j, u.c, u.p, i, l.j, l.c, l.p, j);
        return fio::format("(A,' UPPER BLOCK (',I0,',',I0,') LEVEL ',I0,', LOWER BLOCK (',I0,',',I0,') LEVEL ',I0)",
                           matrix_.shown, u.j, u.c, i, l.j, l.c, j);
    });
}

// --- record reading ---------------------------------------------------------------------------------

bool MomentRun::block_header(RecordInput& in, BlockKey& b) {
    return read_block_header(in, form_.blocks(), run_.stopper(), b);
}

// The energy record and the N coefficient records of a block, into HDK, NRCODS, TK (upper) or HDL,
// NRCODI, TL (lower).
void MomentRun::read_block(RecordInput& in, const BlockKey& b, bool upper, std::string_view eof) {
    if (upper)
        transition::read_block(in, form_.blocks(), b, eof,
                               {mc_.HDK, mc_.TK, mc_.ICKRO, mc_.NRCODS ? &*mc_.NRCODS : nullptr});
    else
        transition::read_block(in, form_.blocks(), b, eof,
                               {mc_.HDL, mc_.TL, mc_.ICLRO, mc_.NRCODI ? &*mc_.NRCODI : nullptr});
}

}  // namespace vorn::transition
