/*
 * Tests trigger files for existence and removes them. A failed test is reported and counts as
 * absence. Deletion opens the file for appending first, which creates a missing file, so removal
 * then finds a file to delete.
 */
#include "common/fit/triggers.hpp"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "common/fio/textfile.hpp"

namespace vorn::fit {

bool trigger_exists(const char* name, std::string_view failed_test) {
    std::error_code ec;
    const bool there = std::filesystem::exists(std::filesystem::path(name), ec);
    if (ec) {
        fio::print(failed_test);
        return false;
    }
    return there;
}

TriggerDelete delete_trigger(const char* name) {
    // Append mode creates a missing file and leaves an existing one unchanged.
    std::FILE* f = std::fopen(name, "a");
    if (f == nullptr) return TriggerDelete::OpenFailed;
    std::fclose(f);
    if (std::remove(name) != 0) return TriggerDelete::DeleteFailed;
    return TriggerDelete::Done;
}

}  // namespace vorn::fit
