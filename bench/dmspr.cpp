// The Jacobi solver dmspr_ (eigenvectors on) against LAPACK's dsyevd (eigenvectors on) and against the
// same method written plainly, on the same seeded random symmetric matrices of dimension 50, 200, 500,
// 700 and 1000. 700 is the largest block the field-dressed diagonalization (fzd) accepts; it calls dmspr_
// with eigenvectors on and the same threshold, so BM_dmspr/700 is the cost of its largest block.
//
// Target: dmspr_ within 3x of dsyevd at 200 and 500, with eigenvalues and eigenvectors bit-identical to
// the plain solver (checked here on every matrix before timing, and in the tests on the committed cases).
// Counter "identical": 1 when dmspr_ and the plain solver agree bit for bit on that matrix.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "common/diag/dmspr.hpp"
#include "tests/diag/dmspr_plain.hpp"
#include "tests/diag/matrices.hpp"

extern "C" void dsyevd_(const char* jobz, const char* uplo, const int* n, double* a, const int* lda, double* w,
                        double* work, const int* lwork, int* iwork, const int* liwork, int* info);

namespace {

constexpr double kEps = 1.0e-16;

const std::vector<double>& matrix(int n) {
    static std::map<int, std::vector<double>> cache;
    auto it = cache.find(n);
    if (it == cache.end()) it = cache.emplace(n, vorn::test::random_symmetric(n, 2024 + n)).first;
    return it->second;
}

bool identical_to_plain(int n) {
    static std::map<int, bool> done;
    auto it = done.find(n);
    if (it != done.end()) return it->second;
    std::vector<double> a = vorn::test::pack(matrix(n), n), b = a, ra(static_cast<std::size_t>(n) * n),
                        rb(ra.size());
    if (!vorn::dmspr_(a.data(), ra.data(), n, 0, kEps)) std::abort();
    vorn::test::dmspr_plain(b.data(), rb.data(), n, 0, kEps);
    const bool same = std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0 &&
                      std::memcmp(ra.data(), rb.data(), ra.size() * sizeof(double)) == 0;
    done[n] = same;
    return same;
}

void BM_dmspr(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<double> packed = vorn::test::pack(matrix(n), n);
    std::vector<double> a(packed.size()), r(static_cast<std::size_t>(n) * n);
    for (auto _ : state) {
        a = packed;
        if (!vorn::dmspr_(a.data(), r.data(), n, 0, kEps)) std::abort();
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(r.data());
    }
    state.counters["identical"] = identical_to_plain(n) ? 1 : 0;
}

void BM_dmspr_plain(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<double> packed = vorn::test::pack(matrix(n), n);
    std::vector<double> a(packed.size()), r(static_cast<std::size_t>(n) * n);
    for (auto _ : state) {
        a = packed;
        vorn::test::dmspr_plain(a.data(), r.data(), n, 0, kEps);
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(r.data());
    }
}

void BM_dsyevd(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<double>& full = matrix(n);
    std::vector<double> a(full.size()), w(n);
    int lwork = -1, liwork = -1, info = 0, iwork_query = 0;
    double work_query = 0;
    dsyevd_("V", "U", &n, a.data(), &n, w.data(), &work_query, &lwork, &iwork_query, &liwork, &info);
    lwork = static_cast<int>(work_query);
    liwork = iwork_query;
    std::vector<double> work(lwork);
    std::vector<int> iwork(liwork);
    for (auto _ : state) {
        a = full;
        dsyevd_("V", "U", &n, a.data(), &n, w.data(), work.data(), &lwork, iwork.data(), &liwork, &info);
        if (info != 0) std::abort();
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(w.data());
    }
}

}  // namespace

BENCHMARK(BM_dsyevd)->Arg(50)->Arg(200)->Arg(500)->Arg(700)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_dmspr)->Arg(50)->Arg(200)->Arg(500)->Arg(700)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_dmspr_plain)->Arg(50)->Arg(200)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
