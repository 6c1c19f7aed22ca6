/*
 * Computes, for one transition of the fit, the moment of every level pair between the upper and
 * lower polyads and writes the moment file; under xtro_ each record also carries per-parameter
 * derivatives. FitMomentRun reads three inputs in step: the upper polyad's eigenvector file, the
 * lower polyad's eigenvector file (or an in-memory copy of the upper one when both names match),
 * and the dipole or polarizability matrix-element file. For each upper J it rewinds the lower side
 * and caches every lower block within D of J' in mod_com_momc slots (D = 1 for dipole, 2 for
 * polarizability). Then, for each upper (C, P) block, it reads the eigenvectors and, for each
 * lower J, the operator elements into DIP, and writes one record per level pair. The
 * matrix-element file must list its blocks in the same J, C, P order as these loops.
 */
#include "packages/Fenrik/prog/ssp/levels/xmomc.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/fio/format.hpp"
#include "common/fio/records.hpp"
#include "common/fio/text.hpp"
#include "common/frame/stop.hpp"
#include "common/names/file_names.hpp"
#include "common/transition/moment_run.hpp"
#include "common/transition/record_input.hpp"

namespace vorn::fenrik {

namespace {

// File names in open-failure messages are padded to this width.
constexpr int kNameWidth = 120;
constexpr std::int32_t kSymmetries = 4;  // C = 1..4
constexpr std::int32_t kParities = 2;    // P = 1..2
constexpr int kSlots = 40;

constexpr std::string_view kOpenOutput = "(' !!! ERROR OPENING TRANSITION MOMENT FILE : ',A)";
constexpr std::string_view kOpenLower = "(' !!! ERROR OPENING LOWER EIGENVAL. AND VECT. FILE : ',A)";
constexpr std::string_view kOpenUpper = "(' !!! ERROR OPENING UPPER EIGENVAL. AND VECT. FILE : ',A)";
constexpr std::string_view kOpenMatrix = "(' !!! ERROR OPENING MATRIX ELEMENT FILE : ',A)";
constexpr std::string_view kLowerEof = " !!! LOWER LEVEL FILE => UNEXPECTED EOF";
constexpr std::string_view kUpperEof = " !!! UPPER LEVEL FILE => UNEXPECTED EOF";
// Formatted once in open_files with the pair name, since every matrix read reuses it.
constexpr std::string_view kMatrixEof = "(' !!! TRANSITION MOMENT FILE ',a,' => UNEXPECTED EOF')";
constexpr std::string_view kJcpError = " !!! J,C,P ERROR";
constexpr std::string_view kHeaderEof = "(' !!! ',A,' => UNEXPECTED EOF IN ITS HEADER')";
constexpr std::string_view kCopyEof = "(' !!! ',A,' => UNEXPECTED EOF WHILE COPIED TO THE SCRATCH FILE')";
constexpr std::string_view kWriting = "(' !!! ERROR WRITING ',A)";
constexpr std::string_view kBadBlock = "(' !!! INVALID BLOCK IN ',A,' : J C P N =',4(1X,I0))";
constexpr std::string_view kBadLowerBlock = "(' !!! INVALID LOWER BLOCK IN ',A,' : J C P NFBI =',4(1X,I0))";
constexpr std::string_view kUpperTooLarge = "(' !!! UPPER BLOCK OF ',A,' LARGER THAN MXDIMS : ',I0,' > ',I0)";
constexpr std::string_view kBadCount = "(' !!! INVALID ',A,' IN ',A,' : ',I0)";
constexpr std::string_view kKoOut = "(' !!! KO ',I0,' OUTSIDE THE UPPER BLOCK OF DIMENSION ',I0,' IN ',A)";
constexpr std::string_view kLiOut = "(' !!! LI ',I0,' OUTSIDE THE LOWER BLOCK OF DIMENSION NFBI = ',I0,' IN ',A)";
constexpr std::string_view kTooManyOperators =
    "(' !!! NBOPT ',I0,' IN ',A,' ABOVE THE ',I0,' PARAMETERS OF THE TRANSITION')";
constexpr std::string_view kWrongState = "(' !!! WRONG POLARIZATION STATE : ',A)";

// Upper polyad digit first: upper '2' and lower '0' give "P2mP0".
std::string pair_text(const FitTransition& t) {
    std::string s = "P";
    s += t.upper.cpol;
    s += "mP";
    s += t.lower.cpol;
    return s;
}

class FitMomentRun {
public:
    // The derivatives flag selects XTRO or XMOMC as the stop name and, through moment_file_name
    // and moments, the derivative file and its extra fields.
    FitMomentRun(const FitTransition& t, const FitMoments& m, bool derivatives)
        : t_(t), m_(m), mc_(m.momc), derivatives_(derivatives), stop_(derivatives ? "XTRO" : "XMOMC") {}

