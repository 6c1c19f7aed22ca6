// Runs a built program in a scratch directory and reads back what it wrote.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vorn::test {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes; when the file cannot be opened nothing is inserted and the
// result is an empty string.
inline std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Binary mode writes the text byte for byte, replacing any earlier content.
inline void spill(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

class Scratch : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, so tmpl then holds the path of a fresh directory
        // unique to this test.
        std::string tmpl = (fs::temp_directory_path() / "vorn_prog_XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs bin/<prog> in the scratch directory; returns its exit status, stdout in out_.
    int run(const std::string& prog) {
        // Paths are single-quoted for the shell, and stdin comes from /dev/null so a program that
        // reads beyond its input sees end of file.
        const std::string cmd = "cd '" + dir_.string() + "' && '" VORN_BIN_DIR "/" + prog +
                                "' > stdout.txt 2> stderr.txt < /dev/null";
        const int w = std::system(cmd.c_str());
        out_ = slurp(dir_ / "stdout.txt");
        err_ = slurp(dir_ / "stderr.txt");
        // WEXITSTATUS means something only when the program exited normally, not when a signal
        // killed it.
        EXPECT_TRUE(WIFEXITED(w));
        return WEXITSTATUS(w);
    }
    void control(const std::string& text) { spill(dir_ / "control", text); }
    void put(const std::string& name, const std::string& text) { spill(dir_ / name, text); }
    std::string get(const std::string& name) const { return slurp(dir_ / name); }
    bool exists(const std::string& name) const { return fs::exists(dir_ / name); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    fs::path dir_;
    std::string out_;
    std::string err_;
};

}  // namespace vorn::test
