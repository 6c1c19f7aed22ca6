// The assignments of a least-squares fit: the file assignments.t, one fixed-format line per assigned line
// of the ruvazium (unit flag, line code, frequency and intensity with their selection marks and
// precisions, lower and upper level labels, polyad pair, temperature, dipole flag, polarizability state,
// vibrational partition function, abundance).
//
// read_assignments reads the file (twice when H parameters are fitted: the first pass counts the
// selected frequencies) and fills the observation tables (mod_com_cas, mod_com_xassi), the data entries
// of the residual vector (frequency data, then intensity data, then one virtual datum per bound
// parameter: SDZEXP, ZWGT, INDOBS of mod_com_xfonc) and the per-transition counts NBFTR, NBSTR.
//
//     read_assignments(run);          // after read_fit_parameters
//     int u = nunsel_(run.m);         // intensity data marked "-" by the first evaluation
#pragma once

#include <cstdint>
#include <string_view>

#include "common/names/file_names.hpp"
#include "packages/Fenrik/prog/ssp/fit/fit_run.hpp"

namespace vorn::fenrik {

inline constexpr std::string_view kAssignmentsFile = names::kAssignments;

// Reads assignments.t from the working directory (its name echoed by the caller).
void read_assignments(FitRun& run);

// Number of intensity data r = 1..NBSOBZ whose selection mark SASOZ(r) is "-".
std::int32_t nunsel_(const mod_main_lsqopt& m);

}  // namespace vorn::fenrik
