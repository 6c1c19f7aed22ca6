// enform run in scratch directories: the ground polyad against a committed model file and against
// independent truths, a degenerate fundamental at rising orders checked structurally, file names,
// growth of the level limit, and every stop.
#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/coupling/c3v.hpp"
#include "common/coupling/o2.hpp"
#include "common/model/mh_file.hpp"
#include "tests/support/program_run.hpp"

namespace vorn::test {
namespace {

const std::string kTitle = "ENFORM TEST STAMP";
const std::string kStamp = kTitle + std::string(32 - kTitle.size(), ' ');
const std::string kBanner = "\nENFORM : " + kStamp + "\n";
const std::string kStop = " !!! ENFORM : STOP ON ERROR\n\n";

using Level = std::array<int, 6>;
struct Polyad {
    int order;
    std::vector<Level> levels;
};

std::string control_text(const std::vector<Polyad>& polyads) {
    std::string t = kTitle + "\nP" + std::to_string(polyads.size() - 1) + "\n";
    for (const Polyad& p : polyads) {
        t += "N" + std::string(p.levels.size() < 10 ? "0" : "") + std::to_string(p.levels.size()) + "\n";
        t += "D" + std::to_string(p.order) + "\n";
        for (const Level& l : p.levels)
            for (int v : l) t += std::to_string(v) + "\n";
    }
    return t;
}

std::string name_of(const std::vector<Polyad>& polyads) {
    std::string n = "MH_P" + std::to_string(polyads.size() - 1) + "_D";
    for (const Polyad& p : polyads) n += std::to_string(p.order);
    return n;
}

const Level kGround = {0, 0, 0, 0, 0, 0};
const Level kNu4 = {0, 0, 0, 1, 0, 0};

class Enform : public ProgramRun {
protected:
    Enform() { stderr_mode_ = Stderr::kept; }
    model::MhFile run_model(const std::vector<Polyad>& polyads) {
        control(control_text(polyads));
        EXPECT_EQ(run("enform"), 0) << out_;
        EXPECT_EQ(err_, "");
        EXPECT_EQ(out_, kBanner + " >> " + name_of(polyads) + "\n\n");
        model::MhFile f;
        std::string e;
        EXPECT_TRUE(model::read_mh(path(name_of(polyads)), f, e)) << e;
        return f;
    }
};

// The whole ground-polyad model file against the committed one; then truths that do not depend on it.
TEST_F(Enform, GroundPolyadOrderZero) {
    const std::vector<Polyad> p = {{0, {kGround}}};
    const model::MhFile f = run_model(p);
    EXPECT_EQ(get("MH_P0_D0"), data_text("MH_P0_D0"));

    // Two vibronic sublevels: Ke = K = 1/2 and Ke = K = 3/2 on the ground vibrational sublevel.
    ASSERT_EQ(f.sublevel_count, 2);
    EXPECT_EQ(f.sublevel_lines[0].substr(109, 13), "S'   ]S'    >");
    EXPECT_EQ(f.sublevel_lines[1].substr(109, 13), "P'   ]P'    >");
    EXPECT_EQ(f.orders, (std::vector<std::int32_t>{0}));

    // Operators without vibrational quanta and with identity electronic parts: exactly the two
    // degree-2 invariants of the symmetric top, J^2 (2022) and Jz^2 (2222).
    std::vector<int> rot;
    for (const auto& op : f.operators)
        if (op.codes.crea == 0 && op.codes.anni == 0 && op.codes.spin == 2 && op.codes.orb == 2) rot.push_back(op.codes.rot);
    std::sort(rot.begin(), rot.end());
    EXPECT_EQ(rot, (std::vector<int>{2022, 2222}));
    EXPECT_EQ(f.operator_count, static_cast<int>(f.operators.size()));
    for (std::size_t k = 0; k < f.operators.size(); ++k) EXPECT_EQ(f.operators[k].number, static_cast<int>(k + 1));
    // One sublevel pair, sorted by rotational code; equal smallest codes come in reverse order of
    // generation: the two codes 22 of vibronic operators 5 and 7 as 7, 5, the codes 1111 of 2 and 4 as 4, 2.
    ASSERT_GE(f.operators.size(), 4u);
    EXPECT_EQ(f.operators[0].codes.rot, 22);
    EXPECT_EQ(f.operators[0].codes.vib / 10000, 7);
    EXPECT_EQ(f.operators[1].codes.vib / 10000, 5);
    EXPECT_EQ(f.operators[2].codes.rot, 1111);
    EXPECT_EQ(f.operators[2].codes.vib / 10000, 4);
    EXPECT_EQ(f.operators[3].codes.vib / 10000, 2);

    // Marks: the MXOPVH line first, then the ten marks in their order.
    const std::string d = get("debug.t");
    std::vector<std::string> labels;
    for (std::size_t a = 0, b; (b = d.find('\n', a)) != std::string::npos; a = b + 1) {
        const std::string l = d.substr(a, b - a);
        labels.push_back(l.substr(0, l.rfind('=') + 1));
    }
    const std::vector<std::string> want = {"ENFORM => MXOPVH=", "ENFORM => MXSNB=", "ENFORM => MXSNV=",
                                           "ENFORM => MXEMR=",  "ENFORM => MXOCV=", "ENFORM => MXOPH=",
                                           "ENFORM => MXOPR=",  "ENFORM => MXOPR=", "ENFORM => MXOPR=",
                                           "ENFORM => MXNIV=",  "ENFORM => MXSNEV="};
    EXPECT_EQ(labels, want);
    EXPECT_NE(d.find("ENFORM => MXOPVH= " + std::to_string(f.blocks.size()) + "\n"), std::string::npos) << d;
    EXPECT_NE(d.find("ENFORM => MXSNB= 1\nENFORM => MXSNV= 1\n"), std::string::npos) << d;
    EXPECT_NE(d.find("ENFORM => MXOPH= " + std::to_string(f.operators.size()) + "\n"), std::string::npos) << d;
    EXPECT_NE(d.find("ENFORM => MXOPR= 3\nENFORM => MXOPR= 6\n"), std::string::npos) << d;
    EXPECT_NE(d.find("ENFORM => MXNIV= 1\nENFORM => MXSNEV= 2\n"), std::string::npos) << d;
}

// Structural truths of every operator of a model, from its codes alone.
void check_operators(const model::MhFile& f, const std::vector<Polyad>& polyads) {
    auto labels = [](double a, double b) {
        int n = 0;
        std::array<double, 3> l{};
        mulciv_(a, b, n, l);
        return std::vector<double>(l.begin(), l.begin() + n);
    };
    auto in = [&](double c, double a, double b) {
        const auto l = labels(a, b);
        return std::find(l.begin(), l.end(), c) != l.end();
    };
    const std::set<int> spins = {2, 111, 113}, orbitals = {2, 111, 113, 222, 223, 224};
    long long previous_pair = -1;
    int previous_rot = -1;
    for (const auto& line : f.operators) {
        const model::MhOperator& op = line.codes;
        SCOPED_TRACE(line.text);
        const int omega = op.rot / 1000, k = (op.rot / 100) % 10, comp = (op.rot / 10) % 10 - 2, kel = op.rot % 10 - 2;
        const int nvo = op.vib / 10000, kc = (op.vib / 1000) % 10 - 2, kve = (op.vib / 100) % 10 - 2,
                  omv = (op.vib / 10) % 10 - 2, e = op.vib % 10 - 2;
        const int ka = (op.sym / 10) % 10 - 2;
        ASSERT_TRUE(spins.count(op.spin));
        ASSERT_TRUE(orbitals.count(op.orb));
        const int ds = op.spin / 100, ks = op.spin % 10 - 2, dl = op.orb / 100, kl = op.orb % 10 - 2;
        // Rotational operator: Omega >= K >= component, Omega - K even, component a label of K.
        EXPECT_GE(omega, k);
        EXPECT_EQ((omega - k) % 2, 0);
        EXPECT_TRUE(comp == (k % 2 ? -1 : 0) || (comp >= 1 && comp <= k));
        // Coupling chain: Kel in KL x KS, Omega_v in KC x KA, Kve in Omega_v x Kel, e in k x Kve, e in A1.
        EXPECT_TRUE(in(kel, kl, ks));
        EXPECT_TRUE(in(omv, kc, ka));
        EXPECT_TRUE(in(kve, omv, kel));
        EXPECT_TRUE(in(e, comp, kve));
        EXPECT_TRUE(kictr_(e, 1));
        EXPECT_EQ((op.sym / 100) - 2, kc);
        EXPECT_EQ(op.sym % 10 - 2, omv);
        EXPECT_GE(nvo, 1);
        EXPECT_LE(nvo, static_cast<int>(f.blocks.size()));
        // Degree within the budget of a polyad holding both the creation and the annihilation level.
        int vdeg = 0;
        for (int c = op.crea, a = op.anni; c > 0 || a > 0; c /= 10, a /= 10) vdeg += c % 10 + a % 10;
        bool budget = false;
        for (const Polyad& p : polyads) {
            auto has = [&](int q) {
                for (const Level& l : p.levels) {
                    int code = 0;
                    for (int v : l) code = code * 10 + v;
                    if (code == q) return true;
                }
                return false;
            };
            if (has(op.crea) && has(op.anni) && omega + ds + dl + vdeg <= p.order + 2) budget = true;
        }
        EXPECT_TRUE(budget);
        EXPECT_FALSE(vdeg == 0 && ds == 0 && dl == 0 && omega == 0);  // the trivial operator
        // Sorted by rotational code within one sublevel pair (the fixtures have no two sublevels of one
        // level with the same labels, so consecutive operators with equal quanta and labels are one pair).
        const long long pair = (static_cast<long long>(op.crea) * 1000000 + op.anni) * 1000 + op.sym / 10;
        if (pair == previous_pair) {
            EXPECT_GE(op.rot, previous_rot);
        }
        previous_pair = pair;
        previous_rot = op.rot;
    }
}

// Each block against the final list, from the block's own lines: its rotational operators are those of
// the budget rule (order of the polyad holding both levels + 2 - quanta - electronic degrees, parity by
// sign, components 0-/0+ then 1..K), and the final operators numbered with the block are exactly the
// pairs (rotational operator, invariant label e of k x Kve), each once.
void check_blocks(const model::MhFile& f, const std::vector<Polyad>& polyads) {
    auto quanta = [](const std::string& line) {
        Level q{};
        for (std::size_t m = 0; m < 4; ++m) q[m] = std::stoi(line.substr(6 + 10 * m, 2));
        q[4] = std::stoi(line.substr(46, 2));
        q[5] = std::stoi(line.substr(60, 2));
        return q;
    };
    for (const auto& b : f.blocks) {
        SCOPED_TRACE(b.number);
        const std::string& an = b.annihilation_line;
        ASSERT_EQ(an.size(), 107u);
        const Level c = quanta(b.creation_line), a = quanta(an);
        const int ds = std::stoi(an.substr(80, 2)), dl = std::stoi(an.substr(90, 2));
        const int kel = model::code_of_label3(an.substr(100, 3)) - 2, kve = model::code_of_label3(an.substr(104, 3)) - 2;
        int vdeg = 0;
        for (std::size_t m = 0; m < 6; ++m) vdeg += c[m] + a[m];
        int order = -1;
        for (const Polyad& p : polyads)
            if (std::find(p.levels.begin(), p.levels.end(), c) != p.levels.end() &&
                std::find(p.levels.begin(), p.levels.end(), a) != p.levels.end())
                order = p.order;
        ASSERT_GE(order, 0);
        const int budget = order + 2 - vdeg - ds - dl;
        const int q = b.sign == '+' ? (ds + dl) % 2 : (ds + dl + 1) % 2;
        std::vector<int> rot;
        if (b.sign == '+' ? budget >= q : budget >= 1)
            for (int om = q; om <= budget; om += 2) {
                if (om == 0 && ds == 0 && dl == 0 && vdeg == 0) continue;
                for (int k = om; k >= q; k -= 2)
                    for (int comp = (k % 2 ? -1 : 0); comp <= k; comp = comp < 1 ? 1 : comp + 1)
                        rot.push_back(1000 * om + 100 * k + 10 * (comp + 2) + kel + 2);
            }
        EXPECT_EQ(b.rotational_count, static_cast<int>(rot.size()));
        std::vector<std::pair<int, int>> want, got;
        for (int r : rot) {
            int n = 0;
            std::array<double, 3> l{};
            mulciv_((r / 10) % 10 - 2, kve, n, l);
            for (int i = 0; i < n; ++i)
                if (kictr_(static_cast<int>(l[static_cast<std::size_t>(i)]), 1)) want.emplace_back(r, static_cast<int>(l[static_cast<std::size_t>(i)]));
        }
        for (const auto& op : f.operators)
            if (op.codes.vib / 10000 == b.number) got.emplace_back(op.codes.rot, op.codes.vib % 10 - 2);
        std::sort(want.begin(), want.end());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want);
    }
}

// A degenerate fundamental v4 = 1 above the ground level, at rising orders.
TEST_F(Enform, DegenerateFundamentalAtRisingOrders) {
    std::size_t previous = 0;
    for (int order : {0, 1, 2}) {
        SCOPED_TRACE(order);
        const std::vector<Polyad> p = {{0, {kGround}}, {order, {kNu4}}};
        const model::MhFile f = run_model(p);
        // v4 = 1: one vibrational sublevel (l4 = 1), four vibronic ones (1 x 1/2 and 1 x 3/2).
        EXPECT_EQ(f.sublevel_count, 4);
        EXPECT_GT(f.operators.size(), previous);
        previous = f.operators.size();
        check_operators(f, p);
        check_blocks(f, p);
        for (const auto& b : f.blocks) {
            EXPECT_TRUE(b.sign == '+' || b.sign == '-');
            for (const auto& el : b.elements) {
                EXPECT_GE(el.i, 1);
                EXPECT_LE(el.i, el.j);
                EXPECT_LE(el.j, f.sublevel_count);
                EXPECT_GE(std::fabs(el.value), 1e-10);
            }
        }
    }
}

// v4 = 1 in P0 under a top polyad holding the ground level only: the operators a+ a of v4 pass the
// screening but have no element between ground sublevels; their blocks show 0 elements, and their
// rovibronic operators are still listed.
TEST_F(Enform, KeptOperatorWithoutElements) {
    const std::vector<Polyad> p = {{0, {kNu4}}, {0, {kGround}}};
    const model::MhFile f = run_model(p);
    int empty = 0;
    for (const auto& b : f.blocks)
        if (b.elements.empty()) {
            ++empty;
            EXPECT_EQ(b.creation_line.substr(0, 46), b.creation_line[0] + std::string("  {[[ 0(0,S+ )* 0(0,S+ )* 0(0,S+ )* 1(1,P  )*"));
        }
    EXPECT_GT(empty, 0);
    int listed = 0;
    for (const auto& op : f.operators)
        if (op.codes.crea == 100 && op.codes.anni == 100) {
            ++listed;
            EXPECT_TRUE(f.blocks.at(static_cast<std::size_t>(op.codes.vib / 10000 - 1)).elements.empty());
        }
    EXPECT_GT(listed, 0);
    check_operators(f, p);
    check_blocks(f, p);
}

TEST_F(Enform, EmptyPolyadKeepsItsOrderDigit) {
    const std::vector<Polyad> p = {{1, {}}, {0, {kGround}}};
    const model::MhFile f = run_model(p);
    EXPECT_TRUE(exists("MH_P1_D10"));
    EXPECT_EQ(f.orders, (std::vector<std::int32_t>{1, 0}));
    ASSERT_EQ(f.levels.size(), 1u);
    // Only the ground level of P1 gives operators: they all fit the order 0 of P1.
    check_operators(f, p);
}

TEST_F(Enform, TenOrderDigitsForPolyadNine) {
    std::vector<Polyad> p(10, Polyad{0, {}});
    for (int k = 0; k < 10; ++k) p[static_cast<std::size_t>(k)].order = k % 3;
    p[9].levels = {kGround};
    const model::MhFile f = run_model(p);
    EXPECT_TRUE(exists("MH_P9_D0120120120"));
    EXPECT_EQ(f.polyad, 9);
    EXPECT_EQ(f.orders, (std::vector<std::int32_t>{0, 1, 2, 0, 1, 2, 0, 1, 2, 0}));
}

TEST_F(Enform, TwelveLevelsGrowTheLevelLimit) {
    std::vector<Level> levels;
    for (int k = 0; k < 12; ++k) levels.push_back({k % 4, k / 4, 0, 0, 0, 0});
    const std::vector<Polyad> p = {{0, levels}, {0, {}}};
    const model::MhFile f = run_model(p);
    EXPECT_TRUE(f.levels.empty());
    EXPECT_EQ(f.operator_count, 0);
    EXPECT_NE(get("debug.t").find("ENFORM => MXNIV= 12\n"), std::string::npos);
}

TEST_F(Enform, EveryStop) {
    const std::string t = kTitle + "\n";
    struct Case {
        const char* what;
        std::string control;  // "-" : no control file
        std::string out;
    };
    const std::vector<Case> cases = {
        {"no control file", "-", " !!! ERROR OPENING CONTROL FILE\n" + kStop},
        {"empty control file", "", " !!! INCOMPLETE CONTROL FILE\n" + kStop},
        {"title only", t, kBanner + " !!! INCOMPLETE CONTROL FILE\n" + kStop},
        {"no level count", t + "P0\n", kBanner + " !!! INCOMPLETE CONTROL FILE\n" + kStop},
        {"no order", t + "P0\nN01\n", kBanner + " !!! INCOMPLETE CONTROL FILE\n" + kStop},
        {"quantum numbers cut", t + "P0\nN01\nD0\n0\n0\n0\n", kBanner + " !!! INCOMPLETE CONTROL FILE\n" + kStop},
        {"second polyad missing", t + "P1\nN00\nD0\n", kBanner + " !!! INCOMPLETE CONTROL FILE\n" + kStop},
        {"polyad not a digit", t + "PX\n", kBanner + " !!! ERROR READING control LINE 2\n" + kStop},
        {"negative level count", t + "P0\nN-1\nD0\n", kBanner + " !!! BAD NUMBER OF LEVELS IN CONTROL LINE 3 : -1\n" + kStop},
        {"quantum number not a digit", t + "P0\nN01\nD0\n0\n0\nx\n", kBanner + " !!! ERROR READING control LINE 7\n" + kStop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(dir_ / "control");
        if (c.control != "-") control(c.control);
        EXPECT_EQ(run("enform"), 1);
        EXPECT_EQ(out_, c.out);
        EXPECT_EQ(err_, "");
        EXPECT_TRUE(std::none_of(fs::directory_iterator(dir_), fs::directory_iterator(),
                                 [](const fs::directory_entry& e) { return e.path().filename().string().rfind("MH_", 0) == 0; }));
        EXPECT_FALSE(exists("debug.t"));
    }
}

// Stops once the model file is open: a packed code that would not decode is refused, never written as
// asterisks; the unfinished file is removed and an earlier model file of that name keeps its bytes.
TEST_F(Enform, CodesTooWideForTheirDigitsStop) {
    struct Case {
        const char* what;
        std::vector<Polyad> polyads;
        std::string messages;
    };
    const std::vector<Case> cases = {
        {"rotational rank 10 at order 9 of the ground level", {{9, {kGround}}},
         " !!! ROTATIONAL RANK 10 DOES NOT FIT ONE DIGIT OF THE OPERATOR CODE\n" + kStop},
        {"sublevel label K = 8 (l4 = l5 = 4)", {{0, {{0, 0, 0, 4, 4, 0}}}},
         " !!! SIGVI  : K + 2 =  10 DOES NOT FIT IN ONE DIGIT OF A SUBLEVEL CODE\n !!! SIGVI  : STOP ON ERROR\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
        control(control_text(c.polyads));
        const std::string name = name_of(c.polyads);
        put(name, "model file of an earlier run\n");
        EXPECT_EQ(run("enform"), 1);
        EXPECT_EQ(out_, kBanner + " >> " + name + "\n" + c.messages);
        EXPECT_EQ(get(name), "model file of an earlier run\n");
        for (const auto& e : fs::directory_iterator(dir_))  // no temporary left behind
            EXPECT_TRUE(std::set<std::string>({"control", name}).count(e.path().filename().string()))
                << e.path();
    }
}

}  // namespace
}  // namespace vorn::test
