// Level enumeration of a polyad (cv1234_) and the mode maxima of the scheme line.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "common/frame/alloc.hpp"
#include "common/frame/stop.hpp"
#include "packages/Kalt/prog/mod/mod_main_job.hpp"
#include "packages/Kalt/prog/ssp/job_levels.hpp"
#include "tests/support/stop_capture.hpp"

namespace {

using vorn::kalt::cv1234_;
using vorn::kalt::mod_main_job;
using Level = std::array<int, 4>;  // v1, v2, v3, v4

class Levels : public ::testing::Test {
protected:
    void SetUp() override {
        vorn::mod_par_qzr.reset();
        vorn::mod_alloc::fail_allocation("");
        m.alloc_all();
    }
    void TearDown() override {
        vorn::mod_alloc::fail_allocation("");
        vorn::mod_par_qzr.reset();
    }
    // Enumerates polyad n; returns the levels read back from V1234 and sets label.
    std::vector<Level> enumerate(int n, const Level& vmax) {
        int nlev = -1;
        cv1234_(m, n, vmax, label, nlev);
        std::vector<Level> out;
        for (int i = 1; i <= nlev; ++i) {
            Level v{};
            for (int k = 1; k <= 4; ++k) {
                const std::string t = m.job.V1234(k, i).str();
                EXPECT_EQ(t.size(), 4u);
                EXPECT_EQ(t.substr(1), "   ") << "one digit and three blanks";
                v[static_cast<std::size_t>(k - 1)] = t[0] - '0';
            }
            out.push_back(v);
        }
        return out;
    }
    mod_main_job m;
    std::string label;
};

const Level kUnlimited{9, 9, 9, 9};

TEST_F(Levels, PolyadTwoInTheOrderV1V3V2V4Descending) {
    const std::vector<Level> want{{1, 0, 0, 0}, {0, 0, 1, 0}, {0, 2, 0, 0}, {0, 1, 0, 1}, {0, 0, 0, 2}};
    EXPECT_EQ(enumerate(2, {2, 2, 2, 2}), want);
    EXPECT_EQ(label, "N5 ");
    EXPECT_EQ(enumerate(2, kUnlimited), want);
}

// Number of solutions of 2 v1 + v2 + 2 v3 + v4 = n: for each (v1, v3) with 2(v1 + v3) <= n, the
// remainder r splits into v2 + v4 in r + 1 ways.
int closed_count(int n) {
    int c = 0;
    for (int s = 0; 2 * s <= n; ++s) c += (s + 1) * (n - 2 * s + 1);
    return c;
}

TEST_F(Levels, CountsWithUnlimitedMaxima) {
    const std::vector<std::string> labels{"N1 ", "N2 ", "N5 ", "N8 ", "N14"};
    const std::vector<int> counts{1, 2, 5, 8, 14};
    for (int n = 0; n <= 4; ++n) {
        EXPECT_EQ(static_cast<int>(enumerate(n, kUnlimited).size()), counts[static_cast<std::size_t>(n)]) << n;
        EXPECT_EQ(label, labels[static_cast<std::size_t>(n)]) << n;
    }
    for (int n = 0; n <= 10; ++n) EXPECT_EQ(static_cast<int>(enumerate(n, {10, 10, 10, 10}).size()), closed_count(n)) << n;
    EXPECT_EQ(label, "N91");
}

TEST_F(Levels, BlankMaximaLeaveOnlyTheGroundState) {
    EXPECT_EQ(enumerate(0, {0, 0, 0, 0}), (std::vector<Level>{{0, 0, 0, 0}}));
    EXPECT_EQ(label, "N1 ");
    for (int n = 1; n <= 4; ++n) {
        EXPECT_TRUE(enumerate(n, {0, 0, 0, 0}).empty()) << n;
        EXPECT_EQ(label, "N0 ") << n;
    }
    // Negative maxima (a "-1" field) give no level either.
    EXPECT_TRUE(enumerate(2, {-1, -1, -1, -1}).empty());
    EXPECT_EQ(label, "N0 ");
}

// Every level within the maxima, each once, sorted by (v1, v3, v2, v4) descending: built by filtering
// all quadruples and sorting, independently of the nested loops.
std::vector<Level> reference(int n, const Level& vmax) {
    std::vector<Level> out;
    for (int v1 = 0; v1 <= 10; ++v1)
        for (int v2 = 0; v2 <= 10; ++v2)
            for (int v3 = 0; v3 <= 10; ++v3)
                for (int v4 = 0; v4 <= 10; ++v4)
                    if (2 * v1 + v2 + 2 * v3 + v4 == n && v1 <= vmax[0] && v2 <= vmax[1] && v3 <= vmax[2] && v4 <= vmax[3])
                        out.push_back({v1, v2, v3, v4});
    std::sort(out.begin(), out.end(), [](const Level& a, const Level& b) {
        return std::tie(a[0], a[2], a[1], a[3]) > std::tie(b[0], b[2], b[1], b[3]);
    });
    return out;
}

TEST_F(Levels, MaximaBoundEachMode) {
    const std::vector<Level> maxima{{1, 3, 1, 2}, {0, 4, 0, 4}, {2, 0, 2, 0}, {1, 1, 1, 1}, {0, 9, 1, 0}};
    for (const Level& mx : maxima)
        for (int n = 0; n <= 6; ++n) {
            const auto want = reference(n, mx);
            EXPECT_EQ(enumerate(n, mx), want) << "n=" << n << " max=" << mx[0] << mx[1] << mx[2] << mx[3];
            EXPECT_EQ(label.substr(0, 1), "N");
            EXPECT_EQ(std::stoi(label.substr(1)), static_cast<int>(want.size()));
        }
    // Polyad 3 without v4 = 3: the level (0,0,0,3) is left out.
    EXPECT_EQ(enumerate(3, {1, 3, 1, 2}).size(), 7u);
}

TEST_F(Levels, GrowsMxnivOneStepPerLevel) {
    EXPECT_EQ(vorn::mod_par_qzr.mxniv, 1);
    const auto p4 = enumerate(4, kUnlimited);  // 14 levels: 1 -> 2 -> 4 -> 7 -> 11 -> 17
    EXPECT_EQ(vorn::mod_par_qzr.mxniv, 17);
    EXPECT_EQ(p4, reference(4, kUnlimited));
    // A smaller polyad afterwards overwrites the first columns and keeps the limit.
    EXPECT_EQ(enumerate(2, kUnlimited), reference(2, kUnlimited));
    EXPECT_EQ(vorn::mod_par_qzr.mxniv, 17);
}

TEST_F(Levels, PolyadAboveTenStops) {
    EXPECT_EQ(vorn::test::stop_output([&] { enumerate(11, kUnlimited); }),
              " !!! POLYAD NUMBER ERROR\n !!! MXPOL  EXCEEDED :       11 >       10\n !!! STOP ON ERROR\n\n");
}

TEST_F(Levels, AllocationFailuresNameTheArray) {
    const std::string tail = " !!! ERR_ALLOC : STOP ON ERROR\n";
    vorn::mod_alloc::fail_allocation("RESIZE_MXNIV_JOB_V1234");
    EXPECT_EQ(vorn::test::stop_output([&] { enumerate(2, kUnlimited); }),
              " !!! ERROR : 5020\n     WHILE ALLOCATING ARRAY : RESIZE_MXNIV_JOB_V1234\n" + tail);
    vorn::mod_alloc::fail_allocation("ALLOC_JOB_V1234");
    mod_main_job fresh;
    EXPECT_EQ(vorn::test::stop_output([&] { fresh.alloc_all(); }),
              " !!! ERROR : 5020\n     WHILE ALLOCATING ARRAY : ALLOC_JOB_V1234\n" + tail);
}

TEST(ModeMaximum, ReadsTheTwoColumnField) {
    using vorn::kalt::mode_maximum;
    EXPECT_EQ(mode_maximum("1 "), 1);
    EXPECT_EQ(mode_maximum(" 2"), 2);
    EXPECT_EQ(mode_maximum("  "), 0);
    EXPECT_EQ(mode_maximum("12"), 12);
    EXPECT_EQ(mode_maximum("* "), 10);  // "10 or more"
    EXPECT_EQ(mode_maximum("x "), std::nullopt);
    EXPECT_EQ(mode_maximum("*1"), std::nullopt);
}

}  // namespace
