// Shared helpers of the parameter-file tests: text lines and record files.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "common/fio/records.hpp"
#include "tests/support/scratch.hpp"

namespace ptest {

inline void write_lines(const std::string& path, const std::vector<std::string>& lines) {
    std::ofstream f(path, std::ios::binary);
    for (const auto& l : lines) f << l << '\n';
}

inline std::vector<std::string> read_lines(const std::string& path) {
    return vorn::test::split_lines(vorn::test::slurp(path));
}

// Lengths of the records of a sequential unformatted file.
inline std::vector<std::size_t> record_lengths(const std::string& path) {
    std::vector<std::size_t> out;
    fio::RecordReader r;
    if (!r.open(path)) return out;
    fio::Record rec;
    while (r.next(rec)) out.push_back(rec.size());
    return out;
}

// Copies the first n records of a record file to another.
inline void copy_records(const std::string& from, const std::string& to, std::size_t n) {
    fio::RecordReader r;
    r.open(from);
    fio::RecordWriter w;
    w.open(to);
    fio::Record rec;
    for (std::size_t i = 0; i < n && r.next(rec); ++i) {
        fio::RecordBuilder b;
        b.bytes(rec.data().data(), rec.size());
        w.write(b);
    }
}

}  // namespace ptest
