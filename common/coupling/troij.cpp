#include "common/coupling/troij.hpp"

#include <algorithm>
#include <cmath>

#include "common/coupling/facto.hpp"

namespace vorn {

using coupling::nint;

double troijd_(double j1, double j2, double j3, double m1, double m2, double m3) {
    if (nint(m1 + m2 + m3) != 0) return 0.0;

    const int a = nint(j1 + j2 - j3);
    const FactProduct delta = profb(a, nint(j1 - j2 + j3), nint(-j1 + j2 + j3), 0, 0, 0, 0,
                                    nint(j1 + j2 + j3 + 1.0));
    if (delta.r == 0.0) return 0.0;

    const int j1mm1 = nint(j1 - m1);
    const int j2pm2 = nint(j2 + m2);
    const FactProduct proj = profb(j1mm1, nint(j2 - m2), nint(j3 - m3), nint(j1 + m1), j2pm2,
                                   nint(j3 + m3), 0, 1);
    if (proj.r == 0.0) return 0.0;

    const int tmin = std::max({0, nint(j2 - j3 - m1), nint(j1 - j3 + m2)});
    const int tmax = std::min({a, j1mm1, j2pm2});
    if (tmin > tmax) return 0.0;

    const double root = std::sqrt(delta.r * proj.r);
    const int ehalf = (delta.e + proj.e) / 2;  // a multiple of 4, halved exactly
    const int c1 = nint(j3 - j2 + m1);
    const int c2 = nint(j3 - j1 - m2);
    const int phase0 = nint(j3 + m3) + nint(2.0 * (j1 - j2));
    double sum = 0.0;
    for (int t = tmin; t <= tmax; ++t) {
        const FactProduct d = profb(t, a - t, j1mm1 - t, t + c1, j2pm2 - t, t + c2, 0, 1);
        if (d.r == 0.0) continue;  // only beyond the table's reach
        double term = root / d.r * std::pow(10.0, ehalf - d.e);
        if ((t + phase0) % 2 != 0) term = -term;
        sum += term;
    }
    return sum;
}

bool ntrd_(double a, double b, double c) { return c >= std::fabs(a - b) && c <= a + b; }

}  // namespace vorn
