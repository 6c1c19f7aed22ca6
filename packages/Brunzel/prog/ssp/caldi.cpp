#include "packages/Brunzel/prog/ssp/caldi.hpp"

#include <array>
#include <cmath>
#include <vector>

#include "common/coupling/c3v.hpp"
#include "common/coupling/o2.hpp"

namespace vorn::brunzel {

namespace {

double dim(double k) { return static_cast<double>(idimk_(k)); }
double parity(long n) { return (n % 2 == 0) ? 1.0 : -1.0; }

// Labels of one basis function.
struct Function {
    double v;  // vibronic label
    double r;  // rotational label
    double p;  // rovibrational label
    long pcode;
};

Function function_labels(std::int32_t nv, std::int32_t nr, std::int32_t nrv) {
    return {static_cast<double>((nv / 100) % 100) - 50.5, static_cast<double>(nr) - 0.5,
            static_cast<double>(nrv) - 2.0, nrv};
}

// Labels of the operator.
struct Operator {
    double omega, kl, nl, bl, cl, el;
    std::int32_t b, c, e;
};

Operator operator_labels(std::int32_t icodr, std::int32_t b, std::int32_t c, std::int32_t e) {
    return {static_cast<double>((icodr / 1000) % 10), static_cast<double>((icodr / 100) % 10) - 2.0,
            static_cast<double>((icodr / 10) % 10) - 2.0, b - 2.0, c - 2.0, e - 2.0, b, c, e};
}

// The k of a sum: 1/2, 3/2, ... up to j.
std::vector<double> k_values(double j) {
    std::vector<double> ks;
    const int twoj = static_cast<int>(2.0 * j);
    for (int kk = 1; kk <= twoj; kk += 2) ks.push_back(kk / 2.0);
    return ks;
}

// A term of the sums below is 0 unless k closes at least one of the O(2) triangles of its two isoscalar
// factors and its two 9K symbols (each of those routines returns 0 with flag 0 when its triangle is open).
// When all four are open the term adds nothing and its flag sum is the 6K flag alone (0 or 1), which
// never turns the running sign: such a k is passed over without calling the routines, so the cost of an
// element no longer grows with J while every sum and every sign stay as the full loop makes them.

// First sum, over the upper J.
double sum_upper(const Operator& op, double js, double ji, const Function& s, const Function& i) {
    if (static_cast<int>(2.0 * js) < 1) return 0.0;
    int nl = 0;
    std::array<double, 3> lam{};
    mulciv_(op.bl, s.p, nl, lam);
    const double base = dim(i.p) * dim(op.cl) * dim(i.v) * dim(op.bl) * dim(s.p) * dim(i.r);
    const double norm = std::sqrt((2.0 * ji + 1.0) * (2.0 * js + 1.0));
    std::array<double, 3> six{};
    std::array<int, 3> f1{};
    for (int t = 0; t < nl; ++t) six6k_(op.cl, op.bl, op.el, s.p, i.p, lam[t], six[t], f1[t]);
    double sigma = 1.0, sum = 0.0;
    for (double k : k_values(js)) {
        if (!ktr_(op.cl, k, i.r) && !ktr_(op.kl, s.r, k) && !ktr_(i.r, op.cl, k) && !ktr_(k, op.kl, s.r)) continue;
        for (int t = 0; t < nl; ++t) {
            double ka, kb, na, nb;
            int f2, f3, f4, f5;
            ksu2cv_(1.0, js, ji, op.cl, k, i.r, ka, f2);
            ksu2cv_(op.omega, js, js, op.kl, s.r, k, kb, f3);
            nf9k_(i.r, i.v, i.p, op.cl, 0.0, op.cl, k, i.v, lam[t], na, f4);
            nf9k_(k, i.v, lam[t], op.kl, op.nl, op.bl, s.r, s.v, s.p, nb, f5);
            const int f = f1[t] + f2 + f3 + f4 + f5;
            if (f == 2 || f == 3) sigma = -sigma;
            sum += six[t] * sigma * ka * kb * na * nb * std::sqrt(base * dim(k)) * dim(lam[t]) / norm;
        }
    }
    return sum;
}

// Second sum, over the lower J.
double sum_lower(const Operator& op, double js, double ji, const Function& s, const Function& i) {
    if (static_cast<int>(2.0 * ji) < 1) return 0.0;
    int nl = 0;
    std::array<double, 3> lam{};
    mulciv_(op.cl, s.p, nl, lam);
    const double base = dim(s.p) * dim(op.cl) * dim(i.v) * dim(i.p) * dim(op.bl) * dim(i.r);
    const double phase = parity(op.b + op.c + op.e);
    std::array<double, 3> six{};
    std::array<int, 3> g1{};
    for (int t = 0; t < nl; ++t) six6k_(op.bl, op.cl, op.el, s.p, i.p, lam[t], six[t], g1[t]);
    double sigma = 1.0, sum = 0.0;
    for (double k : k_values(ji)) {
        if (!ktr_(op.cl, s.r, k) && !ktr_(op.kl, k, i.r) && !ktr_(k, op.cl, s.r) && !ktr_(i.r, op.kl, k)) continue;
        for (int t = 0; t < nl; ++t) {
            double ka, kb, na, nb;
            int g2, g3, g4, g5;
            ksu2cv_(1.0, js, ji, op.cl, s.r, k, ka, g2);
            ksu2cv_(op.omega, ji, ji, op.kl, k, i.r, kb, g3);
            nf9k_(k, s.v, lam[t], op.cl, 0.0, op.cl, s.r, s.v, s.p, na, g4);
            nf9k_(i.r, i.v, i.p, op.kl, op.nl, op.bl, k, s.v, lam[t], nb, g5);
            const int g = g1[t] + g2 + g3 + g4 + g5;
            if (g == 2 || g == 3) sigma = -sigma;
            sum += sigma * phase * six[t] * ka * kb * na * nb * std::sqrt(base * dim(k)) * dim(lam[t]) /
                   (2.0 * ji + 1.0);
        }
    }
    return sum;
}

double element(const Operator& op, double js, std::int32_t ics, double ji, std::int32_t ici, const Function& s,
               const Function& i, double emrd) {
    double v = 0.0;
    int flag = 0;
    kiv3c_(op.el, s.p, i.p, 2, ics, ici, v, flag);
    const double f = std::sqrt(dim(op.el) / dim(i.p)) * parity(op.b + op.c + i.pcode + s.pcode) * v;
    const double s12 = sum_upper(op, js, ji, s, i) + sum_lower(op, js, ji, s, i);
    return f * emrd / 6.0 * s12 * std::sqrt((2.0 * js + 1.0) * (2.0 * ji + 1.0));
}

}  // namespace

void caldi_(mod_main_muelem& m, double js, std::int32_t ics, std::int32_t nfbs, double ji, std::int32_t ici,
            std::int32_t nfbi, std::int32_t icodr, std::int32_t /*icodl*/, std::int32_t /*icods*/, std::int32_t& n,
            std::int32_t b, std::int32_t c, std::int32_t e) {
    mod_com_dipomat& d = m.dipomat;
    d.NBELM = 0;
    n = (icodr / 10) % 10;
    if (nfbi < 1 || nfbs < 1) return;
    const Operator op = operator_labels(icodr, b, c, e);
    for (std::int32_t h = 1; h <= nfbi; ++h) {
        const Function lower = function_labels(d.NVCODI(h), d.NRCODI(h), d.NRVCDI(h));
        const std::int32_t isub = d.NVCODI(h) / 1000000;
        for (std::int32_t o = 1; o <= nfbs; ++o) {
            const std::int32_t ssub = d.NVCODS(o) / 1000000;
            const double emrd = m.matri.EMRD(ssub, isub);
            if (emrd == 0.0) continue;
            const Function upper = function_labels(d.NVCODS(o), d.NRCODS(o), d.NRVCDS(o));
            const double value = element(op, js, ics, ji, ici, upper, lower, emrd);
            ++d.NBELM;
            if (d.NBELM > mod_par_qzr.mxelmt) m.resize_mxelmt();
            d.LI(d.NBELM) = h;
            d.KO(d.NBELM) = o;
            d.H(d.NBELM) = value;
        }
    }
}

}  // namespace vorn::brunzel
