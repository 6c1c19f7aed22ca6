// egv: energy levels of one polyad of a C3v molecule with half-integer J. For J = 0.5, 1.5, .. up to JMAX
// and the blocks C = 1, 2, 3 the Hamiltonian matrix of each block is assembled from the matrix-element
// file HA_ and the parameter values, written to the matrix file ME_, diagonalized and its levels ordered
// by energy; written are also the energy file EN_ (per level the energy and its sublevel percentages) and
// the eigenvector file VP_ (energies, eigenvectors, basis codes).
#include "common/frame/stop.hpp"
#include "common/levels/level_run.hpp"
#include "packages/Brunzel/prog/mod/mod_main_egv.hpp"

namespace {

int body() {
    vorn::brunzel::mod_main_egv m;
    m.alloc_all();
    return vorn::levels::run_levels(vorn::levels::kEgv, {m, m.egvc, m.pgdh, nullptr});
}

}  // namespace

int main() { return vorn::run_program(body); }
