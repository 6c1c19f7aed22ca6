// The fit-time transition moments and their derivatives (xmomc_, xtro_) on eigenvector files of the fit
// form and DI_ / PO_ files in the parity form, both from the shared test-support writers: moments of
// unmixed levels against their closed form, the norm of every block pair's operator matrix kept by the
// eigenvector rotations, the derivatives that rebuild each moment, the block pairs written for equal
// polyads, empty blocks and blocks missing from the eigenvector file, operator records of other blocks
// passed over, the limits grown from their start values, the entry read from the fit's tables on the
// levels of the fit's own diagonalization, and every stop in one table.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/fio/records.hpp"
#include "common/frame/module.hpp"
#include "common/frame/par_qzr.hpp"
#include "common/transition/mod_com_linemo.hpp"
#include "common/transition/mod_com_momc.hpp"
#include "packages/Fenrik/prog/mod/mod_main_lsqopt.hpp"
#include "packages/Fenrik/prog/ssp/levels/fit_levels.hpp"
#include "packages/Fenrik/prog/ssp/levels/xmomc.hpp"
#include "tests/support/ha_writer.hpp"
#include "tests/support/level_inputs.hpp"
#include "tests/support/me_writer.hpp"
#include "tests/support/record_plan.hpp"
#include "tests/support/scratch.hpp"
#include "tests/support/stop_capture.hpp"
#include "tests/support/vp_writer.hpp"

namespace vorn::test {
namespace {

using fenrik::FitMoments;
using fenrik::FitTransition;

using Matrix = std::vector<std::vector<double>>;  // m[row][column]
using Block3 = std::array<int, 3>;                // J, C, P

constexpr double kQ111 = 0.5773502691896257, kR111 = 0.48304589153964794;
constexpr double kR110 = 0.3651483716701107, kR001 = 0.31622776601683794;

// The factors (Q, R) of a polarization state.
std::array<double, 2> factors(const std::string& state) {
    if (state == "R111") return {kQ111, kR111};
    if (state == "R110") return {kQ111, kR110};
    return {0.0, kR001};
}

Matrix identity(int n) {
    Matrix t(static_cast<std::size_t>(n), std::vector<double>(static_cast<std::size_t>(n), 0.0));
    for (int i = 0; i < n; ++i) t[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)] = 1.0;
    return t;
}

// An orthogonal n x n matrix: the identity turned by plane rotations of neighbouring columns.
Matrix rotations(int n, double seed) {
    Matrix t(static_cast<std::size_t>(n), std::vector<double>(static_cast<std::size_t>(n), 0.0));
    for (int i = 0; i < n; ++i) t[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)] = 1.0;
    for (int k = 0; k + 1 < 2 * n; ++k) {
        if (n < 2) break;
        const std::size_t a = static_cast<std::size_t>(k % (n - 1)), b = a + 1;
        const double angle = seed * (k + 1) + 0.3, c = std::cos(angle), s = std::sin(angle);
        for (auto& row : t) {
            const double x = row[a], y = row[b];
            row[a] = c * x - s * y;
            row[b] = s * x + c * y;
        }
    }
    return t;
}

// ---- one run's inputs

// Polyads 'u' over 'l' (or one polyad), blocks of J = 0..jmax in block order; the lower block coupled to
// the upper block (C', P') at every J'' is (C', 3 - P').
struct Scene {
    char up = '2', lo = '1';
    int jmax = 2;          // upper polyad
    bool pol = false;
    std::string state = "R111";
    std::vector<double> para = {0.75, -1.5, 2.25};
    std::optional<std::int32_t> nbopt;  // NBOPT written; unset: para.size()
    std::vector<int> ilg = {1, 2, 2};   // kinds written in PO_ (2 anisotropic)
    bool mixed = true;                  // eigenvectors from rotations; false: identity
    std::function<int(int, int, int)> nu = [](int j, int c, int p) { return (j + c + p) % 4 == 0 ? 0 : 1 + (j + c) % 3; };
    std::function<int(int, int, int)> nl = [](int j, int c, int p) { return (2 * j + c + p) % 5 == 0 ? 0 : 1 + (j + p) % 2 + (c == 3); };
    std::set<Block3> missing_upper;     // blocks that the upper eigenvector file does not hold
    std::string order = "012";
    std::string ctr = "007";

    bool same() const { return up == lo; }
    int dj() const { return pol ? 2 : 1; }
    int jtop() const { return same() ? jmax - 1 : jmax; }
    int jmax_low() const { return same() ? jmax : jmax + dj(); }
    int nlow(int j, int c, int p) const { return same() ? nu(j, c, p) : nl(j, c, p); }
    std::int32_t operators() const { return nbopt ? *nbopt : static_cast<std::int32_t>(para.size()); }

    // Element of operator op between upper basis k and lower basis l of a block pair (0: none).
    static double element(int op, int jk, int ck, int pk, int jl, int k, int l) {
        if ((k + l + op) % 3 == 0) return 0.0;
        if (op == 3 && (jk + jl) % 2 == 1) return 0.0;  // operator 3 has no element in half the pairs
        return std::sin(1.3 * op + 0.7 * k - 1.1 * l + 0.37 * jk + 0.53 * jl + 0.29 * ck + 0.17 * pk);
    }
    Matrix op_matrix(int op, int jk, int ck, int pk, int jl, int n, int m) const {
        Matrix a(static_cast<std::size_t>(n), std::vector<double>(static_cast<std::size_t>(m), 0.0));
        for (int k = 1; k <= n; ++k)
            for (int l = 1; l <= m; ++l)
                a[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(l - 1)] = element(op, jk, ck, pk, jl, k, l);
        return a;
    }
    Matrix vectors(int j, int c, int p, int n, double side) const {
        return mixed ? rotations(n, 0.41 * j + 0.23 * c + 0.11 * p + side) : identity(n);
    }

