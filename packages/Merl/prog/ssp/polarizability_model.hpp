// The polarizability operators of a Raman transition between the upper polyad set P0..Pu and the lower set
// P0..Pl of an octahedral XY6 molecule: for every lower-set polyad Pp paired with Pp+(u-l), every pair of
// levels (creation level of Pp, annihilation level of Pp+(u-l)) and every pair of their sublevels, the
// vibrational operators [creation x annihilation] of each species are coupled with the rotational
// operators of degree Omega <= dp + 1 - (quanta of both levels) whose product carries a component of the
// polarizability (A1 of rank 0, E or F2 of rank 2). Each retained vibrational operator is one block of the
// model file (its reduced elements between the sublevels of Pl and Pu); each coupled operator is one
// parameter, its codes sorted by rotational code within the sublevel pair.
//
//     PolarizabilityMarks marks;
//     PolarizabilityBuild pb{m, writer, stop, marks};
//     int nblock = pb.build(sets, nsvs, nsvi);  // fills ICODRO .. ICODVI and ICODAN; pb.nop() operators
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "common/frame/garray.hpp"
#include "common/frame/high_water.hpp"
#include "common/frame/stop.hpp"
#include "common/model/mp_file.hpp"
#include "packages/Merl/prog/mod/mod_main_alform.hpp"

namespace vorn::merl {

using Sublevel = std::array<std::int32_t, 8>;

// Sublevel i of a list of eight-word sublevel codes (IFFS, IFFI, IKVC ...).
inline Sublevel sublevel_column(const GArray<std::int32_t, 2>& list, int i) {
    Sublevel s{};
    for (int w = 1; w <= 8; ++w) s[static_cast<std::size_t>(w - 1)] = list(w, i);
    return s;
}

// The six quantum numbers of level t of polyad p (NVIBS or NVIBI).
inline std::array<int, 6> level_quanta(const GArray<std::int32_t, 3>& nvib, int p, int t) {
    std::array<int, 6> v{};
    for (int k = 1; k <= 6; ++k) v[static_cast<std::size_t>(k - 1)] = nvib(p + 1, t, k);
    return v;
}

// High-water marks of the construction.
struct PolarizabilityMarks {
    HighWater mxemr;  // largest number of elements of one vibrational operator
    HighWater mxocv;  // largest number of operator codes of one sublevel pair
    HighWater mxopt;  // number of final operators
    HighWater mxopr;  // largest number of rotational operators of one (species, component, parity)
};

// The two polyad sets: top polyads u and l, number of levels of each polyad, and the development order of
// each lower-set polyad. The levels' quanta are NVIBS (upper set) and NVIBI (lower set) of mod_com_dipomod.
struct RamanSets {
    int u = 0;
    int l = 0;
    std::array<int, 10> nlev_upper{};
    std::array<int, 10> nlev_lower{};
    std::vector<int> orders;
};

class PolarizabilityBuild {
public:
    PolarizabilityBuild(mod_main_alform& m, model::MpWriter& writer, const Stop& stop, PolarizabilityMarks& marks);
    // Writes the vibrational-operator blocks between the nsvi sublevels of Pl (IFFI) and the nsvs of Pu
    // (IFFS) and fills the final operator arrays; returns the number of blocks written.
    int build(const RamanSets& sets, int nsvs, int nsvi);
    int nop() const { return nopt_; }

private:
    void level_pair(const RamanSets& sets, int p, int e, int ma, const std::array<int, 6>& vc,
                    const std::vector<Sublevel>& cres);
    // Every operator of one sublevel pair; false when the pair's parity product is u (the level pair
    // connects nothing).
    bool sublevel_pair(const Sublevel& cre, const Sublevel& ann, int omax);
    // Rotational operators of parity f and degree <= omax that carry component comp with species gamma,
    // listed into IROCO/ICODRA; returns their number.
    int rotational_operators(int comp, int f, int omax, int gamma);
    void block(const Sublevel& cre, const Sublevel& ann, int f, int gamma, double phi, double dn, int nrot);
    void append_pair();

    mod_main_alform& m_;
    model::MpWriter& w_;
    const Stop& stop_;
    PolarizabilityMarks& marks_;
    int nsvs_ = 0;
    int nsvi_ = 0;
    int nblock_ = 0;
    int nopt_ = 0;
    int nocv_ = 0;
    // Codes of the current level pair.
    int icodvc_ = 0, icodva_ = 0, vc6_ = 0, va6_ = 0;
};

}  // namespace vorn::merl
