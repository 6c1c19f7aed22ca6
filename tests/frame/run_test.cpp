// The run frame as a program sees it: frame_probe run in scratch directories, whole console output
// compared byte for byte, exit statuses, debug.t and the probe's output file.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "common/fio/textfile.hpp"
#include "common/frame/run.hpp"
#include "common/frame/stop.hpp"
#include "tests/support/program_run.hpp"

namespace vorn {
namespace {

namespace fs = std::filesystem;
using test::slurp;
using test::split_lines;

class Probe : public test::ProgramRun {
protected:
    // Runs frame_probe in the scratch directory with the given environment assignments; returns its exit
    // status, stdout in out_.
    int run(const std::string& env = "") { return ProgramRun::run("frame_probe", env); }
};

const std::string kTitle = "TITLE OF THE PROBE RUN";            // 22 characters
const std::string kStamp = kTitle + std::string(10, ' ');        // as echoed: 32 characters
const std::string kBanner = "\nPROBE  : " + kStamp + "\n";
const std::string kStop = " !!! PROBE  : STOP ON ERROR\n\n";

TEST_F(Probe, NoControlFile) {
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(out_, " !!! ERROR OPENING CONTROL FILE\n" + kStop);
    EXPECT_FALSE(fs::exists(dir_ / "probe.t"));
}

TEST_F(Probe, EmptyControlFileGivesNoBanner) {
    control("");
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(out_, " !!! INCOMPLETE CONTROL FILE\n" + kStop);
}

TEST_F(Probe, TitleOnlyGivesBannerThenIncomplete) {
    for (const std::string& c : {kTitle + "\n", kTitle}) {  // with and without the final newline
        control(c);
        EXPECT_EQ(run(), 1);
        EXPECT_EQ(out_, kBanner + " !!! INCOMPLETE CONTROL FILE\n" + kStop);
    }
}

TEST_F(Probe, MissingLaterLineIsIncomplete) {
    control(kTitle + "\n  12\n   3\n");
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(out_, kBanner + " !!! INCOMPLETE CONTROL FILE\n" + kStop);
}

TEST_F(Probe, TitleCutToThirtyTwoAndCarriageReturnDropped) {
    control("0123456789012345678901234567890123456789\r\n   0\n   0\n         1\n  0\r\n");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(out_, "\nPROBE  : 01234567890123456789012345678901\n >> probe.t\n"
                    " PROBE  -> J =   0/  0\n PROBE  -> J =  -0.5/  0.0\n\n");
}

TEST_F(Probe, SuccessfulRunAndDebugMarksAppendedAcrossRuns) {
    control(kTitle + "\n  12\n   5\n         2\n  5\n");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(out_, kBanner + " >> probe.t\n PROBE  -> J =   5/  5\n PROBE  -> J =   4.5/  5.0\n\n");
    const std::string marks = "PROBE  => MXNIV= 12\nPROBE  => MXSNV= 5\nPROBE  => MXSNB= -1\n";
    EXPECT_EQ(slurp(dir_ / "debug.t"), marks);

    // Twelve levels met by growing MXNIV 1 -> 17; five sublevels stored one by one, MXSNV 1 -> 7.
    std::string want;
    for (int i = 1; i <= 12; ++i) want += fio::format("(I6,1X,A)", 100 + i, std::to_string(i % 10) + "   ") + "\n";
    for (int s = 1; s <= 5; ++s) want += fio::format("(I6,I6)", 1000 + s, 0) + "\n";
    want += "MXNIV=17 MXSNV=7\n";
    EXPECT_EQ(slurp(dir_ / "probe.t"), want);

    // A second run in the same directory appends after the first run's lines.
    control(kTitle + "\n   1\n   0\n         1\n  1\n");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(slurp(dir_ / "debug.t"), marks + "PROBE  => MXNIV= 1\nPROBE  => MXSNV= -1\nPROBE  => MXSNB= -1\n");
}

TEST_F(Probe, AllocationFailureAtGrowthAndAtCreation) {
    control(kTitle + "\n  12\n   5\n         1\n  5\n");
    const std::string tail = " !!! ERR_ALLOC : STOP ON ERROR\n";  // and no empty line
    EXPECT_EQ(run("VORN_PROBE_FAIL_ALLOC=RESIZE_MXNIV_PROBE_V1234"), 1);
    EXPECT_EQ(out_, kBanner + " !!! ERROR : 5020\n     WHILE ALLOCATING ARRAY : RESIZE_MXNIV_PROBE_V1234\n" + tail);
    EXPECT_FALSE(fs::exists(dir_ / "debug.t"));

    EXPECT_EQ(run("VORN_PROBE_FAIL_ALLOC=ALLOC_PROBE_IFF"), 1);
    EXPECT_EQ(out_, " !!! ERROR : 5020\n     WHILE ALLOCATING ARRAY : ALLOC_PROBE_IFF\n" + tail);
}

TEST_F(Probe, SizeOverflowIs5014) {
    // A 1000^7 block of doubles: 8e21 bytes, beyond a signed 64-bit size.
    control(kTitle + "\n   2\n   1\n      1000\n  5\n");
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(out_, kBanner + " !!! ERROR : 5014\n     WHILE ALLOCATING ARRAY : ALLOC_PROBE_WORK\n"
                              " !!! ERR_ALLOC : STOP ON ERROR\n");
}

TEST_F(Probe, BadControlValues) {
    control(kTitle + "\n  -3\n");
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(out_, kBanner + " !!! BAD NUMBER OF LEVELS IN CONTROL LINE 2 : -3\n" + kStop);

    control(kTitle + "\n  1X\n");
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(out_, kBanner + " !!! ERROR READING control LINE 2\n" + kStop);
}

// A run that stops while its output is being written leaves the earlier output as it was and no
// temporary; debug.t, appended to, keeps the lines of earlier runs.
TEST_F(Probe, StopWhileWritingKeepsTheEarlierOutput) {
    control(kTitle + "\n   3\n   2\n         1\n  5\n");
    put("probe.t", "output of an earlier run\n");
    put("debug.t", "marks of an earlier run\n");
    EXPECT_EQ(run("VORN_PROBE_STOP_WRITING=1"), 1);
    EXPECT_EQ(out_, kBanner + " >> probe.t\n !!! PROBE STOPPED WHILE WRITING probe.t\n" + kStop);
    EXPECT_EQ(get("probe.t"), "output of an earlier run\n");
    EXPECT_EQ(get("debug.t"), "marks of an earlier run\n");
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"control", "probe.t", "debug.t"}));

    // The same run without the stop replaces it.
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(split_lines(get("probe.t")).size(), 6u);
}

