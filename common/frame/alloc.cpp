/*
 * Computes the growth of limits and reports allocation failures. It also keeps one process-wide
 * label for forcing a failure.
 */
#include "common/frame/alloc.hpp"

#include <cmath>
#include <limits>

#include "common/fio/format.hpp"
#include "common/fio/text.hpp"
#include "common/frame/stop.hpp"

namespace vorn::mod_alloc {

namespace {
// One label for the whole process; setting it replaces any earlier one.
std::string& failing_label() {
    static std::string label;
    return label;
}
}  // namespace

std::int32_t mxres(std::int32_t n) {
    // Computed in double because 1.5n + 1 can exceed INT32_MAX; n = 17 gives trunc(26.5) = 26.
    const double grown = std::trunc(1.5 * static_cast<double>(n) + 1.0);
    constexpr double top = std::numeric_limits<std::int32_t>::max();
    return grown >= top ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(grown);
}

void err_alloc(int status, std::string_view label) {
    const Stop stop("ERR_ALLOC", 0, Stop::End::Bare);  // " !!! ERR_ALLOC : STOP ON ERROR", nothing after it
    stop({fio::format("(  ' !!! ERROR : ',i0,/,                '     WHILE ALLOCATING ARRAY : ',a)", status,
                      fio::trim(label))});
}

void fail_allocation(std::string label) { failing_label() = std::move(label); }

bool allocation_fails(std::string_view label) {
    // The empty test keeps an empty label from matching any allocation.
    return !failing_label().empty() && failing_label() == label;
}

}  // namespace vorn::mod_alloc
