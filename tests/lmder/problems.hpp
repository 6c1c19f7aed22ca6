// The classic nonlinear least-squares test problems (Moré, Garbow and Hillstrom, 1981) with their
// standard starting points and the final residual norms published with the MINPACK test results.
// Each problem gives its residuals and its Jacobian (column-major, leading dimension ld).
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace vorn::test::lsq {

// One least-squares test case: m residuals in n unknowns, a starting point x0 of n values, and
// callbacks that evaluate at a caller-owned x. A zero published_norm marks a problem whose
// residuals can reach zero. The std::function members must be assigned after aggregate
// initialisation, which is why each factory passes {} for them.
struct Problem {
    std::string name;
    // Every factory here builds m at least n; fvec writes m values and fjac fills an m by n block.
    int m = 0, n = 0;
    std::vector<double> x0;
    double published_norm = 0.0;  // final Euclidean norm of the residuals
    // Writes exactly m residuals into f; it reads x but never changes it.
    std::function<void(const double* x, double* f)> fvec;
    // Writes the derivative of residual i with respect to x[j] at fj[i + j * ld]; ld must be at
    // least m so that columns do not overlap.
    std::function<void(const double* x, double* fj, int ld)> fjac;
};

namespace detail {

// 8 atan(1) is 2 pi, computed at run time rather than written as a literal.
inline const double kTwoPi = 8.0 * std::atan(1.0);

// Residual i is x_i (for i below n) minus 2 sum(x) / m minus 1, so the Jacobian is constant. For m
// = 10 and n = 5 the published norm is sqrt(5), about 2.236.
inline Problem linear_full_rank(int m, int n) {
    Problem p{"linear full rank", m, n, std::vector<double>(n, 1.0), std::sqrt(double(m - n)), {}, {}};
    // m and n are captured by value because the returned Problem outlives this call; capturing by
    // reference would leave dangling references.
    p.fvec = [m, n](const double* x, double* f) {
        double sum = 0.0;
        for (int j = 0; j < n; ++j) sum += x[j];
        // With x0 all ones, m = 10 and n = 5, t = 2 * 5 / 10 + 1 = 2, so every residual starts at
        // -2 and the first five become -1.
        const double t = 2.0 * sum / m + 1.0;
        for (int i = 0; i < m; ++i) f[i] = -t;
        // Only the first n rows carry their own x_j; rows n through m-1 keep -t.
        for (int j = 0; j < n; ++j) f[j] += x[j];
    };
    p.fjac = [m, n](const double*, double* fj, int ld) {
        // The entry is 1 - 2/m on the diagonal and -2/m elsewhere, including rows at or beyond n,
        // where i never equals j.
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < m; ++i) fj[i + j * ld] = (i == j ? 1.0 : 0.0) - 2.0 / m;
    };
    return p;
}

// Every residual is (i + 1) times the same weighted sum minus 1, so all Jacobian columns are
// multiples of one vector and the Jacobian has rank 1.
inline Problem linear_rank1(int m, int n) {
    // For m = 10 this norm is sqrt(10 * 9 / 42) = sqrt(90 / 42), about 1.464.
    Problem p{"linear rank 1", m, n, std::vector<double>(n, 1.0),
              std::sqrt(double(m) * (m - 1) / (2.0 * (2 * m + 1))), {}, {}};
    p.fvec = [m, n](const double* x, double* f) {
        double sum = 0.0;
        for (int j = 0; j < n; ++j) sum += (j + 1) * x[j];
        // i runs from 0, so the row weights are 1 through m.
        for (int i = 0; i < m; ++i) f[i] = (i + 1) * sum - 1.0;
    };
    p.fjac = [m, n](const double*, double* fj, int ld) {
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < m; ++i) fj[i + j * ld] = double(i + 1) * (j + 1);
    };
    return p;
}

