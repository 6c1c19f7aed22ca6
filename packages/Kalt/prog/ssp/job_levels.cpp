/*
 * Reads one mode's largest quantum number from a two-character scheme field, and lists the levels
 * of a polyad under four such limits. Each level's quantum numbers go into the job module as
 * one-digit text, and the level capacity grows whenever a new level would not fit.
 */
#include "packages/Kalt/prog/ssp/job_levels.hpp"

#include <algorithm>

#include "common/fio/format.hpp"
#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/stop.hpp"

namespace vorn::kalt {

std::optional<int> mode_maximum(std::string_view field) {
    const std::string text = fio::pad(field, 2);
    const auto first = text.find_first_not_of(' ');
    // Only a '*' with nothing but blanks around it gives 10; a '*' followed by other text falls
    // through to the I2 read and fails.
    if (first != std::string::npos && text[first] == '*' && text.find_first_not_of(' ', first + 1) == std::string::npos)
        return 10;
    std::int32_t v = 0;
    if (fio::read_str(text, "(I2)", v) != fio::ReadStatus::Ok) return std::nullopt;
    return v;
}

void cv1234_(mod_main_job& m, int n, const std::array<int, 4>& vmax, std::string& label, int& nlev) {
    if (n > kMxpol) {
        Stop()({fio::format("(  ' !!! POLYAD NUMBER ERROR'           ,/,   ' !!! MXPOL  EXCEEDED : ',I8,' > ',I8   )",
                            n, kMxpol)});
    }
    nlev = 0;
    const int half = n / 2;
    // v1 and v3 count twice in the polyad sum, so they cannot pass n/2; for example, n = 3 gives
    // half = 1.
    for (int v1 = std::min(vmax[0], half); v1 >= 0; --v1)
        for (int v3 = std::min(vmax[2], half); v3 >= 0; --v3)
            for (int v2 = std::min(vmax[1], n); v2 >= 0; --v2)
                for (int v4 = std::min(vmax[3], n); v4 >= 0; --v4) {
                    // For n = 2 this keeps (1,0,0,0), (0,0,1,0), (0,2,0,0), (0,1,0,1) and
                    // (0,0,0,2) in that order, so nlev is 5 and the label is "N5 ".
                    if (2 * v1 + v2 + 2 * v3 + v4 != n) continue;
                    ++nlev;
                    // The capacity grows before the write below, so V1234 always has a column for
                    // nlev.
                    if (nlev > mod_par_qzr.mxniv) m.resize_mxniv();
                    const int v[4] = {v1, v2, v3, v4};
                    for (int k = 0; k < 4; ++k) m.job.V1234(k + 1, nlev) = fio::format("(I1)", v[k]);
                }
    label = nlev < 10 ? fio::format("('N',I1)", nlev) : fio::format("('N',I2)", nlev);
    label.resize(3, ' ');
}

}  // namespace vorn::kalt
