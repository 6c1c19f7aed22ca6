// The fit-time diagonalization of one polyad (xeigvl_, xegv_) on D2h HA_ files from the shared
// test-support writer: a two-level block against its closed form, traces of the Hamiltonian and of each
// operator against the energies and the energy derivatives, the spectral decomposition rebuilt from the
// eigenvector file, ties ranked as the ordering routine ranks them, the record lengths as the dump tool
// sees them, the empty blocks and the empty polyad, and every stop in one table.
#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/diag/mod_com_pgde.hpp"
#include "common/diag/mod_com_pgdh.hpp"
#include "common/fio/records.hpp"
#include "common/frame/module.hpp"
#include "packages/Fenrik/prog/mod/mod_com_xegvc.hpp"
#include "packages/Fenrik/prog/ssp/levels/fit_levels.hpp"
#include "tests/support/ha_writer.hpp"
#include "tests/support/level_inputs.hpp"
#include "tests/support/program_run.hpp"
#include "tests/support/scratch.hpp"
#include "tests/support/stop_capture.hpp"

namespace vorn::test {
namespace {

using fenrik::FitDiag;
using fenrik::FitPolyad;

// The arrays the diagonalization uses, as the fit's growth module holds them.
struct Modules : GrowthModule {
    mod_com_pgde pgde;
    mod_com_pgdh pgdh;
    fenrik::mod_com_xegvc xegvc;
    Modules() : GrowthModule(Package::Fenrik) {
        add(pgde);
        add(pgdh);
        add(xegvc);
    }
};

// ---- the level files read back

struct Level {
    double e = 0;
    std::vector<double> deri;
    std::vector<std::int32_t> pct;
};
struct Block {
    std::int32_t j = 0, c = 0, p = 0, n = 0;
    std::vector<Level> levels;
};
struct Xed {
    std::int32_t nsv = 0, nboph = 0;
    std::vector<std::string> texts;
    std::vector<Block> blocks;
};

std::int32_t i32(fio::Record& r) { return r.i32(); }

Block header(fio::Record& r) {
    EXPECT_EQ(r.size(), 16u);
    Block b;
    b.j = i32(r);
    b.c = i32(r);
    b.p = i32(r);
    b.n = i32(r);
    return b;
}

Xed read_xed(const fs::path& path) {
    std::vector<fio::Record> r = read_records(path);
    Xed x;
    std::size_t k = 0;
    auto next = [&]() -> fio::Record& {
        if (k >= r.size()) throw std::runtime_error("XED_ ends early");
        return r[k++];
    };
    x.nsv = next().i32();
    for (std::int32_t s = 0; s < x.nsv; ++s) x.texts.push_back(next().text(99));
    x.nboph = next().i32();
    while (k < r.size()) {
        Block b = header(next());
        for (std::int32_t n = 0; n < b.n; ++n) {
            Level l;
            l.e = next().f64();
            fio::Record& d = next();
            EXPECT_EQ(d.size(), 8u * static_cast<std::size_t>(x.nboph));
            for (std::int32_t op = 0; op < x.nboph; ++op) l.deri.push_back(d.f64());
            fio::Record& p = next();
            EXPECT_EQ(p.size(), 4u * static_cast<std::size_t>(x.nsv));
            for (std::int32_t s = 0; s < x.nsv; ++s) l.pct.push_back(p.i32());
            b.levels.push_back(l);
        }
        x.blocks.push_back(b);
    }
    return x;
}

std::vector<Block> read_xen(const fs::path& path) {
    std::vector<fio::Record> r = read_records(path);
    std::vector<Block> out;
    for (std::size_t k = 0; k < r.size();) {
        Block b = header(r[k++]);
        for (std::int32_t n = 0; n < b.n; ++n) {
            EXPECT_EQ(r.at(k).size(), 8u);
            b.levels.push_back(Level{r.at(k++).f64(), {}, {}});
        }
        out.push_back(b);
    }
    return out;
}

struct VpBlock {
    std::int32_t j = 0, c = 0, p = 0, n = 0;
    std::vector<double> e;
    std::vector<std::int32_t> nvcod, nrcod;
    std::vector<std::vector<double>> t;  // t[basis][rank]
};

std::vector<VpBlock> read_xvp(const fs::path& path) {
    std::vector<fio::Record> r = read_records(path);
    std::vector<VpBlock> out;
    for (std::size_t k = 0; k < r.size();) {
        Block h = header(r[k++]);
        VpBlock b{h.j, h.c, h.p, h.n, {}, {}, {}, {}};
        if (b.n > 0) {
            fio::Record& e = r.at(k++);
            EXPECT_EQ(e.size(), 8u * static_cast<std::size_t>(b.n));
            for (std::int32_t n = 0; n < b.n; ++n) b.e.push_back(e.f64());
            for (std::int32_t i = 0; i < b.n; ++i) {
                fio::Record& row = r.at(k++);
                EXPECT_EQ(row.size(), 8u + 8u * static_cast<std::size_t>(b.n));
                b.nvcod.push_back(row.i32());
                b.nrcod.push_back(row.i32());
                std::vector<double> t;
                for (std::int32_t n = 0; n < b.n; ++n) t.push_back(row.f64());
                b.t.push_back(t);
            }
        }
        out.push_back(b);
    }
    return out;
}

// ---- fixtures

// Every block of J = 0..jmax in block order, all empty; tests fill the ones they need.
HaFile empty_polyad(int jmax, std::int32_t nsv, std::int32_t nboph, int nniv = 2) {
    HaFile f;
    f.nlev = nniv;
    f.nsv = nsv;
    f.nboph = nboph;
    for (int s = 1; s <= nsv; ++s) f.sublevels.push_back("v" + std::to_string(s) + " = 1   SUBLEVEL TEXT");
    for (int j = 0; j <= jmax; ++j)
        for (int c = 1; c <= 4; ++c)
            for (int p = 1; p <= 2; ++p) f.add_block(j, c, p);
    return f;
}

// Index of block (J, C, P) in block order.
std::size_t at(int j, int c, int p) { return static_cast<std::size_t>(8 * j + 2 * (c - 1) + (p - 1)); }

class FitLevels : public ::testing::Test {
protected:
    void SetUp() override {
        mod_par_qzr.reset();
        m_ = std::make_unique<Modules>();
        m_->alloc_all();
    }
    void TearDown() override { mod_par_qzr.reset(); }

