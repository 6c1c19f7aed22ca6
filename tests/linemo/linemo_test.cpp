// linemo: transition moments and their derivatives with respect to the transition parameters between
// the levels of two D2h polyads, from eigenvector and matrix-element files in the parity form.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/fio/records.hpp"
#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/param/param_file.hpp"
#include "tests/support/me_writer.hpp"
#include "tests/support/plane_rotations.hpp"
#include "tests/support/program_run.hpp"
#include "tests/support/vp_writer.hpp"

namespace vorn::test {
namespace {

// The title line of every control file written here; linemo repeats it in its banner, so kBanner
// and kStop must match the program's output character for character, as EveryStop compares whole
// outputs.
constexpr const char* kStamp = "linemo test                     ";
const std::string kBanner = std::string("\nLINEMO : ") + kStamp + "\n";
const std::string kStop = " !!! LINEMO : STOP ON ERROR\n\n";

using Matrix = std::vector<std::vector<double>>;  // m[a-1][b-1]: upper basis a, lower basis b
using Key = std::array<int, 4>;                    // J', C', P', J''

// Takes the header and dimension from VpBlock::identity with t.size() rows, then replaces its
// eigenvectors by t, so t must be square for the dimension to agree.
VpBlock block(int j, int c, int p, const Matrix& t) {
    VpBlock b = VpBlock::identity(j, c, p, static_cast<std::int32_t>(t.size()));
    b.t = t;
    return b;
}

// The inputs of one run. The lower block of an upper block (C', P') is (C', 3 - P').
struct Scenario {
    // These three names build every file name, e.g. P1, P0, D1 give VP_P1_, VP_P0_, DI_P1mP0_D1_
    // and TD_P1mP0_D1_.
    std::string upper = "P1", lower = "P0", order = "D1";
    // Upper J of the matrix file runs 0..jmax, while the upper eigenvector file runs to jmax + 2.
    int jmax = 1;
    bool pol = false;
    // Written to the control file only when non-empty; the dipole runs leave it empty.
    std::string state;
    std::vector<VpBlock> up, lo;
    // Each entry of d must hold nbotr matrices, and a non-empty ilg nbotr values, since
    // matrix_file indexes both by operator.
    int nbotr = 1;
    std::vector<int> ilg;
    std::map<Key, std::vector<Matrix>> d;
    // One transition parameter per entry; its size also sets how many T records pairs() skips.
    std::vector<double> parat = {1.0};

    // A null result stands for an absent block; callers then use dimension 0.
    static const VpBlock* find(const std::vector<VpBlock>& v, int j, int c, int p) {
        for (const auto& b : v)
            if (b.j == j && b.c == c && b.p == p) return &b;
        return nullptr;
    }
    // How far lower J reaches from upper J: one step for the dipole, two for the polarizability.
    int dj() const { return pol ? 2 : 1; }
    // Line order: stamp, upper, 1, lower, 1, order, JMAX, parameter file name, mode, optional
    // state; EveryStop cuts this text before JMAX and before the mode.
    std::string control() const {
        std::string s = std::string(kStamp) + "\n" + upper + "\n 1\n" + lower + "\n 1\n" + order + "\n" +
                        std::to_string(jmax) + "\nparams\n" + (pol ? "pol" : "dip") + "\n";
        if (!state.empty()) s += state + "\n";
        return s;
    }
    std::string matrix_name() const { return std::string(pol ? "PO_" : "DI_") + upper + "m" + lower + "_" + order + "_"; }
    std::string output_name() const { return std::string(pol ? "TA_" : "TD_") + upper + "m" + lower + "_" + order + "_"; }

