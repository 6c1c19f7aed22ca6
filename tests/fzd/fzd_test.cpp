// fzd runs: field-dressed levels of small D2h blocks against closed forms (diagonal blocks, a 2 x 2
// coupling, no field), the VPS_ and ES_ layouts, the control stops and the fate of the field matrix file;
// and fzelem's matrix file fed to fzd.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/fio/records.hpp"
#include "common/fio/text.hpp"
#include "tests/support/fenrik_md.hpp"
#include "tests/support/fenrik_me.hpp"
#include "tests/support/me_writer.hpp"
#include "tests/support/program_run.hpp"

namespace vorn::test {
namespace {

// Dimension of the field-free block (J, s1, s2).
using Dims = std::function<int(int j, int s1, int s2)>;
// Field matrix element between row (j1, i) and column (j2, k) of block (s1, s2, M).
using FieldRule = std::function<double(int s1, int s2, int m, int j1, int i, int j2, int k)>;

struct Level {
    int m = 0;
    double e = 0.0;
    std::vector<std::array<double, 3>> comps;  // J, rank, coefficient
};
struct VpsBlock {
    int s1 = 0, s2 = 0, m = 0, l = 0;
    std::vector<Level> levels;
};

class Fzd : public ProgramRun {
protected:
    // The field matrix file PP2_st in fzelem's record order for blocks J = 0..jppol.
    void field_file(int jppol, const Dims& dims, const FieldRule& x, const std::string& name = "PP2_st") {
        fio::RecordWriter w;
        w.open(path(name));
        for (int s1 = 1; s1 <= 4; ++s1)
            for (int s2 = 1; s2 <= 2; ++s2)
                for (int m = 0; m <= jppol; ++m)
                    for (int j1 = m; j1 <= jppol; ++j1)
                        for (int i = 1; i <= dims(j1, s1, s2); ++i)
                            for (int j2 = m; j2 <= jppol; ++j2)
                                for (int k = 1; k <= dims(j2, s1, s2); ++k) {
                                    fio::RecordBuilder r;
                                    w.write(r.f64(x(s1, s2, m, j1, i, j2, k)));
                                }
        w.close();
    }

    void control_values(int jppol, int mst, const std::string& elec) {
        control("FIELD RUN\nP2\n" + std::to_string(jppol) + "\n" + std::to_string(mst) + "\n" + elec + "\n");
    }