    VpBlock vp_block(int j, int c, int p, int n, double side) const {
        VpBlock b = VpBlock::identity(j, c, p, n);
        if (mixed) b.t = vectors(j, c, p, n, side);
        return b;
    }
    VpFile upper_file() const {
        VpFile f;
        for (int j = 0; j <= jmax; ++j)
            for (int c = 1; c <= 4; ++c)
                for (int p = 1; p <= 2; ++p)
                    if (!missing_upper.count({j, c, p})) f.blocks.push_back(vp_block(j, c, p, nu(j, c, p), 0.0));
        return f;
    }
    VpFile lower_file() const {
        VpFile f;
        for (int j = 0; j <= jmax_low(); ++j)
            for (int c = 1; c <= 4; ++c)
                for (int p = 1; p <= 2; ++p) f.blocks.push_back(vp_block(j, c, p, nl(j, c, p), 0.05));
        return f;
    }
    const VpBlock* upper_block(const VpFile& f, int j, int c, int p) const {
        for (const auto& b : f.blocks)
            if (b.j == j && b.c == c && b.p == p) return &b;
        return nullptr;
    }
    bool used(int j, int c, int p) const { return !missing_upper.count({j, c, p}) && nu(j, c, p) > 0; }

    MeFile matrix_file() const {
        MeFile me;
        me.nlev_up = 3;
        me.nlev_low = 2;
        me.upper_sublevels = {"upper one", "upper two"};
        me.lower_sublevels = {"lower one"};
        me.nbotr = operators();
        for (int jk = 0; jk <= jtop(); ++jk)
            for (int ck = 1; ck <= 4; ++ck)
                for (int pk = 1; pk <= 2; ++pk) {
                    const int n = nu(jk, ck, pk);
                    MeUpper& u = me.upper(jk, ck, pk, n);
                    if (!used(jk, ck, pk)) continue;
                    for (int jl = std::max(jk - dj(), 0); jl <= jk + dj(); ++jl) {
                        const int m = nlow(jl, ck, 3 - pk);
                        MePair& pr = u.pair(jl, ck, 3 - pk, m);
                        for (int op = 1; op <= operators(); ++op) {
                            std::vector<MeElement> el;
                            for (int l = 1; l <= m; ++l)
                                for (int k = 1; k <= n; ++k) {
                                    const double v = element(op, jk, ck, pk, jl, k, l);
                                    if (v != 0.0) el.push_back({l, k, v});
                                }
                            pr.op(op, el, ilg.at(static_cast<std::size_t>(op - 1) % ilg.size()));
                        }
                    }
                }
        return me;
    }
    FitTransition transition() const {
        FitTransition t;
        t.upper = {up, "", 3, jmax};
        t.lower = {lo, "", 2, same() ? jmax : jmax + 5};
        t.same_polyad = same();
        t.polarizability = pol;
        t.polst = state;
        t.cdvo = order + "       ";
        t.ctr = ctr;
        return t;
    }
    std::string matrix_name() const { return std::string(pol ? "PO_P" : "DI_P") + up + "mP" + lo + "_D" + order + "_"; }
    std::string upper_name() const { return std::string("XVP_P") + up + "_"; }
    std::string lower_name() const { return std::string("XVP_P") + lo + "_"; }
    std::string output_name(bool derivatives) const { return (derivatives ? "XTRO_" : "XMOMC_") + ctr; }

    void write(const fs::path& dir) const {
        write_vp(dir / upper_name(), kFitVp, upper_file());
        if (!same()) write_vp(dir / lower_name(), kFitVp, lower_file());
        write_me(dir / matrix_name(), pol ? kFitPo : kFitDi, matrix_file());
    }
};

// ---- the output read back

struct PairRecord {
    std::int32_t i = 0, j = 0;
    double tm = 0;
    std::vector<double> deri;
    std::size_t bytes = 0;
};
struct BlockPair {
    std::array<std::int32_t, 8> head{};
    std::vector<PairRecord> levels;
};
struct Moments {
    std::int32_t nbopt = 0;
    std::vector<BlockPair> pairs;
};

Moments read_moments(const fs::path& path, bool derivatives) {
    std::vector<fio::Record> r = read_records(path);
    Moments m;
    EXPECT_FALSE(r.empty());
    if (r.empty()) return m;
    EXPECT_EQ(r[0].size(), 4u);
    m.nbopt = r[0].i32();
    for (std::size_t k = 1; k < r.size();) {
        BlockPair bp;
        EXPECT_EQ(r[k].size(), 32u);
        for (auto& v : bp.head) v = r[k].i32();
        ++k;
        for (std::int32_t n = 0; n < bp.head[3] * bp.head[7]; ++n, ++k) {
            fio::Record& x = r.at(k);
            PairRecord p;
            p.bytes = x.size();
            p.i = x.i32();
            p.j = x.i32();
            p.tm = x.f64();
            if (derivatives)
                for (std::int32_t op = 0; op < m.nbopt; ++op) p.deri.push_back(x.f64());
            bp.levels.push_back(p);
        }
        m.pairs.push_back(bp);
    }
    return m;
}

// The pieces of one level pair computed directly: X(op) = t_up(:, i)' M_op t_low(:, j).
struct Expected {
    std::vector<double> x;
    double tm = 0, a = 0, b = 0;
};

class Xmomc : public ::testing::Test {
protected:
    // The arrays the routines use, as the fit's growth module holds them.
    struct Modules : GrowthModule {
        mod_com_momc momc{kLinemoBuild};
        mod_com_linemo linemo;
        Modules() : GrowthModule(Package::Fenrik) {
            add(momc);
            add(linemo);
        }
    };

    void SetUp() override {
        mod_par_qzr.reset();
        m_ = std::make_unique<Modules>();
        m_->alloc_all();
    }
    void TearDown() override { mod_par_qzr.reset(); }

