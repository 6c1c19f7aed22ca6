// The check of a number computed from numbers read: a finite result passes unchanged and costs no message
// text, a result beyond the double range or no number at all stops the run, the message naming the value
// and where it came from. The texts of the non-finite values are those gfortran writes with 1PE13.6.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "common/frame/input_checks.hpp"
#include "tests/support/stop_capture.hpp"

namespace vorn {
namespace {

const Stop kStop("BANDC", 6, Stop::End::Bare);

TEST(ComputedChecks, FiniteResultsPassWithoutBuildingThePlace) {
    int built = 0;
    auto where = [&] {
        ++built;
        return std::string("trans.t RECORD 12");
    };
    const double big = std::numeric_limits<double>::max();
    const double tiny = std::numeric_limits<double>::denorm_min();
    for (double v : {0.0, -0.0, 1.0, -2.5e-300, tiny, -tiny, big, -big}) {
        SCOPED_TRACE(v);
        double back = 0.0;
        EXPECT_EQ(test::capture_stop([&] { back = check_computed(kStop, "INTENSITY", v, where); }).status, 0);
        EXPECT_EQ(std::signbit(back), std::signbit(v));
        EXPECT_EQ(back, v);
    }
    EXPECT_EQ(built, 0);
}

TEST(ComputedChecks, OverflowAndNoNumberStopNamingThePlace) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // An overflow of finite factors and a division of 0 by 0: what the checks are for.
    volatile double huge = 1e200, zero = 0.0;
    const struct {
        double value;
        std::string text;
    } cases[] = {
        {huge * huge, "     Infinity"},
        {-huge * huge, "    -Infinity"},
        {zero / zero, "          NaN"},
        {inf, "     Infinity"},
        {nan, "          NaN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int built = 0;
        const std::string out = test::stop_output([&] {
            check_computed(kStop, "INTENSITY", c.value, [&] {
                ++built;
                return InputPlace::record("trans.t", 12).text();
            });
        });
        EXPECT_EQ(out,
                  " !!! INTENSITY NOT FINITE FROM trans.t RECORD 12 : " + c.text + "\n !!! BANDC  : STOP ON ERROR\n");
        EXPECT_EQ(built, 1);
    }
}

TEST(ComputedChecks, StopNamesAPlaceGivenAsText) {
    EXPECT_EQ(test::stop_output([&] {
                  stop_not_finite(kStop, "SQUARED TRANSITION MOMENT", std::numeric_limits<double>::infinity(),
                                  "TR_P1mP0_D10_ RECORD 40");
              }),
              " !!! SQUARED TRANSITION MOMENT NOT FINITE FROM TR_P1mP0_D10_ RECORD 40 :      Infinity\n"
              " !!! BANDC  : STOP ON ERROR\n");
}

}  // namespace
}  // namespace vorn
