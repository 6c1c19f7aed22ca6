/*
 * Builds every inter-program file name by concatenating a prefix, one or two polyad labels, an
 * optional order label and a tail. The string-label functions go through polyad_file, which the
 * ordered and pair helpers extend by passing "_" or "m" as its tail, and each label piece is
 * trimmed as it is appended. The char overloads go through numbered_file instead, so the polyad
 * character is kept exactly as given. The helpers hold no state, so calls can come in any order.
 */
#include "common/names/file_names.hpp"

#include "common/fio/format.hpp"
#include "common/fio/text.hpp"

namespace vorn::names {

namespace {

// One-character integer field: each number yields exactly one character, which keeps polyad_label
// and order_label at one character per value.
std::string digit(int n) { return fio::format("(I1)", n); }

// prefix + polyad + tail.
std::string polyad_file(std::string_view prefix, std::string_view polyad, std::string_view tail) {
    std::string s(prefix);
    s += fio::trim(polyad);
    s += tail;
    return s;
}

// prefix + polyad + "_" + order + tail.
std::string ordered_file(std::string_view prefix, std::string_view polyad, std::string_view order,
                         std::string_view tail) {
    // Passing "_" as the tail of polyad_file puts the separator between the polyad and the order,
    // so ("MH_", "P2", "D024") gives "MH_P2_D024".
    std::string s = polyad_file(prefix, polyad, "_");
    s += fio::trim(order);
    s += tail;
    return s;
}

// prefix + upper + "m" + lower + "_" + order + tail.
std::string pair_file(std::string_view prefix, std::string_view upper, std::string_view lower, std::string_view order,
                      std::string_view tail) {
    // The tail "m" joins the two labels: ("PO_", "P2", "P2", "D002", "_") gives "PO_P2mP2_D002_".
    std::string s = polyad_file(prefix, upper, "m");
    s += fio::trim(lower);
    s += "_";
    s += fio::trim(order);
    s += tail;
    return s;
}

// "P" and the polyad number as written in its column.
std::string number_label(char polyad_number) { return std::string("P") + polyad_number; }

// prefix + "P" + the number + tail, the number kept as it is.
std::string numbered_file(std::string_view prefix, char polyad_number, std::string_view tail) {
    std::string s(prefix);
    s += number_label(polyad_number);
    s += tail;
    return s;
}

// Only Operator::dipole selects the first prefix; every other value gets the polarizability
// prefix.
std::string_view pick(Operator op, std::string_view dipole, std::string_view polarizability) {
    return op == Operator::dipole ? dipole : polarizability;
}

}  // namespace

std::string polyad_label(int polyad) {
    std::string s = "P";
    s += digit(polyad);
    return s;
}

std::string order_label(const std::vector<int>& orders) {
    std::string s = "D";
    // An empty order list yields just "D".
    for (int o : orders) s += digit(o);
    return s;
}

std::string order_label_from_digits(std::string_view digits) {
    std::string s = "D";
    // Only the digits are trimmed; the "D" is added here, so the caller passes the text without
    // it.
    s += fio::trim(digits);
    return s;
}

std::string hamiltonian_model(std::string_view polyad, std::string_view order) {
    return ordered_file("MH_", polyad, order, "");
}

std::string moment_model(Operator op, std::string_view upper, std::string_view lower, std::string_view order) {
    return pair_file(pick(op, "MD_", "MP_"), upper, lower, order, "");
}

std::string basis(std::string_view polyad) { return polyad_file("FN_", polyad, "_"); }

std::string hamiltonian_elements(std::string_view polyad, std::string_view order) {
    return ordered_file("HA_", polyad, order, "_");
}

// Composed by hand rather than through ordered_file so that the polyad character is not trimmed:
// ('2', "D024") gives "HA_P2_D024_".
std::string hamiltonian_elements(char polyad_number, std::string_view order) {
    std::string s = numbered_file("HA_", polyad_number, "_");
    s += fio::trim(order);
    s += "_";
    return s;
}

std::string moment_elements(Operator op, std::string_view upper, std::string_view lower, std::string_view order) {
    return pair_file(pick(op, "DI_", "PO_"), upper, lower, order, "_");
}

// Both numbers stay raw characters, each given its "P": ('1', '0', "D4") with dipole gives
// "DI_P1mP0_D4_".
std::string moment_elements(Operator op, char upper_number, char lower_number, std::string_view order) {
    std::string s = numbered_file(pick(op, "DI_", "PO_"), upper_number, "m");
    s += number_label(lower_number);
    s += "_";
    s += fio::trim(order);
    s += "_";
    return s;
}

std::string field_dipole_codes(std::string_view polyad) { return polyad_file("DISN_", polyad, "_"); }

std::string field_dipole_elements(std::string_view upper, std::string_view lower, std::string_view order) {
    return pair_file("DIS_", upper, lower, order, "_");
}

// The prefix "P" stands before a label that already starts with "P", giving "PP1_st" for "P1".
std::string field_polarizability_matrix(std::string_view polyad) { return polyad_file("P", polyad, "_st"); }

std::string energy_derivatives(std::string_view polyad) { return polyad_file("ED_", polyad, "_"); }
std::string energy_derivatives(char polyad_number) { return numbered_file("ED_", polyad_number, "_"); }
std::string energies(std::string_view polyad) { return polyad_file("EN_", polyad, "_"); }
std::string eigenvectors(std::string_view polyad) { return polyad_file("VP_", polyad, "_"); }
std::string hamiltonian_matrix(std::string_view polyad) { return polyad_file("ME_", polyad, "_"); }
// These two families end without "_", unlike the level files above them.
std::string field_eigenvectors(std::string_view polyad) { return polyad_file("VPS_", polyad, ""); }
std::string field_energies(std::string_view polyad) { return polyad_file("ES_", polyad, ""); }

std::string transition_moments(Operator op, std::string_view upper, std::string_view lower, std::string_view order) {
    return pair_file(pick(op, "TR_", "TP_"), upper, lower, order, "_");
}

std::string moment_derivatives(Operator op, std::string_view upper, std::string_view lower, std::string_view order) {
    return pair_file(pick(op, "TD_", "TA_"), upper, lower, order, "_");
}

std::string fit_energy_derivatives(char polyad_number) { return numbered_file("XED_", polyad_number, "_"); }
std::string fit_energies(char polyad_number) { return numbered_file("XEN_", polyad_number, "_"); }
std::string fit_eigenvectors(char polyad_number) { return numbered_file("XVP_", polyad_number, "_"); }

// The transition label is appended untrimmed, so a trailing blank stays in the name.
std::string fit_moments(std::string_view transition) { return std::string("XMOMC_").append(transition); }
std::string fit_moment_derivatives(std::string_view transition) { return std::string("XTRO_").append(transition); }

}  // namespace vorn::names