    // The fit's diagonalization has grown MXDIMS to the largest upper block before the moments run.
    void run(const Scene& s, bool derivatives, std::optional<std::vector<double>> para = std::nullopt) {
        std::int32_t largest = 1;
        for (int j = 0; j <= s.jmax; ++j)
            for (int c = 1; c <= 4; ++c)
                for (int p = 1; p <= 2; ++p) largest = std::max(largest, s.nu(j, c, p));
        m_->grow_to(Limit::MXDIMS, largest);
        para_ = para ? *para : s.para;
        Modules* m = m_.get();
        const FitMoments mo{[m](Limit l, std::int32_t n) { m->grow_to(l, n); }, m_->momc, m_->linemo,
                            {para_.data(), para_.size()}};
        if (derivatives)
            fenrik::xtro_(s.transition(), mo);
        else
            fenrik::xmomc_(s.transition(), mo);
    }
    Moments written(const Scene& s, bool derivatives) const {
        return read_moments(dir_.path() / s.output_name(derivatives), derivatives);
    }

    // Direct computation for level pair (i, j) of the block pair.
    static Expected expect(const Scene& s, const std::array<std::int32_t, 8>& h, int i, int j) {
        const int jk = h[0], ck = h[1], pk = h[2], n = h[3], jl = h[4], cl = h[5], pl = h[6], m = h[7];
        const Matrix tu = s.vectors(jk, ck, pk, n, 0.0);
        const Matrix tl = s.vectors(jl, cl, pl, m, s.same() ? 0.0 : 0.05);
        Expected e;
        const auto [q, r] = factors(s.state);
        for (int op = 1; op <= s.operators(); ++op) {
            const Matrix a = s.op_matrix(op, jk, ck, pk, jl, n, m);
            double x = 0;
            for (int k = 0; k < n; ++k)
                for (int l = 0; l < m; ++l)
                    x += tu[static_cast<std::size_t>(k)][static_cast<std::size_t>(i - 1)] * a[static_cast<std::size_t>(k)][static_cast<std::size_t>(l)] *
                         tl[static_cast<std::size_t>(l)][static_cast<std::size_t>(j - 1)];
            e.x.push_back(x);
            const double v = x * s.para[static_cast<std::size_t>(op - 1)];
            if (!s.pol)
                e.tm += v;
            else if (s.ilg[static_cast<std::size_t>(op - 1) % s.ilg.size()] == 2)
                e.b += v * r;
            else
                e.a += v * q;
        }
        if (s.pol) e.tm = std::hypot(e.a, e.b);
        return e;
    }

    // The block-pair headers the scene must give, in order.
    static std::vector<std::array<std::int32_t, 8>> heads(const Scene& s) {
        std::vector<std::array<std::int32_t, 8>> out;
        for (int jk = 0; jk <= s.jtop(); ++jk)
            for (int ck = 1; ck <= 4; ++ck)
                for (int pk = 1; pk <= 2; ++pk) {
                    if (!s.used(jk, ck, pk)) continue;
                    for (int jl = std::max(jk - s.dj(), 0); jl <= jk + s.dj(); ++jl) {
                        if (jl > s.jmax_low()) continue;
                        if (s.same() && s.missing_upper.count({jl, ck, 3 - pk})) continue;  // the copy lacks it too
                        const int m = s.nlow(jl, ck, 3 - pk);
                        if (m == 0) continue;
                        out.push_back({jk, ck, pk, s.nu(jk, ck, pk), jl, ck, 3 - pk, m});
                    }
                }
        return out;
    }

    ScratchDir dir_{true};
    std::unique_ptr<Modules> m_;
    std::vector<double> para_;
};

struct Kind {
    const char* name;
    bool pol;
    const char* state;
};
const Kind kKinds[] = {{"dipole", false, "R111"}, {"R111", true, "R111"}, {"R110", true, "R110"}, {"R001", true, "R001"}};

// 1x1 blocks with the identity: each moment is the closed form of its operator elements and parameters.
TEST_F(Xmomc, UnmixedLevelsGiveTheSumOfTheirElements) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        Scene s;
        s.pol = k.pol;
        s.state = k.state;
        s.mixed = false;
        s.nu = [](int j, int c, int p) { return (j + c + p) % 4 == 0 ? 0 : 1; };
        s.nl = [](int, int, int) { return 1; };
        s.write(dir_.path());
        run(s, false);
        const Moments m = written(s, false);
        EXPECT_EQ(m.nbopt, 3);
        ASSERT_EQ(m.pairs.size(), heads(s).size());
        const auto [q, r] = factors(k.state);
        for (const BlockPair& bp : m.pairs) {
            ASSERT_EQ(bp.levels.size(), 1u);
            const auto& h = bp.head;
            double sum = 0, iso = 0, aniso = 0;
            for (int op = 1; op <= 3; ++op) {
                const double d = Scene::element(op, h[0], h[1], h[2], h[4], 1, 1);
                sum += s.para[static_cast<std::size_t>(op - 1)] * d;
                (op == 1 ? iso : aniso) += s.para[static_cast<std::size_t>(op - 1)] * d;
            }
            const double want = k.pol ? std::sqrt(q * iso * q * iso + r * aniso * r * aniso) : sum;
            EXPECT_NEAR(bp.levels[0].tm, want, 1e-15) << h[0] << " " << h[1] << " " << h[2] << " " << h[4];
            EXPECT_EQ(bp.levels[0].bytes, 16u);
        }
    }
}

