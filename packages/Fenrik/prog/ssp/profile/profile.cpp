#include "packages/Fenrik/prog/ssp/profile/profile.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/fio/format.hpp"
#include "common/frame/alloc.hpp"
#include "common/units/constants.hpp"

namespace vorn::fenrik {

namespace {
constexpr double kT[6] = {.314240376, .947788391, 1.59768264, 2.27950708, 3.02063703, 3.8897249};
constexpr double kU[6] = {1.01172805, -.75197147, .012557727, .0100220082, -.000242068135, 5.00848061e-7};
constexpr double kS[6] = {1.393237, .231152406, -.155351466, .00621836624, 9.19082986e-5, -6.27525958e-7};
constexpr double kPi25 = 78.53981633974483;  // 25 pi: the sinc table spans 25 lobes on each side
}  // namespace

void cpf12_(double x, double y, double& wr, double& wi) {
    const double y1 = y + 1.5;
    const double y2 = y1 * y1;
    double r[6], d1[6], d2[6], rp[6], d3[6], d4[6];
    for (int i = 0; i < 6; ++i) {
        r[i] = x - kT[i];
        const double q = r[i] * r[i] + y2;
        d1[i] = y1 / q;
        d2[i] = r[i] / q;
        rp[i] = x + kT[i];
        const double qp = rp[i] * rp[i] + y2;
        d3[i] = y1 / qp;
        d4[i] = rp[i] / qp;
    }
    wi = 0.0;
    for (int i = 0; i < 6; ++i) wi = wi + kU[i] * (d2[i] + d4[i]) + kS[i] * (d1[i] - d3[i]);
    wr = 0.0;
    if (y > 0.85 || std::fabs(x) < 18.1 * y + 1.65) {
        for (int i = 0; i < 6; ++i) wr = wr + kU[i] * (d1[i] + d3[i]) - kS[i] * (d2[i] - d4[i]);
        return;
    }
    if (std::fabs(x) < 12.0) wr = std::exp(-x * x);
    const double y3 = y + 3.0;
    for (int i = 0; i < 6; ++i) {
        wr = wr + y * (kU[i] * (r[i] * d2[i] - 1.5 * d1[i]) + kS[i] * y3 * d2[i]) / (r[i] * r[i] + 2.25);
        wr = wr + y * (kU[i] * (rp[i] * d4[i] - 1.5 * d3[i]) - kS[i] * y3 * d4[i]) / (rp[i] * rp[i] + 2.25);
    }
}

Widths widths_(double temp, double rm, double centre, double gl, double res, bool raman) {
    Widths w;
    w.gd = units::kDopplerPerRootKelvin * std::sqrt(temp / rm) * centre;
    if (raman) w.gd = std::sqrt(w.gd * w.gd + res * res);
    w.gl = gl;
    w.s = .8325546111576977 / w.gd;
    w.y = w.gl * w.s;
    return w;
}

std::int32_t fine_step(double step, double res, double& pasu) {
    const double q = 0.1 * res;
    const double r = step / 5.0;
    if (q <= r) {
        pasu = step / 5.0;
        return 5;
    }
    std::int32_t nsub = static_cast<std::int32_t>(step / q);
    if (std::fmod(step, q) != 0.0) ++nsub;
    pasu = step / nsub;
    return nsub;
}

namespace {
// A Gaussian of full width RES at half maximum falls to 1e-4 of its peak at RES times this.
constexpr double kGaussReach = 3.0348542587702925 / 1.6651092223153954;

// Half-width of the apparatus table in fine steps, as a whole number held in a double (no integer range).
double apparatus_steps(Apparatus a, double res, double pasu) {
    switch (a) {
        case Apparatus::dirac:
            return 0.0;
        case Apparatus::sinc:
        case Apparatus::sinc2:
            return std::trunc(25.0 * res / pasu);
        case Apparatus::gauss: {
            const double w = res * kGaussReach;
            double n = std::trunc(w / pasu);
            if (std::fmod(w, pasu) != 0.0) n += 1.0;
            return n;
        }
    }
    return 0.0;
}
}  // namespace

std::int64_t apparatus_drawing_steps_inside(Apparatus a) {
    // The largest NMI within the bytes, 2*(2*NMI+1) reals. From ten drawing steps in the resolution on the
    // fine step is the drawing step: NMI = trunc(25 R) for sinc, the next whole number from 1.82 R for gauss.
    const auto nmi = static_cast<std::int64_t>((kMaxApparatusBytes / 16.0 - 1.0) / 2.0);
    switch (a) {
        case Apparatus::dirac:
            return std::numeric_limits<std::int64_t>::max();
        case Apparatus::sinc:
        case Apparatus::sinc2:
            return (nmi + 1) / 25 - ((nmi + 1) % 25 == 0 ? 1 : 0);
        case Apparatus::gauss:
            return static_cast<std::int64_t>(std::floor(static_cast<double>(nmi) / kGaussReach));
    }
    return 0;
}

std::int64_t apparatus_nmi(Apparatus a, double res, double pasu) {
    const double n = apparatus_steps(a, res, pasu);
    if (!(n >= 0.0 && n <= static_cast<double>(kMaxApparatusHalfWidth))) return -1;
    return static_cast<std::int64_t>(n);
}

double apparatus_bytes(Apparatus a, double res, double pasu) {
    return 2.0 * (2.0 * apparatus_steps(a, res, pasu) + 1.0) * static_cast<double>(sizeof(double));
}

void apparatus_table(mod_main_profl& m, Apparatus a, std::int32_t nmi, double res, double pasu) {
    if (nmi <= 0) return;
    while (mod_par_qzr.mxnmi < nmi) m.resize_mxnmi();
    double* fa = m.p.FA.data() - 1;  // fa[1..2*nmi+1]
    fa[nmi + 1] = 1.0;
    const double da = kPi25 / nmi;
    double arg = 0.0;
    for (std::int32_t k = 1; k <= nmi; ++k) {
        double v = 0.0;
        switch (a) {
            case Apparatus::sinc:
                arg = arg + da;
                v = std::sin(arg) / arg;
                break;
            case Apparatus::sinc2:
                arg = arg + da / 2.0;
                v = std::sin(arg) / arg;
                v = v * v;
                break;
            case Apparatus::gauss: {
                const double u = k * pasu / res;
                v = std::exp(-2.772588722239781 * (u * u));
                break;
            }
            case Apparatus::dirac:
                break;
        }
        fa[nmi + 1 + k] = v;
    }
    double s = 0.0;
    for (std::int32_t j = nmi + 2; j <= 2 * nmi + 1; ++j) s = s + fa[j];
    const double norm = 2.0 * s + fa[nmi + 1];
    for (std::int32_t j = nmi + 1; j <= 2 * nmi + 1; ++j) fa[j] = fa[j] / norm;
    for (std::int32_t k = 1; k <= nmi; ++k) fa[k] = fa[2 * nmi + 2 - k];
}

std::int32_t profile_extent(double pasu, const Widths& w, std::int64_t longest) {
    std::int32_t npv = 101;
    double k0, wr, wi;
    cpf12_(0.0, w.y, k0, wi);
    for (;;) {
        cpf12_((npv - 1) * pasu * w.s, w.y, wr, wi);
        if (wr < 1e-4 * k0) break;
        if (static_cast<std::int64_t>(npv) + 10 > longest) return 0;
        npv += 10;
    }
    return npv;
}

bool doppler_profile_beyond(double pasu, const Widths& w, std::int64_t longest) {
    // Without a pressure width the search compares exp(-x^2) with 1e-4 K(0, 0) (the rational form below
    // |x| = 1.65 stays far above it), falling with the length: the search passes `longest` exactly when
    // the longest length it may reach has not fallen below.
    // From |x| = 12 on it is 0 (at an infinite x the rational form has no value).
    const std::int64_t last = longest < 101 ? 101 : 101 + (longest - 101) / 10 * 10;
    const double x = static_cast<double>(last - 1) * pasu * w.s;
    if (!(x < 12.0)) return false;
    double k0, wr, wi;
    cpf12_(0.0, 0.0, k0, wi);
    cpf12_(x, 0.0, wr, wi);
    return !(wr < 1e-4 * k0);
}

double readable_profile_points(const mod_com_profl& p, double fmin, std::int32_t nmi, std::int64_t calls) {
    const double pasu = p.pasu;
    const double first = (fmin - (nmi + 1) * pasu) + pasu;
    double last = first;
    for (std::int64_t c = 1; c < calls; ++c) last = last + pasu;
    double farthest = 0.0;
    for (const double v : {p.FREQ(1), p.FREQ(p.ntra - 1)})
        for (const double x : {first, last}) farthest = std::max(farthest, std::trunc(std::fabs(v - x) / pasu) + 1.0);
    return farthest + 1.0;
}

void profile_table(mod_com_profl& p, std::int32_t i, const Widths& w) { profile_table(p, i, w, p.NPV(i)); }

void profile_table(mod_com_profl& p, std::int32_t i, const Widths& w, std::int32_t held) {
    const std::int32_t npv = p.NPV(i);
    double* pv = &p.PV(1, i) - 1;  // pv[1..held]
    double a = 0.0, wr, wi;
    for (std::int32_t j = 1; j <= npv; ++j) {
        cpf12_((j - 1) * p.pasu * w.s, w.y, wr, wi);
        if (j <= held) pv[j] = wr;
        a = a + wr;
    }
    a = 2.0 * a;
    const double norm = (a - pv[1]) * p.pasu;
    for (std::int32_t j = 1; j <= held; ++j) pv[j] = pv[j] / norm;
}

void fine_grid_start(mod_com_profl& p, double fmin, std::int32_t nmi, std::int32_t npvmax) {
    p.l0 = 1;
    p.xu = fmin - (nmi + 1) * p.pasu;
    p.xumis = p.xu - (npvmax - 1) * p.pasu;
    p.xumas = p.xu + (npvmax - 1) * p.pasu;
    for (std::int32_t i = 1; i <= p.nf; ++i) {
        p.XUMI(i) = p.xu - (p.NPV(i) - 1) * p.pasu;
        p.XUMA(i) = p.xu + (p.NPV(i) - 1) * p.pasu;
    }
}

namespace {
// a(1..n) replaced by a(k(1)), ..., a(k(n)).
template <class T>
void take_in_order(T* a, const std::int32_t* k, std::size_t n) {
    std::vector<T> ordered(n);
    for (std::size_t j = 0; j < n; ++j) ordered[j] = a[k[j] - 1];
    std::copy(ordered.begin(), ordered.end(), a);
}
}  // namespace

void lines_in_scan_order(mod_com_profl& p) {
    const std::size_t n = static_cast<std::size_t>(p.ntra);
    const std::int32_t* k = p.K.data();
    take_in_order(p.FREQ.data(), k, n);
    take_in_order(p.TINT.data(), k, n);
    take_in_order(p.INC.data(), k, n);
    for (std::int32_t j = 1; j <= p.ntra; ++j) p.K(j) = j;
}

double yycal_(mod_com_profl& p) {
    const double pasu = p.pasu;
    p.xu = p.xu + pasu;
    p.xumis = p.xumis + pasu;
    p.xumas = p.xumas + pasu;
    double* xumi = p.XUMI.data() - 1;
    double* xuma = p.XUMA.data() - 1;
    for (std::int32_t i = 1; i <= p.nf; ++i) {
        xumi[i] = xumi[i] + pasu;
        xuma[i] = xuma[i] + pasu;
    }
    const double* freq = p.FREQ.data() - 1;
    const double* tint = p.TINT.data() - 1;
    const std::int32_t* k = p.K.data() - 1;
    const std::int32_t* inc = p.INC.data() - 1;
    const std::int32_t* npv = p.NPV.data() - 1;
    const double* ppa = p.PPA.data() - 1;
    const double* clen = p.CLEN.data() - 1;
    const double* uk = p.UK.data() - 1;
    const std::int64_t ldpv = p.PV.extent(1);
    const double* pv0 = p.PV.data() - 1 - ldpv;  // pv0[z + ldpv*w] is PV(z, w)

    // Lines left behind are never visited again; the scan ends at the first line beyond the widest
    // reach (the end marker at the latest; the table's end bounds it for windows beyond the marker).
    while (p.l0 < p.ntra && freq[k[p.l0]] < p.xumis) ++p.l0;
    double sum = 0.0;
    for (std::int32_t j = p.l0; j <= p.ntra; ++j) {
        const std::int32_t u = k[j];
        const double v = freq[u];
        if (v > p.xumas) break;
        const std::int32_t w = inc[u];
        if (v < xumi[w] || v > xuma[w]) continue;
        const double d = std::fabs(v - p.xu);
        const std::int32_t z = static_cast<std::int32_t>(d / pasu) + 1;
        if (z > npv[w]) continue;  // rounding can not carry a line in reach past its table's end
        const double* col = pv0 + ldpv * w;
        double pr = col[z];
        if (z != npv[w]) pr = pr + (col[z + 1] - pr) * std::fmod(d, pasu) / pasu;
        if (p.raman != 0)
            sum = sum + uk[w] * tint[u] * pr;
        else if (p.coabs != 0)
            sum = sum + ppa[w] * uk[w] * tint[u] * pr;
        else
            sum = sum + ppa[w] * clen[w] * uk[w] * tint[u] * pr;
    }
    p.depth = sum;
    if (p.trans != 0 || p.absor != 0) return std::exp(-sum);
    return sum;
}

double saturated_absorbance() { return -std::log(std::numeric_limits<double>::denorm_min()); }

DrawnPoints drawing_points(mod_com_profl& p, std::int32_t npt, std::int32_t nmi, std::int32_t nsub) {
    // The 2*NMI+1 most recent fine values live in sp[0..nfa-1] as a ring: `oldest` is the place of the
    // oldest value, which the next value overwrites. The window slides by that index, so each fine value
    // costs one store however wide the apparatus function is; the convolution reads the ring from the
    // oldest value to the newest, the order of the apparatus table.
    const std::int64_t nfa = 2 * static_cast<std::int64_t>(nmi) + 1;
    double* sp = p.SP.data();
    const double* fa = p.FA.data();
    double* ycal = p.YCAL.data() - 1;
    std::int64_t oldest = 0;
    DrawnPoints drawn;
    for (std::int32_t pt = 1; pt <= npt; ++pt) {
        const std::int64_t calls = pt == 1 ? nfa : nsub;
        double value = 0.0;
        for (std::int64_t c = 0; c < calls; ++c) {
            value = yycal_(p);
            if (nmi > 0) {
                sp[oldest] = value;
                if (++oldest == nfa) oldest = 0;
            }
        }
        if (nmi > 0) {
            value = 0.0;
            const std::int64_t older = nfa - oldest;  // values from the oldest to the end of the ring
            for (std::int64_t j = 0; j < older; ++j) value = value + fa[j] * sp[oldest + j];
            for (std::int64_t j = 0; j < oldest; ++j) value = value + fa[older + j] * sp[j];
        }
        if (p.absor != 0) {
            // The transmission rounded to 12 significant digits, then its absorbance. A transmission
            // that is 0 or negative has none: the saturated value (NaN stays NaN).
            double t = value;
            if (fio::read_str(fio::format("(E20.12E3)", value), "(E20.12E3)", t) != fio::ReadStatus::Ok) t = value;
            if (t > 0.0 || std::isnan(t)) {
                value = -std::log(t);
            } else {
                value = nmi > 0 ? saturated_absorbance() : p.depth;
                ++drawn.saturated;
            }
        }
        ycal[pt] = value;
        if (!std::isfinite(value)) {
            drawn.not_finite = pt;
            break;
        }
    }
    return drawn;
}

std::int32_t strongest_file_in_reach(const mod_com_profl& p, std::int32_t nmi) {
    std::int32_t file = 1;
    double strongest = -1.0;
    for (std::int32_t j = 1; j < p.ntra; ++j) {
        const std::int32_t u = p.K(j);
        const std::int32_t w = p.INC(u);
        const double reach = (p.NPV(w) - 1) * p.pasu;
        const double v = p.FREQ(u);
        if (!(v >= p.xu - 2.0 * nmi * p.pasu - reach && v <= p.xu + reach)) continue;
        double factor = p.UK(w) * p.PV(1, w);
        if (p.coabs != 0) factor = factor * p.PPA(w);
        if (p.trans != 0 || p.absor != 0) factor = factor * p.PPA(w) * p.CLEN(w);
        const double term = std::fabs(factor * p.TINT(u));
        if (std::isnan(term)) return w;  // no number: the first such line is the strongest
        if (term > strongest) {
            strongest = term;
            file = w;
        }
    }
    return file;
}

}  // namespace vorn::fenrik
