// Products of species of the C3v double group, checked against the table and against the characters.
#include <gtest/gtest.h>

#include <array>
#include <complex>
#include <vector>

#include "common/coupling/muc3vs.hpp"

namespace vorn {
namespace {

// Wraps muc3vs_: n receives the count of species in the product and s receives up to three codes.
// Only the first n entries are returned.
std::vector<int> product(int a, int b) {
    int n = -1;
    std::array<int, 3> s{};
    muc3vs_(a, b, n, s);
    return std::vector<int>(s.begin(), s.begin() + n);
}

TEST(Muc3vs, TableOfProducts) {
    struct Case {
        int a, b;
        std::vector<int> want;
    };
    const Case cases[] = {
        {1, 2, {2}}, {2, 2, {1}},       {3, 2, {3}},    {4, 2, {5}},          {5, 2, {4}},
        {6, 2, {6}}, {3, 3, {1, 2, 3}}, {3, 4, {6}},    {3, 5, {6}},          {3, 6, {4, 5, 6}},
        {4, 4, {2}}, {4, 5, {1}},       {4, 6, {3}},    {5, 5, {2}},          {5, 6, {3}},
        {6, 6, {1, 2, 3}}, {1, 1, {1}}, {1, 6, {6}},    {1, 3, {3}},
    };
    for (const Case& c : cases) EXPECT_EQ(product(c.a, c.b), c.want) << c.a << " x " << c.b;
}

TEST(Muc3vs, SymmetricAndOneIsTheIdentity) {
    for (int a = 1; a <= 6; ++a) {
        EXPECT_EQ(product(1, a), std::vector<int>{a});
        for (int b = 1; b <= 6; ++b) EXPECT_EQ(product(a, b), product(b, a)) << a << " x " << b;
    }
}

// Characters over the classes E, R, C3, C3 R, sigma_v, sigma_v R of the double group.
using Chi = std::array<std::complex<double>, 6>;
// Maps a species code to its character row over the six classes listed above; every code other
// than 1..5 gets the row of species 6.
Chi character(int s) {
    const std::complex<double> i(0.0, 1.0);
    switch (s) {
        case 1: return {1, 1, 1, 1, 1, 1};
        case 2: return {1, 1, 1, 1, -1, -1};
        case 3: return {2, 2, -1, -1, 0, 0};
        case 4: return {1, -1, -1, 1, i, -i};
        case 5: return {1, -1, -1, 1, -i, i};
        default: return {2, -2, 1, -1, 0, 0};
    }
}

// The listed species must be strictly ascending, and their summed characters must equal the
// product of characters class by class. For example, 3 x 3 squares (2, 2, -1, -1, 0, 0) to (4, 4,
// 1, 1, 0, 0), which equals the sum of the rows of species 1, 2 and 3.
TEST(Muc3vs, ProductCharactersAreTheSumOfTheListedSpecies) {
    for (int a = 1; a <= 6; ++a)
        for (int b = 1; b <= 6; ++b) {
            const Chi ca = character(a), cb = character(b);
            Chi sum{};
            const std::vector<int> p = product(a, b);
            for (std::size_t k = 1; k < p.size(); ++k) EXPECT_LT(p[k - 1], p[k]);
            for (int s : p)
                for (int c = 0; c < 6; ++c) sum[c] += character(s)[c];
            for (int c = 0; c < 6; ++c)
                EXPECT_LT(std::abs(sum[c] - ca[c] * cb[c]), 1e-12) << a << " x " << b << " class " << c;
        }
}

// Codes 0 and 7 set n to 0, so no species is returned.
TEST(Muc3vs, CodesOutsideTheGroupGiveNoSpecies) {
    EXPECT_TRUE(product(0, 2).empty());
    EXPECT_TRUE(product(2, 7).empty());
}

}  // namespace
}  // namespace vorn
