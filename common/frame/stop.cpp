#include "common/frame/stop.hpp"

#include <cstdio>

#include "common/fio/textfile.hpp"

namespace vorn {

void stop_run(int status) {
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
    }
    fio::TextWriter::console().flush();
    std::fflush(stdout);
    return status;
}

}  // namespace vorn
