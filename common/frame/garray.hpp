// Growable arrays of rank 1 to 7: Fortran (column-major) storage, indexed from each dimension's lower
// bound (1 unless declared otherwise), filled with zeros (numbers, logicals) or blanks (texts).
//
// An array is either a member of a data module (common/frame/module.hpp), declared with its name and one
// Dim per dimension, each a fixed bound or a limit of mod_par_qzr:
//
//     GArray<std::int32_t, 2> IFF{*this, "IFF", {7, Limit::MXSNV}};          // IFF(7, MXSNV)
//     GArray<std::int32_t, 1> INPHT{*this, "INPHT", {bounds(0, Limit::MXATRT)}};  // INPHT(0:MXATRT)
//     GText<1> COPAJ{*this, "COPAJ", 49, {Limit::MXOPH}};                    // character*49 COPAJ(MXOPH)
//     GArray<std::int32_t, 1> NUMI{*this, "NUMI", {plus(Limit::MXOPH, 1)}};  // NUMI(MXOPH + 1)
//     GArray<double, 1> FA{*this, "FA", {times(2, Limit::MXNMI, 1)}};        // FA(2*MXNMI + 1)
//
// A growth label that does not follow "RESIZE_<LIMIT>_<TOPIC>_<NAME>" is given after the creation label:
//
//     GArray<double, 2> H{*this, "H", {Limit::MXDIMS, Limit::MXDIMS}, {}, "RESIZE_MXDIMS_PGDH"};
//
// and is then created and grown by its module, or a stand-alone array sized explicitly:
//
//     GArray<double, 2> w;
//     w.create("ALLOC_WORK_W", {n, m});
//     w.grow("RESIZE_WORK_W", {n, 2 * m});
//
// Growing keeps every element whose indices lie inside both the old and the new bounds and fills the rest.
// A size that cannot be represented stops the run through err_alloc with 5014, storage that cannot be
// obtained with 5020, each with the label of the creation or growth.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "common/frame/par_qzr.hpp"

namespace vorn {

class DataModule;

// One dimension: lower bound and upper bound; the upper bound is a fixed number or a limit of
// mod_par_qzr, possibly plus a fixed number. An upper bound below the lower bound gives an empty dimension.
struct Dim {
    std::int64_t lower = 1;
    std::int64_t upper = 0;  // fixed upper bound (limit < 0), or the number added to the limit (limit >= 0)
    int limit = -1;          // the Limit that gives the upper bound, or -1
    std::int64_t factor = 1;  // the limit counts this many times in the upper bound

    constexpr Dim(std::int64_t up) : upper(up) {}
    constexpr Dim(Limit l) : limit(static_cast<int>(l)) {}
    constexpr Dim(std::int64_t lo, std::int64_t up, int lim, std::int64_t f = 1)
        : lower(lo), upper(up), limit(lim), factor(f) {}

    bool sized_by(Limit l) const { return limit == static_cast<int>(l); }
    // The upper bound at the current limits.
    std::int64_t current_upper() const { return upper_at(limit < 0 ? 0 : mod_par_qzr[static_cast<Limit>(limit)]); }
    // The upper bound when the limit holds n.
    std::int64_t upper_at(std::int64_t n) const { return limit < 0 ? upper : factor * n + upper; }
};

// A dimension with an explicit lower bound: bounds(0, 55), bounds(0, Limit::MXATRT).
constexpr Dim bounds(std::int64_t lower, std::int64_t upper) { return Dim(lower, upper, -1); }
constexpr Dim bounds(std::int64_t lower, Limit l) { return Dim(lower, 0, static_cast<int>(l)); }
// A dimension whose upper bound is a limit plus a fixed number: plus(Limit::MXOPH, 1) is (1:MXOPH+1).
constexpr Dim plus(Limit l, std::int64_t k) { return Dim(1, k, static_cast<int>(l)); }
// A dimension whose upper bound is a multiple of a limit plus a fixed number: times(2, Limit::MXNMI, 1) is
// (1:2*MXNMI+1).
constexpr Dim times(std::int64_t factor, Limit l, std::int64_t k) { return Dim(1, k, static_cast<int>(l), factor); }

inline constexpr int kMaxRank = 7;

// The untyped part of every growable array: bounds, storage and growth.
class ArrayCore {
public:
    ArrayCore(const ArrayCore&) = delete;
    ArrayCore& operator=(const ArrayCore&) = delete;
    virtual ~ArrayCore();