// The same rank-1 shape, but the first and last columns and the last row are zero. For m = 10 the
// published norm is sqrt(124 / 34), about 1.910.
inline Problem linear_rank1_zero(int m, int n) {
    Problem p{"linear rank 1, zero columns and rows", m, n, std::vector<double>(n, 1.0),
              std::sqrt((double(m) * m + 3.0 * m - 6.0) / (2.0 * (2 * m - 3))), {}, {}};
    p.fvec = [m, n](const double* x, double* f) {
        double sum = 0.0;
        // The loop skips j = 0 and j = n - 1, so x[0] and x[n-1] never affect any residual, and
        // their Jacobian columns are zero.
        for (int j = 1; j < n - 1; ++j) sum += (j + 1) * x[j];
        // The row weight is i, not i + 1, so row 0 is -1 regardless of x.
        for (int i = 0; i < m; ++i) f[i] = i * sum - 1.0;
        // Overwrites the last row to a constant, which matches the zero last row of the Jacobian.
        f[m - 1] = -1.0;
    };
    p.fjac = [m, n](const double*, double* fj, int ld) {
        // The zero pattern must follow fvec exactly: the two skipped columns, the overwritten last
        // row, and row 0 through its factor i.
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < m; ++i)
                fj[i + j * ld] = (j == 0 || j == n - 1 || i == m - 1) ? 0.0 : double(i) * (j + 1);
    };
    return p;
}

// Two residuals, 10 (x1 - x0^2) and 1 - x0, both zero at (1, 1). From (-1.2, 1) they start at
// (-4.4, 2.2).
inline Problem rosenbrock() {
    Problem p{"Rosenbrock", 2, 2, {-1.2, 1.0}, 0.0, {}, {}};
    p.fvec = [](const double* x, double* f) {
        f[0] = 10.0 * (x[1] - x[0] * x[0]);
        f[1] = 1.0 - x[0];
    };
    // Column-major with leading dimension ld: fj[0] and fj[1] form column 0 (d/dx0), and fj[ld]
    // and fj[ld + 1] form column 1.
    p.fjac = [](const double* x, double* fj, int ld) {
        fj[0] = -20.0 * x[0];
        fj[1] = -1.0;
        fj[ld] = 10.0;
        fj[1 + ld] = 0.0;
    };
    return p;
}

// theta is the angle of (x0, x1) in turns. Residuals push x2 toward 10 theta and the radius toward
// 1. At the start (-1, 0, 0), theta = 0.5, so the residuals are (-50, 0, 0).
inline Problem helical_valley() {
    Problem p{"helical valley", 3, 3, {-1.0, 0.0, 0.0}, 0.0, {}, {}};
    p.fvec = [](const double* x, double* f) {
        // On the x0 = 0 axis the angle is set directly to a quarter turn, signed by x1, with no
        // division.
        double th = x[1] < 0.0 ? -0.25 : 0.25;
        if (x[0] > 0.0) th = std::atan(x[1] / x[0]) / kTwoPi;
        // For negative x0, adding half a turn moves atan's result into the left half-plane.
        if (x[0] < 0.0) th = std::atan(x[1] / x[0]) / kTwoPi + 0.5;
        const double r = std::sqrt(x[0] * x[0] + x[1] * x[1]);
        f[0] = 10.0 * (x[2] - 10.0 * th);
        f[1] = 10.0 * (r - 1.0);
        f[2] = x[2];
    };
    // The theta derivatives are -x1 / (2 pi r^2) and x0 / (2 pi r^2), scaled by -100; the radius
    // derivatives are x0 / r and x1 / r, scaled by 10.
    p.fjac = [](const double* x, double* fj, int ld) {
        const double r2 = x[0] * x[0] + x[1] * x[1];
        const double r = std::sqrt(r2);
        fj[0] = 100.0 * x[1] / (kTwoPi * r2);
        fj[ld] = -100.0 * x[0] / (kTwoPi * r2);
        fj[2 * ld] = 10.0;
        fj[1] = 10.0 * x[0] / r;
        fj[1 + ld] = 10.0 * x[1] / r;
        fj[1 + 2 * ld] = 0.0;
        fj[2] = 0.0;
        fj[2 + ld] = 0.0;
        fj[2 + 2 * ld] = 1.0;
    };
    return p;
}

