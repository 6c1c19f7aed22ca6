// The C4v matrix-element program with and without its coefficient tables: enelem on a rigid-rotor model
// of one polyad (one A1 sublevel; the scalar operators of degree 0 and 2 and the cubic tensor of rank 4,
// as in the worked example) and a basis up to J = 199, at JMAX = 50, 100, 140 and 199. Each case runs
// enelem_tables_off (every G and 3j coefficient computed afresh) and enelem once in the same scratch
// directory and compares the two HA_ files byte for byte. The counters give both wall times, their ratio
// (with tables / without), whether the files are identical, and the growth exponent of each time from
// JMAX = 50 (log of the time ratio over log of the JMAX ratio).
//
// Target: ratio at JMAX = 100 at most 0.2; identical = 1 at every JMAX.
#include <benchmark/benchmark.h>
#include <stdlib.h>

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

// Runs one build of enelem for J = 0..jmax in dir; the wall time in seconds (negative on a failed run)
// and the HA_ file written.
double run(const fs::path& dir, const std::string& program, int jmax, std::string& ha) {
    std::ofstream(dir / "control") << "enelem tables benchmark         \nP0\nN01\nD0\n" << jmax << "\n";
    fs::remove(dir / "HA_P0_D0_");
    const std::string cmd = "cd '" + dir.string() + "' && '" VORN_BIN_DIR "/" + program +
                            "' < /dev/null > stdout 2> stderr";
    const auto t0 = std::chrono::steady_clock::now();
    const int w = std::system(cmd.c_str());
    const auto t1 = std::chrono::steady_clock::now();
    if (w != 0) return -1.0;
    ha = slurp(dir / "HA_P0_D0_");
    return std::chrono::duration<double>(t1 - t0).count();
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
    const double off = run(dir, "enelem_tables_off", jmax, ha_off);
    double on = 0.0;
    for (auto _ : state) {
        on = run(dir, "enelem", jmax, ha_on);
        state.SetIterationTime(on < 0 ? 0.0 : on);
    }
    if (off < 0 || on < 0) {
        state.SkipWithError("enelem failed");
        return;
    }
    on_at[jmax] = on;
    off_at[jmax] = off;
    state.counters["off_s"] = off;
    state.counters["on_s"] = on;
    state.counters["ratio"] = on / off;
    state.counters["identical"] = ha_on == ha_off && !ha_on.empty() ? 1 : 0;
    state.counters["ha_bytes"] = static_cast<double>(ha_on.size());
    if (jmax != 50 && on_at.count(50)) {
        const double l = std::log(jmax / 50.0);
        state.counters["exp_on"] = std::log(on / on_at[50]) / l;
        state.counters["exp_off"] = std::log(off / off_at[50]) / l;
    }
}
BENCHMARK(BM_EnelemTables)->Arg(50)->Arg(100)->Arg(140)->Arg(199)->Iterations(1)->UseManualTime()->Unit(
    benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
