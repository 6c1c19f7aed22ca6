// The whole run of lsqopt in the working directory: control file, parameter files and parameter control
// file, assignments, trigger files, the first evaluation and the data checks, the Levenberg-Marquardt fit,
// the covariance and statistics, para_estimates.t, the adjusted parameter files and the calculated
// standard deviations of the data. Console lines as the program prints them; a stop unwinds as StopRun.
//
//     vorn::fenrik::mod_main_lsqopt m;
//     return vorn::fenrik::lsqopt_run(m);   // creates the arrays first; 0 at a normal end
#pragma once

#include <functional>

#include "packages/Fenrik/prog/mod/mod_main_lsqopt.hpp"
#include "packages/Fenrik/prog/ssp/fit/fit_eval.hpp"

namespace vorn::fenrik {

// setup, when given, may replace the producers of the level and moment files of the evaluation (a test
// or a benchmark); it is called once, before the control file is read.
int lsqopt_run(mod_main_lsqopt& m, const std::function<void(FitEval&)>& setup = {});

}  // namespace vorn::fenrik
