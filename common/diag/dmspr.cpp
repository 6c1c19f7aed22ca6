#include "common/diag/dmspr.hpp"

#include <cmath>
#include <cstddef>
#include <limits>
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

using Kind = JacobiOutcome::Kind;

// The outcome refusing element k of the packed triangle.
JacobiOutcome refused(Kind kind, const double* a, Index k) {
    JacobiOutcome o;
    o.kind = kind;
    o.value = a[k];
    Index j = 1;
    while (col(j + 1) <= k) ++j;
    o.row = static_cast<std::int32_t>(k - col(j) + 1);
    o.column = static_cast<std::int32_t>(j);
    return o;
}

// The first NaN or infinity of the packed triangle.
JacobiOutcome non_finite(const double* a, Index n) {
    const Index count = n * (n + 1) / 2;
    for (Index k = 0; k < count; ++k)
        if (!std::isfinite(a[k])) return refused(Kind::NonFinite, a, k);
    return {};
}

// The sweeps compute, besides the rotated elements, sqrt(2S), the squares A(L,M)^2 + X^2 and the
// differences A(L,L) - A(M,M). A rotation keeps the sum of squares of the whole matrix,
// F^2 = diagonal squares + 2S, so every element stays below F, |A(L,L) - A(M,M)| below sqrt(2) F,
// A(L,M)^2 + X^2 below F^2 / 2 and 2S at most F^2: all finite when F^2 is. F^2 finite is also what the
// first step needs for a matrix with a zero diagonal (2S itself), and the largest single element that
// passes is the largest whose square is finite, sqrt(DBL_MAX) rounded down (one off the diagonal:
// sqrt(DBL_MAX / 2)). The factor 2 between F^2 / 2 and the largest double leaves room for the rounding
// of the rotations. sum_off is S as the method computes it.
JacobiOutcome beyond_range(const double* a, Index n, double sum_off) {
    double diagonal = 0.0;
    for (Index i = 1; i <= n; ++i) {
        const double x = a[col(i) + i - 1];
        diagonal += x * x;
    }
    if (2.0 * sum_off + diagonal <= std::numeric_limits<double>::max()) return {};
    const Index count = n * (n + 1) / 2;
    Index largest = 0;
    for (Index k = 1; k < count; ++k)
        if (std::fabs(a[k]) > std::fabs(a[largest])) largest = k;
    return refused(Kind::TooLarge, a, largest);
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

// The limit on the sweeps at one threshold t. A sweep that does not end the round rotates at least one
// pair (L, M), and only one whose element is at least t; the rotation annihilates A(L,M) and turns the
// rest of rows L and M without changing their sums of squares, so it takes A(L,M)^2 >= t^2 out of the
// off-diagonal sum of squares S. At the first threshold t = sqrt(2S) / N, S = N^2 t^2 / 2; at a later one
// every element is below the previous threshold N t, so S < N (N - 1) / 2 * N^2 t^2. A round therefore
// makes fewer than N^3 (N - 1) / 2 rotations, that many sweeps that rotate, and one that rotates nothing.
// The limit N^4 + 1 is more than twice that: room for floating point (a rotation leaves A(L,M) at the
// rounding level of its row instead of 0) and for the sign rule (a pair whose half difference lies in
// [0, eps) is turned by the complementary angle and closed by a later turn). For N > 55108, where N^4 + 1
// exceeds the int64 range, the limit is the largest int64.
std::int64_t jacobi_sweep_limit(std::int32_t n_in) {
    constexpr std::int64_t largest_order = 55108;  // the largest N whose N^4 + 1 fits in int64
    const std::int64_t n = n_in < 1 ? 1 : n_in;
    if (n > largest_order) return std::numeric_limits<std::int64_t>::max();
    return n * n * n * n + 1;
}

JacobiOutcome dmspr_(double* a, double* r, std::int32_t n_in, std::int32_t mv, double eps) {
    const Index n = n_in;
    if (n <= 0) return {};
    if (JacobiOutcome o = non_finite(a, n); !o) return o;

    double sum = 0.0;
    for (Index j = 2; j <= n; ++j)
        for (Index i = 1; i < j; ++i) {
            const double x = a[col(j) + i - 1];
            sum += x * x;
        }
    if (sum > eps)
        if (JacobiOutcome o = beyond_range(a, n, sum); !o) return o;

    const bool vectors = mv != 1;
    if (vectors)
        for (Index j = 0; j < n; ++j)
            for (Index i = 0; i < n; ++i) r[i + j * n] = i == j ? 1.0 : 0.0;
    if (sum <= eps) return {};

    const double anorm = std::sqrt(2.0 * sum);
    const double anrmx = anorm * eps / static_cast<double>(n);
    std::vector<double> row_store(static_cast<std::size_t>(n) + 1);
    double* row = row_store.data();  // row[x] is element (L, x), x > L, while row L is rotated
    std::vector<Index> done(static_cast<std::size_t>(n) + 1);
    Recorded rec;
    rec.m.resize(static_cast<std::size_t>(n));
    rec.c.resize(static_cast<std::size_t>(n));
    rec.s.resize(static_cast<std::size_t>(n));

    JacobiOutcome outcome;
    const std::int64_t limit = jacobi_sweep_limit(n_in);
    double thr = anorm;
    do {
        thr = thr / static_cast<double>(n);
        bool rotated;
        std::int64_t sweeps = 0;
        do {
            if (sweeps == limit) {
                outcome.kind = Kind::SweepLimit;
                outcome.sweeps = limit;
                return outcome;
            }
            ++sweeps;
            if (sweeps > outcome.sweeps) outcome.sweeps = sweeps;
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
    return outcome;
}

}  // namespace vorn
