// A scratch directory per test, removed at the end (tests run in parallel processes).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fio_test {

// Owns a fresh temporary directory and removes it with its contents on destruction. Copying is
// deleted so two objects never remove the same directory.
class Scratch {
public:
    Scratch() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vorn_fio_XXXXXX").string();
        // mkdtemp rewrites its argument in place, so it needs this writable, NUL-terminated copy.
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        // If creation fails, dir_ stays empty, which the destructor treats as nothing to remove.
        if (mkdtemp(buf.data())) dir_ = buf.data();
    }
    ~Scratch() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    std::string path(const std::string& name) const { return (std::filesystem::path(dir_) / name).string(); }
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
};

inline void write_bytes(const std::string& path, const std::string& bytes) {
    // Binary mode writes the bytes unchanged; the temporary stream closes at the end of the
    // statement.
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Copies every byte, whitespace included. A file that does not open yields an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace fio_test