    fs::path file(const std::string& name) const { return dir_.path() / name; }
    void write(const HaFile& f) { write_ha(file(ha_), kFenrikForm, f); }
    // The H parameter count is at most MXOPH in the fit: the reader of the parameter file grows it.
    FitDiag diag(std::int32_t nbsobz) {
        m_->grow_to(Limit::MXOPH, static_cast<std::int32_t>(para_.size()));
        Modules* m = m_.get();
        auto grow = [m](Limit l, std::int32_t n) { m->grow_to(l, n); };
        return FitDiag{grow, m_->pgdh, m_->pgde, m_->xegvc, {para_.data(), para_.size()}, nbsobz};
    }
    std::vector<std::string> debug_lines() const { return split_lines(slurp(file("debug.t"))); }

    ScratchDir dir_{true};
    std::unique_ptr<Modules> m_;
    std::string ha_ = "HA_P1_D01_";
    FitPolyad polyad_{'1', "01        ", 2, 1};
    std::vector<double> para_;
};

// A 2x2 block H = [[a p1, c p2], [c p2, b p1]]: energies (A+B)/2 -/+ sqrt(((A-B)/2)^2 + C^2), derivatives
// and percentages from the eigenvector (cos t, sin t) of the closed form.
TEST_F(FitLevels, TwoLevelBlockAgainstItsClosedForm) {
    const double a = 3.0, b = 1.0, c = 0.25, p1 = 1.5, p2 = 2.0;
    HaFile f = empty_polyad(1, 2, 2);
    f.blocks[at(1, 2, 2)].basis({{100, 11}, {200, 12}}).op(1, {{1, 1, a}, {2, 2, b}}).op(2, {{2, 1, c}});
    write(f);
    para_ = {p1, p2};
    fenrik::xeigvl_(polyad_, diag(1));
    const std::string vp = slurp(file("XVP_P1_"));
    fenrik::xegv_(polyad_, diag(1));
    EXPECT_EQ(slurp(file("XVP_P1_")), vp);  // both routines write the same eigenvector file
    EXPECT_EQ(read_xvp(file("XVP_P1_")).size(), 16u);

    const double A = a * p1, B = b * p1, C = c * p2;
    const double mean = (A + B) / 2, half = std::sqrt((A - B) / 2 * (A - B) / 2 + C * C);
    // Upper level: mostly basis function 1 (A > B); cos^2 t = (1 + (A-B)/2/half)/2.
    const double cos2 = (1 + (A - B) / 2 / half) / 2, sin2 = 1 - cos2;
    const double cs = std::sqrt(cos2 * sin2);  // C > 0: both components of one sign in the upper level
    const Xed x = read_xed(file("XED_P1_"));
    EXPECT_EQ(x.nsv, 2);
    EXPECT_EQ(x.nboph, 2);
    EXPECT_EQ(x.texts[1], pad("v2 = 1   SUBLEVEL TEXT", 99));
    ASSERT_EQ(x.blocks.size(), 1u);
    const Block& k = x.blocks[0];
    EXPECT_EQ((std::vector<std::int32_t>{k.j, k.c, k.p, k.n}), (std::vector<std::int32_t>{1, 2, 2, 2}));
    EXPECT_NEAR(k.levels[0].e, mean - half, 1e-13);
    EXPECT_NEAR(k.levels[1].e, mean + half, 1e-13);
    // dE/dp1 = a cos^2 + b sin^2 (upper), a sin^2 + b cos^2 (lower); dE/dp2 = +/- 2 c cos sin.
    EXPECT_NEAR(k.levels[1].deri[0], a * cos2 + b * sin2, 1e-13);
    EXPECT_NEAR(k.levels[0].deri[0], a * sin2 + b * cos2, 1e-13);
    EXPECT_NEAR(k.levels[1].deri[1], 2 * c * cs, 1e-13);
    EXPECT_NEAR(k.levels[0].deri[1], -2 * c * cs, 1e-13);
    const auto pct = [](double f) { return static_cast<std::int32_t>(std::lround(100 * f)); };
    EXPECT_EQ(k.levels[1].pct, (std::vector<std::int32_t>{pct(cos2), pct(sin2)}));
    EXPECT_EQ(k.levels[0].pct, (std::vector<std::int32_t>{pct(sin2), pct(cos2)}));

    const std::vector<Block> en = read_xen(file("XEN_P1_"));
    ASSERT_EQ(en.size(), 1u);
    EXPECT_EQ((std::vector<std::int32_t>{en[0].j, en[0].c, en[0].p, en[0].n}), (std::vector<std::int32_t>{1, 2, 2, 2}));
    EXPECT_EQ(en[0].levels[0].e, k.levels[0].e);
    EXPECT_EQ(en[0].levels[1].e, k.levels[1].e);
    EXPECT_EQ(debug_lines(), (std::vector<std::string>{"XEIGVL => MXELMD= 3", "XEGV   => MXELMD= 3"}));
}

// A 5x5 block of three operators over three sublevels: sum of energies = Tr H; per operator, the sum of
// the derivatives over the levels = Tr of its matrix; each level's percentages sum to 100 within rounding;
// the eigenvectors of XVP_ are orthonormal and rebuild H; XEN_ and XVP_ carry XED_'s energies.
TEST_F(FitLevels, TracesPercentagesAndSpectralDecomposition) {
    HaFile f = empty_polyad(2, 3, 3, 4);
    const std::vector<std::array<std::int32_t, 3>> codes = {{101, 1}, {205, 2}, {310, 3}, {302, 4}, {199, 5}};
    const std::vector<HaElement> op1 = {{1, 1, 1.0}, {2, 2, 2.5}, {3, 3, 4.0}, {4, 4, 4.2}, {5, 5, 7.0}};
    const std::vector<HaElement> op2 = {{2, 1, 0.3}, {4, 3, -0.7}, {5, 1, 0.2}, {5, 4, 0.45}, {3, 3, 0.1}};
    const std::vector<HaElement> op3 = {{3, 2, 0.05}, {5, 5, -0.3}, {4, 1, 0.11}};
    HaBlock& b = f.blocks[at(2, 3, 1)];
    b.basis(codes).op(1, op1).op(2, op2).op(3, op3);
    // A second, smaller block before it in block order: the element count of one block is what counts.
    f.blocks[at(0, 1, 1)].basis({{100, 0}}).op(1, {{1, 1, 0.0}});
    write(f);
    para_ = {1.1, 0.9, 2.0};
    polyad_ = FitPolyad{'1', "01", 4, 2};
    fenrik::xeigvl_(polyad_, diag(3));
    const std::vector<VpBlock> vp = read_xvp(file("XVP_P1_"));
    fenrik::xegv_(polyad_, diag(0));
    EXPECT_GE(mod_par_qzr.mxdims, 5);
    EXPECT_GE(mod_par_qzr.mxelmd, 13);

    // H and each operator's matrix, from the elements.
    const std::vector<std::vector<HaElement>> ops = {op1, op2, op3};
    double h[5][5] = {};
    double trace_op[3] = {};
    for (std::size_t o = 0; o < 3; ++o)
        for (const HaElement& e : ops[o]) {
            h[e.li - 1][e.ko - 1] += e.value * para_[o];
            if (e.li != e.ko) h[e.ko - 1][e.li - 1] += e.value * para_[o];
            if (e.li == e.ko) trace_op[o] += e.value;
        }
    double trace = 0;
    for (int i = 0; i < 5; ++i) trace += h[i][i];

    const Xed x = read_xed(file("XED_P1_"));
    ASSERT_EQ(x.blocks.size(), 2u);
    const Block& k = x.blocks[1];
    EXPECT_EQ((std::vector<std::int32_t>{k.j, k.c, k.p, k.n}), (std::vector<std::int32_t>{2, 3, 1, 5}));
    double sum_e = 0, sum_d[3] = {};
    for (std::size_t n = 0; n < 5; ++n) {
        const Level& l = k.levels[n];
        if (n > 0) {
            EXPECT_LE(k.levels[n - 1].e, l.e);
        }
        sum_e += l.e;
        for (int o = 0; o < 3; ++o) sum_d[o] += l.deri[static_cast<std::size_t>(o)];
        const std::int32_t total = l.pct[0] + l.pct[1] + l.pct[2];
        EXPECT_LE(std::abs(total - 100), 1) << "level " << n + 1;  // three roundings of at most 1/2
        // Sublevels from the eigenvector: 1 = basis 1, 5; 2 = basis 2; 3 = basis 3, 4.
        const auto& t = vp[at(2, 3, 1)].t;
        const double s1 = t[0][n] * t[0][n] + t[4][n] * t[4][n];
        EXPECT_EQ(l.pct[0], static_cast<std::int32_t>(100 * s1 + 0.5));
    }
    EXPECT_NEAR(sum_e, trace, 1e-12);
    for (int o = 0; o < 3; ++o) EXPECT_NEAR(sum_d[o], trace_op[o], 1e-12) << "operator " << o + 1;

    // XVP_: every block of J = 0..2 in block order, the empty ones as headers only.
    ASSERT_EQ(vp.size(), 24u);
    for (int j = 0; j <= 2; ++j)
        for (int c = 1; c <= 4; ++c)
            for (int p = 1; p <= 2; ++p) {
                const VpBlock& v = vp[at(j, c, p)];
                EXPECT_EQ((std::vector<std::int32_t>{v.j, v.c, v.p}), (std::vector<std::int32_t>{j, c, p}));
            }
    const VpBlock& v = vp[at(2, 3, 1)];
    ASSERT_EQ(v.n, 5);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(v.nvcod[i], codes[i][0]);
        EXPECT_EQ(v.nrcod[i], codes[i][1]);
        EXPECT_EQ(v.e[i], k.levels[i].e);
    }
    for (std::size_t i = 0; i < 5; ++i)
        for (std::size_t j = 0; j < 5; ++j) {
            double rebuilt = 0, dot = 0;
            for (std::size_t n = 0; n < 5; ++n) {
                rebuilt += v.e[n] * v.t[i][n] * v.t[j][n];
                dot += v.t[n][i] * v.t[n][j];
            }
            EXPECT_NEAR(rebuilt, h[i][j], 1e-12) << i << "," << j;
            EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-12) << i << "," << j;
        }