    // Order matters: kind() sets dj_ and the factors used by every later step, the scratch copy
    // must finish before the upper file is read again, and the matrix header is consumed before
    // the first block.
    void run() {
        kind();
        open_files();
        if (same_) scratch_copy();
        matrix_header();
        // Within one polyad the last upper J is jmax - 1, so jmax 30 runs J' = 0..29; otherwise
        // the run covers 0..30.
        const std::int32_t jtop = t_.same_polyad ? t_.upper.jmax - 1 : t_.upper.jmax;
        for (std::int32_t jk = 0; jk <= jtop; ++jk) upper_j(jk);
        // Only the moment file, the one written, is checked when it closes.
        if (!out_.close()) stop_.print(kWriting, out_.name());
        matrix_.file.close();
        lower_.file.close();
        lower_.memory.clear();  // the scratch copy vanishes with the call
        upper_.file.close();
    }

private:
    // ---- kind and files

    void kind() {
        pol_ = t_.polarizability;
        // D is the J range of the operator: each upper block is paired with the lower blocks J' -
        // D .. J' + D.
        dj_ = pol_ ? 2 : 1;
        if (pol_) {
            // The state is padded to four characters before lookup. A state with no factors stops
            // the run.
            factors_ = transition::polarization(fio::pad(t_.polst, 4));
            if (factors_ == nullptr) stop_.print(kWrongState, fio::pad(t_.polst, 4));
        }
    }

    void open_files() {
        const std::string output = moment_file_name(t_, derivatives_);
        const std::string lower = names::fit_eigenvectors(t_.lower.cpol);
        const std::string upper = names::fit_eigenvectors(t_.upper.cpol);
        const std::string matrix = transition_matrix_name(t_);
        // Equal names mean one eigenvector file serves both sides. The lower side then reads the
        // memory copy, and the lower file is never opened.
        same_ = lower == upper;
        if (!out_.open(output)) stop_.print(kOpenOutput, fio::pad(output, kNameWidth));
        lower_.shown = lower;
        upper_.shown = upper;
        matrix_.shown = matrix;
        lower_.in_memory = same_;
        if (!same_ && !lower_.file.open(lower)) stop_.print(kOpenLower, fio::pad(lower, kNameWidth));
        if (!upper_.file.open(upper)) stop_.print(kOpenUpper, fio::pad(upper, kNameWidth));
        if (!matrix_.file.open(matrix)) stop_.print(kOpenMatrix, fio::pad(matrix, kNameWidth));
        matrix_eof_ = fio::format(kMatrixEof, pair_text(t_));
    }

    // The upper eigenvector file, block by block, into the copy that stands for the lower file; each
    // block is read as a lower block would be. The upper file then starts again at its first block.
    void scratch_copy() {
        const std::string eof = fio::format(kCopyEof, upper_.shown);
        fio::Record rec;
        // Reads until the upper file ends, storing each block's header, energy record and N rows
        // in order, so the copy keeps the file's record layout.
        while (upper_.next(rec)) {
            const BlockHead b = block_head(upper_, rec);
            if (b.n < 0) bad_block(upper_, b);
            // Headers of empty blocks are kept too, so the copy has the same block sequence as the
            // file.
            lower_.memory.emplace_back(rec.data(), lower_.shown);
            if (b.n == 0) continue;
            fio::Record e = upper_.record(eof);
            // The energy record must hold N doubles (8N bytes) before MXDIMI grows to N.
            need(upper_, e, 8LL * b.n);
            m_.grow_to(Limit::MXDIMI, b.n);
            // The values parsed into HDL and TL are overwritten once lower blocks are read.
            // Parsing here reads each field the way lower_block will.
            upper_.fields([&] {
                for (std::int32_t i = 1; i <= b.n; ++i) mc_.HDL(i) = e.f64();
                return 0;
            });
            lower_.memory.emplace_back(e.data(), lower_.shown);
            for (std::int32_t i = 1; i <= b.n; ++i) {
                fio::Record r = upper_.record(eof);
                upper_.fields([&] {
                    r.i32();
                    mc_.ICLRO = r.i32();
                    for (std::int32_t k = 1; k <= b.n; ++k) mc_.TL(i, k) = r.f64();
                    return 0;
                });
                lower_.memory.emplace_back(r.data(), lower_.shown);
            }
        }
        // Rewound so the upper loop starts again at the first block.
        upper_.rewind();
    }

