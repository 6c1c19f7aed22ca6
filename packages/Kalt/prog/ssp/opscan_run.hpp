// opscan: checks a parameter file against the model files and the skeleton `Pa_skel` it was made from.
// It rebuilds what opgen writes from the same inputs and compares line by line: the numbers of lines 2
// and 4 with the skeleton, the scheme line of a transition file, the operator counts, the intensity-unit
// code and every operator descriptor. Values and standard deviations are not compared; no file changes.
//
// Each difference is three console lines: " Expected : " with the expected item, " Found    : " with
// the item found (both list-directed), then a " !!! INVALID ..." line naming the parameter-file line.
#pragma once

#include "common/param/op_inputs.hpp"

namespace vorn::opscan {

// The whole run in the working directory with the model-file columns and widths of `cols`; returns the
// exit status 0 whatever differences were reported (a failure ends the run through the stop path).
int run(const param::OpColumns& cols);

}  // namespace vorn::opscan
