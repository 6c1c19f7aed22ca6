// normls on 20 normal-equations files of n = 100..500 fitted parameters (a list with one dependent
// parameter in fifty, each tied to two free ones), run as the program is run, against gauss_jordan alone
// on a matrix of the same size.
//
// Target: reading the files and the changes of variables cost files x n x nnz(M), gaujd_ about 2 n^3;
// n = 500 with 20 files under 2 s (the counter `seconds_per_run` of BM_NormlsRun/500, the median wall
// time of one run of the program, process start and the writing of every output included; on a loaded
// machine the counter `cpu_seconds_per_run`, the user and system time of the program, is the figure).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "common/fio/format.hpp"
#include "common/fio/records.hpp"
#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/normal/normal_eq.hpp"
#include "common/param/param_file.hpp"
#include "packages/Tolvan/prog/ssp/gaujd.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vorn;

constexpr int kFiles = 20;

std::string descriptor(int k) { return fio::pad(fio::format("(I4)", k) + " OPERATOR " + std::to_string(k), 48); }

// A symmetric positive definite matrix by columns: diagonal dominant, random couplings.
std::vector<double> spd(int n, std::mt19937_64& rng) {
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<double> a(static_cast<std::size_t>(n) * n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) {
            const double v = i == j ? 2.0 * n : u(rng);
            a[static_cast<std::size_t>(i) * n + j] = a[static_cast<std::size_t>(j) * n + i] = v;
        }
    return a;
}

// The working directory of one size: CL_nqfrq, 20 normal-equations files with their parameter files, and
// the control file.
fs::path prepare(int n) {
    std::string tmpl = (fs::temp_directory_path() / "vorn_bench_normls_XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    const fs::path dir = tmpl;
    const param::Layout lay = param::Layout::of(Package::Tolvan);
    const param::Shape shape = param::Shape::of(lay);
    std::mt19937_64 rng(20261214u + static_cast<unsigned>(n));

    std::vector<param::ListedOp> ops;
    for (int k = 1; k <= n; ++k) {
        const bool dependent = k % 50 == 0;
        const std::string line = fio::format("(A,5X,I1,1X,E18.11,E14.7)", descriptor(k), dependent ? 1 : 9, 0.0, 0.0);
        ops.push_back({line, dependent ? 5 : 9, dependent ? fio::format("('0.5*',I0,' -0.25*',I0)", k - 1, k - 2) : ""});
    }
    {
        fio::TextWriter out;
        out.open((dir / "CL_nqfrq").string());
        param::write_fitted_list(out, param::ListWidths::of(lay), ops);
        out.close();
    }
    param::Part head;
    head.head = {"TITLE 1", "TITLE 2", "TITLE 3", "TITLE 4", " 0.001 2", "TITLE 6", "TITLE 7"};
    param::ParamFile pf;
    pf.h = head;
    for (int k = 1; k <= n; ++k) pf.h.ops.push_back({descriptor(k) + "     0 ", 0.0, 0.0});
    pf.h.count = n;
    {
        fio::TextWriter out;
        out.open((dir / "Pa_bench").string());
        param::write_file(out, lay, pf);
        out.close();
    }
    std::string control = "BENCHMARK\nH\n";
    for (int c = 1; c <= kFiles; ++c) {
        param::NormalEq f;
        f.a = head;
        f.a.count = n;
        for (int k = 1; k <= n; ++k) f.a.ops.push_back({descriptor(k) + "     9 ", 0.1 * k, 0.0});
        f.b = head;
        const std::vector<double> a = spd(n, rng);
        std::uniform_real_distribution<double> u(-1.0, 1.0);
        f.sums = {10 * n, 30, 1.0, 5.0 * n, {}, {}};
        for (int i = 0; i < n; ++i) {
            f.sums.y.push_back(u(rng));
            f.sums.columns.emplace_back(a.begin() + static_cast<long>(i) * n + i, a.begin() + static_cast<long>(i + 1) * n);
        }
        const std::string name = "neq_" + std::to_string(c);
        fio::RecordWriter w;
        w.open((dir / name).string());
        param::write_normal_eq(w, shape, f);
        w.close();
        control += name + "\nPa_bench\n";
    }
    fio::TextWriter out;
    out.open((dir / "control").string());
    out.write_record(control.substr(0, control.size() - 1));
    out.close();
    return dir;
}

void BM_NormlsRun(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const fs::path dir = prepare(n);
    const std::string cmd = "cd '" + dir.string() + "' && '" VORN_BIN_DIR "/normls' > out.txt";
    double total = 0;
    auto cpu = [] {
        rusage u{};
        getrusage(RUSAGE_CHILDREN, &u);
        return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
               1e-6 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
    };
    const double cpu0 = cpu();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("normls failed");
        const auto t1 = std::chrono::steady_clock::now();
        const double s = std::chrono::duration<double>(t1 - t0).count();
        total += s;
        state.SetIterationTime(s);
    }
    state.counters["seconds_per_run"] = total / static_cast<double>(state.iterations());
    state.counters["cpu_seconds_per_run"] = (cpu() - cpu0) / static_cast<double>(state.iterations());
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_NormlsRun)->DenseRange(100, 500, 100)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GaussJordan(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::mt19937_64 rng(7);
    const std::vector<double> a = spd(n, rng);
    std::vector<double> y(static_cast<std::size_t>(n), 1.0), inv(a.size()), x(y.size());
    for (auto _ : state) {
        if (!tolvan::gauss_jordan(n, a.data(), n, y.data(), inv.data(), x.data())) state.SkipWithError("singular");
        benchmark::DoNotOptimize(inv.data());
    }
    state.counters["two_n3_per_s"] = benchmark::Counter(2.0 * n * n * n, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_GaussJordan)->DenseRange(100, 500, 100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