    // Records 1 to 4 of the matrix-element file: the counts, the sublevel lists and NBOPT.
    void matrix_header() {
        const std::string eof = fio::format(kHeaderEof, matrix_.shown);
        // Skips upper nniv + lower nniv + 8 records, for example 7 + 5 + 8 = 20, to reach the
        // first sublevel count.
        matrix_.skip(static_cast<std::int64_t>(t_.upper.nniv) + t_.lower.nniv + 8, eof);
        // One count for each side, each followed by that many sublevel records.
        for (int side = 0; side < 2; ++side) {
            fio::Record r = matrix_.record(eof);
            const std::int32_t n = matrix_.fields([&] { return r.i32(); });
            if (n < 0) stop_.print(kBadCount, "SUBLEVEL COUNT", matrix_.shown, n);
            matrix_.skip(n, eof);
        }
        matrix_.skip(4, eof);
        fio::Record r = matrix_.record(eof);
        nbopt_ = matrix_.fields([&] { return r.i32(); });
        if (nbopt_ < 0) stop_.print(kBadCount, "NBOPT", matrix_.shown, nbopt_);
        const auto nboht = static_cast<std::int64_t>(m_.para.size());
        // NBOPT may not exceed the transition's parameter count, because para(op) indexes that
        // span.
        if (nbopt_ > nboht) stop_.print(kTooManyOperators, nbopt_, matrix_.shown, nboht);
        m_.grow_to(Limit::MXOPT, nbopt_);
        // NBOPT opens the moment file, ahead of every block record.
        out_.write(fio::RecordBuilder().i32(nbopt_));
    }

    // ---- one upper J

    struct BlockHead {
        std::int32_t j = 0, c = 0, p = 0, n = 0;
    };

    BlockHead block_head(transition::RecordInput& in, fio::Record& r) {
        BlockHead b;
        in.fields([&] {
            b.j = r.i32();
            b.c = r.i32();
            b.p = r.i32();
            b.n = r.i32();
            return 0;
        });
        return b;
    }
    // A block header that cannot serve.
    [[noreturn]] void bad_block(const transition::RecordInput& in, const BlockHead& b) const {
        stop_.print(kBadBlock, in.shown, b.j, b.c, b.p, b.n);
    }
    void need(const transition::RecordInput& in, const fio::Record& r, std::int64_t bytes) const {
        if (static_cast<std::int64_t>(r.size()) < bytes) in.short_record();
    }

    void upper_j(std::int32_t jk) {
        // Each upper J rereads the lower side from the start, because the cache window moves with
        // J'.
        lower_.rewind();
        // Slots not filled below keep dimension 0, which sub_block treats as no lower block.
        std::fill(mc_.JDIM.begin(), mc_.JDIM.end(), 0);
        fill_cache(jk);
        for (std::int32_t ck = 1; ck <= kSymmetries; ++ck)
            for (std::int32_t pk = 1; pk <= kParities; ++pk) upper_block(jk, ck, pk);
    }

