// eigvl: energy levels of one polyad of a C3v molecule with integer J. For J = 0..JMAX and the blocks
// C = 1, 2, 3 the Hamiltonian matrix of each block is assembled from the matrix-element file HA_ and the
// parameter values, diagonalized and its levels ordered by energy; written are the eigenvector file VP_
// (energies, eigenvectors, basis codes) and the energy-derivative file ED_ (per level the energy, its
// derivatives with respect to every parameter and its sublevel composition, in percentages or, with the
// control line "database", in fractions).
#include "common/frame/stop.hpp"
#include "common/levels/level_run.hpp"
#include "packages/Pyxane/prog/mod/mod_main_eigvl.hpp"

namespace {

int body() {
    vorn::pyxane::mod_main_eigvl m;
    m.alloc_all();
    return vorn::levels::run_levels(vorn::levels::kEigvl, {m, m.egvc, m.pgdh, &m.pgde});
}

}  // namespace

int main() { return vorn::run_program(body); }
