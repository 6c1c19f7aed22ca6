// The optional lines that follow the settings of a line-list control file: "fpvib" with the vibrational
// partition function and "abund" with the isotopic abundance, each key (ten characters) followed by its
// value line, in any order and any number of times. fpvib starts at 0 (computed from the levels) and
// abund at 1. `value` reads a value line, given the name of its setting ("FPVIB", "ABUND") for the
// message of a value that is not finite; a value out of range stops the run through `fail` with the
// program's message.
//
//     const bool at_end = vorn::read_partition_options(run.control(), fp.fpvib, fp.abund,
//                                                     [&](std::string_view what) { return run.control_value(what); },
//                                                     [&](std::string_view m) { fail(m); });
//     if (!at_end) ...   // another key: its line has been read (backspace to read it again)
#pragma once

#include <limits>
#include <string>
#include <string_view>

#include "common/fio/format.hpp"
#include "common/fio/textfile.hpp"

namespace vorn {

// True at the end of the control file; false at a key that is neither option.
template <class Value, class Fail>
bool read_partition_options(fio::TextReader& control, double& fpvib, double& abund, Value value, Fail fail) {
    fpvib = 0.0;
    abund = 1.0;
    while (true) {
        std::string key(10, ' ');
        if (fio::read(control, "(A)", key) == fio::ReadStatus::End) return true;
        if (key == "fpvib     ") {
            const double v = value("FPVIB");
            if (!(v > 0.0 && v <= std::numeric_limits<double>::max())) fail(" !!! 0. < FPVIB    REQUESTED");
            fpvib = v;
        } else if (key == "abund     ") {
            const double v = value("ABUND");
            if (v <= 0.0 || v > 1.0) fail(" !!! 0. < ABUND <=1.    REQUESTED");
            abund = v;
        } else {
            return false;
        }
    }
}

}  // namespace vorn