    // The lower blocks of J' - D .. J' + D into their slots: per lower J, eight steps, each reading blocks
    // until one reaches that J (blocks below it are passed over); the end of the file or a block above
    // J' + D completes the cache.
    void fill_cache(std::int32_t jk) {
        // Lower J starts at max(J' - D, 0): for a dipole with J' = 0 it runs 0..1, and for
        // polarizability with J' = 1 it runs 0..3.
        for (std::int32_t jl = std::max(jk - dj_, 0); jl <= jk + dj_; ++jl) {
            for (int step = 0; step < kSymmetries * kParities; ++step) {
                BlockHead b;
                while (true) {
                    fio::Record r;
                    // End of file ends the whole cache, not only this step.
                    if (!lower_.next(r)) return;
                    b = block_head(lower_, r);
                    if (b.j > jk + dj_) return;
                    if (b.n < 0) bad_block(lower_, b);
                    // Blocks that are passed over are still read through lower_block, so the file
                    // advances past their records.
                    if (b.n > 0) lower_block(b.n);
                    // A block at or past jl ends the step. If jl's blocks are missing, a block of
                    // higher J within the window is stored under its own J.
                    if (b.j >= jl) break;
                }
                if (b.c < 1 || b.c > kSymmetries || b.p < 1 || b.p > kParities) bad_block(lower_, b);
                // Slot from ΔJ, C and P: dipole ΔJ = -1, C = 1, P = 1 gives 8·0 + 2 + 1 - 2 = 1;
                // polarizability ΔJ = +2, C = 4, P = 2 gives 8·4 + 8 + 2 - 2 = 40.
                const int s = slot(b.j - jk, b.c, b.p);
                mc_.JDIM[static_cast<std::size_t>(s)] = b.n;
                // HDL and TL hold only the last block read, so each cached block is copied out at
                // once.
                for (std::int32_t i = 1; i <= b.n; ++i) {
                    mc_.HDLJ(i, s) = mc_.HDL(i);
                    for (std::int32_t k = 1; k <= b.n; ++k) mc_.TLJ(k, i, s) = mc_.TL(k, i);
                }
            }
        }
    }

    // Slot of the lower block (J'' = J' + dj, C'', P''), 1..40.
    int slot(std::int32_t dj, std::int32_t c, std::int32_t p) const { return 8 * (dj + dj_) + 2 * c + p - 2; }

    // The energies and rows of a lower block into HDL and TL.
    void lower_block(std::int32_t n) {
        // Energies need 8N bytes. Each row's first item is discarded, its second kept in ICLRO,
        // and the N coefficients go into row i of TL.
        fio::Record e = lower_.record(kLowerEof);
        need(lower_, e, 8LL * n);
        m_.grow_to(Limit::MXDIMI, n);
        for (std::int32_t i = 1; i <= n; ++i) mc_.HDL(i) = e.f64();
        for (std::int32_t i = 1; i <= n; ++i) {
            fio::Record r = lower_.record(kLowerEof);
            lower_.fields([&] {
                r.i32();
                mc_.ICLRO = r.i32();
                for (std::int32_t k = 1; k <= n; ++k) mc_.TL(i, k) = r.f64();
                return 0;
            });
        }
    }

    // The upper eigenvector file and the matrix file advance together, one header from each per
    // (J', C', P').
    void upper_block(std::int32_t jk, std::int32_t ck, std::int32_t pk) {
        fio::Record vr = upper_.record(kUpperEof);
        const BlockHead up = block_head(upper_, vr);
        fio::Record mr = matrix_.record(matrix_eof_);
        const BlockHead me = block_head(matrix_, mr);
        // The matrix file must carry every block in loop order; any mismatch stops the run.
        if (me.j != jk || me.c != ck || me.p != pk) stop_({kJcpError});
        // An empty upper block has no energy or row records to read and no sub-blocks to visit.
        if (up.n == 0) return;
        if (up.j != jk || up.c != ck || up.p != pk) {
            // The upper file holds no such block: its header is read again at the next one.
            upper_.backspace();
            return;
        }
        if (up.n < 0) bad_block(upper_, up);
        // N' is bounded by MXDIMS, which is not grown here.
        if (up.n > mod_par_qzr.mxdims) stop_.print(kUpperTooLarge, upper_.shown, up.n, mod_par_qzr.mxdims);
        fio::Record e = upper_.record(kUpperEof);
        need(upper_, e, 8LL * up.n);
        for (std::int32_t i = 1; i <= up.n; ++i) mc_.HDK(i) = e.f64();
        for (std::int32_t i = 1; i <= up.n; ++i) {
            fio::Record r = upper_.record(kUpperEof);
            upper_.fields([&] {
                r.i32();
                mc_.ICKRO = r.i32();
                for (std::int32_t k = 1; k <= up.n; ++k) mc_.TK(i, k) = r.f64();
                return 0;
            });
        }
        // One sub-block per lower J in the window, in ascending J, matching the order of the
        // matrix file.
        for (std::int32_t jl = std::max(jk - dj_, 0); jl <= jk + dj_; ++jl) sub_block(jk, up, jl);
    }

