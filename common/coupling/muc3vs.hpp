// Product of two species of the C3v double group (1 A1, 2 A2, 3 E, 4 and 5 the two one-dimensional
// species of E3/2, 6 E1/2): the species that the product contains, in ascending order.
//
//     int n;  std::array<int, 3> s;
//     vorn::muc3vs_(3, 2, n, s);   // n = 1, s[0] = 3: the dipole (A2) carries E to E
//     vorn::muc3vs_(6, 6, n, s);   // n = 3, s = {1, 2, 3}
#pragma once

#include <array>

namespace vorn {

// a and b species codes 1..6; count is set to 1 or 3 and list[0..count-1] to the species of a x b in
// ascending order. A code outside 1..6 gives count 0.
void muc3vs_(int a, int b, int& count, std::array<int, 3>& list);

}  // namespace vorn
