// The parameter list of the least-squares fit, built from the parameter files named in the control file
// and from the parameter control file:
//
//   - the reference H file (the first trans entry's file with the most H operators) gives the H
//     parameters, the spin weights, the rotational constants and the vibrational wavenumbers; every
//     other file must repeat its operators (columns 1-54 and value);
//   - each trans entry's file gives the frequency-uncertainty model pneg * J'**imega (line 5);
//   - per transition type, the reference T file (the first with the most T operators) gives the T
//     parameters, which the other files of the type must repeat;
//   - the parameter control file gives the control state of every parameter (0 zero, 1 fixed, 2 bound,
//     4 free, 5 dependent) with the attached value of a bound one and the dependency lines of a
//     dependent one; then the starting values and the fitted vector are formed.
//
//     read_fit_parameters(run);   // after read_fit_control; runs transition_types at its place
#pragma once

#include <string>

#include "packages/Fenrik/prog/ssp/fit/fit_run.hpp"

namespace vorn::fenrik {

void read_fit_parameters(FitRun& run);

// Stops the run on an error of the parameter control file: the message (one or more lines), the order in
// which the file must give its sections, the stop line.
[[noreturn]] void clord_(const FitRun& run, const std::string& message);

}  // namespace vorn::fenrik