    // One lower J'' of the upper block: its operator records into DIP, then the block pair when the
    // lower block is cached.
    void sub_block(std::int32_t jk, const BlockHead& up, std::int32_t jl) {
        fio::Record hr = matrix_.record(matrix_eof_);
        BlockHead lo;
        matrix_.fields([&] {
            hr.skip(16);  // the upper block
            lo.j = hr.i32();
            lo.c = hr.i32();
            lo.p = hr.i32();
            lo.n = hr.i32();
            return 0;
        });
        // The lower J must be the next one in the window; its C and P come from the file.
        if (lo.j != jl) stop_({kJcpError});
        // A lower block of dimension 0 returns without reading operator records or writing output.
        if (lo.n == 0) return;
        if (lo.n < 0 || lo.c < 1 || lo.c > kSymmetries || lo.p < 1 || lo.p > kParities)
            stop_.print(kBadLowerBlock, matrix_.shown, lo.j, lo.c, lo.p, lo.n);
        // q indexes the J'' offset in DIP: dipole J'' = J' - 1 gives q = 1, and J'' = J' + 1 gives
        // q = 3.
        const int q = jl - jk + dj_ + 1;
        const int s = slot(jl - jk, lo.c, lo.p);
        // nl is the cached lower dimension, which is 0 when the lower file held no such block.
        const std::int32_t nl = mc_.JDIM[static_cast<std::size_t>(s)];
        if (nbopt_ > 0) {
            // DIP for this q is cleared over its full MXDIMS × MXDIMI extent, so elements missing
            // from the file count as zero.
            for (std::int32_t op = 1; op <= nbopt_; ++op)
                for (std::int32_t l = 1; l <= mod_par_qzr.mxdimi; ++l)
                    for (std::int32_t k = 1; k <= mod_par_qzr.mxdims; ++k) mc_.DIP(k, l, q, op) = 0.0;
            // Operator records are read even when nl is 0, to move the matrix file past them.
            for (std::int32_t op = 1; op <= nbopt_; ++op) operator_elements(jk, up, jl, lo.n, nl, q, op);
        }
        if (nl == 0) return;
        for (std::int32_t i = 1; i <= nl; ++i) {
            mc_.HDL(i) = mc_.HDLJ(i, s);
            for (std::int32_t k = 1; k <= nl; ++k) mc_.TL(k, i) = mc_.TLJ(k, i, s);
        }
        fio::RecordBuilder h;
        // The header carries the cached lower dimension nl, not the file's NFBI.
        out_.write(h.i32(jk).i32(up.c).i32(up.p).i32(up.n).i32(jl).i32(lo.c).i32(lo.p).i32(nl));
        moments(up.n, nl, q);
    }

