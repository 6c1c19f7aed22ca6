// The rovibronic operators of the effective Hamiltonian of a polyad: enumeration of every operator
// allowed by the development orders and by symmetry, screening of the vibronic operators, their reduced
// matrix elements between the vibronic sublevels of the top polyad (one block each in the model file),
// and the final operator codes, sorted by rotational code within each pair of vibrational sublevels.
//
//     HamiltonianMarks marks;
//     HamiltonianBuild hb{m, writer, stop, marks};
//     int nvo = hb.build(polyads);     // fills ICODRO .. ICODSY of m.enform; hb.nop() operators
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <string>

#include "common/frame/run.hpp"
#include "common/model/mh_file.hpp"
#include "packages/Brunzel/prog/mod/mod_main_enform.hpp"
#include "packages/Brunzel/prog/ssp/model_build.hpp"

namespace vorn::brunzel {

// High-water marks of the construction.
struct HamiltonianMarks {
    HighWater mxopr_spin;      // length of the spin-operator list (3)
    HighWater mxopr_orbital;   // length of the orbital-operator list (6)
    HighWater mxopr_rot;       // largest number of rotational operators built for one label Kve
    HighWater mxocv;           // largest number of operator codes of one sublevel pair
    HighWater mxemr;           // largest number of elements of one vibronic operator
    HighWater mxoph;           // number of final operators
};

// The polyads P0..Pn: number of levels and development order of each (index p = 0..n).
struct PolyadOrders {
    int n = 0;
    std::array<int, 10> niv{};
    std::array<int, 10> iord{};
    int nse = 0;  // vibronic sublevels of the top polyad (ICODE, IND filled)
};

// emrvib_ between the vibronic sublevels of codes ci (bra) and cj (ket) for one electronic and vibronic
// operator. The value depends on the labels only and is met again and again, so each is computed once.
class VibronicFactors {
public:
    void get(std::int32_t ci, std::int32_t cj, int ds, int ks, int dl, int kl, int kel, int omega_v, int kve,
             double& f, int& flag);
    void clear() { cache_.clear(); }

private:
    std::map<std::array<std::int32_t, 9>, std::pair<double, int>> cache_;
};

class HamiltonianBuild {
public:
    HamiltonianBuild(mod_main_enform& m, model::MhWriter& writer, const Stop& stop, HamiltonianMarks& marks);
    // Writes the vibronic-operator blocks, fills the final operator arrays; returns the number of
    // retained vibronic operators.
    int build(const PolyadOrders& po);
    int nop() const { return nop_; }

private:
    using Code = model::SublevelCode;
    void pair(const PolyadOrders& po, int p, int vdeg, const Code& c, const Code& a);
    void vibronic_operator(int sign, const Code& c, const Code& a, int omega_v, int il, int is, int kel,
                           int kve, int nr, const PolyadOrders& po);
    void append_pair();
    double vib(const Code& bra, const Code& c, const Code& a, const Code& ket, int omega);

    using ElmrKey = std::array<std::int32_t, 29>;
    std::map<ElmrKey, double> elmr_cache_;
    VibronicFactors factors_;

    mod_main_enform& m_;
    model::MhWriter& w_;
    HamiltonianMarks& marks_;
    int nvo_ = 0;
    int nop_ = 0;
    int noc_ = 0;
    ModelBuild mb_;
};

// Vibronic sublevel code int(Ke + 50.5) 10000 + int(K + 50.5) 10 + (Kv + 2) and its parts.
inline std::int32_t vibronic_code(double ke, double k, int kv) {
    return static_cast<std::int32_t>(ke + 50.5) * 10000 + static_cast<std::int32_t>(k + 50.5) * 10 + (kv + 2);
}
inline double vibronic_ke(std::int32_t code) { return code / 10000 - 50.5; }
inline double vibronic_k(std::int32_t code) { return (code / 10) % 1000 - 50.5; }
inline int vibronic_kv(std::int32_t code) { return code % 10 - 2; }

// Total vibrational label of a sublevel code.
inline int total_label(const model::SublevelCode& s) { return s[6] % 10 - 2; }

}  // namespace vorn::brunzel
