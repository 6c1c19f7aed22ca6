#include "common/frame/stop.hpp"

#include <cstdio>

#include "common/fio/output.hpp"
#include "common/fio/textfile.hpp"

namespace vorn {

void stop_run(int status) {
    // Outputs still being written are incomplete: their temporaries go, the earlier files stay.
    fio::discard_outputs();
    fio::TextWriter::console().flush();
    std::fflush(stdout);
    throw StopRun{status};
}

int run_program(int (*body)()) {
    int status = 0;
    try {
        status = body();
    } catch (const StopRun& s) {
        status = s.status;
    } catch (...) {
        fio::discard_outputs();
        throw;
    }
    fio::TextWriter::console().flush();
    std::fflush(stdout);
    return status;
}

}  // namespace vorn
