// gtdgen: computes the G-coefficient tables of the chain O(3) > O and writes them as a package data
// folder: OUTDIR/gtd/nbg199 (section starts, "(I10)", 201 lines) and OUTDIR/gtd/gjc199.bd (12-byte
// direct-access records: int32 key, float64 value, little-endian).
//
// Usage: gtdgen OUTDIR [JMAX]
//   JMAX (default 199) limits the sections that receive entries; the sections above it are written
//   empty, so the index file keeps its 201 lines (its check value then differs from the full table's,
//   and such a folder is only good for quick tests).
//
// The functions. For angular momentum J, the function of cubic species C, multiplicity index N and
// component sigma is sum_M G(J; N, C, sigma; M) |J, M>, built from the structure of O:
//
//  * The rotation C4z multiplies |J, M> by exp(-i M pi/2), so the space splits into residue classes
//    of M modulo 4. Class 0 holds A1, E sigma 1 and F1 sigma 3; class 2 holds A2, E sigma 2 and F2
//    sigma 3; the odd classes hold sigma 1 and 2 of F1 and F2.
//  * The rotation C2y maps |J, M> to (-1)^(J+M) |J, -M>. A1, A2 and E (first class) are even under it,
//    the sigma-3 components of F1 and F2 (second class) odd, so each even class splits into a
//    first-class sector, G(M) = (-1)^J G(-M), and a second-class sector, G(M) = -(-1)^J G(-M). The
//    second-class sector of class 0 is F1 sigma 3 entirely, that of class 2 is F2 sigma 3 entirely.
//  * In the first-class sectors the part Q = P C4x P of the rotation C4x that stays in the class (its
//    matrix is d^J(pi/2), since exp(i(M' - M) pi/2) = 1 there) has the eigenvalue 1 on A1 and -1/2 on
//    E sigma 1 (class 0), and -1 on A2 and +1/2 on E sigma 2 (class 2). The species projectors are
//    therefore linear in Q: P(A1) = (2Q + 1)/3, P(E1) = 2(1 - Q)/3, P(A2) = (1 - 2Q)/3.
//  * The multiplicity basis of a species is the Gram-Schmidt basis of the columns of its projector,
//    taken in the order of largest remaining norm (ties to the smaller |M|); each function is then
//    positive on the projection of its pivot. In the second-class sectors the projector is the
//    identity, so F sigma 3 number N is the N-th symmetrised |J, +-M> pair in ascending |M|.
//  * E sigma 2 = -(2/sqrt3) times the class-2 part of C4x applied to E sigma 1, C4x = D(-pi/2, pi/2,
//    pi/2); F sigma 1 = C3 applied to F sigma 3, C3 = D(0, pi/2, pi/2), the same sign for F1 and F2.
//    The lookup derives F sigma 2 from sigma 1 (factor PC(C) i^(-M)).
//  * Phases: a first-class function is real for J even and i times real for J odd, a second-class
//    one the other way round; the stored value is the real factor at M = -|M|. Where the function is
//    i times real, its coefficient at M = 0 vanishes by the C2y symmetry and no entry is written.
//
// Wigner's small d at pi/2 comes from the eigenvector recurrence of Jx: column M of d(pi/2) is the
// eigenvector of Jx with eigenvalue M (Condon-Shortley phases), run from M' = J down to M' = 0, where
// it is stable, and completed by the symmetries of d(pi/2).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/fio/format.hpp"
#include "common/fio/records.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/stop.hpp"

