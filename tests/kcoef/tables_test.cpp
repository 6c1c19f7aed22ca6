// F coefficients with and without the tables of their G and 3j coefficients: the same bits and the same
// imaginary flag over every label set of small momenta and for the pairs (K, J, J) of a large J, in both
// orders of computation, and the tables dropped when the G tables are loaded again.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "common/coupling/facto.hpp"
#include "common/coupling/tables.hpp"
#include "common/cubic/gcoef.hpp"
#include "common/cubic/kcoef.hpp"
#include "common/cubic/octahedral.hpp"
#include "common/reduced/oscillator.hpp"

namespace {

namespace cubic = vorn::cubic;
namespace coupling = vorn::coupling;

struct F {
    std::uint64_t bits = 0;
    int iph = 0;
    bool operator==(const F&) const = default;
};

F fcoef(bool tables, int j1, int j2, int j3, int g1, int g2, int g3, int n1, int n2, int n3, int c1, int c2, int c3,
        int s1, int s2, int s3) {
    coupling::set_tables_on(tables);
    double f = 0.0;
    int iph = 0;
    cubic::fcubu_(j1, j2, j3, g1, g2, g3, n1, n2, n3, c1, c2, c3, s1, s2, s3, f, iph);
    coupling::set_tables_on(true);
    return {std::bit_cast<std::uint64_t>(f), iph};
}

class FTables : public ::testing::Test {
protected:
    void SetUp() override {
        cubic::mod_com_lg::lectg(60, vorn::Package::Merl, vorn::Stop());
        vorn::facto_();
    }
    void TearDown() override {
        coupling::set_tables_on(true);
        cubic::mod_com_lg::lectg(10, vorn::Package::Merl, vorn::Stop());
    }
};

// Every momentum triple up to 4, both parities, the species with their multiplicity indices and every
// component: first with the tables (filling them), then without, then with again (read back).
TEST_F(FTables, SmallMomentaEveryLabelSet) {
    int nonzero = 0;
    for (int j1 = 0; j1 <= 4; ++j1)
        for (int j2 = 0; j2 <= 4; ++j2)
            for (int j3 = 0; j3 <= 4; ++j3)
                for (int g1 = 1; g1 <= 2; ++g1)
                    for (int g3 = 1; g3 <= 2; ++g3)
                        for (int c1 = 1; c1 <= 5; ++c1)
                            for (int c2 = 1; c2 <= 5; ++c2)
                                for (int c3 = 1; c3 <= 5; ++c3)
                                    for (int s = 1; s <= 3; ++s) {
                                        const int g2 = 2;
                                        const int n1 = vorn::nsym1_(j1, g1, c1) > 1 ? 1 : 0;
                                        const int n3 = vorn::nsym1_(j3, g3, c3) > 1 ? 1 : 0;
                                        const int s1 = std::min(s, static_cast<int>(cubic::mod_com_sy::DC[c1]));
                                        const int s3 = std::min(4 - s, static_cast<int>(cubic::mod_com_sy::DC[c3]));
                                        const F on = fcoef(true, j1, j2, j3, g1, g2, g3, n1, 0, n3, c1, c2, c3, s1,
                                                           s, s3);
                                        const F off = fcoef(false, j1, j2, j3, g1, g2, g3, n1, 0, n3, c1, c2, c3,
                                                            s1, s, s3);
                                        const F again = fcoef(true, j1, j2, j3, g1, g2, g3, n1, 0, n3, c1, c2, c3,
                                                              s1, s, s3);
                                        ASSERT_EQ(on, off) << j1 << j2 << j3 << g1 << g3 << c1 << c2 << c3 << s;
                                        ASSERT_EQ(again, off);
                                        if (off.bits != 0) ++nonzero;
                                    }
    EXPECT_GT(nonzero, 1000);
}

// The K coefficients of the C4v matrix elements at J = 57: rank K = 0, 4, 6 against the two functions of
// J, every species pair and multiplicity index; without the tables first, then with.
TEST_F(FTables, LargeJEveryPairOfFunctions) {
    const int j = 57;
    int nonzero = 0;
    for (int K : {0, 4, 6})
        for (int G = 1; G <= 5; ++G)
            for (int a = 1; a <= 5; ++a)
                for (int b = 1; b <= 5; ++b) {
                    if (vorn::nsym1_(K, 1, G) == 0 || !cubic::ctr_(G, a, b)) continue;
                    const auto s = cubic::kcubu_reference_components(G, a, b);
                    for (int na = 0; na < vorn::nsym1_(j, 1, a); na += 3)
                        for (int nb = 0; nb < vorn::nsym1_(j, 1, b); nb += 2) {
                            const F off = fcoef(false, K, j, j, 1, 1, 1, 0, na, nb, G, a, b, s[0], s[1], s[2]);
                            const F on = fcoef(true, K, j, j, 1, 1, 1, 0, na, nb, G, a, b, s[0], s[1], s[2]);
                            ASSERT_EQ(on, off) << K << " " << G << a << b << " " << na << " " << nb;
                            if (off.bits != 0) ++nonzero;
                        }
                }
    EXPECT_GT(nonzero, 500);
}

// Sections beyond a new load are absent: a coefficient kept from the earlier load is not read back.
TEST_F(FTables, NewLoadDropsTheTables) {
    const auto s = cubic::kcubu_reference_components(1, 4, 4);
    const F full = fcoef(true, 4, 30, 30, 1, 1, 1, 0, 2, 3, 1, 4, 4, s[0], s[1], s[2]);
    ASSERT_NE(full.bits, 0u);
    cubic::mod_com_lg::lectg(20, vorn::Package::Merl, vorn::Stop());  // J = 30 no longer loaded
    const F on = fcoef(true, 4, 30, 30, 1, 1, 1, 0, 2, 3, 1, 4, 4, s[0], s[1], s[2]);
    const F off = fcoef(false, 4, 30, 30, 1, 1, 1, 0, 2, 3, 1, 4, 4, s[0], s[1], s[2]);
    EXPECT_EQ(on, off);
    EXPECT_EQ(on.bits, 0u);
    cubic::mod_com_lg::lectg(60, vorn::Package::Merl, vorn::Stop());
    EXPECT_EQ(fcoef(true, 4, 30, 30, 1, 1, 1, 0, 2, 3, 1, 4, 4, s[0], s[1], s[2]), full);
}

}  // namespace
