// bandsz runs: the Stark line list of one dipole element between a J' = 1 upper level and a J'' = 0 lower
// level, against the closed form of its two lines (the 3j symbols of J'' = 0 square to 1/3); the cut-off
// and window edges, the options, the lower window at an upper block without levels, the section of
// ruvazi_st.t replaced behind its header, every stop; and the real chain muelems -> fzelem -> fzd ->
// bandsz on the inputs of the worked example.
//
// The field eigenvector files are written record by record as fzd writes them, the dipole code files as
// muelems writes them (sequential upper codes, direct-access lower codes and values of 20 bytes).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/fio/format.hpp"
#include "common/fio/records.hpp"
#include "common/fio/text.hpp"
#include "tests/support/program_run.hpp"

namespace vorn::test {
namespace {

// --- inputs ---------------------------------------------------------------------------------------------

struct Comp {
    std::int32_t j = 0, k = 1;
    double c = 1.0;
};
struct Lvl {
    double e = 0.0;
    std::vector<Comp> comps;
};
struct Blk {
    std::int32_t c = 1, p = 1, m = 0;
    std::vector<Lvl> levels;
};

// A field eigenvector file: MST, the field, then per block its header (C, P, |M|, N), and per level its
// record (|M|, E) and its components (J, k, coefficient).
void write_vps(const std::string& path, std::int32_t mst, double field, const std::vector<Blk>& blocks) {
    fio::RecordWriter w;
    ASSERT_TRUE(w.open(path));
    fio::RecordBuilder r;
    w.write(r.i32(mst));
    r.clear();
    w.write(r.f64(field));
    for (const Blk& b : blocks) {
        r.clear();
        w.write(r.i32(b.c).i32(b.p).i32(b.m).i32(static_cast<std::int32_t>(b.levels.size())));
        for (const Lvl& l : b.levels) {
            r.clear();
            w.write(r.i32(b.m).f64(l.e));
            for (const Comp& c : l.comps) {
                r.clear();
                w.write(r.i32(c.j).i32(c.k).f64(c.c));
            }
        }
    }
    ASSERT_TRUE(w.close());
}

struct Element {
    std::int32_t up = 0, low = 0;
    double d = 0.0;
};

// The dipole code files of the transition P1 - P0, order D1: record r = 2.. of DIS_ and DISN_P0_ and
// record r - 1 of DISN_P1_ belong to element r - 1; record 1 of DIS_ holds NREC (the elements + 1
// unless given).
void write_dis(const fs::path& dir, const std::vector<Element>& el, std::optional<std::int32_t> nrec = {}) {
    fio::RecordWriter up;
    fio::DirectWriter low, dis;
    ASSERT_TRUE(up.open((dir / "DISN_P1_").string()));
    ASSERT_TRUE(low.open((dir / "DISN_P0_").string(), 20));
    ASSERT_TRUE(dis.open((dir / "DIS_P1mP0_D1_").string(), 20));
    fio::RecordBuilder none;
    low.write(1, none);
    long r = 2;
    for (const Element& e : el) {
        fio::RecordBuilder a, b, c;
        up.write(a.i32(e.up));
        low.write(r, b.i32(e.low));
        dis.write(r, c.f64(e.d));
        ++r;
    }
    fio::RecordBuilder n;
    dis.write(1, n.i32(nrec.value_or(static_cast<std::int32_t>(r - 1))));
    ASSERT_TRUE(up.close());
    ASSERT_TRUE(low.close());
    ASSERT_TRUE(dis.close());
}

// Molecular constants of the header.
constexpr double kSpin[4] = {3.0, 1.0, 1.0, 1.0};
constexpr double kSpiny = 0.5, kA = 5.0, kB = 1.0, kC = 0.8;
constexpr double kNu[12] = {3000, 1600, 1300, 1000, 3100, 1200, 950, 940, 3100, 820, 2990, 1440};

std::string op_line(const std::string& name, double v) {
    return fio::format("(A,E18.11,E14.7)", fio::pad(name, 61), v, 0.0) + "\n";
}

// The header of ruvazi_st.t as muelems writes it: both parameter parts, each after its title and an
// empty line, and both sublevel lists.
std::string stark_header() {
    const std::string columns =
        "     #    v1     v2     v3     v4     v5     v6     v7     v8     v9     v10    v11    v12    Cv\n";
    std::string h = "Hamiltonian Parameters in D2h Formalism\n\nHamiltonian parameters\n";
    h += "  3.0 1.0 1.0 1.0  0.5  5.0 1.0 0.8\nH header 3\n";
    for (double n : kNu) h += " " + fio::format("(F6.0)", n);
    h += "  0.9\n   1 OPERATORS\nH header 6\nH header 7\n" + op_line("E0", 1000.0);
    h += "\nTransition Moment Parameters in D2h Formalism\n\nDipole parameters\nT header 2\nT header 3\n";
    h += "T header 4\n   1 Debye\nT header 6\nT header 7\n" + op_line("mu", 0.3);
    h += "\n  1 Upper Vibrational States\n\n" + columns + "   1    0      0      1    B1u\n";
    h += "\n  1 Lower Vibrational States\n\n" + columns + "   1    0      0      0    Ag\n";
    return h;
}

// --- closed forms ---------------------------------------------------------------------------------------

// Partition function of the D2h molecule of the header: the asymmetric-top factor with the spin
// degeneracy of four outer nuclei, times the vibrational product (or the given value).
double partition(double trot, double tvib, double fpvib = 0.0) {
    const double c2 = 1.4387751601679206, pi = 3.141592653589793;
    if (fpvib == 0.0) {
        fpvib = 1.0;
        for (double n : kNu) fpvib = fpvib / (1.0 - std::exp(-(n * c2 / tvib)));
    }
    const double h = c2 / trot;
    const double g = std::sqrt(kB * kC);
    const double s = (1.0 - g / kA) * g * h;
    const double b = 2.0 * kSpiny + 1.0;
    return (7.0 * s * s / 480.0 + (s / 12.0 + 1.0)) *
           (b * b * b * b * 0.25 * std::exp(g * h * 0.25) * std::sqrt(pi / (h * h * h) / kA / kB / kC)) * fpvib;
}

// d^2 pop nu coef (1 - exp(-x)) for a lower level at E'' of species C'' = 1: the sum of the parallel line
// (|M'| = 0, a third of it) and the perpendicular one (|M'| = 1, two thirds).
double line_sum(double d, double nu, double el, double trot, double q, double abund = 1.0) {
    const double pop = std::exp(-(1.43883 * el / trot)) * kSpin[0];
    const double x = 1.43883 * nu / trot;
    return d * d * pop * nu * (9164.147267762664 / trot / q) * (1.0 - std::exp(-x)) * abund;
}

constexpr std::string_view kLine = "(F18.9,1X,1PE9.2,0P,8(1X,I3),1X,F15.9,4(1X,I3))";

// --- fixture --------------------------------------------------------------------------------------------

struct Settings {
    std::string fmin = "900.", fmax = "1100.", tvib = "296.", trot = "296.", rinmi = "0.";
    std::string options;
};

class Bandsz : public ProgramRun {
protected:
    void control_of(const Settings& s) {
        control("STARK TITLE\nP1\n 1\nP0\n 1\nD1\n2\n" + s.fmin + "\n" + s.fmax + "\n" + s.tvib + "\n" + s.trot +
                "\n" + s.rinmi + "\n" + s.options);
    }