    std::vector<VpsBlock> vps(int& mst, double& elec) {
        std::vector<VpsBlock> out;
        fio::RecordReader r;
        EXPECT_TRUE(r.open(path("VPS_P2")));
        fio::Record rec;
        EXPECT_TRUE(r.next(rec));
        EXPECT_EQ(rec.size(), 4u);
        mst = rec.i32();
        EXPECT_TRUE(r.next(rec));
        EXPECT_EQ(rec.size(), 8u);
        elec = rec.f64();
        while (r.next(rec)) {
            EXPECT_EQ(rec.size(), 16u);
            VpsBlock b{rec.i32(), rec.i32(), rec.i32(), rec.i32(), {}};
            for (int n = 0; n < b.l; ++n) {
                Level lv;
                EXPECT_TRUE(r.next(rec));
                EXPECT_EQ(rec.size(), 12u);
                lv.m = rec.i32();
                lv.e = rec.f64();
                for (int c = 0; c < b.l; ++c) {
                    EXPECT_TRUE(r.next(rec));
                    EXPECT_EQ(rec.size(), 16u);
                    const double j = rec.i32(), rank = rec.i32();
                    lv.comps.push_back({j, rank, rec.f64()});
                }
                b.levels.push_back(lv);
            }
            out.push_back(b);
        }
        return out;
    }
};

// One function in the block (J, 1, 1) of every J; every other block empty.
int one_per_j(int, int s1, int s2) { return s1 == 1 && s2 == 1 ? 1 : 0; }

double energy(int j) { return 2.5 * j * (j + 1) + 0.125; }
double xdiag(int j) { return 0.75 + 0.5 * j; }

// Diagonal blocks and a diagonal field matrix at ELEC 1.0e-7 (F' = 1): levels E_J - x_J / 2, in
// ascending order, one component each; ES_ lists them; the field file is gone afterwards.
TEST_F(Fzd, DiagonalBlocksGiveShiftedLevels) {
    std::vector<FenrikMeBlock> me;
    for (int j = 2; j >= 0; --j) me.push_back({j, 1, 1, 1, {{energy(j)}}});  // any order
    write_fenrik_me(dir_ / "ME_P2_", me);
    field_file(2, one_per_j, [](int, int, int, int j1, int, int j2, int) { return j1 == j2 ? xdiag(j1) : 0.0; });
    control_values(2, 2, "1.0e-7");
    ASSERT_EQ(run("fzd"), 0) << out_;
    EXPECT_EQ(out_, "\nFZD    : " + fio::pad("FIELD RUN", 32) +
                        "\n <  ME_P2_\n <  PP2_st\n >> VPS_P2\n >> ES_P2\n\n");
    EXPECT_FALSE(exists("PP2_st"));
    EXPECT_FALSE(exists("debug.t"));
    int mst = 0;
    double elec = 0.0;
    const std::vector<VpsBlock> b = vps(mst, elec);
    EXPECT_EQ(mst, 2);
    EXPECT_EQ(elec, 1.0e-7);
    ASSERT_EQ(b.size(), 3u);
    std::string es;
    for (int m = 0; m <= 2; ++m) {
        const VpsBlock& x = b[static_cast<std::size_t>(m)];
        EXPECT_EQ(x.s1, 1);
        EXPECT_EQ(x.s2, 1);
        EXPECT_EQ(x.m, m);
        ASSERT_EQ(x.l, 3 - m);
        es += fio::format("(I3,' ',I3,' ',I3,' ',I3)", 1, 1, m, 3 - m) + "\n";
        for (int n = 0; n < x.l; ++n) {
            const int j = m + n;  // the levels rise with J
            const Level& lv = x.levels[static_cast<std::size_t>(n)];
            EXPECT_EQ(lv.m, m);
            EXPECT_NEAR(lv.e, energy(j) - xdiag(j) / 2, 1e-12);
            es += fio::format("(I3,' ',F18.12)", m, lv.e) + "\n";
            for (int c = 0; c < x.l; ++c) {
                EXPECT_EQ(lv.comps[static_cast<std::size_t>(c)][0], m + c);
                EXPECT_EQ(lv.comps[static_cast<std::size_t>(c)][1], 1);
                EXPECT_NEAR(std::abs(lv.comps[static_cast<std::size_t>(c)][2]), c == n ? 1.0 : 0.0, 1e-12);
            }
        }
    }
    EXPECT_EQ(get("ES_P2"), es);
}

// Blocks J = 0 and 1 coupled by the field element c: the 2 x 2 closed form with -c/2 off the diagonal;
// ELEC 0 gives the field-free levels of a 2 x 2 Hamiltonian block.
TEST_F(Fzd, TwoByTwoCouplingAndNoField) {
    const double e0 = 1.0, e1 = 1.5, c = 0.8;
    write_fenrik_me(dir_ / "ME_P2_", {{0, 1, 1, 1, {{e0}}}, {1, 1, 1, 1, {{e1}}}});
    field_file(1, one_per_j, [&](int, int, int, int j1, int, int j2, int) { return j1 == j2 ? 0.0 : c; });
    control_values(1, 1, "1.0e-7");
    ASSERT_EQ(run("fzd"), 0) << out_;
    int mst = 0;
    double elec = 0.0;
    std::vector<VpsBlock> b = vps(mst, elec);
    ASSERT_EQ(b.size(), 2u);
    ASSERT_EQ(b[0].l, 2);
    const double mean = (e0 + e1) / 2, half = std::sqrt((e1 - e0) * (e1 - e0) / 4 + c * c / 4);
    EXPECT_NEAR(b[0].levels[0].e, mean - half, 1e-12);
    EXPECT_NEAR(b[0].levels[1].e, mean + half, 1e-12);
    // The lower level's vector is orthogonal to the upper's and normalized.
    double dot = 0.0, norm = 0.0;
    for (int k = 0; k < 2; ++k) {
        dot += b[0].levels[0].comps[static_cast<std::size_t>(k)][2] * b[0].levels[1].comps[static_cast<std::size_t>(k)][2];
        norm += std::pow(b[0].levels[0].comps[static_cast<std::size_t>(k)][2], 2);
    }
    EXPECT_NEAR(dot, 0.0, 1e-12);
    EXPECT_NEAR(norm, 1.0, 1e-12);
    EXPECT_NEAR(b[1].levels[0].e, e1, 1e-12);

    // No field: one J block of two functions, H = [[1, 0.3], [0.3, 2]].
    auto two = [](int j, int s1, int s2) { return j == 0 && s1 == 2 && s2 == 2 ? 2 : 0; };
    write_fenrik_me(dir_ / "ME_P2_", {{0, 2, 2, 2, {{1.0, 0.3}, {0.0, 2.0}}}});
    field_file(0, two, [](int, int, int, int, int, int, int) { return 123.0; });
    control_values(0, 0, "0.0");
    ASSERT_EQ(run("fzd"), 0) << out_;
    b = vps(mst, elec);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].s1, 2);
    EXPECT_EQ(b[0].s2, 2);
    const double h = std::sqrt(0.25 + 0.09);
    EXPECT_NEAR(b[0].levels[0].e, 1.5 - h, 1e-12);
    EXPECT_NEAR(b[0].levels[1].e, 1.5 + h, 1e-12);
    EXPECT_EQ(b[0].levels[1].comps[1][1], 2);  // the rank within its J block
}

