// Test-support writers of the matrix-element and basis-function files in the record plans that the text
// dumps read, for the cases that the writing programs never produce (no level line, element indices of
// nine digits, files cut inside a block) and for the polarizability file of the C3v package, whose
// writing program is not on main yet. Records only (record_plan.hpp), so that a test can cut the file
// after any record.
//
// Head of every file: three texts (T), one of 40 characters, three texts (T), the level lines (T), one
// text (T); then
//   HA_ (C4v, T = 112):  NSV + text | one text | NSV sublevel texts (100) | three texts | title (67) |
//                        NBOPH + text (24)
//   FN_ (C3v, T = 140):  NSV + text | one text | NSV sublevel texts (122)
//   DI_ (C3v half-integer, T = 140, sublevels 122) and PO_ (C3v, T = 112, sublevels 80):
//                        NSVS + text | NSVS texts | NSVI + text | NSVI texts | three texts | title (67) |
//                        NBOTR + text (24)
//
//     vorn::test::ElementHead h = vorn::test::ElementHead::po();
//     h.levels = {" UPPER LEVEL  1 : ...", " LOWER LEVEL  1 : ..."};
//     h.upper = {"sublevel"};  h.lower = {"sublevel"};  h.nop = 1;
//     vorn::test::RecordPlan plan = vorn::test::element_head(h);
//     vorn::test::po_block(plan, 0, 1, 1, {{0, 1, 1, {{{1, 1, 0.5}}}}, ...});
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/record_plan.hpp"

namespace vorn::test {

struct ElementHead {
    enum class Kind { HA, FN, DI, PO };
    Kind kind = Kind::HA;
    std::size_t text = 112;
    std::size_t sublevel = 100;
    std::vector<std::string> levels;  // level lines (upper then lower for DI_ and PO_)
    std::vector<std::string> upper;   // sublevel texts (the only list of HA_ and FN_)
    std::vector<std::string> lower;   // lower sublevel texts (DI_, PO_)
    std::int32_t nop = 0;             // operator count (not in FN_)