    const std::vector<Block> en = read_xen(file("XEN_P1_"));
    ASSERT_EQ(en.size(), 2u);
    for (std::size_t n = 0; n < 5; ++n) EXPECT_EQ(en[1].levels[n].e, k.levels[n].e);
    // Element high-water mark: 5 + 5 + 3 in the large block.
    EXPECT_EQ(debug_lines(), (std::vector<std::string>{"XEIGVL => MXELMD= 13", "XEGV   => MXELMD= 13"}));
}

// Equal energies: a diagonal block (2, 1, 2, 1) is not rotated, and the ordering puts a value that equals
// or is below the current first one in front, any other after every value it equals or exceeds: ranks
// go to the basis functions 4, 2, 1, 3, as the percentages of one sublevel per function show.
TEST_F(FitLevels, EqualEnergiesRankedByTheOrderingRule) {
    HaFile f = empty_polyad(0, 4, 1);
    f.blocks[at(0, 4, 2)].basis({{100, 0}, {200, 0}, {300, 0}, {400, 0}})
        .op(1, {{1, 1, 2.0}, {2, 2, 1.0}, {3, 3, 2.0}, {4, 4, 1.0}});
    write(f);
    para_ = {1.0};
    polyad_.jmax = 0;
    fenrik::xeigvl_(polyad_, diag(1));
    const Xed x = read_xed(file("XED_P1_"));
    ASSERT_EQ(x.blocks.size(), 1u);
    const std::vector<std::vector<std::int32_t>> want = {
        {0, 0, 0, 100}, {0, 100, 0, 0}, {100, 0, 0, 0}, {0, 0, 100, 0}};
    const std::vector<double> energies = {1, 1, 2, 2};
    for (std::size_t n = 0; n < 4; ++n) {
        EXPECT_EQ(x.blocks[0].levels[n].pct, want[n]) << "rank " << n + 1;
        EXPECT_EQ(x.blocks[0].levels[n].e, energies[n]);
    }
    const std::vector<VpBlock> vp = read_xvp(file("XVP_P1_"));
    // Row 4 (basis function 4) has its 1 in rank 1, row 2 in rank 2, row 1 in rank 3, row 3 in rank 4.
    const VpBlock& v = vp[at(0, 4, 2)];
    EXPECT_EQ(v.t[3], (std::vector<double>{1, 0, 0, 0}));
    EXPECT_EQ(v.t[1], (std::vector<double>{0, 1, 0, 0}));
    EXPECT_EQ(v.t[0], (std::vector<double>{0, 0, 1, 0}));
    EXPECT_EQ(v.t[2], (std::vector<double>{0, 0, 0, 1}));
}

