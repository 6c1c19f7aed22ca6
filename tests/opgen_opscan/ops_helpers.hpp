// Shared fixtures of the opgen and opscan tests: a scratch working directory holding copies of the
// model files and skeleton of one package, and control files for the built programs.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/program_run.hpp"

namespace vorn::test {

// The title line of every control file of these tests and its 32-character stamp.
inline const std::string kTitle = "RUN OF THE FIXTURE";
inline const std::string kStamp = kTitle + std::string(32 - kTitle.size(), ' ');

// Five-line control file: title, polyad, order, skeleton directory, parameter file.
inline std::string control5(const std::string& polyad, const std::string& order, const std::string& skel,
                            const std::string& file) {
    return kTitle + "\n" + polyad + "\n" + order + "\n" + skel + "\n" + file + "\n";
}

// Eight-line control file: title, upper polyad, order, lower polyad, moment order, kind, skeleton
// directory, parameter file.
inline std::string control8(const std::string& kind, const std::string& file = "Pa_P3mP2",
                            const std::string& skel = ".") {
    return kTitle + "\nP3\nD4466\nP2\nD122\n" + kind + "\n" + skel + "\n" + file + "\n";
}

// A scratch working directory with copies of data/<package>/*.
class Work : public ProgramRun {
protected:
    void copy_package(const std::string& package) {
        for (const auto& e : fs::directory_iterator(data_path(package))) fs::copy_file(e.path(), dir_ / e.path().filename());
    }

    // Keeps the first n lines of a file.
    void truncate_lines(const std::string& name, std::size_t n) {
        auto l = split_lines(get(name));
        l.resize(std::min(n, l.size()));
        put(name, join_lines(l));
    }
};

}  // namespace vorn::test
