// The C4v matrix-element program with and without its coefficient tables: enelem on a rigid-rotor model
// of one polyad (one A1 sublevel; the scalar operators of degree 0 and 2 and the cubic tensor of rank 4,
// as in the worked example) and a basis up to J = 199, at JMAX = 50, 100, 140 and 199. Each case runs
// enelem_tables_off (every G and 3j coefficient computed afresh) and enelem once in the same scratch
// directory and compares the two HA_ files byte for byte. The counters give both wall times and both CPU
// times (user + system, steadier on a shared machine), their ratios (with tables / without), whether the
// files are identical, and the growth exponent of each CPU time from JMAX = 50 (exp_on, exp_off) and
// from the case before (exp_on_prev, exp_off_prev): the log of the time ratio over the log of the JMAX
// ratio.
//
// Target: ratio (and ratio_cpu) at JMAX = 100 at most 0.2; identical = 1 at every JMAX.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tests/support/tolvan_basis.hpp"
#include "tests/support/tolvan_mh.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vorn;

constexpr int kBasisJmax = 199;

// The scratch directory holding the model and the basis up to kBasisJmax, written once.
const fs::path& inputs() {
    static const fs::path dir = [] {
        char tmpl[] = "/tmp/vorn_bench_enelem_XXXXXX";
        if (mkdtemp(tmpl) == nullptr) return fs::path();
        const fs::path d(tmpl);
        test::TolvanModel mdl;
        mdl.vib.push_back({{1, 1, 1.0}});
        for (int c : {101, 20101, 44101}) mdl.ops.push_back({c, 1100});
        test::write_tolvan_mh(d / "MH_P0_D0", mdl);
        test::write_tolvan_fn(d / "FN_P0_", {{0, 0, 1}}, static_cast<int>(mdl.levels.size()), kBasisJmax);
        return d;
    }();
    return dir;
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// CPU time (user + system) of the children waited for so far.
double children_cpu() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    auto sec = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); };
    return sec(u.ru_utime) + sec(u.ru_stime);
}

struct Timing {
    double wall = -1.0;  // negative on a failed run
    double cpu = 0.0;
};

// Runs one build of enelem for J = 0..jmax in dir; its wall and CPU times in seconds and the HA_ file
// written.
Timing run(const fs::path& dir, const std::string& program, int jmax, std::string& ha) {
    std::ofstream(dir / "control") << "enelem tables benchmark         \nP0\nN01\nD0\n" << jmax << "\n";
    fs::remove(dir / "HA_P0_D0_");
    const std::string cmd = "cd '" + dir.string() + "' && '" VORN_BIN_DIR "/" + program +
                            "' < /dev/null > stdout 2> stderr";
    const double c0 = children_cpu();
    const auto t0 = std::chrono::steady_clock::now();
    const int w = std::system(cmd.c_str());
    const auto t1 = std::chrono::steady_clock::now();
    if (w != 0) return {};
    ha = slurp(dir / "HA_P0_D0_");
    return {std::chrono::duration<double>(t1 - t0).count(), children_cpu() - c0};
}

void BM_EnelemTables(benchmark::State& state) {
    static std::map<int, double> on_at, off_at;  // times of the cases run so far, by JMAX
    const int jmax = static_cast<int>(state.range(0));
    const fs::path& dir = inputs();
    if (dir.empty()) {
        state.SkipWithError("no scratch directory");
        return;
    }
    std::string ha_off, ha_on;
    const Timing off = run(dir, "enelem_tables_off", jmax, ha_off);
    Timing on;
    for (auto _ : state) {
        on = run(dir, "enelem", jmax, ha_on);
        state.SetIterationTime(on.wall < 0 ? 0.0 : on.wall);
    }
    if (off.wall < 0 || on.wall < 0) {
        state.SkipWithError("enelem failed");
        return;
    }
    state.counters["off_s"] = off.wall;
    state.counters["on_s"] = on.wall;
    state.counters["ratio"] = on.wall / off.wall;
    state.counters["off_cpu"] = off.cpu;
    state.counters["on_cpu"] = on.cpu;
    state.counters["ratio_cpu"] = on.cpu / off.cpu;
    state.counters["identical"] = ha_on == ha_off && !ha_on.empty() ? 1 : 0;
    state.counters["ha_bytes"] = static_cast<double>(ha_on.size());
    // Growth exponents of the CPU times from JMAX = 50 and from the case before.
    if (!on_at.empty()) {
        const auto [j0, on0] = *on_at.rbegin();
        const double l = std::log(jmax / static_cast<double>(j0));
        state.counters["exp_on_prev"] = std::log(on.cpu / on0) / l;
        state.counters["exp_off_prev"] = std::log(off.cpu / off_at[j0]) / l;
    }
    if (on_at.count(50)) {
        const double l = std::log(jmax / 50.0);
        state.counters["exp_on"] = std::log(on.cpu / on_at[50]) / l;
        state.counters["exp_off"] = std::log(off.cpu / off_at[50]) / l;
    }
    on_at[jmax] = on.cpu;
    off_at[jmax] = off.cpu;
}
BENCHMARK(BM_EnelemTables)->Arg(50)->Arg(100)->Arg(140)->Arg(199)->Iterations(1)->UseManualTime()->Unit(
    benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
