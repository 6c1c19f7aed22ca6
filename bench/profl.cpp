// Ruvazium synthesis of profl: the fine-grid scan of the sorted line table with tabulated Voigt profiles
// (yycal_) and the drawing points with their apparatus convolution, on synthetic line lists of 10^3 to
// 10^5 lines spread evenly (with a seeded jitter) over windows of 10^4 to 10^6 drawing points. Lines of
// one file at 1000 cm-1, 296 K, 100 g/mol, pressure width 1e-4 cm-1; drawing step 1e-4 cm-1.
//
// Target: time linear in the fine points plus, per line, the fine points within its reach: doubling the
// lines at a fixed window (the line density doubles), or the window with its lines (fixed density), doubles
// the time within 20 %. Counters: seconds per fine point, and the lines per profile reach.
//
// BM_WideApparatus: a Gaussian apparatus function far wider than the window, resolution 1, 10, 100 and
// 1000 cm-1 over three lines in a window of 2 cm-1 drawn in 1001 points of 0.002 cm-1 (the transmission of
// the worked example): 912 to 911308 fine steps on each side of the apparatus table, every one a setting
// that profl runs (at 1000 cm-1 the table and its window take 27.8 MB of the 32 MB allowed). Target: time
// linear in the drawing points times the apparatus table (growth exponent near 1 from 10 to 1000 cm-1,
// where the table dominates; a window moved by copying grew as its square). Counters: NMI, and seconds per
// product of the convolution (drawing points times 2*NMI+1).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "common/diag/order.hpp"
#include "common/frame/par_qzr.hpp"
#include "packages/Fenrik/prog/mod/mod_main_profl.hpp"
#include "packages/Fenrik/prog/ssp/profile/profile.hpp"

namespace {

using namespace vorn;
using namespace vorn::fenrik;

// The extent of a profile table as profl finds it, MXNPV grown to hold the whole table.
std::int32_t whole_table_extent(mod_main_profl& m, double pasu, const Widths& w) {
    const std::int32_t npv = profile_extent(pasu, w, kMaxProfileSteps);
    while (mod_par_qzr.mxnpv < npv) m.resize_mxnpv();
    return npv;
}

constexpr double kStep = 1e-4;
constexpr double kFmin = 1000.0;

struct Synthesis {
    mod_main_profl m;
    std::int32_t npt, nmi = 0, nsub = 1;

