// lns: the transition list from energy files and a transition-moment file of the octahedral package.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/fio/records.hpp"
#include "common/fio/text.hpp"
#include "packages/Merl/prog/ssp/trans_list.hpp"
#include "tests/support/merl_levels.hpp"
#include "tests/support/program_run.hpp"

namespace vorn::test {
namespace {

// Title line of the control file, echoed after "LNS    : " in the banner.
constexpr const char* kStamp = "lns test                        ";
const std::string kBanner = std::string("\nLNS    : ") + kStamp + "\n";
// The names come from the control lines P1, P0 and D10: EN_ plus each polyad for the energy files,
// and TR_<upper>m<lower>_<D10>_ for the moments. Each file read is marked "<" and trans.t is
// marked ">>".
const std::string kNames = " <  EN_P1_\n <  EN_P0_\n <  TR_P1mP0_D10_\n >> trans.t\n";
const std::string kStop = " !!! LNS    : STOP ON ERROR\n\n";

// Control layout: title, upper polyad, lower polyad, the D10 part of the moment file name, JMAX,
// then one option per line.
std::string control_text(const std::string& options = "", const std::string& jmax = "5") {
    return std::string(kStamp) + "\nP1\nP0\nD10\n" + jmax + "\n" + options;
}

// Upper polyad: block J=1 F1g (code 141), one level at 100 cm-1 with percentages 50, 50.
MerlEnergies upper() {
    MerlEnergies en;
    en.sublevels = {"upper sublevel 1", "upper sublevel 2"};
    // One percentage per sublevel. The 50 and 50 tie makes sublevel 2 dominant, as
    // DominantSublevels shows.
    en.blocks.push_back({1, 4, 1, {{100.0, {50, 50}}}});
    return en;
}
// Lower polyad: block J=0 A1g (code 11), one level at 0 with 100 %.
MerlEnergies lower() {
    MerlEnergies en;
    en.sublevels = {"lower sublevel 1"};
    en.blocks.push_back({0, 1, 1, {{0.0, {100}}}});
    return en;
}
MerlMoments moments(double tm = 0.5) {
    MerlMoments m;
    m.upper_sublevels = 2;
    m.lower_sublevels = 1;
    // A pair holds the upper block (J C P N), the lower block, and one row of moments per upper
    // level with one entry per lower level. The strength written is the moment squared, so 0.5
    // gives 0.25.
    m.pairs.push_back({{1, 4, 1, 1}, {0, 1, 1, 1}, {{tm}}});
    return m;
}

// Every record of a file.
std::vector<fio::Record> records(const std::string& path) {
    fio::RecordReader r;
    // A file that does not open counts as a test failure and yields no records.
    EXPECT_TRUE(r.open(path)) << path;
    std::vector<fio::Record> out;
    fio::Record rec;
    while (r.next(rec)) out.push_back(rec);
    return out;
}

// Records after the header of trans.t: two blocks of 8 records (one operator each), then NSVu, its texts,
// NSVl, its texts, JMAX, IDIP.
constexpr std::size_t kBlocks = 16;

// Members are public so that the setup lambdas of EveryStop can write files and control text in
// the fixture's directory.
class Lns : public ProgramRun {
public:
    fs::path dir() const { return dir_; }
    void ctl(const std::string& text) { control(text); }
    void standard(const std::string& options = "", const MerlMoments& tm = moments()) {
        write_merl_en(dir_ / "EN_P1_", upper());
        write_merl_en(dir_ / "EN_P0_", lower());
        write_merl_tm(dir_ / "TR_P1mP0_D10_", tm);
        control(control_text(options));
    }
    std::vector<merl::TransitionRecord> transitions(std::size_t nsvu = 2, std::size_t nsvl = 1) {
        auto recs = records(path("trans.t"));
        // Header length traced for the defaults: 16 block records, one NSVu, two upper texts, one
        // NSVl, one lower text, JMAX and IDIP make 23. Transitions therefore start at record 23,
        // each 72 bytes long.
        const std::size_t head = kBlocks + 1 + nsvu + 1 + nsvl + 2;
        EXPECT_GE(recs.size(), head);
        std::vector<merl::TransitionRecord> out;
        for (std::size_t k = head; k < recs.size(); ++k) {
            EXPECT_EQ(recs[k].size(), 72u);
            out.push_back(merl::read_transition(recs[k]));
        }
        return out;
    }
};

TEST_F(Lns, OneTransitionHeaderAndRecord) {
    standard();
    ASSERT_EQ(run("lns"), 0) << out_;
    EXPECT_EQ(out_, kBanner + kNames + "\n");
    auto recs = records(path("trans.t"));
    // 23 header records plus the one transition.
    ASSERT_EQ(recs.size(), kBlocks + 1 + 2 + 1 + 1 + 2 + 1);
    // The H block is the upper energy file's, the T block the moment file's.
    EXPECT_EQ(recs[0].text(112), fio::pad("H header 1", 112));
    EXPECT_EQ(recs[8].text(112), fio::pad("T header 1", 112));
    EXPECT_EQ(recs[15].text(49), fio::pad("moment one", 49));
    EXPECT_EQ(recs[16].size(), 4u);
    EXPECT_EQ(recs[16].i32(), 2);
    EXPECT_EQ(recs[17].text(96), fio::pad("upper sublevel 1", 96));
    // NSVl, after NSVu at record 16 and the two upper texts at records 17 and 18.
    EXPECT_EQ(recs[19].i32(), 1);
    EXPECT_EQ(recs[20].text(96), fio::pad("lower sublevel 1", 96));
    EXPECT_EQ(recs[21].i32(), 5);  // JMAX
    EXPECT_EQ(recs[22].i32(), 1);  // IDIP
    auto t = merl::read_transition(recs[23]);
    EXPECT_EQ(recs[23].size(), 72u);
    // The lower level's single sublevel is dominant at 100 %. The upper tie at 50 % resolves to
    // sublevel 2.
    EXPECT_EQ((std::vector<int>{t.jl, t.cl, t.pl, t.nl, t.isvl, t.pctl}), (std::vector<int>{0, 1, 1, 1, 1, 100}));
    EXPECT_EQ((std::vector<int>{t.ju, t.cu, t.pu, t.nu, t.isvu, t.pctu}), (std::vector<int>{1, 4, 1, 1, 2, 50}));
    EXPECT_EQ(t.el, 0.0);
    EXPECT_EQ(t.freq, 100.0);
    EXPECT_EQ(t.s, 0.25);
    EXPECT_EQ(get("debug.t"), "LNS    => MXENI= 1\n");
}

TEST_F(Lns, UnitsAndWindow) {
    struct Case {
        std::string options;
        std::vector<double> freq;  // positions written; empty: none
        int idip = 1;
    };
    // MHz multiplies the 100 cm-1 position by 29979.2458, giving 2997924.58, and GHz multiplies it
    // by 29.9792458. The window keeps a position only strictly between its bounds, so 100 is
    // dropped when it equals FMIN or FMAX. The unit and range options may come in either order.
    const std::vector<Case> cases = {
        {"", {100.0}},
        {"MHz\n", {2997924.58}},
        {"GHz\n", {2997.92458}},
        {"range\n50\n150\n", {100.0}},
        {"range\n100\n200\n", {}},          // FMIN is excluded
        {"range\n0\n100\n", {}},            // FMAX is excluded
        {"range\n 50.0 \n\n150\n", {100.0}},  // list-directed reads skip a blank line
        {"MHz\nrange\n1\n3.0e6\n", {2997924.58}},
        {"range\n1\n3.0e6\nMHz   \n", {2997924.58}},  // the window applies to the converted position
    };
    for (const auto& c : cases) {
        standard(c.options);
        ASSERT_EQ(run("lns"), 0) << c.options << out_;
        auto t = transitions();
        // An empty freq list means the window dropped the only transition.
        ASSERT_EQ(t.size(), c.freq.size()) << c.options;
        for (std::size_t k = 0; k < t.size(); ++k) EXPECT_DOUBLE_EQ(t[k].freq, c.freq[k]) << c.options;
    }
}

TEST_F(Lns, PolarizabilityReadsTpAndWritesIdipZero) {
    write_merl_en(dir_ / "EN_P1_", upper());
    write_merl_en(dir_ / "EN_P0_", lower());
    // With pol the moment file is TP_ rather than TR_, and IDIP (record 22) becomes 0.
    write_merl_tm(dir_ / "TP_P1mP0_D10_", moments());
    control(control_text("pol\n"));
    ASSERT_EQ(run("lns"), 0) << out_;
    EXPECT_EQ(out_, kBanner + " <  EN_P1_\n <  EN_P0_\n <  TP_P1mP0_D10_\n >> trans.t\n\n");
    auto recs = records(path("trans.t"));
    EXPECT_EQ(recs[22].i32(), 0);
    EXPECT_EQ(transitions().size(), 1u);
}

TEST_F(Lns, DominantSublevels) {
    struct Case {
        std::vector<std::int32_t> pct;
        int isv, share;
    };
    // The dominant sublevel is the one with the largest percentage, and on a tie the later one:
    // {50, 50} and {0, 0} both give sublevel 2, the latter with share 0.
    const std::vector<Case> cases = {
        {{50, 50}, 2, 50}, {{60, 40}, 1, 60}, {{0, 0}, 2, 0}, {{10, 90}, 2, 90},
    };
    for (const auto& c : cases) {
        MerlEnergies up = upper();
        up.blocks[0].levels[0].pct = c.pct;
        MerlEnergies lo = lower();
        // Two lower sublevels let the same percentage vector fit both files. The moment file's
        // lower count is raised to match below, since a mismatch stops with INCOMPATIBLE SUBLEVEL
        // NUMBERS.
        lo.sublevels = {"a", "b"};
        lo.blocks[0].levels[0].pct = c.pct;
        write_merl_en(dir_ / "EN_P1_", up);
        write_merl_en(dir_ / "EN_P0_", lo);
        MerlMoments tm = moments();
        tm.lower_sublevels = 2;
        write_merl_tm(dir_ / "TR_P1mP0_D10_", tm);
        control(control_text());
        ASSERT_EQ(run("lns"), 0) << out_;
        auto t = transitions(2, 2);
        ASSERT_EQ(t.size(), 1u);
        EXPECT_EQ(t[0].isvu, c.isv);
        EXPECT_EQ(t[0].pctu, c.share);
        EXPECT_EQ(t[0].isvl, c.isv);
        EXPECT_EQ(t[0].pctl, c.share);
    }
}

TEST_F(Lns, NoSublevelsGiveZeroDominant) {
    MerlEnergies up = upper(), lo = lower();
    up.sublevels.clear();
    up.blocks[0].levels[0].pct.clear();
    lo.sublevels.clear();
    lo.blocks[0].levels[0].pct.clear();
    write_merl_en(dir_ / "EN_P1_", up);
    write_merl_en(dir_ / "EN_P0_", lo);
    MerlMoments tm = moments();
    tm.upper_sublevels = tm.lower_sublevels = 0;
    write_merl_tm(dir_ / "TR_P1mP0_D10_", tm);
    control(control_text());
    ASSERT_EQ(run("lns"), 0) << out_;
    // With no sublevels the header drops to 20 records, and the dominant index and share are both
    // written as 0.
    auto t = transitions(0, 0);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ((std::vector<int>{t[0].isvu, t[0].pctu, t[0].isvl, t[0].pctl}), (std::vector<int>{0, 0, 0, 0}));
}

// Several blocks: zero moments skipped, lower levels taken by position, an upper block used by two
// consecutive block pairs, a skipped upper block, and the end at the first J' beyond JMAX.
TEST_F(Lns, BlocksZeroMomentsAndJmax) {
    // The first pair has upper block 141 (two levels) against lower 11: the zero moment of level 1
    // is skipped, and level 2 gives 110 - 0 = 110 with strength 2 squared = 4. The second pair
    // reuses 141 against 152: the moments 1 and 3 give 100 - 10 = 90 and 110 - 20 = 90, strengths
    // 1 and 9, and the zeros are skipped. The third pair, 232 against 152, gives 190 and 180. The
    // fourth pair ends the run, so 351 is never reached.
    MerlEnergies up;
    up.sublevels = {"u"};
    up.blocks.push_back({0, 1, 1, {{50.0, {100}}}});                    // 11, never used
    up.blocks.push_back({1, 4, 1, {{100.0, {100}}, {110.0, {100}}}});  // 141
    up.blocks.push_back({2, 3, 2, {{200.0, {100}}}});                   // 232
    up.blocks.push_back({3, 5, 1, {{300.0, {100}}}});                   // 351
    MerlEnergies lo;
    lo.sublevels = {"l"};
    lo.blocks.push_back({0, 1, 1, {{0.0, {100}}}});                 // 11
    lo.blocks.push_back({1, 5, 2, {{10.0, {100}}, {20.0, {100}}}});  // 152
    write_merl_en(dir_ / "EN_P1_", up);
    write_merl_en(dir_ / "EN_P0_", lo);
    MerlMoments tm;
    tm.pairs.push_back({{1, 4, 1, 2}, {0, 1, 1, 1}, {{0.0}, {2.0}}});
    tm.pairs.push_back({{1, 4, 1, 2}, {1, 5, 2, 2}, {{1.0, 0.0}, {0.0, 3.0}}});
    tm.pairs.push_back({{2, 3, 2, 1}, {1, 5, 2, 2}, {{1.0, 1.0}}});
    tm.pairs.push_back({{4, 1, 1, 1}, {0, 1, 1, 1}, {{1.0}}});  // J' = 4 > JMAX = 3: the end
    tm.pairs.push_back({{3, 5, 1, 1}, {0, 1, 1, 1}, {{1.0}}});
    write_merl_tm(dir_ / "TR_P1mP0_D10_", tm);
    control(control_text("", "3"));
    ASSERT_EQ(run("lns"), 0) << out_;
    auto t = transitions(1, 1);
    ASSERT_EQ(t.size(), 5u);
    const std::vector<std::vector<double>> want = {
        {1, 2, 0, 1, 110, 4}, {1, 1, 1, 1, 90, 1}, {1, 2, 1, 2, 90, 9}, {2, 1, 1, 1, 190, 1}, {2, 1, 1, 2, 180, 1}};
    for (std::size_t k = 0; k < t.size(); ++k) {
        std::vector<double> got = {double(t[k].ju), double(t[k].nu), double(t[k].jl), double(t[k].nl), t[k].freq, t[k].s};
        EXPECT_EQ(got, want[k]) << k;
    }
    // el is the lower level's energy, 20 for level 2 of block 152.
    EXPECT_EQ(t[2].el, 20.0);
    EXPECT_EQ(get("debug.t"), "LNS    => MXENI= 3\n");
}

TEST_F(Lns, SameEnergyFileServesBothSides) {
    MerlEnergies en;
    en.sublevels = {"s1", "s2", "s3"};
    en.blocks.push_back({0, 1, 1, {{0.0, {100, 0, 0}}}});
    en.blocks.push_back({1, 4, 1, {{100.0, {0, 30, 70}}}});
    write_merl_en(dir_ / "EN_P1_", en);
    MerlMoments tm;
    tm.upper_sublevels = tm.lower_sublevels = 3;
    tm.pairs.push_back({{1, 4, 1, 1}, {0, 1, 1, 1}, {{0.5}}});
    tm.pairs.push_back({{1, 4, 1, 1}, {1, 4, 1, 1}, {{0.5}}});  // zero position: outside (0, 1e10)
    write_merl_tm(dir_ / "TR_P1mP1_D10_", tm);
    // Upper and lower polyad are both P1, so one energy file serves both sides and the moment file
    // is TR_P1mP1_D10_.
    control(std::string(kStamp) + "\nP1\nP1\nD10\n5\n");
    ASSERT_EQ(run("lns"), 0) << out_;
    EXPECT_EQ(out_, kBanner + " <  EN_P1_\n <  EN_P1_\n <  TR_P1mP1_D10_\n >> trans.t\n\n");
    auto recs = records(path("trans.t"));
    // NSVu at record 16 is 3, so NSVl comes at 16 + 1 + 3 = 20 and its first text at 21.
    EXPECT_EQ(recs[16].i32(), 3);
    EXPECT_EQ(recs[20].i32(), 3);
    EXPECT_EQ(recs[21].text(96), fio::pad("s1", 96));
    auto t = transitions(3, 3);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].freq, 100.0);
    EXPECT_EQ(t[0].isvu, 3);
    // The upper dominant is sublevel 3 at 70 % and the lower dominant is sublevel 1 at 100 %.
    EXPECT_EQ(t[0].isvl, 1);
    EXPECT_EQ(get("debug.t"), "LNS    => MXENI= 2\n");
}

