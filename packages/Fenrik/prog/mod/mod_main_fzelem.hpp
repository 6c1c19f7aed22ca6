// Data and growth modules of fzelem. mod_com_fzelem holds the element record being read (H, KO, LI by
// MXELMT) and the codes of the current basis block (ICROT, NRCOD, NVCOD by MXDIMS); the block-pair sums
// of the rank-0 and rank-2 operators are held by need, one matrix per block pair (FieldSums), so that
// memory follows the blocks of the run and not the largest possible J.
//
//     mod_main_fzelem m;
//     m.alloc_all();
//     m.grow_to(Limit::MXELMT, nbelm);
//     FieldSums s;
//     s.at(ju, jl, c, p).p0(li, ko) += h * para;   // li, ko from 1
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "common/frame/module.hpp"

namespace vorn::fenrik {

struct mod_com_fzelem : DataModule {
    mod_com_fzelem() : DataModule("FZELEM") {}
    GArray<double, 1> H{*this, "H", {Limit::MXELMT}};
    GArray<std::int32_t, 1> KO{*this, "KO", {Limit::MXELMT}};
    GArray<std::int32_t, 1> LI{*this, "LI", {Limit::MXELMT}};
    GArray<std::int32_t, 1> ICROT{*this, "ICROT", {Limit::MXDIMS}};
    GArray<std::int32_t, 1> NRCOD{*this, "NRCOD", {Limit::MXDIMS}};
    GArray<std::int32_t, 1> NVCOD{*this, "NVCOD", {Limit::MXDIMS}};
};

struct mod_main_fzelem : GrowthModule {
    mod_com_fzelem fzelem;
    mod_main_fzelem() : GrowthModule(Package::Fenrik) { add(fzelem); }
    void resize_mxelmt() { resize(Limit::MXELMT); }
    void resize_mxdims() { resize(Limit::MXDIMS); }
};

// The summed polarizability elements between the lower block (Jl, C, P) and the upper block (Ju, C, P):
// p0 over the rank-0 operators, p2[isel] over the rank-2 operators, each indexed (lower function li,
// upper function ko) from 1. A matrix grows to the largest indices stored; entries never stored read 0.
class PairSums {
public:
    double& p0(int li, int ko) { return cell(p0_, li, ko); }
    double& p2(int isel, int li, int ko) { return cell(p2_[static_cast<std::size_t>(isel)], li, ko); }
    double p0_at(int li, int ko) const { return get(p0_, li, ko); }
    double p2_at(int isel, int li, int ko) const { return get(p2_[static_cast<std::size_t>(isel)], li, ko); }

private:
    double& cell(std::vector<double>& m, int li, int ko) {
        grow(li, ko);
        if (m.empty()) m.assign(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols_), 0.0);
        return m[index(li, ko)];
    }
    double get(const std::vector<double>& m, int li, int ko) const {
        if (m.empty() || li < 1 || ko < 1 || li > rows_ || ko > cols_) return 0.0;
        return m[index(li, ko)];
    }
    std::size_t index(int li, int ko) const {
        return static_cast<std::size_t>(li - 1) * static_cast<std::size_t>(cols_) + static_cast<std::size_t>(ko - 1);
    }
    // New bounds keep every stored value at its (li, ko).
    void grow(int li, int ko) {
        if (li <= rows_ && ko <= cols_) return;
        const int rows = li > rows_ ? li : rows_, cols = ko > cols_ ? ko : cols_;
        for (std::vector<double>* m : {&p0_, &p2_[0], &p2_[1]}) {
            if (m->empty()) continue;
            std::vector<double> n(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), 0.0);
            for (int r = 1; r <= rows_; ++r)
                for (int c = 1; c <= cols_; ++c)
                    n[static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(c - 1)] =
                        (*m)[index(r, c)];
            *m = std::move(n);
        }
        rows_ = rows;
        cols_ = cols;
    }
    int rows_ = 0, cols_ = 0;
    std::vector<double> p0_;
    std::array<std::vector<double>, 2> p2_;
};

// Every block pair that received an element: key (Ju, Jl, C, P).
class FieldSums {
public:
    PairSums& at(int ju, int jl, int c, int p) { return pairs_[{ju, jl, c, p}]; }
    const PairSums* find(int ju, int jl, int c, int p) const {
        const auto it = pairs_.find({ju, jl, c, p});
        return it == pairs_.end() ? nullptr : &it->second;
    }

private:
    std::map<std::array<int, 4>, PairSums> pairs_;
};

}  // namespace vorn::fenrik
