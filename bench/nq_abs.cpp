// Normal-equation summation of the intensity run: n used intensities, NBOPT transition parameters of
// which NBFIT are fitted; each datum takes the derivatives of its strength from those of its moment
// (NBOPT products), gathers the fitted ones and adds NBFIT(NBFIT+1)/2 products to the normal matrix, as
// the frequency run does.
// Target (that of the frequency run): linear in the data, NBFIT^2/2 per datum; 10^5 data at NBFIT 300
// under 5 s.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/derivative_pool.hpp"
#include "common/frame/par_qzr.hpp"
#include "packages/Fenrik/prog/mod/mod_main_nqabs.hpp"
#include "common/normal/sums.hpp"

namespace {

void BM_IntensityNormalEquationSummation(benchmark::State& state) {
    const auto nobs = static_cast<std::int32_t>(state.range(0));
    const auto nbfit = static_cast<std::int32_t>(state.range(1));
    const std::int32_t nbopt = nbfit;
    vorn::fenrik::mod_main_nqabs m;
    m.alloc_all();
    m.grow_to(vorn::Limit::MXOPT, nbopt);
    for (std::int32_t k = 1; k <= nbfit; ++k) m.nq.IXCL(k) = k;
    // A pool of moment derivative vectors (index 0 unused), cycled through by the data.
    constexpr int kPool = 64;
    const std::vector<std::vector<double>> pool = derivative_pool(kPool, static_cast<std::size_t>(nbopt));
    std::vector<double> d(static_cast<std::size_t>(nbfit) + 1);
    for (auto _ : state) {
        for (std::int32_t k = 1; k <= nbfit; ++k) {
            m.nq.YS(k) = 0.0;
            for (std::int32_t i = 1; i <= nbfit; ++i) m.nq.AS(i, k) = 0.0;
        }
        for (std::int32_t o = 0; o < nobs; ++o) {
            const std::vector<double>& dert = pool[static_cast<std::size_t>(o % kPool)];
            const double moment = 0.1 + 1e-3 * (o % 13), f = 2.5e-2;  // M and the factor S / M^2
            const double scal = moment * moment * f;
            for (std::int32_t l = 1; l <= nbopt; ++l) m.nq.DERS(l) = 2.0 * moment * f * dert[static_cast<std::size_t>(l)];
            for (std::int32_t k = 1; k <= nbfit; ++k) d[static_cast<std::size_t>(k)] = m.nq.DERS(m.nq.IXCL(k));
            const double s = scal * 0.05;
            vorn::normal::add_datum(m.nq.AS, m.nq.YS, d.data(), nbfit, 1.0 / (s * s), 1e-2 * scal * (o % 11 - 5));
        }
        benchmark::DoNotOptimize(m.nq.AS(nbfit, 1));
    }
    state.SetItemsProcessed(state.iterations() * nobs);
}

BENCHMARK(BM_IntensityNormalEquationSummation)
    ->ArgsProduct({{1000, 10000, 100000}, {10, 100, 300}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
