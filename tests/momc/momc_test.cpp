// momc: transition moments between the levels of two C3v polyads, from eigenvector files, a dipole or
// polarizability matrix-element file and the transition part of a parameter file.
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
#include "common/model/fn_file.hpp"
#include "common/param/param_file.hpp"
#include "tests/support/me_writer.hpp"
#include "tests/support/plane_rotations.hpp"
#include "tests/support/program_run.hpp"
#include "tests/support/pyxane_fn.hpp"
#include "tests/support/pyxane_mp.hpp"
#include "tests/support/vp_writer.hpp"

namespace vorn::test {
namespace {

// Written as the first control line by Scenario::control and echoed back by momc right after its
// name, which kBanner relies on.
constexpr const char* kStamp = "momc test                       ";
// Every expected standard output here, success or stop, begins with this banner.
const std::string kBanner = std::string("\nMOMC   : ") + kStamp + "\n";
// Every failing run in EveryStop must end its output with this line.
const std::string kStop = " !!! MOMC   : STOP ON ERROR\n\n";

using Matrix = std::vector<std::vector<double>>;  // m[a-1][b-1]: upper basis a, lower basis b
using Key = std::array<int, 3>;                    // J', C', J''

// Takes its header from a zero-based identity block whose level count is the row count of t, then
// puts t in as the eigenvectors. The tests pass plane_rotations matrices here, so the eigenvectors
// are orthogonal and not the identity.
VpBlock block(int j, int c, const Matrix& t) {
    VpBlock b = VpBlock::identity(j, c, 1, static_cast<std::int32_t>(t.size()));
    b.t = t;
    return b;
}

// Inputs of one run: the blocks of both polyads, the operator matrices per (J', C', J'') and the values
// of the transition parameters. Lower species C'' = C'.
struct Scenario {
    // These labels and the order word make up every file name, e.g. DI_P1mP0_D1_ by default.
    std::string upper = "P1", lower = "P0", order = "D1";
    // J' runs 0..jmax in the matrix file; the upper VP file is padded out to jmax + 3.
    int jmax = 1;
    // Switches the file prefixes (PO_/TP_ in place of DI_/TR_), the mode word in the control file,
    // and the Delta J reach from 1 to 2.
    bool pol = false;
    std::string state;                  // polarization-state line ("" : none)
    std::vector<VpBlock> up, lo;        // blocks given; the upper file gets empty headers elsewhere
    // Each block pair gets this many operator records, so every entry of d must hold at least
    // nbotr matrices.
    int nbotr = 1;
    std::vector<int> ilg;               // per operator (PO_)
    std::map<Key, std::vector<Matrix>> d;  // operator matrices per block pair
    // One transition operator per value in the parameter file's T part; parameter i weights
    // operator i.
    std::vector<double> parat = {1.0};

    // A linear search. The pointer points into v and stays valid only while v is unchanged;
    // callers treat nullptr as an absent or empty block.
    const VpBlock* find(const std::vector<VpBlock>& v, int j, int c) const {
        for (const auto& b : v)
            if (b.j == j && b.c == c) return &b;
        return nullptr;
    }
    // With pol and J' = 1, for instance, J'' runs max(0, 1 - 2) = 0 up to 3.
    int dj() const { return pol ? 2 : 1; }
    // Line order: stamp, upper label, " 1", lower label, " 1", order, JMAX, parameter file name,
    // mode word, optional state. EveryStop cuts this sequence at several points.
    std::string control() const {
        std::string s = std::string(kStamp) + "\n" + upper + "\n 1\n" + lower + "\n 1\n" + order + "\n" +
                        std::to_string(jmax) + "\nparams\n" + (pol ? "pol" : "dip") + "\n";
        if (!state.empty()) s += state + "\n";
        return s;
    }
    std::string matrix_name() const { return std::string(pol ? "PO_" : "DI_") + upper + "m" + lower + "_" + order + "_"; }
    std::string output_name() const { return std::string(pol ? "TP_" : "TR_") + upper + "m" + lower + "_" + order + "_"; }

