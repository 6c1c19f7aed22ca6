#include "common/frame/alloc.hpp"

#include <cmath>
#include <limits>

#include "common/fio/textfile.hpp"
#include "common/frame/stop.hpp"

namespace vorn::mod_alloc {

namespace {
std::string& failing_label() {
    static std::string label;
    return label;
}
}  // namespace

std::int32_t mxres(std::int32_t n) {
    const double grown = std::trunc(1.5 * static_cast<double>(n) + 1.0);
    constexpr double top = std::numeric_limits<std::int32_t>::max();
    return grown >= top ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(grown);
}

void err_alloc(int status, std::string_view label) {
    const auto end = label.find_last_not_of(' ');
    const std::string_view trimmed = end == std::string_view::npos ? std::string_view() : label.substr(0, end + 1);
    fio::print("(  ' !!! ERROR : ',i0,/,                '     WHILE ALLOCATING ARRAY : ',a)", status,
               trimmed);
    fio::print("(  ' !!! ERR_ALLOC : STOP ON ERROR')");
    stop_run(1);
}

void fail_allocation(std::string label) { failing_label() = std::move(label); }

bool allocation_fails(std::string_view label) {
    return !failing_label().empty() && failing_label() == label;
}

}  // namespace vorn::mod_alloc
