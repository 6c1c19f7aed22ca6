// Normal-equation, variance and level-file dumps: tvneqs and tvvari on the record files of the
// normal-equation road (shared test-support files), tvev on what eigvl writes, tvwv and tvel on what egv
// writes, each checked from the dump alone.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/fio/format.hpp"
#include "common/fio/text.hpp"
#include "common/frame/profile.hpp"
#include "tests/dump/dump_run.hpp"
#include "tests/support/ha_writer.hpp"
#include "tests/support/level_inputs.hpp"
#include "tests/support/normal_eq_files.hpp"

namespace vorn::test {
namespace {

// Builds one parameter section: seven head lines, then one operator per value, with its name
// padded to 61 characters, its value and a zero.
param::Part section(const std::string& what, const std::vector<double>& values) {
    param::Part p;
    p.head = {what + " PARAMETERS", "  1.0  1.0  1.0  1.0  0.5  1.0  2.0  3.0", "P1 D10", "  1000.0",
              "  0.001  2 " + what + " OPERATORS", "REFERENCE", "STAMP"};
    p.count = static_cast<int>(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        p.ops.push_back({pad(std::to_string(i + 1) + " " + what, 61), values[i], 0.0});
    return p;
}

// A rigid rotor's normal equations: A(1,1) = 2.2e8, y = 2.2e5 (Hamiltonian), and one transition
// parameter in the second section.
NormalEq rotor_equations() {
    NormalEq f;
    f.a = section("HAMILTONIAN", {5.0, 0.25});
    f.b = section("TRANSITION", {0.1});
    f.nfit = 40;
    f.jmax = 12;
    f.ss0 = 40.0;
    f.ss1 = 1.5e-3;
    // Y holds one value per Hamiltonian operator. The matrix is stored as upper-triangle rows: row
    // 1 has K = 1..2 and row 2 has K = 2.
    f.y = {2.2e5, -3.0};
    f.matrix = {{2.2e8, 1.0e4}, {7.5}};
    return f;
}

const std::string kNeqPrompt = "ENTER normal_eq.t TYPE FILE NAME [normal_eq.t] :";
const std::string kTypeQuestion = "ENTER Hamiltonian OR Transition PARAMETER TYPE (H/T) :";

// Expected console: the banner, the file prompt, one type question for each answer asked, the
// echoed input and output names, then the tail.
std::string neq_console(int questions, const std::string& tail) {
    std::string s = "\nTVNEQS : \n" + kNeqPrompt + "\n";
    for (int i = 0; i < questions; ++i) s += kTypeQuestion + "\n";
    return s + " <  normal_eq.t\n >> normal_eq.t_ASC\n" + tail;
}

class NormalEquations : public DumpRun {};

// A blank answer takes normal_eq.t; "h" and "x" are asked again; H selects the first section.
TEST_F(NormalEquations, HamiltonianSection) {
    const NormalEq f = rotor_equations();
    records("normal_eq.t", normal_eq_records(f));
    // The blank first answer takes the default file. "h" and "xH" are both rejected, so the type
    // question is asked three times before "H" is taken.
    ASSERT_EQ(run_with("tvneqs", "   \nh\nxH\nH\n"), 0);
    EXPECT_EQ(out_, neq_console(3, "\n"));
    const auto lines = asc("normal_eq.t");
    // Section A gives 7 head lines plus 2 operators, section B gives 7 plus 1, and seven
    // normal-equation lines follow.
    ASSERT_EQ(lines.size(), 9u + 8 + 7);
    EXPECT_EQ(lines[0], "HAMILTONIAN PARAMETERS");
    // The operator count 2 is written ahead of the fifth head line.
    EXPECT_EQ(lines[4], "   2  0.001  2 HAMILTONIAN OPERATORS");
    EXPECT_EQ(lines[7], fio::format("(A,E18.11,E14.7)", pad("1 HAMILTONIAN", 61), 5.0, 0.0));
    const std::vector<std::string> tail(lines.end() - 7, lines.end());
    EXPECT_EQ(tail[0], " >>> NFIT,JMAX,SS0,SS1");
    EXPECT_EQ(numbers(tail[1]), (std::vector<double>{40, 12, 40.0, 1.5e-3}));
    EXPECT_EQ(tail[2], " >>> (YS(I),I=1,ICNTCL)");
    EXPECT_EQ(numbers(tail[3]), (std::vector<double>{2.2e5, -3.0}));
    EXPECT_EQ(tail[4], " >>> (AS(K,I),K=I,ICNTCL)");
    EXPECT_EQ(numbers(tail[5]), (std::vector<double>{2.2e8, 1.0e4}));
    EXPECT_EQ(numbers(tail[6]), std::vector<double>{7.5});
}

// T takes n from the second section: the first value of Y and of the first matrix record only; extra
// records are not read.
TEST_F(NormalEquations, OtherTypeAnswer) {
    records("normal_eq.t", normal_eq_records(rotor_equations()));
    // The transition section has one operator, so n = 1. Only the first value of Y and of the
    // first matrix row is read and dumped.
    ASSERT_EQ(run_with("tvneqs", "normal_eq.t\nT\n"), 0);
    const auto lines = asc("normal_eq.t");
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(numbers(lines[lines.size() - 3]), std::vector<double>{2.2e5});
    EXPECT_EQ(lines[lines.size() - 2], " >>> (AS(K,I),K=I,ICNTCL)");
    EXPECT_EQ(numbers(lines.back()), std::vector<double>{2.2e8});
}

// n = 0: the Y record is read and an empty line written; the matrix label ends the dump.
TEST_F(NormalEquations, NoFittedParameter) {
    NormalEq f = rotor_equations();
    // An empty transition section makes n = 0 on the T answer.
    f.b = section("TRANSITION", {});
    f.y.clear();
    f.matrix.clear();
    records("normal_eq.t", normal_eq_records(f));
    ASSERT_EQ(run_with("tvneqs", "\nT\n"), 0);
    const auto lines = asc("normal_eq.t");
    EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
              (std::vector<std::string>{" >>> (YS(I),I=1,ICNTCL)", "", " >>> (AS(K,I),K=I,ICNTCL)"}));
}

// Every end of file is unexpected: after the two sections (the last line is the label of S), inside the
// matrix; inside a section the copier's lines.
TEST_F(NormalEquations, EndsOfFile) {
    // The sections take 9 and 8 records, so a cut after 17 ends right after them. plan.size() - 1
    // drops the last matrix row, and 12 ends inside section B's head.
    const RecordPlan plan = normal_eq_records(rotor_equations());
    const std::string eof = " !!! UNEXPECTED EOF FOR normal_eq.t\n !!! TVNEQS : STOP ON ERROR\n\n";
    records("normal_eq.t", plan, 17);
    EXPECT_EQ(run_with("tvneqs", "\nH\n"), 1);
    EXPECT_EQ(out_, neq_console(1, eof));
    EXPECT_EQ(asc("normal_eq.t").back(), " >>> NFIT,JMAX,SS0,SS1");
    // The first matrix row stays the last dumped line.
    records("normal_eq.t", plan, plan.size() - 1);
    EXPECT_EQ(run_with("tvneqs", "\nH\n"), 1);
    EXPECT_EQ(out_, neq_console(1, eof));
    EXPECT_EQ(numbers(asc("normal_eq.t").back()), (std::vector<double>{2.2e8, 1.0e4}));
    records("normal_eq.t", plan, 12);
    EXPECT_EQ(run_with("tvneqs", "\nH\n"), 1);
    // A cut inside a section is reported by the copier's IOPBAC line instead of the file name.
    EXPECT_EQ(out_, neq_console(1, " !!! UNEXPECTED EOF IN IOPBAC\n !!! TVNEQS : STOP ON ERROR\n\n"));
}

// Parameter i gets sd = 0.5(i + 1), a 55-character name and the value 10 + i. Its row starts with
// sd squared and then holds 0.01(i + j) for each later j. For n = 3 the rows are {0.25, 0.01,
// 0.02}, {1.0, 0.03} and {2.25}.
Variance variance_file(std::size_t n) {
    Variance f;
    for (std::size_t i = 0; i < n; ++i) {
        const double sd = 0.5 * static_cast<double>(i + 1);
        f.params.push_back({pad("OPERATOR " + std::to_string(i + 1), 48) + "     9 ", 10.0 + i, sd});
        std::vector<double> row = {sd * sd};
        for (std::size_t j = i + 1; j < n; ++j) row.push_back(0.01 * static_cast<double>(i + j));
        f.rows.push_back(row);
    }
    return f;
}

const std::vector<std::string> kVariLabels = {
    " >>> NFIT,JMAX,SQRT(SIGMA2),SQRT(SIGMAN)", " >>> TITRAJ(J,NOAJM)", " >>> NBOP,TITRAJ(4,NOAJM)",
    " >>> TITRAJ(5,NOAJM)", " >>> FDATE", " >>> COPAJS(IPSTD),PSTDAJ(IPSTD),ETPSTD(IPSTD)",
    " >>> (SIGMA2*VSTDF(K,IPSTD),K=IPSTD,NBOP)"};

class Variances : public DumpRun {};

// The names of 55 characters; each standard deviation squared is the first value of its row.
TEST_F(Variances, ParametersAndRows) {
    const Variance f = variance_file(3);
    RecordPlan plan = variance_records(f);
    // Because the extra record is never read, the line count below is unchanged by it.
    plan.push_back(rec_reals({99.0}));  // an extra record, not read
    records("para_variance.t", plan);
    ASSERT_EQ(dump("tvvari", ""), 0);
    EXPECT_EQ(out_, dump_console("TVVARI", "ENTER para_variance.t TYPE FILE NAME [para_variance.t] :", "para_variance.t"));
    const auto lines = asc("para_variance.t");
    // Twenty lines: the parameter lines are at 13..15, and after the row label the matrix rows are
    // at 17..19.
    ASSERT_EQ(lines.size(), 7u + 7 + 3 + 3);
    EXPECT_EQ(lines[0], kVariLabels[0]);
    EXPECT_EQ(lines[1], " " + pad(f.summary, 112));
    EXPECT_EQ(lines[7], " " + li(3) + " " + pad("TITLE 4", 112));
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string& p = lines[13 + i];
        // The first 56 characters are the leading blank and the 55-character name; the numbers
        // follow.
        EXPECT_EQ(p.substr(0, 56), " " + f.params[i].name);
        const auto v = numbers(p.substr(56));
        const auto row = numbers(lines[17 + i]);
        ASSERT_EQ(v.size(), 2u);
        // Row i of the upper triangle holds 3 - i values.
        ASSERT_EQ(row.size(), 3 - i);
        // The squares 0.25, 1 and 2.25 are exact in binary, so exact equality holds.
        EXPECT_EQ(v[1] * v[1], row[0]);
    }
}

TEST_F(Variances, NoParameterAndEnds) {
    records("para_variance.t", variance_records(variance_file(0)));
    ASSERT_EQ(dump("tvvari", "para_variance.t"), 0);
    const auto lines = asc("para_variance.t");
    // With no parameters only the fixed lines remain, and the row label is last.
    EXPECT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines.back(), kVariLabels[6]);
    // Inside the matrix: the rows before stay, the unexpected-end lines follow.
    const RecordPlan plan = variance_records(variance_file(3));
    records("para_variance.t", plan, plan.size() - 1);
    EXPECT_EQ(dump("tvvari", "para_variance.t"), 1);
    EXPECT_EQ(out_, dump_stop_console("TVVARI", "ENTER para_variance.t TYPE FILE NAME [para_variance.t] :",
                                      "para_variance.t", " !!! UNEXPECTED EOF FOR para_variance.t\n"));
    // Of the twenty lines, the missing last row leaves nineteen; the stop lines go to the console.
    EXPECT_EQ(asc("para_variance.t").size(), 19u);
}

