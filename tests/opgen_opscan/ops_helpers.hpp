// Shared fixtures of the opgen and opscan tests: a scratch working directory holding copies of the
// model files and skeleton of one package, control files, and a runner for the built programs.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace opstest {

namespace fs = std::filesystem;

inline std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void spill(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l)) out.push_back(l);
    return out;
}

inline std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

inline fs::path data_dir() { return fs::path(VORN_TEST_DIR) / "data"; }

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
class Work : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "vorn_ops_XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { fs::remove_all(dir_); }

    void copy_package(const std::string& package) {
        for (const auto& e : fs::directory_iterator(data_dir() / package)) fs::copy_file(e.path(), dir_ / e.path().filename());
    }
    void control(const std::string& text) { spill(dir_ / "control", text); }
    std::string file(const std::string& name) const { return slurp(dir_ / name); }
    void put(const std::string& name, const std::string& text) { spill(dir_ / name, text); }
    bool exists(const std::string& name) const { return fs::exists(dir_ / name); }

    // Replaces line n (1-based) of a file of the working directory.
    void edit_line(const std::string& name, std::size_t n, const std::string& text) {
        auto l = lines_of(file(name));
        ASSERT_LE(n, l.size());
        l[n - 1] = text;
        put(name, joined(l));
    }
    // Keeps the first n lines of a file.
    void truncate_lines(const std::string& name, std::size_t n) {
        auto l = lines_of(file(name));
        l.resize(std::min(n, l.size()));
        put(name, joined(l));
    }

    // Runs a built program (opgen, opscan or a helper) in the working directory; stdout in out_.
    int run(const std::string& program) {
        const std::string cmd = "cd '" + dir_.string() + "' && '" VORN_BIN_DIR "/" + program +
                                "' > stdout.txt 2> stderr.txt";
        const int w = std::system(cmd.c_str());
        out_ = slurp(dir_ / "stdout.txt");
        EXPECT_EQ(slurp(dir_ / "stderr.txt"), "") << program;
        fs::remove(dir_ / "stdout.txt");
        fs::remove(dir_ / "stderr.txt");
        EXPECT_TRUE(WIFEXITED(w));
        return WEXITSTATUS(w);
    }

    fs::path dir_;
    std::string out_;
};

}  // namespace opstest
