// The 6C table, filled once per test program. cal6c_ appends its mark to debug.t in the working
// directory, so it runs inside a scratch directory that is removed again.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/cubic/octahedral.hpp"

inline void ensure_sixc() {
    static bool done = false;
    if (done) return;
    const auto old = std::filesystem::current_path();
    const auto dir = std::filesystem::temp_directory_path() / ("vorn_cosc_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    vorn::cubic::cal6c_();
    std::filesystem::current_path(old);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    done = true;
}
