/*
 * Implements the O(2) layer: the label product and its triangle test ktr_, the W coefficients of
 * O(2)-adapted functions, the F coefficient, and the 3K, 6K and 9K symbols and the isoscalar
 * factor built from them. fjks_ sums W x W x W x troijd_ over the projections of the three labels.
 * The 3K symbol is F divided by the square root of njk_, its sum of squares. The isoscalar factor,
 * the 6K symbol and the 9K symbol are then built from 3K symbols. The public troik_, ksu2cv_,
 * six6k_ and nf9k_ test their triangle rules first, then read a thread_local coupling::Table keyed
 * on the doubled labels, computing a missing entry through a lambda. The pyxane namespace
 * recomputes the integer-label build on every call.
 */
#include "common/coupling/o2.hpp"

#include <algorithm>
#include <cmath>

#include "common/coupling/facto.hpp"
#include "common/coupling/tables.hpp"
#include "common/coupling/troij.hpp"

namespace vorn {

using coupling::nint;

namespace {

// Magnitude of W for a two-dimensional label, and the factor the 3K symbol takes when K3 > 0.
constexpr double kInvSqrt2 = 0.7071067811865475;  // 1/sqrt(2)
constexpr double kSqrt2 = 1.4142135623730951;

// Works for negative n as well: -3 % 2 is -1, which is nonzero.
bool is_odd(int n) { return n % 2 != 0; }

// The projections of label K: (-K, +K) for K > 0, (0) otherwise.
int projections(double k, double m[2]) {
    // Any K <= 0 gives the single projection 0, so 0- and 0+ both couple through m = 0; K = 1.5
    // gives m = -1.5 and +1.5.
    if (k > 0.0) {
        m[0] = -k;
        m[1] = k;
        return 2;
    }
    m[0] = 0.0;
    return 1;
}

// Product rule shared by the half-integer and the integer builds.
void label_product(double a, double b, int& count, std::array<double, 3>& list) {
    // Unused slots stay 0 because the list is cleared first. Example: (0.5, 1.5) gives lo 0.5, hi
    // 1.5, hence {1, 2} with count 2; (-1, -1) gives 0+ through the equal-label branch.
    count = 0;
    list = {0.0, 0.0, 0.0};
    const double lo = a <= b ? a : b;
    const double hi = a <= b ? b : a;
    if (lo == hi) {
        if (lo > 0.0) {
            list = {-1.0, 0.0, 2.0 * lo};
            count = 3;
        } else {
            list[0] = 0.0;
            count = 1;
        }
    } else if (lo > 0.0) {
        list[0] = hi - lo;
        list[1] = lo + hi;
        count = 2;
    } else if (hi > 0.0) {
        // A negative lo other than -1 (for example -0.5) leaves count 0: such a label has no
        // product.
        if (lo == 0.0 || lo == -1.0) {
            list[0] = hi;
            count = 1;
        }
    } else if (lo == -1.0 && hi == 0.0) {
        list[0] = -1.0;
        count = 1;
    }
}

}  // namespace

// 0- and 0+ are both one-dimensional; this is the loop bound for components n in every sum below.
int idimk_(double k) { return k <= 0.0 ? 1 : 2; }

void limk_(double k, int& first, int& last, int& step) {
    first = 1;
    step = 1;
    last = k <= 0.0 ? 1 : 2;
}

void mulciv_(double a, double b, int& count, std::array<double, 3>& list) {
    label_product(a, b, count, list);
}

void mulciv_(Package pkg, double a, double b, int& count, std::array<double, 3>& list) {
    if (pkg == Package::Pyxane)
        pyxane::mulciv_(a, b, count, list);
    else
        mulciv_(a, b, count, list);
}

// The doubles from label_product are whole numbers for integer input, so nint returns them
// exactly; (1, 2) gives lo 1, hi 2, hence {1, 3}.
O2Labels mulciv_labels(int a, int b) {
    std::array<double, 3> lab{};
    O2Labels out;
    label_product(static_cast<double>(a), static_cast<double>(b), out.count, lab);
    for (int i = 0; i < out.count; ++i) out.label[static_cast<std::size_t>(i)] = coupling::nint(lab[static_cast<std::size_t>(i)]);
    return out;
}

// Accepts exactly the c that label_product(a, b) lists. Example: ktr_(0.5, 0.5, 0) is true because
// equal labels > 0 allow -1, 0 and 2a.
bool ktr_(double a, double b, double c) {
    if (a == b) return a > 0.0 ? (c == -1.0 || c == 0.0 || c == 2.0 * a) : c == 0.0;
    const double lo = a < b ? a : b;
    const double hi = a < b ? b : a;
    if (lo == -1.0 && hi == 0.0) return c == -1.0;
    if (lo == -1.0 || lo == 0.0) return hi > 0.0 && c == hi;
    if (lo > 0.0) return c == hi - lo || c == lo + hi;
    return false;
}

void wjkms_(double j, double k, double m, int n, double& w, int& flag) {
    w = 0.0;
    flag = 0;
    const int tj = nint(2.0 * j);
    // J and K must both be integers or both half-integers (2J and 2K of equal parity), and K may
    // not exceed J.
    if (k > j || is_odd(tj) != is_odd(nint(2.0 * k))) return;
    const bool integer_j = !is_odd(tj);
    // For integer J the 0+ function exists only for even J and the 0- function only for odd J;
    // either way W is 1 or 0.
    if (integer_j && k == 0.0) {
        w = is_odd(nint(j)) ? 0.0 : 1.0;
        return;
    }
    if (integer_j && k == -1.0) {
        w = is_odd(nint(j)) ? 1.0 : 0.0;
        return;
    }
    // The remaining cases need a two-dimensional label, a projection of magnitude K and a
    // component 1 or 2.
    if (!(k > 0.0) || std::fabs(m) != k || (n != 1 && n != 2)) return;
    if (m == k) {
        w = n == 1 ? kInvSqrt2 : -kInvSqrt2;
    } else if (integer_j) {
        w = is_odd(nint(j)) ? -kInvSqrt2 : kInvSqrt2;
    } else {
        // A half-integer J with m = -K gives an imaginary coefficient. Example: J = 0.5 gives j +
        // 0.5 = 1, which is odd, so w = +1/sqrt(2) with flag 1, meaning i/sqrt(2).
        w = is_odd(nint(j + 0.5)) ? kInvSqrt2 : -kInvSqrt2;
        flag = 1;
    }
}

void fjks_(double j1, double k1, int n1, double j2, double k2, int n2, double j3, double k3, int n3,
           double& f, int& flag) {
    f = 0.0;
    flag = 0;
    // The flag is never set beyond this point, so F is always returned as real.
    if (k1 > j1 || k2 > j2 || k3 > j3 || !ntrd_(j1, j2, j3) || !ktr_(k1, k2, k3)) return;
    double p1[2], p2[2], p3[2];
    const int c1 = projections(k1, p1), c2 = projections(k2, p2), c3 = projections(k3, p3);
    const double root = std::sqrt(2.0 * j3 + 1.0);
    double sum = 0.0;
    for (int a = 0; a < c1; ++a) {
        for (int b = 0; b < c2; ++b) {
            for (int c = 0; c < c3; ++c) {
                const double m1 = p1[a], m2 = p2[b], m3 = p3[c];
                double w1, w2, w3;
                int f1, f2, f3;
                wjkms_(j1, k1, m1, n1, w1, f1);
                wjkms_(j2, k2, m2, n2, w2, f2);
                wjkms_(j3, k3, m3, n3, w3, f3);
                if (f3 == 1) w3 = -w3;  // the third function enters conjugated
                // Every pair of projections enters; troijd_ receives -m3 as its third projection.
                double term = w1 * w2 * w3 * troijd_(j1, j2, j3, m1, m2, -m3) * root;
                if (is_odd(nint(j2 - j1 - m3))) term = -term;
                const int s = f1 + f2 + f3;
                // s counts the factors carrying i; with s = 2 the product holds i^2 = -1, and s =
                // 3 is negated as well.
                if (s == 2 || s == 3) term = -term;
                sum += term;
            }
        }
    }
    f = sum;
}

// Used as the normalisation of the 3K symbol in troik_computed.
double njk_(double j1, double k1, double j2, double k2, double j3, double k3) {
    double sum = 0.0;
    for (int n1 = 1; n1 <= idimk_(k1); ++n1)
        for (int n2 = 1; n2 <= idimk_(k2); ++n2)
            for (int n3 = 1; n3 <= idimk_(k3); ++n3) {
                double f;
                int flag;
                fjks_(j1, k1, n1, j2, k2, n2, j3, k3, n3, f, flag);
                sum += f * f;
            }
    return sum;
}

double epsjk2_(double j1, double k1, double j2, double k2, double j3, double k3) {
    // 0- uses J in the phase, every other label uses K itself. Example: K = (0.5, 0.5, 0) sums to
    // 1, which is odd, giving -1.
    const double x1 = k1 == -1.0 ? j1 : k1;
    const double x2 = k2 == -1.0 ? j2 : k2;
    const double x3 = k3 == -1.0 ? j3 : k3;
    return is_odd(nint(x1 + x2 + x3)) ? -1.0 : 1.0;
}

namespace {

// Key of a list of O(2) labels (2K + 2 in 7 bits: every label code up to 100 fits).
template <class... K>
void add_labels(coupling::Key& key, K... k) {
    (key.twice(k, 7), ...);
}

// The coefficients as computed; the routines below keep them in their tables.

void troik_computed(double k1, double k2, double k3, int n1, int n2, int n3, double& v, int& flag) {
    v = 0.0;
    flag = 0;
    if (!ktr_(k1, k2, k3)) return;
    // The 3K symbol is taken from the F coefficient with J = |K|, so 0- uses J = 1 and 0+ uses J =
    // 0.
    const double j1 = std::fabs(k1), j2 = std::fabs(k2), j3 = std::fabs(k3);
    const double eps = epsjk2_(j1, k1, j2, k2, j3, k3);
    double f;
    int ff;
    fjks_(j1, k1, n1, j2, k2, n2, j3, k3, n3, f, ff);
    const double norm = njk_(j1, k1, j2, k2, j3, k3);
    // Labels outside the convention (e.g. -1/2) pass the triangle rule but carry no function: the
    // norm vanishes and the symbol is 0.
    if (!(norm > 0.0)) return;
    // The phase -1 from epsjk2_ is what marks the symbol as imaginary.
    v = (k3 > 0.0 ? kSqrt2 : 1.0) * f / std::sqrt(norm);
    flag = eps == -1.0 ? 1 : 0;
}

// The isoscalar factor is F divided by the 3K symbol, taken at the first component triple (n1, n2,
// n3 rising) whose product |t f| reaches 1e-6. It stays 0 when no triple reaches that threshold.
void ksu2cv_computed(double j1, double j2, double j3, double k1, double k2, double k3, double& v, int& flag) {
    v = 0.0;
    flag = 0;
    if (!ktr_(k1, k2, k3)) return;
    for (int n1 = 1; n1 <= idimk_(k1); ++n1)
        for (int n2 = 1; n2 <= idimk_(k2); ++n2)
            for (int n3 = 1; n3 <= idimk_(k3); ++n3) {
                double t, f;
                int ft, ff;
                // This calls the tabled troik_, not troik_computed, so the 3K values are shared
                // with its table.
                troik_(k1, k2, k3, n1, n2, n3, t, ft);
                fjks_(j1, k1, n1, j2, k2, n2, j3, k3, n3, f, ff);
                if (std::fabs(t * f) >= 1e-6) {
                    // Dividing by an imaginary i t gives i(-f/t), which is why the sign flips and
                    // the flag is taken over.
                    v = ft == 1 ? -f / t : f / t;
                    flag = ft;
                    return;
                }
            }
}

}  // namespace

void six6k_with(TroikFn troik, SixKPhase phase, double k1, double k2, double k3, double k4, double k5, double k6,
                double& v, int& flag) {
    v = 0.0;
    flag = 0;
    if (!ktr_(k1, k2, k3) || !ktr_(k3, k4, k5) || !ktr_(k1, k5, k6) || !ktr_(k2, k4, k6)) return;
    const int d1 = idimk_(k1), d2 = idimk_(k2), d3 = idimk_(k3), d4 = idimk_(k4), d5 = idimk_(k5),
              d6 = idimk_(k6);
    // Example: with zero_minus_as_zero a label -1 enters the phase as 0; labels_as_given keeps -1.
    auto in_phase = [phase](double k) { return phase == SixKPhase::zero_minus_as_zero ? std::max(k, 0.0) : k; };
    const int e = nint(in_phase(k1) + in_phase(k2) + in_phase(k4) - in_phase(k5));
    // Example six6k_(0, 1, 1, 0, 1, 1): the dimensions are 1, 2, 2, 1, 2, 2 and e = 0 + 1 + 0 - 1
    // = 0, so scale = 1 / (sqrt(2 x 2) x 2) = 1/4.
    const double scale = (is_odd(e) ? -1.0 : 1.0) / (std::sqrt(double(d6 * d3)) * d5);
    double sum = 0.0;
    int s = 0;
    for (int n1 = 1; n1 <= d1; ++n1)
        for (int n2 = 1; n2 <= d2; ++n2)
            for (int n3 = 1; n3 <= d3; ++n3)
                for (int n4 = 1; n4 <= d4; ++n4)
                    for (int n5 = 1; n5 <= d5; ++n5)
                        for (int n6 = 1; n6 <= d6; ++n6) {
                            double a, b, c, d;
                            int fa, fb, fc, fd;
                            troik(k1, k2, k3, n1, n2, n3, a, fa);
                            troik(k3, k4, k5, n3, n4, n5, b, fb);
                            troik(k1, k6, k5, n1, n6, n5, c, fc);
                            troik(k2, k4, k6, n2, n4, n6, d, fd);
                            // Conjugating i V gives -i V, so a flagged factor is negated and still
                            // counts in s.
                            if (fc == 1) c = -c;  // conjugated factors
                            if (fd == 1) d = -d;
                            s = fa + fb + fc + fd;
                            double term = a * b * c * d * scale;
                            if (s == 2 || s == 3) term = -term;
                            sum += term;
                        }
    v = sum;
    // s, the number of flagged factors (0..4), is the same in every term: odd means 1 or 3.
    flag = is_odd(s) ? 1 : 0;
}

void nf9k_with(TroikFn troik, double k1, double k2, double k3, double k4, double k5, double k6, double k7,
               double k8, double k9, double& v, int& flag) {
    v = 0.0;
    flag = 0;
    if (!ktr_(k1, k2, k3) || !ktr_(k4, k5, k6) || !ktr_(k7, k8, k9) || !ktr_(k1, k4, k7) ||
        !ktr_(k2, k5, k8) || !ktr_(k3, k6, k9))
        return;
    const int d[10] = {0,         idimk_(k1), idimk_(k2), idimk_(k3), idimk_(k4),
                       idimk_(k5), idimk_(k6), idimk_(k7), idimk_(k8), idimk_(k9)};
    // Example: with every label 0+ all dimensions are 1, scale is 1 and the loops run once; with
    // nine two-dimensional labels they run 512 times.
    const double scale = 1.0 / (std::sqrt(double(d[6] * d[3] * d[7] * d[8])) * d[9]);
    double sum = 0.0;
    int s = 0;
    int n[10];
    for (n[1] = 1; n[1] <= d[1]; ++n[1])
    for (n[2] = 1; n[2] <= d[2]; ++n[2])
    for (n[3] = 1; n[3] <= d[3]; ++n[3])
    for (n[4] = 1; n[4] <= d[4]; ++n[4])
    for (n[5] = 1; n[5] <= d[5]; ++n[5])
    for (n[6] = 1; n[6] <= d[6]; ++n[6])
    for (n[7] = 1; n[7] <= d[7]; ++n[7])
    for (n[8] = 1; n[8] <= d[8]; ++n[8])
    for (n[9] = 1; n[9] <= d[9]; ++n[9]) {
        double a, b, c, dd, e, g;
        int fa, fb, fc, fd, fe, fg;
        troik(k1, k2, k3, n[1], n[2], n[3], a, fa);
        troik(k4, k5, k6, n[4], n[5], n[6], b, fb);
        troik(k3, k6, k9, n[3], n[6], n[9], c, fc);
        troik(k1, k4, k7, n[1], n[4], n[7], dd, fd);
        troik(k2, k5, k8, n[2], n[5], n[8], e, fe);
        troik(k7, k8, k9, n[7], n[8], n[9], g, fg);
        if (fa == 1) a = -a;  // conjugated factors
        if (fb == 1) b = -b;
        if (fc == 1) c = -c;
        s = fa + fb + fc + fd + fe + fg;
        double term = a * b * c * dd * e * g * scale;
        // s counts imaginary factors: i^2 and i^6 are -1, and s = 3 is negated as well; the flag
        // below marks an odd s.
        if (s == 2 || s == 3 || s == 6) term = -term;
        sum += term;
    }
    v = sum;
    flag = (s == 1 || s == 3 || s == 5) ? 1 : 0;
}

namespace {

void six6k_computed(double k1, double k2, double k3, double k4, double k5, double k6, double& v, int& flag) {
    // Binds the tabled troik_, so the 6K and 9K computations reuse stored 3K values.
    six6k_with(troik_, SixKPhase::labels_as_given, k1, k2, k3, k4, k5, k6, v, flag);
}

void nf9k_computed(double k1, double k2, double k3, double k4, double k5, double k6, double k7, double k8,
                   double k9, double& v, int& flag) {
    nf9k_with(troik_, k1, k2, k3, k4, k5, k6, k7, k8, k9, v, flag);
}

}  // namespace

void troik_(double k1, double k2, double k3, int n1, int n2, int n3, double& v, int& flag) {
    // The selection rule first: a label product that does not hold gives 0 without a look-up.
    if (!ktr_(k1, k2, k3)) {
        v = 0.0;
        flag = 0;
        return;
    }
    // One table per thread and per routine. The key holds the three labels, then the three
    // components. tabled fills an absent entry through the lambda.
    static thread_local coupling::Table<coupling::Value> table("troik_");
    coupling::Key key;
    add_labels(key, k1, k2, k3);
    key.index(n1, 2);
    key.index(n2, 2);
    key.index(n3, 2);
    coupling::tabled(table, key, v, flag,
           [&](double& rv, int& rf) { troik_computed(k1, k2, k3, n1, n2, n3, rv, rf); });
}

void troik_(Package pkg, double k1, double k2, double k3, int n1, int n2, int n3, double& v, int& flag) {
    if (pkg == Package::Pyxane)
        pyxane::troik_(k1, k2, k3, n1, n2, n3, v, flag);
    else
        troik_(k1, k2, k3, n1, n2, n3, v, flag);
}

void ksu2cv_(double j1, double j2, double j3, double k1, double k2, double k3, double& v, int& flag) {
    if (!ktr_(k1, k2, k3)) {
        v = 0.0;
        flag = 0;
        return;
    }
    static thread_local coupling::Table<coupling::Value> table("ksu2cv_");
    coupling::Key key;
    // The three J values go into the key before the labels, so each distinct (J, K) set gets its
    // own entry.
    key.twice(j1, 9);
    key.twice(j2, 9);
    key.twice(j3, 9);
    add_labels(key, k1, k2, k3);
    coupling::tabled(table, key, v, flag, [&](double& rv, int& rf) { ksu2cv_computed(j1, j2, j3, k1, k2, k3, rv, rf); });
}

void six6k_(double k1, double k2, double k3, double k4, double k5, double k6, double& v, int& flag) {
    // The same four triangle rules as six6k_with, checked here so that a zero never reaches the
    // table.
    if (!ktr_(k1, k2, k3) || !ktr_(k3, k4, k5) || !ktr_(k1, k5, k6) || !ktr_(k2, k4, k6)) {
        v = 0.0;
        flag = 0;
        return;
    }
    static thread_local coupling::Table<coupling::Value> table("six6k_");
    coupling::Key key;
    add_labels(key, k1, k2, k3, k4, k5, k6);
    coupling::tabled(table, key, v, flag, [&](double& rv, int& rf) { six6k_computed(k1, k2, k3, k4, k5, k6, rv, rf); });
}

void nf9k_(double k1, double k2, double k3, double k4, double k5, double k6, double k7, double k8, double k9,
           double& v, int& flag) {
    // The same six rules as nf9k_with.
    if (!ktr_(k1, k2, k3) || !ktr_(k4, k5, k6) || !ktr_(k7, k8, k9) || !ktr_(k1, k4, k7) ||
        !ktr_(k2, k5, k8) || !ktr_(k3, k6, k9)) {
        v = 0.0;
        flag = 0;
        return;
    }
    static thread_local coupling::Table<coupling::Value> table("nf9k_");
    coupling::Key key;
    add_labels(key, k1, k2, k3, k4, k5, k6, k7, k8, k9);
    coupling::tabled(table, key, v, flag,
           [&](double& rv, int& rf) { nf9k_computed(k1, k2, k3, k4, k5, k6, k7, k8, k9, rv, rf); });
}

// ---------------------------------------------------------------------------------------------------
// Integer-label builds of the Pyxane package.

namespace pyxane {

namespace {
// An integer label from -1 upward and below 1e6; 0.5 and -2 fail, and troik_ then returns 0.
bool is_label(double k) { return k >= -1.0 && k == std::trunc(k) && k < 1e6; }
}  // namespace

// Unlike the half-integer build, K <= 0 gives 1 whatever the parity of J, and there is never a
// flag.
double wjkms_(double j, double k, double m, int n) {
    if (j < k) return 0.0;
    if (k <= 0.0) return 1.0;
    if (std::fabs(m) != k) return 0.0;
    if (n != 1 && n != 2) return 0.0;
    if (m > 0.0) return n == 1 ? kInvSqrt2 : -kInvSqrt2;
    return is_odd(nint(j)) ? -kInvSqrt2 : kInvSqrt2;
}

void mulciv_(double a, double b, int& count, std::array<double, 3>& list) {
    // std::trunc rounds toward zero, so -0.5 becomes -0.0, which compares equal to 0.0 and is
    // treated as 0+.
    label_product(std::trunc(a), std::trunc(b), count, list);
}

double fjks_(double j1, double k1, int n1, double j2, double k2, int n2, double j3, double k3, int n3) {
    if (k1 > j1 || k2 > j2 || k3 > j3 || !ntrd_(j1, j2, j3) || !ktr_(k1, k2, k3)) return 0.0;
    double p1[2], p2[2], p3[2];
    const int c1 = projections(k1, p1), c2 = projections(k2, p2), c3 = projections(k3, p3);
    const double root = std::sqrt(2.0 * j3 + 1.0);
    double sum = 0.0;
    for (int a = 0; a < c1; ++a)
        for (int b = 0; b < c2; ++b)
            for (int c = 0; c < c3; ++c) {
                const double m1 = p1[a], m2 = p2[b], m3 = p3[c];
                // The 3j symbol vanishes unless the projections add up (no term, the same sum).
                if (m1 + m2 - m3 != 0.0) continue;
                double term = wjkms_(j1, k1, m1, n1) * wjkms_(j2, k2, m2, n2) * wjkms_(j3, k3, m3, n3) *
                              troijd_(j1, j2, j3, m1, m2, -m3) * root;
                // This phase replaces the (-1)^(J2 - J1 - m3) of the half-integer build, and no
                // factor carries a flag.
                if (is_odd(nint(2.0 * j2 + j3 - m3))) term = -term;
                sum += term;
            }
    return sum;
}

double njk_(double j1, double k1, double j2, double k2, double j3, double k3) {
    double norm = 0.0;
    for (int u1 = 1; u1 <= idimk_(k1); ++u1)
        for (int u2 = 1; u2 <= idimk_(k2); ++u2)
            for (int u3 = 1; u3 <= idimk_(k3); ++u3) {
                const double g = fjks_(j1, k1, u1, j2, k2, u2, j3, k3, u3);
                norm += g * g;
            }
    return norm;
}

double epsjk2_(double j1, double k1, double j2, double k2, double j3, double k3) {
    // K > 0 uses K and every other label uses J; troik_ passes J = |K|, so 0+ contributes 0 and 0-
    // contributes 1.
    const double a = k1 > 0.0 ? k1 : j1, b = k2 > 0.0 ? k2 : j2, c = k3 > 0.0 ? k3 : j3;
    return is_odd(nint(a + b + c)) ? -1.0 : 1.0;
}

void troik_(double k1, double k2, double k3, int n1, int n2, int n3, double& v, int& flag) {
    v = 0.0;
    flag = 0;
    if (!is_label(k1) || !is_label(k2) || !is_label(k3)) return;
    // A component outside 1..idimk_(K), such as n = 2 for K = 0, gives 0, as a missing table key
    // would.
    if (n1 < 1 || n1 > idimk_(k1) || n2 < 1 || n2 > idimk_(k2) || n3 < 1 || n3 > idimk_(k3)) return;
    if (!ktr_(k1, k2, k3)) return;
    const double j1 = std::fabs(k1), j2 = std::fabs(k2), j3 = std::fabs(k3);
    const double f = fjks_(j1, k1, n1, j2, k2, n2, j3, k3, n3);
    const double norm = njk_(j1, k1, j2, k2, j3, k3);
    if (!(norm > 0.0)) return;
    v = f / std::sqrt(norm);
    if (k3 > 0.0) v *= kSqrt2;
    // Example (1, 1, 2): the phase sum 1 + 1 + 2 = 4 is even, so the flag is 0.
    flag = epsjk2_(j1, k1, j2, k2, j3, k3) <= 0.0 ? 1 : 0;
}

}  // namespace pyxane

}  // namespace vorn
