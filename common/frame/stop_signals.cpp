#include "common/frame/stop_signals.hpp"

#include <unistd.h>

namespace vorn {

namespace {

// Removes the run's temporaries, then ends the program as the signal does by default.
void end_on_stop_signal(int sig) {
    fio::remove_listed_temporaries();
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(sig, &plain, nullptr);
    // The signal is held back while its handler runs: let it through, so that raising it ends the program.
    sigset_t s;
    sigemptyset(&s);
    sigaddset(&s, sig);
    sigprocmask(SIG_UNBLOCK, &s, nullptr);
    raise(sig);
    _exit(128 + sig);  // not reached: the default action of these signals ends the program
}

}  // namespace

StopSignalsEnd::StopSignalsEnd() {
    struct sigaction act {};
    act.sa_handler = end_on_stop_signal;
    // One stop signal at a time: another one arriving meanwhile waits, and the first one ends the run.
    sigemptyset(&act.sa_mask);
    for (int sig : fio::kStopSignals) sigaddset(&act.sa_mask, sig);
    act.sa_flags = 0;
    for (std::size_t i = 0; i < kCount; ++i) {
        const int sig = fio::kStopSignals[i];
        if (sigaction(sig, nullptr, &before_[i]) != 0) continue;
        if (before_[i].sa_handler == SIG_IGN && (before_[i].sa_flags & SA_SIGINFO) == 0) continue;
        installed_[i] = sigaction(sig, &act, nullptr) == 0;
    }
}

StopSignalsEnd::~StopSignalsEnd() {
    for (std::size_t i = 0; i < kCount; ++i)
        if (installed_[i]) sigaction(fio::kStopSignals[i], &before_[i], nullptr);
}

}  // namespace vorn
