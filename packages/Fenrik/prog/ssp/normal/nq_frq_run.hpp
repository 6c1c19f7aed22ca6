// nq_frq: the weighted normal equations of the Hamiltonian parameters of an upper and a lower polyad
// from assigned line positions, without fitting.
//
// Inputs: control (title; upper and lower polyad tokens; Jmax; parameter file; parameter control file;
// options "prec", "MHz", "GHz", "mix" with its count on the next line), the energy-derivative files
// ED_<upper>_ and ED_<lower>_ (the D2h setting of the layout), assignments.t, and with "prec" the
// variance file para_variance.t when it exists.
// Outputs: CL_nqfrq, normal_eq.t, prediction.t, prediction_mix.t, statistics.t; two lines of debug.t.
//
// The derivative of a line position is the upper level's derivative vector minus the lower level's;
// each usable assignment is weighted by 1/(SDTHEO^2 + SDEXP^2) and summed into the normal matrix, the
// right-hand side, the data count, the sum of weights and the weighted sum of squared residuals, and
// into per-J statistics per pair of vibrational bands.
//
// Lower and upper levels are matched in one pass over each file; when both polyads are the same file,
// the blocks up to Jmax + 2 are copied first to a scratch file (deleted at the end, also on a stop).
//
//     int body() { vorn::fenrik::mod_main_nqfrq m; m.alloc_all(); return vorn::fenrik::run_nq_frq(m); }
#pragma once

#include "packages/Fenrik/prog/mod/mod_main_nqfrq.hpp"

namespace vorn::fenrik {

// The whole run; returns the exit status of a normal end (a stop unwinds to run_program).
int run_nq_frq(mod_main_nqfrq& m);

}  // namespace vorn::fenrik
