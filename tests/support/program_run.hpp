// Runs a built program in a scratch directory: files put there by the test, standard output, standard
// error and exit status captured, files read back.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/scratch.hpp"

namespace vorn::test {

// What is done with a program's standard error.
enum class Stderr {
    kept,           // captured apart, for the test to look at
    must_be_empty,  // captured apart and expected empty
    merged,         // written into the standard output as it comes
};

struct RunResult {
    int status = -1;  // exit status
    std::string out;  // standard output (with standard error when merged)
    std::string err;  // standard error when kept apart
};

// Runs bin/<program> with dir as its working directory and, as standard input, the text `input` (none
// when not given). env, when given, is a list of VAR=value assignments for the program's environment.
// The captured streams go to files beside dir, not in it, so that dir holds only what the program and
// the test wrote.
inline RunResult run_program(const fs::path& dir, const std::string& program, Stderr mode,
                             const std::string& env = "", const std::optional<std::string>& input = std::nullopt) {
    const fs::path out_file = dir.parent_path() / (dir.filename().string() + ".stdout");
    const fs::path err_file = dir.parent_path() / (dir.filename().string() + ".stderr");
    const fs::path in_file = dir.parent_path() / (dir.filename().string() + ".stdin");
    if (input) spill(in_file, *input);
    const std::string in_from = input ? "'" + in_file.string() + "'" : std::string("/dev/null");
    const std::string err_to = mode == Stderr::merged ? "2>&1" : "2> '" + err_file.string() + "'";
    const std::string cmd = "cd '" + dir.string() + "' && " + env + " '" VORN_BIN_DIR "/" + program +
                            "' < " + in_from + " > '" + out_file.string() + "' " + err_to;
    const int w = std::system(cmd.c_str());
    RunResult r;
    r.out = slurp(out_file);
    if (mode != Stderr::merged) r.err = slurp(err_file);
    std::error_code ec;
    if (input) fs::remove(in_file, ec);
    fs::remove(out_file, ec);
    fs::remove(err_file, ec);
    if (mode == Stderr::must_be_empty) {
        EXPECT_EQ(r.err, "") << program;
    }
    EXPECT_TRUE(WIFEXITED(w)) << program;
    r.status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
    return r;
}

// A test with its own scratch working directory for running built programs.
class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override {
        scratch_.emplace();
        dir_ = scratch_->path();
    }
    void TearDown() override { scratch_.reset(); }

    // Runs the program in the scratch directory; returns its exit status, standard output in out_ and
    // standard error in err_ (as stderr_mode_ says).
    int run(const std::string& program, const std::string& env = "") {
        return run_with(program, std::nullopt, env);
    }
    // The same, with the text `input` as standard input.
    int run_with(const std::string& program, const std::optional<std::string>& input, const std::string& env = "") {
        RunResult r = run_program(dir_, program, stderr_mode_, env, input);
        out_ = std::move(r.out);
        err_ = std::move(r.err);
        return r.status;
    }

    // run(), for a run that must end at once: the program is killed after kill_after seconds (it then
    // fails with status 137 instead of hanging the test) and elapsed_ receives the wall-clock seconds.
    // `limits`, when given, are shell commands run before it, such as "ulimit -v 400000;" (an address-space
    // limit in kB, under which an allocation beyond it fails).
    int run_bounded(const std::string& program, int kill_after = 20, const std::string& limits = "") {
        const auto start = std::chrono::steady_clock::now();
        const int status = run(program, limits + " timeout -s KILL " + std::to_string(kill_after));
        elapsed_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return status;
    }

    void put(const std::string& name, const std::string& text) { spill(dir_ / name, text); }
    void control(const std::string& text) { put("control", text); }
    std::string get(const std::string& name) const { return slurp(dir_ / name); }
    bool exists(const std::string& name) const { return fs::exists(dir_ / name); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // A committed data file of the test area, copied into the scratch directory.
    void copy_data(const std::string& name) {
        fs::copy_file(data_path(name), dir_ / name, fs::copy_options::overwrite_existing);
    }
    static std::string data_text(const std::string& name) { return slurp(data_path(name)); }

    Stderr stderr_mode_ = Stderr::must_be_empty;
    fs::path dir_;
    std::string out_;
    std::string err_;
    double elapsed_ = 0.0;

private:
    std::optional<ScratchDir> scratch_;
};

// The fixture of one row of a table of program runs looped over inside one TEST: set up when made (a
// scratch directory of its own), torn down when it goes out of scope, its run helpers open to the
// functions that prepare a row.
//
//     struct Damaged : RowRun<> { /* the row's input edits */ };
//     for (const Row& row : rows) {
//         Damaged f;
//         row.setup(f);
//         EXPECT_EQ(f.run_bounded(row.program), 1);
//     }
template <class Fixture = ProgramRun>
class RowRun : public Fixture {
public:
    RowRun() { Fixture::SetUp(); }
    ~RowRun() override { Fixture::TearDown(); }
    RowRun(const RowRun&) = delete;
    RowRun& operator=(const RowRun&) = delete;
    void TestBody() override {}

    using Fixture::control;
    using Fixture::copy_data;
    using Fixture::elapsed_;
    using Fixture::err_;
    using Fixture::exists;
    using Fixture::get;
    using Fixture::out_;
    using Fixture::path;
    using Fixture::put;
    using Fixture::run;
    using Fixture::run_bounded;
    using Fixture::run_with;
    using Fixture::stderr_mode_;
    const fs::path& dir() const { return this->dir_; }
};

}  // namespace vorn::test
