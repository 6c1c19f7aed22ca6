// The listings of a frequency normal-equation run, line by line: the prediction listing
// (prediction.t), the mixing listing (prediction_mix.t) and the partial statistics (statistics.t).
// The programs that write the same lines in their own listings (the intensity run, the precision
// listing) take the formats and writers from here.
//
// Values are passed in the unit of the run u (cm-1, MHz or GHz); "thousandths" are the value in u times 1000.
// Positions, their differences, precisions and deviations keep the width of their fields (fio::fitted): a
// value in MHz too wide for the decimals of its field gives up decimals. A level label is J, the
// two-character symmetry label, the parity character and the rank.
//
//     vorn::normal::write_sublevels(out, vorn::normal::kUpperSublevelsFmt, texts);  // count, texts
//     vorn::normal::write_mix_count(out, mix);
//     vorn::normal::write_prediction_line(out, line);
//     vorn::normal::write_mix_line(out, line);  vorn::normal::write_percentages(out, pairs);
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/fio/textfile.hpp"

namespace vorn::normal {

inline constexpr std::string_view kUpperSublevelsFmt = "(I4,' UPPER VIBRATIONAL SUBLEVEL(S)')";
inline constexpr std::string_view kLowerSublevelsFmt = "(I4,' LOWER VIBRATIONAL SUBLEVEL(S)')";
inline constexpr std::string_view kMixCountFmt = "(I4,' GREATER VIBRATIONAL PERCENTAGE(S)',/)";
inline constexpr std::string_view kOperatorCountsFmt =
    "('     UPPER LEVEL : ',I3,' OPERATORS',6X,'LOWER LEVEL : ',I3,' OPERATORS')";
inline constexpr std::string_view kPositionFmt = "('* POSITION :')";
inline constexpr std::string_view kPredictionHeadFmt =
    "('      FEXP       CODE   SDEXP  SDTHEO  EXP-CALC      ',   'FCAL      SDCAL  ( J C    N      E  )SUP         ....',   ' ASSIGNMENT  ....'                                     )";
inline constexpr std::string_view kPredictionLineFmt =
    "(F13.6,2X,2A,2F7.3,F11.3,F13.6,F8.3,I5,1X,2A,I3,F13.6,I3,I4,'%',2X,A,1X,                 2(I3,1X,2A,I3,1X)                                                      )";
inline constexpr std::string_view kMixLineFmt = "(2A,3F11.4,E13.4,2X,A,2(I3,1X,2A,I3,1X))";
inline constexpr std::string_view kPercentagesFmt = "((10X,20(2I4,'%')))";

inline constexpr std::string_view kStatisticsTitleFmt = "(//,                      ' PARTIAL STATISTICS ')";
inline constexpr std::string_view kBandPairFmt =
    "(//,                                                I6,' DATA FROM BAND ',A,' <=== ',A)";
inline constexpr std::string_view kStatisticsHeadFmt =
    "(//,                                                                                        '      NUMBER OF   THEORETICAL   CUMULATIVE      PARTIAL      MEAN       CUMULATIVE', /,   'Jsup    DATA       PRECISION    NB OF DATA     STD. DEV.     DEV.       STD. DEV.' ,// )";
inline constexpr std::string_view kStatisticsLineFmt = "(I3,I8,F15.6,6X,I6,4X,3F13.6)";

// The SDCAL (or %SDCAL) value of a prediction whose variance form came out below zero, parameters
// redundant to working precision leaving d'Vd negative by rounding: it has no square root to show. No F
// field holds the integer digits of this value, so the field is written as asterisks; a calculated
// precision merely too wide for its decimals gives up decimals instead and stays a number.
inline constexpr double kNoPrecision = std::numeric_limits<double>::max();

// Branch labels by J' - J'' + 2 (0..4); a difference beyond 2 has a blank label.
std::string branch_label(std::int32_t jup, std::int32_t jlow);

struct LevelLabel {
    std::int32_t j = 0;
    std::string sym = "  ";  // 2 characters
    std::string par = " ";   // 1 character
    std::int32_t n = 0;
};

// One line of the prediction listing.
struct PredictionLine {
    double fexp = 0;           // observed, in u, as read
    std::string fmark = " ";   // frequency selection flag
    std::string unit = " ";    // unit flag of the assignment line
    std::string code = "     ";
    double sdexp = 0, sdtheo = 0, exp_calc = 0;  // thousandths of u
    double fcal = 0;           // in u
    double sdcal = 0;          // thousandths of u
    LevelLabel upper;
    double eup = 0;            // upper level energy, cm-1
    std::int32_t top_sublevel = 0, top_percent = 0;
    std::string branch = "  ";
    LevelLabel lower;
};

// One assignment line of the mixing listing (its percentage lines follow, write_percentages).
struct MixLine {
    std::string unit = " ", fmark = " ";
    double fexp = 0, fcal = 0;  // in u
    double exp_calc = 0;        // thousandths of u
    std::string branch = "  ";
    LevelLabel lower, upper;
};

// The count line in `fmt` (kUpperSublevelsFmt or kLowerSublevelsFmt), then each text without its
// trailing blanks.
void write_sublevels(fio::TextWriter& out, std::string_view fmt, std::span<const std::string> texts);
// The mix line and an empty line.
void write_mix_count(fio::TextWriter& out, std::int32_t mix);
void write_prediction_line(fio::TextWriter& out, const PredictionLine& l);
void write_mix_line(fio::TextWriter& out, const MixLine& l);
// Percentage lines: (sublevel number, percentage) pairs, twenty a line after ten blanks; no pair gives
// one empty line.
void write_percentages(fio::TextWriter& out, std::span<const std::int32_t> sublevels,
                       std::span<const std::int32_t> percents);

// statistics.t: the head of one band pair (count, the two band codes) with its column header, and one
// J line.
void write_band_pair(fio::TextWriter& out, std::int32_t count, std::string_view upper_code,
                     std::string_view lower_code);
struct StatisticsLine {
    std::int32_t j = 0, count = 0;
    double precision = 0;   // in u
    std::int32_t cumulative_count = 0;
    double partial = 0, mean = 0, cumulative = 0;  // in u
};
void write_statistics_line(fio::TextWriter& out, const StatisticsLine& l);

}  // namespace vorn::normal
