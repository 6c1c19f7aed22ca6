// opgen followed by opscan within one package's widths: a Kalt-layout model pair checked by opscan
// after opgen made its parameter file with the Kalt columns (opgen_kalt), and the Pyxane fixtures
// checked by opscan with the Pyxane columns (opscan_pyxane). A file opgen made gives no report; each
// injected difference gives its report or stop. The number lines of the reports are gfortran's
// list-directed output of the same values.
#include <functional>

#include "ops_helpers.hpp"

namespace {

using namespace vorn::test;

// Every opscan console output opens with a blank line, then "OPSCAN : " and the 32-character stamp
// of the control title; each expected output below starts with it.
const std::string kBanner = "\nOPSCAN : " + kStamp + "\n";
// The last two lines of a run that stops; cases with status 1 end with this instead of a single
// blank line.
const std::string kStop = " !!! OPSCAN : STOP ON ERROR\n\n";
// The input echo for control5 with an empty skeleton directory, so the skeleton name carries no
// "./" prefix; MH_P2_D446 is the Hamiltonian model of P2 D446.
const std::string kHead5 = kBanner + " <  MH_P2_D446\n <  Pa_skel\n <  Pa_P2\n";
// The input echo for control8 with its default skeleton directory ".", so the skeleton is echoed
// as "./Pa_skel"; the lower model comes before the upper one.
const std::string kHead8 = kBanner + " <  MH_P2_D446\n <  MH_P3_D4466\n <  ./Pa_skel\n <  Pa_P3mP2\n";
// The dipole model echo, printed after the scheme line is checked; "pol" controls echo
// MP_P3mP2_D122 in its place.
const std::string kMD = " <  MD_P3mP2_D122\n";

// gfortran: write(*,*) 'Expected : ', x with x the double-precision numbers of the skeleton.
const std::string kSpinExpected =
    " Expected :    5.0000000000000000        3.0000000000000000        2.0000000000000000        "
    "1.0000000000000000        1.0000000000000000       0.50000000000000000     \n";
// Differs from kSpinExpected in the second number (3.5 against 3.0) and the sixth (0.25 against
// 0.5), the two values edited in "two spin values".
const std::string kSpinFound =
    " Found    :    5.0000000000000000        3.5000000000000000        2.0000000000000000        "
    "1.0000000000000000        1.0000000000000000       0.25000000000000000     \n";
// The four frequencies of the skeleton as gfortran writes them; 3000.3 prints as
// 3000.3000000000002 because it has no exact double.
const std::string kFreqExpected =
    " Expected :    1300.0999999999999        1500.2000000000000        3000.3000000000002        "
    "3100.4000000000001     \n";
const std::string kFreqFound =
    " Found    :    1300.0999999999999        1500.2000000000000        3000.3000000000002        "
    "3100.5000000000000     \n";

// Pads with spaces to exactly n characters, or cuts off a longer text; e.g. the 61-character
// scheme line gains 51 spaces to reach the 112 characters opscan prints.
std::string pad(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

// Each use starts from a new directory and a parameter file just made by a maker program, so edits
// from one row never leak into the next.
class Opscan : public Work {
protected:
    // A fresh working directory with the package's fixtures and the parameter file that `maker` makes
    // from the control file `ctl`.
    void fresh(const std::string& package, const std::string& maker, const std::string& ctl) {
        // Clears the files and outputs left by the previous row or case before copying the package
        // again.
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        copy_package(package);
        control(ctl);
        // ASSERT_EQ returns only from fresh, so the caller still goes on to run the scanner; out_
        // holds the maker's console output for the failure message.
        ASSERT_EQ(run(maker), 0) << out_;
    }
};

TEST_F(Opscan, FileMadeByOpgenGivesNoReport) {
    struct Row {
        const char* package;
        const char* maker;
        const char* scanner;
        std::string control;
        std::string out;
    };
    const std::string t8 = kBanner + " <  MH_P2_D446\n <  MH_P3_D4466\n <  ./Pa_skel\n <  Pa_P3mP2\n";
    // Each package pairs its own maker and scanner: kalt uses opgen_kalt with opscan, and pyxane
    // uses opgen with opscan_pyxane. Every row expects status 0 and output that ends in one blank
    // line.
    const Row rows[] = {
        {"kalt", "opgen_kalt", "opscan", control5("P2", "D446", "", "Pa_P2"), kHead5 + "\n"},
        {"kalt", "opgen_kalt", "opscan", control8("dip"), t8 + kMD + "\n"},
        {"kalt", "opgen_kalt", "opscan", control8("pol"), t8 + " <  MP_P3mP2_D122\n\n"},
        {"pyxane", "opgen", "opscan_pyxane", control5("P2", "D446", "", "Pa_P2"), kHead5 + "\n"},
        {"pyxane", "opgen", "opscan_pyxane", control8("dip"), t8 + kMD + "\n"},
        {"pyxane", "opgen", "opscan_pyxane", control8("pol"), t8 + " <  MP_P3mP2_D122\n\n"},
    };
    for (const Row& r : rows) {
        fresh(r.package, r.maker, r.control);
        // The scanner and the control text are streamed so a failing row can be told apart from
        // the others.
        EXPECT_EQ(run(r.scanner), 0) << r.scanner << "\n" << r.control;
        EXPECT_EQ(out_, r.out) << r.scanner << "\n" << r.control;
    }
}

TEST_F(Opscan, StrFileTakesTheDipoleModel) {
    // opgen makes no "str" file: a dipole file whose scheme line says "str" stands for one.
    fresh("kalt", "opgen_kalt", control8("dip"));
    auto l = split_lines(get("Pa_P3mP2"));
    edit_line("Pa_P3mP2", 3, l[2].substr(0, 58) + "str");
    // Replaced after fresh, so the maker read "dip" but opscan is asked for "str".
    control(control8("str"));
    EXPECT_EQ(run("opscan"), 0);
    // The MD_ echo shows that the "str" request read the dipole model.
    EXPECT_EQ(out_, kHead8 + kMD + "\n");
}

TEST_F(Opscan, PolyadLabelsCountByTheirFirstThreeCharacters) {
    fresh("kalt", "opgen_kalt", control8("dip"));
    // Extra text after "P3" and "P2" leaves the output identical to plain labels.
    control(kTitle + "\nP3 upper\nD4466\nP2 lower\nD122\ndip\n.\nPa_P3mP2\n");
    EXPECT_EQ(run("opscan"), 0);
    EXPECT_EQ(out_, kHead8 + kMD + "\n");
}

// Each injected difference against a Kalt file made by opgen_kalt: whole console output and status.
TEST_F(Opscan, InjectedDifferences) {
    // c5 checks the Hamiltonian file Pa_P2, and c8 checks the dipole transition file Pa_P3mP2.
    const std::string c5 = control5("P2", "D446", "", "Pa_P2");
    const std::string c8 = control8("dip");
    // Kalt scheme line of the transition file (61 characters), as a 112-character text.
    const std::string scheme = "P3 D4466       1 3 1 1 P2 D446        1 2 1 * D122        dip";
    // The fourth number after D4466 changes from 1 to 2; nothing else differs.
    const std::string changed = "P3 D4466       1 3 1 2 P2 D446        1 2 1 * D122        dip";
    struct Case {
        const char* what;
        std::string control;
        std::function<void()> inject;
        int status;
        std::string out;
    };
    // Status 0 cases print a report and go on to the end; status 1 cases end with kStop.
    const std::vector<Case> cases = {
        {"values and deviations edited", c5,
         [&] {
             // Only the value and deviation columns change while the descriptor columns stay the
             // same, and the expected output has no report.
             edit_line("Pa_P2", 9, "   2  2(0,A1 ) 0000   0000 A1   02     0  0.54321000000E+01 0.1200000E-03");
             edit_line("Pa_P2", 13, "   6  3(1,A1 ) 0055   0000 A1   *3     0 -0.10000000000E-05 0.0000000E+00");
         },
         0, kHead5 + "\n"},
        {"two spin values", c5, [&] { edit_line("Pa_P2", 2, "5.0, 3.5, 2.0, 1.0, 1.0, 0.25"); }, 0,
         kHead5 + kSpinExpected + kSpinFound + " !!! INVALID SPIN VALUE IN PARAMETER FILE (LINE #2)\n" +
             kSpinExpected + kSpinFound + " !!! INVALID SPIN VALUE IN PARAMETER FILE (LINE #2)\n\n"},
        {"frequency", c5, [&] { edit_line("Pa_P2", 4, "  1300.1  1500.2  3000.3  3100.5"); }, 0,
         kHead5 + kFreqExpected + kFreqFound + " !!! INVALID FREQUENCY VALUE IN PARAMETER FILE (LINE #4)\n\n"},
        {"scheme line of a transition", c8, [&] { edit_line("Pa_P3mP2", 3, changed); }, 0,
         kHead8 + " Expected : " + pad(scheme, 112) + "\n Found    : " + pad(changed, 112) +
             "\n !!! INVALID SCHEME DESCRIPTORS IN PARAMETER FILE (LINE #3)\n" + kMD + "\n"},
        {"scheme line of a Hamiltonian file is not compared", c5, [&] { edit_line("Pa_P2", 3, "anything"); }, 0,
         kHead5 + "\n"},
        {"too few Hamiltonian operators", c5, [&] { edit_line("Pa_P2", 5, "   5 Hamiltonian operators"); }, 1,
         kHead5 + " Expected :            6\n Found    :            5\n" +
             " !!! INVALID NUMBER OF HAMILTONIAN OPERATORS IN PARAMETER FILE (LINE #5)\n" + kStop},
        {"more Hamiltonian operators", c5,
         [&] {
             // Seven operators against the six of the skeleton: the extra operator line appended
             // below gives no report, whereas five gives a stop.
             edit_line("Pa_P2", 5, "   7 Hamiltonian operators");
             put("Pa_P2", get("Pa_P2") + "   7  9(9,A1 ) 9999   9999 A1   *9     0  0.00000000000E+00 0.0000000E+00\n");
         },
         0, kHead5 + "\n"},
        {"descriptor", c5,
         [&] { edit_line("Pa_P2", 11, "   4  0(0,A1 ) 0100   0100 A1   30     0  0.00000000000E+00 0.0000000E+00"); }, 0,
         kHead5 + " Expected :    4  0(0,A1 ) 0100   0100 A1   20\n Found    :    4  0(0,A1 ) 0100   0100 A1   30\n" +
             " !!! INVALID OPERATOR DESCRIPTOR IN PARAMETER FILE (LINE #  11)\n\n"},
        {"code slot only", c5,
         [&] { edit_line("Pa_P2", 11, "   4  0(0,A1 ) 0100   0100 A1   20     1  0.00000000000E+00 0.0000000E+00"); }, 0,
         kHead5 + "\n"},
        {"too few transition operators", c8, [&] { edit_line("Pa_P3mP2", 16, "   2 transition moment operators"); }, 1,
         kHead8 + kMD + " Expected :            3\n Found    :            2\n" +
             " !!! INVALID NUMBER OF TRANSITION MOMENT OPERATORS IN PARAMETER FILE (LINE #  16)\n" + kStop},
        {"transition descriptor", c8,
         [&] { edit_line("Pa_P3mP2", 20, "   2  1(1,A1 ) 0100   0000 A1   12     0  0.00000000000E+00 0.0000000E+00"); }, 0,
         kHead8 + kMD + " Expected :    2  1(1,A1 ) 0100   0000 A1   11\n Found    :    2  1(1,A1 ) 0100   0000 A1   12\n" +
             " !!! INVALID OPERATOR DESCRIPTOR IN PARAMETER FILE (LINE #  20)\n\n"},
        {"unit code not an integer", c8, [&] { edit_line("Pa_P3mP2", 15, "  ab Debye   "); }, 1,
         kHead8 + kMD + " !!! INVALID CODE FOR INTENSITY UNITS IN PARAMETER FILE (LINE #  15)\n  ab Debye\n" + kStop},
        {"blank unit code", c8, [&] { edit_line("Pa_P3mP2", 15, "     Debye"); }, 0, kHead8 + kMD + "\n"},
        {"model kind", control8("xyz"), [] {}, 1,
         kHead8 + " Expected : " + pad(scheme.substr(0, 58) + "xyz", 112) + "\n Found    : " + pad(scheme, 112) +
             "\n !!! INVALID SCHEME DESCRIPTORS IN PARAMETER FILE (LINE #3)\n !!! NEITHER dip NOR pol NOR str\n" + kStop},
        {"parameter file missing", c5, [&] { fs::remove(dir_ / "Pa_P2"); }, 1,
         kHead5 + " !!! ERROR OPENING CHECKED PARAMETER FILE\n" + kStop},
        {"parameter file short", c5, [&] { truncate_lines("Pa_P2", 11); }, 1,
         kHead5 + " !!! ERROR READING CHECKED PARAMETER FILE\n" + kStop},
        {"spin line with five numbers", c5, [&] { edit_line("Pa_P2", 2, "5.0 3.0 2.0 1.0 1.0"); }, 1,
         kHead5 + " !!! ERROR READING CHECKED PARAMETER FILE\n" + kStop},
        {"count not a number", c5, [&] { edit_line("Pa_P2", 5, "  x6 Hamiltonian operators"); }, 1,
         kHead5 + " !!! ERROR READING CHECKED PARAMETER FILE\n" + kStop},
        {"negative Hamiltonian count in a transition file", c8, [&] { edit_line("Pa_P3mP2", 5, "  -2"); }, 1,
         kHead8 + " !!! ERROR READING CHECKED PARAMETER FILE\n" + kStop},
        {"skeleton missing", c5, [&] { fs::remove(dir_ / "Pa_skel"); }, 1,
         kBanner + " <  MH_P2_D446\n <  Pa_skel\n !!! ERROR OPENING SKELETON PARAMETER FILE\n" + kStop},
        {"transition model missing", c8, [&] { fs::remove(dir_ / "MD_P3mP2_D122"); }, 1,
         kHead8 + kMD + " !!! ERROR OPENING VIBRATIONAL REDUCED MATRIX ELEMENTS FILE (TRANSITION MOMENT)\n" + kStop},
        {"model operator line with a bad power digit", c5,
         [&] { edit_line("MH_P2_D446", 22, "   3  2(2,A1 ) 0000   00x0 A1  A1     2222   32222"); }, 1,
         kHead5 + " !!! ERROR READING VIBRATIONAL REDUCED MATRIX ELEMENTS FILE (HAMILTONIAN)\n" + kStop},
    };
    // Every case uses the kalt package with opgen_kalt and opscan.
    for (const Case& c : cases) {
        // The "model kind" case asks for "xyz", so its parameter file is made from c8 ("dip") and
        // its control is swapped in afterwards.
        fresh("kalt", "opgen_kalt", c.control.find("xyz") == std::string::npos ? c.control : c8);
        // For each case except "model kind", this rewrites the same control that the maker read.
        control(c.control);
        // Runs after the maker and before opscan, so the edits and removals act on the files that
        // opgen_kalt made and copied.
        c.inject();
        EXPECT_EQ(run("opscan"), c.status) << c.what;
        EXPECT_EQ(out_, c.out) << c.what;
    }
}

}  // namespace
