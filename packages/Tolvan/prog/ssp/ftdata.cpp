// ftdata_: a real in the scientific form of a LaTeX table cell.
#include "packages/Tolvan/prog/ssp/ftdata.hpp"

#include <cctype>
#include <cstdint>
#include <string_view>

#include "common/fio/format.hpp"
#include "common/fio/text.hpp"

namespace vorn::tolvan {

namespace {

// True only for a non-empty run of decimal digits, so the three-digit-exponent form needs at least
// one digit after its sign.
bool digits(std::string_view s) {
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return !s.empty();
}

}  // namespace

std::string ftdata_(double value, int length) {
    const std::string work = fio::format("(E13.4)", value);  // 13 characters
    std::string mantissa;
    std::string exponent_text;
    // E13.4 writes 1.5e-21 as "   0.1500E-20". Splitting at the E keeps the mantissa's leading
    // blanks and leaves "-20" for the I4 read.
    const auto e = work.find('E');
    if (e != std::string::npos) {
        mantissa = work.substr(0, e);
        exponent_text = work.substr(e + 1);
    } else if (work.size() == 13 && (work[9] == '+' || work[9] == '-') && digits(std::string_view(work).substr(10))) {
        // A three-digit exponent takes the place of the letter: "   0.1500-120".
        mantissa = work.substr(0, 9);
        exponent_text = work.substr(9);
    } else {
        return fio::pad("", length);
    }
    std::int32_t exponent = 0;
    // An exponent text that does not read as I4 gives a blank cell, as the non-numeric forms do.
    if (fio::read_str(exponent_text, "(I4)", exponent) != fio::ReadStatus::Ok) return fio::pad("", length);
    // A zero exponent, as for 0.5 ("   0.5000E+00"), gives the mantissa alone, with no LaTeX
    // factor.
    if (exponent == 0) return fio::pad(mantissa, length);
    const std::string text =
        std::string(fio::trim(mantissa)) + "$\\times 10^{" + std::string(fio::trim(fio::format("(I4)", exponent))) + "}$";
    return fio::pad(text, length);
}

}  // namespace vorn::tolvan
