// Parameter-file layout: numbers as Fortran reads them, the scheme line, descriptors, fresh and adjusted
// lines, the skeleton, parts of count 0, and the copy routines that skip or filter.
#include <gtest/gtest.h>

#include "common/param/copiers.hpp"
#include "common/param/param_block.hpp"
#include "common/param/param_file.hpp"
#include "helpers.hpp"

using namespace vorn;
using namespace vorn::param;

namespace {

Layout merl() { return Layout::of(Package::Merl); }

// Value and deviation fields of an operator line read as gfortran reads them under (A,E18.11,E14.7):
// a field without a decimal point takes 11 (7) implied decimals, D and bare-sign exponents, blanks
// inside a field ignored. Expected values printed by gfortran with ES25.17.
TEST(Numbers, ImpliedDecimalsAndExponents) {
    struct Row {
        const char* value;
        const char* sdev;
        double v, s;
    } rows[] = {
        {"                 1", "             3", 1e-11, 3e-7},
        {"         1.5D+02  ", "  2.5d-3      ", 150.0, 2.5e-3},
        {"          1.5+02  ", "            -1", 150.0, -1e-7},
        {"             1D2  ", "    1.0E-7    ", 1e-9, 1e-7},
        {"             12345", "         1 2  ", 1.2345e-7, 1.2e-6},
        {"-0.12345678901E-03", " 0.1234568E+01", -1.2345678901e-4, 1.234568},
        {"                  ", "              ", 0.0, 0.0},
    };
    const Layout lay = merl();
    vorn::test::ScratchDir dir;
    std::vector<std::string> lines = {"", "", "", "", fio::format("(I4)", static_cast<int>(std::size(rows))), "", ""};
    for (const auto& r : rows) lines.push_back(std::string(49, 'n') + r.value + r.sdev);
    ptest::write_lines(dir.path("Pa"), lines);
    fio::TextReader in(dir.path("Pa"));
    Part p;
    ASSERT_EQ(read_part(in, lay, p), fio::ReadStatus::Ok);
    ASSERT_EQ(p.ops.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(p.ops[i].value, rows[i].v) << rows[i].value;
        EXPECT_EQ(p.ops[i].sdev, rows[i].s) << rows[i].sdev;
    }
}

TEST(Layout, FreshOperatorLineReadsBackAsZero) {
    const Layout lay = Layout::of(Package::Pyxane);
    const std::string line = fresh_op_line(lay, std::string(47, 'g'));
    EXPECT_EQ(line, std::string(47, 'g') + "     0  0.00000000000E+00 0.0000000E+00");  // gfortran
    std::string name(static_cast<std::size_t>(lay.name_width()), ' ');
    double v = 1, s = 1;
    ASSERT_EQ(fio::read_str(line, kOpFmt, name, v, s), fio::ReadStatus::Ok);
    EXPECT_EQ(name.substr(47), "     0 ");
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(s, 0.0);
}

TEST(Layout, SchemeLine) {
    // Hamiltonian-only: 15 + 2N characters (27 for N = 6); a maximum of 10 or more gives "* ".
    const std::string h = scheme_line("P2", "D4455", {2, 1, 0, 10, 0, 3});
    EXPECT_EQ(h, "P2 D4455       2 1 0 * 0 3 ");
    EXPECT_EQ(h.size(), 27u);
    // Transition, Kalt widths (N = 4): 61 characters; the order label cut to the lower polyad (P1: 3).
    SchemeLower lo{"P1", 1, {1, 0, 0, 12}, "M123", "pol"};
    const std::string t = scheme_line("P2", "D4455", {2, 1, 0, 0}, lo);
    EXPECT_EQ(t.size(), 61u);
    EXPECT_EQ(t, "P2 D4455       2 1 0 0 P1 D44         1 0 0 * M123        pol");
    EXPECT_EQ(t.substr(58), "pol");
    lo.kind = "dip";
    EXPECT_EQ(scheme_line("P2", "D4455", std::vector<int>(6, 1), SchemeLower{"P1", 1, std::vector<int>(6, 0), "M1", "dip"})
                  .size(),
              69u);
}

TEST(Layout, DescriptorFromModelLine) {
    // Kalt: power digits in columns 16-19 and 23-26, rotational degree in column 7.
    const Layout lay = Layout::of(Package::Kalt);
    const std::vector<int> cols = {16, 17, 18, 19, 23, 24, 25, 26};
    std::string model = "    1 2(0,0A1) 1111   0000 rest of the model line";
    const auto d = make_descriptor(model, lay, cols);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->size(), 34u);
    EXPECT_EQ(*d, model.substr(0, 31) + " 42");
    model.replace(22, 4, "3303");  // 4 + 9 = 13: "*"
    EXPECT_EQ(make_descriptor(model, lay, cols)->substr(31), " *2");
    model[17] = 'x';
    EXPECT_FALSE(make_descriptor(model, lay, cols));
}

