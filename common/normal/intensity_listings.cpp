/*
 * Builds level labels from a package's species and parity tables and writes the lines of an
 * intensity run, reusing the frequency formats and writers where the lines coincide. A position
 * line with an observed position goes through write_prediction_line. Only the unobserved position
 * form and the strength, mixing and statistics lines use formats of their own.
 */
#include "common/normal/intensity_listings.hpp"

#include "common/fio/format.hpp"

namespace vorn::normal {

LevelLabel level_label(const SpeciesLabels& labels, std::int32_t j, std::int32_t c, std::int32_t p, std::int32_t n) {
    LevelLabel l;
    l.j = j;
    l.n = n;
    // A species or parity number that fails its check leaves the blank defaults of LevelLabel in
    // place.
    if (species::species_ok(labels, c)) l.sym = std::string(labels.label(c));
    if (species::parity_ok(labels, p)) l.par = std::string(labels.parity(p));
    return l;
}

void write_transition_operators(fio::TextWriter& out, std::int32_t nbopt) {
    fio::write(out, kTransitionOperatorsFmt, nbopt);
}

void write_intensity_heads(fio::TextWriter& out) {
    fio::write(out, kPositionFmt);
    fio::write(out, kPredictionHeadFmt);
    fio::write(out, kStrengthFmt);
    fio::write(out, kStrengthHeadFmt);
    out.write_record("");
}

void write_position_line(fio::TextWriter& out, const PredictionLine& l) {
    // An exact 0 marks a pair without observed position; its line skips the EXP-CALC field with
    // 11X and so passes one value fewer.
    if (l.fexp != 0.0) {
        write_prediction_line(out, l);
        return;
    }
    fio::write(out, kUnobservedPositionLineFmt, fio::fitted(l.fexp), l.fmark, l.unit + l.code, fio::fitted(l.sdexp),
               fio::fitted(l.sdtheo), fio::fitted(l.fcal), fio::fitted(l.sdcal), l.upper.j, l.upper.sym, l.upper.par,
               l.upper.n, l.eup, l.top_sublevel, l.top_percent, l.branch, l.lower.j, l.lower.sym, l.lower.par,
               l.lower.n, l.upper.j, l.upper.sym, l.upper.par, l.upper.n);
}

void write_strength_line(fio::TextWriter& out, const StrengthLine& l) {
    // The 0.0 fills the %SDTHEO column; only %SDCAL goes through fio::fitted, while the strengths
    // and the other percentages are written as given.
    fio::write(out, kStrengthLineFmt, l.sexp, l.smark, l.unit + l.code, l.sdexp, 0.0, l.exp_calc, l.scal,
               fio::fitted(l.sdcal), l.lower.j, l.lower.sym, l.lower.par, l.lower.n, l.elow, l.low_sublevel,
               l.low_percent);
}

void write_intensity_mix_line(fio::TextWriter& out, const IntensityMixLine& l) {
    fio::write(out, kIntensityMixLineFmt, l.unit, l.smark, fio::fitted(l.fexp), fio::fitted(l.fcal),
               fio::fitted(l.exp_calc), l.sexp, l.scal, l.exp_calc_pct, l.branch, l.lower.j, l.lower.sym, l.lower.par,
               l.lower.n, l.upper.j, l.upper.sym, l.upper.par, l.upper.n);
}

void write_sublevel_head(fio::TextWriter& out, std::int32_t count, std::int32_t sublevel) {
    fio::write(out, kSublevelDataFmt, count, sublevel);
    fio::write(out, kStatisticsHeadFmt);
}

void write_global_head(fio::TextWriter& out) {
    fio::write(out, kGlobalStatisticsFmt);
    fio::write(out, kStatisticsHeadFmt);
}

void write_intensity_statistics_line(fio::TextWriter& out, const StatisticsLine& l) {
    // Unlike write_statistics_line, no value goes through fio::fitted: the three deviations go
    // into F11.2 fields, each followed by '%'.
    fio::write(out, kIntensityStatisticsLineFmt, l.j, l.count, l.precision, l.cumulative_count, l.partial, l.mean,
               l.cumulative);
}

}  // namespace vorn::normal