// Record lengths as the dump tool reports them: block header 16; XED_ energy 8, derivatives 8 NBOPH,
// percentages 4 NSV; XEN_ energy 8; XVP_ energies 8 N, basis row 8 + 8 N.
TEST_F(FitLevels, RecordLengthsSeenByTheDumpTool) {
    const fs::path fdump = fs::path(VORN_BIN_DIR) / "fdump";
    ASSERT_TRUE(fs::exists(fdump)) << fdump;
    HaFile f = empty_polyad(0, 3, 2);
    f.blocks[at(0, 2, 1)].basis({{100, 0}, {300, 1}}).op(1, {{1, 1, 1.0}, {2, 2, 2.0}}).op(2, {{2, 1, 0.5}});
    write(f);
    para_ = {1.0, 1.0};
    polyad_.jmax = 0;
    fenrik::xeigvl_(polyad_, diag(1));
    fenrik::xegv_(polyad_, diag(1));
    auto lengths = [&](const std::string& name) {
        const std::string cmd = "'" + fdump.string() + "' '" + file(name).string() + "' > '" + file("dump").string() + "'";
        EXPECT_EQ(run_shell(cmd, "fdump"), 0) << cmd;
        std::vector<long> out;
        for (const std::string& l : split_lines(slurp(file("dump")))) {
            long n = 0, len = 0;
            if (std::sscanf(l.c_str(), "record %ld length %ld", &n, &len) == 2) out.push_back(len);
        }
        return out;
    };
    EXPECT_EQ(lengths("XED_P1_"), (std::vector<long>{4, 99, 99, 99, 4, 16, 8, 16, 12, 8, 16, 12}));
    EXPECT_EQ(lengths("XEN_P1_"), (std::vector<long>{16, 8, 8}));
    EXPECT_EQ(lengths("XVP_P1_"), (std::vector<long>{16, 16, 16, 16, 24, 24, 16, 16, 16, 16, 16}));
}

