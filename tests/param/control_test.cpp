// The parameter control file: the writers of the fit job, the reader on each road, dependency lines.
#include <gtest/gtest.h>

#include "common/frame/par_qzr.hpp"
#include "common/param/control_file.hpp"
#include "helpers.hpp"

using namespace vorn;
using namespace vorn::param;

namespace {

const std::string kStamp = "Mon Dec 14 06:00:00 2026 run 7  ";
const std::string kTitle = kStamp + "       Hmn  Frdm         Attac/cm-1  St.Dev./cm-1";
const std::string kZeros = "     1  0.00000000000E+00 0.0000000E+00";  // 5X,'1',1X,E18.11,E14.7 of 0, 0

std::string desc(char c) { return std::string(42, c); }

class ControlFile : public ::testing::Test {
protected:
    void SetUp() override {
        mod_par_qzr.reset();
        m = std::make_unique<mod_main_fitjob>(42);
        m->alloc_all();
    }
    void TearDown() override { mod_par_qzr.reset(); }
    std::unique_ptr<mod_main_fitjob> m;
    vorn::test::ScratchDir dir;
};

TEST_F(ControlFile, WrittenPartsForTheFitJob) {
    // Reference files: the H file has 2 H operators, the T file 1 H operator and 2 T operators.
    ptest::write_lines(dir.path("PaH"), {"h1", "h2", "h3", "h4", "   2 H ops", "h6", "h7",
                                         desc('a') + "     0  0.12345678901E+01 0.1000000E-03",
                                         desc('b') + "    17 -0.10000000000E+00 0.0000000E+00 extra"});
    ptest::write_lines(dir.path("PaT"), {"h1", "h2", "h3", "h4", "   1 H op", "h6", "h7", desc('z'), "t1", "t2", "t3",
                                         "   1 cm-2/atm at 296 K      ", "   2 T ops", "t6", "t7",
                                         desc('c') + "     0  0.5", desc('d')});
    ptest::write_lines(dir.path("Pa0"), {"h1", "h2", "h3", "h4", "   0", "h6", "h7", "t1", "t2", "t3", "", "   0",
                                         "t6", "t7"});
    m->xtran.FPARA(1) = dir.path("PaH");
    m->xtran.FPARA(2) = dir.path("PaT");
    m->xtran.ITRHT(0) = 1;
    m->xtran.ITRHT(1) = 2;
    {
        fio::TextWriter out;
        ASSERT_TRUE(out.open(dir.path("ctl")));
        setch_(*m, kStamp, out, Stop("FITJOB"));
        setct_(1, *m, kStamp, out, Stop("FITJOB"));
        EXPECT_EQ(fio::trim(m->fitjob.FPARAC), dir.path("PaT"));
        m->xtran.FPARA(1) = dir.path("Pa0");
        m->xtran.ITRHT(1) = 1;
        setct_(1, *m, kStamp, out, Stop("FITJOB"));  // a T part without operators and with an empty line 4
    }
    const std::vector<std::string> want = {
        "", "", "", "", "   2", "", kTitle, desc('a') + kZeros, desc('b') + kZeros,
        "", "", "", "   1 cm-2/atm at 296 K", "   2", "", kTitle, desc('c') + kZeros, desc('d') + kZeros,
        "", "", "", "", "   0", "", kTitle};
    EXPECT_EQ(ptest::read_lines(dir.path("ctl")), want);
    EXPECT_EQ((desc('a') + kZeros).size(), 81u);

    // Used unedited, the file fixes every parameter: code 1, attached values 0.
    fio::TextReader in(dir.path("ctl"));
    for (int part = 0; part < 3; ++part) {
        ControlPart cp;
        ASSERT_EQ(read_control_part(in, Layout::of(Package::Merl), Road::Fit, cp), fio::ReadStatus::Ok);
        EXPECT_EQ(cp.count, part == 2 ? 0 : 2);
        for (const auto& op : cp.ops) {
            EXPECT_EQ(op.code, 1);
            EXPECT_EQ(op.attached, 0.0);
            EXPECT_TRUE(op.dependency_lines.empty());
        }
    }
}

// Fit codes sit in column W+6 whatever the package.
TEST(FitCode, ColumnAndBlank) {
    for (Package p : {Package::Merl, Package::Fenrik, Package::Dawmer}) {
        const Layout lay = Layout::of(p);
        std::string name(static_cast<std::size_t>(lay.name_width()), ' ');
        EXPECT_EQ(fit_code(name, lay), 0);
        name[static_cast<std::size_t>(lay.code_column() - 1)] = '5';
        EXPECT_EQ(fit_code(name, lay), 5);
        name[static_cast<std::size_t>(lay.code_column() - 1)] = 'x';
        EXPECT_FALSE(fit_code(name, lay));
    }
    EXPECT_EQ(Layout::of(Package::Fenrik).code_column(), 60);
    EXPECT_EQ(Layout::of(Package::Dawmer).code_column(), 46);
}

std::string ctl_line(int code, const char* numbers = "") {
    return std::string(54, 'o') + "     " + (code < 0 ? std::string(" ") : std::to_string(code)) + " " + numbers;
}

TEST(ControlRead, RoadsAndDependencyLines) {
    const Layout lay = Layout::of(Package::Fenrik);
    vorn::test::ScratchDir dir;
    // Fit road: code 5 followed by two dependency lines; a "*" line after code 1 is not recognised
    // (it would be the next operator line), so the fit file has none there.
    std::vector<std::string> fit = {"", "", "", "", "   4", "", "title",
                                    ctl_line(1), ctl_line(2, " 0.15000000000E+01 0.1000000E-01"),
                                    ctl_line(5), "  0.5*3 -1.0*7", "  1.0*12", ctl_line(-1), "next part"};
    ptest::write_lines(dir.path("fit"), fit);
    fio::TextReader in(dir.path("fit"));
    ControlPart cp;
    ASSERT_EQ(read_control_part(in, lay, Road::Fit, cp), fio::ReadStatus::Ok);
    ASSERT_EQ(cp.ops.size(), 4u);
    EXPECT_EQ(cp.ops[1].code, 2);
    EXPECT_EQ(cp.ops[1].attached, 1.5);
    EXPECT_EQ(cp.ops[1].sdev, 0.01);
    EXPECT_EQ(cp.ops[2].dependency_lines, (std::vector<std::string>{"  0.5*3 -1.0*7", "  1.0*12"}));
    EXPECT_EQ(cp.ops[3].code, 0);  // blank code column
    std::string rest;
    ASSERT_EQ(fio::read(in, "(A)", rest), fio::ReadStatus::Ok);
    EXPECT_EQ(rest, "next part");

    // Normal-equation and zeroop roads: at most one dependency line after any operator line.
    std::vector<std::string> neq = {"", "", "", "", "   2", "", "title", ctl_line(1), "1.0*1 -2.0*2", "2.0*2",
                                    ctl_line(0)};
    ptest::write_lines(dir.path("neq"), neq);
    for (Road road : {Road::NormalEquations, Road::ZeroOp}) {
        fio::TextReader nin(dir.path("neq"));
        ControlPart np;
        // the second "*" line is read as operator 2, whose code column is blank
        ASSERT_EQ(read_control_part(nin, lay, road, np), fio::ReadStatus::Ok);
        ASSERT_EQ(np.ops.size(), 2u);
        EXPECT_EQ(np.ops[0].dependency_lines, std::vector<std::string>{"1.0*1 -2.0*2"});
        EXPECT_EQ(np.ops[1].name.substr(0, 5), "2.0*2");
        EXPECT_TRUE(np.ops[1].dependency_lines.empty());
    }

    // A code column that holds neither a digit nor a blank, a bound parameter whose value does not read.
    fit[7][59] = 'x';
    ptest::write_lines(dir.path("bad"), fit);
    fio::TextReader bin(dir.path("bad"));
    EXPECT_EQ(read_control_part(bin, lay, Road::Fit, cp), fio::ReadStatus::Error);
    EXPECT_EQ(bin.line_number(), 8);
    fit[7][59] = '1';
    fit[8] = ctl_line(2, " 0.15000000000E+0x");
    ptest::write_lines(dir.path("bad2"), fit);
    fio::TextReader b2(dir.path("bad2"));
    EXPECT_EQ(read_control_part(b2, lay, Road::Fit, cp), fio::ReadStatus::Error);
    fit[8] = ctl_line(2, " 0.15000000000E+01 0.1000000E-01");
    fit.resize(9);
    ptest::write_lines(dir.path("short"), fit);
    fio::TextReader b3(dir.path("short"));
    EXPECT_EQ(read_control_part(b3, lay, Road::Fit, cp), fio::ReadStatus::End);
}

TEST(Dependency, TermsAndRelation) {
    // Operator 12 with 0.5*3, -1.0*7 and 1.0*12: p12 = -0.5 p3 + 1.0 p7.
    auto terms = parse_dependency_terms("  0.5*3 -1.0*7");
    ASSERT_TRUE(terms);
    auto more = parse_dependency_terms("1.0*12");
    ASSERT_TRUE(more);
    terms->insert(terms->end(), more->begin(), more->end());
    const auto rel = solve_dependency(*terms, 12, 12);
    ASSERT_TRUE(rel);
    ASSERT_EQ(rel->size(), 2u);
    EXPECT_EQ((*rel)[0].k, 3);
    EXPECT_EQ((*rel)[0].c, -0.5);
    EXPECT_EQ((*rel)[1].k, 7);
    EXPECT_EQ((*rel)[1].c, 1.0);

    const auto d = parse_dependency_terms("1.d0*2 -.25E1*4 3*1");
    ASSERT_TRUE(d);
    EXPECT_EQ((*d)[0].c, 1.0);
    EXPECT_EQ((*d)[1].c, -2.5);
    EXPECT_EQ((*d)[2].c, 3.0);
    EXPECT_EQ((*d)[2].k, 1);

    for (const char* bad : {"0.5 *3", "0.5* 3", "0.5*", "*3", "abc*3", "2*3.5", "0.5*3 7", ""})
        EXPECT_FALSE(parse_dependency_terms(bad)) << bad;

    auto t = [](std::initializer_list<DependencyTerm> l) { return std::vector<DependencyTerm>(l); };
    EXPECT_FALSE(solve_dependency(t({{0.0, 2}, {1.0, 1}}), 2, 3));           // own coefficient zero
    EXPECT_FALSE(solve_dependency(t({{1.0, 1}, {1.0, 3}}), 2, 3));           // own operator missing
    EXPECT_FALSE(solve_dependency(t({{1.0, 2}, {0.0, 1}}), 2, 3));           // no other nonzero term
    EXPECT_FALSE(solve_dependency(t({{1.0, 2}, {1.0, 1}, {2.0, 1}}), 2, 3)); // k twice
    EXPECT_FALSE(solve_dependency(t({{1.0, 2}, {1.0, 4}}), 2, 3));           // k beyond the part
    EXPECT_FALSE(solve_dependency(t({{1.0, 2}, {1.0, 0}}), 2, 3));           // k below 1
    EXPECT_TRUE(solve_dependency(t({{2.0, 2}, {1.0, 1}}), 2, 3));
}

}  // namespace
