// A fingerprint of a file too large to commit as an expected file: its length and its 64-bit FNV-1a
// hash. Two contents with the same fingerprint are taken as the same bytes.
#pragma once

#include <cstdint>
#include <string>

namespace vorn::test {

struct Fingerprint {
    std::size_t size = 0;
    std::uint64_t fnv1a = 0;
    bool operator==(const Fingerprint&) const = default;
};

inline Fingerprint fingerprint(const std::string& bytes) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return {bytes.size(), h};
}

}  // namespace vorn::test
