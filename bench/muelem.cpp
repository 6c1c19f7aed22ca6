// Assembly of the dipole matrix elements of muelem at JMAX 20 and 60: every element between the upper
// blocks of the top J (JS = JMAX - 1/2) and their lower blocks JI = JS - 1, JS, JS + 1, for every
// operator, computed by caldi_ as the program does. The model and basis files come from the chain of the
// worked example (enform for P1 = ground and v4 = 1 and for P0 = ground, qnsets for both up to J = 61,
// muform P1 over P0 at order 2), built once in a scratch directory. The counters give the number of
// elements and the CPU time per element.
//
// Target: the time per element at JMAX 60 within 2x of that at JMAX 20.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/coupling/facto.hpp"
#include "common/frame/par_qzr.hpp"
#include "common/model/fn_file.hpp"
#include "common/model/md_file.hpp"
#include "packages/Brunzel/prog/mod/mod_main_muelem.hpp"
#include "packages/Brunzel/prog/ssp/caldi.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vorn;

constexpr const char* kEnformP1 = "EXAMPLE\nP1\nN01\nD2\n0\n0\n0\n0\n0\n0\nN01\nD0\n0\n0\n0\n1\n0\n0\n";
constexpr const char* kEnformP0 = "EXAMPLE\nP0\nN01\nD2\n0\n0\n0\n0\n0\n0\n";
constexpr const char* kMuform = "BAND\nP1\nN01\n0\n0\n0\n0\n0\n0\nN01\n0\n0\n0\n1\n0\n0\nP0\nN01\n0\n0\n0\n0\n0\n0\nD2\n";

// Runs a program in dir on the given control text; false on a failed run.
bool run(const fs::path& dir, const char* program, const std::string& control) {
    std::ofstream(dir / "control") << control;
    const std::string cmd = "cd '" + dir.string() + "' && '" VORN_BIN_DIR "/" + program + "' < /dev/null > stdout 2> stderr";
    return std::system(cmd.c_str()) == 0;
}

using Blocks = std::map<std::pair<int, int>, const model::FnBlock*>;  // (2J, C) -> block

struct Chain {
    bool ok = false;
    model::MdFile md;
    model::FnFile upper, lower;
    Blocks upper_blocks, lower_blocks;
    int nsv = 1;
};

// The chain's files, read once per process.
const Chain& chain() {
    static const Chain c = [] {
        Chain c;
        char tmpl[] = "/tmp/vorn_bench_muelem_XXXXXX";
        if (mkdtemp(tmpl) == nullptr) return c;
        const fs::path d(tmpl);
        std::string err;
        c.ok = run(d, "enform", kEnformP1) && run(d, "enform", kEnformP0) &&
               run(d, "qnsets", "T\nP1\nN01\nD20\n61.0\n") && run(d, "qnsets", "T\nP0\nN01\nD2\n61.0\n") &&
               run(d, "muform", kMuform) && model::read_md((d / "MD_P1mP0_D2").string(), c.md, err) &&
               model::read_fn((d / "FN_P1_").string(), model::FnSettings::brunzel(), c.upper, err) &&
               model::read_fn((d / "FN_P0_").string(), model::FnSettings::brunzel(), c.lower, err);
        fs::remove_all(d);
        for (const model::FnBlock& b : c.upper.blocks) c.upper_blocks[{static_cast<int>(2 * b.j), b.c}] = &b;
        for (const model::FnBlock& b : c.lower.blocks) c.lower_blocks[{static_cast<int>(2 * b.j), b.c}] = &b;
        c.nsv = std::max(c.upper.head.nsv, c.lower.head.nsv);
        return c;
    }();
    return c;
}

// Every element of the top upper blocks of JMAX with their lower blocks; returns the element count.
long assemble(brunzel::mod_main_muelem& m, const Chain& c, int jmax) {
    brunzel::mod_com_dipomat& d = m.dipomat;
    long elements = 0;
    const int js2 = 2 * jmax - 1;
    for (int ics = 1; ics <= 3; ++ics) {
        const auto up = c.upper_blocks.find({js2, ics});
        if (up == c.upper_blocks.end() || up->second->n == 0) continue;
        const model::FnBlock& s = *up->second;
        m.grow_to(Limit::MXDIMS, s.n);
        for (int k = 1; k <= s.n; ++k) {
            d.NVCODS(k) = s.codes[static_cast<std::size_t>(k - 1)][0];
            d.NRCODS(k) = s.codes[static_cast<std::size_t>(k - 1)][1];
            d.NRVCDS(k) = s.codes[static_cast<std::size_t>(k - 1)][2];
        }
        const int ici = ics == 1 ? 2 : ics == 2 ? 1 : 3;
        for (int ji2 = js2 - 2; ji2 <= js2 + 2; ji2 += 2) {
            const auto lo = c.lower_blocks.find({ji2, ici});
            if (lo == c.lower_blocks.end() || lo->second->n == 0) continue;
            const model::FnBlock& i = *lo->second;
            m.grow_to(Limit::MXDIMI, i.n);
            for (int k = 1; k <= i.n; ++k) {
                d.NVCODI(k) = i.codes[static_cast<std::size_t>(k - 1)][0];
                d.NRCODI(k) = i.codes[static_cast<std::size_t>(k - 1)][1];
                d.NRVCDI(k) = i.codes[static_cast<std::size_t>(k - 1)][2];
            }
            for (const model::MdOperatorLine& op : c.md.operators) {
                const int iv = op.codes.vib / 10000;
                m.matri.clear();
                for (const model::MhElement& e : c.md.blocks[static_cast<std::size_t>(iv - 1)].elements)
                    if (e.i > 0) m.matri.EMRD(e.j, e.i) = e.value;
                std::int32_t n = 0;
                const int v = op.codes.vib;
                brunzel::caldi_(m, s.j, ics, s.n, i.j, ici, i.n, op.codes.rot, 0, 0, n, (v / 100) % 10, (v / 10) % 10,
                                v % 10);
                elements += d.NBELM;
            }
        }
    }
    return elements;
}

void BM_MuelemAssembly(benchmark::State& state) {
    const Chain& c = chain();
    if (!c.ok) {
        state.SkipWithError("the chain failed");
        return;
    }
    mod_par_qzr.reset();
    facto_();
    brunzel::mod_main_muelem m;
    m.alloc_all();
    m.grow_to(Limit::MXSNV, c.nsv);
    const int jmax = static_cast<int>(state.range(0));
    long elements = 0;
    for (auto _ : state) elements = assemble(m, c, jmax);
    state.counters["elements"] = static_cast<double>(elements);
    // CPU time per element (the machine may be shared: wall time is not the measure).
    state.counters["s_per_element"] = benchmark::Counter(
        static_cast<double>(elements), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    mod_par_qzr.reset();
}
BENCHMARK(BM_MuelemAssembly)->Arg(20)->Arg(60)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
