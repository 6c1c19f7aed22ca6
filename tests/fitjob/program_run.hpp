// Runs a built program in a fresh scratch directory: files put there by the test, standard output and
// exit status captured, files read back.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fztest {

namespace fs = std::filesystem;

inline std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l)) out.push_back(l);
    return out;
}

// A committed data file of the test area.
inline fs::path data_path(const std::string& name) { return fs::path(VORN_TEST_DIR) / "data" / name; }

inline std::string join_lines(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

// Text blank-padded to n characters.
inline std::string pad(const std::string& s, std::size_t n) { return s.size() < n ? s + std::string(n - s.size(), ' ') : s; }

class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "vorn_fz_XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the program in the scratch directory; its exit status, standard output in out_.
    int run(const std::string& program) {
        const std::string cmd =
            "cd '" + dir_.string() + "' && '" VORN_BIN_DIR "/" + program + "' > stdout.txt 2> stderr.txt";
        const int w = std::system(cmd.c_str());
        out_ = slurp(dir_ / "stdout.txt");
        EXPECT_EQ(slurp(dir_ / "stderr.txt"), "");
        fs::remove(dir_ / "stdout.txt");
        fs::remove(dir_ / "stderr.txt");
        EXPECT_TRUE(WIFEXITED(w));
        return WEXITSTATUS(w);
    }

    void put(const std::string& name, const std::string& text) {
        std::ofstream out(dir_ / name, std::ios::binary);
        out << text;
    }
    // A committed data file of the test area, copied into the scratch directory.
    void copy_data(const std::string& name) {
        fs::copy_file(data_path(name), dir_ / name, fs::copy_options::overwrite_existing);
    }
    static std::string data_text(const std::string& name) { return slurp(data_path(name)); }

    std::string get(const std::string& name) const { return slurp(dir_ / name); }
    bool exists(const std::string& name) const { return fs::exists(dir_ / name); }

    fs::path dir_;
    std::string out_;
};

}  // namespace fztest
