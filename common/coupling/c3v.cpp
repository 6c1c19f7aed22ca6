/*
 * Computes the coupling coefficients of the C3v double group from its O(2) parent. kictr_ decides
 * which species an O(2) label contains, and vkcs_ gives the subduction value of each O(2)
 * component. fkcl_with sums the products of three subduction values and the 3K symbol into the F
 * coefficient, and nkc_with sums F squared over species components to get its norm. troic_with
 * normalizes F into the 3C symbol and applies the epskc2_ phase. The isoscalar factor is F divided
 * by the 3C symbol, taken at the first component triple where both are non-negligible. troic_ and
 * kiv3c_ keep their results in per-thread tables keyed on their arguments.
 */
#include "common/coupling/c3v.hpp"

#include <cmath>

#include "common/coupling/facto.hpp"
#include "common/coupling/o2.hpp"
#include "common/coupling/tables.hpp"

namespace vorn {

namespace {

constexpr double kInvSqrt2 = 0.7071067811865475;
constexpr double kSqrt2 = 1.4142135623730951;

// The finiteness test is needed because trunc(inf) equals inf, so an infinite label would
// otherwise count as an integer.
bool is_integer(double x) { return std::isfinite(x) && x == std::trunc(x); }

// 2K mod m for a positive half-integer or integer K (exact in floating point).
int twice_mod(double k, double m) { return static_cast<int>(std::fmod(2.0 * k, m)); }

// One cell of the 2x2 half-integer subduction table: a magnitude, with flag 1 meaning the
// coefficient is i times it.
struct Entry {
    double v;
    int flag;
};

}  // namespace

double dimic_(int c) { return (c == 3 || c == 6) ? 2.0 : 1.0; }

void limc_(int c, int& first, int& last, int& step) {
    step = 1;
    if (c == 1 || c == 4) {
        first = last = 1;
    } else if (c == 2 || c == 5) {
        first = last = 2;
    } else {
        first = 1;
        last = 2;
    }
}

double akic_(int c) {
    switch (c) {
        case 2: return -1.0;
        case 3: return 1.0;
        case 4:
        case 5: return 1.5;
        case 6: return 0.5;
        default: return 0.0;
    }
}

// Labels 0 and -1 hold only A1 and A2. A positive integer label that is a multiple of 3 holds A1
// and A2; any other positive integer holds E. Negative labels other than -1 and labels that are
// not half-integers hold nothing.
bool kictr_(double k, int c) {
    if (k == 0.0) return c == 1;
    if (k == -1.0) return c == 2;
    if (!(k > 0.0) || !is_integer(2.0 * k)) return false;
    if (is_integer(k)) return std::fmod(k, 3.0) == 0.0 ? (c == 1 || c == 2) : c == 3;
    // 2k is odd here, so r is 1, 3 or 5. For example, k = 5/2 gives r = 5, which is E1/2 (6), and
    // k = 3/2 gives r = 3, which is species 4 or 5.
    const int r = twice_mod(k, 6.0);
    if (r == 1 || r == 5) return c == 6;
    return c == 4 || c == 5;  // r == 3
}

bool ctr_(int c1, int c2, int c3) {
    auto spinor = [](int c) { return c >= 4 && c <= 6; };
    return !(spinor(c1) && spinor(c2) && spinor(c3));
}

void vkcs_(double /*j*/, double k, int& n, int cs, int& c, double& v, int& flag) {
    v = 0.0;
    flag = 0;
    // n and c are rewritten in the caller's variables, so callers that loop over n must pass a
    // copy.
    if (k <= 0.0) n = 1;
    if (cs == 1 || cs == 4) c = 1;
    if (cs == 2 || cs == 5) c = 2;
    auto set = [&](double value, int f) {
        v = value;
        flag = f;
    };
    if (k == 0.0) {
        if (cs == 1 && c == 1) set(1.0, 0);
        return;
    }
    if (k == -1.0) {
        if (cs == 2 && c == 2) set(1.0, 0);
        return;
    }
    // Labels that fail the range test, and components n outside 1..2, leave v = 0 with flag 0.
    if (!(k > 0.0) || !is_integer(2.0 * k) || (n != 1 && n != 2)) return;
    const double h = kInvSqrt2;
    if (is_integer(k)) {
        if (std::fmod(k, 3.0) == 0.0) {
            if (n == 1 && cs == 1 && c == 1) set(1.0, 0);
            // For a multiple of 3, component 2 subduces to A2 with value -i (flag 1).
            if (n == 2 && cs == 2 && c == 2) set(-1.0, 1);
            return;
        }
        if (cs != 3 || c != n) return;
        // k mod 6 -> value for n = c = 1 (flag 0) and n = c = 2 (flag 1).
        double v1 = 0.0, v2 = 0.0;
        // k mod 6 is never 0 or 3 here, because multiples of 3 returned above. For example, k = 2
        // gives 1 for n = 1 and i for n = 2.
        switch (static_cast<int>(std::fmod(k, 6.0))) {
            case 1: v1 = -1.0; v2 = 1.0; break;
            case 2: v1 = 1.0; v2 = 1.0; break;
            case 4: v1 = 1.0; v2 = -1.0; break;
            case 5: v1 = -1.0; v2 = -1.0; break;
            default: return;
        }
        if (n == 1) set(v1, 0);
        else set(v2, 1);
        return;
    }
    // Half-integer labels: by 2k mod 12, the entries [n-1][c-1] of the species that k contains.
    const int r = twice_mod(k, 12.0);
    // Residues 1, 5, 7 and 11 are those with 2k mod 6 equal to 1 or 5, so the label holds E1/2.
    // Residues 3 and 9 hold the E3/2 pair.
    const bool e12 = (r == 1 || r == 5 || r == 7 || r == 11);
    if (e12 ? cs != 6 : (cs != 4 && cs != 5)) return;
    if (c != 1 && c != 2) return;
    Entry t[2][2];
    switch (r) {
        case 1: t[0][0] = {h, 1}; t[0][1] = {h, 0}; t[1][0] = {-h, 0}; t[1][1] = {-h, 1}; break;
        case 7: t[0][0] = {h, 1}; t[0][1] = {-h, 0}; t[1][0] = {h, 0}; t[1][1] = {-h, 1}; break;
        case 5: t[0][0] = {h, 0}; t[0][1] = {h, 1}; t[1][0] = {h, 1}; t[1][1] = {h, 0}; break;
        case 11: t[0][0] = {h, 0}; t[0][1] = {-h, 1}; t[1][0] = {-h, 1}; t[1][1] = {h, 0}; break;
        // For the E3/2 pair the component is fixed by the species: 4 has c = 1, 5 has c = 2.
        case 3: t[0][0] = {h, 0}; t[0][1] = {h, 1}; t[1][0] = {h, 1}; t[1][1] = {h, 0}; break;
        case 9: t[0][0] = {h, 0}; t[0][1] = {-h, 1}; t[1][0] = {-h, 1}; t[1][1] = {h, 0}; break;
        default: return;
    }
    // The earlier check keeps n at 1 or 2 here, so the index is always in range.
    const Entry& e = t[n - 1][c - 1];
    set(e.v, e.flag);
}

// Every F coefficient needs each label to contain its species, and ctr_ must pass; otherwise F = 0
// with flag 0.
void fkcl_with(TroikFn troik, VkcsFn vkcs, double k1, double k2, double k3, int s1, int s2, int s3, int c1,
               int c2, int c3, double& f, int& flag) {
    f = 0.0;
    flag = 0;
    if (!kictr_(k1, s1) || !kictr_(k2, s2) || !kictr_(k3, s3) || !ctr_(s1, s2, s3)) return;
    double sum = 0.0;
    for (int n1 = 1; n1 <= idimk_(k1); ++n1)
        for (int n2 = 1; n2 <= idimk_(k2); ++n2)
            for (int n3 = 1; n3 <= idimk_(k3); ++n3) {
                // Copies of the loop counters go to vkcs, which can reset n to 1 for K <= 0;
                // passing the counters themselves would restart the loops.
                int m1 = n1, m2 = n2, m3 = n3;
                double v1, v2, v3, t;
                int f1, f2, f3, ft;
                vkcs(std::fabs(k1), k1, m1, s1, c1, v1, f1);
                vkcs(std::fabs(k2), k2, m2, s2, c2, v2, f2);
                vkcs(std::fabs(k3), k3, m3, s3, c3, v3, f3);
                if (f3 == 1) v3 = -v3;  // the third function enters conjugated
                troik(k1, k2, k3, n1, n2, n3, t, ft);
                // s counts the factors of i in the term, from 0 to 4. The real sign of i^s is
                // negative for s = 2 and 3. For example, s = 3 gives -term with flag 1, that is -i
                // times the magnitude.
                const int s = f1 + f2 + f3 + ft;
                double term = v1 * v2 * v3 * t;
                if (s == 2 || s == 3) term = -term;
                sum += term;
                flag = s % 2;
            }
    f = sum;
}

void fkcl_(double k1, double k2, double k3, int s1, int s2, int s3, int c1, int c2, int c3, double& f,
           int& flag) {
    fkcl_with(troik_, vkcs_, k1, k2, k3, s1, s2, s3, c1, c2, c3, f, flag);
}

namespace {

// The step values from limc_ are not used; the component loops always step by 1.
double nkc_with(TroikFn troik, VkcsFn vkcs, double k1, int s1, double k2, int s2, double k3, int s3) {
    int a1, b1, st1, a2, b2, st2, a3, b3, st3;
    limc_(s1, a1, b1, st1);
    limc_(s2, a2, b2, st2);
    limc_(s3, a3, b3, st3);
    double sum = 0.0;
    for (int c1 = a1; c1 <= b1; ++c1)
        for (int c2 = a2; c2 <= b2; ++c2)
            for (int c3 = a3; c3 <= b3; ++c3) {
                double f;
                int flag;
                fkcl_with(troik, vkcs, k1, k2, k3, s1, s2, s3, c1, c2, c3, f, flag);
                sum += f * f;
            }
    return sum;
}

}  // namespace

double nkc_(double k1, int s1, double k2, int s2, double k3, int s3) {
    return nkc_with(troik_, vkcs_, k1, s1, k2, s2, k3, s3);
}

double epskc2_(double k1, double k2, double k3) {
    auto x = [](double k) { return k == -1.0 ? 0.0 : k; };
    return coupling::nint(x(k1) + x(k2) + x(k3)) % 2 != 0 ? -1.0 : 1.0;
}

namespace {

void troic_computed(int s1, int s2, int s3, int c1, int c2, int c3, double& v, int& flag) {
    troic_with(troik_, vkcs_, s1, s2, s3, c1, c2, c3, v, flag);
}

}  // namespace

void troic_with(TroikFn troik, VkcsFn vkcs, int s1, int s2, int s3, int c1, int c2, int c3, double& v, int& flag) {
    v = 0.0;
    flag = 0;
    const double k1 = akic_(s1), k2 = akic_(s2);
    // Three E species take the label 2 for the third argument instead of akic_(3) = 1.
    const double k3 = (s1 == 3 && s2 == 3 && s3 == 3) ? 2.0 : akic_(s3);
    double f;
    int ff;
    fkcl_with(troik, vkcs, k1, k2, k3, s1, s2, s3, c1, c2, c3, f, ff);
    const double eps = epskc2_(k1, k2, k3);
    const double norm = nkc_with(troik, vkcs, k1, s1, k2, s2, k3, s3);
    // A norm that is zero, tiny or NaN leaves the 3C symbol at 0 with flag 0.
    if (!(norm > 1e-12)) return;
    // The factor sqrt(2) applies when the third species is two-dimensional.
    v = ((s3 == 3 || s3 == 6) ? kSqrt2 : 1.0) * f / std::sqrt(norm);
    // A phase of -1 multiplies the value by i. An imaginary i*v becomes the real -v, and a real v
    // becomes i*v.
    if (eps == -1.0) {
        if (ff == 1) {
            v = -v;
            flag = 0;
        } else {
            flag = 1;
        }
    } else {
        flag = ff;
    }
}

namespace {

// Half-integer variant: the double group's 3C symbol can be imaginary too, so its flag joins F's (1 / i = -i).
void kiv3c_half_integer_computed(double k1, double k2, double k3, int s1, int s2, int s3, double& v, int& flag) {
    v = 0.0;
    flag = 0;
    if (!kictr_(k1, s1) || !kictr_(k2, s2) || !kictr_(k3, s3)) return;
    int a1, b1, st1, a2, b2, st2, a3, b3, st3;
    limc_(s1, a1, b1, st1);
    limc_(s2, a2, b2, st2);
    limc_(s3, a3, b3, st3);
    for (int c1 = a1; c1 <= b1; ++c1)
        for (int c2 = a2; c2 <= b2; ++c2)
            for (int c3 = a3; c3 <= b3; ++c3) {
                double f, t;
                int ff, ft;
                fkcl_(k1, k2, k3, s1, s2, s3, c1, c2, c3, f, ff);
                troic_(s1, s2, s3, c1, c2, c3, t, ft);
                if (std::fabs(t * f) >= 1e-6) {
                    // Division with flags: f / (i t) = -i f/t, so v = -f/t with flag 1. Two
                    // imaginary factors cancel to the real f/t. An imaginary F over a real t stays
                    // imaginary.
                    v = (ft == 1 && ff == 0) ? -f / t : f / t;
                    flag = ff != ft ? 1 : 0;
                    // The first non-negligible component triple decides the result; if none
                    // qualifies, the result stays 0 with flag 0.
                    return;
                }
            }
}

}  // namespace

void troic_(int s1, int s2, int s3, int c1, int c2, int c3, double& v, int& flag) {
    // Each thread fills its own table. Each argument set is computed only the first time, through
    // troic_computed.
    static thread_local coupling::Table<coupling::Value> table("troic_");
    coupling::Key key;
    for (int s : {s1, s2, s3}) key.index(s, 3);
    for (int c : {c1, c2, c3}) key.index(c, 2);
    coupling::tabled(table, key, v, flag, [&](double& rv, int& rf) { troic_computed(s1, s2, s3, c1, c2, c3, rv, rf); });
}

void kiv3c_(double k1, double k2, double k3, int s1, int s2, int s3, double& v, int& flag) {
    // Selection rule first: each label must contain its species.
    if (!kictr_(k1, s1) || !kictr_(k2, s2) || !kictr_(k3, s3)) {
        v = 0.0;
        flag = 0;
        return;
    }
    static thread_local coupling::Table<coupling::Value> table("kiv3c_");
    coupling::Key key;
    for (double k : {k1, k2, k3}) key.twice(k, 7);
    for (int s : {s1, s2, s3}) key.index(s, 3);
    coupling::tabled(table, key, v, flag,
                     [&](double& rv, int& rf) { kiv3c_half_integer_computed(k1, k2, k3, s1, s2, s3, rv, rf); });
}

}  // namespace vorn