// Zero residual at x = 0, where the last two Jacobian rows vanish, so the Jacobian is singular at
// the solution. From (3, -1, 0, 1) the residuals are about (-7, -2.236, 1, 12.65).
inline Problem powell_singular() {
    Problem p{"Powell singular", 4, 4, {3.0, -1.0, 0.0, 1.0}, 0.0, {}, {}};
    p.fvec = [](const double* x, double* f) {
        f[0] = x[0] + 10.0 * x[1];
        f[1] = std::sqrt(5.0) * (x[2] - x[3]);
        f[2] = (x[1] - 2.0 * x[2]) * (x[1] - 2.0 * x[2]);
        f[3] = std::sqrt(10.0) * (x[0] - x[3]) * (x[0] - x[3]);
    };
    p.fjac = [](const double* x, double* fj, int ld) {
        // Only eight entries are nonzero, so the whole m by n block is cleared first, leaving no
        // stale values.
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) fj[i + j * ld] = 0.0;
        fj[0] = 1.0;
        fj[ld] = 10.0;
        fj[1 + 2 * ld] = std::sqrt(5.0);
        fj[1 + 3 * ld] = -std::sqrt(5.0);
        fj[2 + ld] = 2.0 * (x[1] - 2.0 * x[2]);
        fj[2 + 2 * ld] = -4.0 * (x[1] - 2.0 * x[2]);
        fj[3] = 2.0 * std::sqrt(10.0) * (x[0] - x[3]);
        fj[3 + 3 * ld] = -2.0 * std::sqrt(10.0) * (x[0] - x[3]);
    };
    return p;
}

// Two cubic residuals in x1 that are linear in x0. The published norm of about 6.999 is nonzero:
// the residuals do not reach zero on this run.
inline Problem freudenstein_roth() {
    Problem p{"Freudenstein and Roth", 2, 2, {0.5, -2.0}, 0.6998875e1, {}, {}};
    p.fvec = [](const double* x, double* f) {
        f[0] = -13.0 + x[0] + ((5.0 - x[1]) * x[1] - 2.0) * x[1];
        f[1] = -29.0 + x[0] + ((1.0 + x[1]) * x[1] - 14.0) * x[1];
    };
    p.fjac = [](const double* x, double* fj, int ld) {
        fj[0] = 1.0;
        fj[1] = 1.0;
        // Derivative of 5 x1^2 - x1^3 - 2 x1, rearranged as x1 (10 - 3 x1) - 2.
        fj[ld] = x[1] * (10.0 - 3.0 * x[1]) - 2.0;
        fj[1 + ld] = x[1] * (2.0 + 3.0 * x[1]) - 14.0;
    };
    return p;
}

// The y tables are function-local statics, so the captureless lambdas can read them after bard()
// returns.
inline Problem bard() {
    static const double y[15] = {0.14, 0.18, 0.22, 0.25, 0.29, 0.32, 0.35, 0.39,
                                 0.37, 0.58, 0.73, 0.96, 1.34, 2.10, 4.39};
    Problem p{"Bard", 15, 3, {1.0, 1.0, 1.0}, 0.9063596e-1, {}, {}};
    p.fvec = [](const double* x, double* f) {
        for (int i = 0; i < 15; ++i) {
            // u rises from 1 to 15, v falls from 15 to 1, and w is their minimum. For example, i =
            // 7 gives u = v = w = 8, and i = 14 gives u = 15, v = w = 1.
            const double u = i + 1, v = 15 - i, w = std::min(u, v);
            f[i] = y[i] - (x[0] + u / (v * x[1] + w * x[2]));
        }
    };
    p.fjac = [](const double* x, double* fj, int ld) {
        for (int i = 0; i < 15; ++i) {
            const double u = i + 1, v = 15 - i, w = std::min(u, v);
            const double d = v * x[1] + w * x[2];
            fj[i] = -1.0;
            // The model term is -u / d, whose derivative with respect to x1 is u v / d^2; with
            // respect to x2 it is u w / d^2.
            fj[i + ld] = u * v / (d * d);
            fj[i + 2 * ld] = u * w / (d * d);
        }
    };
    return p;
}

