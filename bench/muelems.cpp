// Element assembly of the D2h Stark dipole program: the element lists of two transition operators (the
// direction cosine and a rank-2 rotational correction) between every upper block (J, C, P) and the lower
// blocks (J', C, 3-P), J' = J-1..J+1 <= JMAX, for J = 0..JMAX, two sublevels on each side; at JMAX 20 and
// JMAX 50. The basis codes are built once, outside the timed loop.
//
// Target: the time per element written at JMAX 50 is within 2x of that at JMAX 20. Read the
// "per_element" counter (seconds per element written) of the two runs of BM_Assembly.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "common/coupling/facto.hpp"
#include "packages/Fenrik/prog/mod/mod_main_muelems.hpp"
#include "packages/Fenrik/prog/ssp/stark/d2h.hpp"

namespace {

using namespace vorn;
using namespace vorn::fenrik;

using Codes = std::vector<std::array<int, 2>>;
// blocks[J][(C-1)*2 + P-1]
using Blocks = std::vector<std::array<Codes, 8>>;

int product(int a, int b) {
    int mult = 0, p = 0;
    muld2h_(a, b, mult, p);
    return p;
}

// Every adapted function of J = 0..jmax of the given sublevels (NVCOD = 100 s + 10 Gv + g) in its block.
Blocks blocks(int jmax, const std::vector<int>& nvcods) {
    Blocks b(static_cast<std::size_t>(jmax + 1));
    for (int j = 0; j <= jmax; ++j)
        for (int nv : nvcods) {
            const int gv = (nv / 10) % 10, g = nv % 10;
            for (int gr = 1; gr <= 4; ++gr)
                for (int n = 0; n < nsym1_(j, gr); ++n)
                    b[static_cast<std::size_t>(j)][static_cast<std::size_t>((product(gv, gr) - 1) * 2 + g - 1)]
                        .push_back({nv, 10 * n + gr});
        }
    return b;
}

mod_main_muelems& module() {
    static mod_main_muelems* m = [] {
        auto* g = new mod_main_muelems;
        g->alloc_all();
        facto_();
        g->grow_to(Limit::MXSNV, 2);
        g->matri.clear();
        // Upper sublevels B1u, B2u; lower sublevels Ag, B3g.
        g->matri.EMRD(1, 1) = 1.0;
        g->matri.EMRD(2, 2) = 0.5;
        return g;
    }();
    return *m;
}

void BM_Assembly(benchmark::State& state) {
    const int jmax = static_cast<int>(state.range(0));
    mod_main_muelems& m = module();
    const Blocks up = blocks(jmax, {122, 232});
    const Blocks low = blocks(jmax + 1, {111, 241});
    const int ops[2][2] = {{10, 2}, {2210, 2}};  // (ICODR, species of the vibrational part)
    long written = 0;
    for (auto _ : state) {
        for (int j = 0; j <= jmax; ++j)
            for (int c = 1; c <= 4; ++c)
                for (int p = 1; p <= 2; ++p) {
                    const Codes& us = up[static_cast<std::size_t>(j)][static_cast<std::size_t>((c - 1) * 2 + p - 1)];
                    if (us.empty()) continue;
                    const int ns = static_cast<int>(us.size());
                    m.grow_to(Limit::MXDIMS, ns);
                    for (int k = 0; k < ns; ++k) {
                        m.dipomat.NVCODS(k + 1) = us[static_cast<std::size_t>(k)][0];
                        m.dipomat.NRCODS(k + 1) = us[static_cast<std::size_t>(k)][1];
                    }
                    for (int jp = j > 0 ? j - 1 : 0; jp <= j + 1; ++jp) {
                        const Codes& ls =
                            low[static_cast<std::size_t>(jp)][static_cast<std::size_t>((c - 1) * 2 + (2 - p))];
                        if (ls.empty()) continue;
                        const int ni = static_cast<int>(ls.size());
                        m.grow_to(Limit::MXDIMI, ni);
                        for (int k = 0; k < ni; ++k) {
                            m.dipomat.NVCODI(k + 1) = ls[static_cast<std::size_t>(k)][0];
                            m.dipomat.NRCODI(k + 1) = ls[static_cast<std::size_t>(k)][1];
                        }
                        for (const auto& op : ops) {
                            caldi_(m, j, c, ns, jp, c, ni, op[0], op[1]);
                            if (jp <= jmax) written += m.dipomat.NBELM;
                        }
                    }
                }
        benchmark::DoNotOptimize(m.dipomat.H(1));
    }
    state.counters["elements"] = static_cast<double>(written) / static_cast<double>(state.iterations());
    state.counters["per_element"] =
        benchmark::Counter(static_cast<double>(written), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Assembly)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