    // Every (J, C 1..4, P 1..2) in that order, absent ones of dimension 0; so (J, C, P) is record
    // 8J + 2(C-1) + P-1, e.g. (1, 2, 2) is record 11.
    VpFile upper_file() const {
        VpFile f;
        for (int j = 0; j <= jmax + 2; ++j)
            for (int c = 1; c <= 4; ++c)
                for (int p = 1; p <= 2; ++p) {
                    const VpBlock* b = find(up, j, c, p);
                    f.blocks.push_back(b ? *b : VpBlock::identity(j, c, p, 0));
                }
        return f;
    }
    // Unlike the upper file, only the listed blocks, in their listed order.
    VpFile lower_file() const {
        VpFile f;
        f.blocks = lo;
        return f;
    }
    // Every upper block of J 0..jmax gets a record; only non-empty ones get block pairs, one per
    // lower J from max(0, J - dj) to J + dj on (C, 3 - P), even when that lower block is absent.
    MeFile matrix_file() const {
        MeFile me;
        me.nbotr = nbotr;
        for (int j = 0; j <= jmax; ++j)
            for (int c = 1; c <= 4; ++c)
                for (int p = 1; p <= 2; ++p) {
                    const VpBlock* b = find(up, j, c, p);
                    MeUpper& u = me.upper(j, c, p, b ? b->size() : 0);
                    if (!b || b->size() == 0) continue;
                    for (int jl = std::max(0, j - dj()); jl <= j + dj(); ++jl) {
                        const VpBlock* l = find(lo, jl, c, 3 - p);
                        MePair& pr = u.pair(jl, c, 3 - p, l ? l->size() : 0);
                        auto it = d.find({j, c, p, jl});
                        for (int op = 1; op <= nbotr; ++op) {
                            std::vector<MeElement> el;
                            // Without a matrix in d or without a lower block, each operator is
                            // written with no elements.
                            if (it != d.end() && l) {
                                const Matrix& m = it->second[static_cast<std::size_t>(op - 1)];
                                for (int lb = 1; lb <= l->size(); ++lb)
                                    for (int ka = 1; ka <= b->size(); ++ka) {
                                        // Row is the upper basis index, column the lower; only
                                        // non-zero elements are stored, lower index outermost.
                                        const double h = m[static_cast<std::size_t>(ka - 1)][static_cast<std::size_t>(lb - 1)];
                                        if (h != 0.0) el.push_back({lb, ka, h});
                                    }
                            }
                            pr.op(op, el, ilg.empty() ? 0 : ilg[static_cast<std::size_t>(op - 1)]);
                        }
                    }
                }
        return me;
    }
    // One Hamiltonian operator and a T part with one operator per parat value, in the Fenrik
    // layout that write_params uses too.
    param::ParamFile parameters() const {
        const param::Layout lay = param::Layout::of(Package::Fenrik);
        param::ParamFile pf;
        pf.h.head = {"H 1", "H 2", "H 3", "H 4", " Hamiltonian operators", "H 6", "H 7"};
        pf.h.count = 1;
        pf.h.ops.push_back({fio::pad("hamiltonian", lay.name_width()), 100.0, 0.0});
        param::Part t;
        t.head = {"T 1", "T 2", "T 3", "   1Debye", " transition operators", "T 6", "T 7"};
        t.count = static_cast<int>(parat.size());
        for (std::size_t i = 0; i < parat.size(); ++i)
            t.ops.push_back({fio::pad("moment " + std::to_string(i + 1), lay.name_width()), parat[i], 0.001});
        pf.t = t;
        return pf;
    }
};

// One level-pair record: two int32, the moment, then one double per derivative, 16 + 8 * nbopt
// bytes.
struct Level {
    std::int32_t i, j;
    double tm;
    std::vector<double> deritr;
};
// The 32-byte block-pair header; head[3] * head[7] level records follow it, e.g. head {1, 2, 2, 3,
// 0, 2, 1, 2} gives 3 * 2 = 6.
struct Pair {
    std::array<std::int32_t, 8> head;
    std::vector<Level> levels;
};

class Linemo : public ProgramRun {
public:
    using ProgramRun::control;
    using ProgramRun::dir_;
    using ProgramRun::path;

