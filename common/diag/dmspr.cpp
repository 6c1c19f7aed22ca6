#include "common/diag/dmspr.hpp"

#include <cmath>
#include <cstddef>
#include <vector>

// How the work is arranged (every element still receives the same operations, in the same order, as in
// the sweep written out plainly; only the order in which different elements are updated changes):
//
// - During the rotations of one row L (pairs (L, M), M = L+1..N), the elements (L, x), x > L, which the
//   packed columns hold one per column, are gathered into one contiguous row: every rotation then updates
//   the elements (i, L), (i, M) for i < M with contiguous runs: column L with column M for i < L, and the
//   gathered row with column M for L < i < M.
// - The elements (M, x) and (L, x) for x > M, one pair in each later column x, are not touched at the
//   rotation itself: the rotation (its M, cosine and sine) is recorded, and column x receives all recorded
//   rotations, in order, just before its own pair (L, x) is examined: until then nothing reads them. The
//   columns of a block receive them together, so that their chains of dependent updates overlap.
// - The two-element rotation of contiguous runs (also the eigenvector columns) is compiled for the vector
//   units the processor offers; each element is still computed by one multiplication per term and one
//   addition or subtraction, never fused.

namespace vorn {
namespace {

using Index = std::ptrdiff_t;

// Offset of column j (1-based) of the packed triangle: element (i, j) is at col(j) + i - 1.
inline Index col(Index j) { return j * (j - 1) / 2; }

bool all_finite(const double* a, Index count) {
    for (Index k = 0; k < count; ++k)
        if (!std::isfinite(a[k])) return false;
    return true;
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define VORN_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VORN_VECTOR_CLONES
#endif

// x(i), y(i) <- x(i) c - y(i) s, x(i) s + y(i) c for i = 0..n-1, from the old values.
VORN_VECTOR_CLONES void turn_runs(double* __restrict x, double* __restrict y, Index n, double c, double s) {
    for (Index i = 0; i < n; ++i) {
        const double xo = x[i], yo = y[i];
        x[i] = xo * c - yo * s;
        y[i] = xo * s + yo * c;
    }
}

// The rotations recorded in the current row L, to be applied to the later columns.
struct Recorded {
    std::vector<Index> m;
    std::vector<double> c, s;
    Index count = 0;
};

// Applies recorded rotations first..last-1 to column x: the pairs ((L, x), (M, x)); (L, x) is row[x].
inline void catch_up(double* a, double* row, const Recorded& rec, Index x, Index first, Index last) {
    double t = row[x];
    double* cx = a + col(x) - 1;  // cx[i] is element (i, x)
    for (Index k = first; k < last; ++k) {
        const double c = rec.c[k], s = rec.s[k];
        const double y = cx[rec.m[k]];
        cx[rec.m[k]] = t * s + y * c;
        t = t * c - y * s;
    }
    row[x] = t;
}

// The same for kBlock consecutive columns x0..x0+kBlock-1, interleaved.
constexpr Index kBlock = 8;
inline void catch_up_block(double* a, double* row, const Recorded& rec, Index x0, Index last) {
    double t[kBlock];
    double* cx[kBlock];
    for (Index b = 0; b < kBlock; ++b) {
        t[b] = row[x0 + b];
        cx[b] = a + col(x0 + b) - 1;
    }
    for (Index k = 0; k < last; ++k) {
        const Index m = rec.m[k];
        const double c = rec.c[k], s = rec.s[k];
        for (Index b = 0; b < kBlock; ++b) {
            const double y = cx[b][m];
            cx[b][m] = t[b] * s + y * c;
            t[b] = t[b] * c - y * s;
        }
    }
    for (Index b = 0; b < kBlock; ++b) row[x0 + b] = t[b];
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
    std::vector<double> row_store(static_cast<std::size_t>(n) + 1);
    double* row = row_store.data();  // row[x] is element (L, x), x > L, while row L is rotated
    std::vector<Index> done(static_cast<std::size_t>(n) + 1);
    Recorded rec;
    rec.m.resize(static_cast<std::size_t>(n));
    rec.c.resize(static_cast<std::size_t>(n));
    rec.s.resize(static_cast<std::size_t>(n));

    double thr = anorm;
    do {
        thr = thr / static_cast<double>(n);
        bool rotated;
        do {
            rotated = false;
            for (Index l = 1; l < n; ++l) {
                const Index cl = col(l), ll = cl + l - 1;
                for (Index x = l + 1; x <= n; ++x) {
                    row[x] = a[col(x) + l - 1];
                    done[x] = 0;
                }
                rec.count = 0;
                for (Index m = l + 1; m <= n; ++m) {
                    // Column m receives the rotations of this row so far.
                    if ((m - l - 1) % kBlock == 0 && m + kBlock - 1 <= n && rec.count > 0) {
                        catch_up_block(a, row, rec, m, rec.count);
                        for (Index b = 0; b < kBlock; ++b) done[m + b] = rec.count;
                    } else if (done[m] < rec.count) {
                        catch_up(a, row, rec, m, done[m], rec.count);
                        done[m] = rec.count;
                    }
                    const Index cm = col(m), mm = cm + m - 1;
                    const double alm = row[m];
                    if (std::fabs(alm) < thr) continue;
                    rotated = true;
                    const double x = 0.5 * (a[ll] - a[mm]);
                    double y = alm / std::sqrt(alm * alm + x * x);
                    if (x >= eps) y = -y;
                    const double yy = std::fmin(1.0, y * y);
                    const double sinx = y / std::sqrt(2.0 * (1.0 + std::sqrt(1.0 - yy)));
                    const double cosx = std::sqrt(1.0 - sinx * sinx);

                    // i < l: column l with column m; l < i < m: the gathered row with column m.
                    turn_runs(a + cl, a + cm, l - 1, cosx, sinx);
                    turn_runs(row + l + 1, a + cm + l, m - l - 1, cosx, sinx);
                    // i > m: recorded for the later columns.
                    rec.m[rec.count] = m;
                    rec.c[rec.count] = cosx;
                    rec.s[rec.count] = sinx;
                    ++rec.count;
                    if (vectors) turn_runs(r + (l - 1) * n, r + (m - 1) * n, n, cosx, sinx);

                    const double c2 = cosx * cosx, s2 = sinx * sinx, sc = sinx * cosx;
                    const double all = a[ll], amm = a[mm];
                    const double w = 2.0 * alm * sc;
                    a[ll] = all * c2 + amm * s2 - w;
                    a[mm] = all * s2 + amm * c2 + w;
                    row[m] = (all - amm) * sc + alm * (c2 - s2);
                }
                for (Index x = l + 1; x <= n; ++x) a[col(x) + l - 1] = row[x];
            }
        } while (rotated);
    } while (thr > anrmx);
    return true;
}

}  // namespace vorn
