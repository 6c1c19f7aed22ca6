// texout run in scratch directories on the committed listings of data/ (written line by line in the
// listing layouts, with the expected tables, by data/make_listings.f90): every option, the row kinds of
// both forms, the sort with its tie rule, "best", the cell texts of intensities, the old LaTeX file kept
// when no row is written, and every stop.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "packages/Tolvan/prog/ssp/ftdata.hpp"
#include "tests/support/program_run.hpp"

namespace vorn::test {
namespace {

const std::string kTitle = "texout test stamp               ";
const std::string kBanner = "\nTEXOUT : " + kTitle + "\n";

class TexOut : public ProgramRun {
protected:
    void control_for(const std::string& listing, const std::string& options = "") {
        control(kTitle + "\n" + listing + "\n" + options);
    }
    std::string pad120(const std::string& s) { return s + std::string(120 - s.size(), ' '); }
};

TEST(FtData, CellTextOfAnIntensity) {
    struct Case {
        double value;
        std::string text;
    } cases[] = {
        {1.5e-21, "   0.1500$\\times 10^{ -20}$"},
        {123.4, "   0.1234$\\times 10^{   3}$"},
        {0.5, "   0.5000"},
        {0.0, "   0.0000"},
        {-2.5e-3, "  -0.2500$\\times 10^{  -2}$"},
        // Three-digit exponents: "0.1500-119" in E13.4, the same cell as a two-digit one.
        {1.5e-120, "   0.1500$\\times 10^{-119}$"},
        {-2.5e150, "  -0.2500$\\times 10^{ 151}$"},
        {std::numeric_limits<double>::quiet_NaN(), ""},
        {std::numeric_limits<double>::infinity(), ""},
    };
    for (const Case& c : cases) {
        const std::string t = vorn::tolvan::ftdata_(c.value, 30);
        EXPECT_EQ(t, c.text + std::string(30 - c.text.size(), ' ')) << c.value;
    }
    // A text longer than its variable is cut.
    EXPECT_EQ(vorn::tolvan::ftdata_(1.5e-21, 12), "   0.1500$\\t");
}

TEST_F(TexOut, TablesEqualTheCommittedOnes) {
    struct Case {
        std::string listing, options, expected;
    } cases[] = {
        {"freq.lst", "", "freq.tex"},
        // A listing of one polyad has no lower sublevel list.
        {"freq_intra.lst", "", "freq.tex"},
        {"freq.lst", "lpp\n   1\n", "freq_lpp1.tex"},
        {"freq.lst", "lpp\n   2\n", "freq_lpp2.tex"},
        // Rows up to a multiple of lpp end with the table's end and no empty table.
        {"freq.lst", "lpp\n   3\n", "freq_lpp3.tex"},
        // lpp 0 or below never closes a table early.
        {"freq.lst", "lpp\n   0\n", "freq.tex"},
        {"freq.lst", "lpp\n  -4\n", "freq.tex"},
        {"freq.lst", "best\n", "freq_best.tex"},
        {"freq.lst", "MHz\n", "freq_mhz.tex"},
        {"freq.lst", "GHz\n", "freq_ghz.tex"},
        // A later option overrides an earlier one; text from column 5 on is ignored.
        {"freq.lst", "GHz\nMHz comment\nlpp\n   1\nlpp\n   2   ignored\n", "freq_mhz_lpp2.tex"},
        {"freq.lst", "iau\n", "freq.tex"},
        {"int.lst", "", "int.tex"},
        {"int.lst", "iau\n", "int_iau.tex"},
        {"int.lst", "lpp\n   1\n", "int_lpp1.tex"},
    };
    for (const Case& c : cases) {
        copy_data(c.listing);
        control_for(c.listing, c.options);
        EXPECT_EQ(run("texout"), 0) << c.listing << " " << c.options;
        EXPECT_EQ(out_, kBanner + " <  " + c.listing + "\n >> " + c.listing + ".tex\n\n") << c.options;
        EXPECT_EQ(get(c.listing + ".tex"), data_text(c.expected)) << c.listing << " " << c.options;
        EXPECT_EQ(get(c.listing), data_text(c.listing)) << "the listing is only read";
    }
}

// Without a row the LaTeX file is not written: an earlier one keeps its bytes, a missing one is created
// empty.
TEST_F(TexOut, NoSelectedLineLeavesAnEarlierFileAsItWas) {
    std::string listing = data_text("freq.lst");
    std::string::size_type at = 0;
    while ((at = listing.find("  + 0", at)) != std::string::npos) listing[at + 2] = '-';
    put("none.lst", listing);
    control_for("none.lst");
    EXPECT_EQ(run("texout"), 0);
    EXPECT_TRUE(exists("none.lst.tex"));
    EXPECT_EQ(get("none.lst.tex"), "");
    put("none.lst.tex", "old table\n");
    EXPECT_EQ(run("texout"), 0);
    EXPECT_EQ(get("none.lst.tex"), "old table\n");
    // The run that writes rows writes the file from its start.
    copy_data("freq.lst");
    put("freq.lst.tex", std::string(5000, 'x') + "\n");
    control_for("freq.lst");
    EXPECT_EQ(run("texout"), 0);
    EXPECT_EQ(get("freq.lst.tex"), data_text("freq.tex"));
}

TEST_F(TexOut, EveryStop) {
    const std::string head_only = [] {
        const std::string l = ProgramRun::data_text("freq.lst");
        return l.substr(0, l.find("* POSITION"));
    }();
    const std::string freq = data_text("freq.lst");
    const std::string inten = data_text("int.lst");
    // The intensity listing cut after the position line of its first transition.
    const std::string cut_pair = inten.substr(0, inten.find("   0.1500E-20"));
    std::string bad_number = freq;
    bad_number.replace(bad_number.find("  1003.000000  +"), 13, "  1003.0x0000");
    std::string bad_level = freq;
    bad_level.replace(bad_level.find("   3 A2   1   4 A2   1"), 4, "   x");
    struct Case {
        std::string name, control, listing, message;
    } cases[] = {
        {"no control", "", "", " !!! ERROR OPENING CONTROL FILE\n"},
        {"no listing name", kTitle + "\n", "", " !!! INCOMPLETE CONTROL FILE\n"},
        {"lpp without count", kTitle + "\nl.lst\nlpp\n", freq, " !!! INCOMPLETE CONTROL FILE\n"},
        {"lpp count not a number", kTitle + "\nl.lst\nlpp\nten\n", freq, " !!! INCOMPLETE CONTROL FILE\n"},
        {"unknown option", kTitle + "\nl.lst\nbeat\n", freq, " !!! BAD OPTION IN CONTROL FILE\n"},
        {"empty option line", kTitle + "\nl.lst\nbest\n\n", freq, " !!! BAD OPTION IN CONTROL FILE\n"},
        {"keyword with a letter after it", kTitle + "\nl.lst\nMHzz\n", freq, " !!! BAD OPTION IN CONTROL FILE\n"},
        {"keyword after a blank", kTitle + "\nl.lst\n best\n", freq, " !!! BAD OPTION IN CONTROL FILE\n"},
        {"keyword in the wrong case", kTitle + "\nl.lst\nmhz\n", freq, " !!! BAD OPTION IN CONTROL FILE\n"},
        {"missing listing", kTitle + "\nl.lst\n", "",
         " <  l.lst\n !!! ERROR OPENING PREDICTION FILE : " + pad120("l.lst") + "\n"},
        {"empty listing", kTitle + "\nl.lst\n", "\n",
         " <  l.lst\n >> l.lst.tex\n !!! ERROR READING PREDICTION FILE : " + pad120("l.lst") + "\n"},
        {"listing ending in its head", kTitle + "\nl.lst\n", head_only,
         " <  l.lst\n >> l.lst.tex\n !!! ERROR READING PREDICTION FILE : " + pad120("l.lst") + "\n"},
        {"count that is not a number", kTitle + "\nl.lst\n", "\n\n\n\n\n  x2 text\n",
         " <  l.lst\n >> l.lst.tex\n !!! ERROR READING PREDICTION FILE : " + pad120("l.lst") + "\n"},
        {"position that is not a number", kTitle + "\nl.lst\n", bad_number,
         " <  l.lst\n >> l.lst.tex\n !!! ERROR READING PREDICTION FILE : " + pad120("l.lst") + "\n"},
        {"level that is not a number", kTitle + "\nl.lst\n", bad_level,
         " <  l.lst\n >> l.lst.tex\n !!! ERROR READING PREDICTION FILE : " + pad120("l.lst") + "\n"},
        {"end between position and strength", kTitle + "\nl.lst\n", cut_pair,
         " <  l.lst\n >> l.lst.tex\n !!! ERROR READING PREDICTION FILE : " + pad120("l.lst") + "\n"},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        if (!c.control.empty()) control(c.control);
        if (!c.listing.empty()) put("l.lst", c.listing);
        put("l.lst.tex", "old table\n");
        EXPECT_EQ(run("texout"), 1) << c.name;
        const std::string banner = c.control.empty() ? "" : kBanner;
        EXPECT_EQ(out_, banner + c.message + " !!! TEXOUT : STOP ON ERROR\n\n") << c.name;
        EXPECT_EQ(get("l.lst.tex"), "old table\n") << c.name;
        EXPECT_EQ(exists("l.lst"), !c.listing.empty()) << c.name << ": a missing listing is not created";
    }
}

TEST_F(TexOut, UnopenableLatexFileStops) {
    copy_data("freq.lst");
    fs::create_directory(dir_ / "freq.lst.tex");
    control_for("freq.lst");
    EXPECT_EQ(run("texout"), 1);
    EXPECT_EQ(out_, kBanner + " <  freq.lst\n >> freq.lst.tex\n !!! ERROR OPENING LaTeX FILE : freq.lst.tex" +
                        std::string(124 - 12, ' ') + "\n !!! TEXOUT : STOP ON ERROR\n\n");
}

}  // namespace
}  // namespace vorn::test