    void write(const Scenario& s) {
        write_vp(dir_ / ("VP_" + s.upper + "_"), kLinemoVp, s.upper_file());
        // With the same polyad for both, one file serves as upper and lower, and the banner names
        // it twice.
        if (s.lower != s.upper) write_vp(dir_ / ("VP_" + s.lower + "_"), kLinemoVp, s.lower_file());
        write_me(dir_ / s.matrix_name(), s.pol ? kLinemoPo : kLinemoDi, s.matrix_file());
        write_params(s.parameters());
        control(s.control());
    }
    void write_params(const param::ParamFile& pf) {
        fio::TextWriter w;
        w.open(path("params"));
        param::write_file(w, param::Layout::of(Package::Fenrik), pf);
        w.close();
    }
    std::vector<fio::Record> records(const std::string& name) {
        std::vector<fio::Record> out;
        fio::RecordReader r;
        // A missing file fails here and yields an empty list, so later checks see no pairs.
        EXPECT_TRUE(r.open(path(name))) << name;
        fio::Record rec;
        while (r.next(rec)) out.push_back(rec);
        return out;
    }
    // The block pairs of the output; nbopt derivatives per level pair.
    std::vector<Pair> pairs(const Scenario& s, int nbopt) {
        auto recs = records(s.output_name());
        // Skips 9 H records, 7 T header records, one per parameter, and 5 more; with one parameter
        // the first header is record 22, as RecordLayout expects.
        std::size_t k = 9 + 7 + s.parat.size() + 4 + 1;
        std::vector<Pair> out;
        while (k < recs.size()) {
            Pair p;
            EXPECT_EQ(recs[k].size(), 32u);
            for (auto& v : p.head) v = recs[k].i32();
            ++k;
            // The k bound stops a truncated file from being read past its end; the size checks
            // then report it.
            for (int n = 0; n < p.head[3] * p.head[7] && k < recs.size(); ++n, ++k) {
                EXPECT_EQ(recs[k].size(), 16u + 8u * static_cast<std::size_t>(nbopt));
                Level l{recs[k].i32(), recs[k].i32(), recs[k].f64(), {}};
                for (int q = 0; q < nbopt; ++q) l.deritr.push_back(recs[k].f64());
                p.levels.push_back(l);
            }
            out.push_back(p);
        }
        return out;
    }
};

// Upper (J' = 1, B1, u) with three levels, lower blocks (J'', B1, g) of two to four levels, mixed
// eigenvectors, three operators of dense matrices.
Scenario mixed_case(bool pol) {
    Scenario s;
    s.pol = pol;
    s.jmax = 1;
    s.nbotr = 3;
    s.parat = {0.7, -1.3, 0.25};
    // Values passed per operator to the matrix file; the first operator gets 0, the other two 2.
    s.ilg = {0, 2, 2};
    s.up = {block(1, 2, 2, plane_rotations(3, {0.3, 1.1, -0.4}))};
    for (int jl = 0; jl <= 3; ++jl) {
        // Lower dimensions 2, 3, 4, 2 for J'' = 0..3, so every lower shape differs from the three
        // upper levels.
        const int n = 2 + jl % 3;
        s.lo.push_back(block(jl, 2, 1, plane_rotations(n, {0.2 * jl + 0.5, -0.9, 0.35})));
        std::vector<Matrix> ms;
        for (int p = 1; p <= 3; ++p) {
            Matrix m(3, std::vector<double>(static_cast<std::size_t>(n)));
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < n; ++b)
                    m[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] = std::sin(1.0 + a + 2.0 * b + 3.0 * p + jl);
            ms.push_back(m);
        }
        s.d[{1, 2, 2, jl}] = ms;
    }
    return s;
}

// A dipole moment linear in the parameters equals the sum of each parameter times its derivative.
TEST_F(Linemo, DipoleMomentIsTheWeightedSumOfItsDerivatives) {
    const Scenario s = mixed_case(false);
    write(s);
    ASSERT_EQ(run("linemo"), 0) << out_;
    EXPECT_EQ(out_, kBanner + " <  VP_P0_\n <  VP_P1_\n <  params\n <  DI_P1mP0_D1_\n >> TD_P1mP0_D1_\n"
                                " LINEMO -> J =   1/  1\n\n");
    auto ps = pairs(s, 3);
    ASSERT_EQ(ps.size(), 3u);  // J'' = 0, 1, 2
    EXPECT_EQ(ps[0].head, (std::array<std::int32_t, 8>{1, 2, 2, 3, 0, 2, 1, 2}));
    for (const Pair& p : ps) {
        // Three upper levels times head[7] lower levels per pair.
        ASSERT_EQ(p.levels.size(), static_cast<std::size_t>(3 * p.head[7]));
        for (const Level& l : p.levels) {
            double sum = 0.0;
            for (std::size_t q = 0; q < 3; ++q) sum += s.parat[q] * l.deritr[q];
            EXPECT_NEAR(l.tm, sum, 1e-14);
        }
    }
}

TEST_F(Linemo, DerivativesAgainstFiniteDifferences) {
    for (bool pol : {false, true}) {
        Scenario s = mixed_case(pol);
        // Only the polarizability control line takes a state.
        s.state = pol ? "R110" : "";
        write(s);
        ASSERT_EQ(run("linemo"), 0) << out_;
        const auto base = pairs(s, 3);
        // Central differences with step 1e-4: truncation error of order h squared, well inside the
        // 1e-7 tolerance.
        const double h = 1e-4;
        for (std::size_t q = 0; q < 3; ++q) {
            std::array<std::vector<Pair>, 2> side;
            for (int k = 0; k < 2; ++k) {
                // Each side rewrites every input from a copy, so the base scenario and its results
                // stay as read.
                Scenario t = s;
                t.parat[q] += k == 0 ? h : -h;
                write(t);
                ASSERT_EQ(run("linemo"), 0) << out_;
                side[static_cast<std::size_t>(k)] = pairs(t, 3);
            }
            for (std::size_t b = 0; b < base.size(); ++b)
                for (std::size_t n = 0; n < base[b].levels.size(); ++n) {
                    // TD_: d TM / d PARAT(q); TA_: d TM^2 / d PARAT(q).
                    auto f = [&](const Level& l) { return pol ? l.tm * l.tm : l.tm; };
                    const double fd = (f(side[0][b].levels[n]) - f(side[1][b].levels[n])) / (2 * h);
                    EXPECT_NEAR(base[b].levels[n].deritr[q], fd, 1e-7) << (pol ? "TA_" : "TD_") << " op " << q + 1;
                }
        }
    }
}

// A square quadratic in the parameters satisfies sum q parat(q) d/dparat(q) = 2 TM^2, the relation
// checked for both states.
TEST_F(Linemo, PolarizabilityDerivativesSumToTwiceTheSquare) {
    for (const std::string state : {"R110", "R001"}) {
        Scenario s = mixed_case(true);
        s.state = state;
        write(s);
        ASSERT_EQ(run("linemo"), 0) << out_;
        auto ps = pairs(s, 3);
        // Here dj is 2, so J'' runs from max(0, 1 - 2) = 0 to 3.
        ASSERT_EQ(ps.size(), 4u) << state;  // J'' = 0..3
        for (const Pair& p : ps)
            for (const Level& l : p.levels) {
                double sum = 0.0;
                for (std::size_t q = 0; q < 3; ++q) sum += s.parat[q] * l.deritr[q];
                EXPECT_NEAR(sum, 2.0 * l.tm * l.tm, 1e-13) << state;
                EXPECT_GE(l.tm, 0.0);
                if (state == "R001") {
                    EXPECT_EQ(l.deritr[0], 0.0);  // the isotropic operator
                }
            }
    }
}

TEST_F(Linemo, RecordLayout) {
    Scenario s = mixed_case(false);
    // Three derivatives are still written per level, one per operator, so nbopt stays 3 below.
    s.parat = {0.7};  // one parameter, three operators: the extras contribute nothing
    write(s);
    ASSERT_EQ(run("linemo"), 0) << out_;
    auto recs = records(s.output_name());
    std::vector<std::size_t> sizes;
    // The first 23 records: the H part, the T part of one parameter, five further records and the
    // first pair header.
    for (std::size_t k = 0; k < 23; ++k) sizes.push_back(recs[k].size());
    const std::vector<std::size_t> expected = {140, 140, 140, 140, 144, 140, 140, 77, 77,  // H block
                                               140, 140, 140, 140, 144, 140, 140, 77,      // T part
                                               144, 99, 144, 99, 28, 32};
    EXPECT_EQ(sizes, expected);
    EXPECT_EQ(recs[7].text(61), fio::pad("hamiltonian one", 61));
    EXPECT_EQ(recs[18].text(99), fio::pad("upper sublevel 1", 99));
    EXPECT_EQ(recs[21].i32(), 3);
    // Record 23 is the first level record: 16 bytes plus three derivatives.
    EXPECT_EQ(recs[23].size(), 16u + 3 * 8u);
    for (const Pair& p : pairs(s, 3))
        for (const Level& l : p.levels) EXPECT_NEAR(l.tm, 0.7 * l.deritr[0], 1e-15);
}

// Identity eigenvectors and parameter 1.0 make each moment equal its matrix element.
TEST_F(Linemo, SamePolyadAndAbsentBlocks) {
    Scenario s;
    s.upper = s.lower = "P1";
    s.jmax = 0;
    s.up = {VpBlock::identity(0, 1, 1, 2), VpBlock::identity(0, 1, 2, 1), VpBlock::identity(1, 1, 2, 1)};
    s.lo = s.up;
    s.d[{0, 1, 1, 0}] = {Matrix{{2.0}, {3.0}}};
    s.d[{0, 1, 1, 1}] = {Matrix{{5.0}, {0.0}}};
    // One upper row against two lower columns: moments 7 and 0.
    s.d[{0, 1, 2, 0}] = {Matrix{{7.0, 0.0}}};
    write(s);
    ASSERT_EQ(run("linemo"), 0) << out_;
    EXPECT_EQ(out_, kBanner + " <  VP_P1_\n <  VP_P1_\n <  params\n <  DI_P1mP1_D1_\n >> TD_P1mP1_D1_\n"
                                " LINEMO -> J =   0/  0\n\n");
    auto ps = pairs(s, 1);
    // Three pairs, though the upper (0, 1, 2) also reaches the absent lower (1, 1, 1); that pair
    // is not among them.
    ASSERT_EQ(ps.size(), 3u);
    EXPECT_EQ(ps[0].head, (std::array<std::int32_t, 8>{0, 1, 1, 2, 0, 1, 2, 1}));
    EXPECT_EQ(ps[0].levels[0].tm, 2.0);
    EXPECT_EQ(ps[0].levels[1].tm, 3.0);
    EXPECT_EQ(ps[1].head, (std::array<std::int32_t, 8>{0, 1, 1, 2, 1, 1, 2, 1}));
    EXPECT_EQ(ps[1].levels[0].tm, 5.0);
    EXPECT_EQ(ps[2].head, (std::array<std::int32_t, 8>{0, 1, 2, 1, 0, 1, 1, 2}));
    EXPECT_EQ(ps[2].levels[0].tm, 7.0);
    EXPECT_EQ(ps[2].levels[1].tm, 0.0);
}

TEST_F(Linemo, EveryStop) {
    const std::string names = " <  VP_P0_\n <  VP_P1_\n <  params\n <  DI_P1mP0_D1_\n >> TD_P1mP0_D1_\n";
    auto pad120 = [](const std::string& s) { return fio::pad(s, 120); };
    struct Case {
        std::string name;
        std::function<void(Linemo&, Scenario&)> setup;
        std::string out;
    };
    // Rebuilds the matrix file after the edit f, so one field can be damaged while the rest stays
    // valid.
    auto me = [](std::function<void(MeFile&)> f) {
        return [f](Linemo& t, Scenario& s) {
            MeFile m = s.matrix_file();
            f(m);
            write_me(t.dir_ / s.matrix_name(), kLinemoDi, m);
        };
    };
    auto ctl = [](std::string text) { return [text](Linemo& t, Scenario&) { t.control(text); }; };
    const std::string head = std::string(kStamp) + "\nP1\n 1\nP0\n 1\nD1\n";
    const std::string incomplete = kBanner + " !!! INCOMPLETE CONTROL FILE\n" + kStop;
    // mixed_case: the upper block (1, 2, 2) is upper record 11 (J' = 1, C' = 2, P' = 2).
    const std::vector<Case> cases = {
        {"control ends before JMAX", ctl(head), incomplete},
        {"control ends before the mode", ctl(head + "1\nparams\n"), incomplete},
        {"wrong state", ctl(head + "1\nparams\npol\nR011\n"), kBanner + " !!! WRONG POLARIZATION STATE : R011\n" + kStop},
        {"no upper file", [](Linemo& t, Scenario&) { fs::remove(t.dir_ / "VP_P1_"); },
         kBanner + names + " !!! ERROR OPENING UPPER EIGENVAL. AND VECT. FILE: " + pad120("VP_P1_") + "\n" + kStop},
        {"no matrix-element file", [](Linemo& t, Scenario& s) { fs::remove(t.dir_ / s.matrix_name()); },
         kBanner + names + " !!! ERROR OPENING DIPOLE MOMENT FILE: " + pad120("DI_P1mP0_D1_") + "\n" + kStop},
        {"upper record of another parity", me([](MeFile& m) { m.uppers[1].p = 1; }),
         kBanner + names + " !!! J,C,P ERROR\n" + kStop},
        {"block pair for another lower J", me([](MeFile& m) { m.uppers[11].pairs[1].jl = 2; }),
         kBanner + names + " !!! J,C,P ERROR\n" + kStop},
        {"upper file ends before the last block",
         [](Linemo& t, Scenario& s) {
             // Sixteen blocks per J: keeping 15 stops just before (1, 4, 2), the last block of J =
             // 1.
             VpFile f = s.upper_file();
             f.blocks.resize(15);  // up to (1, 4, 1): the header of (1, 4, 2) is missing
             write_vp(t.dir_ / "VP_P1_", kLinemoVp, f);
         },
         kBanner + names + " !!! UPPER LEVEL FILE => UNEXPECTED EOF\n" + kStop},
        {"upper index beyond the block", me([](MeFile& m) { m.uppers[11].pairs[0].ops[0].elements[0].ko = 4; }),
         kBanner + names + " !!! ELEMENT BEYOND ITS BLOCK IN DI_P1mP0_D1_ : OPERATOR 1 UPPER 4/3 LOWER 1/2\n" + kStop},
        {"lower parity beyond two", me([](MeFile& m) { m.uppers[11].pairs[0].pl = 3; }),
         kBanner + names + " !!! INVALID LOWER BLOCK IN DI_P1mP0_D1_ : J =0 C =2 P =3\n" + kStop},
        {"lower block of species five",
         [](Linemo& t, Scenario& s) {
             VpFile f = s.lower_file();
             // Lower block 1 is J'' = 1, of dimension 3, hence "1 5 1 3" in the message.
             f.blocks[1].c = 5;
             write_vp(t.dir_ / "VP_P0_", kLinemoVp, f);
         },
         kBanner + names + " !!! INVALID BLOCK IN VP_P0_ : J C P N = 1 5 1 3\n" + kStop},
    };
    const std::string earlier = "an earlier derivative file";
    for (const Case& c : cases) {
        // A fresh directory per case, so no file of an earlier case can mask a missing one.
        ScratchDir fresh;
        dir_ = fresh.path();
        Scenario s = mixed_case(false);
        write(s);
        // Placed before the damage, so each stop must leave an existing output file untouched.
        put("TD_P1mP0_D1_", earlier);
        c.setup(*this, s);
        EXPECT_EQ(run("linemo"), 1) << c.name;
        EXPECT_EQ(out_, c.out) << c.name;
        EXPECT_EQ(get("TD_P1mP0_D1_"), earlier) << c.name;
    }
}

}  // namespace
}  // namespace vorn::test
