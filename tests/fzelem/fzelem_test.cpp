// fzelem runs: the field polarizability matrix of a D2h polyad with an Ag and a B1u sublevel, from
// polarizability element files built by the shared writer, checked against closed forms of the 3j
// symbols.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/fio/records.hpp"
#include "common/fio/text.hpp"
#include "tests/support/fenrik_md.hpp"
#include "tests/support/me_writer.hpp"
#include "tests/support/program_run.hpp"

namespace vorn::test {
namespace {

constexpr double kFactor = 5.034036e+26;

// Element value of an operator between lower function li of (jl, c, p) and upper function ko of (j, c, p).
using ElementRule = std::function<double(int j, int jl, int li, int ko)>;

struct PoOperator {
    int ilg = 0, isel = 0;
    ElementRule h;
};

// One matrix group (C, P, M): its dimension D and its D x D values, row by row.
struct Group {
    int d = 0;
    std::vector<double> v;
    // Row (j1, i), column (j2, k): offsets of the blocks J = M.. inside the group.
    std::map<int, int> offset;
    double at(int j1, int i, int j2, int k) const {
        return v[static_cast<std::size_t>((offset.at(j1) + i - 1) * d + offset.at(j2) + k - 1)];
    }
};

class Fzelem : public ProgramRun {
protected:
    FenrikBlocks blocks_;
    int jmax_ = 0;

    int dim(int j, int c, int p) const {
        if (j < 0 || j >= static_cast<int>(blocks_.size())) return 0;
        return static_cast<int>(blocks_[static_cast<std::size_t>(j)][static_cast<std::size_t>((c - 1) * 2 + p - 1)].size());
    }

    // Control file, basis file FN_P2_, element file PO_P2mP2_D2_ and parameter file Pa_test of a run up
    // to jmax; the element file holds every pair (li, ko) of every block pair J' = J-2..J+2.
    // blocks: the functions of every block up to jmax + 2 (default: those of the two sublevels).
    void inputs(int jmax, const std::vector<PoOperator>& ops, const std::vector<double>& values,
                const FenrikBlocks& blocks = {}) {
        jmax_ = jmax;
        control("FIELD TITLE\nP2\n 1\nP2\n 1\nD2\n" + std::to_string(jmax) + "\nPa_test\n");
        blocks_ = blocks.empty() ? fenrik_blocks(jmax + 2, {111, 122}) : blocks;
        FenrikBlocks basis = blocks_;
        basis.resize(static_cast<std::size_t>(jmax + 1));
        write_fenrik_fn(dir_ / "FN_P2_", 2, 1, basis);
        MeFile me;
        me.upper_sublevels = {"Ag sublevel", "B1u sublevel"};
        me.lower_sublevels = me.upper_sublevels;
        me.nbotr = static_cast<std::int32_t>(ops.size());
        for (int j = 0; j <= jmax; ++j)
            for (int c = 1; c <= 4; ++c)
                for (int p = 1; p <= 2; ++p) {
                    const int n = dim(j, c, p);
                    MeUpper& u = me.upper(j, c, p, n);
                    if (n == 0) continue;
                    for (int jl = std::max(j - 2, 0); jl <= j + 2; ++jl) {
                        const int nl = dim(jl, c, p);
                        MePair& pr = u.pair(jl, c, p, nl);
                        for (std::size_t o = 0; o < ops.size(); ++o) {
                            std::vector<MeElement> e;
                            for (int li = 1; li <= nl; ++li)
                                for (int ko = 1; ko <= n; ++ko) e.push_back({li, ko, ops[o].h(j, jl, li, ko)});
                            pr.op(static_cast<std::int32_t>(o + 1), e, ops[o].ilg, ops[o].isel);
                        }
                    }
                }
        write_me(dir_ / "PO_P2mP2_D2_", kFzelemPo, me);
        write_fenrik_pa(dir_ / "Pa_test", 2, values);
    }

