// eigvl on one block of 500 basis functions and 10 operators (a diagonal operator with spread energies and
// nine operators sharing the couplings of the lower triangle), against diago_ alone on the same matrix.
//
// Target: diago_ takes at least 80 % of eigvl's time on such a block (the counter `diago_share`, the
// ratio of the two median CPU times of one run: the eigvl process, the shell that starts it included,
// against diago_ in this thread; reading HA_, assembling H, the derivatives of the 500 levels and the
// writing of ED_ and VP_ share the rest).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/diag/diago.hpp"
#include "packages/Pyxane/prog/mod/mod_main_eigvl.hpp"
#include "tests/support/ha_writer.hpp"
#include "tests/support/level_inputs.hpp"

namespace {

namespace fs = std::filesystem;
using vorn::test::HaBlock;
using vorn::test::HaElement;
using vorn::test::HaFile;

constexpr int kN = 500;
constexpr int kOps = 10;

struct Problem {
    HaFile file;
    std::vector<double> para;
};

Problem make_problem() {
    Problem p;
    std::mt19937_64 rng(20261214);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    p.file.nsv = 5;
    p.file.nboph = kOps;
    HaBlock& b = p.file.add_block(0, 1);
    std::vector<std::array<std::int32_t, 3>> codes;
    for (int i = 1; i <= kN; ++i) codes.push_back({10 * (1 + i % 5), i, 0});
    b.basis(codes);
    std::vector<HaElement> diag;
    for (int i = 1; i <= kN; ++i) diag.push_back({i, i, 10.0 * i + u(rng)});
    b.op(1, diag);
    std::vector<std::vector<HaElement>> off(kOps - 1);
    for (int li = 2; li <= kN; ++li)
        for (int ko = 1; ko < li; ++ko) off[static_cast<std::size_t>((li + ko) % (kOps - 1))].push_back({li, ko, u(rng)});
    for (int k = 0; k < kOps - 1; ++k) b.op(static_cast<std::size_t>(k + 2), off[static_cast<std::size_t>(k)]);
    p.file.add_block(0, 2);
    p.file.add_block(0, 3);
    p.para.push_back(1.0);
    for (int k = 1; k < kOps; ++k) p.para.push_back(0.5 + 0.1 * k);
    return p;
}

// CPU seconds of the finished child processes, and of this thread: on a shared machine CPU time is what
// the two measurements can be compared by.
double children_cpu() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}
double thread_cpu() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void BM_EigvlAndDiago(benchmark::State& state) {
    const Problem p = make_problem();
    std::string tmpl = (fs::temp_directory_path() / "vorn_bench_eigvl_XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
        state.SkipWithError("no scratch directory");
        return;
    }
    const fs::path dir = tmpl;
    vorn::test::write_ha(dir / "HA_P1_D0_", vorn::test::kEigvlForm, p.file);
    vorn::test::write_parameter_file(dir / "Pa_P1", vorn::Package::Pyxane, p.para);
    std::ofstream(dir / "control") << "BENCHMARK\nP1\nN01\nD0\n0\nPa_P1\n";
    const std::string cmd = "cd '" + dir.string() + "' && '" VORN_BIN_DIR "/eigvl' > /dev/null";

    // The same block matrix, assembled as eigvl assembles it, for diago_ alone.
    vorn::pyxane::mod_main_eigvl m;
    m.alloc_all();
    m.grow_to(vorn::Limit::MXDIMS, kN);
    std::vector<double> h(static_cast<std::size_t>(kN) * kN, 0.0);
    const HaBlock& b = p.file.blocks[0];
    for (std::size_t op = 0; op < b.ops.size(); ++op)
        for (const HaElement& e : b.ops[op]) {
            h[static_cast<std::size_t>((e.ko - 1) * kN + e.li - 1)] += e.value * p.para[op];
            if (e.li != e.ko) h[static_cast<std::size_t>((e.li - 1) * kN + e.ko - 1)] += e.value * p.para[op];
        }

    std::vector<double> t_prog, t_diago;
    for (auto _ : state) {
        double t0 = children_cpu();
        if (std::system(cmd.c_str()) != 0) {
            state.SkipWithError("eigvl failed");
            break;
        }
        t_prog.push_back(children_cpu() - t0);
        for (int k = 1; k <= kN; ++k)
            for (int i = 1; i <= kN; ++i) m.pgdh.H(i, k) = h[static_cast<std::size_t>((k - 1) * kN + i - 1)];
        t0 = thread_cpu();
        const bool ok = static_cast<bool>(vorn::diago_(m.pgdh, kN));
        t_diago.push_back(thread_cpu() - t0);
        benchmark::DoNotOptimize(ok);
    }
    if (!t_prog.empty()) {
        std::sort(t_prog.begin(), t_prog.end());
        std::sort(t_diago.begin(), t_diago.end());
        const double prog = t_prog[t_prog.size() / 2], diago = t_diago[t_diago.size() / 2];
        state.counters["eigvl_cpu_ms"] = 1e3 * prog;
        state.counters["diago_cpu_ms"] = 1e3 * diago;
        state.counters["diago_share"] = diago / prog;
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_EigvlAndDiago)->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace

BENCHMARK_MAIN();