// Rotated levels: per block pair the squared moments sum to the squared norm of the parameter-weighted
// operator matrix (dipole), or Q^2 and R^2 times those of its isotropic and anisotropic parts; each
// moment is the direct contraction; R001 gives |B|. The limits grow from 1 to what the files hold.
TEST_F(Xmomc, MixedLevelsKeepTheNormOfEveryBlockPair) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        mod_par_qzr.reset();
        m_ = std::make_unique<Modules>();
        m_->alloc_all();
        Scene s;
        s.pol = k.pol;
        s.state = k.state;
        s.write(dir_.path());
        run(s, false);
        const Moments m = written(s, false);
        const auto want = heads(s);
        ASSERT_EQ(m.pairs.size(), want.size());
        const auto [q, r] = factors(k.state);
        std::int32_t largest_low = 0;
        for (std::size_t b = 0; b < want.size(); ++b) {
            const BlockPair& bp = m.pairs[b];
            const auto& h = bp.head;
            EXPECT_EQ(h, want[b]);
            largest_low = std::max(largest_low, h[7]);
            double norm_all = 0, norm_iso = 0, norm_aniso = 0, sum_tm2 = 0;
            for (int kk = 1; kk <= h[3]; ++kk)
                for (int l = 1; l <= h[7]; ++l) {
                    double all = 0, iso = 0, aniso = 0;
                    for (int op = 1; op <= 3; ++op) {
                        const double v = s.para[static_cast<std::size_t>(op - 1)] * Scene::element(op, h[0], h[1], h[2], h[4], kk, l);
                        all += v;
                        (op == 1 ? iso : aniso) += v;
                    }
                    norm_all += all * all;
                    norm_iso += iso * iso;
                    norm_aniso += aniso * aniso;
                }
            ASSERT_EQ(bp.levels.size(), static_cast<std::size_t>(h[3] * h[7]));
            std::size_t n = 0;
            for (int i = 1; i <= h[3]; ++i)
                for (int j = 1; j <= h[7]; ++j, ++n) {
                    const PairRecord& p = bp.levels[n];
                    EXPECT_EQ(p.i, i);
                    EXPECT_EQ(p.j, j);
                    sum_tm2 += p.tm * p.tm;
                    const Expected e = expect(s, h, i, j);
                    EXPECT_NEAR(p.tm, e.tm, 1e-13);
                    if (k.pol) {
                        EXPECT_GE(p.tm, 0.0);
                    }
                    if (std::string(k.state) == "R001" && k.pol) {
                        EXPECT_NEAR(p.tm, std::fabs(e.b), 1e-13);
                    }
                }
            const double norm = k.pol ? q * q * norm_iso + r * r * norm_aniso : norm_all;
            EXPECT_NEAR(sum_tm2, norm, 1e-12 * std::max(1.0, norm));
        }
        EXPECT_EQ(mod_par_qzr.mxopt, 4);    // 1, 2, 4: three operators
        EXPECT_GE(mod_par_qzr.mxdimi, largest_low);
        EXPECT_GE(mod_par_qzr.mxelmt, 6);   // the largest element record: 3 x 3 minus the zeros
    }
}

// The derivatives rebuild each moment: sum deritr para = TM (dipole), 2 TM^2 (polarizability); the
// moments are those of xmomc_, and the dipole derivatives are the contractions X(op) themselves.
TEST_F(Xmomc, DerivativesRebuildTheMoment) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        Scene s;
        s.pol = k.pol;
        s.state = k.state;
        s.write(dir_.path());
        run(s, false);
        run(s, true);
        const Moments plain = written(s, false), with = written(s, true);
        ASSERT_EQ(with.pairs.size(), plain.pairs.size());
        ASSERT_FALSE(with.pairs.empty());
        for (std::size_t b = 0; b < with.pairs.size(); ++b) {
            const BlockPair& bp = with.pairs[b];
            ASSERT_EQ(bp.head, plain.pairs[b].head);
            ASSERT_EQ(bp.levels.size(), plain.pairs[b].levels.size());
            for (std::size_t n = 0; n < bp.levels.size(); ++n) {
                const PairRecord& p = bp.levels[n];
                EXPECT_EQ(p.tm, plain.pairs[b].levels[n].tm);
                EXPECT_EQ(p.bytes, 16u + 8u * 3u);
                double sum = 0;
                for (int op = 0; op < 3; ++op) sum += p.deri[static_cast<std::size_t>(op)] * s.para[static_cast<std::size_t>(op)];
                const double want = k.pol ? 2 * p.tm * p.tm : p.tm;
                EXPECT_NEAR(sum, want, 1e-13 * std::max(1.0, std::fabs(want)));
                const Expected e = expect(s, bp.head, p.i, p.j);
                const auto [q, r] = factors(k.state);
                for (int op = 0; op < 3; ++op) {
                    const double x = e.x[static_cast<std::size_t>(op)];
                    const double d = !k.pol ? x : op == 0 ? 2 * x * e.a * q : 2 * x * e.b * r;
                    EXPECT_NEAR(p.deri[static_cast<std::size_t>(op)], d, 1e-13);
                }
                if (k.pol && std::string(k.state) == "R001") {
                    EXPECT_EQ(p.deri[0], 0.0);  // isotropic: Q = 0
                }
            }
        }
        // The last level pair's derivatives stay in DERITR.
        const PairRecord& last = with.pairs.back().levels.back();
        for (int op = 1; op <= 3; ++op) EXPECT_EQ(m_->linemo.DERITR(op), last.deri[static_cast<std::size_t>(op - 1)]);
    }
}

// Zero parameters: every moment is 0; the polarizability derivatives are 0 with it, the dipole ones stay
// the contractions X(op).
TEST_F(Xmomc, ZeroMomentsAndTheirDerivatives) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        Scene s;
        s.pol = k.pol;
        s.state = k.state;
        s.write(dir_.path());
        run(s, true, std::vector<double>{0.0, 0.0, 0.0});
        const Moments m = written(s, true);
        ASSERT_FALSE(m.pairs.empty());
        double largest = 0;
        for (const BlockPair& bp : m.pairs)
            for (const PairRecord& p : bp.levels) {
                EXPECT_EQ(p.tm, 0.0);
                const Expected e = expect(s, bp.head, p.i, p.j);
                for (int op = 0; op < 3; ++op) {
                    const double d = p.deri[static_cast<std::size_t>(op)];
                    if (k.pol)
                        EXPECT_EQ(d, 0.0);
                    else
                        EXPECT_NEAR(d, e.x[static_cast<std::size_t>(op)], 1e-13);
                    largest = std::max(largest, std::fabs(d));
                }
            }
        if (!k.pol) {
            EXPECT_GT(largest, 0.1);
        }
    }
}

