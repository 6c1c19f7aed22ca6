/*
 * Turns the fields of the listing structs into the formatted records of a frequency run. Each
 * writer passes its values to fio::write on the given TextWriter, in the order the edit
 * descriptors of its format expect. The writers hold no state, so the caller sets the order of
 * lines, such as a mix line followed by its percentage lines, or a band-pair head followed by its
 * J lines.
 */
#include "common/normal/frequency_listings.hpp"

#include "common/fio/format.hpp"
#include "common/fio/text.hpp"

namespace vorn::normal {

std::string branch_label(std::int32_t jup, std::int32_t jlow) {
    static constexpr std::string_view kBranch = "O P Q R S ";
    // Computed in 64 bits so that extreme J values cannot overflow; each label takes two
    // characters of kBranch, so J' = 5, J'' = 4 gives i = 3 and "R ", and equal J gives "Q ".
    const std::int64_t i = static_cast<std::int64_t>(jup) - jlow + 2;
    if (i < 0 || i > 4) return "  ";
    return std::string(kBranch.substr(static_cast<std::size_t>(2 * i), 2));
}

void write_sublevels(fio::TextWriter& out, std::string_view fmt, std::span<const std::string> texts) {
    fio::write(out, fmt, static_cast<std::int32_t>(texts.size()));
    for (const auto& t : texts) fio::write(out, "(A)", std::string(fio::trim(t)));
}

void write_mix_count(fio::TextWriter& out, std::int32_t mix) { fio::write(out, kMixCountFmt, mix); }

// The positions and precisions keep their columns (fio::fitted): a value in MHz or GHz too wide for its
// field gives up decimals, so that asterisks are left to a value beyond the field, such as kNoPrecision.
void write_prediction_line(fio::TextWriter& out, const PredictionLine& l) {
    // The upper label is written twice: once in the ( J C N E )SUP group with its energy and
    // dominant sublevel, and again as the second label of the assignment, after the lower one.
    fio::write(out, kPredictionLineFmt, fio::fitted(l.fexp), l.fmark, l.unit + l.code, fio::fitted(l.sdexp),
               fio::fitted(l.sdtheo), fio::fitted(l.exp_calc), fio::fitted(l.fcal), fio::fitted(l.sdcal), l.upper.j,
               l.upper.sym, l.upper.par, l.upper.n, l.eup, l.top_sublevel, l.top_percent, l.branch, l.lower.j,
               l.lower.sym, l.lower.par, l.lower.n, l.upper.j, l.upper.sym, l.upper.par, l.upper.n);
}

void write_mix_line(fio::TextWriter& out, const MixLine& l) {
    // The literal 0.0 fills the E13.4 field of kMixLineFmt; here the assignment gives the lower
    // label first, like the tail of the prediction line.
    fio::write(out, kMixLineFmt, l.unit, l.fmark, fio::fitted(l.fexp), fio::fitted(l.fcal), fio::fitted(l.exp_calc),
               0.0, l.branch, l.lower.j, l.lower.sym, l.lower.par, l.lower.n, l.upper.j, l.upper.sym, l.upper.par,
               l.upper.n);
}

void write_percentages(fio::TextWriter& out, std::span<const std::int32_t> sublevels,
                       std::span<const std::int32_t> percents) {
    std::vector<std::int32_t> pairs;
    pairs.reserve(2 * sublevels.size());
    // Pairs stop at the shorter span, so an unmatched sublevel or percentage is dropped; sublevels
    // {3, 7} and percents {80, 15} give the sequence 3, 80, 7, 15.
    for (std::size_t r = 0; r < sublevels.size() && r < percents.size(); ++r) {
        pairs.push_back(sublevels[r]);
        pairs.push_back(percents[r]);
    }
    fio::write(out, kPercentagesFmt, pairs);
}

void write_band_pair(fio::TextWriter& out, std::int32_t count, std::string_view upper_code,
                     std::string_view lower_code) {
    fio::write(out, kBandPairFmt, count, std::string(upper_code), std::string(lower_code));
    fio::write(out, kStatisticsHeadFmt);
}

void write_statistics_line(fio::TextWriter& out, const StatisticsLine& l) {
    fio::write(out, kStatisticsLineFmt, l.j, l.count, fio::fitted(l.precision), l.cumulative_count,
               fio::fitted(l.partial), fio::fitted(l.mean), fio::fitted(l.cumulative));
}

}  // namespace vorn::normal
