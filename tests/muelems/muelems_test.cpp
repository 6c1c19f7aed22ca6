// muelems runs: the field dipole code files and the header of the Stark line list, for a D2h molecule
// with one g sublevel of species A in the upper polyad and one u sublevel of species B1 in the lower
// one, coupled by the direction cosine of species B1.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/param/param_file.hpp"
#include "packages/Fenrik/prog/ssp/stark/d2h.hpp"
#include "tests/support/fenrik_md.hpp"
#include "tests/support/program_run.hpp"

namespace vorn::test {
namespace {

constexpr double kMu = 0.25;

int klein(int a, int b) {
    const int bits[5] = {0, 0, 3, 1, 2};
    const int species[4] = {1, 3, 4, 2};
    return species[bits[a] ^ bits[b]];
}

// Every function of J .. jmax of one sublevel (code nv, species gv, parity g) in its block (Gv x Gr, g).
FenrikBlocks sublevel_blocks(int jmax, int nv) {
    const int gv = (nv / 10) % 10, g = nv % 10;
    FenrikBlocks b(static_cast<std::size_t>(jmax + 1));
    for (int j = 0; j <= jmax; ++j)
        for (int gr = 1; gr <= 4; ++gr)
            for (int n = 0; n < fenrik::nsym1_(j, gr); ++n) {
                const int c = klein(gv, gr);
                b[static_cast<std::size_t>(j)][static_cast<std::size_t>((c - 1) * 2 + (g - 1))].push_back({nv, 10 * n + gr});
            }
    return b;
}

std::int32_t i32_at(const std::string& s, std::size_t off) {
    std::int32_t v = 0;
    std::memcpy(&v, s.data() + off, 4);
    return v;
}
double f64_at(const std::string& s, std::size_t off) {
    double v = 0.0;
    std::memcpy(&v, s.data() + off, 8);
    return v;
}

struct Element {
    std::int32_t up = 0, low = 0;
    double value = 0.0;
};

class Muelems : public ProgramRun {
protected:
    void inputs(int jmax, std::vector<FenrikOperator> ops = {{10, 1002}}, std::vector<double> t = {kMu}) {
        control("TITLE OF THE RUN\nP1\n 1\nP0\n 1\nD1\n" + std::to_string(jmax) + "\nPa_test\n");
        FenrikModel md;
        md.upper = {"   1    0      0      0      Ag"};
        md.lower = {"   1    1      0      0      B1u"};
        md.vib = {{{1, 1, 1.0}}};
        md.ops = std::move(ops);
        write_fenrik_md(dir_ / "MD_P1mP0_D1", md, 1, 1);
        write_fenrik_fn(dir_ / "FN_P1_", 1, 1, sublevel_blocks(jmax, 111));
        write_fenrik_fn(dir_ / "FN_P0_", 1, 1, sublevel_blocks(jmax + 1, 122));
        write_fenrik_pa(dir_ / "Pa_test", 2, t);
    }

