// muform run in scratch directories: the ground band P0mP0 against a committed file, a gfortran-written
// head and structural truths; the pairing of the sublevels of two same-index levels of different
// polyads (every pair) against that of one level with itself (i <= j); the order line of ten lower
// polyads; the file name from the digits read; growth of the level limit; and every stop.
#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/model/md_file.hpp"
#include "tests/support/program_run.hpp"

namespace vorn::test {
namespace {

namespace fs = std::filesystem;

const std::string kTitle = "TITLE STAMP FOR MUFORM TESTS";
const std::string kStamp = kTitle + std::string(32 - kTitle.size(), ' ');
const std::string kBanner = "\nMUFORM : " + kStamp + "\n";
const std::string kStop = " !!! MUFORM : STOP ON ERROR\n\n";

using Level = std::array<int, 6>;
using Set = std::vector<std::vector<Level>>;  // levels of P0, P1, ... of one set

const Level kGround = {0, 0, 0, 0, 0, 0};
const Level kTwoNu4 = {0, 0, 0, 2, 0, 0};  // two quanta of a degenerate mode: sublevels l4 = 2 and 0

std::string set_text(const Set& s) {
    std::string t = "P" + std::to_string(s.size() - 1) + "\n";
    for (const auto& levels : s) {
        t += "N" + std::string(levels.size() < 10 ? "0" : "") + std::to_string(levels.size()) + "\n";
        for (const Level& l : levels)
            for (int v : l) t += std::to_string(v) + "\n";
    }
    return t;
}

std::string control_text(const Set& upper, const Set& lower, const std::string& orders) {
    return kTitle + "\n" + set_text(upper) + set_text(lower) + "D" + orders + "\n";
}

bool any_md_file(const fs::path& dir) {
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("MD_", 0) == 0) return true;
    return false;
}

// Label code of a 3-character label text, 0 when it is none.
int code3(const std::string& t) { return model::code_of_label3(t); }

class Muform : public ProgramRun {
protected:
    model::MdFile run_model(const std::string& control, const std::string& name) {
        put("control", control);
        EXPECT_EQ(run("muform"), 0) << out_;
        EXPECT_EQ(out_, kBanner + " >> " + name + "\n\n");
        model::MdFile f;
        std::string e;
        EXPECT_TRUE(model::read_md((dir_ / name).string(), f, e)) << e;
        return f;
    }
};

// Truths every model file holds, whatever the model.
void check_structure(const model::MdFile& f) {
    // Blocks numbered 1, 2, ... in file order; RME lines ordered by a then b, within the sublevel
    // counts, every value at least 1e-10.
    for (std::size_t k = 0; k < f.blocks.size(); ++k) {
        const model::MhBlock& b = f.blocks[k];
        EXPECT_EQ(b.number, static_cast<int>(k) + 1);
        EXPECT_TRUE(b.sign == '+' || b.sign == '-');
        EXPECT_EQ(b.creation_line.size(), 75u);
        EXPECT_EQ(b.annihilation_line.size(), 107u);
        for (std::size_t e = 0; e < b.elements.size(); ++e) {
            const model::MhElement& x = b.elements[e];
            EXPECT_TRUE(x.i >= 1 && x.i <= f.lower_count && x.j >= 1 && x.j <= f.upper_count);
            EXPECT_GE(std::fabs(x.value), 1e-10);
            if (e > 0) {
                const model::MhElement& w = b.elements[e - 1];
                EXPECT_TRUE(w.i < x.i || (w.i == x.i && w.j < x.j));
            }
        }
    }
    EXPECT_EQ(f.operator_count, static_cast<int>(f.operators.size()));
    for (std::size_t k = 0; k < f.operators.size(); ++k) {
        const model::MdOperatorLine& op = f.operators[k];
        const model::MdOperator& c = op.codes;
        const std::string& t = op.text;
        ASSERT_EQ(t.size(), 104u);
        EXPECT_EQ(op.number, static_cast<int>(k) + 1);
        // The text columns are the codes decoded.
        EXPECT_EQ(std::stoi(t.substr(4, 3)), c.rot / 10000);
        EXPECT_EQ(t[8] - '0', (c.rot / 1000) % 10);
        EXPECT_EQ(code3(t.substr(10, 3)), (c.rot / 100) % 10);
        EXPECT_EQ(code3(t.substr(35, 3)), c.rot % 10);
        EXPECT_EQ(std::stoi(t.substr(14, 3)), c.spin / 100);
        EXPECT_EQ(code3(t.substr(20, 3)), c.spin % 10);
        EXPECT_EQ(std::stoi(t.substr(24, 3)), c.orb / 100);
        EXPECT_EQ(code3(t.substr(30, 3)), c.orb % 10);
        EXPECT_EQ(code3(t.substr(61, 3)), (c.vib / 100) % 10);
        EXPECT_EQ(code3(t.substr(65, 3)), (c.vib / 10) % 10);
        EXPECT_EQ(code3(t.substr(69, 3)), c.vib % 10);
        // Spin and orbital operators from the fixed tables.
        EXPECT_TRUE(c.spin == 2 || c.spin == 111 || c.spin == 113) << t;
        EXPECT_TRUE(c.orb == 2 || c.orb == 111 || c.orb == 113 || c.orb == 222 || c.orb == 223 || c.orb == 224) << t;
        // The dipole factor is 0- or 1; the total label p contains A2: 0- or a positive multiple of 3.
        const int cl = (c.vib / 10) % 10 - 2, p = c.vib % 10 - 2;
        EXPECT_TRUE(cl == -1 || cl == 1) << t;
        EXPECT_TRUE(p == -1 || (p > 0 && p % 3 == 0)) << t;
        // The operator names an earlier block.
        const int nv = c.vib / 10000;
        EXPECT_TRUE(nv >= 1 && nv <= static_cast<int>(f.blocks.size())) << t;
    }
}

TEST_F(Muform, GroundBandP0mP0) {
    put("MD_P0mP0_D1", "an older file of the same name is replaced\n");
    const model::MdFile f = run_model(control_text({{kGround}}, {{kGround}}, "1"), "MD_P0mP0_D1");
    EXPECT_EQ(get("MD_P0mP0_D1"), data_text("MD_P0mP0_D1"));
    // Head, levels, sublevels and order line as gfortran writes them under the same formats.
    const auto written = split_lines(get("MD_P0mP0_D1"));
    const auto reference = split_lines(data_text("MD_P0mP0_D1.head_gfortran"));
    ASSERT_GE(written.size(), reference.size());
    EXPECT_EQ(std::vector<std::string>(written.begin(), written.begin() + reference.size()), reference);

    EXPECT_EQ(f.upper, 0);
    EXPECT_EQ(f.lower, 0);
    EXPECT_EQ(f.upper_count, 2);
    EXPECT_EQ(f.upper_sublevels, f.lower_sublevels);
    EXPECT_EQ(f.orders, std::vector<std::int32_t>{1});
    ASSERT_FALSE(f.blocks.empty());
    check_structure(f);
    // Only the ground level: every operator has no vibrational quanta.
    for (const auto& op : f.operators) {
        EXPECT_EQ(op.codes.crea, 0);
        EXPECT_EQ(op.codes.anni, 0);
    }
    EXPECT_EQ(get("debug.t"), data_text("debug_P0mP0_D1.t"));
}

// The creation and annihilation sublevels of every block, as (l4 of C, l4 of A): their mode-4 groups
// hold v4 "(" l4 ",".
std::set<std::pair<int, int>> block_pairs(const model::MdFile& f) {
    std::set<std::pair<int, int>> out;
    for (const auto& b : f.blocks) out.insert({b.creation_line[39] - '0', b.annihilation_line[39] - '0'});
    return out;
}

// Lower P0 holds 2v4 (sublevels l4 = 2, then 0). Paired with the level of the same index in P1 of the
// upper set, every sublevel pair is a distinct operator, the creation sublevel l4 = 0 with the
// annihilation sublevel l4 = 2 included; the same level paired with itself (u = l) takes each pair once.
TEST_F(Muform, SameIndexLevelsOfDifferentPolyadsPairEverySublevel) {
    const model::MdFile f =
        run_model(control_text({{}, {kTwoNu4}}, {{kTwoNu4}}, "3"), "MD_P1mP0_D3");
    EXPECT_EQ(get("MD_P1mP0_D3"), data_text("MD_P1mP0_D3"));
    check_structure(f);
    EXPECT_EQ(f.upper, 1);
    EXPECT_EQ(f.lower, 0);
    const auto pairs = block_pairs(f);
    EXPECT_TRUE(pairs.count({0, 2})) << "creation l4 = 0 with annihilation l4 = 2 missing";
    EXPECT_TRUE(pairs.count({2, 0}));
    // Its rovibronic operators are in the list: symmetry code with KC = 0+ and KA = 2.
    const bool listed = std::any_of(f.operators.begin(), f.operators.end(),
                                    [](const auto& op) { return op.codes.sym / 10 == 10 * 2 + 4; });
    EXPECT_TRUE(listed);

    const model::MdFile g = run_model(control_text({{kTwoNu4}}, {{kTwoNu4}}, "3"), "MD_P0mP0_D3");
    check_structure(g);
    const auto same = block_pairs(g);
    EXPECT_FALSE(same.count({0, 2}));
    EXPECT_TRUE(same.count({2, 0}));
}

// Ten lower polyads, all empty: nine orders on the order record, the tenth alone on the next.
TEST_F(Muform, TenOrdersNinePerRecord) {
    const Set empty(10);
    const model::MdFile f = run_model(control_text(empty, empty, "0123456789"), "MD_P9mP9_D0123456789");
    EXPECT_EQ(get("MD_P9mP9_D0123456789"), data_text("MD_P9mP9_D0123456789"));
    ASSERT_EQ(f.order_records.size(), 2u);
    EXPECT_EQ(f.order_records[0], " DIPOLE MOMENT DEVELOPMENT ORDER :   0 1 2 3 4 5 6 7 8");
    EXPECT_EQ(f.order_records[1], " 9");
    EXPECT_EQ(f.operator_count, 0);
    EXPECT_TRUE(f.blocks.empty());
    EXPECT_EQ(get("debug.t"), "MUFORM => MXOPVT= 0\nMUFORM => MXSNB= -1\nMUFORM => MXSNV= -1\n"
                              "MUFORM => MXEMR= -1\nMUFORM => MXOCV= -1\nMUFORM => MXOPT= -1\n"
                              "MUFORM => MXOPR= -1\nMUFORM => MXNIV= 0\nMUFORM => MXSNEV= -1\n"
                              "MUFORM => MXSNEV= -1\n");
}

// A blank polyad digit reads as 0, and the name takes the digit read, not the blank.
TEST_F(Muform, NameFromDigitsRead) {
    std::string c = control_text({{kGround}}, {{kGround}}, "1");
    c.replace(c.find("\nP0\n"), 4, "\nP \n");
    const model::MdFile f = run_model(c, "MD_P0mP0_D1");
    EXPECT_EQ(get("MD_P0mP0_D1"), data_text("MD_P0mP0_D1"));
    EXPECT_EQ(f.upper, 0);
}

// Twelve levels against the initial level limit: the limit grows before they are read, and every level
// keeps its place.
TEST_F(Muform, TwelveLevels) {
    std::vector<Level> twelve;
    for (int k = 0; k < 12; ++k) twelve.push_back({k % 10, k / 10, 0, 0, 0, 0});
    const model::MdFile f = run_model(control_text({{kGround}, twelve}, {{}}, "0"), "MD_P1mP0_D0");
    ASSERT_EQ(f.upper_levels.size(), 12u);
    for (int k = 0; k < 12; ++k) EXPECT_EQ(f.upper_levels[k], (model::LevelQuanta{k % 10, k / 10, 0, 0, 0, 0}));
    EXPECT_EQ(f.upper_count, 24);
    EXPECT_EQ(f.lower_count, 0);
    const auto debug = split_lines(get("debug.t"));
    ASSERT_EQ(debug.size(), 10u);
    EXPECT_EQ(debug[7], "MUFORM => MXNIV= 12");
    EXPECT_EQ(debug[8], "MUFORM => MXSNEV= 24");
}

// Lower P1 holds v4 = 1 and upper P1 v6 = 1: the operators built on the ground levels pass the test on
// their labels but have no element between these sublevels. Their blocks are written with the count 0,
// and their rovibronic operators (those that contain A2) are listed.
TEST_F(Muform, BlocksWithoutRmeKeepTheirOperators) {
    const model::MdFile f = run_model(control_text({{kGround}, {{0, 0, 0, 0, 0, 1}}}, {{kGround}, {{0, 0, 0, 1, 0, 0}}}, "10"),
                                      "MD_P1mP1_D10");
    check_structure(f);
    ASSERT_FALSE(f.blocks.empty());
    for (const auto& b : f.blocks) EXPECT_TRUE(b.elements.empty());
    EXPECT_FALSE(f.operators.empty());
    const auto debug = split_lines(get("debug.t"));
    ASSERT_EQ(debug.size(), 10u);
    EXPECT_EQ(debug[3], "MUFORM => MXEMR= -1");
}

// The model file cannot be created (a directory holds its name): a " !!! " line names it.
TEST_F(Muform, OutputFileNotCreated) {
    fs::create_directory(dir_ / "MD_P0mP0_D1");
    put("control", control_text({{kGround}}, {{kGround}}, "1"));
    EXPECT_EQ(run("muform"), 1);
    EXPECT_EQ(out_, kBanner + " >> MD_P0mP0_D1\n !!! ERROR OPENING MD_P0mP0_D1\n" + kStop);
}

// An order so high that a rotational rank needs two digits: the codes could not be decoded, so the run
// stops at the first such operator rather than write it.
TEST_F(Muform, RankBeyondOneDigitStops) {
    put("control", control_text({{kGround}}, {{kGround}}, "9"));
    EXPECT_EQ(run("muform"), 1);
    EXPECT_EQ(out_, kBanner + " >> MD_P0mP0_D9\n !!! ROTATIONAL RANK 10 DOES NOT FIT ONE DIGIT OF THE OPERATOR CODE\n" +
                        kStop);
    EXPECT_EQ(get("MD_P0mP0_D9").find("ROVIBRATIONAL OPERATORS"), std::string::npos);
}

// Every stop: message, stop line, empty line, exit status 1, and no model file.
TEST_F(Muform, Stops) {
    const std::string ground = "N01\n0\n0\n0\n0\n0\n0\n";
    struct Case {
        const char* what;
        bool has_control;
        std::string control;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"no control file", false, "", " !!! ERROR OPENING CONTROL FILE\n" + kStop},
        {"empty control file", true, "", " !!! INCOMPLETE CONTROL FILE\n" + kStop},
        {"title only", true, kTitle + "\n", kBanner + " !!! INCOMPLETE CONTROL FILE\n" + kStop},
        {"end inside the level lines", true, kTitle + "\nP0\nN01\n0\n0\n", kBanner + " !!! INCOMPLETE CONTROL FILE\n" + kStop},
        {"end before the order label", true, kTitle + "\nP0\n" + ground + "P0\n" + ground,
         kBanner + " !!! INCOMPLETE CONTROL FILE\n" + kStop},
        {"order label too short", true, kTitle + "\nP1\n" + ground + ground + "P1\n" + ground + ground + "D4\n",
         kBanner + " !!! INCOMPATIBLE ARGUMENTS\n" + kStop},
        {"order label too long", true, kTitle + "\nP0\n" + ground + "P0\n" + ground + "D12\n",
         kBanner + " !!! INCOMPATIBLE ARGUMENTS\n" + kStop},
        {"upper polyad below the lower one", true, kTitle + "\nP0\n" + ground + "P1\n",
         kBanner + " !!! INCOMPATIBLE ARGUMENTS\n" + kStop},
        {"letter in a level count", true, kTitle + "\nP0\nNX1\n",
         kBanner + " !!! ERROR READING control LINE 3\n" + kStop},
        {"negative level count", true, kTitle + "\nP0\nN-1\n",
         kBanner + " !!! BAD NUMBER OF LEVELS IN CONTROL LINE 3 : -1\n" + kStop},
        {"letter for a quantum number", true, kTitle + "\nP0\nN01\n0\nv\n",
         kBanner + " !!! ERROR READING control LINE 5\n" + kStop},
        {"letter for an order digit", true, kTitle + "\nP0\n" + ground + "P0\n" + ground + "DX\n",
         kBanner + " !!! ERROR READING control LINE 18\n" + kStop},
        {"letter for a polyad digit", true, kTitle + "\nPQ\n", kBanner + " !!! ERROR READING control LINE 2\n" + kStop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(dir_ / "control");
        if (c.has_control) put("control", c.control);
        EXPECT_EQ(run("muform"), 1);
        EXPECT_EQ(out_, c.out);
        EXPECT_FALSE(any_md_file(dir_));
        EXPECT_FALSE(exists("debug.t"));
    }
}

}  // namespace
}  // namespace vorn::test
