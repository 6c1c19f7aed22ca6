// The results of a fit as it reports them: the data summary per trans entry on the console (xwpart_),
// the estimates listing para_estimates.t (xwpaes_) and the adjusted parameter files <file>_adj
// (xwpafi_), with the pieces they share (transition labels, parameter tags, part headings).
//
//     vorn::fenrik::xwpart_(m);             // before the fit
//     ...                                   // the fit, then its covariance and statistics
//     vorn::fenrik::xwpaes_(m, run.stop);   // para_estimates.t, its data summary echoed on the console
//     vorn::fenrik::xwpafi_(m);             // one <file>_adj per parameter file of the control file
//
// Transition label (14 characters): "P", upper polyad digit, "mP", lower polyad digit, a blank, "pol" or
// three blanks, a blank and POLSTC of the entry, as in "P2mP0 pol R111" or "P2mP0         ".
// Parameter tag: the number in the whole list (I4), "H" or "T", ": " and columns 1-54 of COPAJ.
//
// Stops: xwpafi_ on a parameter file that cannot be opened or ends early, an adjusted file that cannot be
// created, a count that does not read or exceeds the parameter list (" !!! ..." lines, " !!! XWPAFI :
// STOP ON ERROR", an empty line; the adjusted files written before replace nothing); xwpaes_ on a
// para_estimates.t that cannot be created or written (" !!! ERROR WRITING para_estimates.t", the LSQOPT
// stop line, which the caller gives).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/frame/stop.hpp"
#include "common/names/file_names.hpp"
#include "packages/Fenrik/prog/mod/mod_main_lsqopt.hpp"

namespace vorn::fenrik {

inline constexpr std::string_view kEstimatesFile = names::kParameterEstimates;

void xwpart_(mod_main_lsqopt& m);
void xwpaes_(mod_main_lsqopt& m, const Stop& stop);
void xwpafi_(mod_main_lsqopt& m);

namespace report {

// POLSTC(t) = POLST(t) for polarizability trans entries, blank for dipole entries.
void set_polstc(mod_main_lsqopt& m);
// The 14-character label of trans entry t (after set_polstc).
std::string transition_label(const mod_main_lsqopt& m, std::int32_t t);
// The records of the data summary, one per line.
std::vector<std::string> data_summary(const mod_main_lsqopt& m);
// The tag items of parameter p: its number, "H" or "T", columns 1-54 of COPAJ.
std::string kind(const mod_main_lsqopt& m, std::int32_t p);
std::string descriptor(const mod_main_lsqopt& m, std::int32_t p);
// Fitted number of every parameter (0 when not fitted: states other than 2 and 4), index 1..NBOP.
std::vector<std::int32_t> fitted_numbers(const mod_main_lsqopt& m);

}  // namespace report

}  // namespace vorn::fenrik
