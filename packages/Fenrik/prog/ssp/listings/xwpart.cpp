#include "common/fio/textfile.hpp"
#include "packages/Fenrik/prog/ssp/listings/fit_report.hpp"

namespace vorn::fenrik {

// The data summary on the console, then an empty line.
void xwpart_(mod_main_lsqopt& m) {
    report::set_polstc(m);
    for (const std::string& r : report::data_summary(m)) fio::print("(A)", r);
    fio::print("(A)", "");
}

}  // namespace vorn::fenrik