TEST_F(Lns, EveryStop) {
    // Names in the open-failure lines are padded to 120 columns: 114 blanks after the 6 characters
    // of EN_P1_, and 107 after the 13 of TP_P1mP0_D10_.
    const std::string pad120 = std::string(120 - 6, ' ');
    struct Case {
        std::string name;
        std::function<void(Lns&)> setup;
        std::string out;
    };
    auto with = [](const std::string& options) { return [options](Lns& t) { t.standard(options); }; };
    // Each moments_with case changes one field of the default pair and keeps the standard energy
    // files. The upper file holds only block 141 and the lower only block 11, so any other block
    // is not found; a changed N no longer matches the energy block; and C 6 or P 0 stops as an
    // invalid block.
    auto moments_with = [](std::function<void(MerlMoments&)> f) {
        return [f](Lns& t) {
            MerlMoments m = moments();
            f(m);
            t.standard("", m);
        };
    };
    // Control-file errors found after the title print the banner first, while a missing control
    // file stops before it. Options are matched exactly: a second unit, a repeated unit, a wrong
    // case, a leading blank, a blank line, or a range missing a bound all stop as incomplete.
    const std::string incomplete = kBanner + " !!! INCOMPLETE CONTROL FILE\n" + kStop;
    const std::vector<Case> cases = {
        {"no control", [](Lns&) {}, " !!! ERROR OPENING CONTROL FILE\n" + kStop},
        {"no JMAX", [](Lns& t) { t.ctl(std::string(kStamp) + "\nP1\nP0\nD10\n"); }, incomplete},
        {"two units", with("MHz\nGHz\n"), incomplete},
        {"same unit twice", with("MHz\nMHz\n"), incomplete},
        {"unknown option", with("Pol\n"), incomplete},
        {"leading blank", with(" pol\n"), incomplete},
        {"blank line", with("\n"), incomplete},
        {"range without FMAX", with("range\n10\n"), incomplete},
        {"range without values", with("range\n"), incomplete},
        {"no upper file", [](Lns& t) { t.ctl(control_text()); },
         kBanner + kNames + " !!! ERROR OPENING UPPER EIGENVAL. AND VECT. FILE: EN_P1_" + pad120 + "\n" + kStop},
        {"no lower file",
         [](Lns& t) {
             write_merl_en(t.dir() / "EN_P1_", upper());
             t.ctl(control_text());
         },
         kBanner + kNames + " !!! ERROR OPENING LOWER EIGENVAL. AND VECT. FILE: EN_P0_" + pad120 + "\n" + kStop},
        {"no TP file",
         [](Lns& t) {
             // standard writes a TR_ file, so with pol the TP_ file it needs is missing.
             t.standard("pol\n");
         },
         kBanner + " <  EN_P1_\n <  EN_P0_\n <  TP_P1mP0_D10_\n >> trans.t\n" +
             " !!! ERROR OPENING DIPOLE MOMENT FILE: TP_P1mP0_D10_" + std::string(120 - 13, ' ') + "\n" + kStop},
        {"upper count", moments_with([](MerlMoments& m) { m.upper_sublevels = 3; }),
         kBanner + kNames + " !!! INCOMPATIBLE SUBLEVEL NUMBERS\n" + kStop},
        {"lower count", moments_with([](MerlMoments& m) { m.lower_sublevels = 2; }),
         kBanner + kNames + " !!! INCOMPATIBLE SUBLEVEL NUMBERS\n" + kStop},
        {"upper block missing", moments_with([](MerlMoments& m) { m.pairs[0].up = {3, 4, 2, 1}; }),
         kBanner + kNames + " !!! UPPER LEVEL OF   3 F1u-  0 A1g TRANSITION NOT FOUND IN:\nEN_P1_\n" + kStop},
        {"upper block passed", moments_with([](MerlMoments& m) { m.pairs[0].up = {1, 3, 1, 1}; }),
         kBanner + kNames + " !!! UPPER LEVEL OF   1 E g-  0 A1g TRANSITION NOT FOUND IN:\nEN_P1_\n" + kStop},
        {"lower block missing", moments_with([](MerlMoments& m) { m.pairs[0].lo = {0, 2, 1, 1}; }),
         kBanner + kNames + " !!! LOWER LEVEL OF   1 F1g-  0 A2g TRANSITION NOT FOUND IN:\nEN_P0_\n" + kStop},
        {"upper size", moments_with([](MerlMoments& m) { m.pairs[0].up.n = 2; }),
         kBanner + kNames +
             " !!! INCONSISTENT NUMBER OF LEVELS (   2   1)\n !!! FOR UPPER LEVEL OF   1 F1g-  0 A1g TRANSITION IN:\n"
             "TR_P1mP0_D10_\nAND   1 F1g IN:\nEN_P1_\n" + kStop},
        {"lower size", moments_with([](MerlMoments& m) { m.pairs[0].lo.n = 3; }),
         kBanner + kNames +
             " !!! INCONSISTENT NUMBER OF LEVELS (   3   1)\n !!! FOR LOWER LEVEL OF   1 F1g-  0 A1g TRANSITION IN:\n"
             "TR_P1mP0_D10_\nAND   0 A1g IN:\nEN_P0_\n" + kStop},
        {"moment records end", moments_with([](MerlMoments& m) { m.pairs[0].records = 0; }),
         kBanner + kNames + " !!! DIPOLE MOMENT FILE => UNEXPECTED EOF\n" + kStop},
        {"bad species", moments_with([](MerlMoments& m) { m.pairs[0].lo.c = 6; }),
         kBanner + kNames + " !!! INVALID BLOCK IN TR_P1mP0_D10_ : J C P N = 0 6 1 1\n" + kStop},
        {"bad parity", moments_with([](MerlMoments& m) { m.pairs[0].up.p = 0; }),
         kBanner + kNames + " !!! INVALID BLOCK IN TR_P1mP0_D10_ : J C P N = 1 4 0 1\n" + kStop},
        {"lower level record missing",
         [](Lns& t) {
             t.standard();
             MerlEnergies lo = lower();
             // The lower block claims two levels but holds one level record, so the read runs out.
             lo.blocks[0].n = 2;
             write_merl_en(t.dir() / "EN_P0_", lo);
         },
         kBanner + kNames + " !!! LOWER LEVEL FILE => UNEXPECTED EOF\n" + kStop},
        {"upper level record missing",
         [](Lns& t) {
             t.standard();
             MerlEnergies up = upper();
             up.blocks[0].levels.clear();
             // The upper block claims one level but holds no level record.
             up.blocks[0].n = 1;
             write_merl_en(t.dir() / "EN_P1_", up);
         },
         kBanner + kNames + " !!! UPPER LEVEL FILE => UNEXPECTED EOF\n" + kStop},
        {"negative block size",
         [](Lns& t) {
             t.standard();
             MerlEnergies lo = lower();
             // N = -1 is rejected, and the block's J C P N are shown in the message.
             lo.blocks[0].n = -1;
             lo.blocks[0].levels.clear();
             write_merl_en(t.dir() / "EN_P0_", lo);
         },
         kBanner + kNames + " !!! INVALID BLOCK IN EN_P0_ : J C P N = 0 1 1 -1\n" + kStop},
        {"energy file without its block",
         [](Lns& t) {
             t.standard();
             fio::RecordWriter w;
             // EN_P1_ is written anew with a single H header record and no block, so the first
             // block read meets the end of the file.
             w.open((t.dir() / "EN_P1_").string());
             fio::RecordBuilder b;
             w.write(b.text("H header 1", 112));
         },
         kBanner + kNames + " !!! UNEXPECTED EOF IN IOPBB0\n" + kStop},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty directory, so no file from the previous case is found.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.setup(*this);
        // Every stop exits with status 1.
        EXPECT_EQ(run("lns"), 1) << c.name;
        EXPECT_EQ(out_, c.out) << c.name;
    }
}

}  // namespace
}  // namespace vorn::test
