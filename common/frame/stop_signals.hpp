// How a run stopped from outside ends.
//
// SIGINT (Ctrl-C), SIGTERM (a batch system's time limit) and SIGHUP (a closed terminal) stop a run at any
// point. While a value of StopSignalsEnd exists (run_program holds one for the whole run), each of them
// first removes every temporary of the run (the hidden files beside the outputs, the scratch files listed
// with fio::list_temporary) and then ends the program as that signal ends it: the default action is
// restored and the signal raised again, so that the shell sees the status 128 + the signal number. The
// handler does nothing else (no allocation, no stdio, no locks): the console lines not yet written out
// are lost, as with any program ended by a signal. The files of an earlier run keep their bytes, as every
// output takes its real name only at the normal end.
//
// A signal that was ignored when the run began (a run under nohup, or started in the background by a
// shell without job control) stays ignored. The value restores the earlier handling when it goes.
#pragma once

#include <signal.h>

#include <cstddef>
#include <iterator>

#include "common/fio/temporaries.hpp"

namespace vorn {

class StopSignalsEnd {
public:
    StopSignalsEnd();
    ~StopSignalsEnd();
    StopSignalsEnd(const StopSignalsEnd&) = delete;
    StopSignalsEnd& operator=(const StopSignalsEnd&) = delete;

private:
    static constexpr std::size_t kCount = std::size(fio::kStopSignals);
    struct sigaction before_[kCount];
    bool installed_[kCount] = {};
};

}  // namespace vorn
