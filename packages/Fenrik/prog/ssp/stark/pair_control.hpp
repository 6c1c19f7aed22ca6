// The control file of the D2h programs of a polyad pair: after the title (read by the run frame) the upper
// polyad label, its level-count word (characters 2-3), the lower polyad label, its level-count word, the
// development-order label, JMAX (free form) and the parameter-file name.
//
//     const vorn::fenrik::PairControl c = vorn::fenrik::read_pair_control(run, JmaxError::ReadError);
//     const std::string md = vorn::names::moment_model(vorn::names::Operator::dipole, c.upper, c.lower, c.order);
#pragma once

#include <cstdint>
#include <string>

#include "common/frame/run.hpp"

namespace vorn::fenrik {

struct PairControl {
    std::string upper, lower, order;  // labels, trimmed
    std::string parameters;           // parameter-file name, trimmed
    int nu = 0, nl = 0;               // level counts of the upper and lower polyad
    std::int32_t jmax = 0;
};

// How a JMAX that does not read stops the run: as an incomplete control file, or with the read error of
// its line (an end of the file is an incomplete control file either way).
enum class JmaxError { Incomplete, ReadError };

// Reads the control file past its title and closes it. A level count that does not read as I2 or is
// negative stops with the read error of the last line read; a label that would lead out of the working
// directory stops the run.
PairControl read_pair_control(RunFrame& run, JmaxError jmax_error);

}  // namespace vorn::fenrik