// MST < JPPOL: no ES_; each block keeps its L lowest levels with L components; blocks with M > MST are
// read and not written.
TEST_F(Fzd, MstBelowJppolKeepsTheLowestLevels) {
    auto dims = [](int j, int s1, int s2) { return s1 == 3 && s2 == 1 ? (j == 1 ? 2 : 1) : 0; };
    write_fenrik_me(dir_ / "ME_P2_",
                    {{0, 3, 1, 1, {{0.5}}}, {1, 3, 1, 2, {{1.0, 0.0}, {0.0, 3.0}}}, {2, 3, 1, 1, {{2.0}}}});
    field_file(2, dims, [](int, int, int, int j1, int i, int j2, int k) { return (j1 == j2 && i == k) ? 0.0 : 0.01; });
    put("ES_P2", "earlier listing");
    control_values(2, 1, "1.0e-7");
    ASSERT_EQ(run("fzd"), 0) << out_;
    EXPECT_EQ(get("ES_P2"), "earlier listing");
    int mst = 0;
    double elec = 0.0;
    const std::vector<VpsBlock> b = vps(mst, elec);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].m, 0);
    EXPECT_EQ(b[0].l, 3);  // J = 0 (1) and J = 1 (2) of the 4 functions up to J = 2
    EXPECT_EQ(b[1].m, 1);
    EXPECT_EQ(b[1].l, 2);
    for (const VpsBlock& x : b)
        for (std::size_t n = 0; n < x.levels.size(); ++n) {
            EXPECT_EQ(static_cast<int>(x.levels[n].comps.size()), x.l);
            if (n > 0) {
                EXPECT_LE(x.levels[n - 1].e, x.levels[n].e);
            }
            for (const auto& comp : x.levels[n].comps) EXPECT_LE(comp[0], 1);
        }
    EXPECT_EQ(b[0].levels[0].comps[2][0], 1);
    EXPECT_EQ(b[0].levels[0].comps[2][1], 2);
    EXPECT_NEAR(b[0].levels[0].e, 0.5, 1e-3);
}

