#include "common/diag/dmspr.hpp"

#include <cmath>
#include <cstddef>

namespace vorn {
namespace {

using Index = std::ptrdiff_t;

// Offset of column j (1-based) of the packed triangle: element (i, j) is at col(j) + i - 1.
inline Index col(Index j) { return j * (j - 1) / 2; }

// One plane rotation of the elements x (pair with L) and y (pair with M), from their old values.
inline void turn(double& x, double& y, double c, double s) {
    const double xo = x, yo = y;
    x = xo * c - yo * s;
    y = xo * s + yo * c;
}

bool all_finite(const double* a, Index count) {
    for (Index k = 0; k < count; ++k)
        if (!std::isfinite(a[k])) return false;
    return true;
}

// Rotation of the pair (l, m), l < m, through the angle whose sine and cosine are s and c: the elements of
// rows and columns l and m off the 2 x 2 block, the eigenvector columns l and m, and the 2 x 2 block.
void rotate(double* a, double* r, Index n, bool vectors, Index l, Index m, double s, double c) {
    const Index cl = col(l), cm = col(m);
    // i < l: both elements in columns l and m.
    for (Index i = 1; i < l; ++i) turn(a[cl + i - 1], a[cm + i - 1], c, s);
    // l < i < m: (l, i) in column i, (i, m) in column m.
    for (Index i = l + 1; i < m; ++i) turn(a[col(i) + l - 1], a[cm + i - 1], c, s);
    // i > m: (l, i) and (m, i) both in column i.
    for (Index i = m + 1; i <= n; ++i) {
        const Index ci = col(i);
        turn(a[ci + l - 1], a[ci + m - 1], c, s);
    }
    if (vectors) {
        double* rl = r + (l - 1) * n;
        double* rm = r + (m - 1) * n;
        for (Index i = 0; i < n; ++i) turn(rl[i], rm[i], c, s);
    }
    const Index ll = cl + l - 1, mm = cm + m - 1, lm = cm + l - 1;
    const double all = a[ll], amm = a[mm], alm = a[lm];
    const double c2 = c * c, s2 = s * s, sc = s * c;
    const double w = 2.0 * alm * sc;
    a[ll] = all * c2 + amm * s2 - w;
    a[mm] = all * s2 + amm * c2 + w;
    a[lm] = (all - amm) * sc + alm * (c2 - s2);
}

}  // namespace

bool dmspr_(double* a, double* r, std::int32_t n_in, std::int32_t mv, double eps) {
    const Index n = n_in;
    if (n <= 0) return true;
    if (!all_finite(a, n * (n + 1) / 2)) return false;
    const bool vectors = mv != 1;
    if (vectors)
        for (Index j = 0; j < n; ++j)
            for (Index i = 0; i < n; ++i) r[i + j * n] = i == j ? 1.0 : 0.0;

    double sum = 0.0;
    for (Index j = 2; j <= n; ++j)
        for (Index i = 1; i < j; ++i) {
            const double x = a[col(j) + i - 1];
            sum += x * x;
        }
    if (sum <= eps) return true;

    const double anorm = std::sqrt(2.0 * sum);
    const double anrmx = anorm * eps / static_cast<double>(n);
    double thr = anorm;
    do {
        thr = thr / static_cast<double>(n);
        bool rotated;
        do {
            rotated = false;
            for (Index l = 1; l < n; ++l) {
                const Index ll = col(l) + l - 1;
                for (Index m = l + 1; m <= n; ++m) {
                    const Index cm = col(m);
                    const double alm = a[cm + l - 1];
                    if (std::fabs(alm) < thr) continue;
                    rotated = true;
                    const double x = 0.5 * (a[ll] - a[cm + m - 1]);
                    double y = alm / std::sqrt(alm * alm + x * x);
                    if (x >= eps) y = -y;
                    const double yy = std::fmin(1.0, y * y);
                    const double sinx = y / std::sqrt(2.0 * (1.0 + std::sqrt(1.0 - yy)));
                    const double cosx = std::sqrt(1.0 - sinx * sinx);
                    rotate(a, r, n, vectors, l, m, sinx, cosx);
                }
            }
        } while (rotated);
    } while (thr > anrmx);
    return true;
}

}  // namespace vorn