    Synthesis(std::int32_t lines, std::int32_t points, bool gauss) : npt(points) {
        mod_par_qzr.reset();
        m.alloc_all();
        mod_com_profl& p = m.p;
        p.coabs = 1;
        p.nf = 1;
        p.UK(1) = 1;
        p.PPA(1) = 1;
        const double fmax = kFmin + (points - 1) * kStep;
        m.grow_to(Limit::MXNTRA, lines);
        std::mt19937_64 rng(4242);
        std::uniform_real_distribution<double> jitter(-0.5, 0.5);
        const double spacing = (fmax - kFmin) / lines;
        for (std::int32_t i = 1; i <= lines; ++i) {
            p.FREQ(i) = kFmin + (i - 0.5 + jitter(rng)) * spacing;
            p.TINT(i) = 1e-3;
            p.INC(i) = 1;
        }
        p.ntra = lines + 1;
        p.FREQ(p.ntra) = 1.7e38;
        p.INC(p.ntra) = 1;
        order_(p.ntra, p.FREQ.data(), p.K.data());
        double res = 0;
        if (gauss) {
            res = 4 * kStep;
            nsub = fine_step(kStep, res, p.pasu);
            nmi = static_cast<std::int32_t>(apparatus_nmi(Apparatus::gauss, res, p.pasu));
            apparatus_table(m, Apparatus::gauss, nmi, res, p.pasu);
        } else {
            p.pasu = kStep;
        }
        const Widths w = widths_(296, 100, (kFmin + fmax) / 2, 1e-4, res, false);
        p.NPV(1) = whole_table_extent(m, p.pasu, w);
        profile_table(p, 1, w);
        m.grow_to(Limit::MXNBES, npt);
    }
    void run() {
        fine_grid_start(m.p, kFmin, nmi, m.p.NPV(1));
        drawing_points(m.p, npt, nmi, nsub);
    }
    double fine_points() const { return 2.0 * nmi + 1 + static_cast<double>(npt - 1) * nsub; }
};

void BM_Synthesis(benchmark::State& state, bool gauss) {
    Synthesis s(static_cast<std::int32_t>(state.range(0)), static_cast<std::int32_t>(state.range(1)), gauss);
    for (auto _ : state) {
        s.run();
        benchmark::DoNotOptimize(s.m.p.YCAL.data());
    }
    const double reach = 2.0 * (s.m.p.NPV(1) - 1) * s.m.p.pasu;
    const double window = (s.npt - 1) * kStep;
    state.counters["s_per_fine_point"] = benchmark::Counter(
        s.fine_points(), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["lines_in_reach"] = static_cast<double>(state.range(0)) * reach / window;
}

void Args(benchmark::internal::Benchmark* b) {
    // {lines, drawing points}
    for (auto [l, n] : {std::pair<int, int>{1000, 10000}, {2000, 10000}, {4000, 10000},  // lines doubled
                        {2000, 20000}, {4000, 40000},                                    // window doubled
                        {10000, 100000}, {20000, 200000}, {100000, 1000000}})            // up to 10^5, 10^6
        b->Args({l, n});
    b->Unit(benchmark::kMillisecond);
}

// The transmission of the worked example through a Gaussian apparatus of resolution `res`.
struct WideApparatus {
    mod_main_profl m;
    std::int32_t npt = 1001, nmi = 0, nsub = 1;
    static constexpr double kFminEx = 939.0, kFmaxEx = 941.0, kStepEx = 0.002;

    explicit WideApparatus(double res) {
        mod_par_qzr.reset();
        m.alloc_all();
        mod_com_profl& p = m.p;
        p.trans = 1;
        p.nf = 1;
        p.UK(1) = 1;
        p.PPA(1) = 10.0 / 760;
        p.CLEN(1) = 1000;
        const double lines[3][2] = {{939.6178, 0.25}, {940.0178, 0.40}, {940.3178, 0.18}};
        m.grow_to(Limit::MXNTRA, 3);
        for (const auto& [f, t] : lines) {
            ++p.ntra;
            p.FREQ(p.ntra) = f;
            p.TINT(p.ntra) = t;
            p.INC(p.ntra) = 1;
        }
        ++p.ntra;
        p.FREQ(p.ntra) = 1.7e38;
        p.INC(p.ntra) = 1;
        order_(p.ntra, p.FREQ.data(), p.K.data());
        lines_in_scan_order(p);
        nsub = fine_step(kStepEx, res, p.pasu);
        nmi = static_cast<std::int32_t>(apparatus_nmi(Apparatus::gauss, res, p.pasu));
        apparatus_table(m, Apparatus::gauss, nmi, res, p.pasu);
        const Widths w = widths_(296, 100, (kFminEx + kFmaxEx) / 2, 0.07 * 10.0 / 760, res, false);
        p.NPV(1) = whole_table_extent(m, p.pasu, w);
        profile_table(p, 1, w);
        m.grow_to(Limit::MXNBES, npt);
    }
    void run() {
        fine_grid_start(m.p, kFminEx, nmi, m.p.NPV(1));
        drawing_points(m.p, npt, nmi, nsub);
    }
};

void BM_WideApparatus(benchmark::State& state) {
    WideApparatus s(static_cast<double>(state.range(0)));
    for (auto _ : state) {
        s.run();
        benchmark::DoNotOptimize(s.m.p.YCAL.data());
    }
    state.counters["nmi"] = s.nmi;
    state.counters["s_per_product"] =
        benchmark::Counter(static_cast<double>(s.npt) * (2.0 * s.nmi + 1),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK_CAPTURE(BM_Synthesis, dirac, false)->Apply(Args);
BENCHMARK_CAPTURE(BM_Synthesis, gauss, true)->Apply(Args);
BENCHMARK(BM_WideApparatus)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
