/*
 * Reads eigenvector blocks and dipole-moment elements from record inputs. A block is a header (J,
 * C, optional P, N), then one record of N energies with optional level codes, then N coefficient
 * rows. read_block_header must come before read_block, and copy_to_scratch repeats both for each
 * block while replaying the raw records into the lower input's memory. read_matrix_header consumes
 * the matrix file's preamble, sublevel lists and operator count, so it must run before
 * read_pair_elements. read_pair_elements then fills the dip array for one upper block and one
 * lower J, one operator at a time.
 */
#include "common/transition/blocks.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "common/fio/format.hpp"
#include "common/frame/input_checks.hpp"
#include "common/frame/par_qzr.hpp"

namespace vorn::transition {

namespace {
constexpr std::string_view kMatrixEof = " !!! DIPOLE MOMENT FILE => UNEXPECTED EOF";
}  // namespace

bool read_block_header(RecordInput& in, const BlockLayout& layout, const Stop& stop, BlockKey& b) {
    fio::Record rec;
    // When no further record is available the function returns false, which ends the loop in
    // copy_to_scratch.
    if (!in.next(rec)) return false;
    in.fields([&] {
        b.j = rec.i32();
        b.c = rec.i32();
        // The parity field exists only when the layout has more than one parity; otherwise P is
        // taken as 1.
        b.p = layout.parities > 1 ? rec.i32() : 1;
        b.n = rec.i32();
        return 0;
    });
    // J is not range-checked here; only C, P and N are.
    if (b.c < 1 || b.c > layout.species || b.p < 1 || b.p > layout.parities || b.n < 0) {
        if (layout.parities > 1)
            stop({fio::format("(' !!! INVALID BLOCK IN ',A,' : J C P N =',4(1X,I0))", in.shown, b.j, b.c, b.p, b.n)});
        stop({fio::format("(' !!! INVALID BLOCK IN ',A,' : J C N =',3(1X,I0))", in.shown, b.j, b.c, b.n)});
    }
    // A block of dimension N takes N coefficient records of at least 8 N bytes each (a scratch copy
    // holds blocks already checked in the file it was copied from).
    if (!in.in_memory)
        check_fits(stop, "BLOCK DIMENSION", b.n, in.file, 8LL * std::max<std::int32_t>(b.n, 1) + 8);
    return true;
}

void read_block(RecordInput& in, const BlockLayout& layout, const BlockKey& b, std::string_view eof,
                const BlockArrays& a) {
    // Level codes are read whenever the layout has them, to keep the field position, but are
    // stored only when a.codes is given.
    fio::Record e = in.record(eof);
    in.fields([&] {
        for (std::int32_t i = 1; i <= b.n; ++i) {
            a.hd(i) = e.f64();
            if (layout.level_codes) {
                const std::int32_t code = e.i32();
                if (a.codes != nullptr) (*a.codes)(i) = code;
            }
        }
        return 0;
    });
    for (std::int32_t r = 1; r <= b.n; ++r) {
        fio::Record c = in.record(eof);
        in.fields([&] {
            for (int k = 0; k < layout.coefficient_codes; ++k) {
                const std::int32_t v = c.i32();
                // Only the second leading integer is kept, so ro ends up holding the value from
                // the last coefficient row.
                if (k == 1) a.ro = v;
            }
            for (std::int32_t i = 1; i <= b.n; ++i) a.t(r, i) = c.f64();
            return 0;
        });
    }
}

void skip_sublevel_part(RecordInput& in, std::string_view eof) {
    fio::Record rec = in.record(eof);
    const std::int32_t nsv = in.fields([&] { return rec.i32(); });
    // Skips the nsv sublevel records plus one more record.
    in.skip(static_cast<std::int64_t>(nsv) + 1, eof);
}

void copy_to_scratch(RecordInput& upper, RecordInput& lower, const BlockLayout& layout, const Stop& stop,
                     GrowthModule& growth, std::int32_t jmax, std::string_view eof, const ScratchArrays& a) {
    BlockKey b;
    while (read_block_header(upper, layout, stop, b)) {
        // The first block beyond jmax + 2 stops the copy, and its header has already been consumed
        // from upper.
        if (b.j > jmax + 2) break;
        fio::RecordBuilder h;
        h.i32(b.j).i32(b.c);
        if (layout.parities > 1) h.i32(b.p);
        h.i32(b.n);
        // The header is rebuilt in the same field layout, so the lower input reads it back with
        // read_block_header.
        lower.memory.emplace_back(h.data(), lower.shown);
        // MXDIMI grows to the largest N met, including N = 0 blocks, which have no further
        // records.
        growth.grow_to(Limit::MXDIMI, b.n);
        if (b.n <= 0) continue;
        // k = 0 is the energy record and k = 1..N are the coefficient rows, so each block copies N
        // + 1 records.
        for (std::int32_t k = 0; k <= b.n; ++k) {
            fio::Record rec = upper.record(eof);
            // The raw record is copied before its fields are parsed, so the lower input can later
            // parse it from the start.
            fio::Record copy(rec.data(), lower.shown);
            upper.fields([&] {
                if (k == 0) {
                    for (std::int32_t i = 1; i <= b.n; ++i) {
                        a.hd(i) = rec.f64();
                        if (layout.level_codes) {
                            const std::int32_t code = rec.i32();
                            if (a.codes != nullptr) (*a.codes)(i) = code;
                        }
                    }
                } else {
                    for (int c = 0; c < layout.coefficient_codes; ++c) rec.i32();
                    for (std::int32_t i = 1; i <= b.n; ++i) a.t(k, i) = rec.f64();
                }
                return 0;
            });
            lower.memory.push_back(std::move(copy));
        }
    }
}

MatrixHeader read_matrix_header(RecordInput& matrix, const Stop& stop, GrowthModule& growth,
                                const MatrixHeaderForm& form, std::int64_t levels) {
    matrix.skip(3 + 1 + levels + 4, kMatrixEof);
    MatrixHeader h;
    // The upper list comes before the lower one, each as a count-and-caption record followed by
    // nsv text records.
    for (SublevelList* list : {&h.upper, &h.lower}) {
        fio::Record rec = matrix.record(kMatrixEof);
        matrix.fields([&] {
            list->nsv = rec.i32();
            list->caption = rec.text(static_cast<std::size_t>(form.caption_width));
            return 0;
        });
        for (std::int32_t k = 0; k < list->nsv; ++k) {
            fio::Record t = matrix.record(kMatrixEof);
            list->texts.push_back(matrix.fields([&] { return t.text(static_cast<std::size_t>(form.sublevel_width)); }));
        }
    }
    matrix.skip(3, kMatrixEof);
    fio::Record title = matrix.record(kMatrixEof);
    // The title record is always consumed, but its text is parsed only when title_width is
    // positive and is then discarded.
    if (form.title_width > 0) matrix.fields([&] { return title.text(static_cast<std::size_t>(form.title_width)); });
    fio::Record count = matrix.record(kMatrixEof);
    matrix.fields([&] {
        h.nbopt = count.i32();
        h.operators = count.text(kOperatorsTextWidth);
        return 0;
    });
    // Each operator has an operator record in every block pair that follows.
    check_fits(stop, "NUMBER OF OPERATORS", h.nbopt, matrix.file, 4LL * form.operator_ints + 8);
    growth.grow_to(Limit::MXOPT, h.nbopt);
    return h;
}

void read_pair_elements(RecordInput& matrix, const Stop& stop, GrowthModule& growth, const OperatorRecords& form,
                        const BlockKey& up, std::int32_t jl, std::int32_t nl, int q, std::int32_t nbopt,
                        const ElementArrays& a) {
    // Every entry of column q for operators 1..nbopt is cleared across the full MXDIMI x MXDIMS
    // extent, so entries absent from the file stay 0.
    for (std::int32_t p = 1; p <= nbopt; ++p)
        for (std::int32_t b = 1; b <= mod_par_qzr.mxdimi; ++b)
            for (std::int32_t k = 1; k <= mod_par_qzr.mxdims; ++k) a.dip(k, b, q, p) = 0.0;

    for (std::int32_t p = 1; p <= nbopt; ++p) {
        // For operator p, records are scanned until one matches the upper block, the lower J and
        // operator p; each other record, along with its element record if it has one, is stepped
        // over.
        while (true) {
            fio::Record op = matrix.record(kMatrixEof);
            std::array<std::int32_t, 12> v{};
            matrix.fields([&] {
                for (int k = 0; k < form.ints; ++k) v[static_cast<std::size_t>(k)] = op.i32();
                return 0;
            });
            // J, C [, P], N of the upper block; J'', C'' [, P''], N''; IOP, NBELM [, ILG].
            const int base = form.parity ? 8 : 6;
            // J'' sits at index 4 when parities are present (J C P N J'') and at index 3 otherwise
            // (J C N J'').
            const std::int32_t js = v[0], cs = v[1], ps = form.parity ? v[2] : 1, jr = v[form.parity ? 4 : 3];
            const std::int32_t iop = v[static_cast<std::size_t>(base)];
            const std::int32_t nbelm = v[static_cast<std::size_t>(base + 1)];
            const std::int32_t ilg = form.ranked ? v[static_cast<std::size_t>(base + 2)] : 0;
            if (nbelm < 0) stop({fio::format("(' !!! NEGATIVE ELEMENT COUNT IN ',A,' : ',I0)", matrix.shown, nbelm)});
            // Each element (row, column, value) takes 16 bytes of the element record that follows.
            check_fits(stop, "NUMBER OF ELEMENTS", nbelm, matrix.file, 16);
            growth.grow_to(Limit::MXELMT, nbelm);
            // Of the lower block, only J'' is compared.
            const bool match = jr == jl && js == up.j && cs == up.c && ps == up.p && iop == p;
            // A matching record with no elements ends the search for p with its entries left at 0;
            // a non-matching empty record has no element record to skip.
            if (nbelm == 0) {
                if (match) break;
                continue;
            }
            // The element record is taken before the match test, so a non-matching one is consumed
            // unread.
            fio::Record el = matrix.record(kMatrixEof);
            if (!match) continue;
            // The rank is 2 only when ILG is 2, and 1 for every other value, including when the
            // form has no ILG.
            if (a.rank != nullptr) (*a.rank)(p) = ilg == 2 ? 2 : 1;
            matrix.fields([&] {
                for (std::int32_t k = 1; k <= nbelm; ++k) {
                    a.li(k) = el.i32();
                    a.ko(k) = el.i32();
                    a.h(k) = el.f64();
                }
                return 0;
            });
            // Elements of a lower block that is not held are never used.
            if (nl > 0) {
                for (std::int32_t k = 1; k <= nbelm; ++k) {
                    const std::int32_t ko = a.ko(k), li = a.li(k);
                    if (ko < 1 || ko > up.n || li < 1 || li > nl)
                        stop({fio::format("(' !!! ELEMENT BEYOND ITS BLOCK IN ',A,' : OPERATOR ',I0,"
                                          "' UPPER ',I0,'/',I0,' LOWER ',I0,'/',I0)",
                                          matrix.shown, p, ko, up.n, li, nl)});
                    // The upper index ko comes first and the lower index li second; a repeated
                    // pair keeps the value read last.
                    a.dip(ko, li, q, p) = a.h(k);
                }
            }
            // Only the first matching record is used for each operator.
            break;
        }
    }
}

}  // namespace vorn::transition
