// Pieces of the operator construction shared by the model builders of this package (the Hamiltonian
// model and the dipole model): the electronic operator lists, the rotational operators of one
// combination, and the checks that keep packed codes decodable.
//
//     vorn::brunzel::ModelBuild mb{growth, model, run.stopper()};
//     mb.electronic_lists(mark_spin, mark_orbital);        // IELCOS = 2 111 113, IELCOL = 2 111 ... 224
//     ComponentCounter counter{};                          // cleared per (Omega_v, sign)
//     int nr = mb.rotational_operators(budget, parity, skip_trivial, kel, counter, mark_rot);
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/frame/module.hpp"
#include "common/frame/run.hpp"
#include "common/frame/stop.hpp"
#include "common/model/operator_codes.hpp"
#include "packages/Brunzel/prog/mod/mod_com_model.hpp"

namespace vorn::brunzel {

// Rotational operators generated per component label k, indexed k + 1 (0- at index 0).
using ComponentCounter = std::array<std::int32_t, 50>;

// Electronic operator code 110 degree + (label + 2); degree = code / 100, label = code % 10 - 2.
inline int electronic_degree(int code) { return code / 100; }
inline int electronic_label(int code) { return code % 10 - 2; }

// Rotational code 1000 Omega + 100 K + 10 (k + 2) + (Kel + 2) and its parts.
inline int rotational_component(int code) { return (code / 10) % 10 - 2; }

// The seven codes of candidate operator n in the builders' work arrays (IDRO ... IDSY).
inline model::OperatorCodes candidate_codes(const mod_com_model& m, int n) {
    return {.rot = m.IDRO(n), .vib = m.IDVI(n), .spin = m.IDELS(n), .orb = m.IDELL(n), .crea = m.IDVC(n),
            .anni = m.IDVA(n), .sym = m.IDSY(n)};
}

// The seven codes of final operator k of a module that keeps them in ICODRO ... ICODSY (mod_com_enform,
// mod_com_dipomod): read and written as one record.
template <class Module>
model::OperatorCodes operator_codes(const Module& m, int k) {
    return {.rot = m.ICODRO(k), .vib = m.ICODVI(k), .spin = m.ICODLS(k), .orb = m.ICODLL(k), .crea = m.ICODVC(k),
            .anni = m.ICODVA(k), .sym = m.ICODSY(k)};
}
template <class Module>
void set_operator_codes(Module& m, int k, const model::OperatorCodes& op) {
    m.ICODRO(k) = op.rot;
    m.ICODVI(k) = op.vib;
    m.ICODLS(k) = op.spin;
    m.ICODLL(k) = op.orb;
    m.ICODVC(k) = op.crea;
    m.ICODVA(k) = op.anni;
    m.ICODSY(k) = op.sym;
}

struct ModelBuild {
    ModelBuild(GrowthModule& g, mod_com_model& m, const Stop& s) : growth(g), model(m), stop(s) {}

    GrowthModule& growth;
    mod_com_model& model;
    // The stop after a " !!! " line.
    Stop stop;

    // Rebuilds IELCOS (2, 111, 113) and IELCOL (2, 111, 113, 222, 223, 224), one entry at a time,
    // growing MXOPR when an entry is beyond it; raises the two marks to the list lengths.
    void electronic_lists(HighWater& spin_mark, HighWater& orbital_mark);

    // Builds the rotational operators of one combination into IROCO(1..NR) and returns NR:
    // Omega = parity, parity + 2, ..., budget (none when budget < parity, or when budget < minimum);
    // Omega is skipped when `trivial` (no vibrational quanta and no electronic degree) and Omega = 0;
    // K = Omega, Omega - 2, ..., parity; components 0- (odd K) or 0+ (even K), then 1..K. Each operator
    // adds 1 to the counter of its component; the mark is raised to NR, MXOPR grown when NR exceeds it.
    int rotational_operators(int budget, int parity, int minimum, bool trivial, int kel, ComponentCounter& counter,
                             HighWater& rot_mark);

    // Rank K and component k of the rotational operators IROCO(1..NR) of the last call.
    std::vector<std::pair<int, int>> parts;

    // Stops (see digit) when rank or component code of rotational operator r does not fit its digit;
    // called for the operators whose code is kept.
    void check_rotational(int r) const;

    // Stops with " !!! <what> <value> DOES NOT FIT ONE DIGIT OF THE OPERATOR CODE" when value > 9.
    void digit(std::string_view what, int value) const;
};

}  // namespace vorn::brunzel
