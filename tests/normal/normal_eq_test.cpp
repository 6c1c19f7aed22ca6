// The normal-equation road's files: normal_eq.t and para_variance.t written and read back in the widths
// of each package, the record lengths a file of another package shows, ends and short records; the
// fitted-parameter list written from control lines and read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/normal/normal_eq.hpp"
#include "tests/param/helpers.hpp"
#include "tests/support/package_printer.hpp"

using namespace vorn;
using namespace vorn::param;

namespace {

Shape shape_of(Package p) { return Shape::of(Layout::of(p)); }

Part section(const Shape& sh, const std::string& what, const std::vector<double>& values) {
    Part p;
    p.head = {what + " 1", what + " 2", what + " 3", what + " 4", "  0.001  2 " + what, what + " 6", "STAMP"};
    for (auto& h : p.head) h = fio::pad(h, sh.header_width);
    p.count = static_cast<int>(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        p.ops.push_back({fio::pad(std::to_string(i + 1) + " " + what, sh.name_width), values[i], 0.5 * values[i]});
    return p;
}

NormalEq three_parameters(const Shape& sh) {
    NormalEq f;
    f.a = section(sh, "HAMILTONIAN", {5.0, 0.25, -1e-7});
    f.b = section(sh, "TRANSITION", {0.1});
    f.sums = {40, 12, 40.0, 1.5e-3, {2.2e5, -3.0, 1.0}, {{2.2e8, 1.0e4, 2.0}, {7.5, 0.5}, {1.25}}};
    return f;
}

void expect_same(const Part& x, const Part& y) {
    EXPECT_EQ(x.head, y.head);
    EXPECT_EQ(x.count, y.count);
    ASSERT_EQ(x.ops.size(), y.ops.size());
    for (std::size_t i = 0; i < x.ops.size(); ++i) {
        EXPECT_EQ(x.ops[i].name, y.ops[i].name);
        EXPECT_EQ(x.ops[i].value, y.ops[i].value);
        EXPECT_EQ(x.ops[i].sdev, y.ops[i].sdev);
    }
}

class NormalEqFile : public ::testing::TestWithParam<Package> {
protected:
    vorn::test::ScratchDir dir_;
    std::string path(const std::string& n) const { return (dir_.path() / n).string(); }
};

// Written and read back whole in the package's own widths; records of T, 4+T and N+16 bytes.
TEST_P(NormalEqFile, RoundTrip) {
    const Shape sh = shape_of(GetParam());
    const NormalEq f = three_parameters(sh);
    {
        fio::RecordWriter w;
        ASSERT_TRUE(w.open(path("normal_eq.t")));
        write_normal_eq(w, sh, f);
        ASSERT_TRUE(w.close());
    }
    const auto lengths = ptest::record_lengths(path("normal_eq.t"));
    const std::size_t t = static_cast<std::size_t>(sh.header_width), n = static_cast<std::size_t>(sh.name_width);
    const std::vector<std::size_t> expected = {t, t, t, t, 4 + t, t, t, n + 16, n + 16, n + 16,  // A
                                               t, t, t, t, 4 + t, t, t, n + 16,                  // B
                                               24, 24, 24, 16, 8};                               // S Y R
    EXPECT_EQ(lengths, expected);

    fio::RecordReader in;
    ASSERT_TRUE(in.open(path("normal_eq.t")));
    NormalEqReader r(in, sh);
    NormalEq g;
    ASSERT_TRUE(r.section(g.a)) << r.message();
    ASSERT_TRUE(r.section(g.b)) << r.message();
    ASSERT_TRUE(r.sums(g.a.count, g.sums)) << r.message();
    expect_same(f.a, g.a);
    expect_same(f.b, g.b);
    EXPECT_EQ(g.sums.nfit, 40);
    EXPECT_EQ(g.sums.jmax, 12);
    EXPECT_EQ(g.sums.ss0, 40.0);
    EXPECT_EQ(g.sums.ss1, 1.5e-3);
    EXPECT_EQ(g.sums.y, f.sums.y);
    EXPECT_EQ(g.sums.columns, f.sums.columns);

    // Mode of the intensity programs: section A read past, then a rewind and section B.
    r.rewind();
    int count = 0;
    ASSERT_TRUE(r.skip_section(count));
    EXPECT_EQ(count, 3);
    Part b;
    ASSERT_TRUE(r.section(b));
    expect_same(f.b, b);
}

INSTANTIATE_TEST_SUITE_P(Packages, NormalEqFile, ::testing::Values(Package::Fenrik, Package::Tolvan, Package::Merl),
                         ::testing::PrintToStringParamName());

TEST(NormalEqWriter, ElementAccessorWritesTheLowerTriangleByColumns) {
    vorn::test::ScratchDir dir;
    const std::string p = (dir.path() / "neq").string();
    // A(k, i) = 10k + i for k >= i.
    {
        fio::RecordWriter w;
        ASSERT_TRUE(w.open(p));
        write_sums(w, 7, 3, 1.0, 2.0, 3, [](int i) { return 0.5 * i; }, [](int k, int i) { return 10.0 * k + i; });
        ASSERT_TRUE(w.close());
    }
    fio::RecordReader in;
    ASSERT_TRUE(in.open(p));
    NormalEqReader r(in, shape_of(Package::Tolvan));
    NormalSums s;
    ASSERT_TRUE(r.sums(3, s));
    EXPECT_EQ(s.y, (std::vector<double>{0.5, 1.0, 1.5}));
    EXPECT_EQ(s.columns, (std::vector<std::vector<double>>{{11, 21, 31}, {22, 32}, {33}}));
}

// No fitted parameter: an empty Y record and no R record.
TEST(NormalEqWriter, NoFittedParameter) {
    vorn::test::ScratchDir dir;
    const Shape sh = shape_of(Package::Fenrik);
    NormalEq f;
    f.a = section(sh, "H", {});
    f.b = section(sh, "T", {0.1, 0.2});
    f.sums.nfit = 5;
    const std::string p = (dir.path() / "normal_eq.t").string();
    {
        fio::RecordWriter w;
        ASSERT_TRUE(w.open(p));
        write_normal_eq(w, sh, f);
        ASSERT_TRUE(w.close());
    }
    const auto lengths = ptest::record_lengths(p);
    ASSERT_EQ(lengths.size(), 7u + 9u + 2u);
    EXPECT_EQ(lengths[16], 24u);
    EXPECT_EQ(lengths[17], 0u);
    fio::RecordReader in;
    ASSERT_TRUE(in.open(p));
    NormalEqReader r(in, sh);
    Part a, b;
    NormalSums s;
    ASSERT_TRUE(r.section(a) && r.section(b) && r.sums(0, s)) << r.message();
    EXPECT_EQ(s.nfit, 5);
    EXPECT_TRUE(s.y.empty());
    EXPECT_TRUE(s.columns.empty());
}

// A file read in other widths is refused at its first record, naming the file, the record and the
// lengths; a file cut after any record ends with the number of the record missing; a short record.
TEST(NormalEqReader, OtherWidthsEndsAndShortRecords) {
    vorn::test::ScratchDir dir;
    const Shape fenrik = shape_of(Package::Fenrik), tolvan = shape_of(Package::Tolvan);
    const auto recs = normal_eq_records(fenrik, three_parameters(fenrik));
    const std::string p = (dir.path() / "normal_eq.t").string();
    auto write_first = [&](std::size_t n, std::vector<fio::RecordBuilder> rs) {
        fio::RecordWriter w;
        w.open(p);
        for (std::size_t i = 0; i < n && i < rs.size(); ++i) w.write(rs[i]);
        w.close();
    };
    auto read_all = [&](const Shape& sh, NormalEqReader::Problem want, long record, const std::string& msg) {
        fio::RecordReader in;
        ASSERT_TRUE(in.open(p));
        NormalEqReader r(in, sh);
        Part a, b;
        NormalSums s;
        const bool ok = r.section(a) && r.section(b) && r.sums(a.count, s);
        EXPECT_FALSE(ok);
        EXPECT_EQ(r.problem(), want);
        EXPECT_EQ(r.record(), record);
        EXPECT_EQ(r.message(), msg);
    };
    write_first(recs.size(), recs);
    read_all(tolvan, NormalEqReader::Problem::Width, 1,
             " !!! RECORD 1 OF " + p + " : LENGTH 140 INSTEAD OF 112 (FILE OF OTHER TEXT WIDTHS)");

    // Only the parameter records differ (headers of the same width): refused at the first one.
    Shape names = fenrik;
    names.name_width = 55;
    read_all(names, NormalEqReader::Problem::Width, 8,
             " !!! RECORD 8 OF " + p + " : LENGTH 77 INSTEAD OF 71 (FILE OF OTHER TEXT WIDTHS)");

    for (std::size_t keep : {0u, 4u, 9u, 17u, 18u, 19u, 21u}) {
        write_first(keep, recs);
        read_all(fenrik, NormalEqReader::Problem::End, static_cast<long>(keep) + 1,
                 " !!! UNEXPECTED END OF " + p + " AT RECORD " + std::to_string(keep + 1));
    }
    // Y of two values for three parameters; the first matrix column one real short.
    for (std::size_t which : {19u, 20u}) {
        auto cut = recs;
        cut[which] = fio::RecordBuilder().f64(1.0).f64(2.0);
        write_first(cut.size(), cut);
        read_all(fenrik, NormalEqReader::Problem::Short, static_cast<long>(which) + 1,
                 " !!! RECORD " + std::to_string(which + 1) + " OF " + p + " TOO SHORT");
    }
}

// para_variance.t: a parameter block with n parameters, then n rows of n-k+1 reals.
TEST(VarianceFile, RoundTripAndEnd) {
    vorn::test::ScratchDir dir;
    const Shape sh = shape_of(Package::Tolvan);
    VarianceFile v;
    v.block = section(sh, "V", {1.0, 2.0});
    v.rows = {{0.25, 0.01}, {1.0}};
    const std::string p = (dir.path() / "para_variance.t").string();
    {
        fio::RecordWriter w;
        ASSERT_TRUE(w.open(p));
        write_variance(w, sh, v);
        ASSERT_TRUE(w.close());
    }
    EXPECT_EQ(ptest::record_lengths(p), (std::vector<std::size_t>{112, 112, 112, 112, 116, 112, 112, 71, 71, 16, 8}));
    fio::RecordReader in;
    ASSERT_TRUE(in.open(p));
    NormalEqReader r(in, sh);
    VarianceFile g;
    ASSERT_TRUE(read_variance(r, g)) << r.message();
    expect_same(v.block, g.block);
    EXPECT_EQ(g.rows, v.rows);

    ptest::copy_records(p, p + "_cut", 10);
    fio::RecordReader cut;
    ASSERT_TRUE(cut.open(p + "_cut"));
    NormalEqReader rc(cut, sh);
    EXPECT_FALSE(read_variance(rc, g));
    EXPECT_EQ(rc.problem(), NormalEqReader::Problem::End);
    EXPECT_EQ(rc.record(), 11);
}

// ---------------------------------------------------------------------------------------------------
// The fitted-parameter list.

struct ListCase {
    Package package;
    int line_width, name_width;
};

// A case is known by its package.
void PrintTo(const ListCase& c, std::ostream* os) { vorn::PrintTo(c.package, os); }

class FittedListFile : public ::testing::TestWithParam<ListCase> {};

// Codes 4, 0, 5 (dependent, with its dependency line), 1, 2 and 0: the fitted lines at full width in
// operator order, the names of code 0 and of code 1, each group after an empty line.
TEST_P(FittedListFile, WrittenAndReadBack) {
    const ListCase c = GetParam();
    const Layout lay = Layout::of(c.package);
    const ListWidths w = ListWidths::of(lay);
    EXPECT_EQ(w.line_width, c.line_width);
    EXPECT_EQ(w.name_width, c.name_width);
    auto line = [&](int k, int code, const std::string& tail) {
        std::string s = fio::pad(std::to_string(k) + " OP", lay.descriptor_width) + "     " + std::to_string(code) +
                        " " + tail;
        return s;
    };
    const std::string long_tail(200, 'x');  // a line longer than the width is cut
    const std::vector<ListedOp> ops = {
        {line(1, 4, " 0.10000000000E+01 0.0000000E+00"), 4, ""},
        {line(2, 0, " 0.0"), 0, ""},
        {line(3, 0, ""), 5, "0.5*1 -2.0*5"},
        {line(4, 1, long_tail), 1, ""},
        {line(5, 2, " 0.20000000000E+01 0.1000000E-01"), 2, ""},
        {line(6, 0, ""), 0, ""},
    };
    vorn::test::ScratchDir dir;
    const std::string p = (dir.path() / "CL_nqfrq").string();
    {
        fio::TextWriter out;
        ASSERT_TRUE(out.open(p));
        write_fitted_list(out, w, ops);
        ASSERT_TRUE(out.close());
    }
    const auto L = c.line_width, N = c.name_width;
    const std::vector<std::string> expected = {
        "", "", "", "", "   3", "", "",
        fio::pad(ops[0].line, L), fio::pad(ops[2].line, L), fio::pad("0.5*1 -2.0*5", L), fio::pad(ops[4].line, L),
        "", fio::pad(ops[1].line, N), fio::pad(ops[5].line, N),
        "", fio::pad(ops[3].line, N)};
    EXPECT_EQ(ptest::read_lines(p), expected);

    fio::TextReader in(p);
    FittedList list;
    ASSERT_EQ(read_fitted_list(in, w, list), fio::ReadStatus::Ok);
    EXPECT_EQ(list.count, 3);
    ASSERT_EQ(list.fitted.size(), 3u);
    EXPECT_EQ(list.fitted[1].line, fio::pad(ops[2].line, L));
    EXPECT_EQ(list.fitted[1].dependency, fio::pad("0.5*1 -2.0*5", L));
    EXPECT_EQ(list.fitted[0].dependency, "");
    EXPECT_EQ(list.fitted[2].dependency, "");
    EXPECT_TRUE(list.tail);
    EXPECT_EQ(list.fixed_zero, (std::vector<std::string>{fio::pad(ops[1].line, N), fio::pad(ops[5].line, N)}));
    EXPECT_EQ(list.fixed_initial, (std::vector<std::string>{fio::pad(ops[3].line, N)}));
}

INSTANTIATE_TEST_SUITE_P(Packages, FittedListFile,
                         ::testing::Values(ListCase{Package::Fenrik, 140, 61}, ListCase{Package::Tolvan, 112, 55}),
                         ::testing::PrintToStringParamName());

// No fitted parameter: 0 on line 5, then the two groups; a list cut inside its fitted lines ends; a list
// without the empty line that closes the code-0 names has no tail.
TEST(FittedList, NoFittedParameterEndsAndMissingTail) {
    const ListWidths w = ListWidths::of(Layout::of(Package::Tolvan));
    vorn::test::ScratchDir dir;
    const std::string p = (dir.path() / "CL_nqabs").string();
    {
        fio::TextWriter out;
        ASSERT_TRUE(out.open(p));
        write_fitted_list(out, w, {{"1 A", 0, ""}, {"2 B", 1, ""}});
        ASSERT_TRUE(out.close());
    }
    EXPECT_EQ(ptest::read_lines(p), (std::vector<std::string>{"", "", "", "", "   0", "", "", "", fio::pad("1 A", 55),
                                                              "", fio::pad("2 B", 55)}));
    struct Case {
        std::vector<std::string> lines;
        fio::ReadStatus status;
        bool tail;
        std::size_t zero;
    };
    const std::vector<Case> cases = {
        {{"", "", "", "", "   2", "", "", "1 A     4"}, fio::ReadStatus::End, false, 0},
        {{"", "", "", ""}, fio::ReadStatus::End, false, 0},
        {{"", "", "", "", "  x1", "", ""}, fio::ReadStatus::Error, false, 0},
        {{"", "", "", "", "   1", "", "", "1 A     4"}, fio::ReadStatus::Ok, false, 0},
        {{"", "", "", "", "   1", "", "", "1 A     4", "", "2 B"}, fio::ReadStatus::Ok, false, 1},
        {{"", "", "", "", "   1", "", "", "1 A     4", "", "2 B", ""}, fio::ReadStatus::Ok, true, 1},
    };
    for (const auto& c : cases) {
        ptest::write_lines(p, c.lines);
        fio::TextReader in(p);
        FittedList list;
        EXPECT_EQ(read_fitted_list(in, w, list), c.status) << c.lines.size();
        EXPECT_EQ(list.tail, c.tail) << c.lines.size();
        EXPECT_EQ(list.fixed_zero.size(), c.zero) << c.lines.size();
    }
}

// Dependency lines that run on: with `continues`, a dependency line it accepts lets the next line holding
// "*" add to the same parameter (again and again); a line without "*" is the next parameter's line, and
// the end of the file ends the run. Without `continues` only the first line is taken.
TEST(FittedList, DependencyLinesRunningOn) {
    const ListWidths w = ListWidths::of(Layout::of(Package::Tolvan));
    vorn::test::ScratchDir dir;
    const std::string p = (dir.path() / "CL_nqfrq").string();
    auto runs_on = [](std::string_view l) { return fio::trim(l).back() == '+'; };
    const std::vector<std::string> head = {"", "", "", "", "   3", "", ""};
    std::vector<std::string> lines = head;
    for (const char* l : {"1 A", "0.5*2 +", "0.25*3 +", "1.0*4", "2*5", "2 B", "0.5*1 +", "3 C", "0.5*1 +", "0.5*2"})
        lines.push_back(l);
    ptest::write_lines(p, lines);
    {
        fio::TextReader in(p);
        FittedList list;
        ASSERT_EQ(read_fitted_list(in, w, list, runs_on), fio::ReadStatus::Ok);
        ASSERT_EQ(list.fitted.size(), 3u);
        EXPECT_EQ(list.fitted[0].dependency, fio::pad("0.5*2 +", 112));
        EXPECT_EQ(list.fitted[0].more, (std::vector<std::string>{fio::pad("0.25*3 +", 112), fio::pad("1.0*4", 112)}));
        EXPECT_EQ(list.fitted[0].number, 8);
        // "2*5" follows a line that does not run on: it is read as the next parameter's line.
        EXPECT_EQ(list.fitted[1].line, fio::pad("2*5", 112));
        EXPECT_EQ(list.fitted[1].dependency, "");
        EXPECT_EQ(list.fitted[2].line, fio::pad("2 B", 112));
        EXPECT_EQ(list.fitted[2].dependency, fio::pad("0.5*1 +", 112));
        EXPECT_TRUE(list.fitted[2].more.empty());  // "3 C" holds no "*"
        EXPECT_FALSE(list.tail);
    }
    lines = head;
    lines[4] = "   1";
    for (const char* l : {"1 A", "0.5*2 +", "0.25*3 +"}) lines.push_back(l);
    ptest::write_lines(p, lines);
    for (const bool with : {true, false}) {
        fio::TextReader in(p);
        FittedList list;
        ASSERT_EQ(read_fitted_list(in, w, list, with ? runs_on : std::function<bool(std::string_view)>{}),
                  fio::ReadStatus::Ok);
        ASSERT_EQ(list.fitted.size(), 1u);
        EXPECT_EQ(list.fitted[0].more.size(), with ? 1u : 0u);
    }
}

}  // namespace
