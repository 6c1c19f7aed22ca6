// The names of the files that the programs pass to each other: one function per family, one constant per
// fixed name, used by the program that writes the file and by every program that reads it, so that writer
// and reader meet on one name.
//
// A name is a prefix that says what the file holds, then the polyad label (for a pair of polyads the
// upper and the lower label joined by "m"), then, where the content depends on the development order,
// "_" and the order label. Matrix-element, level and transition-moment files and the fit's level files
// end in a further "_"; model files, field eigenvector and energy files and the fit's transition files do
// not. The labels are the words of a control file ("P2", "D024"): every function drops their trailing
// blanks; a caller that takes more off a word (inner blanks) does so before the call. Programs that take
// the polyad number from one column of its word (the fit, the level listing) name the polyad by that
// character: the overloads taking a char put "P" before it and keep it as it is.
//
//     names::hamiltonian_model("P2", "D024")                            // "MH_P2_D024"
//     names::hamiltonian_model(names::polyad_label(2), names::order_label({0, 2, 4}))   // the same
//     names::moment_elements(names::Operator::dipole, "P1", "P0", "D4")  // "DI_P1mP0_D4_"
//     names::energy_derivatives("P2   ")                               // "ED_P2_"
//     names::energy_derivatives('2')                                   // "ED_P2_"
//     list.file.open(std::string(names::kTransitionList))               // "trans.t"
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorn::names {

// The transition operator a pair file is about: it picks the prefix of the family.
enum class Operator { dipole, polarizability };

// --- labels of the model builders, which know the numbers rather than the words ---------------------

// "P" and the polyad number in one digit: polyad_label(2) is "P2". A number outside 0..9 gives "P*", as a
// one-digit integer field does (the model builders read the number from one column).
std::string polyad_label(int polyad);
// "D" and one digit per development order, P0 first: order_label({6, 4, 4}) is "D644"; an order
// outside 0..9 gives "*" in its place.
std::string order_label(const std::vector<int>& orders);
// "D" and order digits kept as text without the "D" (the fit's polyad and transition tables), trailing
// blanks dropped: order_label_from_digits("024   ") is "D024".
std::string order_label_from_digits(std::string_view digits);

// --- model and basis files -----------------------------------------------------------------------------

// Hamiltonian model of a polyad: hamiltonian_model("P2", "D644") is "MH_P2_D644".
std::string hamiltonian_model(std::string_view polyad, std::string_view order);
// Dipole-moment or polarizability model of a pair of polyads, the order label as given (the caller cuts it
// to the orders up to the lower polyad): "MD_P2mP1_D43" (dipole), "MP_P3mP2_D122" (polarizability).
std::string moment_model(Operator op, std::string_view upper, std::string_view lower, std::string_view order);
// Rovibrational basis of a polyad: basis("P2") is "FN_P2_".
std::string basis(std::string_view polyad);

// --- matrix elements and field matrices ------------------------------------------------------------------

// Hamiltonian matrix elements of a polyad: hamiltonian_elements("P2", "D024") is "HA_P2_D024_".
std::string hamiltonian_elements(std::string_view polyad, std::string_view order);
std::string hamiltonian_elements(char polyad_number, std::string_view order);
// Dipole or polarizability matrix elements of a pair of polyads: "DI_P1mP0_D4_" (dipole),
// "PO_P2mP2_D002_" (polarizability).
std::string moment_elements(Operator op, std::string_view upper, std::string_view lower, std::string_view order);
std::string moment_elements(Operator op, char upper_number, char lower_number, std::string_view order);
// Field dipole codes of a polyad (Stark ruvazium): field_dipole_codes("P1") is "DISN_P1_".
std::string field_dipole_codes(std::string_view polyad);
// Field dipole elements of a pair of polyads: field_dipole_elements("P1", "P0", "D44") is "DIS_P1mP0_D44_".
std::string field_dipole_elements(std::string_view upper, std::string_view lower, std::string_view order);
// Field polarizability matrix of a polyad: "P" before the label, "_st" after it, so
// field_polarizability_matrix("P1") is "PP1_st".
std::string field_polarizability_matrix(std::string_view polyad);

// --- levels ----------------------------------------------------------------------------------------------

// Energies with their derivatives and sublevel compositions: energy_derivatives("P2") is "ED_P2_".
std::string energy_derivatives(std::string_view polyad);
std::string energy_derivatives(char polyad_number);
// Energies with sublevel percentages (half-integer J): energies("P2") is "EN_P2_".
std::string energies(std::string_view polyad);
// Eigenvectors and basis codes of every block: eigenvectors("P2") is "VP_P2_".
std::string eigenvectors(std::string_view polyad);
// The assembled Hamiltonian matrix of every block: hamiltonian_matrix("P2") is "ME_P2_".
std::string hamiltonian_matrix(std::string_view polyad);
// Field-dressed levels with their components: field_eigenvectors("P1") is "VPS_P1".
std::string field_eigenvectors(std::string_view polyad);
// Listing of the field-dressed energies: field_energies("P1") is "ES_P1".
std::string field_energies(std::string_view polyad);

// --- transitions -----------------------------------------------------------------------------------------

// Transition moments between the levels of a pair of polyads: "TR_P1mP0_D4_" (dipole),
// "TP_P2mP2_D002_" (polarizability).
std::string transition_moments(Operator op, std::string_view upper, std::string_view lower, std::string_view order);
// Transition moments with their derivatives with respect to the transition parameters: "TD_P1mP0_D4_"
// (dipole), "TA_P2mP2_D002_" (polarizability).
std::string moment_derivatives(Operator op, std::string_view upper, std::string_view lower, std::string_view order);

// --- the fit's own files -----------------------------------------------------------------------------------

// Level files of a polyad written at every evaluation of the fit, named by the polyad number:
// fit_energy_derivatives('2') is "XED_P2_", fit_energies('2') "XEN_P2_", fit_eigenvectors('2') "XVP_P2_".
std::string fit_energy_derivatives(char polyad_number);
std::string fit_energies(char polyad_number);
std::string fit_eigenvectors(char polyad_number);
// Transition files of the fit, named by the three-character transition label taken as it is (blanks
// included): fit_moments("1a ") is "XMOMC_1a ", fit_moment_derivatives("12b") "XTRO_12b".
std::string fit_moments(std::string_view transition);
std::string fit_moment_derivatives(std::string_view transition);

// --- fixed names -----------------------------------------------------------------------------------------
//
// Files whose name is the same in every run, each with the programs that write it and those that read
// it. A reader that takes the name from its control file (the user names the file) is listed too.

// Transition list of a pair of polyads: lns writes it; bandc reads it, and bandh reads one in the C4v
// layout (no program of the suite writes that layout).
inline constexpr std::string_view kTransitionList = "trans.t";
// Line list of a band and its two columns (frequency, intensity): bandc and bandh write both; profl reads
// the two columns under the name its control file gives.
inline constexpr std::string_view kLineList = "ruvazi.t";
inline constexpr std::string_view kLineColumns = "ruvazi.xy";
// Stark line list: muelems writes its header; bandsz reads the header, writes its own section after it
// and the two columns, which profls reads under the name its control file gives.
inline constexpr std::string_view kStarkLineList = "ruvazi_st.t";
inline constexpr std::string_view kStarkLineColumns = "ruvazi_st.xy";

// Assigned lines of the fits: lsqopt, nq_frq and nq_abs read them; no program writes this name (lnpick
// rewrites the assignment file it is given, lnsort merges into ASG_EXP).
inline constexpr std::string_view kAssignments = "assignments.t";
// Fitted-parameter lists of the normal equations: nq_frq writes that of the Hamiltonian parameters, nq_abs
// that of the transition parameters; normls reads the one of its mode (H, T), accur the first.
inline constexpr std::string_view kFrequencyFittedList = "CL_nqfrq";
inline constexpr std::string_view kIntensityFittedList = "CL_nqabs";
// Normal equations: nq_frq and nq_abs write them; normls reads them under the names its control file
// gives; tvneqs dumps them (its name for a blank answer).
inline constexpr std::string_view kNormalEquations = "normal_eq.t";
// Variances and covariances of the fitted parameters: normls writes them; nq_frq and nq_abs read them with
// "prec", accur under the name its control file gives; tvvari dumps them (its name for a blank answer).
inline constexpr std::string_view kParameterVariance = "para_variance.t";
// Listing of the parameter estimates: normls and lsqopt write it.
inline constexpr std::string_view kParameterEstimates = "para_estimates.t";
// Prediction and mixing listings of the normal equations: nq_frq and nq_abs write them; texout and accur
// read a prediction listing, entab a mixing listing, under the name their control file gives.
inline constexpr std::string_view kPrediction = "prediction.t";
inline constexpr std::string_view kPredictionMix = "prediction_mix.t";
// Mixing listing of the frequency fit: lsqopt writes it; entab reads it under the name its control file
// gives.
inline constexpr std::string_view kFitPredictionMix = "f_prediction_mix.t";

}  // namespace vorn::names
