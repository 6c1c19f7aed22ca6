// Calibration of the benchmark harness: the cost of one formatted write of a real through the
// Fortran-format library, the unit in which every text output of the suite is paid.
#include <benchmark/benchmark.h>

#include <string>

#include "common/fio/format.hpp"

static void BM_FormatE(benchmark::State& state) {
    double x = 1.2345678901234567e-3;
    for (auto _ : state) {
        std::string s = fio::format("(E20.12)", x);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_FormatE);

BENCHMARK_MAIN();