    // The matrix file read back group by group; its record count must be the sum of D^2.
    std::map<std::array<int, 3>, Group> matrix() {
        std::map<std::array<int, 3>, Group> g;
        fio::RecordReader r;
        EXPECT_TRUE(r.open(path("PP2_st")));
        fio::Record rec;
        for (int c = 1; c <= 4; ++c)
            for (int p = 1; p <= 2; ++p)
                for (int m = 0; m <= jmax_; ++m) {
                    Group& x = g[{c, p, m}];
                    for (int j = m; j <= jmax_; ++j) {
                        x.offset[j] = x.d;
                        x.d += dim(j, c, p);
                    }
                    for (int k = 0; k < x.d * x.d; ++k) {
                        EXPECT_TRUE(r.next(rec));
                        EXPECT_EQ(rec.size(), 8u);
                        x.v.push_back(rec.f64());
                    }
                }
        EXPECT_FALSE(r.next(rec)) << "records beyond the sum of D^2";
        return g;
    }
};

// Rank 0 only: every group is J-diagonal and independent of M, with the element
// -F * P0 / (sqrt3 sqrt(2J+1)); elements between blocks of different J vanish.
TEST_F(Fzelem, RankZeroIsDiagonalInJAndIndependentOfM) {
    auto h = [](int j, int jl, int li, int ko) { return 1.0 + 0.5 * j + 0.25 * jl + 0.125 * li - 0.0625 * ko; };
    inputs(3, {{0, 0, h}}, {0.75});
    ASSERT_EQ(run("fzelem"), 0) << out_;
    EXPECT_EQ(out_, "\nFZELEM    : " + fio::pad("FIELD TITLE", 32) +
                        "\n <  PO_P2mP2_D2_\n <  Pa_test\n <  FN_P2_\n >> PP2_st\n FZELEM      -> J =   3/  3\n\n");
    EXPECT_FALSE(exists("debug.t"));
    const auto g = matrix();
    long records = 0;
    for (const auto& [key, x] : g) {
        records += static_cast<long>(x.v.size());
        const int c = key[0], p = key[1], m = key[2];
        for (int j1 = m; j1 <= 3; ++j1)
            for (int j2 = m; j2 <= 3; ++j2)
                for (int i = 1; i <= dim(j1, c, p); ++i)
                    for (int k = 1; k <= dim(j2, c, p); ++k) {
                        const double got = x.at(j1, i, j2, k);
                        if (j1 != j2) {
                            EXPECT_EQ(got, 0.0);
                            continue;
                        }
                        const double want = -kFactor * 0.75 * h(j2, j1, i, k) / (std::sqrt(3.0) * std::sqrt(2.0 * j1 + 1));
                        EXPECT_NEAR(got, want, 1e-13 * std::abs(want)) << c << p << m << j1 << i << k;
                    }
    }
    EXPECT_GT(records, 0);
}

// Rank 2, J-diagonal elements: at J = 1 the M = 0 and M = 1 values stand as -2 : 1; at J = 3 the M = 2
// value vanishes. The two parts (ISEL 0 and 1) add; a rank-1 operator adds nothing.
TEST_F(Fzelem, RankTwoRatiosAndParts) {
    auto diag = [](int j, int jl, int li, int ko) { return j == jl ? 1.0 + li + 0.5 * ko : 0.0; };
    auto big = [](int, int, int, int) { return 1.0e3; };
    inputs(3, {{2, 0, diag}, {2, 1, diag}, {1, 0, big}}, {0.25, 0.5, 7.0});
    ASSERT_EQ(run("fzelem"), 0) << out_;
    const auto g = matrix();
    int checked = 0;
    for (int c = 1; c <= 4; ++c)
        for (int p = 1; p <= 2; ++p) {
            for (int i = 1; i <= dim(1, c, p); ++i)
                for (int k = 1; k <= dim(1, c, p); ++k) {
                    const double m0 = g.at({c, p, 0}).at(1, i, 1, k), m1 = g.at({c, p, 1}).at(1, i, 1, k);
                    EXPECT_NEAR(m0 / m1, -2.0, 1e-13);
                    // (1 2 1; 0 0 0) = sqrt(2/15); J - M = 1 gives the sign -1; the two parts weigh 0.75.
                    EXPECT_NEAR(m0, -kFactor * std::sqrt(2.0 / 3.0) * std::sqrt(2.0 / 15.0) * 0.75 * diag(1, 1, i, k),
                                1e-13 * std::abs(m0));
                    ++checked;
                }
            for (int i = 1; i <= dim(3, c, p); ++i)
                for (int k = 1; k <= dim(3, c, p); ++k) {
                    const double m0 = g.at({c, p, 0}).at(3, i, 3, k), m2 = g.at({c, p, 2}).at(3, i, 3, k);
                    EXPECT_NE(m0, 0.0);
                    EXPECT_LT(std::abs(m2), 1e-12 * std::abs(m0));
                }
        }
    EXPECT_GT(checked, 0);
}

// Every stop: its message, the stop line, an empty line, exit status 1, and the matrix file of an earlier
// run left as it was.
TEST_F(Fzelem, Stops) {
    const std::string stop = " !!! FZELEM : STOP ON ERROR\n\n";
    auto one = [](int, int, int, int) { return 1.0; };
    struct Case {
        const char* what;
        std::function<void()> setup;
        std::string message;
    };
    const std::string head = "T\nP2\n 1\nP2\n 1\nD2\n";
    const Case cases[] = {
        {"JMAX 56", [&] { control(head + "56\nPa_test\n"); }, " !!! MXJST  EXCEEDED :       56 >       55\n"},
        {"JMAX -1", [&] { control(head + "-1\nPa_test\n"); }, " !!! INCOMPATIBLE JMAX :  -1\n"},
        {"incomplete control", [&] { control(head + "1\n"); }, " !!! INCOMPLETE CONTROL FILE\n"},
        {"label with a path", [&] { control("T\n../P2\n 1\nP2\n 1\nD2\n1\nPa_test\n"); },
         " !!! INVALID LABEL IN A FILE NAME : ../P2\n"},
        {"missing element file", [&] { fs::remove(dir_ / "PO_P2mP2_D2_"); }, " !!! ERROR OPENING PO_P2mP2_D2_\n"},
        {"missing parameter file", [&] { fs::remove(dir_ / "Pa_test"); }, " !!! ERROR OPENING Pa_test\n"},
        {"missing basis file", [&] { fs::remove(dir_ / "FN_P2_"); }, " !!! ERROR OPENING FN_P2_\n"},
        {"ISEL 2", [&] { inputs(1, {{2, 2, one}}, {1.0}); }, " !!! PART INDEX OUT OF RANGE IN PO_P2mP2_D2_ :       2\n"},
        {"operator beyond the parameters", [&] { inputs(1, {{0, 0, one}, {0, 0, one}}, {1.0}); },
         " !!! OPERATOR NUMBER OUT OF RANGE IN PO_P2mP2_D2_ :       2\n"},
        {"empty transition part", [&] { inputs(1, {{0, 0, one}}, {}); },
         " !!! OPERATOR NUMBER OUT OF RANGE IN PO_P2mP2_D2_ :       1\n"},
        {"no transition part",
         [&] {
             // the Hamiltonian part alone: seven header lines and two operator lines
             std::string pa = get("Pa_test"), h;
             for (int line = 0, at = 0; line < 9; ++line) {
                 const std::size_t end = pa.find('\n', static_cast<std::size_t>(at));
                 h += pa.substr(static_cast<std::size_t>(at), end - static_cast<std::size_t>(at) + 1);
                 at = static_cast<int>(end + 1);
             }
             put("Pa_test", h);
         },
         " !!! UNEXPECTED EOF IN Pa_test\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        inputs(1, {{0, 0, one}}, {1.0});
        put("PP2_st", "earlier matrix");
        c.setup();
        EXPECT_EQ(run("fzelem"), 1);
        EXPECT_NE(out_.find(c.message + stop), std::string::npos) << out_;
        EXPECT_EQ(get("PP2_st"), "earlier matrix");
    }
}

// JMAX 55 is accepted (one function in the block (J, A, g) of every J, the other blocks empty, to keep
// the matrix file small); the lower blocks of J' = 56 and 57 are read and set aside.
TEST_F(Fzelem, JmaxFiftyFiveAccepted) {
    auto one = [](int j, int jl, int, int) { return j == jl ? 1.0 : 0.5; };
    FenrikBlocks b(58);
    for (std::size_t j = 0; j < b.size(); ++j) b[j][0].push_back({111, 1});
    inputs(55, {{0, 0, one}}, {1.0}, b);
    ASSERT_EQ(run("fzelem"), 0) << out_;
    EXPECT_NE(out_.find(" FZELEM      -> J =  55/ 55\n"), std::string::npos) << out_;
    const auto g = matrix();
    EXPECT_EQ(g.size(), 8u * 56u);
    EXPECT_NEAR(g.at({1, 1, 0}).at(55, 1, 55, 1), -kFactor / (std::sqrt(3.0) * std::sqrt(111.0)), 1e-13 * kFactor);
}

}  // namespace
}  // namespace vorn::test
