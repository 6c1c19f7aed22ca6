// Test-support writer of the transition matrix-element files DI_ and PO_ in the forms that the
// transition programs read:
//
//   momc DI_ (C3v, integer J): upper block (J, C, N), block pair (J, C, N, J'', C'', N''), operator
//        record of those six integers, IOP and NBELM; 112-character texts, 80-character sublevel texts.
//   momc PO_: the same with ILG after NBELM (nine integers), the layout the polarizability element
//        program writes.
//   linemo DI_ / PO_ (D2h): every block carries its parity (J, C, P, N); operator records of ten
//        integers (DI_) or twelve (PO_: ILG and one more); 140-character texts, 99-character sublevels.
//   fit DI_ / PO_ (D2h, the least-squares fit): linemo's files; the fit reads the leading ten integers of
//        an operator record (DI_) or eleven (PO_: ILG), so kFitPo writes ILG alone after NBELM.
//   fzlevs DI_ (cubic): as momc's DI_ with 58-character sublevel texts.
//   fzelem PO_ (D2h): as linemo's PO_ with thirteen integers in an operator record (ILG, ISEL and one
//        more after NBELM).
//
// Record plan of the header: 3 texts, one 40-character text, n_up + n_low + 4 texts (n_up, n_low: the
// level counts of the control words), (NSVS, caption), NSVS sublevel texts, (NSVI, caption), NSVI texts,
// 3 texts, the 67-character title record, (NBOTR, " ROVIBRATIONAL OPERATORS"). Then the upper blocks in
// the order given: the upper record; for each pair its block-pair record and, when its N'' is not 0,
// the operator records in the order given, each followed by its element record (LI, KO, H triples)
// when NBELM is not 0.
//
//     vorn::test::MeFile me;
//     me.nbotr = 1;
//     auto& u = me.upper(0, 1, 1, 2);                   // J'=0, C'=1, two basis functions
//     u.pair(1, 1, 1, 2).op(1, {{1, 2, 0.5}});          // J''=1, C''=1: element LI=1, KO=2
//     vorn::test::write_me(dir / "DI_P1mP1_D1_", vorn::test::kMomcDi, me);
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/fio/records.hpp"

