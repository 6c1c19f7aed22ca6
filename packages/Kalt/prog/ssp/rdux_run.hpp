// rdux: prunes the Hamiltonian model of a polyad. Every operator whose parameter value in the H part of
// the parameter file is exactly zero (0.0 or -0.0) is dropped from the operator list of the model file
// and from the H part of the parameter file, and both counts are rewritten.
//
// The inputs are never modified: the pruned copies are written beside them as "<parameter file>_rdux_temp"
// and "<model file>_rdux_temp", and the list file `rdux_temp` names the two input files (one per line, 120
// characters) for the caller who puts the copies in place. The three files take their names together at
// the normal end of the run, so that the list exists only next to a complete pair of copies from the same
// run; a run that stops leaves every earlier file as it was.
//
// Control file (`control`):
//     title stamp                  first 32 characters
//     polyad label                 first 11 characters ("P2")
//     level-count label            first 11 characters; the number of levels in columns 2-3 ("N3")
//     order label                  first 11 characters ("D446")
//     parameter file name          first 120 characters
// The model file is names::hamiltonian_model of the polyad and order labels ("MH_P2_D446").
//
// Both inputs are read whole and checked before any output is replaced: a model file whose line groups
// do not follow the layout, a parameter file that ends early or holds a malformed number, and a model
// whose operator count differs from the count of the H part each stop the run with a " !!! " line.
#pragma once

#include <string_view>

namespace vorn::kalt::rdux {

// The list file.
inline constexpr std::string_view FOUT = "rdux_temp";
// Suffix of the two work files.
inline constexpr std::string_view kWorkSuffix = "_rdux_temp";

// The whole run, inside the run frame (stops unwind to run_program).
int run();

}  // namespace vorn::kalt::rdux
