// A record file held as its list of records, for test-support writers whose tests also need the file
// cut after any record (an end of file inside a block).
//
//     std::vector<fio::RecordBuilder> recs = vorn::test::xed_records(f);
//     vorn::test::write_records(dir / "XED_P1_", recs);        // the whole file
//     vorn::test::write_records(dir / "XED_P1_", recs, 5);     // its first five records only
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/fio/records.hpp"

namespace vorn::test {

using RecordPlan = std::vector<fio::RecordBuilder>;

// Every record of an existing file as a plan, to be edited and written again.
inline RecordPlan read_plan(const std::filesystem::path& path) {
    fio::RecordReader r;
    if (!r.open(path.string())) throw std::runtime_error("cannot read " + path.string());
    RecordPlan recs;
    fio::Record rec;
    while (r.next(rec)) {
        fio::RecordBuilder b;
        b.bytes(rec.data().data(), rec.size());
        recs.push_back(std::move(b));
    }
    return recs;
}

// Record `number` (from 1) with the 4-byte integer at byte `offset` replaced by v.
inline void set_i32(RecordPlan& recs, std::size_t number, std::size_t offset, std::int32_t v) {
    std::vector<unsigned char> bytes = recs.at(number - 1).data();
    if (offset + 4 > bytes.size()) throw std::out_of_range("set_i32 beyond the record");
    const auto u = static_cast<std::uint32_t>(v);
    for (std::size_t k = 0; k < 4; ++k) bytes[offset + k] = static_cast<unsigned char>(u >> (8 * k));
    fio::RecordBuilder b;
    b.bytes(bytes.data(), bytes.size());
    recs[number - 1] = std::move(b);
}

// Record `number` (from 1) with the 8-byte real at byte `offset` replaced by v.
inline void set_f64(RecordPlan& recs, std::size_t number, std::size_t offset, double v) {
    std::vector<unsigned char> bytes = recs.at(number - 1).data();
    if (offset + 8 > bytes.size()) throw std::out_of_range("set_f64 beyond the record");
    const auto u = std::bit_cast<std::uint64_t>(v);
    for (std::size_t k = 0; k < 8; ++k) bytes[offset + k] = static_cast<unsigned char>(u >> (8 * k));
    fio::RecordBuilder b;
    b.bytes(bytes.data(), bytes.size());
    recs[number - 1] = std::move(b);
}

// Writes the first `count` records of the plan (all by default).
inline void write_records(const std::filesystem::path& path, const RecordPlan& recs,
                          std::size_t count = std::numeric_limits<std::size_t>::max()) {
    fio::RecordWriter w;
    if (!w.open(path.string())) throw std::runtime_error("cannot write " + path.string());
    for (std::size_t i = 0; i < recs.size() && i < count; ++i) w.write(recs[i]);
    if (!w.close()) throw std::runtime_error("cannot close " + path.string());
}

// Builders of one record.
inline fio::RecordBuilder rec_text(const std::string& s, std::size_t width) {
    fio::RecordBuilder b;
    b.text(s, width);
    return b;
}
inline fio::RecordBuilder rec_ints(const std::vector<std::int32_t>& v) {
    fio::RecordBuilder b;
    for (std::int32_t x : v) b.i32(x);
    return b;
}
inline fio::RecordBuilder rec_reals(const std::vector<double>& v) {
    fio::RecordBuilder b;
    for (double x : v) b.f64(x);
    return b;
}

}  // namespace vorn::test
