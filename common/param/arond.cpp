#include "common/param/arond.hpp"

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "common/fio/format.hpp"
#include "common/fio/text.hpp"

namespace vorn::param::mod_com_arond {

namespace {

constexpr std::string_view kE92 = "(E9.2)";
constexpr std::string_view kFallback = "('(',E10.3E3,'(',E10.3E3,')',E10.3E3,')')";
// Formats built at run time: the number of decimals d written twice (I2) into the text of the format.
constexpr std::string_view kScaledFormat =
    "('(''( '',F16.',I2,',''('',I2,'') '',F16.',I2,','' ) X10'',I3)')";
constexpr std::string_view kPlainFormat = "('(''( '',F16.',I2,',''('',I2,'') '',F16.',I2,','' )'')')";
constexpr std::string_view kScaledOneDecimal = "('( ',F16.1,'(',F3.1,') ',F15.1,' ) X10',I3)";
constexpr std::string_view kScaledStars = "('(',14X,'***(',F3.1,') ',F15.1,' ) X10',I3)";
constexpr std::string_view kPlainOneDecimal = "('( ',F16.1,'(',F3.1,') ',F15.1,' )')";

// Integer read from columns first..last (1-based) of a text; false when it does not read.
bool columns(const std::string& s, std::size_t first, std::size_t last, std::string_view fmt, std::int32_t& v) {
    return fio::read_str(s.substr(first - 1, last - first + 1), fmt, v) == fio::ReadStatus::Ok;
}

std::string with_decimals(std::string_view builder, std::int32_t d, double a, std::int32_t l, double b) {
    const std::string fmt = fio::format(builder, d, d);
    return fio::format(fmt, a, l, b);
}
std::string with_decimals(std::string_view builder, std::int32_t d, double a, std::int32_t l, double b,
                          std::int32_t p) {
    const std::string fmt = fio::format(builder, d, d);
    return fio::format(fmt, a, l, b, p);
}

std::string compose(double value, double sd, double variation) {
    const std::string ws = fio::format(kE92, sd);
    const std::string wv = fio::format(kE92, value);
    std::int32_t l = 0, e = 0, c = 0;
    if (!columns(ws, 4, 5, "(I2)", l) || !columns(ws, 7, 9, "(I3)", e) || !columns(wv, 7, 9, "(I3)", c))
        return fio::format(kFallback, value, sd, variation);
    try {
        if (c < 1 || e > 1) {
            const double scale = std::pow(10.0, -(c - 1));
            if (e < c) return with_decimals(kScaledFormat, c - e + 1, value * scale, l, variation * scale, c - 1);
            if (e == c) return fio::format(kScaledOneDecimal, value * scale, l / 10.0, variation * scale, c - 1);
            return fio::format(kScaledStars, l / 10.0, variation / std::pow(10.0, e - 1), e - 1);
        }
        if (e != 1) return with_decimals(kPlainFormat, 2 - e, value, l, variation);
        return fio::format(kPlainOneDecimal, value, sd, variation);
    } catch (const std::logic_error&) {
        // A number of decimals of three digits prints as "**" into the format, which then does not parse:
        // the three numbers as in a field that does not read.
        return fio::format(kFallback, value, sd, variation);
    }
}

}  // namespace

void arond(double value, double sd, double variation, std::string& text, int length) {
    text = fio::pad(compose(value, sd, variation), length);
}

}  // namespace vorn::param::mod_com_arond