    // Operator records up to the one of (J'', J', C', P', op); the others are passed over with their
    // elements. The elements of a lower basis function beyond the cached block are never used.
    void operator_elements(std::int32_t jk, const BlockHead& up, std::int32_t jl, std::int32_t nfbi, std::int32_t nl,
                           int q, std::int32_t op) {
        // Reads operator headers until one matches (J'', J', C', P', op). If no match comes,
        // reading runs to EOF and stops with matrix_eof_.
        while (true) {
            fio::Record r = matrix_.record(matrix_eof_);
            std::int32_t v[11] = {};
            // Polarizability headers carry an eleventh item, the coefficient kind.
            const int items = pol_ ? 11 : 10;
            matrix_.fields([&] {
                for (int k = 0; k < items; ++k) v[k] = r.i32();
                return 0;
            });
            // Items used: v[0..2] are the upper J, C and P; v[4] is the lower J; v[8] the operator
            // number; v[9] NBELM; v[10] the coefficient kind.
            const std::int32_t nbelm = v[9];
            if (nbelm < 0) stop_.print(kBadCount, "NBELM", matrix_.shown, nbelm);
            fio::Record e;
            if (nbelm > 0) {
                // The element record must hold the count before MXELMT grows to it.
                e = matrix_.record(matrix_eof_);
                // Each element takes 16 bytes: LI and KO as int32 and the value as a double.
                need(matrix_, e, 16LL * nbelm);
            }
            m_.grow_to(Limit::MXELMT, nbelm);
            // A non-matching record's elements were already consumed, so the loop moves on to the
            // next header.
            const bool match = v[4] == jl && v[0] == jk && v[1] == up.c && v[2] == up.p && v[8] == op;
            if (!match) continue;
            // A matched operator with no elements leaves its DIP slice at zero.
            if (nbelm == 0) return;
            // Kind 2 selects the anisotropic factor in moments; any other value selects the
            // isotropic one.
            if (pol_) mc_.ICOEFI(op) = v[10] == 2 ? 2 : 1;
            for (std::int32_t k = 1; k <= nbelm; ++k) {
                mc_.LITR(k) = e.i32();
                mc_.KOTR(k) = e.i32();
                mc_.HTR(k) = e.f64();
            }
            for (std::int32_t k = 1; k <= nbelm; ++k) {
                const std::int32_t ko = mc_.KOTR(k), li = mc_.LITR(k);
                if (ko < 1 || ko > up.n) stop_.print(kKoOut, ko, up.n, matrix_.shown);
                if (li < 1 || li > nfbi) stop_.print(kLiOut, li, nfbi, matrix_.shown);
                // Elements of lower basis functions beyond the cached dimension are dropped, after
                // the range checks.
                if (li <= nl) mc_.DIP(ko, li, q, op) = mc_.HTR(k);
            }
            return;
        }
    }

    // The level-pair records of the block pair.
    void moments(std::int32_t nu, std::int32_t nl, int q) {
        // operator_moments calls back once per level pair (i, j), with x[op - 1] holding operator
        // op's contribution before weighting.
        const std::int32_t nbopt = nbopt_;
        const double f_iso = pol_ ? factors_->f_iso : 0.0, f_aniso = pol_ ? factors_->f_aniso : 0.0;
        fio::RecordBuilder b;
        transition::operator_moments(mc_, q, nu, nl, nbopt, [&](std::int32_t i, std::int32_t j, const double* x) {
            double tm = 0.0, a = 0.0, bb = 0.0;
            // Dipole: tm is the sum of x·para. Polarizability: isotropic and anisotropic sums are
            // weighted by the state's factors and combined as sqrt(a² + bb²).
            if (!pol_) {
                for (std::int32_t op = 1; op <= nbopt; ++op) tm += x[op - 1] * para(op);
            } else {
                for (std::int32_t op = 1; op <= nbopt; ++op) {
                    const double y = x[op - 1] * para(op);
                    if (mc_.ICOEFI(op) == 1)
                        a += y * f_iso;
                    else
                        bb += y * f_aniso;
                }
                tm = std::sqrt(a * a + bb * bb);
            }
            b.clear();
            b.i32(i).i32(j).f64(tm);
            if (derivatives_) {
                for (std::int32_t op = 1; op <= nbopt; ++op) {
                    const double xo = x[op - 1];
                    double d = xo;
                    // For polarizability each value is the derivative of a² + bb². One isotropic
                    // operator with x = 0.5, para = 2 and f_iso = 0.1 gives a = 0.1, tm = 0.1 and
                    // d = 2·0.5·0.1·0.1 = 0.01. For dipole the value is x, the derivative of tm.
                    if (pol_) d = mc_.ICOEFI(op) == 1 ? 2.0 * xo * a * f_iso : 2.0 * xo * bb * f_aniso;
                    // DERITR in linemo keeps the values of the last pair written.
                    m_.linemo.DERITR(op) = d;
                    b.f64(d);
                }
            }
            out_.write(b);
        });
    }

    // op is 1-based; matrix_header keeps NBOPT within the span's size.
    double para(std::int32_t op) const { return m_.para[static_cast<std::size_t>(op - 1)]; }

