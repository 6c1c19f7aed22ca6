// The numerical core of the ruvazium simulation: the complex probability function, the widths and the
// tabulated Voigt half profile of a line file, the fine step, the apparatus functions, the value of the
// ruvazium at each fine point and the drawing points that the apparatus function makes of them.
//
//     double wr, wi;
//     cpf12_(x, y, wr, wi);                                 // Re and Im of w(x + iy), y >= 0
//     const std::int32_t nsub = fine_step(step, res, pasu);
//     const Widths w = widths_(temp, m.p.RM(i), centre, m.p.CDAE(i) * m.p.PTA(i), res, raman);
//     m.p.NPV(i) = profile_extent(pasu, w, kMaxProfileSteps);  // 0: no end within the bound
//     // held = min(NPV(i), readable_profile_points(...)), MXNPV grown to it (resize_mxnpv)
//     profile_table(m.p, i, w, held);                        // or profile_table(m.p, i, w): the whole table
//     lines_in_scan_order(m.p);                              // after order_ has set K
//     fine_grid_start(m.p, fmin, nmi, npvmax);
//     drawing_points(m.p, npt, nmi, nsub);                   // fills YCAL(1..npt)
//
// The drawing points keep the latest 2*NMI+1 fine values in a ring (SP), so the work is one fine value per
// fine step plus 2*NMI+1 products per drawing point.
#pragma once

#include <cstdint>
#include <limits>

#include "packages/Fenrik/prog/mod/mod_main_profl.hpp"