// NBOPT = 0: the block pairs are written with zero moments and no derivatives.
TEST_F(Xmomc, NoOperatorsWriteZeroMoments) {
    for (const bool pol : {false, true})
        for (const bool derivatives : {false, true}) {
            SCOPED_TRACE(std::string(pol ? "PO_" : "DI_") + (derivatives ? " xtro_" : " xmomc_"));
            Scene s;
            s.pol = pol;
            s.para = {};
            s.write(dir_.path());
            run(s, derivatives);
            const Moments m = written(s, derivatives);
            EXPECT_EQ(m.nbopt, 0);
            ASSERT_EQ(m.pairs.size(), heads(s).size());
            for (const BlockPair& bp : m.pairs)
                for (const PairRecord& p : bp.levels) {
                    EXPECT_EQ(p.tm, 0.0);
                    EXPECT_EQ(p.bytes, 16u);
                }
        }
}

// The block pairs written: J' up to jmax (jmax - 1 for one polyad, whose lower blocks end at jmax),
// J'' from max(J' - D, 0), no pair for an empty upper block or an empty lower block, none for an upper
// block the eigenvector file lacks (the next block is still found).
TEST_F(Xmomc, BlockPairsFollowTheSelectionRule) {
    struct Case {
        const char* name;
        char lo;
        bool pol;
        int jmax;
        std::set<Block3> missing;
    };
    const Case cases[] = {
        {"two polyads, dipole", '1', false, 2, {}},
        {"two polyads, polarizability", '1', true, 3, {}},
        {"one polyad, dipole", '2', false, 3, {}},
        {"one polyad, polarizability", '2', true, 3, {}},
        {"one polyad, jmax 1", '2', true, 1, {}},
        {"upper blocks missing", '1', false, 2, {{0, 1, 1}, {1, 2, 1}, {1, 2, 2}, {2, 3, 2}}},
        {"upper blocks missing, one polyad", '2', true, 3, {{1, 1, 1}, {2, 3, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        s.lo = c.lo;
        s.pol = c.pol;
        s.jmax = c.jmax;
        s.missing_upper = c.missing;
        s.write(dir_.path());
        run(s, true);
        const Moments m = written(s, true);
        const auto want = heads(s);
        ASSERT_EQ(m.pairs.size(), want.size());
        for (std::size_t b = 0; b < want.size(); ++b) {
            EXPECT_EQ(m.pairs[b].head, want[b]);
            for (const PairRecord& p : m.pairs[b].levels) EXPECT_NEAR(p.tm, expect(s, want[b], p.i, p.j).tm, 1e-13);
        }
        // Every J' of the range appears (the scene's dimensions leave some blocks empty, never all of one
        // J), no J' beyond it, and for one polyad no J'' beyond jmax (whose sub-blocks the DI_ or PO_ file
        // holds with their elements).
        std::set<std::int32_t> jks;
        for (const BlockPair& bp : m.pairs) {
            jks.insert(bp.head[0]);
            EXPECT_LE(bp.head[0], s.jtop());
            EXPECT_LE(bp.head[4], s.jmax_low());
            EXPECT_GE(bp.head[4], std::max(bp.head[0] - s.dj(), 0));
            EXPECT_LE(bp.head[4], bp.head[0] + s.dj());
        }
        EXPECT_EQ(static_cast<int>(jks.size()), s.jtop() + 1);
    }
}

// One polyad with jmax 0: only the operator count is written.
TEST_F(Xmomc, OnePolyadAtJmaxZeroWritesTheCountOnly) {
    for (const bool derivatives : {false, true}) {
        Scene s;
        s.lo = s.up;
        s.jmax = 0;
        s.write(dir_.path());
        run(s, derivatives);
        const std::vector<fio::Record> r = read_records(dir_.path() / s.output_name(derivatives));
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].size(), 4u);
        EXPECT_EQ(fio::Record(r[0]).i32(), 3);
    }
}

// J' = 0 reads the sub-blocks J'' = 0..D only and J' = 1 of a polarizability file J'' = 0..3: a file
// written with a J'' = -1 sub-block would stop on its header.
TEST_F(Xmomc, LowJReadsFewerSubBlocks) {
    for (const bool pol : {false, true}) {
        SCOPED_TRACE(pol ? "PO_" : "DI_");
        Scene s;
        s.pol = pol;
        s.jmax = 1;
        s.write(dir_.path());
        const MeFile me = s.matrix_file();
        for (const MeUpper& u : me.uppers)
            if (!u.pairs.empty()) {
                EXPECT_EQ(u.pairs.front().jl, 0);
                EXPECT_EQ(u.pairs.size(), static_cast<std::size_t>(u.j + s.dj() + 1));
            }
        run(s, false);
        EXPECT_EQ(written(s, false).pairs.size(), heads(s).size());
    }
}

// Operator records of other blocks and other operators before the expected ones, with and without
// elements, are passed over: the output is the same as without them.
TEST_F(Xmomc, ForeignOperatorRecordsArePassedOver) {
    for (const bool pol : {false, true}) {
        SCOPED_TRACE(pol ? "PO_" : "DI_");
        Scene s;
        s.pol = pol;
        s.write(dir_.path());
        run(s, true);
        const std::string clean = slurp(dir_.path() / s.output_name(true));
        MeFile me = s.matrix_file();
        for (MeUpper& u : me.uppers)
            for (MePair& pr : u.pairs) {
                if (pr.nl == 0 || pr.ops.empty()) continue;
                std::vector<MeOperator> ops;
                for (const MeOperator& o : pr.ops) {
                    MeOperator other = o;  // another operator number, elements that would count
                    other.iop = o.iop % 3 + 1;
                    other.elements = {{1, 1, 99.0}};
                    ops.push_back(other);
                    MeOperator other_j = o;  // another lower J, no elements
                    other_j.jl = pr.jl + 7;
                    other_j.elements = {};
                    ops.push_back(other_j);
                    MeOperator other_up = o;  // another upper J
                    other_up.j = u.j + 1;
                    other_up.elements = {{1, 1, -5.0}};
                    ops.push_back(other_up);
                    ops.push_back(o);
                }
                pr.ops = ops;
            }
        write_me(dir_.path() / s.matrix_name(), pol ? kFitPo : kFitDi, me);
        run(s, true);
        EXPECT_EQ(slurp(dir_.path() / s.output_name(true)), clean);
    }
}

// The entry itr of the fit's tables, on eigenvector files written by the fit's own diagonalization of
// two HA_ files: moments agree with the direct contraction of the levels read back.
TEST_F(Xmomc, EntryOfTheFitTablesOnTheFitsOwnLevels) {
    // Two polyads P1 (upper) and P0; each block J = 0..2 of (C, P = 1) holds two basis functions whose
    // Hamiltonian mixes them, (C, P = 2) one.
    auto polyad = [](double shift) {
        HaFile f;
        f.nlev = 1;
        f.nsv = 2;
        f.nboph = 2;
        for (int j = 0; j <= 3; ++j)
            for (int c = 1; c <= 4; ++c)
                for (int p = 1; p <= 2; ++p) {
                    HaBlock& b = f.add_block(j, c, p);
                    if (p == 1)
                        b.basis({{100, 1, 0}, {200, 2, 0}})
                            .op(1, {{1, 1, 1.0 + j + shift}, {2, 2, 2.5 + 0.5 * c}})
                            .op(2, {{2, 1, 0.3 + 0.1 * j + 0.05 * c}});
                    else
                        b.basis({{100, 3, 0}}).op(1, {{1, 1, 4.0 + j}});
                }
        return f;
    };
    write_ha(dir_.path() / "HA_P1_D10_", kFenrikForm, polyad(0.0));
    write_ha(dir_.path() / "HA_P0_D0_", kFenrikForm, polyad(0.7));

    fenrik::mod_main_lsqopt m;
    m.alloc_all();
    auto& p = m.xpoly;
    p.nbpol = 2;
    p.cpol[1] = '0';
    p.cdev[1] = "0         ";
    p.nniv[1] = 1;
    p.jmax[1] = 3;
    p.cpol[2] = '1';
    p.cdev[2] = "10        ";
    p.nniv[2] = 1;
    p.jmax[2] = 2;
    // Hamiltonian set 0 (two parameters), transition set 1 (two operators, values 0.8 and -0.45).
    m.xtran.NTR = 1;
    m.xtran.NTRT = 1;
    while (mod_par_qzr.mxopt < 2) m.resize_mxopt();
    while (mod_par_qzr.mxoph < 2) m.resize_mxoph();
    m.xpara.NBOHT.at(0) = 2;
    m.xpara.NBOHT.at(1) = 2;
    m.xpara.INPHT.at(0) = 0;
    m.xpara.INPHT.at(1) = 2;
    const std::vector<double> values = {1.0, 1.0, 0.8, -0.45};
    for (int k = 1; k <= 4; ++k) m.xpara.PARA.at(k) = values[static_cast<std::size_t>(k - 1)];
    m.xtran.INPS.at(1) = 2;
    m.xtran.INPI.at(1) = 1;
    m.xtran.INTRT.at(1) = 1;
    m.xtran.ISRAM.at(1) = false;
    m.xtran.POLST.at(1) = "R111";
    m.xtran.CDVO.at(1) = "10";
    m.xtran.CTR.at(1) = "001";

    for (int ip = 1; ip <= 2; ++ip) {
        const fenrik::FitPolyad fp{p.cpol[static_cast<std::size_t>(ip)], p.cdev[static_cast<std::size_t>(ip)],
                                   p.nniv[static_cast<std::size_t>(ip)], p.jmax[static_cast<std::size_t>(ip)]};
        fenrik::FitDiag d{[&m](Limit l, std::int32_t n) { m.grow_to(l, n); }, m.pgdh, m.pgde, m.xegvc,
                          {&m.xpara.PARA.at(1), 2}, 1};
        fenrik::xegv_(fp, d);
    }
    // One dipole operator pair: operator 1 couples every upper basis function to lower function 1,
    // operator 2 the diagonal.
    MeFile me;
    me.nlev_up = 1;
    me.nlev_low = 1;
    me.nbotr = 2;
    auto dim = [](int p) { return p == 1 ? 2 : 1; };
    std::map<std::array<int, 4>, std::array<Matrix, 2>> ops;
    for (int jk = 0; jk <= 2; ++jk)
        for (int ck = 1; ck <= 4; ++ck)
            for (int pk = 1; pk <= 2; ++pk) {
                MeUpper& u = me.upper(jk, ck, pk, dim(pk));
                for (int jl = std::max(jk - 1, 0); jl <= jk + 1; ++jl) {
                    const int pl = 3 - pk, n = dim(pk), nl = dim(pl);
                    MePair& pr = u.pair(jl, ck, pl, nl);
                    std::array<Matrix, 2> a{Matrix(static_cast<std::size_t>(n), std::vector<double>(static_cast<std::size_t>(nl), 0.0)),
                                            Matrix(static_cast<std::size_t>(n), std::vector<double>(static_cast<std::size_t>(nl), 0.0))};
                    std::vector<MeElement> e1, e2;
                    for (int k = 1; k <= n; ++k) {
                        const double v = 0.2 * k + 0.1 * jl - 0.05 * ck;
                        e1.push_back({1, k, v});
                        a[0][static_cast<std::size_t>(k - 1)][0] = v;
                        if (k <= nl) {
                            e2.push_back({k, k, 1.0 + 0.1 * jk});
                            a[1][static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(k - 1)] = 1.0 + 0.1 * jk;
                        }
                    }
                    pr.op(1, e1).op(2, e2);
                    ops[{jk, ck, pk, jl}] = a;
                }
            }
    write_me(dir_.path() / "DI_P1mP0_D10_", kFitDi, me);
    fenrik::xtro_(m, 1);

    // The levels as the diagonalization wrote them.
    std::map<Block3, Matrix> vec[2];
    for (int side = 0; side < 2; ++side) {
        const std::vector<fio::Record> r = read_records(dir_.path() / (side == 0 ? "XVP_P1_" : "XVP_P0_"));
        for (std::size_t k = 0; k < r.size();) {
            fio::Record h = r[k++];
            const int j = h.i32(), c = h.i32(), pp = h.i32(), n = h.i32();
            if (n == 0) continue;
            ++k;
            Matrix t;
            for (int a = 0; a < n; ++a) {
                fio::Record row = r[k++];
                row.i32();
                row.i32();
                std::vector<double> v;
                for (int i = 0; i < n; ++i) v.push_back(row.f64());
                t.push_back(v);
            }
            vec[side][{j, c, pp}] = t;
        }
    }
    const Moments got = read_moments(dir_.path() / "XTRO_001", true);
    EXPECT_EQ(got.nbopt, 2);
    EXPECT_EQ(got.pairs.size(), 8u * (2u + 3u + 3u));  // eight blocks per J' = 0..2; J'' = max(J'-1, 0)..J'+1
    for (const BlockPair& bp : got.pairs) {
        const auto& h = bp.head;
        const Matrix& tu = vec[0].at({h[0], h[1], h[2]});
        const Matrix& tl = vec[1].at({h[4], h[5], h[6]});
        const auto& a = ops.at({h[0], h[1], h[2], h[4]});
        for (const PairRecord& pr : bp.levels) {
            double tm = 0;
            for (int op = 0; op < 2; ++op) {
                double x = 0;
                for (int k = 0; k < h[3]; ++k)
                    for (int l = 0; l < h[7]; ++l)
                        x += tu[static_cast<std::size_t>(k)][static_cast<std::size_t>(pr.i - 1)] *
                             a[static_cast<std::size_t>(op)][static_cast<std::size_t>(k)][static_cast<std::size_t>(l)] *
                             tl[static_cast<std::size_t>(l)][static_cast<std::size_t>(pr.j - 1)];
                EXPECT_NEAR(pr.deri[static_cast<std::size_t>(op)], x, 1e-14);
                tm += x * values[static_cast<std::size_t>(2 + op)];
            }
            EXPECT_NEAR(pr.tm, tm, 1e-14);
        }
    }
    // The same entry through xmomc_ gives the same moments.
    fenrik::xmomc_(m, 1);
    const Moments plain = read_moments(dir_.path() / "XMOMC_001", false);
    ASSERT_EQ(plain.pairs.size(), got.pairs.size());
    for (std::size_t b = 0; b < got.pairs.size(); ++b) {
        ASSERT_EQ(plain.pairs[b].head, got.pairs[b].head);
        ASSERT_EQ(plain.pairs[b].levels.size(), got.pairs[b].levels.size());
        for (std::size_t n = 0; n < got.pairs[b].levels.size(); ++n)
            EXPECT_EQ(plain.pairs[b].levels[n].tm, got.pairs[b].levels[n].tm);
    }
}

// ---- stops

// The first `keep` records of a record file.
void cut(const fs::path& path, std::size_t keep) {
    const std::vector<fio::Record> r = read_records(path);
    RecordPlan plan;
    for (const fio::Record& x : r) {
        fio::RecordBuilder b;
        b.bytes(x.data().data(), x.size());
        plan.push_back(b);
    }
    write_records(path, plan, keep);
}

// Index (from 0) of the first record of the matrix-element file after its header.
constexpr std::size_t kMatrixBody = 3 + 2 + 8 + 1 + 2 + 1 + 1 + 4 + 1;

TEST_F(Xmomc, EveryStop) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> scene;           // before the files are written
        std::function<void(const Scene&, const fs::path&)> edit;  // after
        std::string line;                             // the first line printed
    };
    const std::string pad120 = std::string(120, ' ');
    auto padded = [&](const std::string& s) { return s + pad120.substr(s.size()); };
    auto none = [](Scene&) {};
    auto keep = [](const Scene&, const fs::path&) {};
    auto edit_me = [](std::function<void(MeFile&)> f) {
        return [f](const Scene& s, const fs::path& dir) {
            MeFile me = s.matrix_file();
            f(me);
            write_me(dir / s.matrix_name(), s.pol ? kFitPo : kFitDi, me);
        };
    };
    // The first upper block that is used and its first pair with a lower block.
    auto first_pair = [](MeFile& me) -> std::pair<MeUpper*, MePair*> {
        for (MeUpper& u : me.uppers)
            for (MePair& pr : u.pairs)
                if (pr.nl > 0 && !pr.ops.empty() && !pr.ops[0].elements.empty()) return {&u, &pr};
        return {nullptr, nullptr};
    };
    const std::vector<Case> cases = {
        {"missing lower eigenvector file", none,
         [](const Scene& s, const fs::path& dir) { fs::remove(dir / s.lower_name()); },
         " !!! ERROR OPENING LOWER EIGENVAL. AND VECT. FILE : " + padded("XVP_P1_")},
        {"missing upper eigenvector file", none,
         [](const Scene& s, const fs::path& dir) { fs::remove(dir / s.upper_name()); },
         " !!! ERROR OPENING UPPER EIGENVAL. AND VECT. FILE : " + padded("XVP_P2_")},
        {"missing matrix-element file", none,
         [](const Scene& s, const fs::path& dir) { fs::remove(dir / s.matrix_name()); },
         " !!! ERROR OPENING MATRIX ELEMENT FILE : " + padded("DI_P2mP1_D012_")},
        {"matrix-element file ending inside its header", none,
         [](const Scene& s, const fs::path& dir) { cut(dir / s.matrix_name(), 15); },
         " !!! DI_P2mP1_D012_ => UNEXPECTED EOF IN ITS HEADER"},
        {"matrix-element file ending before NBOPT", none,
         [](const Scene& s, const fs::path& dir) { cut(dir / s.matrix_name(), kMatrixBody - 1); },
         " !!! DI_P2mP1_D012_ => UNEXPECTED EOF IN ITS HEADER"},
        {"matrix-element file ending at an upper header", none,
         [](const Scene& s, const fs::path& dir) { cut(dir / s.matrix_name(), kMatrixBody); },
         " !!! TRANSITION MOMENT FILE P2mP1 => UNEXPECTED EOF"},
        {"matrix-element file ending at an operator record", none,
         [](const Scene& s, const fs::path& dir) { cut(dir / s.matrix_name(), kMatrixBody + 2); },
         " !!! TRANSITION MOMENT FILE P2mP1 => UNEXPECTED EOF"},
        {"upper eigenvector file ending at a header", [](Scene& s) { s.nu = [](int, int, int) { return 2; }; },
         [](const Scene& s, const fs::path& dir) { cut(dir / s.upper_name(), 4); },
         " !!! UPPER LEVEL FILE => UNEXPECTED EOF"},
        {"upper eigenvector file ending inside its rows",
         [](Scene& s) { s.nu = [](int, int, int) { return 2; }; },
         [](const Scene& s, const fs::path& dir) { cut(dir / s.upper_name(), 3); },
         " !!! UPPER LEVEL FILE => UNEXPECTED EOF"},
        {"lower eigenvector file ending inside a block",
         [](Scene& s) { s.nl = [](int, int, int) { return 2; }; },
         [](const Scene& s, const fs::path& dir) { cut(dir / s.lower_name(), 6); },
         " !!! LOWER LEVEL FILE => UNEXPECTED EOF"},
        {"one polyad: eigenvector file ending inside a block while copied",
         [](Scene& s) {
             s.lo = s.up;
             s.nu = [](int, int, int) { return 2; };
         },
         [](const Scene& s, const fs::path& dir) { cut(dir / s.upper_name(), 10); },
         " !!! XVP_P2_ => UNEXPECTED EOF WHILE COPIED TO THE SCRATCH FILE"},
        {"upper header out of order", none,
         edit_me([](MeFile& me) { me.uppers[3].c = 1; }), " !!! J,C,P ERROR"},
        {"sub-block header of another J''", none,
         edit_me([&first_pair](MeFile& me) { first_pair(me).second->jl += 1; }), " !!! J,C,P ERROR"},
        {"KO above N'", none,
         edit_me([&first_pair](MeFile& me) {
             auto [u, pr] = first_pair(me);
             pr->ops[0].elements[0].ko = u->n + 1;
         }),
         "KO"},
        {"KO zero", none,
         edit_me([&first_pair](MeFile& me) { first_pair(me).second->ops[0].elements[0].ko = 0; }), "KO"},
        {"LI above NFBI", none,
         edit_me([&first_pair](MeFile& me) {
             auto [u, pr] = first_pair(me);
             pr->ops[0].elements[0].li = pr->nl + 1;
         }),
         "LI"},
        {"NBOPT above the transition's parameters", [](Scene& s) { s.nbopt = 4; }, keep, "NBOPT"},
        {"lower block of no symmetry", none,
         edit_me([&first_pair](MeFile& me) { first_pair(me).second->cl = 5; }),
         " !!! INVALID LOWER BLOCK IN DI_P2mP1_D012_ : J C P NFBI ="},
        {"negative element count", none,
         edit_me([&first_pair](MeFile& me) { first_pair(me).second->ops[0].nbelm = -1; }),
         " !!! INVALID NBELM IN DI_P2mP1_D012_ : -1"},
        {"element record shorter than its count", none,
         edit_me([&first_pair](MeFile& me) { first_pair(me).second->ops[0].nbelm = 1000000; }),
         " !!! ERROR READING DI_P2mP1_D012_ : RECORD TOO SHORT"},
    };
    for (const bool derivatives : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (derivatives ? " (xtro_)" : " (xmomc_)"));
            Scene s;
            c.scene(s);
            s.write(dir_.path());
            c.edit(s, dir_.path());
            const fs::path out = dir_.path() / s.output_name(derivatives);
            spill(out, "earlier bytes");
            const std::string printed = stop_output([&] { run(s, derivatives); });
            const std::vector<std::string> lines = split_lines(printed);
            ASSERT_EQ(lines.size(), 3u) << printed;
            if (c.line.size() <= 5) {
                // A mend: the line names the value and the file.
                EXPECT_EQ(lines[0].rfind(" !!! " + c.line + " ", 0), 0u) << lines[0];
                EXPECT_NE(lines[0].find(s.matrix_name()), std::string::npos) << lines[0];
            } else {
                EXPECT_EQ(lines[0].rfind(c.line, 0), 0u) << lines[0];
            }
            EXPECT_EQ(lines[1], derivatives ? " !!! XTRO   : STOP ON ERROR" : " !!! XMOMC  : STOP ON ERROR");
            EXPECT_EQ(lines[2], "");
            EXPECT_EQ(slurp(out), "earlier bytes");
        }
}

