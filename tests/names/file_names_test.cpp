// The names of the files passed between programs, against the names written out in full: a writer and
// its readers only meet when every family puts its prefix, labels, "m", "_" and closing "_" in place.
#include "common/names/file_names.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace vorn::names;

struct NameCase {
    std::string got;
    std::string want;
};

void expect_all(const std::vector<NameCase>& cases) {
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << "row " << i;
}

TEST(FileNames, LabelsOfTheModelBuilders) {
    expect_all({
        {polyad_label(0), "P0"},
        {polyad_label(9), "P9"},
        {polyad_label(10), "P*"},   // one column: a two-digit number does not fit
        {polyad_label(-1), "P*"},
        {order_label({0}), "D0"},
        {order_label({6, 4, 4}), "D644"},
        {order_label({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), "D0123456789"},
        {order_label({1, 10, 2}), "D1*2"},
        {order_label({}), "D"},
        {order_label_from_digits("024   "), "D024"},
        {order_label_from_digits("0123456789"), "D0123456789"},
        {order_label_from_digits("   "), "D"},
    });
}

TEST(FileNames, ModelAndBasisFiles) {
    expect_all({
        {hamiltonian_model("P0", "D0"), "MH_P0_D0"},
        {hamiltonian_model("P2         ", "D446       "), "MH_P2_D446"},
        {hamiltonian_model(polyad_label(0), order_label({0})), "MH_P0_D0"},
        {hamiltonian_model(polyad_label(2), order_label({6, 4, 4})), "MH_P2_D644"},
        {hamiltonian_model(polyad_label(9), order_label({0, 1, 2, 3, 4, 5, 6, 7, 8, 9})), "MH_P9_D0123456789"},
        {moment_model(Operator::dipole, "P1", "P0", "D4"), "MD_P1mP0_D4"},
        {moment_model(Operator::dipole, polyad_label(2), polyad_label(1), order_label({4, 3})), "MD_P2mP1_D43"},
        {moment_model(Operator::dipole, polyad_label(9), polyad_label(9), order_label({0, 1, 2, 3, 4, 5, 6, 7, 8, 9})),
         "MD_P9mP9_D0123456789"},
        {moment_model(Operator::polarizability, "P3  ", "P2  ", "D122  "), "MP_P3mP2_D122"},
        {moment_model(Operator::polarizability, polyad_label(2), polyad_label(0), order_label({6})), "MP_P2mP0_D6"},
        {moment_model(Operator::polarizability, polyad_label(3), polyad_label(2), order_label({0, 4, 9})),
         "MP_P3mP2_D049"},
        {basis("P0"), "FN_P0_"},
        {basis("P12   "), "FN_P12_"},
    });
}

TEST(FileNames, MatrixElementAndFieldFiles) {
    expect_all({
        {hamiltonian_elements("P1", "D01"), "HA_P1_D01_"},
        {hamiltonian_elements("P10  ", "D01234567890  "), "HA_P10_D01234567890_"},
        {moment_elements(Operator::dipole, "P1", "P0", "D4"), "DI_P1mP0_D4_"},
        {moment_elements(Operator::polarizability, "P2 ", "P2 ", "D002 "), "PO_P2mP2_D002_"},
        {field_dipole_codes("P1  "), "DISN_P1_"},
        {field_dipole_elements("P1", "P0", "D44"), "DIS_P1mP0_D44_"},
        {field_polarizability_matrix("P1 "), "PP1_st"},
    });
}

TEST(FileNames, LevelFiles) {
    expect_all({
        {energy_derivatives("P2   "), "ED_P2_"},
        {energies("P0"), "EN_P0_"},
        {eigenvectors("P11"), "VP_P11_"},
        {hamiltonian_matrix("P2"), "ME_P2_"},
        {field_eigenvectors("P1  "), "VPS_P1"},
        {field_energies("P1  "), "ES_P1"},
    });
}

TEST(FileNames, TransitionFiles) {
    expect_all({
        {transition_moments(Operator::dipole, "P1", "P0", "D4"), "TR_P1mP0_D4_"},
        {transition_moments(Operator::polarizability, "P2", "P2", "D002"), "TP_P2mP2_D002_"},
        {moment_derivatives(Operator::dipole, "P1 ", "P0 ", "D44 "), "TD_P1mP0_D44_"},
        {moment_derivatives(Operator::polarizability, "P10", "P9", "D0123456789"), "TA_P10mP9_D0123456789_"},
    });
}

TEST(FileNames, FitFiles) {
    expect_all({
        {fit_energy_derivatives('2'), "XED_P2_"},
        {fit_energies('0'), "XEN_P0_"},
        {fit_eigenvectors('9'), "XVP_P9_"},
        // The transition label keeps its blanks: it is a fixed three-character field.
        {fit_moments("1a "), "XMOMC_1a "},
        {fit_moment_derivatives("12b"), "XTRO_12b"},
    });
}

// A polyad named by the character of its number column keeps that character as it is, even a blank.
TEST(FileNames, PolyadByItsNumberColumn) {
    expect_all({
        {energy_derivatives('3'), "ED_P3_"},
        {energy_derivatives(' '), "ED_P _"},
        {hamiltonian_elements('1', "D01  "), "HA_P1_D01_"},
        {hamiltonian_elements(' ', "D"), "HA_P _D_"},
        {moment_elements(Operator::dipole, '1', '0', "D44 "), "DI_P1mP0_D44_"},
        {moment_elements(Operator::polarizability, '2', '2', "D002"), "PO_P2mP2_D002_"},
        {fit_eigenvectors(' '), "XVP_P _"},
    });
}

// Blanks inside a label stay: only the trailing blanks of each word go (a reader that takes the inner
// blanks out does so itself).
TEST(FileNames, OnlyTrailingBlanksGo) {
    expect_all({
        {basis(" P2 "), "FN_ P2_"},
        {moment_elements(Operator::dipole, "P 1", "P0", " D4"), "DI_P 1mP0_ D4_"},
        {hamiltonian_model("", ""), "MH__"},
    });
}

}  // namespace