    const FitTransition& t_;
    const FitMoments& m_;
    mod_com_momc& mc_;
    const bool derivatives_;
    const Stop stop_;

    bool pol_ = false;
    int dj_ = 1;
    const transition::Polarization* factors_ = nullptr;
    bool same_ = false;
    std::int32_t nbopt_ = 0;
    std::string matrix_eof_;

    fio::RecordWriter out_;
    // All three inputs report through stop_, which is declared and initialized before them.
    transition::RecordInput lower_{stop_}, upper_{stop_}, matrix_{stop_};
};

}  // namespace

std::string transition_matrix_name(const FitTransition& t) {
    // Chooses the operator kind, then builds the name from the upper and lower polyad digits and
    // the order label of cdvo.
    const names::Operator op = t.polarizability ? names::Operator::polarizability : names::Operator::dipole;
    return names::moment_elements(op, t.upper.cpol, t.lower.cpol, names::order_label_from_digits(t.cdvo));
}

std::string moment_file_name(const FitTransition& t, bool derivatives) {
    // ctr is padded to three characters before the name is built.
    const std::string ctr = fio::pad(t.ctr, 3);
    return derivatives ? names::fit_moment_derivatives(ctr) : names::fit_moments(ctr);
}

void xmomc_(const FitTransition& t, const FitMoments& m) { FitMomentRun(t, m, false).run(); }
void xtro_(const FitTransition& t, const FitMoments& m) { FitMomentRun(t, m, true).run(); }

// Polyad table entries are looked up by INPS for the upper polyad and INPI for the lower;
// same_polyad compares these indices, not file names.
FitTransition fit_transition(const mod_main_lsqopt& m, std::int32_t itr) {
    const auto& xt = m.xtran;
    const auto& p = m.xpoly;
    auto polyad = [&](std::int32_t ip) {
        const auto k = static_cast<std::size_t>(ip);
        return FitPolyad{p.cpol.at(k), p.cdev.at(k), p.nniv.at(k), p.jmax.at(k)};
    };
    FitTransition t;
    t.upper = polyad(xt.INPS.at(itr));
    t.lower = polyad(xt.INPI.at(itr));
    t.same_polyad = xt.INPS.at(itr) == xt.INPI.at(itr);
    t.polarizability = xt.ISRAM.at(itr);
    t.polst = std::string(xt.POLST.at(itr).view());
    t.cdvo = std::string(xt.CDVO.at(itr).view());
    t.ctr = std::string(xt.CTR.at(itr).view());
    return t;
}

namespace {

void run_entry(mod_main_lsqopt& m, std::int32_t itr, bool derivatives) {
    const FitTransition t = fit_transition(m, itr);
    const std::int32_t type = m.xtran.INTRT.at(itr);
    // The transition's parameter set is INTRT(itr), with values PARA(base + 1 .. base + count);
    // base 12 and count 3 give PARA(13..15).
    const std::int32_t base = m.xpara.INPHT.at(type), count = m.xpara.NBOHT.at(type);
    // MXOPT holds the set's operator count before the span over PARA is taken: the routines grow MXOPT
    // (which moves PARA) only up to NBOPT, and NBOPT above the count stops them first.
    m.grow_to(Limit::MXOPT, count);
    std::span<const double> para;
    // With no operators the span stays empty, so any NBOPT above 0 stops.
    if (count > 0) para = {&m.xpara.PARA.at(base + 1), static_cast<std::size_t>(count)};
    // The grow callback works on the module itself, so growth during the call updates the same
    // arrays the run reads.
    const FitMoments mo{[&m](Limit l, std::int32_t n) { m.grow_to(l, n); }, m.momc, m.linemo, para};
    if (derivatives)
        xtro_(t, mo);
    else
        xmomc_(t, mo);
}

}  // namespace

// Entry points that take the lsqopt module and a transition index and build the run's inputs from
// its tables.
void xmomc_(mod_main_lsqopt& m, std::int32_t itr) { run_entry(m, itr, false); }
void xtro_(mod_main_lsqopt& m, std::int32_t itr) { run_entry(m, itr, true); }

}  // namespace vorn::fenrik