    int rank() const { return rank_; }
    bool allocated() const { return data_ != nullptr; }
    std::int64_t lower(int d) const { return lo_.at(d - 1); }       // d = 1..rank
    std::int64_t upper(int d) const { return lo_.at(d - 1) + ext_.at(d - 1) - 1; }
    std::int64_t extent(int d) const { return ext_.at(d - 1); }
    std::int64_t size() const;                                      // number of elements
    std::size_t element_bytes() const { return elem_bytes_; }

    // Module arrays: the name ("IFF"), the declared dimensions, the creation label.
    const std::string& name() const { return name_; }
    const Dim& dim(int d) const { return dims_.at(d - 1); }
    bool sized_by(Limit l) const;
    std::string alloc_label(std::string_view topic) const;
    std::string resize_label(Limit l, std::string_view topic) const;

protected:
    ArrayCore(std::size_t elem_bytes, unsigned char fill, int rank);
    ArrayCore(std::size_t elem_bytes, unsigned char fill, int rank, DataModule& m, std::string_view name,
              const Dim* dims, std::string_view alloc_label, std::string_view resize_label = {});

    // New storage with the given bounds, filled, with the old elements copied where old and new bounds
    // overlap; err_alloc(label) on failure. dims are taken at their current upper bounds.
    void reshape(std::string_view label, const Dim* dims);
    // The same from empty: the new storage is entirely fill.
    void create_fresh(std::string_view label, const Dim* dims);
    void reshape_bounds(std::string_view label, const std::int64_t* lo, const std::int64_t* up);

    std::int64_t offset(const std::int64_t* idx) const {
        std::int64_t off = 0, stride = 1;
        for (int d = 0; d < rank_; ++d) {
            assert(idx[d] >= lo_[d] && idx[d] - lo_[d] < ext_[d]);
            off += (idx[d] - lo_[d]) * stride;
            stride *= ext_[d];
        }
        return off;
    }
    // Throws std::out_of_range naming the array when an index lies outside its bounds.
    std::int64_t checked_offset(const std::int64_t* idx) const;

    unsigned char* data_ = nullptr;

private:
    friend class DataModule;
    std::size_t elem_bytes_;
    unsigned char fill_;
    int rank_;
    std::array<std::int64_t, kMaxRank> lo_{};
    std::array<std::int64_t, kMaxRank> ext_{};
    std::string name_;
    std::string alloc_label_;   // creation label when it differs from ALLOC_<TOPIC>_<NAME>
    std::string resize_label_;  // growth label when it differs from RESIZE_<LIMIT>_<TOPIC>_<NAME>
    std::array<Dim, kMaxRank> dims_{Dim(0), Dim(0), Dim(0), Dim(0), Dim(0), Dim(0), Dim(0)};
};

// Element count times element size as bytes, or -1 when it cannot be represented as a signed 64-bit value.
// Extents below 1 count as 0.
std::int64_t storage_bytes(const std::int64_t* extents, int rank, std::size_t elem_bytes);

// Numeric and logical arrays: T is std::int32_t, double or bool.
template <class T, int Rank>
class GArray : public ArrayCore {
    static_assert(Rank >= 1 && Rank <= kMaxRank, "rank 1 to 7");
    static_assert(std::is_same_v<T, std::int32_t> || std::is_same_v<T, double> || std::is_same_v<T, bool>,
                  "element type int32, double or bool");

public:
    using Dims = std::array<Dim, Rank>;

    GArray() : ArrayCore(sizeof(T), 0, Rank) {}
    // A member of a data module, created and grown by it; empty labels follow the module's pattern.
    GArray(DataModule& m, std::string_view name, const Dims& dims, std::string_view alloc_label = {},
           std::string_view resize_label = {})
        : ArrayCore(sizeof(T), 0, Rank, m, name, dims.data(), alloc_label, resize_label) {}

