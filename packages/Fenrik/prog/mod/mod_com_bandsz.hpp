// mod_com_bandsz: the values of the Stark line-list program for the transition being computed (window,
// temperatures, cut-off, intensity factor, the current upper block, level and component), and the index
// from every upper basis-function code to the dipole records that carry it.
//
// A basis function of a field block (C, P) is coded C*100000 + P*10000 + J*100 + k (J <= 55, k <= 28),
// so the codes stay within 1..425528 (ICODIM). The index holds at most 200 records per code (MXISUM); it
// is kept by need, one list per code that occurs, instead of a table over every possible code.
//
//     vorn::fenrik::RecordIndex ix;
//     ix.add(110101, 2);                   // dipole record 2 belongs to upper code 110101
//     ix.records(110101);                  // {2}
//     ix.isums(110102);                    // 0
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

namespace vorn::fenrik {

inline constexpr std::int32_t kIcodim = 425528;  // largest basis-function code
inline constexpr std::int32_t kMxisum = 200;     // largest number of dipole records per upper code

// Basis-function code of function k of J in the field block (C, P).
inline std::int32_t field_code(std::int32_t c, std::int32_t p, std::int32_t j, std::int32_t k) {
    return c * 100000 + p * 10000 + j * 100 + k;
}

struct mod_com_bandsz {
    double fmin = 0.0, fmax = 0.0;  // frequency window, cm-1
    double trot = 0.0;              // rotational temperature, K
    double rinmi = 0.0;             // intensity cut-off
    double coef = 0.0;              // 9164.147267762664 / (TROT * Q)
    std::int32_t ics = 0, icps = 0, ims = 0, iligs = 0;  // current upper block: C', P', |M'|, N'
    std::int32_t ibs = 0;           // rank of the current upper level in its block
    double esup = 0.0;              // its energy, cm-1
    std::int32_t i110 = 0;          // number of the current upper component (1..N')
    std::int32_t js = 0, inct = 0;  // J' and k' of the current upper component
    double bs = 0.0;                // its coefficient c'
    std::int32_t icodes = 0;        // its code
};

// isums and icodems: for each upper code, the numbers of the dipole records that carry it.
class RecordIndex {
public:
    // Adds record r to code u (1..kIcodim, checked by the caller); returns the new count of u.
    std::int32_t add(std::int32_t u, std::int32_t r) {
        std::vector<std::int32_t>& v = icodems_[u];
        v.push_back(r);
        const auto n = static_cast<std::int32_t>(v.size());
        largest_ = std::max(largest_, n);
        return n;
    }
    std::int32_t isums(std::int32_t u) const {
        const auto it = icodems_.find(u);
        return it == icodems_.end() ? 0 : static_cast<std::int32_t>(it->second.size());
    }
    std::span<const std::int32_t> records(std::int32_t u) const {
        const auto it = icodems_.find(u);
        if (it == icodems_.end()) return {};
        return it->second;
    }
    // The largest count of any code (0 for an empty index).
    std::int32_t largest() const { return largest_; }

private:
    std::unordered_map<std::int32_t, std::vector<std::int32_t>> icodems_;
    std::int32_t largest_ = 0;
};

}  // namespace vorn::fenrik
