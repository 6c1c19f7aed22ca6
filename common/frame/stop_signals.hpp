// How a run stopped from outside ends.
//
// A signal sent from outside whose default action ends the program (fio::kStopSignals: Ctrl-C, Ctrl-\, a
// closed terminal, a batch system's warning or time limit, a CPU-time or file-size limit, a standard
// output whose reader has gone) stops a run at any point. While a value of StopSignalsEnd exists
// (run_program holds one for the whole run, longer than any temporary of the run), each of them first
// removes every temporary of the run (the hidden files beside the outputs, the scratch files listed with
// fio::list_temporary) and then ends the program as that signal ends it: the default action is restored
// and the signal raised again, so that the shell sees the death by that signal (status 128 + its number;
// a signal whose default action dumps core, such as SIGQUIT or SIGXCPU, still may). The handler does
// nothing else (no allocation, no stdio, no locks): the console lines not yet written out are lost, as
// with any program ended by a signal. The files of an earlier run keep their bytes, as every output takes
// its real name only at the normal end. A signal that arrives while the outputs take their names waits
// until every one has taken it: the run then holds the new run's files and still ends by the signal.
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
