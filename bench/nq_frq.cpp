// Normal-equation summation of the frequency run: n used assignments, NBFIT fitted parameters, each
// datum adding NBFIT(NBFIT+1)/2 products to the normal matrix.
// Target: linear in the assignments, NBFIT^2/2 per assignment; 10^5 assignments at NBFIT 300 under 5 s.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/derivative_pool.hpp"
#include "common/frame/par_qzr.hpp"
#include "packages/Fenrik/prog/mod/mod_main_nqfrq.hpp"
#include "common/normal/sums.hpp"

namespace {

void BM_NormalEquationSummation(benchmark::State& state) {
    const auto nobs = static_cast<std::int32_t>(state.range(0));
    const auto nbfit = static_cast<std::int32_t>(state.range(1));
    vorn::fenrik::mod_main_nqfrq m;
    m.alloc_all();
    m.grow_to(vorn::Limit::MXOPH, nbfit);
    // A pool of derivative vectors (d[0] unused), cycled through by the data.
    constexpr int kPool = 64;
    const std::vector<std::vector<double>> pool = derivative_pool(kPool, static_cast<std::size_t>(nbfit));
    for (auto _ : state) {
        for (std::int32_t k = 1; k <= nbfit; ++k) {
            m.nq.YS(k) = 0.0;
            for (std::int32_t i = 1; i <= nbfit; ++i) m.nq.AS(i, k) = 0.0;
        }
        for (std::int32_t o = 0; o < nobs; ++o)
            vorn::normal::add_datum(m.nq.AS, m.nq.YS, pool[static_cast<std::size_t>(o % kPool)].data(), nbfit,
                                    1.0e6 / (1.0 + o % 7), 1e-3 * (o % 11 - 5));
        benchmark::DoNotOptimize(m.nq.AS(nbfit, 1));
    }
    state.SetItemsProcessed(state.iterations() * nobs);
}

BENCHMARK(BM_NormalEquationSummation)
    ->ArgsProduct({{1000, 10000, 100000}, {10, 100, 300}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
