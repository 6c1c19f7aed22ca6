// Every stop of enelem: exact console lines, exit status 1, and no matrix-element file where the run
// stops before creating it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/program_run.hpp"
#include "tests/support/tolvan_basis.hpp"
#include "tests/support/tolvan_mh.hpp"

namespace vorn::test {
namespace {

// This stamp is the first control line and reappears verbatim in the banner, so every expected
// output depends on its exact padding.
constexpr const char* kStamp = "stop cases                      ";
const std::string kBanner = std::string("\nENELEM : ") + kStamp + "\n";
// Expected once the control file is parsed and its names are built. Cases that stop earlier (no
// control, short control, an invalid label) expect output without these lines.
const std::string kNames = " <  MH_P0_D0\n <  FN_P0_\n >> HA_P0_D0_\n";
const std::string kStop = " !!! ENELEM : STOP ON ERROR\n\n";

// A model of one sublevel with a single diagonal element and one operator. The default codes give
// a valid model, and each bad model changes only one of the two codes.
TolvanModel rigid(int icodr = 20101, int icodv = 1100) {
    TolvanModel m;
    m.vib.push_back({{1, 1, 1.0}});
    m.ops.push_back({icodr, icodv});
    return m;
}
const std::vector<TolvanSublevel> kA1 = {{0, 0, 1}};
// JMAX is passed as text so that values the program must refuse, such as -1 or 201, can be written
// as they are.
std::string control_text(const std::string& jmax) { return std::string(kStamp) + "\nP0\nN01\nD0\n" + jmax + "\n"; }
// The operator-code errors are expected to name this line count, the model file's last line.
std::string last_line(const TolvanModel& m) { return std::to_string(tolvan_mh_lines(m).size()); }

struct Case {
    std::string name;
    std::function<void(ProgramRun&, const fs::path&)> setup;
    std::string out;
    // Used only in the failure message of the byte check on the earlier HA file.
    bool ha;  // the run stopped after it had opened the matrix-element file
};

// Passing an fn_jmax below jmax writes a basis that ends early. The "basis file cut" case uses 1
// against 2.
void standard(const fs::path& d, const TolvanModel& m, int fn_jmax, const std::string& jmax) {
    write_tolvan_mh(d / "MH_P0_D0", m);
    write_tolvan_fn(d / "FN_P0_", kA1, 1, fn_jmax);
    spill(d / "control", control_text(jmax));
}

class EveryStop : public ProgramRun {};

TEST_F(EveryStop, ExactLinesAndStatus) {
    const TolvanModel bad_gamma = rigid(40106);
    const TolvanModel bad_block = rigid(20101, 2100);
    const TolvanModel bad_igav = rigid(20101, 1600);
    TolvanModel bad_kor = rigid();
    bad_kor.vib[0].push_back({0, 1, 2.0});
    const std::vector<Case> cases = {
        {"no control", [](ProgramRun&, const fs::path&) {}, " !!! ERROR OPENING CONTROL FILE\n" + kStop, false},
        {"short control",
         [](ProgramRun&, const fs::path& d) { spill(d / "control", std::string(kStamp) + "\nP0\nN01\n"); },
         kBanner + " !!! INCOMPLETE CONTROL FILE\n" + kStop, false},
        {"JMAX -1", [](ProgramRun&, const fs::path& d) { standard(d, rigid(), 2, "-1"); },
         kBanner + kNames + " !!! INCOMPATIBLE JMAX :  -1\n" + kStop, false},
        {"JMAX 201", [](ProgramRun&, const fs::path& d) { standard(d, rigid(), 2, "201"); },
         kBanner + kNames + " !!! JMAX TOO LARGE\n !!! MXJG   EXCEEDED :      201 >      199\n" + kStop, false},
        // The G-coefficient tables end at J = 199: 200 is refused at the bound, under enelem's name.
        {"JMAX 200", [](ProgramRun&, const fs::path& d) { standard(d, rigid(), 2, "200"); },
         kBanner + kNames + " !!! JMAX TOO LARGE\n !!! MXJG   EXCEEDED :      200 >      199\n" + kStop, false},
        {"missing model", [](ProgramRun&, const fs::path& d) {
             // No model file is written, so the run stops when it tries to open MH_P0_D0.
             write_tolvan_fn(d / "FN_P0_", kA1, 1, 2);
             spill(d / "control", control_text("2"));
         },
         kBanner + kNames + " !!! ERROR OPENING MH_P0_D0\n" + kStop, false},
        {"label leaving the directory", [](ProgramRun&, const fs::path& d) {
             // Only a control file is written. The label check comes before any file is opened, so
             // no other files are needed.
             spill(d / "control", std::string(kStamp) + "\n../P0\nN01\nD0\n2\n");
         },
         kBanner + " !!! INVALID LABEL IN A FILE NAME : ../P0\n" + kStop, false},
        {"empty basis file", [](ProgramRun&, const fs::path& d) {
             write_tolvan_mh(d / "MH_P0_D0", rigid());
             spill(d / "FN_P0_", "");
             spill(d / "control", control_text("2"));
         },
         kBanner + kNames + " !!! UNEXPECTED EOF IN BASIS FUNCTIONS CODE FILE\n" + kStop, true},
        {"basis file cut", [](ProgramRun&, const fs::path& d) { standard(d, rigid(), 1, "2"); },
         kBanner + kNames + " !!! UNEXPECTED EOF IN BASIS FUNCTIONS CODE FILE\n" + kStop, true},
        {"C4v species digit 6", [&](ProgramRun&, const fs::path& d) { standard(d, bad_gamma, 2, "2"); },
         kBanner + kNames + " !!! INVALID ICODR IN MH_P0_D0 LINE " + last_line(bad_gamma) + " : 40106\n" + kStop, true},
        {"vibrational operator not in the model", [&](ProgramRun&, const fs::path& d) { standard(d, bad_block, 2, "2"); },
         kBanner + kNames + " !!! INVALID ICODV IN MH_P0_D0 LINE " + last_line(bad_block) + " : 2100\n" + kStop, true},
        {"scalar operator of vibrational species 6", [&](ProgramRun&, const fs::path& d) { standard(d, bad_igav, 2, "2"); },
         kBanner + kNames + " !!! INVALID ICODV IN MH_P0_D0 LINE " + last_line(bad_igav) + " : 1600\n" + kStop, true},
        {"reduced element column 0", [&](ProgramRun&, const fs::path& d) { standard(d, bad_kor, 2, "2"); },
         kBanner + kNames + " !!! SUBLEVEL INDEX OUT OF RANGE IN MH_P0_D0 LINE 25 :     0     1 (NSV =    1)\n" + kStop,
         true},
        {"basis sublevel beyond NSV", [](ProgramRun&, const fs::path& d) {
             write_tolvan_mh(d / "MH_P0_D0", rigid());
             model::FnFile f = tolvan_fn(kA1, 1, 2);
             // Index 9 is J*5 + C - 1 for J = 1, C = 5. The expected message reports sublevel 2
             // against NSV 1.
             f.blocks[9].codes.at(0)[0] = 2001;  // J = 1, E block
             write_fn_file(d / "FN_P0_", f);
             spill(d / "control", control_text("2"));
         },
         kBanner + kNames + " !!! SUBLEVEL 2 BEYOND NSV =1 IN FN_P0_ : J =   1 C = 5 FUNCTION 1\n" + kStop, true},
        {"rotational species digit 0", [](ProgramRun&, const fs::path& d) {
             write_tolvan_mh(d / "MH_P0_D0", rigid());
             model::FnFile f = tolvan_fn(kA1, 1, 2);
             // The changed code is expected to be echoed unchanged, as 10, at the end of the
             // message.
             f.blocks[0].codes.at(0)[1] = 10;  // J = 0, A1 block: C4v species 0
             write_fn_file(d / "FN_P0_", f);
             spill(d / "control", control_text("2"));
         },
         kBanner + kNames + " !!! INVALID NRCOD IN FN_P0_ : J =   0 C = 1 FUNCTION 1 : 10\n" + kStop, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the directory first, so files from an earlier case cannot satisfy or break this
        // one.
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
        c.setup(*this, dir_);
        // Placed after setup, so every case starts with an earlier matrix-element file that must
        // survive the stop.
        put("HA_P0_D0_", "matrix elements of an earlier run\n");
        EXPECT_EQ(run("enelem"), 1);
        EXPECT_EQ(out_, c.out);
        // Whether it stopped before or after opening it (c.ha), the earlier file keeps its bytes and no
        // temporary is left.
        EXPECT_EQ(get("HA_P0_D0_"), "matrix elements of an earlier run\n") << c.ha;
        // Any name left in the directory whose first character is a dot fails the case.
        for (const auto& e : fs::directory_iterator(dir_)) EXPECT_NE(e.path().filename().string()[0], '.');
    }
}

}  // namespace
}  // namespace vorn::test