namespace vorn::gtdgen {

namespace {

constexpr int kJmaxFull = 199;
constexpr int kSpeciesA1 = 1, kSpeciesA2 = 2, kSpeciesE = 3, kSpeciesF1 = 4, kSpeciesF2 = 5;

// Self-check tolerance of the construction (norms, leftovers, vanishing parts).
constexpr double kTol = 1e-9;

int g_argc = 0;
char** g_argv = nullptr;

// " !!! GTDGEN : STOP ON ERROR", nothing after it.
const vorn::Stop& gtdgen_stop() {
    static const vorn::Stop stop("GTDGEN", 6, vorn::Stop::End::Bare);
    return stop;
}

[[noreturn]] void fail(std::string_view what) { gtdgen_stop()({fio::format("(' !!! GTDGEN : ',A)", what)}); }

// Wigner's d^J(pi/2) as a dense (2J+1) x (2J+1) matrix, element (M', M) at [(M'+J)(2J+1) + M+J].
class SmallD {
public:
    explicit SmallD(int j) : j_(j), n_(2 * j + 1), d_(static_cast<std::size_t>(n_) * n_, 0.0) {
        std::vector<double> v(static_cast<std::size_t>(j + 2), 0.0);
        auto a = [j](int mp) { return std::sqrt(static_cast<double>(j + mp) * (j - mp + 1)); };
        for (int m = 0; m <= j; ++m) {
            // Jx v = m v:  a(M') v(M'-1) + a(M'+1) v(M'+1) = 2m v(M'),  with d(J, m) of sign (-1)^(J-m).
            std::fill(v.begin(), v.end(), 0.0);
            v[static_cast<std::size_t>(j)] = ((j - m) % 2 == 0) ? 1.0 : -1.0;
            for (int mp = j; mp >= 1; --mp) {
                const double up = (mp < j) ? a(mp + 1) * v[static_cast<std::size_t>(mp + 1)] : 0.0;
                // From the edge inwards the column grows by at most 2^J (about 1e60): no rescaling needed.
                v[static_cast<std::size_t>(mp - 1)] = (2.0 * m * v[static_cast<std::size_t>(mp)] - up) / a(mp);
            }
            // d(-M', M) = (-1)^(J+M) d(M', M) completes the column: normalise it.
            double norm2 = v[0] * v[0];
            for (int mp = 1; mp <= j; ++mp) norm2 += 2.0 * v[static_cast<std::size_t>(mp)] * v[static_cast<std::size_t>(mp)];
            const double s = 1.0 / std::sqrt(norm2);
            const double sneg = ((j + m) % 2 == 0) ? 1.0 : -1.0;
            for (int mp = 0; mp <= j; ++mp) {
                const double x = v[static_cast<std::size_t>(mp)] * s;
                set(mp, m, x);
                set(-mp, m, sneg * x);
            }
        }
        // d(M', -M) = (-1)^(J+M') d(M', M).
        for (int m = 1; m <= j; ++m) {
            for (int mp = -j; mp <= j; ++mp) set(mp, -m, (((j + mp) % 2 + 2) % 2 == 0 ? 1.0 : -1.0) * (*this)(mp, m));
        }
    }
    double operator()(int mp, int m) const { return d_[index(mp, m)]; }

private:
    std::size_t index(int mp, int m) const {
        return static_cast<std::size_t>(mp + j_) * static_cast<std::size_t>(n_) + static_cast<std::size_t>(m + j_);
    }
    void set(int mp, int m, double x) { d_[index(mp, m)] = x; }
    int j_, n_;
    std::vector<double> d_;
};

// A real coefficient vector over M = -J..J (the function is i^iph times it).
using Coeffs = std::vector<double>;

// A C2y sector of one even residue class: the vectors (|J,-M> + s|J,M>)/sqrt2 for M > 0 in the class,
// and |J,0> when the class is 0 and s = +1.
struct Sector {
    int j = 0;
    int residue = 0;  // 0 or 2
    int sign = 1;     // s: G(M) = s G(-M)
    std::vector<int> labels;  // the M >= 0 of the basis vectors, ascending

    Sector(int jj, int r, int s) : j(jj), residue(r), sign(s) {
        for (int m = r; m <= jj; m += 4) {
            if (m == 0 && s != 1) continue;
            labels.push_back(m);
        }
    }
    std::size_t dim() const { return labels.size(); }

    // The coefficient vector over M of a vector given in this sector's basis.
    Coeffs expand(const std::vector<double>& x) const {
        Coeffs c(static_cast<std::size_t>(2 * j + 1), 0.0);
        const double h = 1.0 / std::sqrt(2.0);
        for (std::size_t a = 0; a < labels.size(); ++a) {
            const int m = labels[a];
            if (m == 0) {
                c[static_cast<std::size_t>(j)] = x[a];
            } else {
                c[static_cast<std::size_t>(j - m)] = h * x[a];
                c[static_cast<std::size_t>(j + m)] = sign * h * x[a];
            }
        }
        return c;
    }