namespace vorn::fenrik {

// w(x + iy) for y >= 0 by a 12-term rational approximation: wr is the Voigt function K(x, y).
void cpf12_(double x, double y, double& wr, double& wi);

// The widths of one line file, evaluated at the window centre: Doppler and pressure half widths at half
// maximum, the scale from cm-1 to the Voigt abscissa, the Voigt parameter.
struct Widths {
    double gd = 0.0;  // Doppler, cm-1 (widened by the resolution for raman)
    double gl = 0.0;  // pressure, cm-1
    double s = 0.0;   // sqrt(ln 2) / gd
    double y = 0.0;   // gl * s
};
Widths widths_(double temp, double rm, double centre, double gl, double res, bool raman);

// Fine steps per drawing step; sets pasu, the fine step.
std::int32_t fine_step(double step, double res, double& pasu);

enum class Apparatus { dirac, sinc, sinc2, gauss };

// The largest half width NMI that apparatus_nmi gives: the table's 2*NMI+1 values and the 2*NMI+2 places
// allocated for the window of fine values keep 32-bit indices. The byte bound below is far tighter.
inline constexpr std::int64_t kMaxApparatusHalfWidth = (std::numeric_limits<std::int32_t>::max() - 2) / 2;
// The bound on the apparatus table that a run builds: the table and the window of the latest fine values,
// 2*NMI+1 reals each, take at most 32 MB (of 2^20 bytes), so NMI <= 1,048,575 fine steps on each side,
// wherever the window lies. Each drawing point costs 2*NMI+1 products, the first one as many fine values
// besides, so the largest table costs a few seconds on a window of a thousand points. In the terms a user
// sets, it refuses a resolution of more than 41,943 drawing steps for sinc and sinc2 (NMI is 25 times the
// resolution in fine steps) and of more than 575,313 for gauss (1.82 times): from ten drawing steps on
// the fine step is the drawing step, and below ten no table comes near the bound. The sampling check
// calls the drawing too dense from 20 drawing steps in a width on.
inline constexpr std::int64_t kMaxApparatusMegabytes = 32;
inline constexpr double kMegabyte = 1048576.0;
inline constexpr double kMaxApparatusBytes = kMaxApparatusMegabytes * kMegabyte;
static_assert(kMaxApparatusBytes / 16 <= 2 * kMaxApparatusHalfWidth + 1, "the byte bound keeps 32-bit indices");
// The resolution in drawing steps up to which the table of apparatus function a stays within
// kMaxApparatusBytes: a resolution that the bound refuses always has more drawing steps than this (41943
// for sinc and sinc2, 575313 for gauss; none for dirac).
std::int64_t apparatus_drawing_steps_inside(Apparatus a);
// Half-width NMI of the apparatus table in fine steps (0 for dirac); -1 beyond kMaxApparatusHalfWidth.
std::int64_t apparatus_nmi(Apparatus a, double res, double pasu);
// Bytes of the apparatus table and its window, 2*(2*NMI+1) reals, for any width (also one that
// apparatus_nmi refuses, or one beyond the range of a real: an infinity).
double apparatus_bytes(Apparatus a, double res, double pasu);
// Grows MXNMI to nmi and fills FA(1..2*nmi+1): symmetric about FA(nmi+1), sum 1. Nothing for nmi = 0.
void apparatus_table(mod_main_profl& m, Apparatus a, std::int32_t nmi, double res, double pasu);

// The longest half profile, in fine steps: the longest table of 101 + 10*m points whose length and
// indices a 32-bit integer holds. The extent search and the normalisation sum cost one evaluation of the
// Voigt function per ten fine steps and per fine step of it, some 0.03 us each: about a minute at this
// length. Only the part of a table that the window reads is stored.
inline constexpr std::int64_t kMaxProfileSteps = 2147483641;
static_assert(kMaxProfileSteps <= std::numeric_limits<std::int32_t>::max() &&
                  kMaxProfileSteps + 10 > std::numeric_limits<std::int32_t>::max() &&
                  (kMaxProfileSteps - 101) % 10 == 0,
              "the longest profile table of 101 + 10*m points with 32-bit indices");

// Length of a file's profile table: 101 + 10*m points, the first whose last point has fallen below 1e-4
// of the peak; 0 when that length would pass `longest` points (the search ends there, after at most
// longest/10 evaluations of the profile).
std::int32_t profile_extent(double pasu, const Widths& w, std::int64_t longest);
// Whether the half profile of the Doppler width alone (no pressure width) would pass `longest` points,
// found from two evaluations. A Voigt profile falls no faster than its Gaussian, K(x, y) >= K(0, y)
// exp(-x^2) (the Lorentzian convolved with it only widens it), so the file's own profile would pass them
// too, whatever its pressure width: the fine step, not the coefficient, makes it that long.
bool doppler_profile_beyond(double pasu, const Widths& w, std::int64_t longest);

// The number of points of a half profile that a run can read: yycal_ reads the table at z = int(d/pasu)+1
// and, to interpolate, at z+1, d being the distance between a line of the table and a fine abscissa. The
// farthest such pair is a line at one end of the sorted table (FREQ(1) or FREQ(ntra-1), the end marker
// excluded) and the first or the last of the `calls` fine abscissae from fine_grid_start(p, fmin, nmi, ..),
// which are accumulated here exactly as yycal_ accumulates them. Needs the line table in scan order.
double readable_profile_points(const mod_com_profl& p, double fmin, std::int32_t nmi, std::int64_t calls);

// PV(1..NPV(i), i): the half profile at distances (j-1)*pasu, normalised to unit area over the whole
// symmetric profile.
void profile_table(mod_com_profl& p, std::int32_t i, const Widths& w);
// The same normalisation, summed over all NPV(i) points in the same order, with only the first `held`
// points stored (1 <= held <= NPV(i), MXNPV >= held): every value the run reads is the one the whole table
// holds, for a fraction of its memory when the profile reaches far beyond the window.
void profile_table(mod_com_profl& p, std::int32_t i, const Widths& w, std::int32_t held);

// The line table FREQ, TINT, INC(1..ntra) moved into its order K, K then the identity: the same lines
// in the same order, so the scan of each fine point reads them from consecutive memory (a large line
// list read through K at random places costs a cache miss per line and per fine point).
void lines_in_scan_order(mod_com_profl& p);

// Fine grid before the first point: the abscissa and the reaches one fine step before FMIN - NMI*pasu.
void fine_grid_start(mod_com_profl& p, double fmin, std::int32_t nmi, std::int32_t npvmax);
// Advances the fine grid one step and returns the ruvazium there: transmission for trans and absor,
// the summed profiles themselves for raman and coabs.
double yycal_(mod_com_profl& p);
// The absorbance written for a transmission that is not positive after its rounding to 12 digits (a
// transmission that underflowed to 0 or that a negative lobe of the apparatus function made negative) when
// the fine values are convolved (nmi > 0): the absorbance of the smallest positive transmission a real
// holds, 4.9E-324, that is 1074 ln 2 = 744.44; no positive transmission has a larger one. Without a
// convolution (nmi = 0: dirac, or any apparatus function of resolution 0) the optical depth of the fine
// point is written, larger still.
double saturated_absorbance();

struct DrawnPoints {
    std::int32_t saturated = 0;   // absor: drawing points whose transmission was not positive
    std::int32_t not_finite = 0;  // the first drawing point whose value is not finite, 0 when none; the
                                  // points stop there, the fine grid at its last fine point
};
// YCAL(1..npt): each drawing point from its fine values, convolved with FA when nmi > 0 (the sum of
// FA(j) times the j-th of the latest 2*nmi+1 fine values, oldest first, added in that order); absorbance
// (minus the log of the transmission rounded to 12 digits, saturated as above when not positive) for
// absor. SP holds the window.
DrawnPoints drawing_points(mod_com_profl& p, std::int32_t npt, std::int32_t nmi, std::int32_t nsub);

// The line file of the largest line contribution within reach of the 2*nmi+1 fine points that end at the
// current fine abscissa (those of the latest drawing point): where a drawing point beyond the range of a
// real came from. A contribution that is no number (NaN) counts as the strongest, the first such line in
// the order of the scan; among equal contributions the first. 1 when no line is in reach.
std::int32_t strongest_file_in_reach(const mod_com_profl& p, std::int32_t nmi);

}  // namespace vorn::fenrik
