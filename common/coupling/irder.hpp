// Ordering of integer codes, and the texts of O(2) label codes printed in the model files.
//
// Usage:
//   std::vector<int> key = {2, 1, 1, 3, 1, 2}, iord(key.size());
//   vorn::irder_(6, key, iord);                 // iord = {5, 3, 2, 1, 6, 4} (1-based indices)
//   std::string t = vorn::kc_(3);               // "P  "
//   std::string e = vorn::kce_(59);             // "009/2"
//
// O(2) label codes: integer labels K + 2 (0- -> 1, 0+ -> 2, 1 -> 3, ..., range 1..50), half-integer
// labels K + 50.5 (1/2 -> 51, ..., range 51..100). An out-of-range code is a program error: kc_ and
// kce_ print a " !!! " line and stop the run (vorn::StopRun), printing no empty line.
#pragma once

#include <span>
#include <string>

namespace vorn {

// The permutation iord(1..n) (1-based values) that lists key(1..n) in ascending order, the one a binary
// insertion builds (in n log n): a key equal to the smallest key so far goes in front of it, any other key
// after its equals. iord(1) = 1 is written also for n = 0 and 1. n is limited to the sizes of key and iord.
void irder_(int n, std::span<const int> key, std::span<int> iord);

// 3-character text of an integer label code 1..50: "S- ", "S+ ", "P  ", ... "J  " for 1..9, the
// code itself in three digits ("010" .. "050") for 10..50.
std::string kc_(int code);
void kc_(std::string& text, int code);

// 5-character text of a label code 1..100: kc_ and two blanks for 1..50, "S'   " .. "J'   " for
// 51..58, the code less 50 in three digits followed by "/2" for 59..100.
std::string kce_(int code);
void kce_(std::string& text, int code);

}  // namespace vorn
