/*
 * Computes the 3j symbol as an alternating sum over t of factorial products from profb. Each
 * product comes as a mantissa r and a power-of-ten exponent e, recombined through pow(10, ...).
 * troijd_ packs the six arguments into a key and keeps each result in a per-thread table. It
 * computes directly when any argument has no key or the tables are off.
 */
#include "common/coupling/troij.hpp"

#include <algorithm>
#include <cmath>

#include "common/coupling/facto.hpp"
#include "common/coupling/tables.hpp"

namespace vorn {

using coupling::nint;

namespace {

double troijd_computed(double j1, double j2, double j3, double m1, double m2, double m3) {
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

    // The range of t over which every factorial argument stays non-negative. For j1=j2=j3=1, m1=1,
    // m2=-1, tmin=max(0,-1,-1)=0 and tmax=min(1,0,0)=0, so the sum has one term.
    const int tmin = std::max({0, nint(j2 - j3 - m1), nint(j1 - j3 + m2)});
    const int tmax = std::min({a, j1mm1, j2pm2});
    if (tmin > tmax) return 0.0;

    const double root = std::sqrt(delta.r * proj.r);
    const int ehalf = (delta.e + proj.e) / 2;  // a multiple of 4, halved exactly
    const int c1 = nint(j3 - j2 + m1);
    const int c2 = nint(j3 - j1 - m2);
    // Sign of the t = 0 term: j3+m3 plus twice j1-j2, then alternating with t.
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

}  // namespace

double troijd_(double j1, double j2, double j3, double m1, double m2, double m3) {
    // Key: 2j in 9 bits (j up to 254, beyond the factorial table), 2m in 10 bits.
    coupling::Key key;
    key.twice(j1, 9);
    key.twice(j2, 9);
    key.twice(j3, 9);
    key.twice_signed(m1, 10);
    key.twice_signed(m2, 10);
    key.twice_signed(m3, 10);
    if (!key.ok() || !coupling::tables_on()) return troijd_computed(j1, j2, j3, m1, m2, m3);
    // Doubled projections summing to anything but 0 make m1 + m2 + m3 round to a non-zero integer.
    if (2.0 * m1 + 2.0 * m2 + 2.0 * m3 != 0.0) return 0.0;
    static thread_local coupling::Table<double> table("troijd_");
    if (const double* v = table.find(key.value())) return *v;
    const double v = troijd_computed(j1, j2, j3, m1, m2, m3);
    table.insert(key.value(), v);
    return v;
}

// Checks only the two inequalities. It does not test whether a+b+c is an integer.
bool ntrd_(double a, double b, double c) { return c >= std::fabs(a - b) && c <= a + b; }

}  // namespace vorn
