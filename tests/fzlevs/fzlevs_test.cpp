// fzlevs: first-order Stark coefficients of the levels of the blocks (J, 3), from eigenvector files, a
// dipole matrix-element file and the T part of a parameter file, listed in fzlevs.t.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/fio/format.hpp"
#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/param/param_file.hpp"
#include "tests/support/me_writer.hpp"
#include "tests/support/program_run.hpp"
#include "tests/support/vp_writer.hpp"

namespace vorn::test {
namespace {

// The title is written already padded, so one string serves both as the control file's first line
// and as the text the banner echoes.
constexpr const char* kStamp = "fzlevs test                     ";
const std::string kBanner = std::string("\nFZLEVS : ") + kStamp + "\n";
// Every failing run ends with this stop line and then an empty line.
const std::string kStop = " !!! FZLEVS : STOP ON ERROR\n\n";

using Matrix = std::vector<std::vector<double>>;  // m[k-1][l-1]: upper basis k, lower basis l
using Key = std::array<int, 3>;                    // J, C, J''

// The inputs of one run: blocks (J, C) of both polyads, the dipole matrices per (J, C, J'') with C'' = C,
// the T parameters.
struct Scenario {
    // Equal labels make the run intra-polyad: lower_blocks then returns up, and write produces a
    // single VP file that the program opens twice.
    std::string upper = "P1", lower = "P1";
    int jmax = 2;
    std::vector<VpBlock> up, lo;  // lo unused when the polyads are the same
    int nbotr = 1;
    // Keyed by (J, C, J''), with one matrix per operator, indexed [op - 1][upper - 1][lower - 1];
    // a missing key leaves that pair's operators without elements.
    std::map<Key, std::vector<Matrix>> d;
    // One value per T operator; its size becomes the T part's operator count.
    std::vector<double> parat = {1.0};
    // The seventh H header line of the VP file, which fzlevs.t repeats verbatim.
    std::string h7 = "H header 7";