TEST(Layout, AdjustedHeadingAndLines) {
    for (Package pk : {Package::Fenrik, Package::Tolvan, Package::Merl}) {
        const Layout lay = Layout::of(pk);
        const int w = lay.descriptor_width;
        const std::string stamp = "Mon Dec 14 06:00:00 2026        ";
        const std::string head = adjusted_heading(lay, stamp);
        EXPECT_EQ(head.substr(0, 32), stamp);
        EXPECT_EQ(head.substr(static_cast<std::size_t>(w - 3), 3), "Hmn");
        EXPECT_EQ(head.substr(static_cast<std::size_t>(w + 2), 4), "Frdm");
        EXPECT_EQ(head.substr(static_cast<std::size_t>(w + 15), 10), "Value/cm-1");
        EXPECT_EQ(head.substr(static_cast<std::size_t>(w + 27)), "St.Dev./cm-1");
        EXPECT_EQ(head.size(), static_cast<std::size_t>(w + 39));
    }
    // The fit's own format for Fenrik: "(A,19X,'Hmn  Frdm ...')".
    EXPECT_EQ(adjusted_heading(Layout::of(Package::Fenrik), "s"),
              "s" + std::string(31 + 19, ' ') + "Hmn  Frdm         Value/cm-1  St.Dev./cm-1");
    // Kalt's descriptor is too narrow for the whole stamp: it is cut so that "Hmn" stays over W-2..W.
    EXPECT_EQ(adjusted_heading(Layout::of(Package::Kalt), std::string(32, 's')),
              std::string(31, 's') + "Hmn  Frdm         Value/cm-1  St.Dev./cm-1");

    EXPECT_EQ(fit_summary_line(123, 45, 0.0123), "  123 Data ; Jmax  45 ; St Dev    0.012");  // gfortran
    // A deviation too wide for three decimals keeps its width with fewer; asterisks only for one whose
    // integer digits pass it.
    EXPECT_EQ(normal_summary_line(7, 120, 1.5, 12345.6789),
              "    7 Data ; Jmax 120 ; St Dev previous   1.500 , predicted12345.68");
    EXPECT_EQ(normal_summary_line(7, 120, 123456789.0, 0.0),
              "    7 Data ; Jmax 120 ; St Dev previous******** , predicted   0.000");
    const Layout fen = Layout::of(Package::Fenrik);
    const std::string op = adjusted_op_line(fen, std::string(54, 'f'), 17, -2.5, 0.125e-3);
    EXPECT_EQ(op, std::string(54, 'f') + "    17 -0.25000000000E+01 0.1250000E-03");
    // Read back as a parameter-file line, the freedom travels in the name field.
    std::string name(61, ' ');
    double v = 0, s = 0;
    ASSERT_EQ(fio::read_str(op, kOpFmt, name, v, s), fio::ReadStatus::Ok);
    EXPECT_EQ(name.substr(54), "    17 ");
    EXPECT_EQ(v, -2.5);
    EXPECT_EQ(s, 0.125e-3);
}

