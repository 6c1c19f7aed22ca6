// Model builders with and without the coupling-coefficient tables: enform on polyad P2 (P0 the ground
// level, P1 v4 = 1 and v6 = 1, P2 v4 = 2 and v4 = v6 = 1, every polyad at order D = 2, 4, 6) and on the
// worked example (P1 at orders 2 and 0), muform on the matching dipole system P2 over P1 (orders DD) and
// on the worked example (P1 over P0 at order 2). Each case runs the program's build with the tables
// switched off once (<program>_tables_off: every coefficient computed afresh) and then the program itself
// repeatedly; the counters give both wall times, their ratio, and the entries of every table (from one
// run of <program>_tables_stats).
//
// Target: enform P2 D6 at least 20 times faster with the tables than without; the worked example's
// enform and muform under 0.1 s each; no table beyond what the run's labels need.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string level(const std::vector<int>& v) {
    std::string t;
    for (int q : v) t += std::to_string(q) + "\n";
    return t;
}

const std::string kGround = level({0, 0, 0, 0, 0, 0});
const std::string kNu4 = level({0, 0, 0, 1, 0, 0});

// Control texts built by appending (a literal before a temporary string draws a spurious -Wrestrict
// from GCC 12).
std::string enform_p2(int d) {
    std::string o = "D";
    o += std::to_string(d) + "\n";
    std::string t = "P2 BENCH\nP2\nN01\n";
    t += o + kGround;
    t += "N02\n" + o + kNu4 + level({0, 0, 0, 0, 0, 1});
    t += "N02\n" + o + level({0, 0, 0, 2, 0, 0}) + level({0, 0, 0, 1, 0, 1});
    return t;
}

std::string muform_p2(int d) {
    const std::string p0 = "N01\n" + kGround;
    const std::string p1 = "N02\n" + kNu4 + level({0, 0, 0, 0, 0, 1});
    const std::string p2 = "N02\n" + level({0, 0, 0, 2, 0, 0}) + level({0, 0, 0, 1, 0, 1});
    std::string t = "P2 DIPOLE BENCH\nP2\n";
    t += p0 + p1 + p2;
    t += "P1\n" + p0 + p1;
    t += "D";
    t += std::to_string(d) + std::to_string(d) + "\n";
    return t;
}

std::string enform_example() {
    std::string t = "EXAMPLE: GROUND AND NU4\nP1\nN01\nD2\n";
    t += kGround;
    t += "N01\nD0\n" + kNu4;
    return t;
}

std::string muform_example() {
    std::string t = "NU4 FUNDAMENTAL BAND\nP1\nN01\n";
    t += kGround;
    t += "N01\n" + kNu4;
    t += "P0\nN01\n" + kGround;
    t += "D2\n";
    return t;
}

struct Case {
    const char* program;
    const char* label;
    std::string control;
};

const std::vector<Case>& cases() {
    static const std::vector<Case> c = {
        {"enform", "enform example P1 D20", enform_example()},
        {"enform", "enform P2 D222", enform_p2(2)},
        {"enform", "enform P2 D444", enform_p2(4)},
        {"enform", "enform P2 D666", enform_p2(6)},
        {"muform", "muform example P1mP0 D2", muform_example()},
        {"muform", "muform P2mP1 D22", muform_p2(2)},
        {"muform", "muform P2mP1 D44", muform_p2(4)},
        {"muform", "muform P2mP1 D66", muform_p2(6)},
    };
    return c;
}

// Runs the program in dir with the given table mode ("on": the program itself; "off", "stats": its
// build of that mode); returns the wall time in seconds (negative on a failed run). Standard error goes
// to dir/stderr.
double run(const fs::path& dir, const char* program, const std::string& mode) {
    const std::string build = mode == "on" ? std::string(program) : std::string(program) + "_tables_" + mode;
    const std::string cmd = "cd '" + dir.string() + "' && '" VORN_BIN_DIR "/" + build + "' < /dev/null > stdout 2> stderr";
    const auto t0 = std::chrono::steady_clock::now();
    const int w = std::system(cmd.c_str());
    const auto t1 = std::chrono::steady_clock::now();
    if (w != 0) return -1.0;
    return std::chrono::duration<double>(t1 - t0).count();
}

void BM_ModelBuild(benchmark::State& state) {
    const Case& c = cases()[static_cast<std::size_t>(state.range(0))];
    char tmpl[] = "/tmp/vorn_bench_tables_XXXXXX";
    if (mkdtemp(tmpl) == nullptr) {
        state.SkipWithError("no scratch directory");
        return;
    }
    const fs::path dir(tmpl);
    std::ofstream(dir / "control") << c.control;

    // Table sizes, from the run's own report.
    if (run(dir, c.program, "stats") < 0) {
        state.SkipWithError("the program failed");
        fs::remove_all(dir);
        return;
    }
    std::ifstream err(dir / "stderr");
    std::string line;
    while (std::getline(err, line)) {
        std::istringstream in(line);
        std::string w1, w2, name;
        double entries = 0;
        if (in >> w1 >> w2 >> name >> entries && w1 == "coupling" && w2 == "table") state.counters[name] = entries;
    }

    const double off = run(dir, c.program, "off");
    double on = 0.0;
    long n = 0;
    for (auto _ : state) {
        const double t = run(dir, c.program, "on");
        state.SetIterationTime(t);
        on += t;
        ++n;
    }
    state.SetLabel(c.label);
    state.counters["off_s"] = off;
    state.counters["on_s"] = n > 0 ? on / static_cast<double>(n) : 0.0;
    state.counters["ratio"] = n > 0 && on > 0.0 ? off / (on / static_cast<double>(n)) : 0.0;
    fs::remove_all(dir);
}
BENCHMARK(BM_ModelBuild)->DenseRange(0, 7)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
