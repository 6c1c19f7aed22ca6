// nq_abs: the weighted normal equations of the transition-moment parameters of one transition between
// an upper and a lower polyad from assigned line intensities, without fitting.
//
// Inputs: control (title; upper, lower and transition tokens; temperature; listing cut-off; Jmax;
// parameter file; parameter control file of the transition parameters; options "prec", "pol", "MHz",
// "GHz", "mix", "para", "thres", "fpvib", "abund", the last five with their value on the next line),
// the energy-derivative files ED_<upper>_ and ED_<lower>_ (the D2h setting), the transition-moment
// derivative file TD_<upper>m<lower>_<order>_ (TA_ with "pol"), assignments.t, with "para" a parameter
// file whose transition part gives the parameter values, and with "prec" para_variance.t when it exists.
// Outputs: CL_nqabs, normal_eq.t (section B: the fitted transition parameters), prediction.t,
// prediction_mix.t, statistics.t in their intensity form.
//
// Line strength of a pair with wavenumber nu > 0, lower level energy E'' of species C'' at temperature T:
//     g = spin(C'') exp(-|1.43883 E''/T|),  COEF = 9164.147267762664 / T / Q   (Q the partition function)
//     dipole:         S = M^2 (1 - exp(-1.43883 nu/T)) nu g COEF,  dS/dp = 2 M (dS/dM^2) dM/dp
//     polarizability: S = g M^2,                                  dS/dp = g dM^2/dp
// Each usable observation S_obs (precision s = S_obs %SDEXP/100) adds weight 1/s^2, residual S_obs - S.
//
// The level pairs of the transition file are merged in one forward pass with assignments.t, sorted on
// upper J, C, P, lower J, C, P, upper rank, lower rank; the lower levels are held as one table, the
// upper levels read block by block.
//
//     int body() { vorn::fenrik::mod_main_nqabs m; m.alloc_all(); return vorn::fenrik::run_nq_abs(m); }
#pragma once

#include "packages/Fenrik/prog/mod/mod_main_nqabs.hpp"

namespace vorn::fenrik {

// The whole run; returns the exit status of a normal end (a stop unwinds to run_program).
int run_nq_abs(mod_main_nqabs& m);

}  // namespace vorn::fenrik
