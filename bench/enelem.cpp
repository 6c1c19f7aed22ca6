// Element assembly of the C4v Hamiltonian matrix-element program: every element list of a model of a
// few operators over the five blocks of one J, at J = 20 and J = 80 (the coefficient table of the J is
// built once, outside the timed loop; its own cost is measured apart).
//
// Target: the time per element written grows less than 2x from J = 20 to J = 80 (no search whose cost
// grows with the block beyond the bisection of the coefficient table). Read the "per_element" counter
// (seconds per element written) of the two runs of BM_ElementAssembly.
#include <benchmark/benchmark.h>

#include <vector>

#include "common/coupling/facto.hpp"
#include "common/cubic/gcoef.hpp"
#include "common/cubic/octahedral.hpp"
#include "packages/Tolvan/prog/mod/mod_main_enelem.hpp"
#include "packages/Tolvan/prog/ssp/elements.hpp"
#include "tests/support/tolvan_basis.hpp"

namespace {

using namespace vorn;
using namespace vorn::tolvan;

// Three sublevels (A1, E, B1) coupled by every reduced element, and six operators: three scalar, three of
// rank 4.
const std::vector<test::TolvanSublevel> kSublevels = {{0, 0, 1}, {0, 1, 5}, {1, 0, 3}};
const std::vector<int> kOperators = {101, 20101, 40101, 44101, 44301, 44303};

mod_main_enelem& module() {
    static mod_main_enelem* m = [] {
        auto* g = new mod_main_enelem;
        g->alloc_all();
        cubic::mod_com_lg::lectg(80, Package::Tolvan, Stop());
        facto_();
        cubic::cal6c_();
        g->grow_to(Limit::MXOPH, static_cast<int>(kOperators.size()));
        for (std::size_t o = 0; o < kOperators.size(); ++o) g->enelem.ICODR(static_cast<int>(o + 1)) = kOperators[o];
        g->enelem.NBOPH = static_cast<int>(kOperators.size());
        g->grow_to(Limit::MXSNV, static_cast<int>(kSublevels.size()));
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 3; ++c) g->matri.EMRD(r, c) = 1.0;
        return g;
    }();
    return *m;
}

void load_block(mod_main_enelem& m, const std::vector<std::array<std::int32_t, 2>>& codes) {
    m.grow_to(Limit::MXDIMS, static_cast<int>(codes.size()));
    for (std::size_t k = 0; k < codes.size(); ++k) {
        m.enelem.NVCOD(static_cast<int>(k + 1)) = codes[k][0];
        m.enelem.NRCOD(static_cast<int>(k + 1)) = codes[k][1];
    }
}

void BM_ElementAssembly(benchmark::State& state) {
    const int j = static_cast<int>(state.range(0));
    mod_main_enelem& m = module();
    calk_(m, j);
    std::vector<std::vector<std::array<std::int32_t, 2>>> blocks;
    for (int ic = 1; ic <= 5; ++ic) blocks.push_back(test::tolvan_block(kSublevels, j, ic));
    long elements = 0;
    for (auto _ : state) {
        for (int ic = 1; ic <= 5; ++ic) {
            const auto& codes = blocks[static_cast<std::size_t>(ic - 1)];
            load_block(m, codes);
            for (int o = 1; o <= m.enelem.NBOPH; ++o) {
                calem_(m, j, ic, static_cast<int>(codes.size()), m.enelem.ICODR(o), 1);
                elements += m.enelem.NBELM;
            }
        }
    }
    state.counters["elements"] = static_cast<double>(elements) / static_cast<double>(state.iterations());
    state.counters["per_element"] =
        benchmark::Counter(static_cast<double>(elements), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ElementAssembly)->Arg(20)->Arg(80)->Unit(benchmark::kMicrosecond);

void BM_CoefficientTable(benchmark::State& state) {
    const int j = static_cast<int>(state.range(0));
    mod_main_enelem& m = module();
    for (auto _ : state) calk_(m, j);
    state.counters["entries"] = m.enelem.NBKC;
}
BENCHMARK(BM_CoefficientTable)->Arg(20)->Arg(80)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