    // The elements of the three code files, checked to be in step.
    std::vector<Element> elements() {
        const std::string up = get("DISN_P1_"), low = get("DISN_P0_"), val = get("DIS_P1mP0_D1_");
        EXPECT_EQ(up.size() % 12, 0u);
        const std::size_t n = up.size() / 12;
        EXPECT_EQ(low.size(), 20 * (n + 1));
        EXPECT_EQ(val.size(), 20 * (n + 1));
        EXPECT_EQ(i32_at(val, 0), static_cast<std::int32_t>(n + 1));
        std::vector<Element> out;
        for (std::size_t k = 0; k < n && low.size() >= 20 * (n + 1); ++k) {
            EXPECT_EQ(i32_at(up, 12 * k), 4);
            EXPECT_EQ(i32_at(up, 12 * k + 8), 4);
            Element e{i32_at(up, 12 * k + 4), i32_at(low, 20 * (k + 1)), f64_at(val, 20 * (k + 1))};
            for (std::size_t b = 4; b < 20; ++b) EXPECT_EQ(low[20 * (k + 1) + b], '\0');
            for (std::size_t b = 8; b < 20; ++b) EXPECT_EQ(val[20 * (k + 1) + b], '\0');
            out.push_back(e);
        }
        return out;
    }
};

// J = 0 -> 1: the one upper function of J = 0 (species A, g) meets the one lower function of J' = 1
// in the block (1, A, u) through the direction cosine of species B1: the element is +-mu. The elements
// towards J' = 1 are written only because JMAX is 1.
TEST_F(Muelems, ZeroToOneDirectionCosine) {
    inputs(1);
    ASSERT_EQ(run("muelems"), 0) << out_;
    EXPECT_EQ(out_, "\nMUELEMS : " + fio::pad("TITLE OF THE RUN", 32) + "\n"
                    " <  MD_P1mP0_D1\n <  FN_P1_\n <  FN_P0_\n"
                    " >> DISN_P1_\n >> DISN_P0_\n >> DIS_P1mP0_D1_\n"
                    " MUELEMS -> J =   1/  1\n\n");
    const std::vector<Element> e = elements();
    ASSERT_FALSE(e.empty());
    EXPECT_EQ(e[0].up, 110001);   // C = 1, P = 1, J = 0, function 1
    EXPECT_EQ(e[0].low, 120101);  // C = 1, P = 2, J' = 1, function 1
    EXPECT_NEAR(std::abs(e[0].value), kMu, 1e-15);
    // No other element starts from J = 0, and none reaches J' = 2.
    for (std::size_t k = 1; k < e.size(); ++k) {
        EXPECT_EQ((e[k].up / 100) % 100, 1) << k;
        EXPECT_LE((e[k].low / 100) % 100, 1) << k;
    }
    // The lower blocks of J' = 2 (read, not used for writing) hold the two functions K = 0, 2 of
    // species A in the block (2, B1, u): the element list of one upper function towards it has 2 entries.
    EXPECT_EQ(get("debug.t"), "CAL6C  => NB6C= 64\nMUELEMS => MXOPVT= 1\nMUELEMS => MXSNV= 1\n"
                              "MUELEMS => MXELMT= 2\nMUELEMS => MXDIMI= 2\nMUELEMS => MXDIMS= 1\n");
}

// JMAX 0: the only coupled lower block lies at J' = 1 = JMAX + 1; its element is computed, not written,
// and the value file says so in record 1.
TEST_F(Muelems, NothingWrittenTowardsJmaxPlusOne) {
    inputs(0);
    ASSERT_EQ(run("muelems"), 0) << out_;
    EXPECT_TRUE(elements().empty());
    EXPECT_EQ(get("DIS_P1mP0_D1_"), std::string("\x01", 1) + std::string(19, '\0'));
    EXPECT_NE(get("debug.t").find("MUELEMS => MXELMT= 1\n"), std::string::npos);
}

// For every upper function of J < JMAX the squares of its elements towards J - 1, J and J + 1 add up to
// (2J + 1) mu^2; elements towards JMAX + 1 are not written.
TEST_F(Muelems, SumRuleAndNoElementAboveJmax) {
    inputs(4);
    ASSERT_EQ(run("muelems"), 0) << out_;
    std::map<std::int32_t, double> sums;
    for (const Element& x : elements()) {
        EXPECT_LE((x.low / 100) % 100, 4);
        sums[x.up] += x.value * x.value;
    }
    int seen = 0;
    for (const auto& [code, s] : sums) {
        const int j = (code / 100) % 100;
        if (j < 4) {
            EXPECT_NEAR(s, (2 * j + 1) * kMu * kMu, 1e-13) << code;
            ++seen;
        }
    }
    EXPECT_EQ(seen, 1 + 3 + 5 + 7);
}

// A value file and lower code file of an earlier, longer run are replaced whole.
TEST_F(Muelems, EarlierLongerFilesLeaveNothingBehind) {
    inputs(1);
    put("DIS_P1mP0_D1_", std::string(20 * 50, 'x'));
    put("DISN_P0_", std::string(20 * 50, 'x'));
    put("DISN_P1_", std::string(12 * 50, 'x'));
    ASSERT_EQ(run("muelems"), 0) << out_;
    const std::size_t n = elements().size();
    EXPECT_GE(n, 1u);
    EXPECT_EQ(get("DIS_P1mP0_D1_").size(), 20 * (n + 1));
    EXPECT_EQ(get("DISN_P0_").size(), 20 * (n + 1));
    EXPECT_EQ(get("DISN_P1_").size(), 12 * n);
}

// Operators whose parameter is 0, or that lie beyond the transition part, give no element.
TEST_F(Muelems, ZeroParametersSkipped) {
    inputs(1, {{10, 1002}, {10, 1002}, {10, 1002}}, {0.0, 2.0});
    ASSERT_EQ(run("muelems"), 0) << out_;
    const std::vector<Element> e = elements();
    ASSERT_FALSE(e.empty());
    for (const Element& x : e) EXPECT_TRUE(x.value == 0.0 || std::abs(std::abs(x.value) - 2.0) < 3.0) << x.value;
    inputs(1, {{10, 1002}}, {0.0});
    ASSERT_EQ(run("muelems"), 0) << out_;
    EXPECT_TRUE(elements().empty());
    EXPECT_EQ(i32_at(get("DIS_P1mP0_D1_"), 0), 1);
}

TEST_F(Muelems, StarkHeaderLineByLine) {
    inputs(0);
    ASSERT_EQ(run("muelems"), 0) << out_;
    // The two parts as the copier echoes them: trimmed headers, full operator lines.
    fio::TextReader pa(path("Pa_test"));
    const param::Layout lay = param::Layout::of(Package::Fenrik);
    param::ParamFile pf;
    ASSERT_EQ(param::read_file(pa, lay, pf), fio::ReadStatus::Ok);
    pa.close();
    {
        fio::TextWriter w;
        w.open(path("h_part"));
        param::write_part(w, lay, pf.h);
        w.close();
        w.open(path("t_part"));
        param::write_part(w, lay, *pf.t);
        w.close();
    }
    const std::string columns =
        "     #    v1     v2     v3     v4     v5     v6     v7     v8     v9     v10    v11    v12    Cv\n";
    const std::string want = "Hamiltonian Parameters in D2h Formalism\n\n" + get("h_part") +
                             "\nTransition Moment Parameters in D2h Formalism\n\n" + get("t_part") +
                             "\n  1 Upper Vibrational States\n\n" + columns +
                             fio::pad("   1    0      0      0      Ag", 99) + "\n" +
                             "\n  1 Lower Vibrational States\n\n" + columns +
                             fio::pad("   1    1      0      0      B1u", 99) + "\n";
    EXPECT_EQ(get("ruvazi_st.t"), want);
}

// Every stop: its message lines, the stop line, an empty line, exit status 1.
TEST_F(Muelems, Stops) {
    const std::string stop = " !!! MUELEMS : STOP ON ERROR\n\n";
    struct Case {
        const char* what;
        std::string control;
        std::string message;
    };
    const std::string head = "T\nP1\n 1\nP0\n 1\nD1\n";
    const Case cases[] = {
        {"negative JMAX", head + "-1\nPa_test\n", " !!! INCOMPATIBLE JMAX :  -1\n"},
        {"JMAX 56", head + "56\nPa_test\n", " !!! JMAX TOO LARGE\n !!! MXJST  EXCEEDED :       56 >       55\n"},
        {"incomplete control", head + "3\n", " !!! INCOMPLETE CONTROL FILE\n"},
        {"same polyad", "T\nP1\n 1\nP1\n 1\nD1\n0\nPa_test\n", " !!! UPPER AND LOWER POLYAD ARE THE SAME : P1\n"},
        {"label with a path", "T\n../P1\n 1\nP0\n 1\nD1\n0\nPa_test\n", " !!! INVALID LABEL IN A FILE NAME : ../P1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        inputs(0);
        control(c.control);
        EXPECT_EQ(run("muelems"), 1);
        EXPECT_NE(out_.find(c.message + stop), std::string::npos) << out_;
        EXPECT_FALSE(exists("ruvazi_st.t"));
        EXPECT_FALSE(exists("DIS_P1mP0_D1_"));
    }
    {
        SCOPED_TRACE("no control file");
        fs::remove(dir_ / "control");
        EXPECT_EQ(run("muelems"), 1);
        EXPECT_NE(out_.find(" !!! ERROR OPENING CONTROL FILE\n" + stop), std::string::npos) << out_;
    }
    {
        SCOPED_TRACE("sublevel counts differ");
        inputs(0);
        write_fenrik_fn(dir_ / "FN_P1_", 2, 1, sublevel_blocks(0, 111));
        EXPECT_EQ(run("muelems"), 1);
        EXPECT_NE(out_.find(" !!! INCOMPATIBLE FUNCTION FILE AND OPERATOR FILE\n" + stop), std::string::npos) << out_;
    }
    {
        SCOPED_TRACE("vibrational operator out of range");
        inputs(0, {{10, 2002}});
        EXPECT_EQ(run("muelems"), 1);
        EXPECT_NE(out_.find(" !!! VIBRATIONAL OPERATOR OUT OF RANGE IN MD_P1mP0_D1"), std::string::npos) << out_;
    }
    {
        SCOPED_TRACE("index above 28");
        inputs(1);
        FenrikBlocks up = sublevel_blocks(1, 111);
        while (up[0][0].size() < 29) up[0][0].push_back({111, 1});
        write_fenrik_fn(dir_ / "FN_P1_", 1, 1, up);
        // The code files of an earlier run keep their bytes: elements were written before the stop.
        put("DIS_P1mP0_D1_", "earlier value file");
        put("DISN_P0_", "earlier lower codes");
        put("DISN_P1_", "earlier upper codes");
        put("ruvazi_st.t", "earlier line list");
        EXPECT_EQ(run("muelems"), 1);
        EXPECT_NE(out_.find(" !!! MAXIMUM LABEL OF JST EXCEEDED\n" + stop), std::string::npos) << out_;
        EXPECT_EQ(get("DIS_P1mP0_D1_"), "earlier value file");
        EXPECT_EQ(get("DISN_P0_"), "earlier lower codes");
        EXPECT_EQ(get("DISN_P1_"), "earlier upper codes");
        EXPECT_EQ(get("ruvazi_st.t"), "earlier line list");
    }
}

// JMAX 55 is accepted: every block of one sublevel holds at most 28 functions.
TEST_F(Muelems, JmaxFiftyFiveAccepted) {
    inputs(55);
    ASSERT_EQ(run("muelems"), 0) << out_;
    EXPECT_NE(out_.find(" MUELEMS -> J =  55/ 55\n"), std::string::npos);
    EXPECT_FALSE(elements().empty());
}

}  // namespace
}  // namespace vorn::test