    // Linear search returning the first block with this J and C, or null; callers turn null into
    // an empty filler block or an empty pair.
    static const VpBlock* find(const std::vector<VpBlock>& v, int j, int c) {
        for (const auto& b : v)
            if (b.j == j && b.c == c) return &b;
        return nullptr;
    }
    const std::vector<VpBlock>& lower_blocks() const { return upper == lower ? up : lo; }
    // The lines are the title, upper label, 1, lower label, 1, D1, JMAX and the parameter file
    // name.
    std::string control() const {
        return std::string(kStamp) + "\n" + upper + "\n 1\n" + lower + "\n 1\nD1\n" + std::to_string(jmax) + "\nparams\n";
    }
    // For example, upper P1 and lower P0 give DI_P1mP0_D1_.
    std::string matrix_name() const { return "DI_" + upper + "m" + lower + "_D1_"; }
    // Blocks go J-major with C = 1..5 inside, so record 5J + C - 1 holds (J, C); for instance (1,
    // 3) is index 7. Absent blocks become identity blocks with zero functions.
    VpFile file(const std::vector<VpBlock>& blocks, int jlast) const {
        VpFile f;
        // This H part, not the one in the parameter file, is what fzlevs.t lists; its operator
        // value 1.25 appears there as E18.11.
        f.h = vp_part({"H header 1", "H header 2", "H header 3", "H header 4", "H count text", "H header 6", h7},
                      {{"hamiltonian one", 1.25, 0.5}});
        for (int j = 0; j <= jlast; ++j)
            for (int c = 1; c <= 5; ++c) {
                const VpBlock* b = find(blocks, j, c);
                f.blocks.push_back(b ? *b : VpBlock::identity(j, c, 1, 0));
            }
        return f;
    }
    // Records follow the VP order, so uppers[7] is (1, 3) as well; within it, pairs[0] is J'' = 0
    // and pairs[1] is J'' = 1.
    MeFile matrix_file() const {
        MeFile me;
        me.nbotr = nbotr;
        me.upper_sublevels = {"upper sublevel 1", "upper sublevel 2"};
        me.lower_sublevels = {"lower sublevel 1"};
        for (int j = 0; j <= jmax; ++j)
            for (int c = 1; c <= 5; ++c) {
                const VpBlock* b = find(up, j, c);
                // An upper record is written even for an absent or empty block, so every J keeps
                // five records; such records get no pairs.
                MeUpper& u = me.upper(j, c, 1, b ? b->size() : 0);
                if (!b || b->size() == 0) continue;
                // Only J'' = J - 1, J, J + 1 are paired, clamped at 0, so J = 0 has two pairs and
                // every other J has three.
                for (int jl = std::max(0, j - 1); jl <= j + 1; ++jl) {
                    const VpBlock* l = find(lower_blocks(), jl, c);
                    MePair& pr = u.pair(jl, c, 1, l ? l->size() : 0);
                    auto it = d.find({j, c, jl});
                    for (int op = 1; op <= nbotr; ++op) {
                        std::vector<MeElement> el;
                        // Each pair still carries nbotr operators; they are empty when no matrix
                        // or no lower block exists.
                        if (it != d.end() && l)
                            for (int lb = 1; lb <= l->size(); ++lb)
                                for (int ka = 1; ka <= b->size(); ++ka) {
                                    const double h = it->second[static_cast<std::size_t>(op - 1)][static_cast<std::size_t>(ka - 1)]
                                                               [static_cast<std::size_t>(lb - 1)];
                                    // Zero elements are left out, so a matrix of zeros writes the
                                    // same records as a missing one.
                                    if (h != 0.0) el.push_back({lb, ka, h});
                                }
                        pr.op(op, el);
                    }
                }
            }
        return me;
    }
    // In the listing, the fifth T header line gets the count prefixed ("   1 transition
    // operators"), and each operator's value follows its name padded to 41.
    param::ParamFile parameters() const {
        const param::Layout lay = param::Layout::of(Package::Kalt);
        param::ParamFile pf;
        pf.h.head = {"H 1", "H 2", "H 3", "H 4", " Hamiltonian operators", "H 6", "H 7"};
        pf.h.count = 1;
        pf.h.ops.push_back({fio::pad("hamiltonian", lay.name_width()), 100.0, 0.0});
        param::Part t;
        t.head = {"T header 1", "T header 2", "T header 3", "   1Debye", " transition operators", "T header 6",
                  "T header 7"};
        t.count = static_cast<int>(parat.size());
        for (std::size_t i = 0; i < parat.size(); ++i)
            t.ops.push_back({fio::pad("dipole " + std::to_string(i + 1), lay.name_width()), parat[i], 0.001});
        pf.t = t;
        return pf;
    }
};

// Intra, one function in each of (0, 3), (1, 1), (1, 3), (2, 3), identity eigenvectors, one operator with
// element 1 within each of these blocks.
Scenario unit_case() {
    // This is intra P1/P1 with JMAX 2 and a single T parameter 1.0.
    Scenario s;
    s.up = {VpBlock::identity(0, 3, 1, 1), VpBlock::identity(1, 1, 1, 1), VpBlock::identity(1, 3, 1, 1),
            VpBlock::identity(2, 3, 1, 1)};
    // Only J'' = J matrices are set; the C = 1 block has an element, yet fzlevs lists nothing for
    // it.
    for (const Key& k : {Key{0, 3, 0}, Key{1, 1, 1}, Key{1, 3, 1}, Key{2, 3, 2}}) s.d[k] = {Matrix{{1.0}}};
    return s;
}

// The using-declarations make these members public so that the case lambdas in EveryStop, which
// receive a Fzlevs&, can reach them.
class Fzlevs : public ProgramRun {
public:
    using ProgramRun::control;
    using ProgramRun::dir_;
    using ProgramRun::path;

