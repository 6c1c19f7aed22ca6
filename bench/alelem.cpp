// Element assembly of the polarizability matrix-element program: every element of three operators (a
// scalar, a rank-2 component, a rank-2 component on a rotational operator of degree 2) between the
// blocks (JS, C) and (JI = JS - 2 .. JS + 2, C) of a polyad of one totally symmetric sublevel, for
// JS = 0 .. JMAX with JMAX = 20 and 60 (the 3K table for JMAX + 12 is filled once, outside the timed loop).
//
// Target: the time per element written stays within 2x between JMAX = 20 and JMAX = 60 (the elements
// grow as JMAX^3; the work per element must not grow with J beyond the bisection of the 3K table).
// Read the "per_element" counter (seconds per element written) of the two runs of BM_AlelemAssembly.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/coupling/facto.hpp"
#include "common/frame/par_qzr.hpp"
#include "packages/Pyxane/prog/mod/mod_main_alelem.hpp"
#include "packages/Pyxane/prog/ssp/calpo.hpp"
#include "packages/Pyxane/prog/ssp/com3k.hpp"

namespace {

using namespace vorn;

// Codes (NVCOD, NRCOD, NRVCD) of block (J, C): one function per O(2) label k of J that contains C.
std::vector<std::array<std::int32_t, 3>> block(int j, int c) {
    std::vector<std::array<std::int32_t, 3>> codes;
    std::vector<int> labels{j % 2 == 0 ? 0 : -1};
    for (int k = 1; k <= j; ++k) labels.push_back(k);
    for (int k : labels) {
        const bool in = k == 0 ? c == 1 : k == -1 ? c == 2 : (k % 3 == 0 ? c != 3 : c == 3);
        if (in) codes.push_back({12, k + 2, k + 2});
    }
    return codes;
}

struct Operator {
    std::int32_t icodr, icodv, ilg;
};
const Operator kOperators[] = {{2, 12222, 0}, {2, 12222, 2}, {222, 12222, 2}};

void BM_AlelemAssembly(benchmark::State& state) {
    const int jmax = static_cast<int>(state.range(0));
    // caltroik_ appends its line to debug.t: keep it out of the working directory.
    std::string dir = (std::filesystem::temp_directory_path() / "vorn_bench_XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) {
        state.SkipWithError("no scratch directory");
        return;
    }
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    mod_par_qzr.reset();
    facto_();
    alelem::caltroik_(jmax + 12);
    pyxane::mod_main_alelem m;
    m.alloc_all();
    m.grow_to(Limit::MXSNV, 1);
    m.matri.EMRD(1, 1) = 0.5;
    std::vector<std::array<std::vector<std::array<std::int32_t, 3>>, 3>> blocks(static_cast<std::size_t>(jmax) + 3);
    for (int j = 0; j <= jmax + 2; ++j)
        for (int c = 1; c <= 3; ++c) blocks[static_cast<std::size_t>(j)][static_cast<std::size_t>(c - 1)] = block(j, c);
    std::int64_t elements = 0;
    for (auto _ : state) {
        for (int js = 0; js <= jmax; ++js)
            for (int c = 1; c <= 3; ++c) {
                const auto& up = blocks[static_cast<std::size_t>(js)][static_cast<std::size_t>(c - 1)];
                const int nfbs = static_cast<int>(up.size());
                m.grow_to(Limit::MXDIMS, nfbs);
                for (int k = 1; k <= nfbs; ++k) {
                    m.dipomat.NVCODS(k) = up[static_cast<std::size_t>(k - 1)][0];
                    m.dipomat.NRCODS(k) = up[static_cast<std::size_t>(k - 1)][1];
                    m.dipomat.NRVCDS(k) = up[static_cast<std::size_t>(k - 1)][2];
                }
                for (int ji = std::max(0, js - 2); ji <= js + 2; ++ji) {
                    const auto& lo = blocks[static_cast<std::size_t>(ji)][static_cast<std::size_t>(c - 1)];
                    const int nfbi = static_cast<int>(lo.size());
                    while (nfbi > mod_par_qzr.mxdimi) m.resize_mxdimi();
                    for (int k = 1; k <= nfbi; ++k) {
                        m.dipomat.NVCODI(k) = lo[static_cast<std::size_t>(k - 1)][0];
                        m.dipomat.NRCODI(k) = lo[static_cast<std::size_t>(k - 1)][1];
                        m.dipomat.NRVCDI(k) = lo[static_cast<std::size_t>(k - 1)][2];
                    }
                    for (const Operator& o : kOperators) {
                        if (o.ilg == 0 && ji != js) continue;
                        alelem::calpo_(m, js, c, nfbs, ji, c, nfbi, o.icodr, (o.icodv / 1000) % 10,
                                       (o.icodv / 100) % 10, o.ilg, (o.icodv / 10) % 10, o.icodv % 10);
                        elements += m.dipomat.NBELM;
                        benchmark::DoNotOptimize(m.dipomat.H(1));
                    }
                }
            }
    }
    state.counters["elements"] = benchmark::Counter(static_cast<double>(elements) / static_cast<double>(state.iterations()));
    state.counters["per_element"] =
        benchmark::Counter(static_cast<double>(elements), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
    mod_par_qzr.reset();
}

BENCHMARK(BM_AlelemAssembly)->Arg(20)->Arg(60)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