namespace vorn::test {

struct MeForm {
    bool parity;         // blocks carry a parity index
    int header_width;    // model-line texts
    int caption_width;   // text of a sublevel count record
    int sublevel_width;  // sublevel texts
    int op_extra;        // integers after NBELM in an operator record
};

inline constexpr MeForm kMomcDi{false, 112, 112, 80, 0};
inline constexpr MeForm kMomcPo{false, 112, 112, 80, 1};
inline constexpr MeForm kLinemoDi{true, 140, 140, 99, 0};
inline constexpr MeForm kLinemoPo{true, 140, 140, 99, 2};
inline constexpr MeForm kFitDi = kLinemoDi;
inline constexpr MeForm kFitPo{true, 140, 140, 99, 1};
inline constexpr MeForm kFzlevsDi{false, 112, 112, 58, 0};
inline constexpr MeForm kFzelemPo{true, 140, 140, 99, 3};

struct MeElement {
    std::int32_t li, ko;
    double h;
};

struct MeOperator {
    std::int32_t iop = 1;
    std::int32_t ilg = 0;
    std::int32_t isel = 0;  // part index of a rank-2 operator (the integer after ILG)
    std::vector<MeElement> elements;
    std::optional<std::int32_t> nbelm;  // the NBELM written; unset: elements.size()
    // The block fields written in the record; unset: those of its block pair.
    std::optional<std::int32_t> j, jl;
};

struct MePair {
    std::int32_t jl = 0, cl = 1, pl = 1, nl = 0;
    std::vector<MeOperator> ops;
    MePair& op(std::int32_t iop, std::vector<MeElement> elements, std::int32_t ilg = 0, std::int32_t isel = 0) {
        MeOperator o;
        o.iop = iop;
        o.ilg = ilg;
        o.isel = isel;
        o.elements = std::move(elements);
        ops.push_back(std::move(o));
        return *this;
    }
};

struct MeUpper {
    std::int32_t j = 0, c = 1, p = 1, n = 0;
    std::vector<MePair> pairs;
    MePair& pair(std::int32_t jl, std::int32_t cl, std::int32_t pl, std::int32_t nl) {
        pairs.push_back(MePair{jl, cl, pl, nl, {}});
        return pairs.back();
    }
};

struct MeFile {
    int nlev_up = 1, nlev_low = 1;
    std::vector<std::string> upper_sublevels = {"upper sublevel 1"};
    std::vector<std::string> lower_sublevels = {"lower sublevel 1"};
    std::int32_t nbotr = 1;
    std::vector<MeUpper> uppers;
    MeUpper& upper(std::int32_t j, std::int32_t c, std::int32_t p, std::int32_t n) {
        uppers.push_back(MeUpper{j, c, p, n, {}});
        return uppers.back();
    }
};

inline void write_me(const std::filesystem::path& path, const MeForm& form, const MeFile& me) {
    fio::RecordWriter w;
    w.open(path.string());
    fio::RecordBuilder r;
    auto text = [&](const std::string& s, int width) {
        r.clear();
        w.write(r.text(s, static_cast<std::size_t>(width)));
    };
    for (int k = 1; k <= 3; ++k) text("model line " + std::to_string(k), form.header_width);
    text("model line 4", 40);
    for (int k = 0; k < me.nlev_up + me.nlev_low + 4; ++k) text("model level line " + std::to_string(k + 1), form.header_width);
    for (const auto* list : {&me.upper_sublevels, &me.lower_sublevels}) {
        r.clear();
        w.write(r.i32(static_cast<std::int32_t>(list->size()))
                    .text(list == &me.upper_sublevels ? "  UPPER SUBLEVELS" : "  LOWER SUBLEVELS",
                          static_cast<std::size_t>(form.caption_width)));
        for (const auto& s : *list) text(s, form.sublevel_width);
    }
    for (int k = 1; k <= 3; ++k) text("model trailer " + std::to_string(k), form.header_width);
    text(" ROVIBRATIONAL MATRIX ELEMENTS  -  test stamp", 67);
    r.clear();
    w.write(r.i32(me.nbotr).text(" ROVIBRATIONAL OPERATORS", 24));
    for (const MeUpper& u : me.uppers) {
        auto upper_fields = [&](fio::RecordBuilder& b, std::int32_t j) {
            b.i32(j).i32(u.c);
            if (form.parity) b.i32(u.p);
            b.i32(u.n);
        };
        r.clear();
        upper_fields(r, u.j);
        w.write(r);
        for (const MePair& pr : u.pairs) {
            auto pair_fields = [&](fio::RecordBuilder& b, std::int32_t j, std::int32_t jl) {
                upper_fields(b, j);
                b.i32(jl).i32(pr.cl);
                if (form.parity) b.i32(pr.pl);
                b.i32(pr.nl);
            };
            r.clear();
            pair_fields(r, u.j, pr.jl);
            w.write(r);
            if (pr.nl == 0) continue;
            for (const MeOperator& o : pr.ops) {
                const std::int32_t nbelm = o.nbelm ? *o.nbelm : static_cast<std::int32_t>(o.elements.size());
                r.clear();
                pair_fields(r, o.j ? *o.j : u.j, o.jl ? *o.jl : pr.jl);
                r.i32(o.iop).i32(nbelm);
                for (int k = 0; k < form.op_extra; ++k) r.i32(k == 0 ? o.ilg : k == 1 ? o.isel : 0);
                w.write(r);
                if (nbelm == 0) continue;
                r.clear();
                for (const MeElement& e : o.elements) r.i32(e.li).i32(e.ko).f64(e.h);
                w.write(r);
            }
        }
    }
}

}  // namespace vorn::test
