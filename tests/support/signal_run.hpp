// Runs a built program and stops it from outside with a signal once it has reached a given point (a
// file of its run exists), as Ctrl-C, a batch system's time limit or a closed terminal stop a run; or
// under a CPU-time or file-size limit, which the kernel enforces with its own signal. Both the wait for
// that point and the run itself are bounded: a program that never gets there is stopped anyway, and one
// that does not end is killed (status 137), so that a regression fails instead of hanging. A death by a
// signal is told apart from an exit with the status 128 + that signal.
//
//     const SignalRun r = run_signalled(dir, "muelem", SIGINT, [&] { return !hidden_files(dir).empty(); });
//     EXPECT_TRUE(r.reached);
//     EXPECT_EQ(r.signal, SIGINT);   // ended by the signal itself, not by an exit
//     EXPECT_EQ(r.status, 128 + SIGINT);
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/fio/temporaries.hpp"
#include "tests/support/scratch.hpp"

namespace vorn::test {

// The names of the hidden files (a leading dot) in dir: the temporaries an output is written under.
inline std::vector<std::string> hidden_files(const fs::path& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        const std::string n = e.path().filename().string();
        if (!n.empty() && n[0] == '.') out.push_back(n);
    }
    return out;
}

struct SignalRun {
    bool reached = false;  // the point was reached while the program ran, and the signal sent then
    int status = -1;       // exit status, 128 + the signal for a program ended by one, 137 when killed at the bound
    int signal = 0;        // the signal it died of (SIGKILL when killed at the bound); 0 when it exited
    std::string out;       // standard output and standard error
};

// How the program is started.
struct SignalRunSetup {
    std::vector<std::string> env;  // assignments "VAR=value" added to its environment
    int ignored = 0;               // a stop signal ignored when it starts (as under nohup); 0: none
    double ready_seconds = 60;     // the longest wait for the point
    int kill_after = 110;          // seconds from its start after which it is killed
    rlim_t cpu_seconds = 0;        // a CPU-time limit (ulimit -t; the hard limit 60 s above it); 0: none
    rlim_t file_bytes = 0;         // a file-size limit (ulimit -f, in bytes); 0: none
};

// Runs bin/<program> in dir (standard input /dev/null, standard output and error to a file beside dir),
// every stop signal at its default handling but `setup.ignored`, no core file, and the limits of `setup`.
// Once `reached()` holds (looked at every 10 ms, for ready_seconds at the most) the signal `sig` is sent
// (none for sig 0: the run is left to end by itself, at a limit); the program is then given kill_after
// seconds from its start to end, after which it is killed.
inline SignalRun run_signalled(const fs::path& dir, const std::string& program, int sig,
                               const std::function<bool()>& reached, const SignalRunSetup& setup = {}) {
    using clock = std::chrono::steady_clock;
    const std::string exe = std::string(VORN_BIN_DIR) + "/" + program;
    const fs::path out_file = dir.parent_path() / (dir.filename().string() + ".signal_out");
    const std::string out_name = out_file.string(), dir_name = dir.string();
    std::vector<std::string> vars = setup.env;
    for (char** e = environ; *e != nullptr; ++e) vars.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);
    SignalRun r;
    const auto start = clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The child: only calls that are safe between fork and exec.
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(out_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || ::chdir(dir_name.c_str()) != 0) ::_exit(126);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(out, 2);
        struct sigaction act {};
        sigemptyset(&act.sa_mask);
        for (int s : fio::kStopSignals) {
            act.sa_handler = s == setup.ignored ? SIG_IGN : SIG_DFL;
            ::sigaction(s, &act, nullptr);
        }
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        // A signal whose default action dumps core (SIGQUIT, SIGXCPU, SIGXFSZ) leaves no core file in dir.
        const struct rlimit no_core = {0, 0};
        ::setrlimit(RLIMIT_CORE, &no_core);
        if (setup.cpu_seconds > 0) {
            const struct rlimit cpu = {setup.cpu_seconds, setup.cpu_seconds + 60};
            if (::setrlimit(RLIMIT_CPU, &cpu) != 0) ::_exit(125);
        }
        if (setup.file_bytes > 0) {
            const struct rlimit fsize = {setup.file_bytes, setup.file_bytes};
            if (::setrlimit(RLIMIT_FSIZE, &fsize) != 0) ::_exit(125);
        }
        ::execle(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr), envp.data());
        ::_exit(127);
    }
    if (pid < 0) return r;
    int wstatus = 0;
    bool ended = false;
    auto seconds = [&] { return std::chrono::duration<double>(clock::now() - start).count(); };
    // Until the point is reached (or the program ended, or the wait ran out).
    while (seconds() < setup.ready_seconds) {
        if (::waitpid(pid, &wstatus, WNOHANG) == pid) {
            ended = true;
            break;
        }
        if (reached()) {
            r.reached = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended) {
        if (sig != 0) ::kill(pid, sig);
        while (!ended && seconds() < setup.kill_after) {
            if (::waitpid(pid, &wstatus, WNOHANG) == pid) {
                ended = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!ended) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &wstatus, 0);
        }
    }
    if (WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
    if (WIFSIGNALED(wstatus)) {
        r.signal = WTERMSIG(wstatus);
        r.status = 128 + r.signal;
    }
    r.out = slurp(out_file);
    std::error_code ec;
    fs::remove(out_file, ec);
    return r;
}

}  // namespace vorn::test
