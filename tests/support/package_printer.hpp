// How Google Test prints a package: by its name. A test parameterized by package then lists as
// "GetParam() = Merl" instead of the bytes of the enumeration, and ::testing::PrintToStringParamName()
// names its instances "Merl", "Tolvan", ...
//
//     #include "tests/support/package_printer.hpp"
//     INSTANTIATE_TEST_SUITE_P(Packages, SomeFile, ::testing::Values(vorn::Package::Merl),
//                              ::testing::PrintToStringParamName());
#pragma once

#include <ostream>

#include "common/frame/profile.hpp"

namespace vorn {

// Found by argument-dependent lookup from inside Google Test.
inline void PrintTo(Package p, std::ostream* os) { *os << profile(p).name; }

}  // namespace vorn
