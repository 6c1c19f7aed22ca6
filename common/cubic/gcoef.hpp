// G coefficients of the chain O(3) > O: the coefficients G(J; N, C, sigma; M) that combine the
// functions |J, M> into functions of cubic species C, multiplicity index N (from 0) and component sigma.
// They are read once per run from two files of the package data folder:
//
//   <folder>/gtd/nbg199     text, 201 lines, line k holds IN(k-1) in columns 1-10 ("(I10)");
//                           IN(J) is the record of the first entry of section J, IN(J+1)-1 its last;
//                           IN(200) must be MXG + 1 = 1333501.
//   <folder>/gtd/gjc199.bd  direct access, 12-byte records numbered from 1, no framing: bytes 0-3 the
//                           key (int32), bytes 4-11 the value (IEEE double), little-endian.
//
// Key of an entry: IC + 10*N + 1000*|M| (IC species 1..5, N 0..99, |M| 0..J), strictly ascending
// within a section. An entry holds the coefficient at projection -|M|; the phase rules of gjcms_
// derive every other projection and component from it. Section 0 is never searched: the single
// coefficient of J = 0 (A1, N = 0, M = 0, value 1) is built in.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/frame/profile.hpp"
#include "common/frame/stop.hpp"

namespace vorn::cubic {

namespace mod_com_lg {

inline constexpr int MXJG = 199;     // largest J the tables cover
inline constexpr int MXG = 1333500;  // entries of the complete tables, J = 0..199

// Section starts IN(0..200) (loaded completely by lectg), and the entries of the sections loaded:
// ICOD[r - 1] and GJ[r - 1] hold record r, for r = 1 .. IN(JGLI + 1) - 1.
inline std::array<int, MXJG + 2> IN{};
inline std::vector<int> ICOD;
inline std::vector<double> GJ;
// Counts the loads: values derived from the entries and kept are current while it is unchanged.
inline long LOADS = 0;

// The package data folder of a package: VORN_DATA_DIR "/" followed by the package name
// (e.g. ".../Merl"); the data files lie under its gtd/ folder.
std::string package_folder(vorn::Package p);

// Loads IN and the entries of sections 0..JGLI from the two files under basd (trailing blanks of
// basd are ignored). Stops the run through the calling program's stop (" !!! LECTG : ..." lines, then
// its stop line) when JGLI exceeds MXJG, when a file is missing, unreadable or too short, or when IN is
// inconsistent. A negative JGLI loads IN and no entries.
void lectg(int jgli, std::string_view basd, const Stop& stop);

// The same from the data folder of a package.
inline void lectg(int jgli, vorn::Package p, const Stop& stop) { lectg(jgli, package_folder(p), stop); }

}  // namespace mod_com_lg

// G coefficient for angular momentum j, signed projection m, multiplicity index n (from 0), species
// ic (1..5) and component is (1..dimension): the coefficient is g * i^iph, iph = 0 real, 1 imaginary;
// g = 0 with iph = -1 when no such coefficient exists (or its section was not loaded).
void gjcms_(int j, int m, int n, int ic, int is, double& g, int& iph);

}  // namespace vorn::cubic
