// The summed system of normls under the bound and damping constraints of the fitted-parameter list, its
// solution by Gauss-Jordan elimination and the statistics of the fit.
#include "packages/Tolvan/prog/ssp/normls/normls.hpp"

namespace vorn::tolvan::normls {

// Builds the constrained system, solves it and derives the fit statistics. constraints adds PSTD
// through the triples of each_of_d into PCBN. It then edits ACBNS and YCBNS row by row by fit code
// and counts the free parameters in pfree. solve calls gaujd_ and forms the adjusted values,
// sigma2, the deviations and the LIBCBN and LIBSTD figures. It also carries both matrices through
// the same triples and gathers the strong correlations. constraints must run first, since solve
// reads pfree and SPE2C(0).
void Normls::constraints() {
    each_of_d([&](int r, int s, double v) { d.PCBN(r) += d.PSTD(s) * v; });
    pfree = n;
    for (int k = 1; k <= n; ++k) {
        const int code = d.ICNTRL(k);
        if (code == 0 || code == 1) {
            // A unit diagonal with zero row, column and right side gives k a zero step and removes
            // it from every other equation.
            for (int j = 1; j <= n; ++j) d.ACBNS(k, j) = d.ACBNS(j, k) = 0.0;
            d.ACBNS(k, k) = 1.0;
            d.YCBNS(k) = 0.0;
            --pfree;
        } else if (code == 2) {
            if (d.PRAT(k) == 0.0)
                run.stop({" !!! BOUND WIDTH 0 FOR PARAMETER : " + std::string(fio::trim(name48(std::string(d.COPAJ(k)))))});
            // The weight is 1/width^2, so width 0.1 gives w = 100. The right side pulls toward
            // VALAT, and SPE2C(0) gains w*dv^2.
            const double w = 1.0 / (d.PRAT(k) * d.PRAT(k));
            const double dv = d.VALAT(k) - d.PCBN(k);
            d.ACBNS(k, k) += w;
            d.YCBNS(k) += w * dv;
            d.SPE2C(0) += w * dv * dv;
            d.POIDS(k, 0) = w;
        } else if (code == 3) {
            // Damping scales the diagonal: PRAT 0.5 turns 4 into 6, and the recorded weight is
            // 0.5*6 = 3.
            d.ACBNS(k, k) *= 1.0 + d.PRAT(k);
            d.POIDS(k, 0) = d.PRAT(k) * d.ACBNS(k, k);
        }
    }
}

void Normls::negative_variance(int k) {
    run.stop({" !!! NEGATIVE VARIANCE OF PARAMETER : " + std::string(fio::trim(name48(std::string(d.COPAJ(k)))))});
}

void Normls::solve() {
    gaujd_(n, d.ACBNS, d.YCBNS, d.VCBNS, d.DPCBN, d.AIY, run.stopper());
    for (int k = 1; k <= n; ++k)
        if (d.ICNTRL(k) == 0 || d.ICNTRL(k) == 1) d.VCBNS(k, k) = 0.0;
    for (int k = 1; k <= n; ++k) d.PCBNAJ(k) = d.PCBN(k) + d.DPCBN(k);
    each_of_m([&](int r, int s, double v) { d.PSTDAJ(r) += d.PCBNAJ(s) * v; });

    double S = d.SPE2C(0);
    for (int c = 1; c <= F(); ++c) {
        S += d.SPE2C(c);
        ndata += d.NFITC(c);
        jmax = std::max(jmax, d.JMAXC(c));
    }
    // With 120 data and 5 free parameters, dof is 115 and sigma2 is S/115.
    const std::int32_t dof = ndata - pfree;
    if (dof <= 0)
        run.stop({fio::format("(' !!! NO DEGREE OF FREEDOM : ',I0,' DATA FOR ',I0,' FREE PARAMETERS')", ndata, pfree)});
    sigma2 = S / static_cast<double>(dof);
    previous = std::sqrt(sigma2);
    double yd = 0.0;
    for (int k = 1; k <= n; ++k) yd += d.YCBNS(k) * d.DPCBN(k);
    // An exact fit leaves a rounding residue of either sign.
    predicted = std::sqrt(std::max(sigma2 - yd / static_cast<double>(dof), 0.0));

    for (int k = 1; k <= n; ++k) {
        if (d.ICNTRL(k) == 0 || d.ICNTRL(k) == 1) {
            d.LIBCBN(k) = 0;
            continue;
        }
        const double v = d.VCBNS(k, k), av = d.ACBNS(k, k) * v;
        if (v < 0.0 || !(av > 0.0)) negative_variance(k);
        d.ETPCBN(k) = std::sqrt(v * sigma2);
        // This gives 1000 when A_kk*V_kk is 1 and 500 when it is 4; !(av > 0) also catches NaN.
        d.LIBCBN(k) = nint(1000.0 / std::sqrt(av));
    }

    const std::int64_t ld = d.ACBNS.extent(1);
    // Column-major access with the leading dimension of ACBNS, with indices from 1.
    auto at = [ld](auto* p, int r, int c) -> decltype(*p) { return p[(c - 1) * ld + (r - 1)]; };
    double *AI = d.ASTDI.data(), *VI = d.VSTDI.data(), *AF = d.ASTDF.data(), *VF = d.VSTDF.data();
    const double *AS = d.ACBNS.data(), *VS = d.VCBNS.data();
    // With D(r, s) = v, the first pass adds D^T A and D^T V into ASTDI and VSTDI. The second then
    // adds those products times D into ASTDF and VSTDF.
    each_of_d([&](int r, int s, double v) {
        for (int i = 1; i <= n; ++i) {
            at(AI, s, i) += at(AS, r, i) * v;
            at(VI, s, i) += at(VS, r, i) * v;
        }
    });
    each_of_d([&](int r, int s, double v) {
        for (int i = 1; i <= n; ++i) {
            at(AF, i, s) += at(AI, i, r) * v;
            at(VF, i, s) += at(VI, i, r) * v;
        }
    });
    for (int k = 1; k <= n; ++k) {
        const double v = d.VSTDF(k, k);
        if (v == 0.0) {
            d.LIBSTD(k) = 0;
            continue;
        }
        const double av = d.ASTDF(k, k) * v;
        if (v < 0.0 || !(av > 0.0)) negative_variance(k);
        d.ETPSTD(k) = std::sqrt(v * sigma2);
        d.LIBSTD(k) = nint(1000.0 / std::sqrt(av));
    }

    correlations.assign(static_cast<std::size_t>(n) + 1, {});
    for (int k = 1; k <= n; ++k) {
        // Only codes above 2 are paired. For example, 0.9 over unit variances gives 90, which is
        // kept, and each row stops at nine entries.
        if (d.ICNTRL(k) <= 2) continue;
        auto& list_k = correlations[static_cast<std::size_t>(k)];
        for (int j = 1; j <= n && list_k.size() < 9; ++j) {
            if (j == k || d.ICNTRL(j) <= 2) continue;
            const int r = nint(100.0 * d.VCBNS(k, j) / std::sqrt(d.VCBNS(k, k) * d.VCBNS(j, j)));
            if (r >= 85 || r <= -85) list_k.push_back({operator_number(std::string(d.COPAJ(j))).value_or(0), r});
        }
    }
}

}  // namespace vorn::tolvan::normls
