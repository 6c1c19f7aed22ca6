// Basis file FN_ of the C4v package for a list of vibrational sublevels, built in the chain
// O(3) > O > C4v and written through the shared FN_ writer (two codes per function, integer J):
// for every J and C4v block IC, every sublevel s (in order), every cubic species rho of J with its
// multiplicity index m, and every C4v species r of rho whose product with the sublevel species holds IC,
// one function NVCOD = s*1000 + a*100 + b*10 + c, NRCOD = m*100 + rho*10 + r.
//
//     std::vector<vorn::test::TolvanSublevel> sv = {{0, 0, 1}};     // one A1 sublevel
//     vorn::test::write_tolvan_fn(dir / "FN_P0_", sv, 1, 10);      // NLEV 1, J = 0..10
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/model/fn_file.hpp"
#include "common/reduced/oscillator.hpp"
#include "packages/Tolvan/prog/ssp/c4v.hpp"

namespace vorn::test {

struct TolvanSublevel {
    int a = 0, b = 0;  // vibrational labels compared by scalar operators
    int c = 1;         // C4v species
};

// C4v species contained in the cubic species rho (g parity), in ascending order.
inline std::vector<int> tolvan_c4v_of(int rho) {
    std::vector<int> out;
    for (int r = 1; r <= 5; ++r)
        if (tolvan::isctc_(rho, 1, r)) out.push_back(r);
    return out;
}

// The (NVCOD, NRCOD) codes of block (j, ic).
inline std::vector<std::array<std::int32_t, 2>> tolvan_block(const std::vector<TolvanSublevel>& sv, int j, int ic) {
    std::vector<std::array<std::int32_t, 2>> f;
    for (std::size_t s = 0; s < sv.size(); ++s) {
        const TolvanSublevel& v = sv[s];
        for (int rho = 1; rho <= 5; ++rho)
            for (int m = 0; m < nsym1_(j, 1, rho); ++m)
                for (int r : tolvan_c4v_of(rho))
                    if (tolvan::ctrc4v_(v.c, r, ic))
                        f.push_back({static_cast<std::int32_t>((s + 1) * 1000 + v.a * 100 + v.b * 10 + v.c),
                                     m * 100 + rho * 10 + r});
    }
    return f;
}

inline model::FnFile tolvan_fn(const std::vector<TolvanSublevel>& sv, int nlev, int jmax) {
    model::FnFile f;
    f.head.header = {"basis header 1", "basis header 2", "basis header 3"};
    f.head.title = "basis title";
    for (int k = 0; k < nlev + 4; ++k) f.head.lines.push_back("basis line");
    f.head.nsv = static_cast<std::int32_t>(sv.size());
    f.head.count_text = " VIBRATIONAL SUBLEVEL(S)";
    f.head.after_count = "after count";
    for (std::size_t s = 0; s < sv.size(); ++s) f.head.sublevels.push_back("sublevel");
    for (int j = 0; j <= jmax; ++j)
        for (int ic = 1; ic <= 5; ++ic) {
            model::FnBlock b;
            b.j = j;
            b.c = ic;
            for (const auto& code : tolvan_block(sv, j, ic)) b.codes.push_back({code[0], code[1], 0});
            b.n = static_cast<std::int32_t>(b.codes.size());
            b.nelma = b.n * (b.n + 1) / 2;
            f.blocks.push_back(b);
        }
    return f;
}

inline void write_fn_file(const std::filesystem::path& p, const model::FnFile& f) {
    model::FnWriter w(model::FnSettings::for_package(Package::Tolvan, 100));
    w.open(p.string());
    w.head(f.head);
    for (const model::FnBlock& b : f.blocks) w.block(b);
    w.close();
}

inline void write_tolvan_fn(const std::filesystem::path& p, const std::vector<TolvanSublevel>& sv, int nlev, int jmax) {
    write_fn_file(p, tolvan_fn(sv, nlev, jmax));
}

}  // namespace vorn::test
