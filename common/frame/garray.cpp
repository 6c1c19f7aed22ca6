/*
 * Backs multi-dimensional arrays with one raw byte block, holding lower bounds lo_ and extents
 * ext_ per dimension. A labelled array registers with its DataModule on construction. reshape
 * takes each Dim's lower bound and current upper bound. reshape_bounds then allocates a zeroed
 * block, applies the fill byte, copies the overlap of the old and new index ranges, and frees the
 * old block. Labels come from fixed strings when given, else from the topic, the limit name and
 * the array name.
 */
#include "common/frame/garray.hpp"

#include <cstdlib>
#include <limits>

#include "common/frame/alloc.hpp"
#include "common/frame/module.hpp"

namespace vorn {

// Returns -1 on overflow of the element count or the byte count; an extent below 1 makes the total
// zero.
std::int64_t storage_bytes(const std::int64_t* extents, int rank, std::size_t elem_bytes) {
    std::int64_t count = 1;
    for (int d = 0; d < rank; ++d) {
        const std::int64_t e = extents[d] < 1 ? 0 : extents[d];
        if (__builtin_mul_overflow(count, e, &count)) return -1;
    }
    std::int64_t bytes = 0;
    if (__builtin_mul_overflow(count, static_cast<std::int64_t>(elem_bytes), &bytes)) return -1;
    return bytes;
}

ArrayCore::ArrayCore(std::size_t elem_bytes, unsigned char fill, int rank)
    : elem_bytes_(elem_bytes), fill_(fill), rank_(rank) {}

ArrayCore::ArrayCore(std::size_t elem_bytes, unsigned char fill, int rank, DataModule& m, std::string_view name,
                     const Dim* dims, std::string_view alloc_label, std::string_view resize_label)
    : elem_bytes_(elem_bytes),
      fill_(fill),
      rank_(rank),
      name_(name),
      alloc_label_(alloc_label),
      resize_label_(resize_label) {
    for (int d = 0; d < rank; ++d) dims_[d] = dims[d];
    // Registration lets the module find this array when a limit grows.
    m.add(this);
}

ArrayCore::~ArrayCore() { std::free(data_); }

std::int64_t ArrayCore::size() const {
    std::int64_t n = 1;
    // ext_ is all zero before the first allocation, so size() is 0 then.
    for (int d = 0; d < rank_; ++d) n *= ext_[d];
    return n;
}

bool ArrayCore::sized_by(Limit l) const {
    for (int d = 0; d < rank_; ++d)
        if (dims_[d].sized_by(l)) return true;
    return false;
}

std::string ArrayCore::alloc_label(std::string_view topic) const {
    if (!alloc_label_.empty()) return alloc_label_;
    // Example: topic XPARA and name PARA give ALLOC_XPARA_PARA.
    return "ALLOC_" + std::string(topic) + "_" + name_;
}

std::string ArrayCore::resize_label(Limit l, std::string_view topic) const {
    if (!resize_label_.empty()) return resize_label_;
    return "RESIZE_" + std::string(limit_name(l)) + "_" + std::string(topic) + "_" + name_;
}

std::int64_t ArrayCore::checked_offset(const std::int64_t* idx) const {
    for (int d = 0; d < rank_; ++d) {
        // An unallocated array rejects every index, as does one outside lo_ .. lo_+ext_-1.
        if (data_ == nullptr || idx[d] < lo_[d] || idx[d] - lo_[d] >= ext_[d]) {
            throw std::out_of_range("index " + std::to_string(idx[d]) + " outside dimension " +
                                    std::to_string(d + 1) + " of array " + (name_.empty() ? "(work)" : name_));
        }
    }
    return offset(idx);
}

void ArrayCore::reshape(std::string_view label, const Dim* dims) {
    std::int64_t lo[kMaxRank], up[kMaxRank];
    for (int d = 0; d < rank_; ++d) {
        lo[d] = dims[d].lower;
        up[d] = dims[d].current_upper();
    }
    reshape_bounds(label, lo, up);
}

void ArrayCore::create_fresh(std::string_view label, const Dim* dims) {
    std::free(data_);
    data_ = nullptr;
    // Zero extents with a null data_ make reshape_bounds skip the copy, so the new block stays
    // zero-filled.
    ext_.fill(0);
    reshape(label, dims);
}

void ArrayCore::reshape_bounds(std::string_view label, const std::int64_t* lo, const std::int64_t* up) {
    // Extents; below 1 is an empty dimension. A span that overflows is a size beyond representation.
    std::array<std::int64_t, kMaxRank> ext{};
    bool too_large = false;
    for (int d = 0; d < rank_; ++d) {
        std::int64_t span = 0;
        // An overflowing difference is too large only when up exceeds lo; otherwise lo is far
        // above up and the dimension is empty.
        if (__builtin_sub_overflow(up[d], lo[d], &span)) {
            if (up[d] > lo[d]) too_large = true;  // else an empty dimension
        } else if (span == std::numeric_limits<std::int64_t>::max()) {
            too_large = true;
        } else if (span >= 0) {
            ext[d] = span + 1;
        }
    }
    const std::int64_t bytes = too_large ? -1 : storage_bytes(ext.data(), rank_, elem_bytes_);
    if (bytes < 0) mod_alloc::err_alloc(mod_alloc::kStatusTooLarge, label);
    // The test hook is checked after the size check, so an oversized request reports 5014 even
    // under the hook.
    if (mod_alloc::allocation_fails(label)) mod_alloc::err_alloc(mod_alloc::kStatusNoStorage, label);

    // An empty array still takes a minimal block.
    const std::size_t count = static_cast<std::size_t>(bytes) / elem_bytes_;
    // calloc zeroes the block, and a zero count still asks for one element so the pointer is
    // non-null.
    auto* fresh = static_cast<unsigned char*>(std::calloc(count == 0 ? 1 : count, elem_bytes_));
    if (fresh == nullptr) mod_alloc::err_alloc(mod_alloc::kStatusNoStorage, label);
    if (fill_ != 0) std::memset(fresh, fill_, static_cast<std::size_t>(bytes));

    // Copy the elements whose indices lie inside both the old and the new bounds.
    if (data_ != nullptr) {
        std::array<std::int64_t, kMaxRank> first{}, last{};
        bool any = true;
        for (int d = 0; d < rank_; ++d) {
            first[d] = lo[d] > lo_[d] ? lo[d] : lo_[d];
            const std::int64_t old_hi = lo_[d] + ext_[d] - 1, new_hi = lo[d] + ext[d] - 1;
            last[d] = old_hi < new_hi ? old_hi : new_hi;
            if (last[d] < first[d]) any = false;
        }
        if (any) {
            // The first dimension varies fastest, so each run along it is contiguous in both
            // blocks and goes in one memcpy.
            const std::size_t run = static_cast<std::size_t>(last[0] - first[0] + 1) * elem_bytes_;
            std::array<std::int64_t, kMaxRank> i = first;
            for (;;) {
                std::int64_t off_old = 0, off_new = 0, s_old = 1, s_new = 1;
                for (int d = 0; d < rank_; ++d) {
                    off_old += (i[d] - lo_[d]) * s_old;
                    off_new += (i[d] - lo[d]) * s_new;
                    s_old *= ext_[d];
                    s_new *= ext[d];
                }
                std::memcpy(fresh + off_new * static_cast<std::int64_t>(elem_bytes_),
                            data_ + off_old * static_cast<std::int64_t>(elem_bytes_), run);
                // Advances dimensions 2 and up like an odometer. When every one has wrapped to
                // first, all runs are done.
                int d = 1;
                for (; d < rank_; ++d) {
                    if (i[d] < last[d]) {
                        ++i[d];
                        break;
                    }
                    i[d] = first[d];
                }
                if (d >= rank_) break;
            }
        }
    }

    // The old block is freed only after the copy; the bounds then switch to the new ones.
    std::free(data_);
    data_ = fresh;
    for (int d = 0; d < rank_; ++d) {
        lo_[d] = lo[d];
        ext_[d] = ext[d];
    }
}

}  // namespace vorn
