// mod_alloc: the growth rule of the limits and the allocation failure report.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vorn::mod_alloc {

// Run-time allocation statuses reported by err_alloc.
inline constexpr int kStatusTooLarge = 5014;   // element count x element size beyond the largest int64
inline constexpr int kStatusNoStorage = 5020;  // the storage cannot be obtained

// New value of a limit: trunc(1.5 * n + 1) computed in double (1 -> 2 -> 4 -> 7 -> 11 -> 17 ...).
// A limit is a default (32-bit) integer: the result is held at INT32_MAX instead of overflowing.
std::int32_t mxres(std::int32_t n);

// Prints
//    " !!! ERROR : <status>"
//    "     WHILE ALLOCATING ARRAY : <label without trailing blanks>"
//    " !!! ERR_ALLOC : STOP ON ERROR"
// and stops the run (exit status 1, no empty line). Never returns.
[[noreturn]] void err_alloc(int status, std::string_view label);

// Test hook: every later allocation whose label equals `label` fails as if no storage could be had
// (status 5020). An empty label switches the hook off.
void fail_allocation(std::string label);
// True when the hook is set to this label.
bool allocation_fails(std::string_view label);

}  // namespace vorn::mod_alloc