    // This writes every input of a run, control included; stop cases call it first and then
    // overwrite single files.
    void write(const Scenario& s) {
        // The upper VP file runs to J = jmax + 3, while a different lower file runs only to jmax +
        // 1, the highest J'' paired at J = jmax.
        write_vp(dir_ / ("VP_" + s.upper + "_"), kFzlevsVp, s.file(s.up, s.jmax + 3));
        if (s.lower != s.upper) write_vp(dir_ / ("VP_" + s.lower + "_"), kFzlevsVp, s.file(s.lo, s.jmax + 1));
        write_me(dir_ / s.matrix_name(), kFzlevsDi, s.matrix_file());
        fio::TextWriter w;
        w.open(path("params"));
        param::write_file(w, param::Layout::of(Package::Kalt), s.parameters());
        w.close();
        control(s.control());
    }
    // The level lines of fzlevs.t: those after the energy heading.
    std::vector<std::string> levels() {
        // Collects the non-empty lines after the heading; the flag is set after the push, so the
        // heading itself is never collected.
        auto lines = split_lines(get("fzlevs.t"));
        std::vector<std::string> out;
        bool on = false;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            if (on && !lines[k].empty()) out.push_back(lines[k]);
            if (lines[k] == "   Energy      J  C     n       Stark Coef.") on = true;
        }
        return out;
    }
};

// The level line "(F15.6,1X,I3,'  3',3X,I3,3X,E13.4)" of energy e, J, rank n and a coefficient field.
std::string level_line(const std::string& energy, int j, int n, const std::string& coefficient) {
    // std::to_string fills an I3 field with two leading spaces only for one digit, so this helper
    // matches just for J and n of at most 9.
    return energy + " " + "  " + std::to_string(j) + "  3" + "   " + "  " + std::to_string(n) + "   " + coefficient;
}

TEST_F(Fzlevs, UnitElementGivesMinusOneOverRootTwo) {
    write(unit_case());
    ASSERT_EQ(run("fzlevs"), 0) << out_;
    EXPECT_EQ(out_, kBanner + " <  VP_P1_\n <  VP_P1_\n <  params\n <  DI_P1mP1_D1_\n >> fzlevs.t\n\n");
    // J = 1: S = -sqrt(3) / sqrt(3 * 2 * 1); J = 2: -sqrt(3) / sqrt(5 * 3 * 2). Nothing for J = 0 or C = 1.
    EXPECT_EQ(levels(), (std::vector<std::string>{level_line("      11.000000", 1, 1, "  -0.7071E+00"),
                                                  level_line("      21.000000", 2, 1, "  -0.3162E+00")}));
}

// T value 0.5 halves the unit case: -0.7071 × 0.5 = -0.3536 and -0.3162 × 0.5 = -0.1581. The
// 112-character h7 must come back whole.
TEST_F(Fzlevs, HeaderSectionsLineByLine) {
    Scenario s = unit_case();
    s.h7 = std::string(100, 'h') + "end of line7";  // 112 characters
    s.parat = {0.5};
    write(s);
    ASSERT_EQ(run("fzlevs"), 0) << out_;
    const std::string value = fio::format("(E18.11)", 1.25), tvalue = fio::format("(E18.11)", 0.5);
    const std::vector<std::string> want = {
        "H header 1", "H header 2", "H header 3", "H header 4", "   1H count text", "H header 6", s.h7,
        fio::pad("hamiltonian one", 41) + value,
        "", "Transition Moment Parameters in Tetrahedral Formalism", "",
        "T header 1", "T header 2", "T header 3", "   1Debye", "   1 transition operators", "T header 6", "T header 7",
        fio::pad("dipole 1", 41) + tvalue,
        "", "   2  UPPER SUBLEVELS", fio::pad("upper sublevel 1", 58), fio::pad("upper sublevel 2", 58),
        "", "   1  LOWER SUBLEVELS", fio::pad("lower sublevel 1", 58),
        "", "   Energy      J  C     n       Stark Coef.", "",
        level_line("      11.000000", 1, 1, "  -0.3536E+00"), level_line("      21.000000", 2, 1, "  -0.1581E+00")};
    EXPECT_EQ(split_lines(get("fzlevs.t")), want);
}

// Worked: -0.6 / sqrt 2 = -0.4243 and 1.2 / sqrt 2 = 0.8485. The second operator's nines are
// weighted by 0, and the J'' = 2 matrix of fives leaves both coefficients untouched.
TEST_F(Fzlevs, NthLevelWithTheNthLowerVector) {
    // Different polyads, blocks (1, 3) of two functions on both sides, identity vectors, the diagonal
    // operator diag(0.6, -1.2) and a second operator at zero: S(n) = -d_n / sqrt(2).
    Scenario s;
    s.lower = "P0";
    s.jmax = 1;
    s.nbotr = 2;
    s.parat = {1.0, 0.0};
    s.up = {VpBlock::identity(1, 3, 1, 2)};
    s.lo = {VpBlock::identity(0, 1, 1, 1), VpBlock::identity(1, 3, 1, 2), VpBlock::identity(2, 3, 1, 2)};
    s.d[{1, 3, 1}] = {Matrix{{0.6, 0.0}, {0.0, -1.2}}, Matrix{{9.0, 9.0}, {9.0, 9.0}}};
    s.d[{1, 3, 2}] = {Matrix{{5.0, 5.0}, {5.0, 5.0}}, Matrix{{5.0, 5.0}, {5.0, 5.0}}};
    write(s);
    ASSERT_EQ(run("fzlevs"), 0) << out_;
    EXPECT_EQ(levels(), (std::vector<std::string>{level_line("      11.000000", 1, 1, "  -0.4243E+00"),
                                                  level_line("      12.000000", 1, 2, "   0.8485E+00")}));
}

TEST_F(Fzlevs, EveryStop) {
    // The opened-file lines appear only once the control file has been read; the two control cases
    // show the banner alone.
    const std::string names = " <  VP_P0_\n <  VP_P1_\n <  params\n <  DI_P1mP0_D1_\n >> fzlevs.t\n";
    // File names echoed in opening errors are padded to 120 characters.
    auto pad120 = [](const std::string& s) { return fio::pad(s, 120); };
    struct Case {
        std::string name;
        std::function<void(Fzlevs&, Scenario&)> setup;
        std::string out;
    };
    // Rebuilds the scenario's matrix file, applies one change and rewrites only the DI file,
    // leaving every other input as write made it.
    auto me = [](std::function<void(MeFile&)> f) {
        return [f](Fzlevs& t, Scenario& s) {
            MeFile m = s.matrix_file();
            f(m);
            write_me(t.dir_ / s.matrix_name(), kFzlevsDi, m);
        };
    };
    // The upper block (1, 3) is the eighth upper record (J = 1, C = 3).
    const std::vector<Case> cases = {
        {"control ends before JMAX",
         [](Fzlevs& t, Scenario&) { t.control(std::string(kStamp) + "\nP1\n 1\nP0\n 1\nD1\n"); },
         kBanner + " !!! INCOMPLETE CONTROL FILE\n" + kStop},
        {"control ends before the parameter file",
         [](Fzlevs& t, Scenario&) { t.control(std::string(kStamp) + "\nP1\n 1\nP0\n 1\nD1\n1\n"); },
         kBanner + " !!! INCOMPLETE CONTROL FILE\n" + kStop},
        {"no parameter file", [](Fzlevs& t, Scenario&) { fs::remove(t.dir_ / "params"); },
         kBanner + names + " !!! ERROR OPENING EXPERIMENTAL FILE: " + pad120("params") + "\n" + kStop},
        {"no lower file", [](Fzlevs& t, Scenario&) { fs::remove(t.dir_ / "VP_P0_"); },
         kBanner + names + " !!! ERROR OPENING LOWER EIGENVAL. AND VECT. FILE: " + pad120("VP_P0_") + "\n" + kStop},
        {"unequal block dimensions",
         [](Fzlevs& t, Scenario& s) {
             // lo[1] is the (1, 3) lower block; three functions against the upper block's two
             // trigger the dimension stop.
             s.lo[1] = VpBlock::identity(1, 3, 1, 3);
             s.d[{1, 3, 1}] = {Matrix{{0.6, 0.0, 0.0}, {0.0, -1.2, 0.0}}};
             t.write(s);
         },
         kBanner + names + " !!! UPPER AND LOWER BLOCKS OF J =1 C = 3 DIFFER IN DIMENSION : 2 3\n" + kStop},
        {"upper index beyond the block", me([](MeFile& m) { m.uppers[7].pairs[1].ops[0].elements[0].ko = 3; }),
         kBanner + names + " !!! ELEMENT BEYOND ITS BLOCK IN DI_P1mP0_D1_ : OPERATOR 1 UPPER 3/2 LOWER 1/2\n" + kStop},
        {"lower index beyond the block", me([](MeFile& m) { m.uppers[7].pairs[1].ops[0].elements[0].li = 0; }),
         kBanner + names + " !!! ELEMENT BEYOND ITS BLOCK IN DI_P1mP0_D1_ : OPERATOR 1 UPPER 1/2 LOWER 0/2\n" + kStop},
        {"species six in the matrix-element file", me([](MeFile& m) { m.uppers[7].pairs[1].cl = 6; }),
         kBanner + names + " !!! INVALID LOWER BLOCK IN DI_P1mP0_D1_ : J =1 C =6\n" + kStop},
        {"block header for another C", me([](MeFile& m) { m.uppers[2].c = 4; }),
         kBanner + names + " !!! J,C ERROR\n" + kStop},
        {"sub-header for another lower J", me([](MeFile& m) { m.uppers[7].pairs[0].jl = 1; }),
         kBanner + names + " !!! J,C ERROR\n" + kStop},
        {"species six in the lower file",
         [](Fzlevs& t, Scenario& s) {
             // blocks[1] is (J 0, C 2), an empty filler, hence N = 0 in the message.
             VpFile f = s.file(s.lo, 2);
             f.blocks[1].c = 6;
             write_vp(t.dir_ / "VP_P0_", kFzlevsVp, f);
         },
         kBanner + names + " !!! INVALID BLOCK IN VP_P0_ : J C N = 0 6 0\n" + kStop},
        {"matrix-element file ends", me([](MeFile& m) { m.uppers.resize(8); m.uppers[7].pairs.resize(1); }),
         kBanner + names + " !!! DIPOLE MOMENT FILE => UNEXPECTED EOF\n" + kStop},
    };
    const std::string earlier = "an earlier listing\n";
    for (const Case& c : cases) {
        // Each case gets a fresh directory, so files removed or changed by one case cannot reach
        // the next.
        ScratchDir fresh;
        dir_ = fresh.path();
        Scenario s;
        s.lower = "P0";
        s.jmax = 1;
        // Upper P1 and lower P0 with JMAX 1 match the names list and the record indices used by
        // the cases.
        s.up = {VpBlock::identity(1, 3, 1, 2)};
        s.lo = {VpBlock::identity(0, 1, 1, 1), VpBlock::identity(1, 3, 1, 2)};
        s.d[{1, 3, 1}] = {Matrix{{0.6, 0.0}, {0.0, -1.2}}};
        write(s);
        // A stop must leave an earlier listing as it was, so it is placed before the run and
        // compared afterwards.
        put("fzlevs.t", earlier);
        c.setup(*this, s);
        EXPECT_EQ(run("fzlevs"), 1) << c.name;
        // The whole output must match, not just contain, the case's banner, names, message and
        // stop line.
        EXPECT_EQ(out_, c.out) << c.name;
        EXPECT_EQ(get("fzlevs.t"), earlier) << c.name;
    }
}

}  // namespace
}  // namespace vorn::test
