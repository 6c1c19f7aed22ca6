// K coefficients of the chain O(3) > O: the isoscalar factors that turn the coupling coefficient of three
// O(3) functions reduced to cubic species (the F coefficient) into K times the 3C symbol of the species.
//
// An O(3) function here is an angular momentum J with an inversion parity g (1 g, 2 u), a cubic species C
// (1 A1, 2 A2, 3 E, 4 F1, 5 F2), a multiplicity index n of C within J (from 0) and a component sigma.
//
//   fcubu_, kcubu_   one F or one K coefficient, summed from the G coefficients (mod_com_lg must be loaded)
//   calkm_           the table of every K coefficient for J up to JMAXK (at most 9), built once at start
//   xmkub_           lookup in that table, columns in any order; 0 for a combination not in the table
//
// Usage (a program whose growth module holds a mod_com_ckmo):
//
//     vorn::cubic::mod_com_lg::lectg(10, vorn::Package::Merl, run.stopper());
//     vorn::facto_();
//     vorn::cubic::cal6c_();
//     vorn::cubic::calkm_(jmaxk, growth.ckmo, growth);   // grows MXKLI / MXKCO through growth.resize
//     double k = vorn::cubic::xmkub_(1, 1, 0, 1, 1, 1, 0, 0, 0, 4, 4, 1);
//
// xmkub_ without a table argument reads the table that calkm_ filled last (0 before any calkm_). Its
// signature is that of a plain K-coefficient lookup, so it can be installed directly where the oscillator
// elements take one (vorn::merl::set_kcoef_lookup(vorn::cubic::xmkub_)).
#pragma once

#include <array>
#include <cstdint>

#include "common/frame/garray.hpp"
#include "common/frame/module.hpp"
#include "common/frame/par_qzr.hpp"

namespace vorn::cubic {

// The K-coefficient table. IKJUG(1..NBKLI): keys J1*100000 + J2*10000 + J3*1000 + g1*100 + g2*10 + g3 of
// the ordered triples J1 <= J2 <= J3, ascending. IKINIC(1..NBKCO): keys C1*100000 + C2*10000 + C3*1000 +
// n1*100 + n2*10 + n3, ascending, row 1 the sentinel 0. VK(l, k): the K coefficient of J-parity triple l and
// species triple k, 0 where it vanishes. Arrays in creation and growth order: VK, IKINIC, IKJUG.
struct mod_com_ckmo : DataModule {
    mod_com_ckmo() : DataModule("CKMO") {}
    std::int32_t NBKLI = 0;
    std::int32_t NBKCO = 1;
    GArray<double, 2> VK{*this, "VK", {Limit::MXKLI, Limit::MXKCO}};
    GArray<std::int32_t, 1> IKINIC{*this, "IKINIC", {Limit::MXKCO}};
    GArray<std::int32_t, 1> IKJUG{*this, "IKJUG", {Limit::MXKLI}};
};

// Largest |M| <= J on which component s of species c lives (classes |M| = 0 mod 4, 2 mod 4, odd). A
// species outside 1..5, or an E or F species with a component it lacks, prints
//   " !!! INVALID VALUE FOR J,IC,IS :" with J, c, s (3I3), " !!! MMAXS : STOP ON ERROR", an empty line,
// and stops the run.
int mmaxs_(int j, int c, int s);

// Step between the projections of component s of species c: 4 for A1, A2, E or s = 3, else 2.
int ipacs_(int c, int s);

// The species cp and component sp whose G coefficients stand for (c, s) at u parity, and the factor t.
void ug_(int c, int s, int& cp, int& sp, double& t);

// F coefficient of the three functions (J, g, n, C, sigma): f * i^iph (iph 0 real, 1 imaginary).
void fcubu_(int j1, int j2, int j3, int g1, int g2, int g3, int n1, int n2, int n3, int c1, int c2, int c3,
            int s1, int s2, int s3, double& f, int& iph);

// Reference components of kcubu_ for the species c1, c2, c3: the components at which the 3C symbol of an
// allowed triad does not vanish.
std::array<int, 3> kcubu_reference_components(int c1, int c2, int c3);

// K coefficient k * i^iph: the F coefficient at reference components where the 3C symbol does not vanish,
// divided by that 3C symbol.
void kcubu_(int j1, int j2, int j3, int g1, int g2, int g3, int n1, int n2, int n3, int c1, int c2, int c3,
            double& k, int& iph);

// Builds the whole table for J up to jmaxk into ckmo, growing MXKLI and MXKCO through growth.resize (the
// growth module of the program, which must hold ckmo). Appends "CALKM  => JMAXK=", "CALKM  => MXKLI=" and
// "CALKM  => MXKCO=" to debug.t. jmaxk above 9 prints " !!! CALKM  : JMAXK TOO LARGE" with jmaxk and 9
// (I5 each), " !!! CALKM  : STOP ON ERROR", an empty line, and stops the run; a negative jmaxk leaves the
// table empty (NBKLI 0, NBKCO 1). After the call, xmkub_ without a table reads ckmo.
void calkm_(int jmaxk, mod_com_ckmo& ckmo, GrowthModule& growth);

// K coefficient from the table, the three columns (J, g, n, C) in any order; 0 when absent.
double xmkub_(const mod_com_ckmo& table, int j1, int j2, int j3, int g1, int g2, int g3, int n1, int n2, int n3,
              int c1, int c2, int c3);
// The same from the table that calkm_ filled last (0 when there is none).
double xmkub_(int j1, int j2, int j3, int g1, int g2, int g3, int n1, int n2, int n3, int c1, int c2, int c3);

}  // namespace vorn::cubic