TEST(Layout, AdjustedName) {
    EXPECT_EQ(adjusted_name("Pa_P2  "), "Pa_P2_adj");
    EXPECT_EQ(adjusted_name(std::string(118, 'p')), std::string(118, 'p') + "_a");
    EXPECT_EQ(checked_adjusted_name(std::string(119, 'p'), Stop("X")), std::string(119, 'p') + "_");
}

TEST(Layout, Skeleton) {
    vorn::test::ScratchDir dir;
    EXPECT_EQ(skeleton_path(dir.path("skel") + "   "), dir.path("skel") + "/Pa_skel");
    std::vector<std::string> lines;
    for (int i = 1; i <= 14; ++i) lines.push_back("skeleton line " + std::to_string(i));
    lines[6] = std::string(32, ' ') + std::string(100, 'k');  // 132 characters: cut to 112
    ptest::write_lines(dir.path("full"), lines);
    lines.resize(7);
    ptest::write_lines(dir.path("short"), lines);

    Skeleton sk;
    fio::TextReader full(dir.path("full"));
    ASSERT_EQ(read_skeleton(full, sk, 14), fio::ReadStatus::Ok);
    EXPECT_EQ(sk.lines_read, 14);
    EXPECT_EQ(sk.line[6], std::string(32, ' ') + std::string(80, 'k'));
    EXPECT_EQ(fio::trim(sk.line[13]), "skeleton line 14");

    fio::TextReader h1(dir.path("short"));
    EXPECT_EQ(read_skeleton(h1, sk, 7), fio::ReadStatus::Ok);  // a Hamiltonian file needs lines 1-7 only
    EXPECT_EQ(sk.lines_read, 7);
    EXPECT_EQ(sk.line[7], std::string(112, ' '));
    fio::TextReader h2(dir.path("short"));
    EXPECT_EQ(read_skeleton(h2, sk, 14), fio::ReadStatus::End);
}

// Parts of count 0: seven lines, seven records, and the T part starts right after H7.
TEST(Parts, CountZero) {
    const Layout lay = merl();
    vorn::test::ScratchDir dir;
    ptest::write_lines(dir.path("h_only"), {"h1", "h2", "h3", "h4", "   0 none", "h6", "h7"});
    {
        fio::TextReader in(dir.path("h_only"));
        ParamFile pf;
        ASSERT_EQ(read_file(in, lay, pf), fio::ReadStatus::Ok);
        EXPECT_EQ(pf.h.count, 0);
        EXPECT_FALSE(pf.t.has_value());
    }
    ptest::write_lines(dir.path("both"), {"h1", "h2", "h3", "h4", "   0 none", "h6", "h7", "t1", "t2", "t3", "t4",
                                          "   0 none", "t6", "t7"});
    {
        fio::TextReader in(dir.path("both"));
        ParamFile pf;
        ASSERT_EQ(read_file(in, lay, pf), fio::ReadStatus::Ok);
        ASSERT_TRUE(pf.t.has_value());
        EXPECT_EQ(fio::trim(pf.t->head[0]), "t1");
        EXPECT_TRUE(pf.t->ops.empty());
    }
    {
        fio::TextReader in(dir.path("both"));
        fio::RecordWriter out;
        ASSERT_TRUE(out.open(dir.path("blk")));
        iopab_(in, &out, Shape::of(lay), Hooks{});
        iopab_(in, &out, Shape::of(lay), Hooks{});
    }
    EXPECT_EQ(ptest::record_lengths(dir.path("blk")).size(), 14u);
    {
        fio::RecordReader in;
        ASSERT_TRUE(in.open(dir.path("blk")));
        fio::TextWriter out;
        ASSERT_TRUE(out.open(dir.path("back")));
        iopbas_(in, out, Shape::of(lay), Hooks{});
        iopbas_(in, out, Shape::of(lay), Hooks{});
    }
    EXPECT_EQ(ptest::read_lines(dir.path("back")), ptest::read_lines(dir.path("both")));
}

