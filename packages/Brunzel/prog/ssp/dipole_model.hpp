// The rovibronic dipole-moment operators of a band system between the lower polyad set P0..Pl and the
// upper polyad set P0..Pu: enumeration of every operator allowed by the development orders and by
// symmetry (the products that contain the species A2), the test of each vibronic operator against the
// vibronic sublevels of the top polyads Pl and Pu, its reduced matrix elements between a lower and an
// upper vibronic sublevel (one block each in the model file), and the final operator codes, sorted by
// rotational code within each pair of creation and annihilation sublevels.
//
//     DipoleMarks marks;
//     DipoleBuild db{m, writer, stop, marks};
//     int nv = db.build(sets);     // fills ICODVI .. ICODLL of m.dipomod; db.nop() operators
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "common/frame/run.hpp"
#include "common/model/md_file.hpp"
#include "packages/Brunzel/prog/mod/mod_main_muform.hpp"
#include "packages/Brunzel/prog/ssp/hamiltonian_model.hpp"
#include "packages/Brunzel/prog/ssp/model_build.hpp"

namespace vorn::brunzel {

// High-water marks of the construction.
struct DipoleMarks {
    HighWater mxopr;  // largest number of rotational operators enumerated for one candidate
    HighWater mxemr;  // largest RME count of one block
    HighWater mxocv;  // largest number of operators of one creation and annihilation sublevel pair
    HighWater mxopt;  // number of operator lines
};

// The two polyad sets: top polyads u (upper) and l (lower), the level counts of P0..P9 in each set, the
// development order of each lower polyad, and the vibrational and vibronic sublevel counts of Pu and Pl
// (IFFS, ICODES, INDS, IFFI, ICODEI and INDI filled).
struct DipoleSets {
    int u = 0;
    int l = 0;
    std::array<int, 10> nivs{};
    std::array<int, 10> nivi{};
    std::array<int, 10> orders{};
    int nsvs = 0;
    int nsvi = 0;
    int nsevs = 0;
    int nsevi = 0;
};

class DipoleBuild {
public:
    DipoleBuild(mod_main_muform& m, model::MdWriter& writer, const Stop& stop, DipoleMarks& marks);
    // Writes the vibronic-operator blocks and fills the operator arrays; returns the number of vibronic
    // operators (blocks).
    int build(const DipoleSets& s);
    int nop() const { return nop_; }

private:
    using Code = model::SublevelCode;
    struct Pair;
    void pair(const DipoleSets& s, int order, int q, const Code& c, const Code& a);
    bool candidate(const DipoleSets& s, Pair& p, int sign, int o, int t, int kel, int kve, int nr);
    double sum_factors(const DipoleSets& s, int ds, int ks, int dl, int kl, int kel, int omega_v, int kve);
    void append_pair();

    mod_main_muform& m_;
    model::MdWriter& w_;
    DipoleMarks& marks_;
    ModelBuild mb_;
    ComponentCounter counter_{};  // filled by the rotational enumeration; not used by the dipole model
    int nv_ = 0;
    int nop_ = 0;
    int noc_ = 0;
    // Sum over all lower and upper vibronic sublevel pairs of |E| for one electronic and vibronic
    // operator (it depends on the labels only, not on the vibrational sublevels).
    std::map<std::tuple<int, int, int, int, int, int, int>, double> sums_;
    // emrvib_ between a lower vibronic sublevel (bra) and an upper one (ket).
    VibronicFactors factors_;
};

}  // namespace vorn::brunzel