class LevelFiles : public DumpRun {
protected:
    // Copies one input of a shipped example into the run directory, replacing any earlier copy.
    void example(const std::string& prog, const std::string& file) {
        fs::copy_file(fs::path(VORN_SOURCE_DIR) / "examples" / prog / file, dir_ / file,
                      fs::copy_options::overwrite_existing);
    }
};

// eigvl's ED_: every level's energy is the sum of the parameter values (from the block copy) times its
// derivatives.
TEST_F(LevelFiles, EnergyDerivativesOfEigvl) {
    for (const char* f : {"control", "Pa_P3", "HA_P3_D4466_"}) example("eigvl", f);
    ASSERT_EQ(run("eigvl"), 0) << out_;
    ASSERT_EQ(dump("tvev", "ED_P3_"), 0);
    EXPECT_EQ(out_, dump_console("TVEV  ", "ENTER ED_ TYPE FILE NAME :", "ED_P3_"));
    const auto lines = asc("ED_P3_");
    // The parameter count leads the fifth line.
    const std::size_t nboph = static_cast<std::size_t>(std::stoi(lines[4].substr(0, 4)));
    ASSERT_EQ(nboph, 3u);
    std::vector<double> p;
    // Each operator line carries its value from column 54 on.
    for (std::size_t i = 0; i < nboph; ++i) p.push_back(numbers(lines[7 + i].substr(54))[0]);
    std::size_t at = 7 + nboph;
    EXPECT_EQ(lines[at++], " >>> NSV");
    // The sublevel count is read from the first 12 characters; its sublevel lines are then
    // skipped.
    const std::size_t nsv = static_cast<std::size_t>(numbers(lines[at++].substr(0, 12))[0]);
    at += nsv;
    EXPECT_EQ(lines[at++], " >>> NBOPH");
    EXPECT_EQ(numbers(lines[at++]), std::vector<double>{3});
    // Skips the two label lines before the first block.
    at += 2;
    std::size_t levels = 0;
    while (at < lines.size()) {
        const auto h = numbers(lines[at++]);
        ASSERT_EQ(h.size(), 3u) << lines[at - 1];
        // h[2] is the level count of the block.
        for (int k = 0; k < static_cast<int>(h[2]); ++k) {
            const auto v = numbers(lines[at++]);
            // A level line holds the energy, nboph derivatives and nsv further values.
            ASSERT_EQ(v.size(), 1 + nboph + nsv);
            double sum = 0;
            for (std::size_t i = 0; i < nboph; ++i) sum += p[i] * v[1 + i];
            // The tolerance is relative, 1e-11 of the energy.
            EXPECT_NEAR(sum, v[0], 1e-11 * std::abs(v[0])) << lines[at - 1];
            ++levels;
        }
    }
    EXPECT_GT(levels, 3u);
}

