// The listings of an intensity normal-equation run, line by line, where they differ from the
// frequency listings (common/normal/frequency_listings.hpp, whose sublevel, mix-count, operator-count,
// percentage and column-header writers serve both): in prediction.t a position line and a strength line
// per listed pair, in prediction_mix.t a mixing line carrying observed and calculated strengths, and in
// statistics.t blocks per dominant upper sublevel and a global block on relative strength residuals.
// The precision listing of predicted positions and the tests of its readers write the same lines.
//
// Values are passed in the unit of the run u (cm-1, MHz or GHz) as in the frequency listings; strengths
// in the unit of the transition file, relative deviations in percent. Level labels carry the species and
// parity labels of the package (level_label with kFenrikSpecies or kKaltSpecies).
//
//     vorn::normal::write_transition_operators(out, nbopt);   // after the operator counts
//     vorn::normal::write_intensity_heads(out);               // after the title and its empty line
//     vorn::normal::write_position_line(out, pos);            // FEXP = 0: the form without observation
//     vorn::normal::write_strength_line(out, str);
//     vorn::normal::write_intensity_mix_line(mix, line);  vorn::normal::write_percentages(mix, s, p);
//     vorn::normal::write_sublevel_head(stat, count, s);  vorn::normal::write_intensity_statistics_line(stat, l);
//     vorn::normal::write_global_head(stat);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/coupling/species.hpp"
#include "common/fio/textfile.hpp"
#include "common/normal/frequency_listings.hpp"

namespace vorn::normal {

inline constexpr std::string_view kTransitionOperatorsFmt = "(18X,I3,' TRANSITION OPERATORS',//)";
inline constexpr std::string_view kStrengthFmt = "('* STRENGTH :')";
inline constexpr std::string_view kStrengthHeadFmt =
    "('      SEXP       CODE  %SDEXP %SDTHEO %EXP-CALC      ',   'SCAL     %SDCAL  ( J C    N      E  )INF'              )";
// The position line of a pair without observed position: no EXP-CALC field.
inline constexpr std::string_view kUnobservedPositionLineFmt =
    "(F13.6,2X,2A,2F7.3,11X,F13.6,F8.3,I5,1X,2A,I3,F13.6,I3,I4,'%',2X,A,1X,                 2(I3,1X,2A,I3,1X)                                                    )";
inline constexpr std::string_view kStrengthLineFmt =
    "(E13.4,2X,2A,F7.3,'%',F6.3,'%',F10.3,'%',E12.4,F8.3,'%',I4,                 1X,2A,I3,F13.6,I3,I4,'%'                                  )";
inline constexpr std::string_view kIntensityMixLineFmt = "(2A,3F11.4,2E13.4,F6.1,'% ',A,2(I3,1X,2A,I3,1X))";
inline constexpr std::string_view kSublevelDataFmt =
    "(//,                                                        I6,' DATA REACHING THE UPPER SUBLEVEL ',I3)";
inline constexpr std::string_view kGlobalStatisticsFmt = "(//,                     ' GLOBAL STATISTICS ')";
inline constexpr std::string_view kIntensityStatisticsLineFmt = "(I3,I8,F15.6,6X,I6,4X,3(F11.2,1X,'%'))";

// The species labels of a package, two characters each, and its parity labels, one character each; a
// package without parity has an empty parity list and labels every level with a blank.
using SpeciesLabels = species::Table;
inline constexpr SpeciesLabels kFenrikSpecies = species::kD2h;
// The spherical-top listings label the O species and leave the parity blank.
inline constexpr SpeciesLabels kKaltSpecies{species::kO.sym, ""};

// The label of level (J, species c, parity p, rank n), c and p counted from 1; a species or parity number
// outside the package's lists gives blanks.
LevelLabel level_label(const SpeciesLabels& labels, std::int32_t j, std::int32_t c, std::int32_t p, std::int32_t n);

// The line of the transition operator count and two empty lines.
void write_transition_operators(fio::TextWriter& out, std::int32_t nbopt);
// "* POSITION :", the position column header, "* STRENGTH :", the strength column header and an empty
// line.
void write_intensity_heads(fio::TextWriter& out);

// The position line of a listed pair: with an observed position (FEXP not 0) the line of the frequency
// listing, whose SDCAL is then 0; without one the line without EXP-CALC, FEXP and SDEXP as given (0).
void write_position_line(fio::TextWriter& out, const PredictionLine& l);

// The strength line of a listed pair. The theoretical precision column is always 0.
struct StrengthLine {
    double sexp = 0;            // observed strength divided by the abundance
    std::string smark = " ";    // intensity selection flag
    std::string unit = " ";     // unit flag of the assignment line
    std::string code = "     ";
    double sdexp = 0;           // %SDEXP
    double exp_calc = 0;        // %EXP-CALC
    double scal = 0;            // calculated strength
    double sdcal = 0;           // %SDCAL
    LevelLabel lower;
    double elow = 0;            // lower level energy, cm-1
    std::int32_t low_sublevel = 0, low_percent = 0;  // the lower level's dominant sublevel
};
void write_strength_line(fio::TextWriter& out, const StrengthLine& l);

// One mixing line of a pair with observed position (its percentage lines follow, write_percentages).
struct IntensityMixLine {
    std::string unit = " ", smark = " ";  // unit flag, intensity selection flag
    double fexp = 0, fcal = 0;            // in u
    double exp_calc = 0;                  // thousandths of u
    double sexp = 0, scal = 0;
    double exp_calc_pct = 0;              // %EXP-CALC
    std::string branch = "  ";
    LevelLabel lower, upper;
};
void write_intensity_mix_line(fio::TextWriter& out, const IntensityMixLine& l);

// statistics.t: the head of the block of upper sublevel s (its data count) and the head of the global
// block, each with the column header of the frequency statistics; one J line of either block, its
// `precision` written as given (0) and its deviations in percent.
void write_sublevel_head(fio::TextWriter& out, std::int32_t count, std::int32_t sublevel);
void write_global_head(fio::TextWriter& out);
void write_intensity_statistics_line(fio::TextWriter& out, const StatisticsLine& l);

}  // namespace vorn::normal