// A polyad whose blocks are all empty: XED_ holds only NSV, the texts and NBOPH, XEN_ nothing, XVP_ one
// header (J, C, P, 0) per block, and the high-water mark is -1.
TEST_F(FitLevels, AllEmptyPolyadWritesOnlyItsHeaderRecords) {
    write(empty_polyad(1, 2, 1));
    para_ = {1.0};
    fenrik::xeigvl_(polyad_, diag(1));
    fenrik::xegv_(polyad_, diag(1));
    const Xed x = read_xed(file("XED_P1_"));
    EXPECT_EQ(x.nsv, 2);
    EXPECT_EQ(x.texts.size(), 2u);
    EXPECT_EQ(x.nboph, 1);
    EXPECT_TRUE(x.blocks.empty());
    EXPECT_TRUE(fs::exists(file("XEN_P1_")));
    EXPECT_EQ(fs::file_size(file("XEN_P1_")), 0u);
    const std::vector<VpBlock> vp = read_xvp(file("XVP_P1_"));
    ASSERT_EQ(vp.size(), 16u);
    for (int j = 0; j <= 1; ++j)
        for (int c = 1; c <= 4; ++c)
            for (int p = 1; p <= 2; ++p) {
                const VpBlock& v = vp[at(j, c, p)];
                EXPECT_EQ((std::vector<std::int32_t>{v.j, v.c, v.p, v.n}), (std::vector<std::int32_t>{j, c, p, 0}));
            }
    EXPECT_EQ(debug_lines(), (std::vector<std::string>{"XEIGVL => MXELMD= -1", "XEGV   => MXELMD= -1"}));
}