constexpr std::int32_t kSub = 1000000;

// egv on a half-integer polyad of two sublevels: blocks of two functions coupled by operator 2.
void write_egv_inputs(const fs::path& dir) {
    HaFile f;
    f.nsv = 2;
    f.nboph = 2;
    for (double j = 0.5; j <= 3.5; j += 1.0)
        for (int c = 1; c <= 3; ++c) {
            HaBlock& b = f.add_block(j, c);
            if (c == 3) continue;
            // Operator 1 fills the diagonal with j(j + 1) and j(j + 1) + 3c. Operator 2 couples
            // function 2 to function 1 with 1 + j.
            b.basis({{kSub + 1, 1, 1}, {2 * kSub + 1, 2, 2}})
                .op(1, {{1, 1, j * (j + 1)}, {2, 2, j * (j + 1) + 3.0 * c}})
                .op(2, {{2, 1, 1.0 + j}});
        }
    write_ha(dir / "HA_P1_D0_", kEgvForm, f);
    write_parameter_file(dir / "Pa_P1", Package::Brunzel, {1.0, 0.8});
    spill(dir / "control", "HALF-INTEGER LEVELS\nP1\nN01\nD0\n3.5\nPa_P1\n");
}

// tvwv on egv's VP_: rows orthonormal, energies ascending, one energy a line, each row on NFB lines.
// tvel on the same run's EN_: percentages summing to 100 within ceil(NSV/2), energies equal to tvwv's.
TEST_F(LevelFiles, EigenvectorsAndEnergiesOfEgv) {
    write_egv_inputs(dir_);
    ASSERT_EQ(run("egv"), 0) << out_;
    ASSERT_EQ(dump("tvwv", "VP_P1_"), 0);
    const auto vp = asc("VP_P1_");
    ASSERT_EQ(dump("tvel", "EN_P1_"), 0);
    EXPECT_EQ(out_, dump_console("TVEL  ", "ENTER EN_ TYPE FILE NAME :", "EN_P1_"));
    const auto en = asc("EN_P1_");

    // If the label is absent the index lands past the end and no block is read.
    auto after = [](const std::vector<std::string>& lines, const std::string& label) {
        std::size_t i = 0;
        while (i < lines.size() && lines[i] != label) ++i;
        return i + 1;
    };
    std::size_t a = after(vp, " >>> NVCOD(JB),NRCOD(JB),NRVCOD(JB),(T(JB,K(IP)),IP=1,NFB)");
    std::size_t b = after(en, " >>> HD(K(IP)),(ICENT(ISV),ISV=1,NSV)");
    std::size_t blocks = 0;
    while (a < vp.size()) {
        const auto h = numbers(vp[a++]);
        ASSERT_EQ(h.size(), 3u) << vp[a - 1];
        // The EN_ header must repeat the VP_ header.
        EXPECT_EQ(numbers(en[b++]), h);
        const std::size_t n = static_cast<std::size_t>(h[2]);
        ++blocks;
        std::vector<double> e;
        for (std::size_t i = 0; i < n; ++i) {
            // Each energy line is 25 characters long.
            ASSERT_EQ(vp[a].size(), 25u) << vp[a];
            e.push_back(numbers(vp[a++])[0]);
        }
        for (std::size_t i = 1; i < n; ++i) EXPECT_LE(e[i - 1], e[i]);
        std::vector<std::vector<double>> rows;
        for (std::size_t r = 0; r < n; ++r) {
            // The first row line is three integers of 8 characters each plus one 25-character
            // real. The other n - 1 components follow one per line.
            ASSERT_EQ(vp[a].size(), 24u + 25u) << vp[a];
            auto v = numbers(vp[a++]);
            // Drops the three integers before the components.
            std::vector<double> row(v.begin() + 3, v.end());
            for (std::size_t k = 1; k < n; ++k) row.push_back(numbers(vp[a++])[0]);
            rows.push_back(row);
        }
        for (std::size_t x = 0; x < n; ++x)
            for (std::size_t y = 0; y < n; ++y) {
                double dot = 0;
                for (std::size_t k = 0; k < n; ++k) dot += rows[x][k] * rows[y][k];
                EXPECT_NEAR(dot, x == y ? 1.0 : 0.0, 1e-12);
            }
        for (std::size_t i = 0; i < n; ++i) {
            const std::string& l = en[b++];
            // 20 characters for the energy plus 8 for each of the two sublevels.
            ASSERT_EQ(l.size(), 20u + 2 * 8) << l;
            const auto v = numbers(l);
            EXPECT_NEAR(v[0], e[i], 1e-9 * std::max(1.0, std::abs(e[i])));
            // With NSV = 2, ceil(2/2) = 1 is the allowed deviation from 100.
            EXPECT_LE(std::abs(v[1] + v[2] - 100.0), 1.0);
        }
    }
    // Every EN_ line must be consumed by the blocks.
    EXPECT_EQ(b, en.size());
    EXPECT_GE(blocks, 8u);
}

