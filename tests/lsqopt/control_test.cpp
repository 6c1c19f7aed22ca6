// The control file of lsqopt: every message of its reading and checks, run through the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/lsqopt/fit_files.hpp"
#include "tests/support/program_run.hpp"

namespace vorn::test {
namespace {

using fit::polyad;
using fit::trans;

// Every error case must end with this stop line and a blank line.
const std::string kStopLine = " !!! LSQOPT : STOP ON ERROR\n\n";

// Each case is one control file body, placed after the stamp, and the exact output expected just
// before the stop line.
struct Case {
    std::string name;
    std::string control;        // after the title stamp
    std::string expected_tail;  // the last lines printed before the stop line
};

// Names echoed in messages are padded to 120 columns, so expected strings pad them the same way.
std::string pad120(const std::string& s) { return fio::pad(s, 120); }

// Two polyads and one transition between them, with the given Jmax values and kind.
std::string jmax_case(int j0, int j1, bool pol) {
    // A polarizability case gives the entry a file, order 46 and "pol", while a dipole case leaves
    // them empty. Dipole needs P0 Jmax above P1 Jmax: 40/40 fails and 41/40 passes. Polarizability
    // needs P0 at least P1 + 2: 41 fails and 42 passes.
    return polyad(0, "4", j0) + polyad(1, "46", j1) + trans("P1mP0", pol ? "t.par" : "", pol ? "46" : "", pol ? "pol" : "") +
           "end\nctl\n";
}

// This block is printed whenever polyad, trans, adj and end tags appear out of order.
const std::string kTagOrder =
    " !!! TAGS MUST BE USED IN FOLLOWING ORDER:\n"
    "    polyad Pi Nk Dmm'...m'' JPi\n"
    "    ...... ....................\n"
    "    polyad Pj Nl Dnn'...n'' JPj\n"
    "    trans  P*mP* [para_file [Dp [pol [Rxxx]]]]\n"
    "    .....  .....\n"
    "    trans  P*mP* [para_file [Dp [pol [Rxxx]]]]\n"
    "   [adj    P*mP*  para_file     [pol]]\n"
    "    .....  .....\n"
    "   [adj    P*mP*  para_file     [pol]]\n"
    "    end    para_control [mix N] [rmxomc X] [mxiter M]\n"
    "\n"
    " [allcal] [alldip] [allpol]\n";

std::vector<Case> cases() {
    std::string eleven;
    // Ten complete polyad blocks followed by an eleventh bare polyad tag: the count of 11 trips
    // the limit of 10 before that block is read.
    for (int i = 0; i < 10; ++i) eleven += polyad(i, "1", 10);
    eleven += "polyad\n";
    // 117 characters is one past the accepted length of 116, which is exercised by the two cases
    // that bracket the limit.
    const std::string long_name(117, 'f');
    const std::string name116(116, 'f');
    // Each passing case ends with the next check in the chain, which shows how far the file was
    // accepted. For example, Jmax 200 passes and the run fails at the missing transition.
    return {
        {"eleven polyads", eleven, " !!! TOO MUCH POLYADS\n !!! MXPOL  EXCEEDED :       11 >       10\n"},
        {"Jmax above 200", polyad(0, "1", 201), " <  HA_P0_D1_\n !!! JMAX TOO LARGE\n !!! MXJ+2  EXCEEDED :      201 >      200\n"},
        {"Jmax 200 passes", polyad(0, "1", 200) + "end\n", " !!! NO TRANSITION DEFINED\n"},
        {"dipole P0 Jmax 40 against P1 40", jmax_case(40, 40, false),
         " !!! INVALID POLYAD JMAX FOR TRANSITION P1mP0:       40      40\n"},
        {"dipole P0 Jmax 41 passes", jmax_case(41, 40, false), " !!! NO PARAMETER FILE DEFINED FOR TRANSITION(S)\n"},
        {"polarizability P0 Jmax 41 fails", jmax_case(41, 40, true),
         " !!! INVALID POLYAD JMAX FOR TRANSITION P1mP0:       40      41\n"},
        {"polarizability P0 Jmax 42 passes", jmax_case(42, 40, true) + "end\n",
         " !!! UNEXPECTED ARGUMENT ON COMMAND LINE : " + pad120("end") + "\n"},
        {"orders D4 and D46 pass", polyad(0, "4", 41) + polyad(1, "46", 40) + trans("P1mP0") + "end\nctl\n",
         " !!! NO PARAMETER FILE DEFINED FOR TRANSITION(S)\n"},
        {"orders D5 and D46 fail", polyad(0, "5", 41) + polyad(1, "46", 40) + trans("P1mP0") + "end\nctl\n",
         " !!! INCONSISTENT POLYAD DEVELOPMENT ORDERS: 5  46\n"},
        {"duplicate pair in an H run", polyad(0, "4", 10) + trans("P0mP0", "h.par") + trans("P0mP0") + "end\nctl\n",
         " !!! P0mP0 MUST BE USED ONLY ONE TIME\n"},
        {"two dipole entries of one pair in a T run",
         polyad(0, "4", 41) + polyad(1, "46", 40) + trans("P1mP0", "a.par", "46") + trans("P1mP0", "b.par", "46") +
             "end\nctl\n",
         " !!! DUPLICATED TRANSITIONS\n"},
        {"two polarizability entries of one state in a T run",
         polyad(0, "4", 42) + polyad(1, "46", 40) + trans("P1mP0", "a.par", "46", "R110") +
             trans("P1mP0", "b.par", "46", "R110") + "end\nctl\n",
         " !!! DUPLICATED TRANSITIONS\n"},
        {"one pair with two orders in a T run",
         polyad(0, "4", 42) + polyad(1, "46", 40) + trans("P1mP0", "a.par", "46") + trans("P1mP0", "b.par", "47", "R110") +
             "end\nctl\n",
         " !!! SAME P*mP* TRANSITIONS MUST HAVE SAME DEVELOPPMENT ORDER\n"},
        {"dipole and polarizability entries of one pair are distinct",
         polyad(0, "4", 42) + polyad(1, "46", 40) + trans("P1mP0", "a.par", "46") + trans("P1mP0", "b.par", "46", "R110") +
             "end\nctl\n",
         " !!! ERROR OPENING PARAMETER FILE : " + pad120("a.par") + "\n"},
        {"trans before polyad", trans("P0mP0") + "end\n", kTagOrder},
        {"polyad after trans", polyad(0, "4", 10) + trans("P0mP0") + polyad(1, "4", 10), kTagOrder},
        {"polyad right after a pair line", polyad(0, "4", 10) + "trans\nP0mP0\npolyad\n", kTagOrder},
        {"adj before trans", polyad(0, "4", 10) + "adj\nP0mP0\nx.par\n", kTagOrder},
        {"trans after adj", polyad(0, "4", 10) + trans("P0mP0", "h.par") + "adj\nP0mP0\nx.par\n" + trans("P0mP0"),
         kTagOrder},
        {"misspelt tag", polyad(0, "4", 10) + "tran\n", " !!! BAD TAG IN CONTROL FILE\n     polyad, trans, adj OR end EXPECTED, BUT FOUND : " + pad120("tran") + "\n"},
        {"indented tag", polyad(0, "4", 10) + " trans\n", " !!! BAD TAG IN CONTROL FILE\n     polyad, trans, adj OR end EXPECTED, BUT FOUND : " + pad120(" trans") + "\n"},
        {"pol right after a file line is a bad tag", polyad(0, "4", 10) + "trans\nP0mP0\nh.par\npol\n",
         " !!! BAD TAG IN CONTROL FILE\n     polyad, trans, adj OR end EXPECTED, BUT FOUND : " + pad120("pol") + "\n"},
        {"state R112 is read again as a tag", polyad(0, "4", 10) + "trans\nP0mP0\nt.par\nD4\npol\nR112\n",
         " !!! BAD TAG IN CONTROL FILE\n     polyad, trans, adj OR end EXPECTED, BUT FOUND : " + pad120("R112") + "\n"},
        {"misspelt option", polyad(0, "4", 10) + trans("P0mP0", "h.par") + "end\nctl\nmixx\n",
         " !!! UNEXPECTED ARGUMENT ON COMMAND LINE : " + pad120("mixx") + "\n"},
        {"mix as the last line", polyad(0, "4", 10) + trans("P0mP0", "h.par") + "end\nctl\nalldip\nalldip\nmix\n",
         " !!! UNEXPECTED EOF OF CONTROL FILE\n"},
        {"end of file inside a polyad block", "polyad\nP0\nN01\n", " !!! UNEXPECTED EOF OF CONTROL FILE\n"},
        {"no end block", polyad(0, "4", 10) + trans("P0mP0", "h.par"), " !!! UNEXPECTED EOF OF CONTROL FILE\n"},
        {"polyad missing", polyad(0, "4", 10) + trans("P2mP0"), " !!! P2 POLYAD NOT FOUND\n !!! FOR P2mP0 TRANSITION\n"},
        {"no transition", polyad(0, "4", 10) + "end\n", " !!! NO TRANSITION DEFINED\n"},
        {"polyad not needed", polyad(0, "4", 10) + polyad(1, "46", 10) + trans("P0mP0", "h.par") + "end\nctl\n",
         " !!! P1\n !!! POLYAD NOT NEEDED BY TRANSITIONS\n"},
        {"polyads in decreasing order", polyad(1, "4", 10) + polyad(0, "4", 10),
         " <  HA_P0_D4_\n !!! POLYADS HAVE TO BE DECLARED IN\n !!! INCREASING NUMBER ORDER\n"},
        {"transitions out of order",
         polyad(0, "4", 12) + polyad(1, "46", 11) + polyad(2, "468", 10) + trans("P2mP1", "h.par") + trans("P1mP0") +
             "end\nctl\n",
         " !!! TRANSITIONS HAVE TO BE DECLARED IN\n !!! LOWER THEN UPPER POLYAD INCREASING ORDER\n"},
        {"H and T files mixed", polyad(0, "4", 10) + trans("P0mP0", "h.par") + trans("P0mP0", "t.par", "4") + "end\nctl\n",
         " !!! ALL PARAMETER FILES MUST BE OF THE SAME TYPE:\n     H or T\n"},
        {"two H files", polyad(0, "4", 12) + polyad(1, "46", 10) + trans("P0mP0", "h.par") + trans("P1mP0", "g.par") +
                            "end\nctl\n",
         " !!! A SINGLE H PARAMETER FILE IS REQUIRED\n"},
        {"adj of a pair already given a file", polyad(0, "4", 10) + trans("P0mP0", "h.par") + "adj\nP0mP0\nx.par\nend\nctl\n",
         " !!! adj P0mP0 : ALREADY DEFINED THROUGH 'trans' TAG\n"},
        {"unreadable transition order", polyad(0, "4", 10) + "trans\nP0mP0\nt.par\nDx4\n",
         " !!! ERROR READING # 1 TRANSITION DEVELOPMENT ORDER : " + pad120("Dx4") + "\n"},
        // Mended: an upper polyad below the lower one would give a negative type code.
        {"upper polyad below the lower one", polyad(0, "4", 10) + polyad(1, "46", 10) + trans("P0mP1"),
         " !!! UPPER POLYAD BELOW LOWER POLYAD FOR P0mP1 TRANSITION\n"},
        // Mended: a name of more than 116 characters leaves no room for "_adj".
        {"parameter file name of 117 characters", polyad(0, "4", 10) + trans("P0mP0", long_name),
         " !!! PARAMETER FILE NAME LONGER THAN 116 CHARACTERS : " + long_name + "\n"},
        {"parameter file name of 116 characters passes", polyad(0, "4", 10) + trans("P0mP0", name116) + "end\nctl\n",
         " !!! ERROR OPENING PARAMETER FILE : " + pad120(name116) + "\n"},
        {"order with a path in it", polyad(0, "../4", 10), " !!! INVALID DEVELOPMENT ORDER : ../4\n"},
    };
}

// The fixture runs the lsqopt program in a working directory and captures its output in out_.
class ControlFile : public ProgramRun {};

TEST_F(ControlFile, EveryMessage) {
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.name);
        // A fresh control file, with the stamp line first, is written for each case.
        control(fit::kStamp + "\n" + c.control);
        ASSERT_EQ(run("lsqopt"), 1) << out_;
        const std::string tail = c.expected_tail + kStopLine;
        // The size check keeps the substr below valid and stops the loop on a short output.
        ASSERT_GE(out_.size(), tail.size()) << out_;
        EXPECT_EQ(out_.substr(out_.size() - tail.size()), tail) << out_;
        // rfind at position 0 succeeds only if the output begins with the title line echoing the
        // stamp.
        EXPECT_EQ(out_.rfind("\nLSQOPT : " + fit::kStamp + "\n", 0), 0u) << out_;
    }
}

