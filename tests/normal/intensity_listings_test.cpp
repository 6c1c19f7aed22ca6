// The intensity listing writers against the lines gfortran prints with the listings' formats
// (data/make_intensity_lines.f90 wrote data/intensity_lines.txt): heads, position and strength lines of
// observed, intensity-only and unmatched pairs, overflowing fields, three-digit exponents, mixing lines with
// no, two and twenty-one percentages, and the statistics blocks. Each section of the reference follows a
// marker line "# <name>" and is compared line by line.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/fio/textfile.hpp"
#include "common/normal/intensity_listings.hpp"
#include "tests/support/scratch.hpp"

namespace vorn::test {
namespace {

using normal::kFenrikSpecies;
using normal::kKaltSpecies;
using normal::level_label;

// The reference sections by marker name.
std::map<std::string, std::vector<std::string>> reference() {
    // Sections are keyed by the text after "# ", so "# heads" starts the section "heads"; lines
    // before the first marker are filed under an empty name that no test asks for.
    std::map<std::string, std::vector<std::string>> out;
    std::string name;
    for (const auto& l : split_lines(slurp(data_path("intensity_lines.txt")))) {
        // rfind from position 0 only matches "# " at the very start of the line, so "# " later in
        // a line stays data; a marker name that repeats appends to the section it already has.
        if (l.rfind("# ", 0) == 0)
            name = l.substr(2);
        else
            out[name].push_back(l);
    }
    return out;
}

// The lines `write` puts into a text file.
std::vector<std::string> written(const std::function<void(fio::TextWriter&)>& write) {
    // The file is written and read back while s is still in scope.
    ScratchDir s;
    const fs::path p = s.path() / "lines.t";
    fio::TextWriter w;
    // EXPECT rather than ASSERT, since an ASSERT cannot return from a function that returns a
    // value; a failed open or close is recorded and the lines read are still compared.
    EXPECT_TRUE(w.open(p.string()));
    write(w);
    EXPECT_TRUE(w.close());
    // Reading comes only after close has reported its result, so the lines are those of the
    // finished file.
    return split_lines(slurp(p));
}

void expect_lines(const std::vector<std::string>& got, const std::vector<std::string>& want) {
    // The count is asserted first, so the loop never indexes got past its end; after that each
    // differing line is reported with its 1-based number rather than stopping at the first.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
}

class IntensityListings : public ::testing::Test {
protected:
    // The reference file is parsed once for the whole suite, and ref_ holds the sections from here
    // until TearDownTestSuite.
    static void SetUpTestSuite() { ref_ = new std::map<std::string, std::vector<std::string>>(reference()); }
    static void TearDownTestSuite() {
        // Setting ref_ back to null means a later setup of the suite starts from nothing.
        delete ref_;
        ref_ = nullptr;
    }
    // at throws for a section name missing from the reference, so a wrong name fails the test
    // instead of comparing against an empty list.
    const std::vector<std::string>& ref(const std::string& name) { return ref_->at(name); }
    static std::map<std::string, std::vector<std::string>>* ref_;
};
std::map<std::string, std::vector<std::string>>* IntensityListings::ref_ = nullptr;

TEST_F(IntensityListings, Heads) {
    expect_lines(written([](fio::TextWriter& w) {
                     normal::write_transition_operators(w, 3);
                     normal::write_intensity_heads(w);
                 }),
                 ref("heads"));
}

// Fills a PredictionLine in the order of its parameters, so each call in the tests reads left to
// right like the listed line.
normal::PredictionLine position(double fexp, const char* fmark, const char* unit, const char* code, double sdexp,
                                double sdtheo, double exp_calc, double fcal, double sdcal, normal::LevelLabel up,
                                double eup, int top, int pct, const char* branch, normal::LevelLabel low) {
    normal::PredictionLine p;
    p.fexp = fexp;
    p.fmark = fmark;
    p.unit = unit;
    p.code = code;
    p.sdexp = sdexp;
    p.sdtheo = sdtheo;
    p.exp_calc = exp_calc;
    p.fcal = fcal;
    p.sdcal = sdcal;
    p.upper = up;
    p.eup = eup;
    p.top_sublevel = top;
    p.top_percent = pct;
    p.branch = branch;
    p.lower = low;
    return p;
}

// The same for a StrengthLine; low and elow describe the lower level that the position line before
// it names.
normal::StrengthLine strength(double sexp, const char* smark, const char* unit, const char* code, double sdexp,
                              double exp_calc, double scal, double sdcal, normal::LevelLabel low, double elow,
                              int sub, int pct) {
    normal::StrengthLine s;
    s.sexp = sexp;
    s.smark = smark;
    s.unit = unit;
    s.code = code;
    s.sdexp = sdexp;
    s.exp_calc = exp_calc;
    s.scal = scal;
    s.sdcal = sdcal;
    s.lower = low;
    s.elow = elow;
    s.low_sublevel = sub;
    s.low_percent = pct;
    return s;
}

TEST_F(IntensityListings, PositionAndStrengthLines) {
    // F gives Fenrik labels with an explicit parity p; K always passes parity 1, which for
    // kKaltSpecies yields a blank parity (see the LevelLabel cases).
    const auto F = [](int j, int c, int p, int n) { return level_label(kFenrikSpecies, j, c, p, n); };
    const auto K = [](int j, int c, int n) { return level_label(kKaltSpecies, j, c, 1, n); };
    expect_lines(
        written([&](fio::TextWriter& w) {
            // Observed position and strength.
            normal::write_position_line(w, position(1234.567891, "+", " ", "0001a", 1.0, 0.25, -12.345, 1234.580236,
                                                    0.0, F(12, 2, 1, 3), 2345.678901, 2, 75, "P ", F(13, 3, 2, 1)));
            // Each strength line follows its position line with the same flags and code, and its
            // lower level is that line's lower level, F(13, 3, 2, 1).
            normal::write_strength_line(
                w, strength(2.345e-21, "+", " ", "0001a", 3.5, 12.5, 2.084e-21, 1.25, F(13, 3, 2, 1), 1111.1, 1, 98));
            // An intensity-only line: the form without observed position.
            normal::write_position_line(w, position(0.0, "+", "M", "0002b", 0.0, 0.25, 0.0, 987.654321, 0.0,
                                                    F(0, 1, 1, 1), 987.654321, 1, 100, "P ", F(1, 4, 2, 2)));
            // 1.5e-120 and 3.0e-118 need three-digit exponents, and exp_calc -99.5 sits near the
            // edge of its field.
            normal::write_strength_line(
                w, strength(1.5e-120, "+", "M", "0002b", 2.0, -99.5, 3.0e-118, 0.0, F(1, 4, 2, 2), 0.5, 4, 51));
            // Unmatched pairs: blank flags and code (the defaults).
            normal::write_position_line(w, position(0.0, " ", " ", "     ", 0.0, 0.5, 0.0, 1999.0, 0.0, F(5, 3, 1, 2),
                                                    3000.0, 3, 49, "Q ", F(5, 3, 2, 4)));
            // Unmatched pair whose calculated strength is 5.0e-22 while the observed one is 0.
            normal::write_strength_line(w, strength(0.0, " ", " ", "     ", 0.0, -100.0, 5.0e-22, 0.0, F(5, 3, 2, 4),
                                                    1000.0, 1, 100));
            normal::write_position_line(w, position(0.0, " ", " ", "     ", 0.0, 0.5, 0.0, 2005.0, 0.0, F(6, 4, 2, 1),
                                                    3100.0, 1, 60, "S ", F(4, 4, 2, 2)));
            // exp_calc 999.999 probes the width of that field on an otherwise empty strength line.
            normal::write_strength_line(
                w, strength(0.0, " ", " ", "     ", 0.0, 999.999, 0.0, 0.0, F(4, 4, 2, 2), 900.0, 2, 99));
            // Cubic labels without parity; fields whose integer digits pass their width.
            normal::write_position_line(w, position(2999.9, ".", " ", "0005c", 0.0, 12.5, 1.0e12, 2999.8, 123456789.0,
                                                    K(7, 5, 12), 4000.0, 10, 33, "R ", K(6, 3, 2)));
            normal::write_strength_line(
                w, strength(1.0e-20, "+", " ", "0005c", 1000.0, 12345678.0, -1.0e-20, -5.0, K(6, 3, 2), 1500.25, 11, 7));
        }),
        ref("pairs"));
}

TEST_F(IntensityListings, MixingLines) {
    expect_lines(written([](fio::TextWriter& w) {
                     // One IntensityMixLine is reused; the second line sets all eleven fields set
                     // for the first, so nothing carries over.
                     normal::IntensityMixLine m;
                     m.unit = " ";
                     m.smark = "+";
                     m.fexp = 1234.567891;
                     m.fcal = 1234.580236;
                     m.exp_calc = -12.345;
                     m.sexp = 2.345e-21;
                     m.scal = 2.084e-21;
                     m.exp_calc_pct = 12.5;
                     m.branch = "P ";
                     m.lower = level_label(kFenrikSpecies, 13, 3, 2, 1);
                     m.upper = level_label(kFenrikSpecies, 12, 2, 1, 3);
                     normal::write_intensity_mix_line(w, m);
                     // Sublevels and percentages are paired by index: sublevel 2 with 75 %,
                     // sublevel 1 with 25 %.
                     const std::vector<std::int32_t> s2{2, 1}, p2{75, 25};
                     normal::write_percentages(w, s2, p2);

                     m.unit = "M";
                     m.smark = " ";
                     m.fexp = 30000.5;
                     m.fcal = 29999.25;
                     m.exp_calc = 1250.0;
                     m.sexp = 1.5e-120;
                     m.scal = 0.0;
                     m.exp_calc_pct = -100.0;
                     m.branch = "R ";
                     m.lower = level_label(kKaltSpecies, 6, 3, 1, 2);
                     m.upper = level_label(kKaltSpecies, 7, 5, 1, 12);
                     normal::write_intensity_mix_line(w, m);
                     // Empty lists: the percentage writer called with nothing to print.
                     normal::write_percentages(w, {}, {});
                     std::vector<std::int32_t> s21, p21;
                     // Twenty-one pairs, more than one line's worth presumably; i = 1 gives
                     // sublevel 1 with 21 %, and i = 21 gives sublevel 21 with 1 %.
                     for (int i = 1; i <= 21; ++i) {
                         s21.push_back(i);
                         p21.push_back(22 - i);
                     }
                     normal::write_percentages(w, s21, p21);
                 }),
                 ref("mix"));
}

TEST_F(IntensityListings, StatisticsBlocks) {
    // Builds one StatisticsLine from j, the count, the cumulative count and the partial, mean and
    // cumulative values.
    const auto line = [](int j, int n, int cum, double partial, double mean, double cumulative) {
        normal::StatisticsLine l;
        l.j = j;
        l.count = n;
        l.cumulative_count = cum;
        l.partial = partial;
        l.mean = mean;
        l.cumulative = cumulative;
        return l;
    };
    expect_lines(written([&](fio::TextWriter& w) {
                     // Order as in the reference: the title, two sublevel blocks each under its
                     // own head, then the global head with one line.
                     fio::write(w, normal::kStatisticsTitleFmt);
                     normal::write_sublevel_head(w, 4, 1);
                     normal::write_intensity_statistics_line(w, line(3, 1, 1, 12.34, -12.34, 12.34));
                     normal::write_intensity_statistics_line(w, line(5, 3, 4, 2.005, -0.004, 6.5));
                     // 123456 and 12, with count 123456, 1.0e9 and -99999999.99 below, test heads
                     // and lines whose numbers fill or pass their fields.
                     normal::write_sublevel_head(w, 123456, 12);
                     normal::write_intensity_statistics_line(w, line(120, 123456, 123456, 1.0e9, -99999999.99, 0.0));
                     normal::write_global_head(w);
                     normal::write_intensity_statistics_line(w, line(3, 1, 1, 12.34, -12.34, 12.34));
                 }),
                 ref("statistics"));
}

// Species and parity numbers to labels, two packages; numbers outside the lists give blanks.
TEST(LevelLabel, SpeciesAndParityOfThePackage) {
    // One case: the species table, species number c, parity number p, and the expected sym and par
    // fields.
    struct Case {
        const normal::SpeciesLabels* labels;
        int c, p;
        const char *sym, *par;
    };
    // Fenrik gives g for p 1, u for p 2 and blank for p 3, with a blank symbol at c 5 and c 0;
    // Kalt always gives a blank parity and blank symbols at c 6 and c -1.
    const Case cases[] = {
        {&kFenrikSpecies, 1, 1, "A ", "g"}, {&kFenrikSpecies, 2, 2, "B1", "u"}, {&kFenrikSpecies, 4, 1, "B3", "g"},
        {&kFenrikSpecies, 5, 1, "  ", "g"}, {&kFenrikSpecies, 1, 3, "A ", " "}, {&kFenrikSpecies, 0, 0, "  ", " "},
        {&kKaltSpecies, 1, 1, "A1", " "},   {&kKaltSpecies, 3, 2, "E ", " "},   {&kKaltSpecies, 5, 1, "F2", " "},
        {&kKaltSpecies, 6, 1, "  ", " "},   {&kKaltSpecies, -1, 1, "  ", " "},
    };
    for (const auto& c : cases) {
        // j = 7 and n = 3 are the same in every case, so the checks below show that they pass
        // through unchanged whatever c and p are.
        const normal::LevelLabel l = level_label(*c.labels, 7, c.c, c.p, 3);
        // c and p are streamed so that a failure names its case.
        EXPECT_EQ(l.sym, c.sym) << c.c << " " << c.p;
        EXPECT_EQ(l.par, c.par) << c.c << " " << c.p;
        EXPECT_EQ(l.j, 7);
        EXPECT_EQ(l.n, 3);
    }
}

}  // namespace
}  // namespace vorn::test
