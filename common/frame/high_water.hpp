// A high-water counter: the largest count an array limit was asked to hold, for the debug.t lines
// at the end of a run.
//
//     vorn::HighWater mark;        // -1: nothing reached yet
//     mark.reach(12);  mark.reach(7);   // mark.value == 12
#pragma once

#include <cstdint>

namespace vorn {

// The largest count reached, -1 while none was.
struct HighWater {
    std::int32_t value = -1;
    void reach(std::int32_t n) {
        if (n > value) value = n;
    }
};

}  // namespace vorn
