// opgen: makes the first parameter file of a model from its model files and the skeleton `Pa_skel`,
// one operator line per operator of the models, with code slot 0 and value and deviation 0.0.
//
// The run reads every input whole before it creates the parameter file, so a run that fails (missing
// or malformed input, a model kind other than "dip" or "pol") leaves no parameter file behind; the
// console lines of a successful run come in the order of the files' use (lower polyad's model, model,
// skeleton, " >> " parameter file, transition-moment model).
#pragma once

#include "common/param/op_inputs.hpp"

namespace vorn::opgen {

// The whole run in the working directory with the model-file columns and widths of `cols`; returns the
// exit status 0 (a failure ends the run through the stop path).
int run(const param::OpColumns& cols);

}  // namespace vorn::opgen