// A rational model x0 (u^2 + u x1) / (u^2 + u x2 + x3) fitted to 11 (u, y) pairs.
inline Problem kowalik_osborne() {
    static const double y[11] = {0.1957, 0.1947, 0.1735, 0.1600, 0.0844, 0.0627,
                                 0.0456, 0.0342, 0.0323, 0.0235, 0.0246};
    static const double u[11] = {4.0, 2.0, 1.0, 0.5, 0.25, 0.167, 0.125, 0.1, 0.0833, 0.0714, 0.0625};
    Problem p{"Kowalik and Osborne", 11, 4, {0.25, 0.39, 0.415, 0.39}, 0.1753584e-1, {}, {}};
    p.fvec = [](const double* x, double* f) {
        for (int i = 0; i < 11; ++i)
            f[i] = y[i] - x[0] * (u[i] * u[i] + u[i] * x[1]) / (u[i] * u[i] + u[i] * x[2] + x[3]);
    };
    p.fjac = [](const double* x, double* fj, int ld) {
        for (int i = 0; i < 11; ++i) {
            const double a = u[i] * u[i] + u[i] * x[1];
            const double d = u[i] * u[i] + u[i] * x[2] + x[3];
            fj[i] = -a / d;
            fj[i + ld] = -x[0] * u[i] / d;
            // Only the denominator depends on x2 and x3, so these two columns differ only by the
            // factor u.
            fj[i + 2 * ld] = x[0] * a * u[i] / (d * d);
            fj[i + 3 * ld] = x[0] * a / (d * d);
        }
    };
    return p;
}

// An exponential model x0 exp(x1 / (50 + 5 i + x2)) fitted to 16 values. At the start the first
// denominator is 300, giving an exponent of about 13.3.
inline Problem meyer() {
    static const double y[16] = {34780.0, 28610.0, 23650.0, 19630.0, 16370.0, 13720.0, 11540.0, 9744.0,
                                 8261.0,  7030.0,  6005.0,  5147.0,  4427.0,  3820.0,  3307.0,  2872.0};
    Problem p{"Meyer", 16, 3, {0.02, 4000.0, 250.0}, 0.9377945e1, {}, {}};
    p.fvec = [](const double* x, double* f) {
        for (int i = 0; i < 16; ++i) f[i] = x[0] * std::exp(x[1] / (45.0 + 5.0 * (i + 1) + x[2])) - y[i];
    };
    p.fjac = [](const double* x, double* fj, int ld) {
        for (int i = 0; i < 16; ++i) {
            // 45 + 5 (i + 1) gives 50 for i = 0 and 125 for i = 15.
            const double d = 45.0 + 5.0 * (i + 1) + x[2];
            const double e = std::exp(x[1] / d);
            fj[i] = e;
            fj[i + ld] = x[0] * e / d;
            fj[i + 2 * ld] = -x[0] * x[1] * e / (d * d);
        }
    };
    return p;
}

// Has 31 residuals for any n. The code reads x[1], so it needs n of at least 2; the list uses 6
// and 9, each with its own published norm.
inline Problem watson(int n, double norm) {
    Problem p{"Watson " + std::to_string(n), 31, n, std::vector<double>(n, 0.0), norm, {}, {}};
    p.fvec = [n](const double* x, double* f) {
        // Each of the first 29 residuals uses t = (i + 1) / 29, which runs up to 1.
        for (int i = 0; i < 29; ++i) {
            const double t = (i + 1) / 29.0;
            double s1 = 0.0, tp = 1.0;
            // s1 is the sum of j x_j t^(j-1), so tp starts at t^0 for j = 1.
            for (int j = 1; j < n; ++j) {
                s1 += j * x[j] * tp;
                tp *= t;
            }
            double s2 = 0.0;
            tp = 1.0;
            for (int j = 0; j < n; ++j) {
                s2 += x[j] * tp;
                tp *= t;
            }
            f[i] = s1 - s2 * s2 - 1.0;
        }
        // The last two residuals tie x0 and x1 to the values 0 and x0^2 + 1.
        f[29] = x[0];
        f[30] = x[1] - x[0] * x[0] - 1.0;
    };
    p.fjac = [n](const double* x, double* fj, int ld) {
        for (int i = 0; i < 29; ++i) {
            const double t = (i + 1) / 29.0;
            double s2 = 0.0, tp = 1.0;
            for (int j = 0; j < n; ++j) {
                s2 += x[j] * tp;
                tp *= t;
            }
            // tjm1 starts at 0, so column 0 gets 0 - 2 s2, which is its exact derivative.
            double tj = 1.0, tjm1 = 0.0;  // t^j and t^(j-1)
            for (int j = 0; j < n; ++j) {
                fj[i + j * ld] = j * tjm1 - 2.0 * s2 * tj;
                tjm1 = tj;
                tj *= t;
            }
        }
        // Rows 29 and 30 are cleared before their three nonzero entries are set.
        for (int j = 0; j < n; ++j) {
            fj[29 + j * ld] = 0.0;
            fj[30 + j * ld] = 0.0;
        }
        fj[29] = 1.0;
        fj[30] = -2.0 * x[0];
        fj[30 + ld] = 1.0;
    };
    return p;
}

