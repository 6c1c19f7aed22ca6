// Runs a built program in a scratch directory: files put there by the test, standard output, standard
// error and exit status captured, files read back. Every run has a kill bound, so that a program that
// never ends fails its test by itself and is not left running.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/scratch.hpp"

namespace vorn::test {

// Seconds after which a program run by a test is killed when the test names no tighter bound: far above
// the longest run of any test (a few seconds in a Release build), enough for a sanitizer build on a
// machine busy with other builds, and well inside the time ctest gives a whole test.
inline constexpr int kRunKillSeconds = 110;

// A shell command line that runs the shell command line `line` (a `cd`, assignments, redirections, ...)
// and kills it, with every process it started, after `seconds`: it then ends with status 137 (128 + the
// kill signal). For std::system and popen.
inline std::string killed_after(const std::string& line, int seconds = kRunKillSeconds) {
    std::string quoted = "'";
    for (char c : line) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return "timeout -s KILL " + std::to_string(seconds) + " sh -c " + quoted + "'";
}

// The exit status of a command ended as std::system or pclose report it: 128 + the signal for a command
// ended by a signal (137 for one killed at its bound), -1 when no status came back.
inline int exit_status(int wait_status) {
    if (wait_status == -1) return -1;
    if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
    if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
    return -1;
}

// Seconds a run is given, at the most, once a run of the same test has been killed at its bound: the test
// has failed already, and a table whose program hangs in every row then ends well within ctest's timeout
// instead of holding it for the full bound row after row.
inline constexpr int kAfterKillSeconds = 5;

// The test in which a run was last killed at its bound (none yet: nullptr).
inline const ::testing::TestInfo*& test_with_a_killed_run() {
    static const ::testing::TestInfo* test = nullptr;
    return test;
}

// Runs the shell command line `line` under killed_after and returns its exit status (exit_status). A run
// killed at the bound is a failure of the test that names `what` and the bound.
inline int run_shell(const std::string& line, const std::string& what, int seconds = kRunKillSeconds) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (test != nullptr && test == test_with_a_killed_run() && seconds > kAfterKillSeconds) seconds = kAfterKillSeconds;
    const auto start = std::chrono::steady_clock::now();
    const int status = exit_status(std::system(killed_after(line, seconds).c_str()));
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status == 137 && elapsed >= seconds) {
        ADD_FAILURE() << what << " did not end within its kill bound of " << seconds << " s and was killed (status 137)";
        test_with_a_killed_run() = test;
    }
    return status;
}

// What is done with a program's standard error.
enum class Stderr {
    kept,           // captured apart, for the test to look at
    must_be_empty,  // captured apart and expected empty
    merged,         // written into the standard output as it comes
};

struct RunResult {
    int status = -1;       // exit status (137 when killed at the kill bound)
    std::string out;       // standard output (with standard error when merged)
    std::string err;       // standard error when kept apart
    double seconds = 0.0;  // wall-clock time of the run
};

