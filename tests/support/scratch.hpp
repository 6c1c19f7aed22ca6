// Scratch directories and whole-file text helpers shared by the test areas.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorn::test {

namespace fs = std::filesystem;

// The whole content of a file, bytes as they are ("" when it cannot be opened).
inline std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Writes text to a file as it is, replacing what was there.
inline void spill(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// The lines of a text, without their newlines.
inline std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l)) out.push_back(l);
    return out;
}

// Lines joined back into a text, each ended by a newline.
inline std::string join_lines(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

// Text blank-padded to n characters (a longer text is kept whole).
inline std::string pad(const std::string& s, std::size_t n) {
    return s.size() < n ? s + std::string(n - s.size(), ' ') : s;
}

// A committed data file of the test area (tests/<area>/data/<name>).
inline fs::path data_path(const std::string& name = "") {
    const fs::path d = fs::path(VORN_TEST_DIR) / "data";
    return name.empty() ? d : d / name;
}

// A fresh, uniquely named directory for one test, removed with everything in it at the end. With enter,
// it is also the working directory meanwhile (for routines that write into the current directory).
class ScratchDir {
public:
    explicit ScratchDir(bool enter = false) {
        std::string tmpl = (fs::temp_directory_path() / "vorn_test_XXXXXX").string();
        if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("cannot create a scratch directory " + tmpl);
        path_ = tmpl;
        if (enter) {
            old_ = fs::current_path();
            fs::current_path(path_);
        }
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!old_.empty()) fs::current_path(old_, ec);
        fs::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const fs::path& path() const { return path_; }
    // The path of a file in the directory.
    std::string path(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
    fs::path old_;
};

}  // namespace vorn::test
