#include "packages/Pyxane/prog/ssp/calpo.hpp"

#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "common/coupling/o2.hpp"
#include "common/frame/par_qzr.hpp"
#include "common/reduced/oscillator.hpp"
#include "packages/Pyxane/prog/ssp/coupling.hpp"

namespace vorn::alelem {

namespace {

// Dimensions of the C3v species A1, A2, E.
constexpr std::array<double, 3> DC = {1.0, 1.0, 2.0};

double sign_of(long long exponent) { return exponent % 2 != 0 ? -1.0 : 1.0; }

// The O(2) labels of J: 0+ for even J or 0- for odd J, then 1 .. J.
std::vector<double> labels_of(int j) {
    std::vector<double> l;
    l.reserve(static_cast<std::size_t>(j) + 1);
    l.push_back(j % 2 == 0 ? 0.0 : -1.0);
    for (int k = 1; k <= j; ++k) l.push_back(k);
    return l;
}

// The labels of one basis function.
struct Function {
    int sublevel, code;   // sublevel index, rovibrational code
    double v, r, c;       // vibrational, rotational and rovibrational labels
};

// The labels are taken in double: a code read from a basis file may lie anywhere in the int32 range.
Function function(std::int32_t nvcod, std::int32_t nrcod, std::int32_t nrvcd) {
    return {nvcod / 10, nrvcd, static_cast<double>(nvcod % 10) - 2.0, static_cast<double>(nrcod) - 2.0,
            static_cast<double>(nrvcd) - 2.0};
}

}  // namespace

void calpo_(pyxane::mod_main_alelem& m, std::int32_t js, std::int32_t ics, std::int32_t nfbs, std::int32_t ji,
            std::int32_t ici, std::int32_t nfbi, std::int32_t icodr, std::int32_t d1000, std::int32_t d100,
            std::int32_t ilg, std::int32_t d10, std::int32_t d1) {
    mod_com_dipomat& d = m.dipomat;
    d.NBELM = 0;
    if (nfbs < 1) return;
    const int om = icodr / 100, kr = (icodr / 10) % 10;
    const double r0 = icodr % 10 - 2;
    const double a1 = d1000 - 2, a2 = d100 - 2, a3 = d10 - 2, a4 = d1 - 2;
    const int g = std::abs(d10 - 2) % 3 == 0 ? 1 : 3;
    const double djs = js, dji = ji, dilg = ilg, dkr = kr;
    const std::vector<double> qs = labels_of(js), qi = labels_of(ji);
    const double rs_js = emrro_(om, kr, djs), rs_ji = emrro_(om, kr, dji);
    const double root_sji = std::sqrt((2.0 * js + 1.0) * (2.0 * ji + 1.0));
    const double s2_sign = sign_of(0LL + d10 + d100 + d1);
    for (int i = 1; i <= nfbi; ++i) {
        const Function lo = function(d.NVCODI(i), d.NRCODI(i), d.NRVCDI(i));
        for (int j = 1; j <= nfbs; ++j) {
            const Function up = function(d.NVCODS(j), d.NRCODS(j), d.NRVCDS(j));
            const double e = m.matri.EMRD(up.sublevel, lo.sublevel);
            if (e == 0.0) continue;
            double x;
            int flag;
            kiv3c_(a4, up.c, lo.c, g, ics, ici, x, flag);
            const double p = std::sqrt(double(idimk_(a4)) / double(idimk_(lo.c))) *
                             sign_of(0LL + d100 + d10 + lo.code + up.code) * x;
            // First sum: the rotational operator acts on the upper side.
            // A label q outside the triangle rules of both isoscalar factors gives a term 0 and no change
            // of the running sign, so it is passed over; the 6K symbol does not depend on q.
            int nx1;
            std::array<double, 3> xs1, z1;
            pyxane::mulciv_(a2, up.c, nx1, xs1);
            for (int k = 0; k < nx1; ++k) {
                int f;
                six6k_(a3, a2, a4, up.c, lo.c, xs1[static_cast<std::size_t>(k)], z1[static_cast<std::size_t>(k)], f);
            }
            double s1 = 0.0, run1 = 1.0;
            for (const double q : qs) {
                if (!ktr_(a3, q, lo.r) || !ktr_(r0, up.r, q)) continue;
                for (int k = 0; k < nx1; ++k) {
                    const double xl = xs1[static_cast<std::size_t>(k)], z = z1[static_cast<std::size_t>(k)];
                    double n1, n2, k1, k2;
                    int f, f1, f2;
                    nf9k_(q, lo.v, xl, r0, a1, a2, up.r, up.v, up.c, n1, f);
                    nf9k_(lo.r, lo.v, lo.c, a3, 0.0, a3, q, lo.v, xl, n2, f);
                    ksu2cv_(dilg, djs, dji, a3, q, lo.r, k1, f1);
                    ksu2cv_(dkr, djs, djs, r0, up.r, q, k2, f2);
                    if (f1 == 1 && f2 == 1) run1 = -run1;
                    s1 = s1 + run1 * z * n1 * n2 * k1 * k2 *
                                  std::sqrt(double(idimk_(lo.c) * idimk_(a3) * idimk_(a2) * idimk_(up.c) *
                                                   idimk_(lo.v) * idimk_(lo.r) * idimk_(q))) *
                                  idimk_(xl) * rs_js / root_sji;
                }
            }
            // Second sum: the rotational operator acts on the lower side.
            int nx2;
            std::array<double, 3> xs2, z2;
            pyxane::mulciv_(a3, up.c, nx2, xs2);
            for (int k = 0; k < nx2; ++k) {
                int f;
                six6k_(a2, a3, a4, up.c, lo.c, xs2[static_cast<std::size_t>(k)], z2[static_cast<std::size_t>(k)], f);
            }
            double s2 = 0.0, run2 = 1.0;
            for (const double q : qi) {
                if (!ktr_(a3, up.r, q) || !ktr_(r0, q, lo.r)) continue;
                for (int k = 0; k < nx2; ++k) {
                    const double xl = xs2[static_cast<std::size_t>(k)], z = z2[static_cast<std::size_t>(k)];
                    double n3, n4, k3, k4;
                    int f, f3, f4;
                    nf9k_(lo.r, lo.v, lo.c, r0, a1, a2, q, up.v, xl, n3, f);
                    nf9k_(q, up.v, xl, a3, 0.0, a3, up.r, up.v, up.c, n4, f);
                    ksu2cv_(dilg, djs, dji, a3, up.r, q, k3, f3);
                    ksu2cv_(dkr, dji, dji, r0, q, lo.r, k4, f4);
                    if (f3 == 1 && f4 == 1) run2 = -run2;
                    s2 = s2 + s2_sign * run2 * z *
                                  std::sqrt(double(idimk_(lo.c) * idimk_(a2) * idimk_(up.c) * idimk_(a3) *
                                                   idimk_(up.v) * idimk_(lo.r) * idimk_(q))) *
                                  idimk_(xl) * n3 * n4 * k3 * k4 * rs_ji / (2.0 * ji + 1.0);
                }
            }
            ++d.NBELM;
            if (d.NBELM > mod_par_qzr.mxelmt) m.resize_mxelmt();
            d.LI(d.NBELM) = i;
            d.KO(d.NBELM) = j;
            d.H(d.NBELM) = std::sqrt(DC[static_cast<std::size_t>(g - 1)]) * root_sji * (p * e * (s1 + s2) / 6.0);
        }
    }
}

}  // namespace vorn::alelem
