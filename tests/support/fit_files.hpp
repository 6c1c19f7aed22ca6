// Test-support writers of the fit's level and transition files (no program of the suite on main writes
// them yet): the fit energy-derivative file XED_, the fit eigenvector file XVP_ and the fit
// transition-moment derivative file XTRO_, as records (record_plan.hpp).
//
//   XED_:  NSV | NSV sublevel texts (99 characters) | NBOPH | per block: J, C, P, NFB, then per state
//          three records: the energy, its NBOPH derivatives, the NSV integer percentages
//   XVP_:  per block: J, C, P, N | the N energies | N rows: NVCOD, NRCOD, N coefficients
//   XTRO_: NBOTR | per block pair: J, C, P, N of the upper block, then of the lower block | per level
//          pair: upper index, lower index, moment, its NBOTR derivatives
//
//     vorn::test::XedFile f;
//     f.sublevels = {"v1", "v2"};
//     f.nboph = 1;
//     f.blocks.push_back({0, 1, 1, {{100.0, {1.0}, {60, 40}}}});
//     vorn::test::write_records(dir / "XED_P1_", vorn::test::xed_records(f));
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/record_plan.hpp"

namespace vorn::test {

inline constexpr std::size_t kFitSublevelWidth = 99;

struct XedState {
    double energy = 0;
    std::vector<double> deri;          // NBOPH derivatives
    std::vector<std::int32_t> icent;   // NSV percentages
};

struct XedBlock {
    std::int32_t j = 0, c = 1, p = 1;
    std::vector<XedState> states;      // NFB = states.size()
};

struct XedFile {
    std::vector<std::string> sublevels;  // NSV texts
    std::int32_t nboph = 0;
    std::vector<XedBlock> blocks;
};

inline RecordPlan xed_records(const XedFile& f) {
    RecordPlan r;
    r.push_back(rec_ints({static_cast<std::int32_t>(f.sublevels.size())}));
    for (const auto& s : f.sublevels) r.push_back(rec_text(s, kFitSublevelWidth));
    r.push_back(rec_ints({f.nboph}));
    for (const auto& b : f.blocks) {
        r.push_back(rec_ints({b.j, b.c, b.p, static_cast<std::int32_t>(b.states.size())}));
        for (const auto& s : b.states) {
            r.push_back(rec_reals({s.energy}));
            r.push_back(rec_reals(s.deri));
            r.push_back(rec_ints(s.icent));
        }
    }
    return r;
}

struct XvpRow {
    std::int32_t nvcod = 0, nrcod = 0;
    std::vector<double> coef;  // N coefficients
};

struct XvpBlock {
    std::int32_t j = 0, c = 1, p = 1;
    std::vector<double> energies;  // N
    std::vector<XvpRow> rows;      // N
};

inline RecordPlan xvp_records(const std::vector<XvpBlock>& blocks) {
    RecordPlan r;
    for (const auto& b : blocks) {
        r.push_back(rec_ints({b.j, b.c, b.p, static_cast<std::int32_t>(b.energies.size())}));
        if (b.energies.empty()) continue;
        r.push_back(rec_reals(b.energies));
        for (const auto& row : b.rows) {
            fio::RecordBuilder x;
            x.i32(row.nvcod).i32(row.nrcod);
            for (double c : row.coef) x.f64(c);
            r.push_back(x);
        }
    }
    return r;
}

// One level pair of a transition file: indices (ranks) of the upper and lower level, the moment and its
// derivatives with respect to the transition operators.
struct MomentPair {
    std::int32_t ik = 1, il = 1;
    double tm = 0;
    std::vector<double> deri;
};

// One block pair: the eight header integers (J, C, P, N upper; J, C, P, N lower) and its N'·N'' pairs,
// upper level outer, lower level inner.
struct MomentBlockPair {
    std::vector<std::int32_t> head;  // 8 integers
    std::vector<MomentPair> pairs;
};

inline void append_moment_pairs(RecordPlan& r, const std::vector<MomentBlockPair>& bps) {
    for (const auto& bp : bps) {
        r.push_back(rec_ints(bp.head));
        for (const auto& p : bp.pairs) {
            fio::RecordBuilder x;
            x.i32(p.ik).i32(p.il).f64(p.tm);
            for (double d : p.deri) x.f64(d);
            r.push_back(x);
        }
    }
}

inline RecordPlan xtro_records(std::int32_t nbotr, const std::vector<MomentBlockPair>& bps) {
    RecordPlan r;
    r.push_back(rec_ints({nbotr}));
    append_moment_pairs(r, bps);
    return r;
}

}  // namespace vorn::test