// The values a mend names: KO and N', LI and NFBI, NBOPT and the parameter count.
TEST_F(Xmomc, MendsNameTheirValues) {
    Scene s;
    s.nu = [](int, int, int) { return 2; };
    s.nl = [](int, int, int) { return 3; };
    s.write(dir_.path());
    MeFile me = s.matrix_file();
    me.uppers[0].pairs[0].ops[0].elements[0].ko = 7;
    write_me(dir_.path() / s.matrix_name(), kFitDi, me);
    EXPECT_EQ(split_lines(stop_output([&] { run(s, false); }))[0],
              " !!! KO 7 OUTSIDE THE UPPER BLOCK OF DIMENSION 2 IN DI_P2mP1_D012_");
    me = s.matrix_file();
    me.uppers[0].pairs[1].ops[0].elements[0].li = 9;
    write_me(dir_.path() / s.matrix_name(), kFitDi, me);
    EXPECT_EQ(split_lines(stop_output([&] { run(s, false); }))[0],
              " !!! LI 9 OUTSIDE THE LOWER BLOCK OF DIMENSION NFBI = 3 IN DI_P2mP1_D012_");
    s.write(dir_.path());
    EXPECT_EQ(split_lines(stop_output([&] { run(s, true, std::vector<double>{1.0, 2.0}); }))[0],
              " !!! NBOPT 3 IN DI_P2mP1_D012_ ABOVE THE 2 PARAMETERS OF THE TRANSITION");
}

}  // namespace
}  // namespace vorn::test