    // A dense grid with J outer and C = 1..3 inner. Blocks not given become zero-size headers, so
    // jmax = 1 gives 5 * 3 = 15 blocks.
    VpFile upper_file() const {
        VpFile f;
        for (int j = 0; j <= jmax + 3; ++j)
            for (int c = 1; c <= 3; ++c) {
                const VpBlock* b = find(up, j, c);
                f.blocks.push_back(b ? *b : VpBlock::identity(j, c, 1, 0));
            }
        return f;
    }
    // Unlike the upper file, this holds only the given blocks, in their given order.
    VpFile lower_file() const {
        VpFile f;
        f.h.head[0] = "lower H header";
        f.blocks = lo;
        return f;
    }
    // Writes an upper header for every (J', C') up to jmax, sized 0 when the block is absent. Only
    // a non-empty upper block gets block pairs, one for each J'' in the Delta J window, with C'' =
    // C'.
    MeFile matrix_file() const {
        MeFile me;
        me.nbotr = nbotr;
        for (int j = 0; j <= jmax; ++j)
            for (int c = 1; c <= 3; ++c) {
                const VpBlock* b = find(up, j, c);
                MeUpper& u = me.upper(j, c, 1, b ? b->size() : 0);
                if (!b || b->size() == 0) continue;
                // The window's lower end is clamped at 0. A dipole at J' = 1 gives J'' = 0, 1, 2.
                for (int jl = std::max(0, j - dj()); jl <= j + dj(); ++jl) {
                    const VpBlock* l = find(lo, jl, c);
                    // A pair is written even when the lower block is missing (size 0) or d has no
                    // matrix for it. Such pairs get operator records with no elements.
                    MePair& pr = u.pair(jl, c, 1, l ? l->size() : 0);
                    auto it = d.find({j, c, jl});
                    for (int p = 1; p <= nbotr; ++p) {
                        std::vector<MeElement> el;
                        if (it != d.end() && l) {
                            // Operator p takes matrix p - 1 of the pair.
                            const Matrix& m = it->second[static_cast<std::size_t>(p - 1)];
                            for (int lb = 1; lb <= l->size(); ++lb)
                                for (int ka = 1; ka <= b->size(); ++ka) {
                                    const double h = m[static_cast<std::size_t>(ka - 1)][static_cast<std::size_t>(lb - 1)];
                                    // Zeros are dropped, so an all-zero matrix writes an empty
                                    // operator. Each element goes out as (lower index, upper
                                    // index, value), with the lower index in the outer loop.
                                    if (h != 0.0) el.push_back({lb, ka, h});
                                }
                        }
                        // When ilg is empty, every operator gets rank code 0.
                        pr.op(p, el, ilg.empty() ? 0 : ilg[static_cast<std::size_t>(p - 1)]);
                    }
                }
            }
        return me;
    }
    // Pyxane layout, with one Hamiltonian operator. The T part has one operator per parat entry,
    // named "moment i", with its value and a fixed 0.001 as the third field.
    param::ParamFile parameters() const {
        const param::Layout lay = param::Layout::of(Package::Pyxane);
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

// One 24-byte record: four int32 (upper index, lower index, upper level code, lower level code)
// plus one double moment.
struct Level {
    std::int32_t i, j, code_up, code_lo;
    double tm;
};
// The 24-byte pair header is J', C', N', J'', C'', N''. It is followed by N' * N'' level records.
struct Pair {
    std::array<std::int32_t, 6> head;
    std::vector<Level> levels;
};

class Momc : public ProgramRun {
public:
    using ProgramRun::control;
    using ProgramRun::dir_;
    using ProgramRun::path;
    // The lower VP file is written only when the labels differ; with equal labels momc has to read
    // VP_<upper>_ twice.
    void write(const Scenario& s) {
        write_vp(dir_ / ("VP_" + s.upper + "_"), kMomcVp, s.upper_file());
        if (s.lower != s.upper) write_vp(dir_ / ("VP_" + s.lower + "_"), kMomcVp, s.lower_file());
        write_me(dir_ / s.matrix_name(), s.pol ? kMomcPo : kMomcDi, s.matrix_file());
        fio::TextWriter w;
        w.open(path("params"));
        param::write_file(w, param::Layout::of(Package::Pyxane), s.parameters());
        w.close();
        control(s.control());
    }
    // A failed open is recorded as a test failure and gives an empty list.
    std::vector<fio::Record> records(const std::string& name) {
        std::vector<fio::Record> out;
        fio::RecordReader r;
        EXPECT_TRUE(r.open(path(name))) << name;
        fio::Record rec;
        while (r.next(rec)) out.push_back(rec);
        return out;
    }
    // The block pairs of an output file written from scenario s (header part: 2 + 1 + 7 + 1 + 7 + count
    // records, the sublevel lists, the operator-count record).
    std::vector<Pair> pairs(const Scenario& s) {
        // Produces the parsed pairs and stops when the records run out.
        auto recs = records(s.output_name());
        // Header records to skip. With one parameter this is 22, as in RecordLayoutOfTheHeaderPart
        // and NegativeJmaxWritesTheHeaderPartOnly.
        std::size_t k = 7 + 2 + 7 + s.parat.size() + 1 + 1 + 1 + 1 + 1;
        std::vector<Pair> out;
        // Each pair is a 24-byte header followed by head[2] * head[5] level records. The inner
        // bound on recs.size() keeps a truncated file from overrunning.
        while (k < recs.size()) {
            Pair p;
            EXPECT_EQ(recs[k].size(), 24u);
            for (auto& v : p.head) v = recs[k].i32();
            ++k;
            for (int n = 0; n < p.head[2] * p.head[5] && k < recs.size(); ++n, ++k) {
                EXPECT_EQ(recs[k].size(), 24u);
                // A braced list is evaluated left to right, so these reads follow the record's
                // field order.
                Level l{recs[k].i32(), recs[k].i32(), recs[k].i32(), recs[k].i32(), recs[k].f64()};
                p.levels.push_back(l);
            }
            out.push_back(p);
        }
        return out;
    }
};

// One upper block (J' = 1, C' = 1, two levels) and one lower block (J'' = 0, C'' = 1, three levels), both
// with identity eigenvectors, one operator with the single element (LI = 2, KO = 1) = 0.5.
Scenario identity_case() {
    // Upper (J' = 1, C' = 1) has 2 levels and lower (J'' = 0) has 3. The window also writes pairs
    // for J'' = 1 and 2, but with no lower block, so the output holds a single pair.
    Scenario s;
    s.up = {VpBlock::identity(1, 1, 1, 2)};
    s.lo = {VpBlock::identity(0, 1, 1, 3)};
    // Row = upper index, column = lower index, so 0.5 sits at upper 1, lower 2. Weighted by 3.0 it
    // gives the 1.5 expected below.
    s.d[{1, 1, 0}] = {Matrix{{0.0, 0.5, 0.0}, {0.0, 0.0, 0.0}}};
    s.parat = {3.0};
    return s;
}

TEST_F(Momc, IdentityVectorsGiveTheWeightedElement) {
    const Scenario s = identity_case();
    write(s);
    ASSERT_EQ(run("momc"), 0) << out_;
    // The lower VP file is read before the upper one.
    EXPECT_EQ(out_, kBanner + " <  VP_P0_\n <  VP_P1_\n <  params\n <  DI_P1mP0_D1_\n >> TR_P1mP0_D1_\n"
                                " MOMC   -> J =   1/  1\n\n");
    auto ps = pairs(s);
    ASSERT_EQ(ps.size(), 1u);
    EXPECT_EQ(ps[0].head, (std::array<std::int32_t, 6>{1, 1, 2, 0, 1, 3}));
    ASSERT_EQ(ps[0].levels.size(), 6u);
    for (std::size_t k = 0; k < 6; ++k) {
        const Level& l = ps[0].levels[k];
        // Levels come upper-index outer and lower-index inner: k = 0..5 gives (1,1), (1,2), (1,3),
        // (2,1), ...
        EXPECT_EQ(l.i, static_cast<std::int32_t>(k / 3 + 1));
        EXPECT_EQ(l.j, static_cast<std::int32_t>(k % 3 + 1));
        // Codes are 1000 J + 10 C + index. Upper J = 1, C = 1 gives 1011 and 1012; lower J = 0
        // gives 11, 12 and 13.
        EXPECT_EQ(l.code_up, 1000 + 10 + l.i);  // the codes of the two energy records
        EXPECT_EQ(l.code_lo, 10 + l.j);
        EXPECT_EQ(l.tm, l.i == 1 && l.j == 2 ? 1.5 : 0.0) << l.i << " " << l.j;
    }
}

TEST_F(Momc, RecordLayoutOfTheHeaderPart) {
    const Scenario s = identity_case();
    write(s);
    ASSERT_EQ(run("momc"), 0) << out_;
    auto recs = records(s.output_name());
    std::vector<std::size_t> sizes;
    for (auto& r : recs) sizes.push_back(r.size());
    // These 22 header records are followed by 1 + 2 * 3 records for the one block pair.
    const std::vector<std::size_t> expected = {112, 112, 112, 112, 116, 112, 112, 70, 70,   // H block of VP_P1_
                                               112, 112, 112, 112, 116, 112, 112, 70,       // T part
                                               116, 80, 116, 80, 28,                        // sublevels, count
                                               24, 24, 24, 24, 24, 24, 24};                 // one block pair
    EXPECT_EQ(sizes, expected);
    EXPECT_EQ(recs[0].text(112), fio::pad("H header 1", 112));
    EXPECT_EQ(recs[7].text(54), fio::pad("hamiltonian one", 54));
    EXPECT_EQ(recs[9].text(112), fio::pad("T 1", 112));
    // The 116-byte heading records carry an int32 count in front of their 112 text bytes; here it
    // is the T part's one operator.
    EXPECT_EQ(recs[13].i32(), 1);
    EXPECT_EQ(recs[16].text(54), fio::pad("moment 1", 54));
    // An operator record is a 54-byte name and then doubles; the first double is the parameter
    // value.
    EXPECT_EQ(recs[16].f64(), 3.0);
    EXPECT_EQ(recs[17].i32(), 1);
    EXPECT_EQ(recs[17].text(112), fio::pad("  UPPER SUBLEVELS", 112));
    EXPECT_EQ(recs[18].text(80), fio::pad("upper sublevel 1", 80));
    EXPECT_EQ(recs[20].text(80), fio::pad("lower sublevel 1", 80));
    EXPECT_EQ(recs[21].i32(), 1);
    // The last header record is an int32 operator count plus 24 text bytes, which makes 28.
    EXPECT_EQ(recs[21].text(24), " ROVIBRATIONAL OPERATORS");
}

// Orthogonal eigenvectors keep the sum of squared moments of a block pair: the squared Frobenius norm of
// the parameter-weighted operator matrix (dipole), or f_iso^2 |M_iso|^2 + f_aniso^2 |M_aniso|^2
// (polarizability), M_iso and M_aniso the weighted sums of the isotropic and anisotropic operators.
Scenario rotated_case(bool pol) {
    // One upper block, J' = 2, C' = 3, with 3 levels and rotated eigenvectors. Lower blocks J'' =
    // 0..4 in species 3 have 2 + jl % 3 levels: 2, 3, 4, 2, 3.
    Scenario s;
    s.pol = pol;
    s.jmax = 2;
    s.nbotr = 2;
    s.parat = {0.7, -1.3};
    // Operator 2 has rank code 2. The polarizability test counts it as anisotropic and operator 1
    // as isotropic.
    s.ilg = {0, 2};
    s.up = {block(2, 3, plane_rotations(3, {0.3, 1.1, -0.4}))};
    for (int jl = 0; jl <= 4; ++jl) {
        const int n = 2 + jl % 3;
        s.lo.push_back(block(jl, 3, plane_rotations(n, {0.2 * jl + 0.5, -0.9, 0.35})));
        std::vector<Matrix> ms;
        for (int p = 1; p <= 2; ++p) {
            Matrix m(3, std::vector<double>(static_cast<std::size_t>(n)));
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < n; ++b)
                    m[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] = std::sin(1.0 + a + 2.0 * b + 3.0 * p + jl);
            ms.push_back(m);
        }
        s.d[{2, 3, jl}] = ms;
    }
    return s;
}

// The squared Frobenius norm of w1 M1 + w2 M2 for pair (2, 3, jl). Calling it with (0.7, 0) or (0,
// -1.3) isolates the isotropic or anisotropic part.
double frobenius2(const Scenario& s, int jl, double w1, double w2) {
    const auto& ms = s.d.at({2, 3, jl});
    double sum = 0.0;
    for (std::size_t a = 0; a < ms[0].size(); ++a)
        for (std::size_t b = 0; b < ms[0][a].size(); ++b) {
            const double v = w1 * ms[0][a][b] + w2 * ms[1][a][b];
            sum += v * v;
        }
    return sum;
}

TEST_F(Momc, RotatedVectorsKeepTheDipoleNorm) {
    const Scenario s = rotated_case(false);
    write(s);
    ASSERT_EQ(run("momc"), 0) << out_;
    auto ps = pairs(s);
    // With a Delta J of 1, J'' = 0 and 4 lie outside the window of J' = 2.
    ASSERT_EQ(ps.size(), 3u);  // J'' = 1, 2, 3
    for (const Pair& p : ps) {
        double sum = 0.0;
        for (const Level& l : p.levels) sum += l.tm * l.tm;
        // The moments form U^T M L with orthogonal U and L, and that product keeps the Frobenius
        // norm of M.
        EXPECT_NEAR(sum, frobenius2(s, p.head[3], 0.7, -1.3), 1e-12) << "J'' = " << p.head[3];
        EXPECT_EQ(p.levels.size(), static_cast<std::size_t>(p.head[2] * p.head[5]));
    }
}

TEST_F(Momc, RotatedVectorsKeepThePolarizabilityNorm) {
    struct Case {
        std::string state;
        double f_iso, f_aniso;
    };
    // The empty state must give the same factors as R111, and R001 must drop the isotropic part
    // entirely.
    const std::vector<Case> cases = {{"", std::sqrt(1.0 / 3.0), std::sqrt(7.0 / 30.0)},
                                     {"R111", std::sqrt(1.0 / 3.0), std::sqrt(7.0 / 30.0)},
                                     {"R110", std::sqrt(1.0 / 3.0), std::sqrt(2.0 / 15.0)},
                                     {"R001", 0.0, std::sqrt(0.1)}};
    for (const Case& c : cases) {
        Scenario s = rotated_case(true);
        s.state = c.state;
        write(s);
        ASSERT_EQ(run("momc"), 0) << out_;
        auto ps = pairs(s);
        // With a Delta J of 2, every lower block J'' = 0..4 pairs with J' = 2.
        ASSERT_EQ(ps.size(), 5u) << c.state;  // J'' = 0..4
        for (const Pair& p : ps) {
            double sum = 0.0;
            for (const Level& l : p.levels) {
                sum += l.tm * l.tm;
                // Polarizability moments come out as magnitudes, never negative.
                EXPECT_GE(l.tm, 0.0);
            }
            const double want = c.f_iso * c.f_iso * frobenius2(s, p.head[3], 0.7, 0.0) +
                                c.f_aniso * c.f_aniso * frobenius2(s, p.head[3], 0.0, -1.3);
            EXPECT_NEAR(sum, want, 1e-12) << c.state << " J'' = " << p.head[3];
        }
    }
}

TEST_F(Momc, OperatorsBeyondTheParameterFileTakeZero) {
    Scenario s = identity_case();
    s.nbotr = 2;
    // Operator 2 puts 7.0 at upper 2, lower 1. It has no parameter, so it must weight as 0 and
    // leave moment (2,1) at 0.
    s.d[{1, 1, 0}].push_back(Matrix{{0.0, 0.0, 0.0}, {7.0, 0.0, 0.0}});
    write(s);  // one parameter, two operators
    ASSERT_EQ(run("momc"), 0) << out_;
    auto ps = pairs(s);
    ASSERT_EQ(ps.size(), 1u);
    for (const Level& l : ps[0].levels) EXPECT_EQ(l.tm, l.i == 1 && l.j == 2 ? 1.5 : 0.0);
    // Record 21 carries the operator count of the matrix-element file, 2, not the parameter count.
    EXPECT_EQ(records(s.output_name())[21].i32(), 2);  // the count of the matrix-element file

    // Parameters beyond the operators are not used.
    Scenario t = identity_case();
    // The second value, 100, has no operator to weight.
    t.parat = {3.0, 100.0};
    write(t);
    ASSERT_EQ(run("momc"), 0) << out_;
    const auto pt = pairs(t);
    ASSERT_EQ(pt.size(), 1u);
    for (const Level& l : pt[0].levels) EXPECT_EQ(l.tm, l.i == 1 && l.j == 2 ? 1.5 : 0.0);
}

TEST_F(Momc, NegativeJmaxWritesTheHeaderPartOnly) {
    Scenario s = identity_case();
    s.jmax = -1;
    write(s);
    ASSERT_EQ(run("momc"), 0) << out_;
    EXPECT_NE(out_.find(" MOMC   -> J =  -1/ -1\n\n"), std::string::npos) << out_;
    // The header part alone with one parameter: 22 records, and no block pair.
    EXPECT_EQ(records(s.output_name()).size(), 22u);
}

TEST_F(Momc, SamePolyadReadsTheUpperFileTwice) {
    Scenario s;
    // Equal labels make write skip the lower file, and s.lo = s.up keeps the test's view in step
    // with what momc reads.
    s.upper = s.lower = "P1";
    s.jmax = 1;
    s.up = {block(0, 2, plane_rotations(2, {0.4})), block(1, 2, plane_rotations(3, {0.8, -0.2}))};
    // The upper file also holds zero-size headers up to J = 4. Lower (2,2) is therefore empty, and
    // the pair (1,2)-(2,2) does not appear.
    s.lo = s.up;
    s.d[{0, 2, 1}] = {Matrix{{1.0, 0.0, 0.5}, {0.0, 2.0, 0.0}}};
    s.d[{1, 2, 1}] = {Matrix{{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}}};
    s.parat = {2.0};
    write(s);
    ASSERT_EQ(run("momc"), 0) << out_;
    EXPECT_EQ(out_, kBanner + " <  VP_P1_\n <  VP_P1_\n <  params\n <  DI_P1mP1_D1_\n >> TR_P1mP1_D1_\n"
                                " MOMC   -> J =   1/  1\n\n");
    auto ps = pairs(s);
    // (0,2)-(0,2) and (1,2)-(0,2) have no elements but are written; (0,2)-(1,2); (1,2)-(1,2).
    ASSERT_EQ(ps.size(), 4u);
    // The unit operator between a block and itself gives the identity: TM(i, j) = 2 delta(i, j).
    const Pair& self = ps.back();
    // Both sides share the same eigenvectors U, so U^T (2 I) U = 2 I.
    EXPECT_EQ(self.head, (std::array<std::int32_t, 6>{1, 2, 3, 1, 2, 3}));
    for (const Level& l : self.levels) EXPECT_NEAR(l.tm, l.i == l.j ? 2.0 : 0.0, 1e-15);
    double sum = 0.0;
    for (const Level& l : ps[1].levels) sum += l.tm * l.tm;
    // ps[1] is (0,2)-(1,2). Its moment norm is that of 2 times its 2x3 matrix: 4 (1 + 0.25 + 4).
    EXPECT_NEAR(sum, 4.0 * (1.0 + 0.25 + 4.0), 1e-12);
}

TEST_F(Momc, AbsentBlocksOnEitherSide) {
    // Upper blocks (0,1) and (1,3) absent from the upper file (no header at all); lower block (1,1)
    // absent: its operator records are read but no block pair is written.
    Scenario s;
    s.jmax = 1;
    // jmax = 1 gives six upper headers in matrix_file; of these, only (0,3) and (1,1) get pairs.
    s.up = {VpBlock::identity(0, 3, 1, 1), VpBlock::identity(1, 1, 1, 1)};
    s.lo = {VpBlock::identity(0, 1, 1, 1), VpBlock::identity(0, 3, 1, 1), VpBlock::identity(2, 1, 1, 1)};
    s.d[{0, 3, 0}] = {Matrix{{2.0}}};
    s.d[{1, 1, 0}] = {Matrix{{3.0}}};
    s.d[{1, 1, 2}] = {Matrix{{5.0}}};
    write(s);
    VpFile up;
    // Overwrites the upper file that write produced, so the absent upper blocks have no header at
    // all.
    up.blocks = s.up;  // only the two blocks, then empty headers, each consumed in place of a block
    up.blocks.push_back(VpBlock::identity(2, 1, 1, 0));
    up.blocks.push_back(VpBlock::identity(2, 2, 1, 0));
    write_vp(dir_ / "VP_P1_", kMomcVp, up);
    MeFile me = s.matrix_file();
    // uppers are indexed J * 3 + (C - 1), so index 3 is J' = 1, C' = 1. Its pairs run J'' = 0, 1,
    // 2, so index 1 is J'' = 1.
    MePair& absent = me.uppers[3].pairs[1];  // J' = 1, C' = 1, J'' = 1: no such lower block
    absent.nl = 1;
    absent.ops.clear();
    // If momc used this element, a fourth pair with moment 9 would appear.
    absent.op(1, {{1, 1, 9.0}});
    write_me(dir_ / s.matrix_name(), kMomcDi, me);
    ASSERT_EQ(run("momc"), 0) << out_;
    auto ps = pairs(s);
    ASSERT_EQ(ps.size(), 3u);
    EXPECT_EQ(ps[0].head, (std::array<std::int32_t, 6>{0, 3, 1, 0, 3, 1}));
    // With 1x1 identity vectors and parameter 1, each moment equals its element.
    EXPECT_EQ(ps[0].levels[0].tm, 2.0);
    EXPECT_EQ(ps[1].head, (std::array<std::int32_t, 6>{1, 1, 1, 0, 1, 1}));
    EXPECT_EQ(ps[1].levels[0].tm, 3.0);
    EXPECT_EQ(ps[2].head, (std::array<std::int32_t, 6>{1, 1, 1, 2, 1, 1}));
    EXPECT_EQ(ps[2].levels[0].tm, 5.0);
}

TEST_F(Momc, ModeWordAndPolarizationState) {
    struct Case {
        std::string mode, state;
        std::string output;  // the file written
        double tm;           // the one non-zero moment, an isotropic operator with element 1, value 1
    };
    // The expected moment for an isotropic element 1 with value 1. It equals the f_iso of
    // sqrt(1/3) used above.
    const double f = 0.5773502691896257;
    const std::vector<Case> cases = {{"pol", "", "TP_P1mP0_D1_", f},  {"pol", "R110", "TP_P1mP0_D1_", f},
                                     {"pol", "R001", "TP_P1mP0_D1_", 0.0}, {"POL", "", "TR_P1mP0_D1_", 1.0},
                                     {"dip", "", "TR_P1mP0_D1_", 1.0},  {"pols", "", "TP_P1mP0_D1_", f}};
    for (const Case& c : cases) {
        // Each case gets a new directory, so no output file from an earlier case can satisfy
        // exists.
        ScratchDir fresh;
        dir_ = fresh.path();
        Scenario s;
        // The matrix file must carry the prefix that momc will look for: PO_ for pol and pols, DI_
        // for POL and dip.
        s.pol = c.mode == "pol" || c.mode == "pols";
        s.up = {VpBlock::identity(1, 1, 1, 1)};
        s.lo = {VpBlock::identity(1, 1, 1, 1)};
        s.d[{1, 1, 1}] = {Matrix{{1.0}}};
        write(s);
        std::string ctl = s.control();
        // Puts the case's mode word, plus its state if any, in place of the mode line that
        // s.control() generated.
        ctl.replace(ctl.find(s.pol ? "pol\n" : "dip\n"), 4, c.mode + "\n" + (c.state.empty() ? "" : c.state + "\n"));
        control(ctl);
        ASSERT_EQ(run("momc"), 0) << c.mode << c.state << out_;
        ASSERT_TRUE(exists(c.output)) << c.mode;
        auto recs = records(c.output);
        EXPECT_EQ(recs.back().size(), 24u);
        // Skips the four int32 of the level record to reach its moment.
        recs.back().skip(16);
        EXPECT_EQ(recs.back().f64(), c.tm) << c.mode << " " << c.state;
    }
}

TEST_F(Momc, EveryStop) {
    // The file listing appears only in cases whose control file parses; control errors stop before
    // it.
    const std::string names = " <  VP_P0_\n <  VP_P1_\n <  params\n <  DI_P1mP0_D1_\n >> TR_P1mP0_D1_\n";
    auto pad120 = [](const std::string& s) { return fio::pad(s, 120); };
    struct Case {
        std::string name;
        std::function<void(Momc&, Scenario&)> setup;  // after the standard inputs are written
        std::string out;                               // standard output
    };
    // Wraps an edit of the standard matrix file into a setup that writes the edited file back.
    auto me = [](std::function<void(MeFile&)> f) {
        return [f](Momc& t, Scenario& s) {
            MeFile m = s.matrix_file();
            f(m);
            write_me(t.dir_ / s.matrix_name(), kMomcDi, m);
        };
    };
    // A setup that replaces the control file with the given text.
    auto ctl = [](std::string text) { return [text](Momc& t, Scenario&) { t.control(text); }; };
    // The control lines up to and including the order word.
    const std::string head = std::string(kStamp) + "\nP1\n 1\nP0\n 1\nD1\n";
    const std::string incomplete = kBanner + " !!! INCOMPLETE CONTROL FILE\n" + kStop;
    const std::vector<Case> cases = {
        {"control ends in the words", ctl(std::string(kStamp) + "\nP1\n 1\nP0\n"), incomplete},
        {"control ends before JMAX", ctl(head), incomplete},
        {"JMAX not an integer", ctl(head + "one\nparams\ndip\n"), incomplete},
        {"control ends before the mode", ctl(head + "1\nparams\n"), incomplete},
        {"wrong state", ctl(head + "1\nparams\npol\nR222\n"), kBanner + " !!! WRONG POLARIZATION STATE : R222\n" + kStop},
        {"blank state", ctl(head + "1\nparams\npol\n\n"), kBanner + " !!! WRONG POLARIZATION STATE :     \n" + kStop},
        {"label leaving the directory", ctl(std::string(kStamp) + "\n../P1\n 1\nP0\n 1\nD1\n1\nparams\ndip\n"),
         kBanner + " !!! INVALID LABEL IN A FILE NAME : ../P1\n" + kStop},
        {"level count not a number", ctl(std::string(kStamp) + "\nP1\nPxx\nP0\n 1\nD1\n1\nparams\ndip\n"),
         kBanner + names + " !!! ERROR READING control LINE 3\n" + kStop},
        {"no lower file", [](Momc& t, Scenario&) { fs::remove(t.dir_ / "VP_P0_"); },
         kBanner + names + " !!! ERROR OPENING LOWER EIGENVAL. AND VECT. FILE: " + pad120("VP_P0_") + "\n" + kStop},
        {"no upper file", [](Momc& t, Scenario&) { fs::remove(t.dir_ / "VP_P1_"); },
         kBanner + names + " !!! ERROR OPENING UPPER EIGENVAL. AND VECT. FILE: " + pad120("VP_P1_") + "\n" + kStop},
        {"no parameter file", [](Momc& t, Scenario&) { fs::remove(t.dir_ / "params"); },
         kBanner + names + " !!! ERROR OPENING TRANSITION MOMENT PARAMETER FILE: " + pad120("params") + "\n" + kStop},
        {"no matrix-element file", [](Momc& t, Scenario& s) { fs::remove(t.dir_ / s.matrix_name()); },
         kBanner + names + " !!! ERROR OPENING DIPOLE MOMENT FILE: " + pad120("DI_P1mP0_D1_") + "\n" + kStop},
        {"upper block header for another J", me([](MeFile& m) { m.uppers[1].j = 5; }),
         kBanner + names + " !!! J,C ERROR\n" + kStop},
        {"block pair for another lower J", me([](MeFile& m) { m.uppers[3].pairs[0].jl = 1; }),
         kBanner + names + " !!! J,C ERROR\n" + kStop},
        {"upper index beyond the block", me([](MeFile& m) { m.uppers[3].pairs[0].ops[0].elements[0].ko = 3; }),
         kBanner + names + " !!! ELEMENT BEYOND ITS BLOCK IN DI_P1mP0_D1_ : OPERATOR 1 UPPER 3/2 LOWER 2/3\n" + kStop},
        {"lower index beyond the block", me([](MeFile& m) { m.uppers[3].pairs[0].ops[0].elements[0].li = 4; }),
         kBanner + names + " !!! ELEMENT BEYOND ITS BLOCK IN DI_P1mP0_D1_ : OPERATOR 1 UPPER 1/2 LOWER 4/3\n" + kStop},
        {"negative element count", me([](MeFile& m) { m.uppers[3].pairs[0].ops[0].nbelm = -2; }),
         kBanner + names + " !!! NEGATIVE ELEMENT COUNT IN DI_P1mP0_D1_ : -2\n" + kStop},
        {"lower species beyond three", me([](MeFile& m) { m.uppers[3].pairs[0].cl = 4; }),
         kBanner + names + " !!! INVALID LOWER BLOCK IN DI_P1mP0_D1_ : J =0 C =4 P =1\n" + kStop},
        {"matrix-element file ends", me([](MeFile& m) { m.uppers.resize(4); m.uppers[3].pairs.resize(1); }),
         kBanner + names + " !!! DIPOLE MOMENT FILE => UNEXPECTED EOF\n" + kStop},
        {"upper file ends",
         [](Momc& t, Scenario& s) {
             VpFile f = s.upper_file();
             // Keeps the J = 0 blocks and (1,1), and drops the rest of the 15.
             f.blocks.resize(4);
             write_vp(t.dir_ / "VP_P1_", kMomcVp, f);
         },
         kBanner + names + " !!! UPPER LEVEL FILE => UNEXPECTED EOF\n" + kStop},
        {"lower block cut short",
         [](Momc& t, Scenario& s) {
             VpFile f = s.lower_file();
             // Writes the first lower block with its records field set to 2.
             f.blocks[0].records = 2;
             write_vp(t.dir_ / "VP_P0_", kMomcVp, f);
         },
         kBanner + names + " !!! LOWER LEVEL FILE => UNEXPECTED EOF\n" + kStop},
        {"energies without level codes",
         [](Momc& t, Scenario& s) { write_vp(t.dir_ / "VP_P1_", VpForm{kMomcVp.shape, false, false, 3}, s.upper_file()); },
         kBanner + names + " !!! ERROR READING VP_P1_ : RECORD TOO SHORT\n" + kStop},
        {"lower species beyond three in the lower file",
         [](Momc& t, Scenario& s) {
             VpFile f = s.lower_file();
             f.blocks[0].c = 4;
             write_vp(t.dir_ / "VP_P0_", kMomcVp, f);
         },
         kBanner + names + " !!! INVALID BLOCK IN VP_P0_ : J C N = 0 4 3\n" + kStop},
        {"parameter file without a transition part",
         [](Momc& t, Scenario& s) {
             param::ParamFile pf = s.parameters();
             // Removes the optional T part, so the file ends where momc expects transition
             // operators.
             pf.t.reset();
             fio::TextWriter w;
             w.open(t.path("params"));
             param::write_file(w, param::Layout::of(Package::Pyxane), pf);
             w.close();
         },
         kBanner + names + " !!! UNEXPECTED EOF IN IOPAB\n" + kStop},
    };
    const std::string earlier = "an earlier transition-moment file";
    for (const Case& c : cases) {
        ScratchDir fresh;
        dir_ = fresh.path();
        Scenario s = identity_case();
        write(s);
        // A stop must leave this earlier output untouched.
        put("TR_P1mP0_D1_", earlier);
        c.setup(*this, s);
        EXPECT_EQ(run("momc"), 1) << c.name;
        EXPECT_EQ(out_, c.out) << c.name;
        EXPECT_EQ(get("TR_P1mP0_D1_"), earlier) << c.name;
        std::size_t files = 0;
        // rfind(prefix, 0) == 0 tests whether the name starts with ".TR_".
        for (auto& e : fs::directory_iterator(dir_)) files += e.path().filename().string().rfind(".TR_", 0) == 0;
        EXPECT_EQ(files, 0u) << c.name << ": a temporary is left";
    }
}

// The polarizability elements as the element program wrote them: per (J', C', J'') one dense matrix
// per operator (upper basis index a, lower index b), and the rank code of each operator.
struct PoElements {
    // Key (J', C', J'') maps to one dense matrix per operator, indexed [upper][lower].
    std::map<Key, std::vector<Matrix>> d;
    // Maps operator number to rank code. Only operators that have elements somewhere appear.
    std::map<int, int> ilg;
};

PoElements read_po_elements(const std::string& path) {
    PoElements po;
    fio::RecordReader r;
    EXPECT_TRUE(r.open(path));
    fio::Record rec;
    int nbotr = 0;
    // The first 28-byte record carries the operator count; the records before it are skipped.
    while (r.next(rec))
        if (rec.size() == 28) {
            nbotr = rec.i32();
            break;
        }
    EXPECT_GT(nbotr, 0);
    while (r.next(rec)) {
        // Nine int32 make 36 bytes: J', C', N', J'', C'', N'', operator, element count, rank code.
        if (rec.size() != 36) continue;  // upper and block-pair records
        std::array<std::int32_t, 9> h{};
        for (auto& v : h) v = rec.i32();
        const auto [js, ics, nfbs, ji, ici, nfbi, iop, nbelm, ilg] = h;
        EXPECT_EQ(ici, ics);
        auto& ms = po.d[{js, ics, ji}];
        // resize only grows, so the matrices filled by earlier operators of the same pair are
        // kept.
        ms.resize(static_cast<std::size_t>(nbotr),
                  Matrix(static_cast<std::size_t>(nfbs), std::vector<double>(static_cast<std::size_t>(nfbi), 0.0)));
        if (nbelm == 0) continue;
        po.ilg[iop] = ilg;
        // A header with elements is followed by a single record of nbelm (lower, upper, value)
        // triples.
        EXPECT_TRUE(r.next(rec));
        for (int k = 0; k < nbelm; ++k) {
            const std::int32_t li = rec.i32(), ko = rec.i32();
            // Stores the value at [upper - 1][lower - 1], which flips the file's lower-first
            // order.
            ms[static_cast<std::size_t>(iop - 1)][static_cast<std::size_t>(ko - 1)][static_cast<std::size_t>(li - 1)] =
                rec.f64();
        }
    }
    return po;
}

// The element program on two small polyads, then the polarizability moments from its PO_. With identity
// eigenvectors each moment is sqrt((f_iso S_iso)^2 + (f_aniso S_aniso)^2), S_iso and S_aniso the
// parameter-weighted sums of the isotropic and anisotropic elements between the two basis functions.
TEST_F(Momc, PolarizabilityMomentsFromTheElementProgramsFile) {
    const int jmax = 3, nsv = 2;
    // The element program reads these FN files and the MP file and writes PO_P1mP0_D2_.
    write_pyxane_fn(path("FN_P1_"), 1, nsv, jmax + 1);
    write_pyxane_fn(path("FN_P0_"), 1, nsv, jmax + 3);
    PyxaneMp mp;
    mp.upper_sublevels = {" UPPER SUBLEVEL 1", " UPPER SUBLEVEL 2"};
    mp.lower_sublevels = {" LOWER SUBLEVEL 1", " LOWER SUBLEVEL 2"};
    mp.vibrational = {{{1, 1, 0.5}, {2, 2, 0.5}}, {{1, 2, 0.25}, {2, 1, -0.75}}, {{1, 1, 0.4}, {2, 2, 1.1}}};
    mp.operators = {{2, 12222, 1}, {2, 22222, 20001}, {222, 32222, 20002}};  // scalar, rank 2 A1, rank 2 A2
    put("MP_P1mP0_D2", mp.text());
    control("STAMP\nP1\nN01\nP0\nN01\nD2\n" + std::to_string(jmax) + "\n");
    ASSERT_EQ(run("alelem"), 0) << out_;

    Scenario s;
    s.pol = true;
    s.order = "D2";
    s.jmax = jmax;
    s.parat = {0.8, -1.7, 2.3};
    // Block sizes come from natural_block. Upper blocks stop at jmax, and lower blocks reach jmax
    // + 2 to cover a Delta J of 2.
    for (int j = 0; j <= jmax + 2; ++j)
        for (int c = 1; c <= 3; ++c) {
            const auto n = static_cast<std::int32_t>(natural_block(j, c, nsv).size());
            if (n == 0) continue;
            if (j <= jmax) s.up.push_back(VpBlock::identity(j, c, 1, n));
            s.lo.push_back(VpBlock::identity(j, c, 1, n));
        }
    // The pieces are written one by one, because write would overwrite the element program's PO_
    // file with matrix_file().
    write_vp(dir_ / "VP_P1_", kMomcVp, s.upper_file());
    write_vp(dir_ / "VP_P0_", kMomcVp, s.lower_file());
    fio::TextWriter w;
    w.open(path("params"));
    param::write_file(w, param::Layout::of(Package::Pyxane), s.parameters());
    w.close();
    control(s.control());
    ASSERT_EQ(run("momc"), 0) << out_;
    EXPECT_EQ(out_, kBanner + " <  VP_P0_\n <  VP_P1_\n <  params\n <  PO_P1mP0_D2_\n >> TP_P1mP0_D2_\n"
                                " MOMC   -> J =   3/  3\n\n");

    const PoElements po = read_po_elements(path("PO_P1mP0_D2_"));
    // Rank codes 0, 2, 2 match the scalar and the two rank-2 operators passed to the element
    // program.
    EXPECT_EQ(po.ilg, (std::map<int, int>{{1, 0}, {2, 2}, {3, 2}}));
    const double f_iso = std::sqrt(1.0 / 3.0), f_aniso = std::sqrt(7.0 / 30.0);
    const auto recs = records("TP_P1mP0_D2_");
    std::size_t k = 0;
    while (k < recs.size() && recs[k].size() != 28) ++k;
    ASSERT_LT(k, recs.size());
    EXPECT_EQ(fio::Record(recs[k]).i32(), 3);
    ++k;
    std::size_t npairs = 0, nonzero = 0;
    // Pairs are expected in this nested order: s.up outer, then s.lo, with equal species and |J' -
    // J''| <= 2.
    for (const VpBlock& u : s.up)
        for (const VpBlock& l : s.lo) {
            if (l.c != u.c || std::abs(l.j - u.j) > 2) continue;
            ++npairs;
            ASSERT_LT(k, recs.size());
            fio::Record head = recs[k++];
            const std::array<std::int32_t, 6> want{u.j, u.c, u.size(), l.j, l.c, l.size()};
            std::array<std::int32_t, 6> got{};
            for (auto& v : got) v = head.i32();
            ASSERT_EQ(got, want);
            const std::vector<Matrix>& ms = po.d.at({u.j, u.c, l.j});
            for (int i = 1; i <= u.size(); ++i)
                for (int j = 1; j <= l.size(); ++j) {
                    ASSERT_LT(k, recs.size());
                    fio::Record rec = recs[k++];
                    EXPECT_EQ(rec.i32(), i);
                    EXPECT_EQ(rec.i32(), j);
                    EXPECT_EQ(rec.i32(), 1000 * u.j + 10 * u.c + i);
                    EXPECT_EQ(rec.i32(), 1000 * l.j + 10 * l.c + j);
                    double iso = 0.0, aniso = 0.0;
                    for (std::size_t p = 0; p < ms.size(); ++p) {
                        const double x = s.parat[p] * ms[p][static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
                        (po.ilg.count(static_cast<int>(p + 1)) && po.ilg.at(static_cast<int>(p + 1)) == 2 ? aniso : iso) += x;
                    }
                    const double tm = rec.f64();
                    // hypot computes sqrt((f_iso iso)^2 + (f_aniso aniso)^2) with identity
                    // eigenvectors.
                    EXPECT_NEAR(tm, std::hypot(f_iso * iso, f_aniso * aniso), 1e-13)
                        << "J' " << u.j << " C' " << u.c << " J'' " << l.j << " " << i << " " << j;
                    nonzero += tm > 1e-3;
                }
        }
    // Every record of the output must belong to an expected pair, with none left over.
    EXPECT_EQ(k, recs.size());
    // Lower bounds that make sure the comparisons covered many pairs and many non-zero moments.
    EXPECT_GT(npairs, 20u);
    EXPECT_GT(nonzero, 100u);
}

}  // namespace
}  // namespace vorn::test
