// A scratch directory for one test, removed at the end; optionally the working directory meanwhile.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

// Each instance owns one fresh directory under the system temporary directory, named from the
// process id and a per-process serial number; it cannot be copied, so only one object ever removes
// that directory.
class ScratchDir {
public:
    explicit ScratchDir(bool enter = false) {
        // Shared by every instance and atomic, so two directories made in one process, even from
        // two threads, never get the same name.
        static std::atomic<int> serial{0};
        path_ = std::filesystem::temp_directory_path() /
                ("vorn_kcoef_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
        // Clears anything left under the same name by an earlier process that had the same id.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        if (enter) {
            old_ = std::filesystem::current_path();
            std::filesystem::current_path(path_);
        }
    }
    ~ScratchDir() {
        // The old directory is restored before the removal, because the scratch directory may
        // still be the current one; old_ stays empty unless the constructor entered it.
        if (!old_.empty()) std::filesystem::current_path(old_);
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path old_;
};