// A routine called with no output reads past exactly one part; the next read starts at the following
// part. Values are stored and the arrays grown to the count.
TEST(Members, SkipStoreAndGrow) {
    const Layout lay = merl();
    vorn::test::ScratchDir dir;
    std::vector<std::string> lines = {"h1", "h2", "h3", "h4", "   3 three", "h6", "h7"};
    for (int k = 1; k <= 3; ++k) lines.push_back(std::string(49, 'a' + k) + fio::format("(E18.11,E14.7)", k * 1.5, 0.0));
    for (const char* l : {"t1", "t2", "t3", "t4", "   1 one", "t6", "t7"}) lines.push_back(l);
    lines.push_back(std::string(49, 'z') + fio::format("(E18.11,E14.7)", 9.0, 0.0));
    ptest::write_lines(dir.path("Pa"), lines);

    std::vector<std::pair<int, double>> stored;
    std::vector<int> grown;
    Hooks h;
    h.grow = [&](int n) { grown.push_back(n); };
    h.store = [&](int i, double v) { stored.emplace_back(i, v); };
    fio::TextReader in(dir.path("Pa"));
    EXPECT_EQ(iopab_(in, static_cast<fio::RecordWriter*>(nullptr), Shape::of(lay), h), 3);
    EXPECT_EQ(grown, std::vector<int>{3});
    EXPECT_EQ(stored, (std::vector<std::pair<int, double>>{{1, 1.5}, {2, 3.0}, {3, 4.5}}));
    Part t;
    ASSERT_EQ(read_part(in, lay, t), fio::ReadStatus::Ok);
    EXPECT_EQ(fio::trim(t.head[0]), "t1");
    EXPECT_EQ(t.ops.at(0).value, 9.0);

    // Block form: iopba0_ and iopbb0_ with no output, iopbax_ reading the count alone.
    {
        fio::TextReader tin(dir.path("Pa"));
        fio::RecordWriter out;
        ASSERT_TRUE(out.open(dir.path("blk")));
        iopab_(tin, &out, Shape::of(lay), Hooks{});
        iopab_(tin, &out, Shape::of(lay), Hooks{});
    }
    fio::RecordReader b;
    ASSERT_TRUE(b.open(dir.path("blk")));
    EXPECT_EQ(iopba0_(b, nullptr, Shape::of(lay), Headers::Trimmed, Hooks{}), 3);
    fio::TextWriter line6;
    ASSERT_TRUE(line6.open(dir.path("line6")));
    EXPECT_EQ(iopbax_(b, &line6, Shape::of(lay), Hooks{}), 1);
    line6.close();
    EXPECT_EQ(ptest::read_lines(dir.path("line6")), std::vector<std::string>{"t6"});
    fio::Record rec;
    EXPECT_FALSE(b.next(rec));
}