// No Hamiltonian operator: every energy is 0, the derivative records hold no item, the mark stays -1.
TEST_F(FitLevels, NoOperatorGivesZeroEnergiesAndEmptyDerivativeRecords) {
    HaFile f = empty_polyad(0, 1, 0);
    f.blocks[at(0, 1, 2)].basis({{100, 0}, {150, 1}});
    write(f);
    polyad_.jmax = 0;
    fenrik::xeigvl_(polyad_, diag(0));
    const std::vector<fio::Record> r = read_records(file("XED_P1_"));
    ASSERT_EQ(r.size(), 3u + 1u + 2u * 3u);
    for (std::size_t lev = 0; lev < 2; ++lev) {
        fio::Record e = r[4 + 3 * lev];
        EXPECT_EQ(e.f64(), 0.0);
        EXPECT_EQ(r[5 + 3 * lev].size(), 0u);
        fio::Record p = r[6 + 3 * lev];
        EXPECT_EQ(p.i32(), 100);
    }
    EXPECT_EQ(debug_lines(), (std::vector<std::string>{"XEIGVL => MXELMD= -1"}));
}

// The headers written carry the block order's J, C, P, whatever the file says; records behind J = jmax
// are never read; without intensity data no XVP_ is opened or changed.
TEST_F(FitLevels, LoopLabelsWrittenAndNothingReadBehindJmax) {
    HaFile f = empty_polyad(0, 1, 1);
    HaBlock& b = f.blocks[at(0, 3, 2)];
    b.basis({{100, 0}}).op(1, {{1, 1, 4.0}});
    b.j = 7;
    b.c = 9;
    b.p = 5;
    // Behind J = 0: a block whose dimension could not be read.
    f.add_block(1, 1, 1).nfb = -3;
    write(f);
    spill(file("XVP_P1_"), "earlier eigenvectors");
    para_ = {0.5};
    polyad_.jmax = 0;
    fenrik::xeigvl_(polyad_, diag(0));
    fenrik::xegv_(polyad_, diag(0));
    const Xed x = read_xed(file("XED_P1_"));
    ASSERT_EQ(x.blocks.size(), 1u);
    EXPECT_EQ((std::vector<std::int32_t>{x.blocks[0].j, x.blocks[0].c, x.blocks[0].p}), (std::vector<std::int32_t>{0, 3, 2}));
    EXPECT_EQ(x.blocks[0].levels[0].e, 2.0);
    const std::vector<Block> en = read_xen(file("XEN_P1_"));
    ASSERT_EQ(en.size(), 1u);
    EXPECT_EQ((std::vector<std::int32_t>{en[0].j, en[0].c, en[0].p}), (std::vector<std::int32_t>{0, 3, 2}));
    EXPECT_EQ(slurp(file("XVP_P1_")), "earlier eigenvectors");
}

// Growth from the start limits: a block of 9 functions with 9 + 8 elements and 6 sublevels.
TEST_F(FitLevels, LimitsGrowToTheLargestBlock) {
    HaFile f = empty_polyad(0, 6, 1);
    std::vector<std::array<std::int32_t, 3>> codes;
    std::vector<HaElement> el;
    for (int i = 1; i <= 9; ++i) {
        codes.push_back({100 * (1 + (i - 1) % 6), i});
        el.push_back({i, i, 1.0 * i});
        if (i > 1) el.push_back({i, i - 1, 0.1});
    }
    f.blocks[at(0, 1, 1)].basis(codes).op(1, el);
    write(f);
    para_ = {1.0};
    polyad_.jmax = 0;
    fenrik::xeigvl_(polyad_, diag(0));
    EXPECT_EQ(mod_par_qzr.mxdims, 11);  // 1, 2, 4, 7, 11
    EXPECT_EQ(mod_par_qzr.mxsnv, 7);
    EXPECT_EQ(mod_par_qzr.mxelmd, 17);  // ..., 11, 17
    const Xed x = read_xed(file("XED_P1_"));
    ASSERT_EQ(x.blocks.size(), 1u);
    EXPECT_EQ(x.blocks[0].levels.size(), 9u);
    EXPECT_EQ(debug_lines(), (std::vector<std::string>{"XEIGVL => MXELMD= 17"}));
}

