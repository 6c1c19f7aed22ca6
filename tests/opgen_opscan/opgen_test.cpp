// opgen run in scratch directories on small Pyxane-layout models: the console, the parameter file
// against committed expected files and, independently, parsed back and compared with the model files
// and the skeleton it was made from; then every failure, which must leave no parameter file behind.
#include <cmath>
#include <functional>
#include <map>
#include <optional>

#include "common/fio/textfile.hpp"
#include "common/param/param_file.hpp"
#include "ops_helpers.hpp"

namespace {

using namespace vorn::test;
namespace param = vorn::param;

const std::string kBanner = "\nOPGEN  : " + kStamp + "\n";
const std::string kStop = " !!! OPGEN  : STOP ON ERROR\n\n";
const std::string kOpenH = " !!! ERROR OPENING VIBRATIONAL REDUCED MATRIX ELEMENTS FILE (HAMILTONIAN)\n";
const std::string kReadH = " !!! ERROR READING VIBRATIONAL REDUCED MATRIX ELEMENTS FILE (HAMILTONIAN)\n";
const std::string kOpenT = " !!! ERROR OPENING VIBRATIONAL REDUCED MATRIX ELEMENTS FILE (TRANSITION MOMENT)\n";
const std::string kReadT = " !!! ERROR READING VIBRATIONAL REDUCED MATRIX ELEMENTS FILE (TRANSITION MOMENT)\n";
const std::string kBadLines = " !!! BAD NUMBER OF LINES IN CONTROL FILE\n";

// The operator lines of a model file as the test reads them: the lines after the one that follows
// the " ROVIBRATIONAL OPERATORS" line.
std::vector<std::string> model_operators(const std::string& text) {
    const auto l = split_lines(text);
    for (std::size_t i = 0; i < l.size(); ++i)
        if (l[i].find(" ROVIBRATIONAL OPERATORS") == 4) return {l.begin() + static_cast<long>(i) + 2, l.end()};
    ADD_FAILURE() << "no operator list";
    return {};
}

std::string pad(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

// The Pyxane descriptor of a model line worked out digit by digit: columns 1-44, a blank, the sum of
// the power digits of columns 16-21 and 27-32 ("*" from 10), column 7.
std::string pyxane_descriptor(const std::string& model_line) {
    const std::string m = pad(model_line, 112);
    int sum = 0;
    for (int col : {16, 17, 18, 19, 20, 21, 27, 28, 29, 30, 31, 32}) sum += m[col - 1] == ' ' ? 0 : m[col - 1] - '0';
    return m.substr(0, 44) + " " + (sum >= 10 ? std::string("*") : std::to_string(sum)) + m.substr(6, 1);
}

// The operator part of a parsed parameter file against the model's operator lines.
void expect_operators(const param::Part& part, const std::vector<std::string>& model_ops) {
    ASSERT_EQ(part.count, static_cast<int>(model_ops.size()));
    ASSERT_EQ(part.ops.size(), model_ops.size());
    for (std::size_t i = 0; i < model_ops.size(); ++i) {
        const param::Op& op = part.ops[i];
        EXPECT_EQ(op.name, pyxane_descriptor(model_ops[i]) + "     0 ") << "operator " << i + 1;
        EXPECT_EQ(op.value, 0.0);
        EXPECT_EQ(op.sdev, 0.0);
        EXPECT_FALSE(std::signbit(op.value) || std::signbit(op.sdev));
    }
}

param::ParamFile parse_back(const std::string& path) {
    fio::TextReader in(path);
    param::ParamFile pf;
    EXPECT_EQ(param::read_file(in, param::Layout::of(vorn::Package::Pyxane), pf), fio::ReadStatus::Ok);
    return pf;
}

class Opgen : public Work {
protected:
    void SetUp() override {
        Work::SetUp();
        copy_package("pyxane");
        skel_ = split_lines(slurp(data_path() / "pyxane" / "Pa_skel"));
        for (auto& l : skel_) l = pad(l, 112);
    }
    // Line n (1-based) of the skeleton as a 112-character text.
    const std::string& skel(int n) const { return skel_[static_cast<std::size_t>(n - 1)]; }

    // The H header of a parsed file against the skeleton and the scheme line.
    void expect_h_header(const param::Part& h, const std::string& scheme) {
        EXPECT_EQ(h.head[0], skel(1));  // cut to 112 columns
        EXPECT_EQ(h.head[1], skel(2));
        EXPECT_EQ(h.head[2], pad(scheme, 112));
        EXPECT_EQ(h.head[3], skel(4));
        EXPECT_EQ(h.head[4], pad(skel(5).substr(4), 112));
        EXPECT_EQ(h.head[5], skel(6));
        EXPECT_EQ(h.head[6], kStamp + skel(7).substr(32));
    }

    std::vector<std::string> skel_;
};

TEST_F(Opgen, HamiltonianFile) {
    control(control5("P2", "D446", "", "Pa_P2"));
    ASSERT_EQ(run("opgen"), 0);
    EXPECT_EQ(out_, kBanner + " <  MH_P2_D446\n <  Pa_skel\n >> Pa_P2\n\n");
    EXPECT_EQ(get("Pa_P2"), slurp(data_path() / "expected" / "Pa_P2"));

    // Mode maxima 0 1 2 0 3 11 of the four levels; the scheme line keeps its trailing blank.
    const std::string scheme = "P2 D446        0 1 2 0 3 * ";
    EXPECT_EQ(split_lines(get("Pa_P2"))[2], scheme);
    const param::ParamFile pf = parse_back((dir_ / "Pa_P2").string());
    EXPECT_FALSE(pf.t.has_value());
    expect_h_header(pf.h, scheme);
    const auto ops = model_operators(get("MH_P2_D446"));
    expect_operators(pf.h, ops);
    // Operator 6 has power digits 5 and 5: its vibrational degree is "*" in column 46.
    EXPECT_EQ(pf.h.ops.at(5).name.substr(45, 2), "*4");
}

TEST_F(Opgen, TransitionFile) {
    control(control8("pol"));
    ASSERT_EQ(run("opgen"), 0);
    EXPECT_EQ(out_, kBanner + " <  MH_P2_D446\n <  MH_P3_D4466\n <  ./Pa_skel\n >> Pa_P3mP2\n <  MP_P3mP2_D122\n\n");
    EXPECT_EQ(get("Pa_P3mP2"), slurp(data_path() / "expected" / "Pa_P3mP2"));

    // Upper maxima 1 0 3 0 1 0; the order label cut to the lower polyad P2 is D446.
    const std::string scheme = "P3 D4466       1 0 3 0 1 0 P2 D446        0 1 2 0 3 * D122        pol";
    EXPECT_EQ(scheme.size(), 69u);
    EXPECT_EQ(split_lines(get("Pa_P3mP2"))[2], scheme);
    const param::ParamFile pf = parse_back((dir_ / "Pa_P3mP2").string());
    expect_h_header(pf.h, scheme);
    expect_operators(pf.h, model_operators(get("MH_P3_D4466")));
    ASSERT_TRUE(pf.t.has_value());
    const param::Part& t = *pf.t;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(t.head[static_cast<std::size_t>(i)], skel(8 + i));
    EXPECT_EQ(t.head[4], pad(skel(12).substr(4), 112));
    EXPECT_EQ(t.head[5], skel(13));
    EXPECT_EQ(t.head[6], skel(14));  // no stamp in T7
    expect_operators(t, model_operators(get("MP_P3mP2_D122")));
}

TEST_F(Opgen, DipoleKindTakesTheDipoleModel) {
    control(control8("dipole"));  // only the first three characters count
    ASSERT_EQ(run("opgen"), 0);
    EXPECT_EQ(out_, kBanner + " <  MH_P2_D446\n <  MH_P3_D4466\n <  ./Pa_skel\n >> Pa_P3mP2\n <  MD_P3mP2_D122\n\n");
    const param::ParamFile pf = parse_back((dir_ / "Pa_P3mP2").string());
    EXPECT_EQ(fio::trim(pf.h.head[2]).substr(66), "dip");
    ASSERT_TRUE(pf.t.has_value());
    expect_operators(*pf.t, model_operators(get("MD_P3mP2_D122")));
}

TEST_F(Opgen, PolyadLabelsCountByTheirFirstThreeCharacters) {
    // The rest of an 11-character polyad label is read and dropped: file names and scheme line as for
    // plain P3 and P2.
    control(kTitle + "\nP3 upper\nD4466\nP2 lower\nD122\npol\n.\nPa_P3mP2\n");
    ASSERT_EQ(run("opgen"), 0);
    EXPECT_EQ(out_, kBanner + " <  MH_P2_D446\n <  MH_P3_D4466\n <  ./Pa_skel\n >> Pa_P3mP2\n <  MP_P3mP2_D122\n\n");
    EXPECT_EQ(get("Pa_P3mP2"), slurp(data_path() / "expected" / "Pa_P3mP2"));
    control(control5("P2 of four levels", "D446", "", "Pa_P2"));
    ASSERT_EQ(run("opgen"), 0);
    EXPECT_EQ(out_, kBanner + " <  MH_P2_D446\n <  Pa_skel\n >> Pa_P2\n\n");
    EXPECT_EQ(get("Pa_P2"), slurp(data_path() / "expected" / "Pa_P2"));
}

TEST_F(Opgen, ModelWithoutLevelsOrOperators) {
    // No level line: every maximum is 0. A count of 0: the part is its seven header lines.
    put("MH_P0_D4", "h1\nh2\n\nstamp\n\n POLYAD NUMBER :  0\n\n   0 ROVIBRATIONAL OPERATORS\n\n");
    control(control5("P0", "D4", ".", "Pa_P0"));
    ASSERT_EQ(run("opgen"), 0);
    const auto l = split_lines(get("Pa_P0"));
    ASSERT_EQ(l.size(), 7u);
    EXPECT_EQ(l[2], "P0 D4          0 0 0 0 0 0 ");
    EXPECT_EQ(l[4], "   0 Hamiltonian operators (the count is replaced)");
    // The count line right after the level lines, and a model file without a final newline.
    put("MH_P1_D44",
        "h1\nh2\n\nstamp\n\n POLYAD NUMBER :  1\n\n     (v1;v2;v3;v4;v5;v6) = ( 0; 0; 1; 0; 0; 0)\n"
        "   1 ROVIBRATIONAL OPERATORS\n\n   1  2(0,A1 ) 001000 A1  001000 A1  A1  A1 ");
    control(control5("P1", "D44", ".", "Pa_P1"));
    ASSERT_EQ(run("opgen"), 0);
    const auto m = split_lines(get("Pa_P1"));
    ASSERT_EQ(m.size(), 8u);
    EXPECT_EQ(m[2], "P1 D44         0 0 1 0 0 0 ");
    EXPECT_EQ(m[7], "   1  2(0,A1 ) 001000 A1  001000 A1  A1  A1  22     0  0.00000000000E+00 0.0000000E+00");
}

TEST_F(Opgen, SkeletonDirectory) {
    fs::create_directory(dir_ / "sk");
    fs::copy_file(data_path() / "pyxane" / "Pa_skel", dir_ / "sk" / "Pa_skel");
    truncate_lines("sk/Pa_skel", 7);  // seven lines serve a Hamiltonian file
    struct Row {
        std::string dir, shown;
    };
    for (const Row& r : {Row{"", "Pa_skel"}, Row{"   ", "Pa_skel"}, Row{".", "./Pa_skel"}, Row{"sk", "sk/Pa_skel"},
                         Row{"sk     ", "sk/Pa_skel"}}) {
        control(control5("P2", "D446", r.dir, "Pa_P2"));
        EXPECT_EQ(run("opgen"), 0) << r.dir;
        EXPECT_EQ(out_, kBanner + " <  MH_P2_D446\n <  " + r.shown + "\n >> Pa_P2\n\n") << "[" << r.dir << "]";
        EXPECT_EQ(get("Pa_P2"), slurp(data_path() / "expected" / "Pa_P2"));
    }
}

TEST_F(Opgen, OverwritesAnOlderFileWhole) {
    std::string old;
    for (int i = 0; i < 50; ++i) old += std::string(120, 'x') + "\n";
    put("Pa_P2", old);
    control(control5("P2", "D446", "", "Pa_P2"));
    ASSERT_EQ(run("opgen"), 0);
    EXPECT_EQ(get("Pa_P2"), slurp(data_path() / "expected" / "Pa_P2"));
}

// Every failure: its console lines and exit status 1, and an older parameter file of the same name left
// as it was (no run that fails writes a parameter file).
TEST_F(Opgen, Failures) {
    const std::string h5 = control5("P2", "D446", "", "Pa_out");
    const std::string t8 = control8("pol", "Pa_out");
    const std::string h_in = kBanner + " <  MH_P2_D446\n";
    const std::string t_in = kBanner + " <  MH_P2_D446\n <  MH_P3_D4466\n <  ./Pa_skel\n";
    const std::string kOld = "an older parameter file\n";
    struct Case {
        const char* what;
        std::optional<std::string> control;  // none: no control file
        std::function<void()> prepare;
        std::string out;
    };
    const auto none = [] {};
    const std::vector<Case> cases = {
        {"no control file", std::nullopt, none, " !!! ERROR OPENING CONTROL FILE\n" + kStop},
        {"six lines", h5 + "extra\n", none, kBadLines + kStop},
        {"an empty sixth line counts", h5 + "\n", none, kBadLines + kStop},
        {"seven lines", t8.substr(0, t8.rfind("Pa_out")), none, kBadLines + kStop},
        {"nine lines", t8 + "x\n", none, kBadLines + kStop},
        {"four lines", control5("P2", "D446", "", "x").substr(0, 20), none, kBadLines + kStop},
        {"label leaving the directory", control5("P2", "../D446", "", "Pa_out"), none,
         kBanner + " !!! INVALID LABEL IN FILE NAME : ../D446\n" + kStop},
        {"backslash in a lower label", kTitle + "\nP3\nD4466\nP2\\x\nD122\npol\n.\nPa_out\n", none,
         kBanner + " !!! INVALID LABEL IN FILE NAME : P2\\\n" + kStop},  // the label as used: 3 characters
        {"lower polyad without its number", kTitle + "\nP3\nD4466\nPx\nD122\npol\n.\nPa_out\n", none,
         kBanner + " !!! ERROR READING control LINE 4\n" + kStop},
        {"model file missing", h5, [&] { fs::remove(dir_ / "MH_P2_D446"); }, h_in + kOpenH + kStop},
        {"lower model file missing", t8, [&] { fs::remove(dir_ / "MH_P2_D446"); }, h_in + kOpenH + kStop},
        {"upper model file missing", t8, [&] { fs::remove(dir_ / "MH_P3_D4466"); },
         h_in + " <  MH_P3_D4466\n" + kOpenH + kStop},
        {"quantum number not a number", h5,
         [&] { edit_line("MH_P2_D446", 9, "     (v1;v2;v3;v4;v5;v6) = ( 0; x; 1; 0; 1; 0)"); }, h_in + kReadH + kStop},
        {"lower quantum number not a number", t8,
         [&] { edit_line("MH_P2_D446", 9, "     (v1;v2;v3;v4;v5;v6) = ( 0; x; 1; 0; 1; 0)"); }, h_in + kReadH + kStop},
        {"no operator list", h5, [&] { edit_line("MH_P2_D446", 19, "   7 ROVIBRONIC OPERATORS"); },
         h_in + kReadH + kStop},
        {"count not a number", h5, [&] { edit_line("MH_P2_D446", 19, "  7x ROVIBRATIONAL OPERATORS"); },
         h_in + kReadH + kStop},
        {"negative count", h5, [&] { edit_line("MH_P2_D446", 19, "  -7 ROVIBRATIONAL OPERATORS"); },
         h_in + kReadH + kStop},
        {"fewer operator lines than announced", h5, [&] { truncate_lines("MH_P2_D446", 26); }, h_in + kReadH + kStop},
        {"power digit not a digit", h5,
         [&] { edit_line("MH_P2_D446", 21, "   1  0(0,A1 ) 00-000 A1  000000 A1  A1  A1 "); }, h_in + kReadH + kStop},
        {"skeleton missing", h5, [&] { fs::remove(dir_ / "Pa_skel"); },
         h_in + " <  Pa_skel\n !!! ERROR OPENING SKELETON PARAMETER FILE\n" + kStop},
        {"skeleton of six lines", h5, [&] { truncate_lines("Pa_skel", 6); },
         h_in + " <  Pa_skel\n !!! ERROR READING SKELETON PARAMETER FILE\n" + kStop},
        {"skeleton of thirteen lines for a transition", t8, [&] { truncate_lines("Pa_skel", 13); },
         t_in + " !!! ERROR READING SKELETON PARAMETER FILE\n" + kStop},
        {"kind in capitals", control8("DIP", "Pa_out"), none, t_in + " !!! NEITHER dip NOR pol\n" + kStop},
        {"kind after a blank", control8(" dip", "Pa_out"), none, t_in + " !!! NEITHER dip NOR pol\n" + kStop},
        {"kind str", control8("str", "Pa_out"), none, t_in + " !!! NEITHER dip NOR pol\n" + kStop},
        {"transition model missing", t8, [&] { fs::remove(dir_ / "MP_P3mP2_D122"); },
         t_in + " <  MP_P3mP2_D122\n" + kOpenT + kStop},
        {"transition model short", t8, [&] { truncate_lines("MP_P3mP2_D122", 10); },
         t_in + " <  MP_P3mP2_D122\n" + kReadT + kStop},
        {"transition model without its list", t8, [&] { edit_line("MP_P3mP2_D122", 8, "   3 OPERATORS"); },
         t_in + " <  MP_P3mP2_D122\n" + kReadT + kStop},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        copy_package("pyxane");
        put("Pa_out", kOld);
        if (c.control) control(*c.control);
        c.prepare();
        EXPECT_EQ(run("opgen"), 1) << c.what;
        EXPECT_EQ(out_, c.out) << c.what;
        EXPECT_EQ(get("Pa_out"), kOld) << c.what;
    }
}

TEST_F(Opgen, OutputThatCannotBeCreated) {
    control(control5("P2", "D446", "", "nodir/Pa_P2"));
    EXPECT_EQ(run("opgen"), 1);
    EXPECT_EQ(out_, kBanner + " <  MH_P2_D446\n <  Pa_skel\n >> nodir/Pa_P2\n !!! ERROR OPENING FINAL PARAMETER FILE\n" +
                        kStop);
}

TEST_F(Opgen, OutputThatCannotBeWritten) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    control(control8("pol", "/dev/full"));
    EXPECT_EQ(run("opgen"), 1);
    EXPECT_EQ(out_, kBanner + " <  MH_P2_D446\n <  MH_P3_D4466\n <  ./Pa_skel\n >> /dev/full\n <  MP_P3mP2_D122\n" +
                        " !!! ERROR WRITING FINAL PARAMETER FILE\n" + kStop);
}

// An output named like one of the run's inputs (the control file included, whatever the spelling of the
// name) stops before anything is written: every input keeps its bytes and no temporary is left.
TEST_F(Opgen, OutputNamedLikeAnInputStops) {
    const std::string in = kBanner + " <  MH_P2_D446\n <  MH_P3_D4466\n <  ./Pa_skel\n";
    for (const std::string name : {"MH_P2_D446", "MH_P3_D4466", "Pa_skel", "./Pa_skel", "MP_P3mP2_D122", "control",
                                   "./control"}) {
        SCOPED_TRACE(name);
        control(control8("pol", name));
        std::map<std::string, std::string> before;
        for (const auto& e : fs::directory_iterator(dir_)) before[e.path().filename().string()] = get(e.path().filename().string());
        EXPECT_EQ(run("opgen"), 1);
        EXPECT_EQ(out_, in + " >> " + name + "\n !!! OUTPUT FILE WOULD REPLACE AN INPUT FILE : " + name + "\n" + kStop);
        std::map<std::string, std::string> after;
        for (const auto& e : fs::directory_iterator(dir_)) after[e.path().filename().string()] = get(e.path().filename().string());
        EXPECT_EQ(after, before);
    }
}

}  // namespace
