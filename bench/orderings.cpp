// The orderings by key: order_ of the level programs and profl (reals), irder_ of the model and element
// programs (integer codes) and order_ of lnsort and lnpick (assignment lines on text key fields), at 10^3
// to 10^7 values, against the insertion with binary search and a block move per value that they replace
// (timed only up to 10^5: n^2/4 moves).
//
// Values with heavy ties: reals and codes drawn from n/8 distinct values, a slowly falling running minimum
// every 64th value; lines on the six key fields of lnsort (22 columns) drawn from a few letters each. Target:
// time per value growing as log n (the time over n log2 n is flat within a factor 2 from 10^3 to 10^7).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "common/coupling/irder.hpp"
#include "common/diag/order.hpp"
#include "common/frame/module.hpp"
#include "common/frame/par_qzr.hpp"
#include "packages/Fenrik/prog/mod/line_table.hpp"
#include "packages/Fenrik/prog/ssp/lines/line_sort.hpp"
#include "tests/support/insertion_reference.hpp"

namespace {

using namespace vorn;

std::vector<double> tied_values(std::int64_t n) {
    std::mt19937_64 rng(1234);
    const std::uint64_t distinct = static_cast<std::uint64_t>(std::max<std::int64_t>(n / 8, 2));
    std::vector<double> e(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i)
        e[static_cast<std::size_t>(i)] = i % 64 == 0 ? -static_cast<double>(i / 4096) : static_cast<double>(rng() % distinct);
    return e;
}

void per_value(benchmark::State& state) {
    const double n = static_cast<double>(state.range(0));
    state.counters["ns_per_n_log2n"] =
        benchmark::Counter(n * std::log2(n) * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_RealOrder(benchmark::State& state) {
    const std::vector<double> e = tied_values(state.range(0));
    std::vector<std::int32_t> k(e.size());
    for (auto _ : state) {
        order_(static_cast<std::int32_t>(e.size()), e.data(), k.data());
        benchmark::DoNotOptimize(k.data());
    }
    per_value(state);
}

void BM_RealOrderByInsertion(benchmark::State& state) {
    const std::vector<double> e = tied_values(state.range(0));
    std::vector<std::int32_t> k(e.size());
    for (auto _ : state) {
        test::order_by_insertion(static_cast<std::int32_t>(e.size()), e.data(), k.data());
        benchmark::DoNotOptimize(k.data());
    }
    per_value(state);
}

std::vector<int> tied_codes(std::int64_t n) {
    const std::vector<double> e = tied_values(n);
    return std::vector<int>(e.begin(), e.end());
}

void BM_IntegerOrder(benchmark::State& state) {
    const std::vector<int> key = tied_codes(state.range(0));
    std::vector<int> iord(key.size());
    for (auto _ : state) {
        irder_(static_cast<int>(key.size()), key, iord);
        benchmark::DoNotOptimize(iord.data());
    }
    per_value(state);
}

void BM_IntegerOrderByInsertion(benchmark::State& state) {
    const std::vector<int> key = tied_codes(state.range(0));
    for (auto _ : state) {
        std::vector<int> iord = test::irder_by_insertion(key);
        benchmark::DoNotOptimize(iord.data());
    }
    per_value(state);
}

// lnsort's key fields packed into a 22-column line (1, 1, 7, 7, 3 and 3 columns), so that 10^7 lines fit.
struct KeyLines : GrowthModule {
    fenrik::LineTable t{"BENCH", 22, 6};
    explicit KeyLines(std::int64_t n) : GrowthModule(Package::Fenrik) {
        add(t);
        mod_par_qzr.reset();
        alloc_all();
        grow_to(Limit::NBLMAX, static_cast<std::int32_t>(n));
        t.set_fields({{1, 1}, {2, 2}, {3, 9}, {10, 16}, {17, 19}, {20, 22}});
        std::mt19937_64 rng(5678);
        const char* sym[] = {" 1 A1+ ", " 2 F2- ", "12 E + ", "40 A2-"};
        t.nblgn = static_cast<std::int32_t>(n);
        for (std::int32_t i = 1; i <= t.nblgn; ++i) {
            std::string l;
            l += "PQR"[rng() % 3];
            l += "ab"[rng() % 2];
            l += sym[rng() % 4];
            l.resize(9, ' ');
            l += sym[rng() % 4];
            l.resize(16, ' ');
            l += std::to_string(100 + rng() % 12).substr(0, 3);
            l += std::to_string(100 + rng() % 12).substr(0, 3);
            t.chaine(i) = l;
        }
    }
};

void BM_LineOrder(benchmark::State& state) {
    KeyLines lines(state.range(0));
    for (auto _ : state) {
        fenrik::order_(lines.t);
        benchmark::DoNotOptimize(&lines.t.ind(1));
    }
    per_value(state);
}

void BM_LineOrderByInsertion(benchmark::State& state) {
    KeyLines lines(state.range(0));
    fenrik::LineTable& t = lines.t;
    for (auto _ : state) {
        t.ind(1) = 1;
        for (std::int32_t i = 2; i <= t.nblgn; ++i) {
            std::int32_t at = 1;
            if (fenrik::comp_(t, i, t.ind(1)) == 1) {
                std::int32_t lo = 2, hi = i;
                while (lo < hi) {
                    const std::int32_t mid = lo + (hi - lo) / 2;
                    if (fenrik::comp_(t, i, t.ind(mid)) == -1)
                        hi = mid;
                    else
                        lo = mid + 1;
                }
                at = lo;
            }
            for (std::int32_t j = i; j > at; --j) t.ind(j) = t.ind(j - 1);
            t.ind(at) = i;
        }
        benchmark::DoNotOptimize(&t.ind(1));
    }
    per_value(state);
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (std::int64_t n : {1000, 10000, 100000, 1000000, 10000000}) b->Arg(n);
    b->Unit(benchmark::kMillisecond);
}
void ReferenceSizes(benchmark::internal::Benchmark* b) {
    for (std::int64_t n : {1000, 10000, 100000}) b->Arg(n);
    b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_RealOrder)->Apply(Sizes);
BENCHMARK(BM_RealOrderByInsertion)->Apply(ReferenceSizes);
BENCHMARK(BM_IntegerOrder)->Apply(Sizes);
BENCHMARK(BM_IntegerOrderByInsertion)->Apply(ReferenceSizes);
BENCHMARK(BM_LineOrder)->Apply(Sizes);
BENCHMARK(BM_LineOrderByInsertion)->Apply(ReferenceSizes);

BENCHMARK_MAIN();
