// The directory of a failed run before and after: every file with its bytes, the marker texts that stand
// for the outputs of an earlier run, and the comparison that allows debug.t to grow.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/support/scratch.hpp"

namespace vorn::test {

// Every file of a directory (hidden ones included) with its bytes; a subdirectory as "<dir>" and its files.
inline std::map<std::string, std::string> snapshot(const fs::path& dir) {
    std::map<std::string, std::string> s;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        const std::string name = fs::relative(e.path(), dir).string();
        s[name] = e.is_directory() ? "<dir>" : slurp(e.path());
    }
    return s;
}

inline std::string marker(const std::string& name) { return "output of an earlier run: " + name + "\n"; }

// The directory after a failed run holds the same files with the same bytes as before, and no temporary;
// debug.t, appended to (table routines report their sizes as they finish), keeps its earlier lines.
inline void expect_earlier_files_kept(const std::map<std::string, std::string>& before,
                                      std::map<std::string, std::string> after) {
    if (after.count("debug.t")) {
        if (before.count("debug.t")) {
            EXPECT_EQ(after["debug.t"].substr(0, before.at("debug.t").size()), before.at("debug.t"));
            after["debug.t"] = before.at("debug.t");
        } else {
            after.erase("debug.t");  // begun by this run
        }
    }
    EXPECT_EQ(after, before);
}

}  // namespace vorn::test