// Zero residual at (1, 10, 1), where each row reduces to (e^-t - e^-10t)(1 - x2) = 0. The start is
// (0, 10, 20).
inline Problem box3d() {
    Problem p{"Box 3-dimensional", 10, 3, {0.0, 10.0, 20.0}, 0.0, {}, {}};
    p.fvec = [](const double* x, double* f) {
        for (int i = 0; i < 10; ++i) {
            const double t = 0.1 * (i + 1);
            // t steps by 0.1 from 0.1 to 1.0.
            f[i] = std::exp(-t * x[0]) - std::exp(-t * x[1]) - x[2] * (std::exp(-t) - std::exp(-10.0 * t));
        }
    };
    p.fjac = [](const double* x, double* fj, int ld) {
        for (int i = 0; i < 10; ++i) {
            const double t = 0.1 * (i + 1);
            fj[i] = -t * std::exp(-t * x[0]);
            fj[i + ld] = t * std::exp(-t * x[1]);
            fj[i + 2 * ld] = -(std::exp(-t) - std::exp(-10.0 * t));
        }
    };
    return p;
}

// Each residual is 2 + 2k minus e^(k x0) + e^(k x1) for k = 1 through 10. Its published norm of
// about 11.15 is nonzero.
inline Problem jennrich_sampson() {
    Problem p{"Jennrich and Sampson", 10, 2, {0.3, 0.4}, 0.1115178e2, {}, {}};
    p.fvec = [](const double* x, double* f) {
        for (int i = 0; i < 10; ++i) {
            const double k = i + 1;
            f[i] = 2.0 + 2.0 * k - (std::exp(k * x[0]) + std::exp(k * x[1]));
        }
    };
    p.fjac = [](const double* x, double* fj, int ld) {
        for (int i = 0; i < 10; ++i) {
            const double k = i + 1;
            fj[i] = -k * std::exp(k * x[0]);
            fj[i + ld] = -k * std::exp(k * x[1]);
        }
    };
    return p;
}

// Each residual is the sum of two squares, so the residuals cannot be negative. The published norm
// is about 292.95.
inline Problem brown_dennis() {
    Problem p{"Brown and Dennis", 20, 4, {25.0, 5.0, -5.0, -1.0}, 0.2929542e3, {}, {}};
    p.fvec = [](const double* x, double* f) {
        for (int i = 0; i < 20; ++i) {
            // t runs from 0.2 to 4.0 in steps of 0.2.
            const double t = (i + 1) / 5.0;
            const double a = x[0] + t * x[1] - std::exp(t);
            const double b = x[2] + std::sin(t) * x[3] - std::cos(t);
            f[i] = a * a + b * b;
        }
    };
    p.fjac = [](const double* x, double* fj, int ld) {
        for (int i = 0; i < 20; ++i) {
            const double t = (i + 1) / 5.0;
            const double a = x[0] + t * x[1] - std::exp(t);
            const double b = x[2] + std::sin(t) * x[3] - std::cos(t);
            fj[i] = 2.0 * a;
            fj[i + ld] = 2.0 * a * t;
            fj[i + 2 * ld] = 2.0 * b;
            fj[i + 3 * ld] = 2.0 * b * std::sin(t);
        }
    };
    return p;
}