    // Stand-alone use: new zero-filled storage with these bounds (contents dropped).
    void create(std::string_view label, const Dims& dims) { create_fresh(label, dims.data()); }
    // Stand-alone use: new bounds, contents kept where old and new bounds overlap.
    void grow(std::string_view label, const Dims& dims) { reshape(label, dims.data()); }

    template <class... I>
    T& operator()(I... i) {
        static_assert(sizeof...(I) == Rank, "one index per dimension");
        const std::int64_t idx[] = {static_cast<std::int64_t>(i)...};
        return ptr()[offset(idx)];
    }
    template <class... I>
    const T& operator()(I... i) const {
        static_assert(sizeof...(I) == Rank, "one index per dimension");
        const std::int64_t idx[] = {static_cast<std::int64_t>(i)...};
        return ptr()[offset(idx)];
    }
    // Checked access: std::out_of_range when an index is outside the bounds.
    template <class... I>
    T& at(I... i) {
        static_assert(sizeof...(I) == Rank, "one index per dimension");
        const std::int64_t idx[] = {static_cast<std::int64_t>(i)...};
        return ptr()[checked_offset(idx)];
    }
    template <class... I>
    const T& at(I... i) const {
        static_assert(sizeof...(I) == Rank, "one index per dimension");
        const std::int64_t idx[] = {static_cast<std::int64_t>(i)...};
        return ptr()[checked_offset(idx)];
    }

    // Column-major storage of size() elements.
    T* data() { return ptr(); }
    const T* data() const { return ptr(); }

private:
    T* ptr() const { return reinterpret_cast<T*>(data_); }
};

// A writable view of one fixed-width text element: assignment cuts or blank-pads to the width.
class TextRef {
public:
    TextRef(char* p, int width) : p_(p), w_(width) {}
    TextRef& operator=(std::string_view s) {
        const std::size_t n = s.size() < static_cast<std::size_t>(w_) ? s.size() : static_cast<std::size_t>(w_);
        std::memcpy(p_, s.data(), n);
        std::memset(p_ + n, ' ', static_cast<std::size_t>(w_) - n);
        return *this;
    }
    TextRef& operator=(const TextRef& o) { return *this = o.view(); }
    std::string_view view() const { return std::string_view(p_, static_cast<std::size_t>(w_)); }
    operator std::string_view() const { return view(); }
    std::string str() const { return std::string(view()); }

private:
    char* p_;
    int w_;
};

// Arrays of fixed-width texts (Fortran CHARACTER*width), blank-filled.
template <int Rank>
class GText : public ArrayCore {
    static_assert(Rank >= 1 && Rank <= kMaxRank, "rank 1 to 7");

public:
    using Dims = std::array<Dim, Rank>;

    explicit GText(int width) : ArrayCore(checked_width(width), ' ', Rank), width_(width) {}
    GText(DataModule& m, std::string_view name, int width, const Dims& dims, std::string_view alloc_label = {},
          std::string_view resize_label = {})
        : ArrayCore(checked_width(width), ' ', Rank, m, name, dims.data(), alloc_label, resize_label),
          width_(width) {}

    int width() const { return width_; }

    void create(std::string_view label, const Dims& dims) { create_fresh(label, dims.data()); }
    void grow(std::string_view label, const Dims& dims) { reshape(label, dims.data()); }

    template <class... I>
    TextRef operator()(I... i) const {
        static_assert(sizeof...(I) == Rank, "one index per dimension");
        const std::int64_t idx[] = {static_cast<std::int64_t>(i)...};
        return TextRef(reinterpret_cast<char*>(data_) + offset(idx) * width_, width_);
    }
    template <class... I>
    TextRef at(I... i) const {
        static_assert(sizeof...(I) == Rank, "one index per dimension");
        const std::int64_t idx[] = {static_cast<std::int64_t>(i)...};
        return TextRef(reinterpret_cast<char*>(data_) + checked_offset(idx) * width_, width_);
    }

private:
    static std::size_t checked_width(int w) {
        if (w < 1) throw std::invalid_argument("text array width must be at least 1");
        return static_cast<std::size_t>(w);
    }
    int width_;
};

}  // namespace vorn
