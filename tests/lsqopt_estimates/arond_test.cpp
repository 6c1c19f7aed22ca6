// arond: a value with its standard deviation and variation in 48 characters. Expected texts are those
// gfortran writes with the same edit descriptors.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "packages/Fenrik/prog/mod/mod_com_arond.hpp"
#include "tests/support/scratch.hpp"

namespace vorn::fenrik {
namespace {

// Each case runs one value, standard deviation and variation through arond and compares the whole
// text padded to 48 characters, so the trailing blanks are checked as well as the digits.
TEST(Arond, EveryBranch) {
    struct Case {
        const char* what;
        double value, sd, variation;
        std::string text;
    };
    // A quiet NaN deviation selects the layout where all three numbers appear in E form instead of
    // the value(sd) form.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases = {
        {"about a hundred, sd 0.0123: three decimals, (12), no power of ten", 123.456789, 0.0123, 0.5,
         "(          123.457(12)            0.500 )"},
        {"below 0.1: mantissa between 1 and 10, X10 and its power", 0.0123456, 0.0000012, 0.0000034,
         "(          1.23456(12)          0.00034 ) X10 -2"},
        {"sd of 10 or more below the value's order", 12345.678, 12.0, 3.0,
         "(           1.2346(12)           0.0003 ) X10  4"},
        {"sd of the value's order", 0.05, 0.034, 0.02, "(              5.0(3.4)             2.0 ) X10 -2"},
        {"sd above the value's order: asterisks", 5.0, 120.0, 7.0,
         "(              ***(1.2)             0.1 ) X10  2"},
        {"sd with one digit before the point", 12.3, 1.5, -0.25, "(             12.3(1.5)            -0.2 )"},
        {"sd that does not print as a number", 2.5, nan, 1.0, "(0.250E+001(       NaN)0.100E+001)"},
        {"a hundred and more decimals", 1.0e5, 1.0e-100, 2.0, "(0.100E+006(0.100E-099)0.200E+001)"},
    };
    for (const Case& c : cases) {
        std::string text;
        // The result goes into the local text at the length given as the last argument, not into
        // the module's caron buffer used below.
        mod_com_arond::arond(c.value, c.sd, c.variation, text, 48);
        EXPECT_EQ(text, test::pad(c.text, 48)) << c.what;
    }
    // Writing into the module's own caron buffer with kCaronLength must also leave exactly 48
    // characters, the width every case above is checked at.
    mod_com_arond::arond(1.0, 0.5, 0.0, mod_com_arond::caron, mod_com_arond::kCaronLength);
    EXPECT_EQ(mod_com_arond::caron.size(), 48u);
}

}  // namespace
}  // namespace vorn::fenrik