// Filtering: the count written is the caller's, the operators are those that pass the test.
TEST(Members, FilteredCopies) {
    const Layout lay = Layout::of(Package::Fenrik);
    const Shape sh = Shape::of(lay);
    vorn::test::ScratchDir dir;
    std::vector<std::string> lines = {"h1   ", "h2", "h3", "h4", "   4 four  ", "h6", "h7"};
    for (int k = 1; k <= 4; ++k) lines.push_back(std::string(61, 'a' + k) + fio::format("(E18.11,E14.7)", k * 1.0, 0.5));
    ptest::write_lines(dir.path("Pa"), lines);
    {
        fio::TextReader in(dir.path("Pa"));
        fio::RecordWriter out;
        ASSERT_TRUE(out.open(dir.path("blk")));
        iopab_(in, &out, sh, Hooks{});
    }
    Hooks h;
    h.keep = [](int i) { return i == 2 || i == 4; };
    fio::RecordReader in;
    ASSERT_TRUE(in.open(dir.path("blk")));
    fio::RecordWriter out;
    ASSERT_TRUE(out.open(dir.path("filtered")));
    fio::TextWriter text;
    ASSERT_TRUE(text.open(dir.path("filtered.txt")));
    EXPECT_EQ(ioba0b_(in, &text, out, 2, sh, h), 4);
    out.close();
    text.close();
    std::vector<std::string> want = {"h1", "h2", "h3", "h4", "   2 four", "h6", "h7", lines[8], lines[10]};
    EXPECT_EQ(ptest::read_lines(dir.path("filtered.txt")), want);
    const std::vector<std::size_t> lens = {140, 140, 140, 140, 144, 140, 140, 77, 77};
    EXPECT_EQ(ptest::record_lengths(dir.path("filtered")), lens);

    // The same from the text form, to both outputs (iopaab_), and the listing copy of the fit (ioaas_).
    fio::TextReader tin(dir.path("Pa"));
    fio::TextWriter t2;
    ASSERT_TRUE(t2.open(dir.path("t2")));
    fio::RecordWriter b2;
    ASSERT_TRUE(b2.open(dir.path("b2")));
    EXPECT_EQ(iopaab_(tin, &t2, &b2, 2, sh, h), 4);
    t2.close();
    b2.close();
    EXPECT_EQ(ptest::read_lines(dir.path("t2")), want);
    EXPECT_EQ(ptest::record_lengths(dir.path("b2")), lens);
}

}  // namespace

namespace {

// The Stark-coefficient program's shapes: line 5 text of 41 characters, operators as name field and
// value ("(A,E18.11,2E15.8)"). Its iopab_ reads line 7 into 41 characters and writes a block in the
// shape its iopba0_ reads (count record 4+41, line 7 at 112, operator records 41+8); its iopaa_ and
// iopba0_ keep line 7 whole.
TEST(Members, NameAndValueShape) {
    const Copier& pass = copier(Member::fzlevs_iopab);
    const Copier& ba0 = copier(Member::fzlevs_iopba0);
    vorn::test::ScratchDir dir;
    const std::string name(41, 'k');
    const std::string line7 = std::string(41, 's') + "TAIL";
    ptest::write_lines(dir.path("Pa"), {"h1", "h2", "h3", "h4", "   1 " + std::string(50, 'c'), "h6", line7,
                                        name + " 0.25000000000E+01 0.1234567E+01"});
    {
        fio::TextReader in(dir.path("Pa"));
        fio::RecordWriter out;
        ASSERT_TRUE(out.open(dir.path("blk")));
        iopab_(in, &out, pass.in, pass.out, Hooks{});
    }
    const std::vector<std::size_t> lens = {112, 112, 112, 112, 45, 112, 112, 49};
    EXPECT_EQ(ptest::record_lengths(dir.path("blk")), lens);
    {
        fio::RecordReader in;
        ASSERT_TRUE(in.open(dir.path("blk")));
        fio::TextWriter out;
        ASSERT_TRUE(out.open(dir.path("back")));
        iopba0_(in, &out, ba0.in, ba0.headers, Hooks{});
    }
    std::vector<std::string> want = {"h1", "h2", "h3", "h4", "   1 " + std::string(40, 'c'), "h6",
                                     std::string(41, 's'), name + " 0.25000000000E+01"};
    EXPECT_EQ(ptest::read_lines(dir.path("back")), want);
    {
        fio::TextReader in(dir.path("Pa"));
        fio::TextWriter out;
        ASSERT_TRUE(out.open(dir.path("aa")));
        iopaa_(in, &out, copier(Member::fzlevs_iopaa).in, Hooks{});
    }
    want[6] = line7;
    EXPECT_EQ(ptest::read_lines(dir.path("aa")), want);
}

}  // namespace