// Shifted Chebyshev polynomials on [0, 1]: the mean over the x of T_i minus its integral.
inline Problem chebyquad(int n, double norm) {
    std::vector<double> x0(n);
    // The start spaces the n points evenly inside (0, 1): 1/9 through 8/9 for n = 8.
    for (int j = 0; j < n; ++j) x0[j] = (j + 1.0) / (n + 1.0);
    Problem p{"Chebyquad " + std::to_string(n), n, n, x0, norm, {}, {}};
    p.fvec = [n](const double* x, double* f) {
        for (int i = 0; i < n; ++i) f[i] = 0.0;
        for (int j = 0; j < n; ++j) {
            // y = 2x - 1 maps [0, 1] onto [-1, 1], where the recurrence T_(k+1) = 2y T_k - T_(k-1)
            // applies.
            const double y = 2.0 * x[j] - 1.0;
            double t0 = 1.0, t1 = y;
            // Residual i accumulates T_(i+1), so row 0 holds T_1 and degree 0 is never used.
            for (int i = 0; i < n; ++i) {
                f[i] += t1;
                const double t2 = 2.0 * y * t1 - t0;
                t0 = t1;
                t1 = t2;
            }
        }
        for (int i = 0; i < n; ++i) {
            f[i] /= n;
            // Odd-degree polynomials integrate to zero. For even degree k the constant 1 / (k^2 -
            // 1) is added; k = 2 adds 1/3.
            if ((i + 1) % 2 == 0) f[i] += 1.0 / ((i + 1.0) * (i + 1.0) - 1.0);
        }
    };
    p.fjac = [n](const double* x, double* fj, int ld) {
        for (int j = 0; j < n; ++j) {
            const double y = 2.0 * x[j] - 1.0;
            // d tracks 2 T_k'(y), the x-derivative through y = 2x - 1. It starts at D_0 = 0 and
            // D_1 = 2.
            double t0 = 1.0, t1 = y, d0 = 0.0, d1 = 2.0;
            for (int i = 0; i < n; ++i) {
                fj[i + j * ld] = d1 / n;
                const double t2 = 2.0 * y * t1 - t0;
                // This comes from differentiating the recurrence and scaling by 2: D_(k+1) = 4 T_k
                // + 2y D_k - D_(k-1).
                const double d2 = 4.0 * t1 + 2.0 * y * d1 - d0;
                t0 = t1;
                t1 = t2;
                d0 = d1;
                d1 = d2;
            }
        }
    };
    return p;
}

inline Problem brown_almost_linear(int n) {
    Problem p{"Brown almost-linear " + std::to_string(n), n, n, std::vector<double>(n, 0.5), 0.0, {}, {}};
    p.fvec = [n](const double* x, double* f) {
        double sum = 0.0, prod = 1.0;
        for (int j = 0; j < n; ++j) {
            sum += x[j];
            prod *= x[j];
        }
        // x_i appears in both its own term and the sum, which gives the 2 on the Jacobian
        // diagonal.
        for (int i = 0; i < n - 1; ++i) f[i] = x[i] + sum - (n + 1);
        f[n - 1] = prod - 1.0;
    };
    p.fjac = [n](const double* x, double* fj, int ld) {
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < n - 1; ++i) fj[i + j * ld] = i == j ? 2.0 : 1.0;
            double prod = 1.0;
            // Multiplying the other x_k directly, instead of dividing the full product by x_j,
            // still gives the derivative when x_j is zero.
            for (int k = 0; k < n; ++k)
                if (k != j) prod *= x[k];
            fj[n - 1 + j * ld] = prod;
        }
    };
    return p;
}

// A constant plus two decaying exponentials, fitted to 33 values; the published norm is about
// 0.00739.
inline Problem osborne1() {
    static const double y[33] = {0.844, 0.908, 0.932, 0.936, 0.925, 0.908, 0.881, 0.850, 0.818, 0.784, 0.751,
                                 0.718, 0.685, 0.658, 0.628, 0.603, 0.580, 0.558, 0.538, 0.522, 0.506, 0.490,
                                 0.478, 0.467, 0.457, 0.448, 0.438, 0.431, 0.424, 0.420, 0.414, 0.411, 0.406};
    Problem p{"Osborne 1", 33, 5, {0.5, 1.5, -1.0, 0.01, 0.02}, 0.7392493e-2, {}, {}};
    p.fvec = [](const double* x, double* f) {
        for (int i = 0; i < 33; ++i) {
            // t = 10 i reaches 320, so x3 and x4 set decay rates per unit of t.
            const double t = 10.0 * i;
            f[i] = y[i] - (x[0] + x[1] * std::exp(-t * x[3]) + x[2] * std::exp(-t * x[4]));
        }
    };
    p.fjac = [](const double* x, double* fj, int ld) {
        for (int i = 0; i < 33; ++i) {
            const double t = 10.0 * i;
            const double e4 = std::exp(-t * x[3]), e5 = std::exp(-t * x[4]);
            fj[i] = -1.0;
            fj[i + ld] = -e4;
            fj[i + 2 * ld] = -e5;
            fj[i + 3 * ld] = t * x[1] * e4;
            fj[i + 4 * ld] = t * x[2] * e5;
        }
    };
    return p;
}

