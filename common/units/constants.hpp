// Physical constants and unit factors of the line-list, intensity, partition-function and fit programs,
// each written once. The values are the ones the programs have always used, digit for digit: a line list
// computed with them must not move by one bit.
//
//     const double boltzmann = std::exp(-vorn::units::kC2 * e_lower / trot);
//     const double mhz = wavenumber * vorn::units::kMhzPerWavenumber;
#pragma once

namespace vorn::units {

// Second radiation constant hc/k in cm K, to the five figures of the line programs: Boltzmann factors of
// the lower levels and stimulated-emission factors of the lines.
inline constexpr double kC2 = 1.43883;

// hc/k in cm K, h c in erg cm and k in erg/K to full precision, as the partition functions take them.
inline constexpr double kC2Partition = 1.4387751601679206;
inline constexpr double kHc = 1.9864455003959037e-16;
inline constexpr double kBoltzmann = 1.3806504e-16;

// Wavenumbers (cm-1) to MHz and GHz: the speed of light in cm/s over 10^6 and 10^9.
inline constexpr double kMhzPerWavenumber = 29979.2458;
inline constexpr double kGhzPerWavenumber = 29.9792458;

// Line intensities. The coefficient of a dipole line in cm/molecule is 8 pi^3 10^-36 / (hc); times the
// Loschmidt number (molecules per cm3 at T0 and 1 atm) and T0 it becomes the coefficient of a line in
// cm-2 atm-1 (33.54987101505643 * 273.15), divided by the rotational temperature and the partition
// function where it is used. The Einstein coefficient A is 64 pi^4 10^-36 / (3h) times nu^3 and the
// line's moment over the weights.
inline constexpr double kIntensityPerMolecule = 1.2487139133339499e-18;
inline constexpr double kIntensityPerAtm = 9164.147267762664;
inline constexpr double kEinsteinA = 3.1361892266291544e-07;
inline constexpr double kLoschmidt = 2.686754e19;
inline constexpr double kT0 = 273.15;

// Doppler half width over line position per square root of temperature (K) over molar mass (g/mol):
// the thermal speed over the speed of light.
inline constexpr double kDopplerPerRootKelvin = 3.581097e-7;

}  // namespace vorn::units