    // One upper level (E 1000, J' = 1, k' = 1, coefficient cu) in the |M'| = 0 and 1 blocks of set (1, 1)
    // (MST 1); one lower level (E 0, J'' = 0, k'' = 1) in the |M''| = 0 block, the |M''| = 1 and 2 blocks
    // empty (MST 2); one element d between their functions 110101 and 110001.
    void two_lines(double d = 0.3, double cu = 1.0, const Settings& s = {}) {
        control_of(s);
        put("ruvazi_st.t", stark_header());
        const Lvl up{1000.0, {{1, 1, cu}}};
        write_vps(path("VPS_P1"), 1, 0.0, {{1, 1, 0, {up}}, {1, 1, 1, {up}}});
        write_vps(path("VPS_P0"), 2, 0.0, {{1, 1, 0, {{0.0, {{0, 1, 1.0}}}}}, {1, 1, 1, {}}, {1, 1, 2, {}}});
        write_dis(dir_, {{110101, 110001, d}});
    }

    // The lines of ruvazi_st.xy.
    std::vector<std::string> xy() const { return split_lines(get("ruvazi_st.xy")); }

    // The section of ruvazi_st.t after the header.
    std::string section() const {
        const std::string t = get("ruvazi_st.t");
        const std::string h = stark_header();
        EXPECT_EQ(t.substr(0, h.size()), h) << "header bytes";
        return t.size() > h.size() ? t.substr(h.size()) : std::string();
    }
};

std::string settings_head(double rinmi, double abund, double fpvib) {
    return "\nRuvazioscopic Data Calculated through J =   2\nVibrational Temperature:  296.00 Kelvin\n"
           "Rotational  Temperature:  296.00 Kelvin\n" +
           fio::format("('Intensity Lower Limit:',E10.2,1X,A)", rinmi, " Debye") +
           "\n\n  Calculated Transitions\n\n"
           "       Frequency   Intensity  C\"  P\" |M\"| sig\" C   P  |M|  sig   Lower Energy\n" +
           fio::format("('Abundance: ',F9.4)", abund) + "\n" +
           fio::format("('Vibrational partition function: ',1PE12.4)", fpvib) + "\n";
}

double vib_product() {
    double q = 1.0;
    for (double n : kNu) q = q / (1.0 - std::exp(-(n * 1.4387751601679206 / 296.0)));
    return q;
}

// The two lines, their section and console, with the coefficient of the upper function of either sign
// (the label of the dominant pair stays) and with the options, repeated, the last value counting.
TEST_F(Bandsz, TwoLinesOfOneElement) {
    struct Case {
        double cu;
        std::string options;
        double abund, fpvib;  // fpvib 0: the computed product
    };
    const Case cases[] = {
        {1.0, "", 1.0, 0.0},
        {-1.0, "", 1.0, 0.0},
        {1.0, "abund\n0.5\nfpvib\n2.0\nabund\n0.25\n", 0.25, 2.0},
        {1.0, "fpvib     \n1.5\n", 1.0, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cu);
        SCOPED_TRACE(c.options);
        Settings s;
        s.options = c.options;
        two_lines(0.3, c.cu, s);
        ASSERT_EQ(run("bandsz"), 0) << out_;
        const double q = partition(296.0, 296.0, c.fpvib);
        const double sum = line_sum(0.3, 1000.0, 0.0, 296.0, q, c.abund);
        const double fpvib = c.fpvib == 0.0 ? vib_product() : c.fpvib;
        const std::string l0 = fio::format(kLine, 1000.0, sum / 3.0, 1, 1, 0, 1, 1, 1, 0, 1, 0.0, 0, 1, 1, 1);
        const std::string l1 = fio::format(kLine, 1000.0, 2.0 * sum / 3.0, 1, 1, 1, 1, 1, 1, 0, 1, 0.0, 0, 1, 1, 1);
        EXPECT_EQ(section(), settings_head(0.0, c.abund, fpvib) + l0 + "\n" + l1 + "\n");
        const std::vector<std::string> x = xy();
        ASSERT_EQ(x.size(), 2u);
        EXPECT_EQ(x[0], fio::format("(F12.6,1PE11.4)", 1000.0, sum / 3.0));
        EXPECT_EQ(x[1], fio::format("(F12.6,1PE11.4)", 1000.0, 2.0 * sum / 3.0));
        const std::string columns =
            "     #    v1     v2     v3     v4     v5     v6     v7     v8     v9     v10    v11    v12    Cv";
        EXPECT_EQ(out_, "\nBANDSZ    : " + fio::pad("STARK TITLE", 32) +
                            "\n <  DISN_P1_\n <  DISN_P0_\n <  VPS_P0\n <  VPS_P1\n <  DIS_P1mP0_D1_\n"
                            " >> ruvazi_st.t\n >> ruvazi_st.xy\n\n  1 Upper Vibrational States\n\n" +
                            fio::pad(columns, 140) + "\n" + fio::pad("   1    0      0      1    B1u", 99) +
                            "\n\n  1 Lower Vibrational States\n\n" + fio::pad(columns, 140) + "\n" +
                            fio::pad("   1    0      0      0    Ag", 99) +
                            "\n\nRuvazioscopic Data Calculated through J =   2\n"
                            "Imposed Frequency Range:          900.000000 -          1100.000000\n"
                            "Vibrational Temperature:  296.00 Kelvin\nRotational  Temperature:  296.00 Kelvin\n"
                            "Intensity Lower Limit:  0.00E+00  Debye\n" +
                            fio::format("('Abundance: ',F9.4)", c.abund) + "\n" +
                            fio::format("('Vibrational partition function: ',1PE12.4)", fpvib) + "\n\n");
        EXPECT_EQ(get("debug.t"), "BANDSZ => MXISUM= 1\n");
        fs::remove(dir_ / "debug.t");
    }
}

// The cut-off brackets each intensity to 1e-15 of its closed form (the parallel line a third of the sum,
// the perpendicular two thirds: ratio 2); a line whose intensity equals the cut-off is not written.
TEST_F(Bandsz, CutOffBracketsTheIntensities) {
    const double sum = line_sum(0.3, 1000.0, 0.0, 296.0, partition(296.0, 296.0));
    const double i0 = sum / 3.0, i1 = 2.0 * sum / 3.0, eps = 1e-15;
    struct Case {
        double d, rinmi;
        std::vector<int> m;  // |M'| of the lines written
    };
    const Case cases[] = {
        {0.3, i0 * (1.0 - eps), {0, 1}},
        {0.3, i0 * (1.0 + eps), {1}},
        {0.3, i1 * (1.0 - eps), {1}},
        {0.3, i1 * (1.0 + eps), {}},
        {0.0, 0.0, {}},            // I = 0 = RINMI
        {0.0, -1.0e-300, {0, 1}},  // I = 0 > RINMI
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rinmi);
        Settings s;
        s.rinmi = fio::format("(1PE25.17)", c.rinmi);
        two_lines(c.d, 1.0, s);
        ASSERT_EQ(run("bandsz"), 0) << out_;
        const std::vector<std::string> x = xy();
        ASSERT_EQ(x.size(), c.m.size());
        const std::vector<std::string> t = split_lines(section());
        for (std::size_t k = 0; k < c.m.size(); ++k)
            EXPECT_EQ(t[t.size() - c.m.size() + k].substr(36, 4), fio::format("(1X,I3)", c.m[k]));
    }
}

// A lower level at nu exactly FMIN or FMAX is used; just outside, not.
TEST_F(Bandsz, WindowEdges) {
    struct Case {
        std::string fmin, fmax;
        std::size_t lines;
    };
    const Case cases[] = {
        {"1000.", "1000.", 2},
        {"1000.0000000001", "1100.", 0},
        {"900.", "999.9999999999", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fmin + " " + c.fmax);
        Settings s;
        s.fmin = c.fmin;
        s.fmax = c.fmax;
        two_lines(0.3, 1.0, s);
        ASSERT_EQ(run("bandsz"), 0) << out_;
        EXPECT_EQ(xy().size(), c.lines);
    }
}

// An upper block without levels still moves the lower window: the |M'| = 1 level of the first set meets
// the |M''| = 0 level of its set, and the second set meets the lower levels of its own set.
TEST_F(Bandsz, UpperBlockWithoutLevelsKeepsTheWindowInStep) {
    control_of({});
    put("ruvazi_st.t", stark_header());
    const Lvl u1{1000.0, {{1, 1, 1.0}}}, u2{1010.0, {{1, 1, 1.0}}};
    write_vps(path("VPS_P1"), 1, 0.0, {{1, 1, 0, {}}, {1, 1, 1, {u1}}, {2, 1, 0, {u2}}, {2, 1, 1, {u2}}});
    write_vps(path("VPS_P0"), 1, 0.0,
              {{1, 1, 0, {{0.0, {{0, 1, 1.0}}}}}, {1, 1, 1, {}}, {2, 1, 0, {{5.0, {{0, 1, 1.0}}}}}, {2, 1, 1, {}}});
    write_dis(dir_, {{110101, 110001, 0.3}, {210101, 210001, 0.3}});
    ASSERT_EQ(run("bandsz"), 0) << out_;
    const std::vector<std::string> t = split_lines(section());
    ASSERT_GE(t.size(), 3u);
    const std::vector<std::string> lines(t.end() - 3, t.end());
    EXPECT_EQ(lines[0].substr(0, 18), fio::format("(F18.9)", 1000.0));
    EXPECT_EQ(lines[0].substr(28, 72), "   1   1   1   1   1   1   0   1     0.000000000   0   1   1   1");
    EXPECT_EQ(lines[1].substr(0, 18), fio::format("(F18.9)", 1005.0));
    EXPECT_EQ(lines[1].substr(28, 72), "   2   1   0   1   2   1   0   1     5.000000000   0   1   1   1");
    EXPECT_EQ(lines[2].substr(28, 72), "   2   1   1   1   2   1   0   1     5.000000000   0   1   1   1");
    EXPECT_EQ(xy().size(), 3u);
}

// The section replaces whatever followed the header; a second run leaves the file as the first made it
// (same size, header bytes untouched, lines with carriage returns kept as they are).
TEST_F(Bandsz, SectionReplacedBehindTheHeader) {
    two_lines();
    std::string header = stark_header();
    const std::size_t at = header.find("H header 6\n");
    header.replace(at, 11, "H header 6\r\n");
    put("ruvazi_st.t", header + "\nRuvazioscopic Data of an earlier run\nmany lines\n");
    ASSERT_EQ(run("bandsz"), 0) << out_;
    const std::string first = get("ruvazi_st.t");
    EXPECT_EQ(first.substr(0, header.size()), header);
    EXPECT_EQ(first.substr(header.size(), 46), "\nRuvazioscopic Data Calculated through J =   2");
    EXPECT_EQ(first.find("earlier run"), std::string::npos);
    ASSERT_EQ(run("bandsz"), 0) << out_;
    EXPECT_EQ(get("ruvazi_st.t"), first);
    // A header whose last state line has no newline gets one before the section.
    put("ruvazi_st.t", stark_header().substr(0, stark_header().size() - 1));
    ASSERT_EQ(run("bandsz"), 0) << out_;
    EXPECT_EQ(get("ruvazi_st.t"), stark_header() + first.substr(header.size()));
}

// Every stop: its message lines, " !!! STOP ON ERROR" (the parameter-block reader: its own stop line), an
// empty line, exit status 1; ruvazi_st.t and ruvazi_st.xy of an earlier run keep their bytes and no
// temporary stays behind.
TEST_F(Bandsz, EveryStop) {
    const std::string stop = " !!! STOP ON ERROR\n\n";
    const std::string head = "T\nP1\n 1\nP0\n 1\nD1\n";
    auto lvl = [](double e, std::int32_t j, std::int32_t k) { return Lvl{e, {{j, k, 1.0}}}; };
    auto upper = [&](std::vector<Blk> b, std::int32_t mst = 1) { write_vps(path("VPS_P1"), mst, 0.0, b); };
    auto lower = [&](std::vector<Blk> b, std::int32_t mst = 2) { write_vps(path("VPS_P0"), mst, 0.0, b); };
    auto cut = [&](const std::string& name, std::uintmax_t drop) {
        fs::resize_file(dir_ / name, fs::file_size(dir_ / name) - drop);
    };
    struct Case {
        const char* what;
        std::function<void()> setup;
        std::string message;
        std::string stop_line = " !!! STOP ON ERROR\n\n";
    };
    const Case cases[] = {
        {"no control", [&] { fs::remove(dir_ / "control"); }, " !!! ERROR OPENING CONTROL FILE\n"},
        {"control ends at line 11", [&] { control(head + "2\n900.\n1100.\n296.\n296.\n"); },
         " !!! INCOMPLETE CONTROL FILE\n"},
        {"JMAX not an integer", [&] { control(head + "two\n"); }, " !!! INCOMPLETE CONTROL FILE\n"},
        {"JMAX 26", [&] { control(head + "26\n"); }, " !!! MXMST  EXCEEDED :       26 >       25\n"},
        {"label with a path", [&] { control("T\n../P1\n 1\nP0\n 1\nD1\n2\n"); },
         " !!! INVALID LABEL IN A FILE NAME : ../P1\n"},
        {"FMIN unreadable", [&] { control(head + "2\nabc\n1100.\n296.\n296.\n0.\n"); },
         " !!! ERROR READING control LINE 8\n"},
        {"fpvib 0", [&] { control(head + "2\n900.\n1100.\n296.\n296.\n0.\nfpvib\n0.\n"); },
         " !!! 0. < FPVIB    REQUESTED\n"},
        {"abund 1.5", [&] { control(head + "2\n900.\n1100.\n296.\n296.\n0.\nabund\n1.5\n"); },
         " !!! 0. < ABUND <=1.    REQUESTED\n"},
        {"abund 0", [&] { control(head + "2\n900.\n1100.\n296.\n296.\n0.\nabund\n0.\n"); },
         " !!! 0. < ABUND <=1.    REQUESTED\n"},
        {"bad option", [&] { control(head + "2\n900.\n1100.\n296.\n296.\n0.\nfpvibx\n1.\n"); },
         " !!! BAD OPTION IN CONTROL FILE\n"},
        {"option without value", [&] { control(head + "2\n900.\n1100.\n296.\n296.\n0.\nabund\n"); },
         " !!! INCOMPLETE CONTROL FILE\n"},
        {"no ruvazi_st.t", [&] { fs::remove(dir_ / "ruvazi_st.t"); }, " !!! ERROR OPENING ruvazi_st.t file\n"},
        {"ruvazi_st.xy a directory",
         [&] {
             fs::remove(dir_ / "ruvazi_st.xy");
             fs::create_directory(dir_ / "ruvazi_st.xy");
         },
         " !!! ERROR OPENING ruvazi_st.xy file\n"},
        {"header ends in a parameter block",
         [&] {
             const std::string h = stark_header();
             put("ruvazi_st.t", h.substr(0, h.find("H header 7")));
         },
         " !!! UNEXPECTED EOF IN IOPBA0\n", " !!! BANDSZ : STOP ON ERROR\n\n"},
        {"header ends between the parameter blocks",
         [&] {
             const std::string h = stark_header();
             put("ruvazi_st.t", h.substr(0, h.find("Dipole parameters")));
         },
         " !!! UNEXPECTED EOF IN ruvazi_st.t\n"},
        {"header ends in the lower states",
         [&] {
             const std::string h = stark_header();
             put("ruvazi_st.t", h.substr(0, h.size() - 33));
         },
         " !!! UNEXPECTED EOF IN ruvazi_st.t\n"},
        {"spin weights unreadable",
         [&] {
             std::string h = stark_header();
             h.replace(h.find("  3.0 1.0"), 5, "  3.x");
             put("ruvazi_st.t", h);
         },
         " !!! ERROR READING ruvazi_st.t LINE 4\n"},
        {"upper code 425529", [&] { write_dis(dir_, {{425529, 110001, 0.3}}); },
         " !!! ICODIM EXCEEDED :   425529 >   425528\n"},
        {"upper code 0", [&] { write_dis(dir_, {{0, 110001, 0.3}}); }, " !!! BAD UPPER CODE IN DISN_P1_ :           0\n"},
        {"201 records of one code",
         [&] { write_dis(dir_, std::vector<Element>(201, Element{110101, 110001, 0.3})); },
         " !!! MXISUM EXCEEDED :      201 >      200\n"},
        {"fields differ",
         [&] {
             write_vps(path("VPS_P0"), 2, 1.0e-3, {{1, 1, 0, {lvl(0.0, 0, 1)}}, {1, 1, 1, {}}, {1, 1, 2, {}}});
         },
         " !!! UPPER AND LOWER ELECTRIC FIELDS DIFFER \n"},
        {"upper J 56", [&] { upper({{1, 1, 0, {lvl(1000.0, 56, 1)}}}); },
         " !!! MXJST  EXCEEDED :\n !!!    J   =       56 >       55\n !!! OR INC =        1 >       28\n"},
        {"lower k 29", [&] { lower({{1, 1, 0, {lvl(0.0, 0, 29)}}, {1, 1, 1, {}}, {1, 1, 2, {}}}); },
         " !!! MXJST  EXCEEDED :\n !!!    J   =        0 >       55\n !!! OR INC =       29 >       28\n"},
        {"upper k 0", [&] { upper({{1, 1, 0, {lvl(1000.0, 1, 0)}}}); }, " !!! BAD COMPONENT IN VPS_P1 :       1       0\n"},
        {"upper C 5", [&] { upper({{5, 1, 0, {lvl(1000.0, 1, 1)}}}); },
         " !!! BAD BLOCK HEADER IN VPS_P1 :       5       1       0       1\n"},
        {"lower P 3", [&] { lower({{1, 3, 0, {lvl(0.0, 0, 1)}}}); },
         " !!! BAD BLOCK HEADER IN VPS_P0 :       1       3       0       1\n"},
        {"upper |M| above MST", [&] { upper({{1, 1, 2, {lvl(1000.0, 1, 1)}}}); },
         " !!! BAD BLOCK HEADER IN VPS_P1 :       1       1       2       1\n"},
        {"lower set without |M''| = 0", [&] { lower({{1, 1, 1, {lvl(0.0, 0, 1)}}, {1, 1, 2, {}}}); },
         " !!! UNEXPECTED BLOCK IN VPS_P0 :       1       1       1       1 (|M| 0 EXPECTED)\n"},
        {"lower |M''| = 0 twice", [&] { lower({{1, 1, 0, {lvl(0.0, 0, 1)}}, {1, 1, 0, {}}}); },
         " !!! UNEXPECTED BLOCK IN VPS_P0 :       1       1       0       0 (|M| 1 EXPECTED)\n"},
        {"lower |M''| = 2 missing at the read ahead",
         [&] {
             upper({{1, 1, 0, {lvl(1000.0, 1, 1)}}, {1, 1, 1, {lvl(1000.0, 1, 1)}}, {1, 1, 2, {}}}, 2);
             lower({{1, 1, 0, {lvl(0.0, 0, 1)}}, {1, 1, 1, {}}, {1, 1, 3, {}}}, 3);
         },
         " !!! UNEXPECTED BLOCK IN VPS_P0 :       1       1       3       0 (|M| 2 EXPECTED)\n"},
        {"lower file ends at the read ahead",
         [&] {
             upper({{1, 1, 0, {lvl(1000.0, 1, 1)}}, {1, 1, 1, {lvl(1000.0, 1, 1)}}, {1, 1, 2, {}}}, 2);
             lower({{1, 1, 0, {lvl(0.0, 0, 1)}}, {1, 1, 1, {}}});
         },
         " !!! UNEXPECTED EOF IN VPS_P0\n"},
        {"no upper VPS_", [&] { fs::remove(dir_ / "VPS_P1"); }, " !!! ERROR OPENING VPS_P1\n"},
        {"no lower VPS_", [&] { fs::remove(dir_ / "VPS_P0"); }, " !!! ERROR OPENING VPS_P0\n"},
        {"no upper DISN_", [&] { fs::remove(dir_ / "DISN_P1_"); }, " !!! ERROR OPENING DISN_P1_\n"},
        {"no lower DISN_", [&] { fs::remove(dir_ / "DISN_P0_"); }, " !!! ERROR OPENING DISN_P0_\n"},
        {"no DIS_", [&] { fs::remove(dir_ / "DIS_P1mP0_D1_"); }, " !!! ERROR OPENING DIS_P1mP0_D1_\n"},
        {"upper VPS_ ends inside a level", [&] { cut("VPS_P1", 24); }, " !!! UNEXPECTED EOF IN VPS_P1\n"},
        {"lower VPS_ without its field", [&] { cut("VPS_P0", fs::file_size(dir_ / "VPS_P0") - 12); },
         " !!! UNEXPECTED EOF IN VPS_P0\n"},
        {"upper VPS_ record too short",
         [&] {
             fio::RecordWriter w;
             w.open(path("VPS_P1"));
             fio::RecordBuilder r;
             w.write(r.i32(1));
             r.clear();
             w.write(r.i32(0));
             w.close();
         },
         " !!! ERROR READING VPS_P1 : RECORD TOO SHORT\n"},
        {"NREC beyond DIS_", [&] { write_dis(dir_, {{110101, 110001, 0.3}}, 3); }, " !!! UNEXPECTED EOF IN DIS_P1mP0_D1_\n"},
        {"DISN_ upper short",
         [&] {
             write_dis(dir_, {{110101, 110001, 0.3}, {110101, 110001, 0.3}});
             cut("DISN_P1_", 12);
         },
         " !!! UNEXPECTED EOF IN DISN_P1_\n"},
        {"DISN_ lower short", [&] { cut("DISN_P0_", 20); }, " !!! UNEXPECTED EOF IN DISN_P0_\n"},
        {"DIS_ empty", [&] { spill(dir_ / "DIS_P1mP0_D1_", ""); }, " !!! UNEXPECTED EOF IN DIS_P1mP0_D1_\n"},
        {"NREC 0", [&] { write_dis(dir_, {}, 0); }, " !!! BAD RECORD COUNT IN DIS_P1mP0_D1_ :           0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        two_lines();
        put("ruvazi_st.xy", "earlier lines\n");
        const std::string rt = stark_header() + "earlier section\n";
        put("ruvazi_st.t", rt);
        c.setup();
        const std::string before_t = get("ruvazi_st.t");
        EXPECT_EQ(run("bandsz"), 1) << out_;
        const std::string tail = c.message + c.stop_line;
        ASSERT_GE(out_.size(), tail.size()) << out_;
        EXPECT_EQ(out_.substr(out_.size() - tail.size()), tail) << out_;
        EXPECT_EQ(get("ruvazi_st.t"), before_t);
        for (const auto& e : fs::directory_iterator(dir_))
            EXPECT_NE(e.path().filename().string()[0], '.') << "temporary left: " << e.path();
        // The earlier spectrum keeps its bytes (but where the case put a directory in its place).
        if (std::string(c.what) != "ruvazi_st.xy a directory") {
            EXPECT_EQ(get("ruvazi_st.xy"), "earlier lines\n");
        }
        fs::remove_all(dir_);
        fs::create_directory(dir_);
    }
}

// The real chain on the inputs of the worked example: muelems writes the header and the dipole code
// files, fzelem and fzd the field eigenvector files of both polyads, bandsz the line list. The header
// keeps muelems's bytes; every line lies in the window above the cut-off, pairs functions whose J differ
// by at most 1, and stands in ruvazi_st.xy with the same position and intensity.
TEST_F(Bandsz, RealChainOfTheWorkedExample) {
    const fs::path ex = fs::path(VORN_SOURCE_DIR) / "examples";
    for (const char* f : {"MD_P1mP0_D1", "FN_P1_", "FN_P0_"}) fs::copy_file(ex / "muelems" / f, dir_ / f);
    for (const char* f : {"Pa_P1mP0", "Pa_P1", "Pa_P0", "PO_P1mP1_D2_", "PO_P0mP0_D2_", "ME_P1_", "ME_P0_"})
        fs::copy_file(ex / "bandsz" / f, dir_ / f);
    for (const std::string step : {"muelems", "fzelem_P1", "fzd_P1", "fzelem_P0", "fzd_P0", "bandsz"}) {
        fs::copy_file(ex / "bandsz" / ("control_" + step), dir_ / "control", fs::copy_options::overwrite_existing);
        if (step == "bandsz") put("muelems_header", get("ruvazi_st.t"));
        ASSERT_EQ(run(step.substr(0, step.find('_'))), 0) << step << out_;
    }
    const std::string header = get("muelems_header");
    const std::string t = get("ruvazi_st.t");
    ASSERT_EQ(t.substr(0, header.size()), header);
    const std::vector<std::string> all = split_lines(t.substr(header.size()));
    std::vector<std::string> lines;
    for (const std::string& l : all)
        if (l.size() == 92 && l[8] == '.') lines.push_back(l);
    const std::vector<std::string> x = xy();
    ASSERT_EQ(lines.size(), x.size());
    ASSERT_GT(lines.size(), 20u);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        SCOPED_TRACE(lines[k]);
        double nu = 0.0, inten = 0.0, xnu = 0.0, xi = 0.0;
        std::array<std::int32_t, 8> q{};
        std::array<std::int32_t, 4> lab{};
        double el = 0.0;
        ASSERT_EQ(fio::read_str(lines[k], kLine, nu, inten, q, el, lab), fio::ReadStatus::Ok);
        ASSERT_EQ(fio::read_str(x[k], "(F12.6,E11.4)", xnu, xi), fio::ReadStatus::Ok);
        EXPECT_EQ(fio::format("(F12.6)", nu), x[k].substr(0, 12));
        EXPECT_NEAR(inten, xi, 0.006 * xi);
        EXPECT_GE(nu, 990.0);
        EXPECT_LE(nu, 1010.0);
        EXPECT_GT(xi, 1.0e-3);
        EXPECT_EQ(q[0], q[4]) << "dipole between blocks of one species";
        EXPECT_EQ(q[1], 2);
        EXPECT_EQ(q[5], 1);
        EXPECT_LE(std::abs(q[2] - q[6]), 1);
        if (lab[0] != 0 || lab[2] != 0) {
            EXPECT_LE(std::abs(lab[0] - lab[2]), 1);
        }
    }
    EXPECT_NE(get("debug.t").find("BANDSZ => MXISUM="), std::string::npos);
}

}  // namespace
}  // namespace vorn::test
