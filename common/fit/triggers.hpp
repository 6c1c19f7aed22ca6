// The trigger files of the fit, empty files in the working directory that the user may create while
// lsqopt runs: lsqopt_BREAKNOW ends the fit at the next residual evaluation, lsqopt_PARESTIM makes the
// driver write intermediate estimates after its next successful iteration. Both are tested for existence
// only; the main program deletes both before its first evaluation.
//
//     if (vorn::fit::trigger_exists(kBreaknowFile, "(' !!! ERROR TESTING lsqopt_BREAKNOW file')")) ...
//     switch (vorn::fit::delete_trigger(kBreaknowFile)) { case TriggerDelete::OpenFailed: ... }
#pragma once

#include <string_view>

namespace vorn::fit {

inline constexpr const char* kBreaknowFile = "lsqopt_BREAKNOW";

// True when the file exists. When the test itself fails, the one-line format failed_test is printed and
// the file counts as absent.
bool trigger_exists(const char* name, std::string_view failed_test);

// Opens the file, creating it when absent, and deletes it.
enum class TriggerDelete { Done, OpenFailed, DeleteFailed };
TriggerDelete delete_trigger(const char* name);

}  // namespace vorn::fit