// The level files cut after k records: empty or inside the parameter block, the copier's lines; right
// after NBOPH, a normal end with the block labels last; inside a block, the unexpected-end lines.
TEST_F(LevelFiles, EndsOfLevelFiles) {
    write_egv_inputs(dir_);
    ASSERT_EQ(run("egv"), 0) << out_;
    for (const char* f : {"control", "Pa_P3", "HA_P3_D4466_"}) example("eigvl", f);
    ASSERT_EQ(run("eigvl"), 0) << out_;
    struct Case {
        std::string program, padded, file;
    };
    const std::vector<Case> cases = {{"tvev", "TVEV  ", "ED_P3_"}, {"tvwv", "TVWV  ", "VP_P1_"}, {"tvel", "TVEL  ", "EN_P1_"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        // Raw records of the real file; cut(k) rewrites the first k of them as CUT_.
        const auto all = read_records(dir_ / c.file);
        auto cut = [&](std::size_t k) {
            RecordPlan plan;
            for (std::size_t i = 0; i < k && i < all.size(); ++i) {
                fio::RecordBuilder b;
                b.bytes(all[i].data().data(), all[i].size());
                plan.push_back(b);
            }
            records("CUT_", plan);
        };
        const std::string prompt = "ENTER " + c.file.substr(0, 3) + " TYPE FILE NAME :";
        cut(0);
        EXPECT_EQ(dump(c.program, "CUT_"), 1);
        // Both cut(0) and cut(5) end inside the parameter block, which the copier reports as
        // IOPBAS.
        EXPECT_EQ(out_, dump_stop_console(c.padded, prompt, "CUT_", " !!! UNEXPECTED EOF IN IOPBAS\n"));
        cut(5);
        EXPECT_EQ(dump(c.program, "CUT_"), 1);
        EXPECT_EQ(out_, dump_stop_console(c.padded, prompt, "CUT_", " !!! UNEXPECTED EOF IN IOPBAS\n"));
        // Find the NBOPH record: the first one-integer record after the sublevel count.
        std::size_t nboph = 8;
        while (nboph < all.size() && all[nboph].size() != 4) ++nboph;
        // Keeping NBOPH ends the file normally, with a label as the last dump line.
        cut(nboph + 1);
        EXPECT_EQ(dump(c.program, "CUT_"), 0);
        EXPECT_EQ(asc("CUT_").back().substr(0, 5), " >>> ");
        cut(nboph + 2);  // a block header without its records
        EXPECT_EQ(dump(c.program, "CUT_"), 1);
        EXPECT_EQ(out_, dump_stop_console(c.padded, prompt, "CUT_", " !!! UNEXPECTED EOF FOR CUT_\n"));
        // Without NBOPH the end is reported against the file, not by IOPBAS.
        cut(nboph);  // the NBOPH record missing
        EXPECT_EQ(dump(c.program, "CUT_"), 1);
        EXPECT_EQ(out_, dump_stop_console(c.padded, prompt, "CUT_", " !!! UNEXPECTED EOF FOR CUT_\n"));
    }
}

// tvwv's edit-descriptor lines for NFB = 1 and 3; tvel beyond 1000 sublevels; an empty block header.
TEST_F(LevelFiles, EditDescriptorLines) {
    // The width of the head texts comes from the layout of the package.
    const auto shape = param::Shape::of(param::Layout::of(Package::Brunzel));
    param::Part part;
    part.head = {"H", "", "", "", "", "", ""};
    part.count = 0;
    auto block = [&](std::size_t nsv) {
        RecordPlan r;
        for (int i = 0; i < 7; ++i) {
            fio::RecordBuilder b;
            // The fifth head record starts with the operator count, here 0.
            if (i == 4) b.i32(0);
            b.text(part.head[static_cast<std::size_t>(i)], static_cast<std::size_t>(shape.header_width));
            r.push_back(b);
        }
        fio::RecordBuilder c;
        // The sublevel count is followed by a 140-character text, and each sublevel text is 122
        // characters.
        c.i32(static_cast<std::int32_t>(nsv)).text(" SUBLEVELS", 140);
        r.push_back(c);
        for (std::size_t i = 0; i < nsv; ++i) r.push_back(rec_text("S", 122));
        // NBOPH = 0.
        r.push_back(rec_ints({0}));
        return r;
    };
    RecordPlan vp = block(0);
    // A block header is J as a real, then C and the vector count as integers.
    auto header = [](double j, std::int32_t c, std::int32_t n) {
        fio::RecordBuilder h;
        h.f64(j).i32(c).i32(n);
        return h;
    };
    vp.push_back(header(0.5, 1, 0));
    vp.push_back(header(0.5, 2, 1));
    vp.push_back(rec_reals({2.5}));
    {
        fio::RecordBuilder r;
        r.i32(1).i32(2).i32(3).f64(1.0);
        vp.push_back(r);
    }
    vp.push_back(header(1.5, 1, 3));
    vp.push_back(rec_reals({1.0, 2.0, 3.0}));
    for (int k = 0; k < 3; ++k) {
        fio::RecordBuilder r;
        // 123456789 overflows its 8-character field, hence the asterisks in want. The bool k == i
        // becomes 1.0 or 0.0, giving unit vectors.
        r.i32(10 + k).i32(20).i32(123456789).f64(k == 0).f64(k == 1).f64(k == 2);
        vp.push_back(r);
    }
    records("VP_X_", vp);
    ASSERT_EQ(dump("tvwv", "VP_X_"), 0);
    const auto lines = asc("VP_X_");
    const std::vector<std::string> want = {
        "  0.50000000000000000                1           0",
        "  0.50000000000000000                2           1",
        "   0.2500000000000000E+01",
        "       1       2       3   0.1000000000000000E+01",
        "   1.5000000000000000                1           3",
        "   0.1000000000000000E+01",
        "   0.2000000000000000E+01",
        "   0.3000000000000000E+01",
        "      10      20********   0.1000000000000000E+01",
        "   0.0000000000000000E+00",
        "   0.0000000000000000E+00",
    };
    ASSERT_GE(lines.size(), want.size());
    // The first 14 lines are the parameter block, the counts and the labels; the block lines start
    // after them.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 14, lines.begin() + 25), want);

    // tvel: 1002 sublevels, every percentage on the level's line.
    RecordPlan en = block(1002);
    en.push_back(header(0.5, 1, 1));
    {
        fio::RecordBuilder r;
        // The tiny energy tests the exponent form: -1.5e-100 prints as -0.15000000000E-99.
        r.f64(-1.5e-100);
        for (int i = 0; i < 1002; ++i) r.i32(i % 7);
        en.push_back(r);
    }
    records("EN_X_", en);
    ASSERT_EQ(dump("tvel", "EN_X_"), 0);
    const auto el = asc("EN_X_");
    // All 1002 percentages share one line of 20 + 8 characters each.
    ASSERT_EQ(el.back().size(), 20u + 1002 * 8);
    EXPECT_EQ(el.back().substr(0, 36), "  -0.15000000000E-99       0       1");
    // The last two percentages are 1000 % 7 = 6 and 1001 % 7 = 0.
    EXPECT_EQ(el.back().substr(20 + 1000 * 8), "       6       0");
}

}  // namespace
}  // namespace vorn::test