    static ElementHead ha() { return {Kind::HA, 112, 100, {}, {}, {}, 0}; }
    static ElementHead fn() { return {Kind::FN, 140, 122, {}, {}, {}, 0}; }
    static ElementHead di() { return {Kind::DI, 140, 122, {}, {}, {}, 0}; }
    static ElementHead po() { return {Kind::PO, 112, 80, {}, {}, {}, 0}; }
};

inline RecordPlan element_head(const ElementHead& h) {
    RecordPlan r;
    const std::size_t t = h.text;
    for (int i = 1; i <= 3; ++i) r.push_back(rec_text("TITLE LINE " + std::to_string(i), t));
    r.push_back(rec_text("STAMP OF THE MODEL", 40));
    r.push_back(rec_text("", t));
    r.push_back(rec_text("  POLYAD", t));
    r.push_back(rec_text("", t));
    for (const auto& l : h.levels) r.push_back(rec_text(l, t));
    r.push_back(rec_text("", t));
    auto count = [&r, t](const std::vector<std::string>& texts, const std::string& caption) {
        fio::RecordBuilder b;
        b.i32(static_cast<std::int32_t>(texts.size())).text(caption, t);
        r.push_back(b);
    };
    if (h.kind == ElementHead::Kind::HA || h.kind == ElementHead::Kind::FN) {
        count(h.upper, " VIBRATIONAL SUBLEVEL(S) :");
        r.push_back(rec_text("", t));
        for (const auto& s : h.upper) r.push_back(rec_text(s, h.sublevel));
        if (h.kind == ElementHead::Kind::FN) return r;
    } else {
        count(h.upper, " VIBRATIONAL SUBLEVEL(S) OF UPPER POLYAD :");
        for (const auto& s : h.upper) r.push_back(rec_text(s, h.sublevel));
        count(h.lower, " VIBRATIONAL SUBLEVEL(S) OF LOWER POLYAD :");
        for (const auto& s : h.lower) r.push_back(rec_text(s, h.sublevel));
    }
    for (int i = 0; i < 3; ++i) r.push_back(rec_text("", t));
    r.push_back(rec_text(" ROVIBRATIONAL MATRIX ELEMENTS  -  TEST STAMP", 67));
    fio::RecordBuilder b;
    b.i32(h.nop).text(" ROVIBRATIONAL OPERATORS", 24);
    r.push_back(b);
    return r;
}

struct Element {
    std::int32_t li = 1, ko = 1;
    double h = 0;
};

inline fio::RecordBuilder rec_elements(const std::vector<Element>& el) {
    fio::RecordBuilder b;
    for (const auto& e : el) b.i32(e.li).i32(e.ko).f64(e.h);
    return b;
}

// One (J, C) block of an HA_ file: header, codes (NVCOD, NRCOD pairs) and, when it has functions, one
// operator record per operator (elements of operator p at ops[p-1], none when not given).
inline void ha_block(RecordPlan& r, std::int32_t j, std::int32_t c,
                     const std::vector<std::pair<std::int32_t, std::int32_t>>& codes, std::int32_t nop,
                     const std::vector<std::vector<Element>>& ops = {}) {
    const auto n = static_cast<std::int32_t>(codes.size());
    r.push_back(rec_ints({j, c, n * (n + 1) / 2, n}));
    if (n == 0) return;
    fio::RecordBuilder b;
    for (const auto& [v, rot] : codes) b.i32(v).i32(rot);
    r.push_back(b);
    for (std::int32_t p = 1; p <= nop; ++p) {
        static const std::vector<Element> none;
        const auto& el = static_cast<std::size_t>(p) <= ops.size() ? ops[static_cast<std::size_t>(p - 1)] : none;
        r.push_back(rec_ints({j, c, n * (n + 1) / 2, n, p, static_cast<std::int32_t>(el.size())}));
        if (!el.empty()) r.push_back(rec_elements(el));
    }
}

// One block of an FN_ file of the half-integer package: header (J real, C, N(N+1)/2, N) and the code
// triples.
inline void fn_block(RecordPlan& r, double j, std::int32_t c, const std::vector<std::vector<std::int32_t>>& codes) {
    const auto n = static_cast<std::int32_t>(codes.size());
    fio::RecordBuilder h;
    h.f64(j).i32(c).i32(n * (n + 1) / 2).i32(n);
    r.push_back(h);
    if (n == 0) return;
    fio::RecordBuilder b;
    for (const auto& t : codes)
        for (std::int32_t x : t) b.i32(x);
    r.push_back(b);
}

// A lower block of a transition file: its J, symmetry and function count and the elements of each
// operator (ops[p-1]; every operator has its record, with NBELM = 0 when it has no element).
struct LowerBlock {
    double j = 0;
    std::int32_t c = 1, n = 0;
    std::vector<std::vector<Element>> ops;
};

// An upper block of a DI_ file (J real): header, and when nfbs > 0 the given lower blocks.
inline void di_block(RecordPlan& r, double js, std::int32_t cs, std::int32_t nfbs, std::int32_t nop,
                     const std::vector<LowerBlock>& lows) {
    fio::RecordBuilder h;
    h.f64(js).i32(cs).i32(nfbs);
    r.push_back(h);
    if (nfbs == 0) return;
    for (const auto& l : lows) {
        fio::RecordBuilder b;
        b.f64(js).i32(cs).i32(nfbs).f64(l.j).i32(l.c).i32(l.n);
        r.push_back(b);
        if (l.n == 0) continue;
        for (std::int32_t p = 1; p <= nop; ++p) {
            static const std::vector<Element> none;
            const auto& el = static_cast<std::size_t>(p) <= l.ops.size() ? l.ops[static_cast<std::size_t>(p - 1)] : none;
            fio::RecordBuilder o;
            o.f64(js).i32(cs).i32(nfbs).f64(l.j).i32(l.c).i32(l.n).i32(p).i32(static_cast<std::int32_t>(el.size()));
            r.push_back(o);
            if (!el.empty()) r.push_back(rec_elements(el));
        }
    }
}

// An upper block of a PO_ file (J integer): header (JS, ICS, NFBS), and when nfbs > 0 the given lower
// blocks; operator records of nine integers ending with ILG.
inline void po_block(RecordPlan& r, std::int32_t js, std::int32_t cs, std::int32_t nfbs, std::int32_t nop,
                     const std::vector<LowerBlock>& lows, std::int32_t ilg = 1) {
    r.push_back(rec_ints({js, cs, nfbs}));
    if (nfbs == 0) return;
    for (const auto& l : lows) {
        const auto ji = static_cast<std::int32_t>(l.j);
        r.push_back(rec_ints({js, cs, nfbs, ji, l.c, l.n}));
        if (l.n == 0) continue;
        for (std::int32_t p = 1; p <= nop; ++p) {
            static const std::vector<Element> none;
            const auto& el = static_cast<std::size_t>(p) <= l.ops.size() ? l.ops[static_cast<std::size_t>(p - 1)] : none;
            r.push_back(rec_ints({js, cs, nfbs, ji, l.c, l.n, p, static_cast<std::int32_t>(el.size()), ilg}));
            if (!el.empty()) r.push_back(rec_elements(el));
        }
    }
}

}  // namespace vorn::test