// Every stop: message, stop line, empty line, exit 1; the field matrix file and an earlier VPS_ stay.
TEST_F(Fzd, Stops) {
    const std::string stop = " !!! FZD    : STOP ON ERROR\n\n";
    struct Case {
        const char* what;
        std::function<void()> setup;
        std::string message;
    };
    const Case cases[] = {
        {"JPPOL 56", [&] { control_values(56, 1, "0"); }, " !!! MXJST EXCEEDED :       56 >       55\n"},
        {"MST above JPPOL", [&] { control_values(1, 2, "0"); }, " !!! MST <= JPPOL REQUESTED :        2 >        1\n"},
        {"MST 26", [&] { control_values(30, 26, "0"); }, " !!! MXMST EXCEEDED :       26 >       25\n"},
        {"no ELEC", [&] { control("T\nP2\n1\n1\n"); }, " !!! INCOMPLETE CONTROL FILE\n"},
        {"label with a path", [&] { control("T\n../P2\n1\n1\n0\n"); }, " !!! INVALID LABEL IN A FILE NAME : ../P2\n"},
        {"missing ME_", [&] { fs::remove(dir_ / "ME_P2_"); }, " !!! ERROR OPENING ME_P2_\n"},
        {"missing field file", [&] { fs::remove(dir_ / "PP2_st"); }, " !!! ERROR OPENING PP2_st\n"},
        {"field file ends early",
         [&] { field_file(0, one_per_j, [](int, int, int, int, int, int, int) { return 0.0; }); },
         " !!! UNEXPECTED EOF IN PP2_st\n"},
        {"ME_ ends inside a block",
         [&] {
             std::string me = get("ME_P2_");
             put("ME_P2_", me.substr(0, me.size() - 8));
         },
         " !!! UNEXPECTED EOF IN ME_P2_\n"},
        {"species out of range", [&] { write_fenrik_me(dir_ / "ME_P2_", {{0, 5, 1, 1, {{1.0}}}}); },
         " !!! BLOCK OUT OF RANGE IN ME_P2_ :       0       5       1       1       1\n"},
        {"J above 55", [&] { write_fenrik_me(dir_ / "ME_P2_", {{56, 1, 1, 1, {{1.0}}}}); },
         " !!! BLOCK OUT OF RANGE IN ME_P2_ :      56       1       1       1       1\n"},
        {"block above 700", [&] { write_fenrik_me(dir_ / "ME_P2_", {{0, 1, 1, 701, {}}}); },
         " !!! BLOCK OUT OF RANGE IN ME_P2_ :       0       1       1  246051     701\n"},
        {"ME_ without a block", [&] { write_fenrik_me(dir_ / "ME_P2_", {}); }, " !!! NO HAMILTONIAN BLOCK IN ME_P2_\n"},
        // Block (1, 1, 0) couples J = 0 and 1 through the field (-0.25): rotations are needed.
        {"ME_ element -1e300", [&] { write_fenrik_me(dir_ / "ME_P2_", {{0, 1, 1, 1, {{-1.0e300}}}, {1, 1, 1, 1, {{2.0}}}}); },
         " !!! MATRIX ELEMENTS TOO LARGE TO DIAGONALIZE IN BLOCK S1 = 1 S2 = 1 M = 0 OF ME_P2_ AND PP2_st : "
         "H(1,1) = -1.000000E+300\n"},
        {"ME_ element 1e160", [&] { write_fenrik_me(dir_ / "ME_P2_", {{0, 1, 1, 1, {{1.0}}}, {1, 1, 1, 1, {{1.0e160}}}}); },
         " !!! MATRIX ELEMENTS TOO LARGE TO DIAGONALIZE IN BLOCK S1 = 1 S2 = 1 M = 0 OF ME_P2_ AND PP2_st : "
         "H(2,2) =  1.000000E+160\n"},
        {"ME_ element NaN", [&] { write_fenrik_me(dir_ / "ME_P2_", {{0, 1, 1, 1, {{1.0}}}, {1, 1, 1, 1, {{std::nan("")}}}}); },
         " !!! NON-FINITE MATRIX ELEMENT IN BLOCK S1 = 1 S2 = 1 M = 0 OF ME_P2_ AND PP2_st : H(2,2) =            NaN\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_fenrik_me(dir_ / "ME_P2_", {{0, 1, 1, 1, {{1.0}}}, {1, 1, 1, 1, {{2.0}}}});
        field_file(1, one_per_j, [](int, int, int, int, int, int, int) { return 0.5; });
        put("VPS_P2", "earlier vectors");
        put("ES_P2", "earlier listing");
        control_values(1, 1, "1.0e-7");
        c.setup();
        const bool field = exists("PP2_st");
        const std::string before = field ? get("PP2_st") : "";
        // Bounded: a block of non-finite or too large matrix elements once rotated without end; the kill
        // bound makes such a regression fail by itself. No wall-clock limit: these rows drive no work that
        // a late stop could hide, so any time below the kill bound passes (a sanitizer build on a busy
        // machine takes its own).
        EXPECT_EQ(run_bounded("fzd"), 1);
        EXPECT_NE(out_.find(c.message + stop), std::string::npos) << out_;
        EXPECT_EQ(get("VPS_P2"), "earlier vectors");
        EXPECT_EQ(get("ES_P2"), "earlier listing");
        if (field) {
            EXPECT_EQ(get("PP2_st"), before);
        }
    }
}

// JPPOL 55 passes, MST = JPPOL passes.
TEST_F(Fzd, LimitsAccepted) {
    auto j0_only = [](int j, int s1, int s2) { return j == 0 && s1 == 1 && s2 == 1 ? 1 : 0; };
    write_fenrik_me(dir_ / "ME_P2_", {{0, 1, 1, 1, {{1.0}}}});
    field_file(55, j0_only, [](int, int, int, int, int, int, int) { return 0.0; });
    control_values(55, 25, "0");
    EXPECT_EQ(run("fzd"), 0) << out_;
    write_fenrik_me(dir_ / "ME_P2_", {{0, 1, 1, 1, {{1.0}}}});
    field_file(0, one_per_j, [](int, int, int, int, int, int, int) { return 0.0; });
    control_values(0, 0, "0");
    EXPECT_EQ(run("fzd"), 0) << out_;
    EXPECT_TRUE(exists("ES_P2"));
}

// fzelem's matrix file as fzd's input: rank-0 polarizability only, so the field matrix is J-diagonal
// with x = -F P0 / (sqrt3 sqrt(2J+1)); with F' = 1 every level is E_J - x/2.
TEST_F(Fzd, FzelemMatrixFeedsFzd) {
    const int jmax = 2;
    FenrikBlocks b = fenrik_blocks(jmax + 2, {111});
    auto dim = [&](int j, int c, int p) { return static_cast<int>(b[static_cast<std::size_t>(j)][static_cast<std::size_t>((c - 1) * 2 + p - 1)].size()); };
    FenrikBlocks basis = b;
    basis.resize(jmax + 1);
    write_fenrik_fn(dir_ / "FN_P2_", 1, 1, basis);
    MeFile po;
    po.nbotr = 1;
    std::vector<FenrikMeBlock> ham;
    for (int j = 0; j <= jmax; ++j)
        for (int c = 1; c <= 4; ++c)
            for (int p = 1; p <= 2; ++p) {
                const int n = dim(j, c, p);
                MeUpper& u = po.upper(j, c, p, n);
                if (n > 0) {
                    FenrikMeBlock h{j, c, p, n, std::vector<std::vector<double>>(static_cast<std::size_t>(n), std::vector<double>(static_cast<std::size_t>(n), 0.0))};
                    for (int i = 0; i < n; ++i) h.h[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)] = 10.0 * j + i;
                    ham.push_back(h);
                }
                if (n == 0) continue;
                for (int jl = std::max(j - 2, 0); jl <= j + 2; ++jl) {
                    std::vector<MeElement> e;
                    if (jl == j)
                        for (int i = 1; i <= n; ++i) e.push_back({i, i, 1.0});
                    u.pair(jl, c, p, dim(jl, c, p)).op(1, e, 0);
                }
            }
    write_me(dir_ / "PO_P2mP2_D2_", kFzelemPo, po);
    const double p0 = 2.0e-27;
    write_fenrik_pa(dir_ / "Pa_P2", 1, {p0});
    control("T\nP2\n 1\nP2\n 1\nD2\n" + std::to_string(jmax) + "\nPa_P2\n");
    ASSERT_EQ(run("fzelem"), 0) << out_;
    write_fenrik_me(dir_ / "ME_P2_", ham);
    control_values(jmax, jmax, "1.0e-7");
    ASSERT_EQ(run("fzd"), 0) << out_;
    EXPECT_FALSE(exists("PP2_st"));
    int mst = 0;
    double elec = 0.0;
    const std::vector<VpsBlock> v = vps(mst, elec);
    int seen = 0;
    for (const VpsBlock& x : v) {
        std::vector<double> want;
        for (int j = x.m; j <= jmax; ++j)
            for (int i = 0; i < dim(j, x.s1, x.s2); ++i)
                want.push_back(10.0 * j + i + 5.034036e+26 * p0 / (std::sqrt(3.0) * std::sqrt(2.0 * j + 1)) / 2);
        std::sort(want.begin(), want.end());
        ASSERT_EQ(static_cast<int>(want.size()), x.l);
        for (int n = 0; n < x.l; ++n) EXPECT_NEAR(x.levels[static_cast<std::size_t>(n)].e, want[static_cast<std::size_t>(n)], 1e-11);
        ++seen;
    }
    EXPECT_GT(seen, 4);
}

}  // namespace
}  // namespace vorn::test