// Runs bin/<program> with dir as its working directory and, as standard input, the text `input` (none
// when not given). env, when given, is a list of VAR=value assignments for the program's environment.
// The program is killed after kill_after seconds (run_shell). The captured streams go to files beside
// dir, not in it, so that dir holds only what the program and the test wrote.
inline RunResult run_program(const fs::path& dir, const std::string& program, Stderr mode,
                             const std::string& env = "", const std::optional<std::string>& input = std::nullopt,
                             int kill_after = kRunKillSeconds) {
    const fs::path out_file = dir.parent_path() / (dir.filename().string() + ".stdout");
    const fs::path err_file = dir.parent_path() / (dir.filename().string() + ".stderr");
    const fs::path in_file = dir.parent_path() / (dir.filename().string() + ".stdin");
    if (input) spill(in_file, *input);
    const std::string in_from = input ? "'" + in_file.string() + "'" : std::string("/dev/null");
    const std::string err_to = mode == Stderr::merged ? "2>&1" : "2> '" + err_file.string() + "'";
    const std::string cmd = "cd '" + dir.string() + "' && " + env + " '" VORN_BIN_DIR "/" + program + "' < " +
                            in_from + " > '" + out_file.string() + "' " + err_to;
    const auto start = std::chrono::steady_clock::now();
    RunResult r;
    r.status = run_shell(cmd, program, kill_after);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.out = slurp(out_file);
    if (mode != Stderr::merged) r.err = slurp(err_file);
    std::error_code ec;
    if (input) fs::remove(in_file, ec);
    fs::remove(out_file, ec);
    fs::remove(err_file, ec);
    if (mode == Stderr::must_be_empty) {
        EXPECT_EQ(r.err, "") << program;
    }
    // Killed at the bound is reported by run_shell; any other signal, or no status, is a failure here.
    EXPECT_TRUE(r.status >= 0 && (r.status <= 128 || r.status == 137)) << program << " ended with status " << r.status;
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

    // Runs the program in the scratch directory, killed at the kill bound kRunKillSeconds; returns its
    // exit status, standard output in out_, standard error in err_ (as stderr_mode_ says) and the
    // wall-clock seconds in elapsed_. env, when given, is a list of VAR=value assignments.
    int run(const std::string& program, const std::string& env = "") {
        return run_with(program, std::nullopt, env);
    }
    // The same, with the text `input` as standard input.
    int run_with(const std::string& program, const std::optional<std::string>& input, const std::string& env = "") {
        return run_killed_after(program, input, env, kRunKillSeconds);
    }

    // run(), for a run that must end at once: the program is killed after kill_after seconds (it then
    // fails with status 137 instead of holding the test for the default bound). `limits`, when given, are
    // shell commands run before the program, such as "ulimit -v 400000;" (an address-space limit in kB,
    // under which an allocation beyond it fails).
    int run_bounded(const std::string& program, int kill_after = 20, const std::string& limits = "") {
        return run_killed_after(program, std::nullopt, limits, kill_after);
    }

    void put(const std::string& name, const std::string& text) { spill(dir_ / name, text); }
    void control(const std::string& text) { put("control", text); }
    std::string get(const std::string& name) const { return slurp(dir_ / name); }
    bool exists(const std::string& name) const { return fs::exists(dir_ / name); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Line n (from 1) of a text file of the scratch directory replaced by `text`, or `text` appended as
    // further lines (n = 0).
    void edit_line(const std::string& name, std::size_t n, const std::string& text) {
        std::vector<std::string> lines = split_lines(get(name));
        if (n == 0) {
            lines.push_back(text);
        } else {
            ASSERT_LE(n, lines.size()) << name << " has no line " << n;
            lines[n - 1] = text;
        }
        put(name, join_lines(lines));
    }
    // Line n (from 1) of a text file with `from` replaced by `to`, which must keep the columns.
    void edit_line(const std::string& name, std::size_t n, const std::string& from, const std::string& to) {
        ASSERT_EQ(from.size(), to.size());
        std::vector<std::string> lines = split_lines(get(name));
        ASSERT_GE(n, 1u) << name << ": lines count from 1";
        ASSERT_LE(n, lines.size()) << name << " has no line " << n;
        std::string& l = lines[n - 1];
        const std::size_t at = l.find(from);
        ASSERT_NE(at, std::string::npos) << name << " line " << n << ": " << l;
        l.replace(at, from.size(), to);
        put(name, join_lines(lines));
    }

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
    int run_killed_after(const std::string& program, const std::optional<std::string>& input, const std::string& env,
                         int kill_after) {
        RunResult r = run_program(dir_, program, stderr_mode_, env, input, kill_after);
        out_ = std::move(r.out);
        err_ = std::move(r.err);
        elapsed_ = r.seconds;
        return r.status;
    }

    std::optional<ScratchDir> scratch_;
};

// The fixture of one row of a table of program runs looped over inside one TEST: set up when made (a
// scratch directory of its own), torn down when it goes out of scope, its run helpers open to the
// functions that prepare a row.
//
//     struct Damaged : RowRun<> { /* the row's input edits */ };
//     for (const Row& row : rows) {
//         Damaged f;
//         if (!prepared(row.what, f, row.setup)) continue;   // below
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
    using Fixture::edit_line;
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

// Runs the preparation of one row of a table (its inputs, the programs of the chain that write them) and
// says whether it went through. When an assertion inside it failed or it threw, the row's own failure
// says that the row was not run, and false is returned: the row is skipped, and the later rows still run
// (HasFatalFailure, set for the rest of the test by the first fatal failure, would skip them all).
//
//     for (const Row& row : rows()) {
//         SCOPED_TRACE(row.what);
//         Work w;
//         if (!prepared(row.what, w, row.setup)) continue;
//         ... the run and its checks ...
//     }
template <class Fixture, class Setup>
bool prepared(const std::string& row, Fixture& fixture, const Setup& setup) {
    const ::testing::TestResult& result = *::testing::UnitTest::GetInstance()->current_test_info()->result();
    const int first = result.total_part_count();
    bool ok = true;
    try {
        setup(fixture);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "preparing the row threw: " << e.what();
        ok = false;
    }
    for (int i = first; i < result.total_part_count(); ++i)
        if (result.GetTestPartResult(i).fatally_failed()) ok = false;
    if (!ok) ADD_FAILURE() << "row not run, as its preparation failed: " << row;
    return ok;
}

}  // namespace vorn::test
