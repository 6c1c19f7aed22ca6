// Shared fixtures of the parameter-file tests: a scratch directory, file helpers and a runner that
// captures what a routine prints before it stops the run.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "common/fio/records.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/stop.hpp"

namespace ptest {

class Scratch {
public:
    Scratch() {
        static int seq = 0;
        dir_ = std::filesystem::temp_directory_path() /
               ("vorn_param_" + std::to_string(::getpid()) + "_" + std::to_string(seq++));
        std::filesystem::create_directories(dir_);
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    const std::filesystem::path& dir() const { return dir_; }

private:
    std::filesystem::path dir_;
};

inline void write_lines(const std::string& path, const std::vector<std::string>& lines) {
    std::ofstream f(path, std::ios::binary);
    for (const auto& l : lines) f << l << '\n';
}

inline std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

inline std::vector<std::string> read_lines(const std::string& path) {
    std::vector<std::string> out;
    std::ifstream f(path, std::ios::binary);
    std::string l;
    while (std::getline(f, l)) out.push_back(l);
    return out;
}

inline std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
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

struct Outcome {
    std::string out;  // everything printed on standard output
    int status = 0;   // 1 after a stop, 0 when the routine returned
};

// Runs f, capturing standard output and turning a stop into its status.
inline Outcome capture(const std::function<void()>& f) {
    Outcome o;
    testing::internal::CaptureStdout();
    try {
        f();
    } catch (const vorn::StopRun& s) {
        o.status = s.status;
    }
    fio::TextWriter::console().flush();
    std::fflush(stdout);
    o.out = testing::internal::GetCapturedStdout();
    return o;
}

}  // namespace ptest
