#include "common/coupling/muc3vs.hpp"

namespace vorn {

namespace {

// Products in the C3v double group, row a, column b (both 1..6). A single species is written as it is;
// the two three-species products are marked: E x E and E1/2 x E1/2 give A1, A2, E; E x E1/2 gives
// E3/2 (both species) and E1/2.
constexpr int kE3 = -1;   // 1, 2, 3
constexpr int kE12 = -2;  // 4, 5, 6
constexpr int kProduct[6][6] = {
    {1, 2, 3, 4, 5, 6},
    {2, 1, 3, 5, 4, 6},
    {3, 3, kE3, 6, 6, kE12},
    {4, 5, 6, 2, 1, 3},
    {5, 4, 6, 1, 2, 3},
    {6, 6, kE12, 3, 3, kE3},
};

}  // namespace

void muc3vs_(int a, int b, int& count, std::array<int, 3>& list) {
    list = {0, 0, 0};
    count = 0;
    if (a < 1 || a > 6 || b < 1 || b > 6) return;
    const int p = kProduct[a - 1][b - 1];
    if (p == kE3) {
        count = 3;
        list = {1, 2, 3};
    } else if (p == kE12) {
        count = 3;
        list = {4, 5, 6};
    } else {
        count = 1;
        list[0] = p;
    }
}

}  // namespace vorn