// A decaying exponential plus three Gaussian bumps centred at x8, x9 and x10. The model has 11
// unknowns, fitted to 65 values.
inline Problem osborne2() {
    static const double y[65] = {
        1.366, 1.191, 1.112, 1.013, 0.991, 0.885, 0.831, 0.847, 0.786, 0.725, 0.746, 0.679, 0.608,
        0.655, 0.616, 0.606, 0.602, 0.626, 0.651, 0.724, 0.649, 0.649, 0.694, 0.644, 0.624, 0.661,
        0.612, 0.558, 0.533, 0.495, 0.500, 0.423, 0.395, 0.375, 0.372, 0.391, 0.396, 0.405, 0.428,
        0.429, 0.523, 0.562, 0.607, 0.653, 0.672, 0.708, 0.633, 0.668, 0.645, 0.632, 0.591, 0.559,
        0.597, 0.625, 0.739, 0.710, 0.729, 0.720, 0.636, 0.581, 0.428, 0.292, 0.162, 0.098, 0.054};
    Problem p{"Osborne 2", 65, 11, {1.3, 0.65, 0.65, 0.7, 0.6, 3.0, 5.0, 7.0, 2.0, 4.5, 5.5}, 0.2003440, {}, {}};
    p.fvec = [](const double* x, double* f) {
        for (int i = 0; i < 65; ++i) {
            // t runs from 0 to 6.4 in steps of 0.1.
            const double t = i / 10.0;
            const double a = t - x[8], b = t - x[9], c = t - x[10];
            f[i] = y[i] - (x[0] * std::exp(-t * x[4]) + x[1] * std::exp(-a * a * x[5]) +
                           x[2] * std::exp(-b * b * x[6]) + x[3] * std::exp(-c * c * x[7]));
        }
    };
    p.fjac = [](const double* x, double* fj, int ld) {
        for (int i = 0; i < 65; ++i) {
            const double t = i / 10.0;
            const double a = t - x[8], b = t - x[9], c = t - x[10];
            const double e1 = std::exp(-t * x[4]), e2 = std::exp(-a * a * x[5]), e3 = std::exp(-b * b * x[6]),
                         e4 = std::exp(-c * c * x[7]);
            fj[i] = -e1;
            fj[i + ld] = -e2;
            fj[i + 2 * ld] = -e3;
            fj[i + 3 * ld] = -e4;
            fj[i + 4 * ld] = t * x[0] * e1;
            fj[i + 5 * ld] = a * a * x[1] * e2;
            fj[i + 6 * ld] = b * b * x[2] * e3;
            fj[i + 7 * ld] = c * c * x[3] * e4;
            // Differentiating exp(-a^2 x5) with respect to x8, where a = t - x8, gives 2 a x5 e2,
            // which the minus sign of the residual negates.
            fj[i + 8 * ld] = -2.0 * a * x[1] * x[5] * e2;
            fj[i + 9 * ld] = -2.0 * b * x[2] * x[6] * e3;
            fj[i + 10 * ld] = -2.0 * c * x[3] * x[7] * e4;
        }
    };
    return p;
}

}  // namespace detail

// The problems at their standard starting points.
inline std::vector<Problem> problems() {
    using namespace detail;
    // Builds 20 fresh problems on each call, each with its size, starting point and published norm
    // fixed here. Watson and Chebyquad take their norms as arguments because the norm depends on
    // n.
    return {linear_full_rank(10, 5),   linear_full_rank(50, 5), linear_rank1(10, 5),
            linear_rank1_zero(10, 5),  rosenbrock(),            helical_valley(),
            powell_singular(),         freudenstein_roth(),     bard(),
            kowalik_osborne(),         meyer(),                 watson(6, 0.4782959e-1),
            watson(9, 0.1183115e-2),   box3d(),                 jennrich_sampson(),
            brown_dennis(),            chebyquad(8, 0.5930324e-1), brown_almost_linear(10),
            osborne1(),                osborne2()};
}

}  // namespace vorn::test::lsq
