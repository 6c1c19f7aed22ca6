// The level programs of the C3v packages (eigvl, egv): for every (J, C) block of a Hamiltonian
// matrix-element file HA_, the block matrix assembled from the operators' elements weighted by the
// parameter values, diagonalized, its levels ordered by energy and written with their eigenvectors (VP_),
// their energies and sublevel compositions, with the eigenvalue derivatives for eigvl (ED_, EN_), and for
// egv the assembled matrices before diagonalization (ME_).
//
// The two programs share every step; what differs is a row of settings (LevelProgram) and the package
// profile it names (header and sublevel text widths, J integer or half-integer, the divisor that turns a
// vibrational code into its sublevel). A main program is one call:
//
//     int body() {
//         vorn::pyxane::mod_main_eigvl m;
//         m.alloc_all();
//         return vorn::levels::run_levels(vorn::levels::kEigvl, {m, m.egvc, m.pgdh, &m.pgde});
//     }
//     int main() { return vorn::run_program(body); }
//
// Control file: title; polyad label; level-count field (characters 2-3: the number n of level lines in
// the header of HA_); order label; JMAX (list-directed; integer, or real for half-integer J, at most 200);
// the parameter file name; eigvl only: an optional line 7 "database" for sublevel fractions instead of
// percentages.
//
// Stops: the " !!! " lines, the stop line, the J line (last J reached, -1 before the first block; JMAX, 0
// before it is read) and an empty line, exit status 1. An end of the parameter file inside the copier
// stops there with the copier's own lines. The inputs (HA_, parameter file) are opened before any output
// is created, and an output that would replace an input (the parameter file named like VP_) stops the
// run first (" !!! OUTPUT FILE WOULD REPLACE AN INPUT FILE : <name>"); every count and index read from HA_ is checked before it sizes an array or indexes one
// (" !!! BAD <ITEM> IN <HA_> RECORD <n> : <value>"); an HA_ that ends early or holds a record too short
// for its items stops with " !!! UNEXPECTED EOF IN <HA_> AT RECORD <n>" or
// " !!! ERROR READING <HA_> RECORD <n>".
#pragma once

#include <string_view>

#include "common/diag/mod_com_egvc.hpp"
#include "common/diag/mod_com_pgde.hpp"
#include "common/diag/mod_com_pgdh.hpp"
#include "common/frame/module.hpp"
#include "common/frame/profile.hpp"
#include "common/names/file_names.hpp"
#include "common/param/copiers.hpp"

namespace vorn::levels {

struct LevelProgram {
    std::string_view name;           // upper-case program name, "EIGVL"
    Package package;                 // widths, kind of J, sublevel divisor
    param::Member copier;            // the program's parameter-block copier
    std::string (*energy_file)(std::string_view polyad);  // names::energy_derivatives or names::energies
    bool derivatives;                // level records carry DERI(1..NBOPH)
    bool tag_line;                   // control line 7: "database" for fractions
    bool matrix_file;                // ME_: the assembled matrix of every block
};

inline constexpr LevelProgram kEigvl{"EIGVL", Package::Pyxane, param::Member::eigvl_iopab, names::energy_derivatives, true, true, false};
inline constexpr LevelProgram kEgv{"EGV", Package::Brunzel, param::Member::egv_iopab, names::energies, false, false, true};

// The arrays of the program's growth module.
struct LevelModules {
    GrowthModule& growth;
    mod_com_egvc& egvc;
    mod_com_pgdh& pgdh;
    mod_com_pgde* pgde;  // derivative vector (eigvl); nullptr without derivatives
};

// The whole run; returns the exit status of a normal end (a stop unwinds to run_program).
int run_levels(const LevelProgram& prog, const LevelModules& m);

}  // namespace vorn::levels
