// Keys that stress the tie rule of an ordering by insertion (a key not above the smallest so far goes in
// front, any other after its equals): named patterns at lengths about the short-list threshold and
// beyond, and seeded random keys with heavy ties. The same table serves the orderings of reals and of
// integer codes; for integers the infinities are the extreme values of the type.
//
//     for (const std::string& name : vorn::test::tie_pattern_names())
//         for (int n : vorn::test::tie_pattern_lengths())
//             check(vorn::test::tie_pattern<double>(name, n));
//     std::mt19937_64 gen(20261215);
//     for (int c = 0; c < 5000; ++c) check(vorn::test::heavy_tie_keys<int>(gen, c));
#pragma once

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace vorn::test {

inline const std::vector<std::string>& tie_pattern_names() {
    static const std::vector<std::string> names{
        "all equal", "ascending", "descending", "ascending pairs", "descending pairs", "running minimum repeated",
        "minimum first then repeated", "middle value repeated", "signed zeros", "infinities", "sawtooth",
        "falling sawtooth"};
    return names;
}

inline const std::vector<int>& tie_pattern_lengths() {
    static const std::vector<int> lengths{0, 1, 2, 3, 15, 16, 17, 18, 33, 100, 1000, 5000};
    return lengths;
}

template <class T>
std::vector<T> tie_pattern(const std::string& name, int n) {
    const T low = std::numeric_limits<T>::has_infinity ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::lowest();
    const T high = std::numeric_limits<T>::has_infinity ? std::numeric_limits<T>::infinity() : std::numeric_limits<T>::max();
    std::vector<T> e(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        T& v = e[static_cast<std::size_t>(i)];
        if (name == "all equal") v = T(7);
        if (name == "ascending") v = T(i);
        if (name == "descending") v = T(-i);
        if (name == "ascending pairs") v = T(i / 2);
        if (name == "descending pairs") v = T(-(i / 2));
        if (name == "running minimum repeated") v = i % 3 == 0 ? T(-(i / 9)) : T(5 + i % 7);  // each minimum thrice
        if (name == "minimum first then repeated") v = i % 2 == 0 ? T(0) : T(1 + i % 5);
        if (name == "middle value repeated") v = i % 2 == 0 ? T(50) : T((i * 37) % 101);
        if (name == "signed zeros") v = i % 3 == 0 ? -T(0) : (i % 3 == 1 ? T(0) : T(1));
        if (name == "infinities") v = i % 4 == 0 ? low : (i % 4 == 1 ? high : T(i % 5));
        if (name == "sawtooth") v = T(i % 10);
        if (name == "falling sawtooth") v = T(10 - i % 10 - i / 10);
    }
    return e;
}

// Case c of a seeded series: up to 119 keys drawn from few levels (1 to 3 in every third case, else up
// to 40) about zero.
template <class T>
std::vector<T> heavy_tie_keys(std::mt19937_64& gen, int c) {
    const int n = static_cast<int>(gen() % 120);
    const int levels = 1 + static_cast<int>(gen() % (c % 3 == 0 ? 3 : 40));
    std::vector<T> e(static_cast<std::size_t>(n));
    for (T& v : e) v = static_cast<T>(static_cast<int>(gen() % static_cast<std::uint64_t>(levels)) - levels / 2);
    return e;
}

}  // namespace vorn::test