// The output cannot take its name at the end (a directory took it meanwhile): a " !!! " line naming the
// file, the stop line, exit status 1; the directory is left as it is and no temporary stays.
TEST_F(Probe, OutputThatCannotTakeItsNameStops) {
    control(kTitle + "\n   1\n   0\n         1\n  1\n");
    EXPECT_EQ(run("VORN_PROBE_NAME_TAKEN=1"), 1);
    EXPECT_EQ(out_, kBanner + " >> probe.t\n PROBE  -> J =   1/  1\n PROBE  -> J =   0.5/  1.0\n"
                              " !!! ERROR WRITING probe.t\n" + kStop);
    EXPECT_TRUE(fs::is_directory(dir_ / "probe.t"));
    EXPECT_TRUE(fs::is_empty(dir_ / "probe.t"));
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"control", "probe.t", "debug.t"}));
}

// debug_ writes the label at its full length, trailing blanks kept, and closes the file after each line.
TEST(Debug, LabelAsPassedAndOneLinePerCall) {
    const test::ScratchDir d(true);
    debug_("CAL6C  => NB6C=", 681);
    debug_("LABEL   ", -1);
    EXPECT_EQ(slurp(d.path() / "debug.t"), "CAL6C  => NB6C= 681\nLABEL    -1\n");  // visible before the run ends
}

// The frame's console lines for other name widths (a parameter of the program).
TEST(Console, PaddedNames) {
    ::testing::internal::CaptureStdout();
    RunFrame seven("MUELEMS", 7), ten("BANDSZ", 10), longer("TOOLONGNAME", 6);
    seven.j_line(12, 40);
    fio::print("(A)", ten.stopper().line());
    fio::print("(A)", longer.stopper().line());
    seven.input_file("HA_P2_D4321_   ");
    seven.output_file("EN_P2_");
    seven.j_line(123.45, -0.5);
    seven.j_line(1234, 0);
    RunFrame fz("FZELEM", 10);
    fz.set_j_pad(11);
    fio::print("(A)", fz.stopper().line());
    fz.j_line(30, 30);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              " MUELEMS -> J =  12/ 40\n !!! BANDSZ     : STOP ON ERROR\n !!! TOOLONGNAME : STOP ON ERROR\n"
              " <  HA_P2_D4321_\n >> EN_P2_\n MUELEMS -> J = 123.5/ -0.5\n MUELEMS -> J = ***/  0\n"
              " !!! FZELEM     : STOP ON ERROR\n FZELEM      -> J =  30/ 30\n");
}

}  // namespace
}  // namespace vorn
