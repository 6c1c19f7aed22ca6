// texout on the intensity listing that nq_abs writes: nq_abs run in the scratch directory on the levels,
// strengths and lines that data/make_chain_tables.f90 describes (a line with position and strength, one
// with position only, one with strength only, a pair without line), then texout on its prediction.t:
// the tables equal to those make_chain_tables.f90 writes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/nq_abs/nq_abs_fixture.hpp"

namespace vorn::test {
namespace {

constexpr double kT = 296.0;

class IntensityChain : public NqAbsRun {
protected:
    // The moment that gives the strength `target` to a line of wavenumber nu from a lower level of
    // energy el (species A).
    static double moment(double target, double nu, double el) {
        return std::sqrt(target / dipole_factor(nu, el, 1, kT, partition_function(kT)));
    }
    static Line at(int nu, int nl, int jl, double freq, const char* fmark, double inten, const char* smark,
                   const std::string& code) {
        Line l;
        l.code = code;
        l.freq = freq;
        l.fmark = fmark;
        l.inten = inten;
        l.smark = smark;
        l.lower = {jl, "A ", "g", nl};
        l.upper = {1, "A ", "g", nu};
        return l;
    }
    void SetUp() override {
        NqAbsRun::SetUp();
        parameter_file(1, 1);
        control_codes({4});
        EdFile up = abs_ed();
        up.blocks.push_back({0, 1, 1, {level(100.0)}});
        up.blocks.push_back({1, 1, 1, {level(400.0), level(1000.0)}});
        ed("ED_P1_", up);
        EdFile low = abs_ed();
        low.blocks.push_back({0, 1, 1, {level(0.0), level(500.0)}});
        low.blocks.push_back({1, 1, 1, {level(20.0)}});
        ed("ED_P0_", low);
        TdFile t = abs_td(1, 1.0);
        t.pairs.push_back({{1, 1, 1, 2, 0, 1, 1, 2},
                           {{1, 1, moment(4e-3, 400, 0), {1.0}},
                            {1, 2, 1.0, {1.0}},  // wavenumber -100: no line
                            {2, 1, moment(2e-3, 1000, 0), {1.0}},
                            {2, 2, moment(5e-4, 500, 500), {1.0}}}});
        t.pairs.push_back({{1, 1, 1, 2, 1, 1, 1, 1},
                           {{1, 1, moment(2e-4, 380, 20), {1.0}}, {2, 1, moment(3e-3, 980, 20), {1.0}}}});
        td("TD_P1mP0_D1_", t);
        lines({at(1, 1, 0, 400.0015, "+", 4.2e-3, "+", "BOTH1"), at(2, 1, 0, 1000.001, "+", 1.9e-3, " ", "POSIT"),
               at(2, 2, 0, 0.0, " ", 4.75e-4, "+", "INTEN"), at(2, 1, 1, 980.002, "+", 3.3e-3, "+", "BOTH2")});
        abs_control("", "296.0", "1.0E-4", "1");
    }
};

TEST_F(IntensityChain, TablesOfTheIntensityListingOfNqAbs) {
    ASSERT_EQ(run("nq_abs"), 0) << out_;
    // The pair without line is listed, without flags.
    EXPECT_NE(get("prediction.t").find("  0.2000E-03"), std::string::npos) << get("prediction.t");
    struct Case {
        std::string options, expected;
    } cases[] = {{"", "chain_int.tex"}, {"lpp\n   2\n", "chain_int_lpp2.tex"}, {"iau\n", "chain_int_iau.tex"}};
    for (const Case& c : cases) {
        control("texout chain stamp              \nprediction.t\n" + c.options);
        EXPECT_EQ(run("texout"), 0) << out_;
        EXPECT_EQ(get("prediction.t.tex"), data_text(c.expected)) << c.options << "\n" << get("prediction.t");
    }
}

}  // namespace
}  // namespace vorn::test
