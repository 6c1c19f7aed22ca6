// The names of the run's temporaries, kept where a signal handler can reach them.
//
// A run stopped from outside (by one of kStopSignals below: Ctrl-C, a batch system's time limit, a closed
// terminal, a CPU-time or file-size limit) removes its temporaries inside its signal handler, where nothing
// may allocate, lock or use stdio. The names are therefore kept ready as C strings in a list of their own,
// which the normal code changes only while those signals are held back (StopSignalsHeld): a handler never
// finds the list half changed. Each step that creates, renames or removes a temporary holds the signals
// across the step and the change of the list together, so that a temporary is on the list exactly while
// it is on disk under its temporary name.
//
//     {
//         fio::StopSignalsHeld held;                 // a signal now waits until `held` goes
//         const int fd = ::mkstemp(name.data());
//         if (fd >= 0) fio::list_temporary(name);
//     }
//     ...
//     if (!fio::rename_temporary(name, real)) fio::remove_temporary(name);
#pragma once

#include <signal.h>

#include <string>

namespace fio {

// The stop signals (kStopSignals) are held back (blocked) while a value of this type exists; one that
// arrives meanwhile is delivered when it goes. Values may nest.
class StopSignalsHeld {
public:
    StopSignalsHeld();
    ~StopSignalsHeld();
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

private:
    sigset_t before_;
};

// The signals that a run stopped from outside ends with, once its temporaries are removed: every signal
// sent from outside whose default action ends the program. Ctrl-C, Ctrl-\ and a closed terminal
// (SIGINT, SIGQUIT, SIGHUP); what batch systems and job limits send (SIGTERM, SIGUSR1, SIGUSR2, SIGALRM,
// SIGXCPU for a CPU-time limit, SIGXFSZ for a file-size limit); the timers SIGVTALRM and SIGPROF; SIGPIPE
// for a standard output whose reader has gone. The signals of a fault in the program itself (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT) are not among them: they are left to their default handling, and to
// the sanitizers that report them.
inline constexpr int kStopSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGXCPU,   SIGXFSZ,
                                       SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGVTALRM, SIGPROF};

// Puts `path` on the list (once, however often it is given). To be called with the signals held, in the
// same hold as the step that created the file (or before the file is created).
void list_temporary(const std::string& path);
// Takes `path` off the list (nothing when it is not there).
void unlist_temporary(const std::string& path);
// Removes the temporary `path` and takes it off the list, in one hold.
void remove_temporary(const std::string& path);
// Renames the temporary `from` to `to`; when that succeeds `from` leaves the list in the same hold. False
// when the rename failed: the temporary is then still on disk and on the list.
bool rename_temporary(const std::string& from, const std::string& to);

// The directory of the system's temporary files, where scratch files that are no output go: the first of
// the variables TMPDIR, TMP, TEMP and TEMPDIR that is set, else /tmp, as std::filesystem finds it.
// `named` is how a message names it: the directory and the variable it came from, as in
// "/scratch/job42 (TMPDIR)" ("(empty)" in place of an empty name), or "/tmp" when no variable is set.
// When that is no directory (a batch job's scratch directory already removed, a typing slip, a variable
// set empty), `path` is empty and `failure` is `named` and why, as in
// "/scratch/job42 (TMPDIR) : No such file or directory".
struct TemporaryDirectory {
    std::string path;
    std::string named;
    std::string failure;
};
TemporaryDirectory temporary_directory();

// Removes every listed file (unlink of the names kept ready, nothing else): what a signal handler calls.
// The list itself is left as it is.
void remove_listed_temporaries() noexcept;

}  // namespace fio