// ---- every stop: its lines, the routine's stop line, an empty line; the level files keep their bytes.

struct StopCase {
    const char* name;
    std::function<void(HaFile&, std::vector<double>&)> edit;  // the fixture made faulty
    std::string message;                                      // the " !!! " line
    // The HA_ file rewritten after writing: records kept (0 = all), one integer replaced.
    std::size_t keep = 0;
    std::size_t rec = SIZE_MAX, offset = 0;
    std::int32_t value = 0;
    std::size_t cut = 0;  // bytes cut from the end of the file
};

// Fixture: NSV 2, NBOPH 2, jmax 0, block (0, 1, 2) of two functions. Records: 1..10 header, 11 NSV, 12,
// 13-14 texts, 15-18, 19 NBOPH,, 20 block (0,1,1), 21 block (0,1,2), 22 basis, 23 operator 1, 24 its
// elements, 25 operator 2, 26 its elements, 27.. the other six blocks.
HaFile stop_fixture() {
    HaFile f = empty_polyad(0, 2, 2);
    f.blocks[at(0, 1, 2)].basis({{100, 0}, {200, 0}}).op(1, {{1, 1, 1.0}, {2, 2, 2.0}}).op(2, {{2, 1, 0.5}});
    return f;
}

void rewrite(const fs::path& path, const StopCase& c) {
    std::vector<fio::Record> r = read_records(path);
    fio::RecordWriter w;
    ASSERT_TRUE(w.open(path.string()));
    const std::size_t keep = c.keep == 0 ? r.size() : c.keep;
    for (std::size_t i = 0; i < keep; ++i) {
        std::vector<unsigned char> d = r[i].data();
        if (i + 1 == c.rec) std::memcpy(d.data() + c.offset, &c.value, 4);
        fio::RecordBuilder b;
        b.bytes(d.data(), d.size());
        w.write(b);
    }
    w.close();
    if (c.cut > 0) fs::resize_file(path, fs::file_size(path) - c.cut);
}