    // The matrix of d(pi/2) between the basis vectors (symmetric: both in one class).
    std::vector<double> q_matrix(const SmallD& d) const {
        const std::size_t n = dim();
        std::vector<double> q(n * n, 0.0);
        const double h = 1.0 / std::sqrt(2.0);
        auto parts = [&](int m, std::vector<std::pair<int, double>>& out) {
            out.clear();
            if (m == 0) {
                out.push_back({0, 1.0});
            } else {
                out.push_back({-m, h});
                out.push_back({m, sign * h});
            }
        };
        std::vector<std::pair<int, double>> pa, pb;
        for (std::size_t a = 0; a < n; ++a) {
            parts(labels[a], pa);
            for (std::size_t b = 0; b < n; ++b) {
                parts(labels[b], pb);
                double s = 0.0;
                for (auto [ma, xa] : pa)
                    for (auto [mb, xb] : pb) s += xa * d(ma, mb) * xb;
                q[a * n + b] = s;
            }
        }
        return q;
    }
};

// Orthonormal basis of the range of the symmetric projector p (n x n) of known rank: Gram-Schmidt
// over its columns, each step taking the column of largest remaining norm (a later column must exceed
// by a relative 1e-9 to win, so near-ties go to the smaller |M|). Each vector is positive on its pivot.
std::vector<std::vector<double>> projector_basis(const std::vector<double>& p, std::size_t n, int rank,
                                                 std::string_view what) {
    std::vector<std::vector<double>> res(n, std::vector<double>(n));
    for (std::size_t b = 0; b < n; ++b)
        for (std::size_t a = 0; a < n; ++a) res[b][a] = p[a * n + b];
    std::vector<std::vector<double>> basis;
    auto dot = [n](const std::vector<double>& x, const std::vector<double>& y) {
        double s = 0.0;
        for (std::size_t k = 0; k < n; ++k) s += x[k] * y[k];
        return s;
    };
    std::vector<bool> used(n, false);
    for (int k = 0; k < rank; ++k) {
        std::size_t best = n;
        double bn = -1.0;
        for (std::size_t b = 0; b < n; ++b) {
            if (used[b]) continue;
            const double nb = dot(res[b], res[b]);
            if (nb > bn * (1.0 + 1e-9)) {
                best = b;
                bn = nb;
            }
        }
        if (best == n || bn < 1e-6) fail(std::string(what) + ": PROJECTOR RANK TOO SMALL");
        used[best] = true;
        std::vector<double> q = res[best];
        // A second orthogonalisation against the vectors found keeps the basis orthonormal to rounding.
        for (const auto& e : basis) {
            const double c = dot(e, q);
            for (std::size_t a = 0; a < n; ++a) q[a] -= c * e[a];
        }
        const double s = 1.0 / std::sqrt(dot(q, q));
        for (auto& x : q) x *= s;
        if (q[best] <= 0.0) fail(std::string(what) + ": PIVOT SIGN");
        for (std::size_t b = 0; b < n; ++b) {
            if (used[b]) continue;
            const double c = dot(q, res[b]);
            for (std::size_t a = 0; a < n; ++a) res[b][a] -= c * q[a];
        }
        basis.push_back(std::move(q));
    }
    for (std::size_t b = 0; b < n; ++b)
        if (!used[b] && dot(res[b], res[b]) > kTol) fail(std::string(what) + ": PROJECTOR RANK TOO LARGE");
    return basis;
}

int round_trace(const std::vector<double>& p, std::size_t n, std::string_view what) {
    double t = 0.0;
    for (std::size_t a = 0; a < n; ++a) t += p[a * n + a];
    const double r = std::nearbyint(t);
    if (std::fabs(t - r) > 1e-6) fail(std::string(what) + ": TRACE NOT AN INTEGER");
    return static_cast<int>(r);
}

// The smallest M >= -J with M = r (mod 4).
int first_in_class(int j, int r) {
    int m = -j;
    while (((m % 4) + 4) % 4 != r) ++m;
    return m;
}

// Every function of one J: coefficient vectors per species, multiplicity and component.
struct Level {
    int j = 0;
    // comps[C][N][sigma - 1], the real vectors (empty for F sigma 2, which the lookup derives).
    std::vector<std::vector<Coeffs>> comps[6];
};

double norm2(const Coeffs& c) {
    double s = 0.0;
    for (double x : c) s += x * x;
    return s;
}

Level build_level(int j) {
    Level lev;
    lev.j = j;
    const SmallD d(j);
    const std::size_t nm = static_cast<std::size_t>(2 * j + 1);
    const int first = (j % 2 == 0) ? 1 : -1;  // sign s of the first-class sectors, (-1)^J

    // Class 0, first class: A1 and E sigma 1.
    const Sector s0(j, 0, first);
    const std::size_t n0 = s0.dim();
    const std::vector<double> q0 = s0.q_matrix(d);
    std::vector<double> pa1(n0 * n0), pe1(n0 * n0);
    for (std::size_t a = 0; a < n0; ++a)
        for (std::size_t b = 0; b < n0; ++b) {
            const double id = (a == b) ? 1.0 : 0.0;
            pa1[a * n0 + b] = (2.0 * q0[a * n0 + b] + id) / 3.0;
            pe1[a * n0 + b] = 2.0 * (id - q0[a * n0 + b]) / 3.0;
        }
    const int na1 = round_trace(pa1, n0, "A1");
    const int ne = round_trace(pe1, n0, "E");

    // Class 2, first class: A2 (E sigma 2 is built from E sigma 1).
    const Sector s2(j, 2, first);
    const std::size_t n2 = s2.dim();
    const std::vector<double> q2 = s2.q_matrix(d);
    std::vector<double> pa2(n2 * n2);
    for (std::size_t a = 0; a < n2; ++a)
        for (std::size_t b = 0; b < n2; ++b) pa2[a * n2 + b] = ((a == b ? 1.0 : 0.0) - 2.0 * q2[a * n2 + b]) / 3.0;
    const int na2 = round_trace(pa2, n2, "A2");
    if (na2 + ne != static_cast<int>(n2)) fail("E MULTIPLICITY DIFFERS BETWEEN CLASSES");

    // Second-class sectors: F1 sigma 3 (class 0) and F2 sigma 3 (class 2), the whole sector each.
    const Sector f0(j, 0, -first), f2(j, 2, -first);
    const int nf1 = static_cast<int>(f0.dim()), nf2 = static_cast<int>(f2.dim());
    if (na1 + na2 + 2 * ne + 3 * nf1 + 3 * nf2 != 2 * j + 1) fail("SPECIES DIMENSIONS DO NOT ADD UP TO 2J+1");

    for (const auto& x : projector_basis(pa1, n0, na1, "A1")) lev.comps[kSpeciesA1].push_back({s0.expand(x)});
    for (const auto& x : projector_basis(pa2, n2, na2, "A2")) lev.comps[kSpeciesA2].push_back({s2.expand(x)});

    const double c4x = 2.0 / std::sqrt(3.0);
    for (const auto& x : projector_basis(pe1, n0, ne, "E")) {
        Coeffs e1 = s0.expand(x);
        // E sigma 2 = -(2/sqrt3) P2 C4x E sigma 1; C4x(M', M) = i^(M'-M) d(M', M) = -d(M', M) from
        // class 0 to class 2.
        Coeffs e2(nm, 0.0);
        for (int mp = first_in_class(j, 2); mp <= j; mp += 4) {
            double s = 0.0;
            for (int m = first_in_class(j, 0); m <= j; m += 4) s += d(mp, m) * e1[static_cast<std::size_t>(m + j)];
            e2[static_cast<std::size_t>(mp + j)] = c4x * s;
        }
        if (std::fabs(norm2(e2) - 1.0) > kTol) fail("E SIGMA 2 NOT NORMALISED");
        lev.comps[kSpeciesE].push_back({std::move(e1), std::move(e2)});
    }

    // F sigma 1 = C3 F sigma 3, C3(M', M) = d(M', M) exp(-i M pi/2) = d(M', M) (-1)^(M/2) for even M.
    auto f_level = [&](const Sector& sec, int count, int species) {
        std::vector<double> id(sec.dim() * sec.dim(), 0.0);
        for (std::size_t a = 0; a < sec.dim(); ++a) id[a * sec.dim() + a] = 1.0;
        for (const auto& x : projector_basis(id, sec.dim(), count, species == kSpeciesF1 ? "F1" : "F2")) {
            Coeffs f3 = sec.expand(x);
            Coeffs f1(nm, 0.0);
            double even_part = 0.0;
            for (int mp = -j; mp <= j; ++mp) {
                double s = 0.0;
                for (int m = first_in_class(j, sec.residue); m <= j; m += 4) {
                    const double v = f3[static_cast<std::size_t>(m + j)];
                    s += d(mp, m) * ((((m / 2) % 2) == 0) ? v : -v);
                }
                if (mp % 2 == 0) {
                    even_part += s * s;
                } else {
                    f1[static_cast<std::size_t>(mp + j)] = s;
                }
            }
            if (even_part > kTol || std::fabs(norm2(f1) - 1.0) > kTol) fail("F SIGMA 1 NOT ON ODD M");
            lev.comps[species].push_back({std::move(f1), Coeffs(), std::move(f3)});
        }
    };
    f_level(f0, nf1, kSpeciesF1);
    f_level(f2, nf2, kSpeciesF2);
    return lev;
}

struct Entry {
    int key;
    double value;
};

// The stored entries of one J in key order: for |M| ascending, N ascending, species ascending, the
// real factor at M = -|M| of the component that lives on |M|.
std::vector<Entry> level_entries(const Level& lev) {
    const int j = lev.j;
    std::vector<Entry> out;
    if (j == 0) {
        out.push_back({1, 1.0});
        return out;
    }
    const bool j_even = (j % 2 == 0);
    std::size_t nmax = 0;
    for (int c = 1; c <= 5; ++c) nmax = std::max(nmax, lev.comps[c].size());
    for (int am = 0; am <= j; ++am) {
        const int r = am % 4;
        for (std::size_t n = 0; n < nmax; ++n) {
            for (int c = 1; c <= 5; ++c) {
                if (n >= lev.comps[c].size()) continue;
                const bool first_class = c <= kSpeciesE;
                // i times real: first class with J odd, second class with J even; no entry at M = 0.
                const bool imaginary = first_class ? !j_even : j_even;
                if (am == 0 && imaginary) continue;
                int sigma = 0;
                switch (c) {
                    case kSpeciesA1: sigma = (r == 0) ? 1 : 0; break;
                    case kSpeciesA2: sigma = (r == 2) ? 1 : 0; break;
                    case kSpeciesE: sigma = (r == 0) ? 1 : (r == 2) ? 2 : 0; break;
                    case kSpeciesF1: sigma = (r == 0) ? 3 : (r == 2) ? 0 : 1; break;
                    case kSpeciesF2: sigma = (r == 2) ? 3 : (r == 0) ? 0 : 1; break;
                }
                if (sigma == 0) continue;
                const Coeffs& v = lev.comps[c][n][static_cast<std::size_t>(sigma - 1)];
                out.push_back({c + 10 * static_cast<int>(n) + 1000 * am, v[static_cast<std::size_t>(j - am)]});
            }
        }
    }
    return out;
}

bool parse_int(std::string_view s, int& v) {
    if (s.empty() || s.size() > 6) return false;
    int x = 0;
    for (char ch : s) {
        if (ch < '0' || ch > '9') return false;
        x = x * 10 + (ch - '0');
    }
    v = x;
    return true;
}

int body() {
    if (g_argc < 2 || g_argc > 3) {
        gtdgen_stop()({" USAGE : GTDGEN OUTDIR [JMAX]"});
    }
    const std::filesystem::path outdir(g_argv[1]);
    int jmax = kJmaxFull;
    if (g_argc == 3 && (!parse_int(g_argv[2], jmax) || jmax > kJmaxFull)) fail("JMAX MUST BE AN INTEGER FROM 0 TO 199");

    std::vector<int> in(kJmaxFull + 2, 0);
    fio::RecordBuilder values;
    in[0] = 1;
    for (int j = 0; j <= kJmaxFull; ++j) {
        int count = 0;
        if (j <= jmax) {
            for (const Entry& e : level_entries(build_level(j))) {
                values.i32(e.key).f64(e.value);
                ++count;
            }
        }
        in[static_cast<std::size_t>(j + 1)] = in[static_cast<std::size_t>(j)] + count;
    }

    // The readers accept only the complete table of 1333500 entries.
    if (jmax == kJmaxFull && in.back() != 1333501) fail("ENTRY COUNT DIFFERS FROM 1333500");

    const std::filesystem::path gtd = outdir / "gtd";
    std::error_code ec;
    std::filesystem::create_directories(gtd, ec);
    if (ec) fail("CANNOT CREATE " + gtd.string());

    // Each file is written under a temporary name and renamed when complete: the values first, the index
    // (an output file of the run) at the normal end of the run.
    const std::string nbg = (gtd / "nbg199").string(), gjc = (gtd / "gjc199.bd").string();
    {
        std::FILE* f = std::fopen((gjc + ".tmp").c_str(), "wb");
        if (!f) fail("CANNOT CREATE " + gjc + ".tmp");
        const auto& bytes = values.data();
        const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        if (std::fclose(f) != 0 || !ok) fail("CANNOT WRITE " + gjc + ".tmp");
    }
    {
        fio::TextWriter w;
        if (!w.open(nbg)) fail("CANNOT CREATE " + nbg);
        for (int v : in) fio::write(w, "(I10)", v);
        if (!w.flush_ok() || !w.close()) fail("CANNOT WRITE " + nbg);
    }
    std::filesystem::rename(gjc + ".tmp", gjc, ec);
    if (ec) fail("CANNOT RENAME " + gjc + ".tmp");

    fio::print("(' GTDGEN : ',I8,' ENTRIES FOR J = 0 TO ',I3,' IN ',A)", in.back() - 1, jmax, gtd.string());
    return 0;
}

}  // namespace

}  // namespace vorn::gtdgen

int main(int argc, char** argv) {
    vorn::gtdgen::g_argc = argc;
    vorn::gtdgen::g_argv = argv;
    return vorn::run_program(vorn::gtdgen::body);
}
