// A block with a NaN or an infinity stops a level program naming the block; a finite one goes through.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/program_run.hpp"

namespace vorn {
namespace {

class DiagProbe : public test::ProgramRun {};

const std::string kTitle = "NON-FINITE ELEMENTS";
const std::string kBanner = "\nPROBE  : " + kTitle + std::string(32 - kTitle.size(), ' ') + "\n";
const std::string kStop = " !!! PROBE  : STOP ON ERROR\n\n";

TEST_F(DiagProbe, NonFiniteElementStopsNamingTheBlock) {
    struct Case {
        std::string lines;  // control lines 2 and 3
        std::string block;  // and the element named
    };
    for (const Case& c : {Case{"   3   2   4\n   2   3   1\n", "J = 3 C = 2 OF control : H(2,3) =            NaN"},
                          Case{"  17   1   5\n   4   4   2\n", "J = 17 C = 1 OF control : H(4,4) =       Infinity"},
                          Case{"   0   3   2\n   1   2   3\n", "J = 0 C = 3 OF control : H(1,2) =      -Infinity"}}) {
        control(kTitle + "\n" + c.lines);
        EXPECT_EQ(run("diag_probe"), 1);
        EXPECT_EQ(out_, kBanner + " !!! NON-FINITE MATRIX ELEMENT IN BLOCK " + c.block + "\n" + kStop);
    }
}

TEST_F(DiagProbe, FiniteBlockGivesItsLevels) {
    control("NON-FINITE ELEMENTS\n   3   2   3\n   0   0   0\n");
    EXPECT_EQ(run("diag_probe"), 0);
    EXPECT_EQ(out_, kBanner +
                        "   1      0.585786437627\n"
                        "   2      2.000000000000\n"
                        "   3      3.414213562373\n\n");
}

}  // namespace
}  // namespace vorn