TEST_F(ControlFile, MissingControlFile) {
    // No control file is written, so only the open error and the stop line are printed.
    EXPECT_EQ(run("lsqopt"), 1);
    EXPECT_EQ(out_, " !!! ERROR OPENING CONTROL FILE\n" + kStopLine);
}

// The echo of each polyad's matrix-element file, and the high-water mark of the trans entries.
TEST_F(ControlFile, EchoAndHighWaterMark) {
    // Polyad 3 with order 4466 shows the echo name built from the polyad number and order. P3mP0
    // has no file of its own, and h.par does not exist, so the run stops while opening it.
    control(fit::kStamp + "\n" + polyad(0, "4", 12) + polyad(3, "4466", 10) + trans("P0mP0", "h.par") +
            trans("P3mP0") + "end\nctl\n");
    EXPECT_EQ(run("lsqopt"), 1);
    EXPECT_EQ(out_, "\nLSQOPT : " + fit::kStamp + "\n <  HA_P0_D4_\n <  HA_P3_D4466_\n !!! ERROR OPENING PARAMETER FILE : " +
                        pad120("h.par") + "\n" + kStopLine);
    // debug.t already holds the two trans entries counted before the failure.
    EXPECT_EQ(get("debug.t"), "LSQOPT => MXATR= 2\n");
}

}  // namespace
}  // namespace vorn::test