TEST_F(FitLevels, EveryStop) {
    const std::string ha = "HA_P1_D01_";
    const std::vector<StopCase> cases = {
        {"NBOPH above MXOPH", [](HaFile& f, std::vector<double>&) { f.nboph = 3; },
         " !!! MXOPH  EXCEEDED :        3 >        2"},
        {"NBOPH above the H parameters", [](HaFile&, std::vector<double>& p) { p = {1.0}; },
         " !!! HAMILTONIAN OPERATORS IN " + ha + " :        2 >        1 HAMILTONIAN PARAMETERS"},
        {"sublevel 0", [](HaFile& f, std::vector<double>&) { f.blocks[at(0, 1, 2)].codes[1][0] = 99; },
         " !!! BAD NVCOD IN " + ha + " RECORD 22 : 99"},
        {"sublevel above NSV", [](HaFile& f, std::vector<double>&) { f.blocks[at(0, 1, 2)].codes[0][0] = 300; },
         " !!! BAD NVCOD IN " + ha + " RECORD 22 : 300"},
        {"negative code", [](HaFile& f, std::vector<double>&) { f.blocks[at(0, 1, 2)].codes[0][0] = -150; },
         " !!! BAD NVCOD IN " + ha + " RECORD 22 : -150"},
        {"row 0", [](HaFile& f, std::vector<double>&) { f.blocks[at(0, 1, 2)].op(2, {{0, 1, 0.5}}); },
         " !!! BAD LI IN " + ha + " RECORD 26 : 0"},
        {"row above N", [](HaFile& f, std::vector<double>&) { f.blocks[at(0, 1, 2)].op(1, {{1, 1, 1.0}, {3, 1, 2.0}}); },
         " !!! BAD LI IN " + ha + " RECORD 24 : 3"},
        {"column above N", [](HaFile& f, std::vector<double>&) { f.blocks[at(0, 1, 2)].op(2, {{2, 5, 0.5}}); },
         " !!! BAD KO IN " + ha + " RECORD 26 : 5"},
        {"column 0", [](HaFile& f, std::vector<double>&) { f.blocks[at(0, 1, 2)].op(2, {{2, 0, 0.5}}); },
         " !!! BAD KO IN " + ha + " RECORD 26 : 0"},
        {"column above its row", [](HaFile& f, std::vector<double>&) { f.blocks[at(0, 1, 2)].op(2, {{1, 2, 0.5}}); },
         " !!! BAD KO IN " + ha + " RECORD 26 : 2"},
        {"negative dimension", [](HaFile& f, std::vector<double>&) { f.blocks[at(0, 2, 1)].nfb = -1; },
         " !!! BAD N IN " + ha + " RECORD 27 : -1"},
        {"negative NSV", [](HaFile& f, std::vector<double>&) { f.nsv = -2; },
         " !!! BAD NSV IN " + ha + " RECORD 11 : -2"},
        {"negative NBOPH", [](HaFile& f, std::vector<double>&) { f.nboph = -1; },
         " !!! BAD NBOPH IN " + ha + " RECORD 19 : -1"},
        {"negative element count", nullptr, " !!! BAD NBELM IN " + ha + " RECORD 25 : -4", 0, 25, 24, -4},
        {"element count above its record", nullptr, " !!! ERROR READING " + ha + " RECORD 26", 0, 25, 24, 2},
        {"short basis record", nullptr, " !!! ERROR READING " + ha + " RECORD 22", 0, 21, 16, 3},
        {"file ends before J = jmax", nullptr, " !!! UNEXPECTED EOF IN " + ha + " AT RECORD 30", 29},
        {"broken last record", nullptr, " !!! ERROR READING " + ha + " RECORD 32", 0, SIZE_MAX, 0, 0, 6},
        {"NaN element", [](HaFile& f, std::vector<double>&) { f.blocks[at(0, 1, 2)].op(1, {{1, 1, std::nan("")}}); },
         " !!! NON-FINITE MATRIX ELEMENT IN BLOCK J = 0 C = 1 P = 2 OF " + ha + " : H(1,1) =            NaN"},
        {"element 1e300 in a coupled block",
         [](HaFile& f, std::vector<double>&) { f.blocks[at(0, 1, 2)].op(1, {{1, 1, 1.0}, {2, 1, 0.5}, {2, 2, 1.0e300}}); },
         " !!! MATRIX ELEMENTS TOO LARGE TO DIAGONALIZE IN BLOCK J = 0 C = 1 P = 2 OF " + ha + " : H(2,2) =  1.000000E+300"},
    };
    for (const bool derivatives : {true, false}) {
        for (const StopCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (derivatives ? " (xeigvl_)" : " (xegv_)"));
            mod_par_qzr.reset();
            m_ = std::make_unique<Modules>();
            m_->alloc_all();
            HaFile f = stop_fixture();
            para_ = {1.0, 1.0};
            if (c.edit) c.edit(f, para_);
            write(f);
            rewrite(file(ha), c);
            const std::string level = derivatives ? "XED_P1_" : "XEN_P1_";
            spill(file(level), "earlier levels");
            spill(file("XVP_P1_"), "earlier eigenvectors");
            fs::remove(file("debug.t"));
            polyad_.jmax = 0;
            FitDiag d = diag(1);
            m_->grow_to(Limit::MXOPH, 2);  // room for the fixture's two operators, whatever the parameters
            const std::string out = stop_output([&] {
                if (derivatives)
                    fenrik::xeigvl_(polyad_, d);
                else
                    fenrik::xegv_(polyad_, d);
            });
            const std::string stop = derivatives ? " !!! XEIGVL : STOP ON ERROR" : " !!! XEGV   : STOP ON ERROR";
            EXPECT_EQ(out, c.message + "\n" + stop + "\n\n");
            EXPECT_EQ(slurp(file(level)), "earlier levels");
            EXPECT_EQ(slurp(file("XVP_P1_")), "earlier eigenvectors");
            EXPECT_FALSE(fs::exists(file("debug.t")));
        }
    }
}

// A missing matrix-element file stops before any level file is touched.
TEST_F(FitLevels, MissingMatrixElementFile) {
    para_ = {1.0};
    spill(file("XED_P1_"), "earlier levels");
    const std::string out = stop_output([&] { fenrik::xeigvl_(polyad_, diag(1)); });
    EXPECT_EQ(out, " !!! ERROR OPENING HA_P1_D01_\n !!! XEIGVL : STOP ON ERROR\n\n");
    EXPECT_EQ(slurp(file("XED_P1_")), "earlier levels");
    EXPECT_FALSE(fs::exists(file("XVP_P1_")));
}

}  // namespace
}  // namespace vorn::test
