// momc on one block pair of N upper and N lower levels (dense eigenvectors, five dipole operators with
// every element present), N = 200 and 400: the whole program run, reading, computing and writing the
// N x N level-pair records. The time is the CPU time of the momc process (user and system, the shell
// that starts it included), so that other work on the machine does not enter the figures.
//
// Target: the moments cost O(N^3) (each inner sum over the upper basis formed once per lower basis
// function and upper level, then reused for every lower level): the time for N = 400 is at most 9 times
// the time for N = 200.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/param/param_file.hpp"
#include "tests/support/me_writer.hpp"
#include "tests/support/vp_writer.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vorn::test;

constexpr int kOps = 5;

fs::path make_inputs(int n) {
    std::string tmpl = (fs::temp_directory_path() / "vorn_bench_momc_XXXXXX").string();
    fs::path dir = mkdtemp(tmpl.data());
    std::mt19937_64 rng(20261214 + n);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    auto dense = [&](std::int32_t j) {
        VpBlock b = VpBlock::identity(j, 1, 1, n);
        for (auto& row : b.t)
            for (double& v : row) v = u(rng);
        return b;
    };
    VpFile up, lo;
    up.blocks = {dense(0), VpBlock::identity(0, 2, 1, 0), VpBlock::identity(0, 3, 1, 0)};
    lo.blocks = {dense(0)};
    write_vp(dir / "VP_P1_", kMomcVp, up);
    write_vp(dir / "VP_P0_", kMomcVp, lo);
    MeFile me;
    me.nbotr = kOps;
    MeUpper& top = me.upper(0, 1, 1, n);
    MePair& pr = top.pair(0, 1, 1, n);
    for (int p = 1; p <= kOps; ++p) {
        std::vector<MeElement> el;
        for (int li = 1; li <= n; ++li)
            for (int ko = 1; ko <= n; ++ko) el.push_back({li, ko, u(rng)});
        pr.op(p, el);
    }
    top.pair(1, 1, 1, 0);
    me.upper(0, 2, 1, 0);
    me.upper(0, 3, 1, 0);
    write_me(dir / "DI_P1mP0_D1_", kMomcDi, me);

    const vorn::param::Layout lay = vorn::param::Layout::of(vorn::Package::Pyxane);
    vorn::param::ParamFile pf;
    pf.h.head = {"H 1", "H 2", "H 3", "H 4", " Hamiltonian operators", "H 6", "H 7"};
    pf.h.count = 1;
    pf.h.ops.push_back({fio::pad("hamiltonian", lay.name_width()), 1.0, 0.0});
    vorn::param::Part t;
    t.head = {"T 1", "T 2", "T 3", "T 4", " transition operators", "T 6", "T 7"};
    t.count = kOps;
    for (int p = 1; p <= kOps; ++p) t.ops.push_back({fio::pad("moment", lay.name_width()), 0.1 * p, 0.0});
    pf.t = t;
    fio::TextWriter w;
    w.open((dir / "params").string());
    vorn::param::write_file(w, lay, pf);
    w.close();
    fio::TextWriter c;
    c.open((dir / "control").string());
    for (const char* line : {"bench", "P1", " 1", "P0", " 1", "D1", "0", "params", "dip"}) c.write_record(line);
    c.close();
    return dir;
}

void BM_momc_block_pair(benchmark::State& state) {
    const fs::path dir = make_inputs(static_cast<int>(state.range(0)));
    const std::string cmd = "cd '" + dir.string() + "' && '" VORN_BIN_DIR "/momc' > /dev/null";
    auto children = [] {
        rusage u{};
        getrusage(RUSAGE_CHILDREN, &u);
        return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
               1e-6 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
    };
    for (auto _ : state) {
        const double before = children();
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("momc failed");
        state.SetIterationTime(children() - before);
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_momc_block_pair)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
