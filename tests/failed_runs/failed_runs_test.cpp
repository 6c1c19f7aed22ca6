// A failed run never damages an earlier file. For every program: a working directory that holds the
// outputs of an earlier run (marker texts) and the inputs, and a control or input that makes the run
// stop once it has named its output (its " >> " line, where it has one). After the run: exit status 1,
// every file of the directory byte for byte as before, and no temporary left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/earlier_files.hpp"
#include "tests/support/program_run.hpp"

namespace vorn::test {
namespace {

// Data directories are copied from the source tree into each row's scratch directory.
const fs::path kTests = fs::path(VORN_SOURCE_DIR) / "tests";

// Six lines of one level of a control file.
std::string level(const std::string& quanta) {
    // Puts each character of the quanta string on its own line, skipping spaces: "000009" gives
    // six lines, the last "9".
    std::string s;
    for (char c : quanta)
        if (c != ' ') s += std::string(1, c) + "\n";
    return s;
}

// RowRun's scratch directory, with helpers that copy committed data files into it.
class FailedRun : public RowRun<> {
public:
    void copy(const fs::path& from, const std::string& name = "") {
        // The copy keeps the source's file name unless another is given; overwrite_existing lets
        // it replace a marker or an earlier copy.
        fs::copy_file(from, dir_ / (name.empty() ? from.filename().string() : name), fs::copy_options::overwrite_existing);
    }
    void copy_all(const fs::path& from) {
        // Only regular files are copied; subdirectories of the data directory are skipped.
        for (const auto& e : fs::directory_iterator(from))
            if (e.is_regular_file()) copy(e.path());
    }
};

struct Row {
    std::string what;
    std::string program;
    std::vector<std::string> earlier;  // outputs of an earlier run, put there as marker texts
    std::function<void(FailedRun&)> setup;
    std::string output;                // the " >> " line the run prints before it stops ("" for none)
    std::string message;               // the first " !!! " line
};

std::vector<Row> rows() {
    // Title line shared by every failing control file.
    const std::string t = "A RUN THAT FAILS\n";
    return {
        {"enform: a vibrational quantum of 9 stops in sigvi_ once the model file is open", "enform",
         {"MH_P1_D20", "debug.t"},
         [t](FailedRun& r) { r.control(t + "P1\nN01\nD2\n" + level("000000") + "N01\nD0\n" + level("000009")); },
         " >> MH_P1_D20", " !!! SIGVI  : K + 2 =  11 DOES NOT FIT IN ONE DIGIT OF A SUBLEVEL CODE"},
        {"enform: K = 8 from two quanta in each of modes 4 and 5", "enform", {"MH_P0_D0"},
         [t](FailedRun& r) { r.control(t + "P0\nN01\nD0\n" + level("000440")); }, " >> MH_P0_D0",
         " !!! SIGVI  : K + 2 =  10 DOES NOT FIT IN ONE DIGIT OF A SUBLEVEL CODE"},
        {"muform: control line 16 = 9", "muform", {"MD_P1mP0_D2", "debug.t"},
         [t](FailedRun& r) {
             // Upper polyad P1 with two levels, the second of quanta 000009; lower polyad P0; then
             // D2.
             r.control(t + "P1\nN01\n" + level("000000") + "N01\n" + level("000009") + "P0\nN01\n" + level("000000") +
                       "D2\n");
         },
         " >> MD_P1mP0_D2", " !!! SIGVI  : K + 2 =  11 DOES NOT FIT IN ONE DIGIT OF A SUBLEVEL CODE"},
        {"alform: a directory holds the name of the model file", "alform", {"debug.t", "MP_P0mP0_D0/kept"},
         [t](FailedRun& r) { r.control(t + "P0\nN1\n" + level("000000") + "P0\nN1\n" + level("000000") + "D0\n"); },
         " >> MP_P0mP0_D0", " !!! ERROR OPENING MP_P0mP0_D0"},
        {"qnsets: a model file that is no model file", "qnsets", {"FN_P1_"},
         [t](FailedRun& r) {
             r.control(t + "P1\nN02\nD23\n0.5\n");
             // Text with no model content under the model file name the control names.
             r.put("MH_P1_D23", "not a model file\n");
         },
         " >> FN_P1_", " !!! INCOMPLETE MODEL FILE MH_P1_D23"},
        {"opgen: control line 8 names the model file", "opgen", {"Pa_P3mP2"},
         [t](FailedRun& r) {
             r.copy_all(kTests / "opgen_opscan/data/pyxane");
             // The control names MH_P2_D446, already an input, as an output; the run prints its
             // ">>" line, then refuses.
             r.control(t + "P3\nD4466\nP2\nD122\npol\n.\nMH_P2_D446\n");
         },
         " >> MH_P2_D446", " !!! OUTPUT FILE WOULD REPLACE AN INPUT FILE : MH_P2_D446"},
        {"opscan: a parameter file that is missing (opscan writes nothing)", "opscan", {"Pa_P2_zeroed"},
         [t](FailedRun& r) {
             r.copy_all(kTests / "opgen_opscan/data/kalt");
             r.control(t + "P2\nD446\n\nPa_missing\n");
         },
         "", " !!! ERROR OPENING CHECKED PARAMETER FILE"},
        {"zeroop: a parameter file cut after its first line", "zeroop", {"Pa_P1mP0_zeroed"},
         [t](FailedRun& r) {
             auto& f = r;
             f.copy(kTests / "zeroop/data/ctl_H");
             // Only the first line of the committed parameter file is kept, so reading ends early.
             f.put("Pa_z", split_lines(slurp(kTests / "zeroop/data/Pa_z")).at(0) + "\n");
             r.control(t + "H\nctl_H\nPa_z\nPa_P1mP0_zeroed\n");
         },
         " >> Pa_P1mP0_zeroed", " !!! UNEXPECTED EOF WHILE READING PARAMETER FILE"},
        {"zeroop: an empty parameter control file", "zeroop", {"Pa_P1mP0_zeroed"},
         [t](FailedRun& r) {
             auto& f = r;
             f.copy(kTests / "zeroop/data/Pa_z");
             // An empty parameter control file stops the run on its first read.
             f.put("ctl_H", "");
             r.control(t + "H\nctl_H\nPa_z\nPa_P1mP0_zeroed\n");
         },
         " >> Pa_P1mP0_zeroed", " !!! UNEXPECTED EOF WHILE READING PARAMETER CONTROL FILE"},
        {"rdux: more operators in the parameter file than in the model", "rdux",
         {"rdux_temp", "Pa_P1_rdux_temp", "MH_P1_D20_rdux_temp"},
         [t](FailedRun& r) {
             auto& f = r;
             f.copy(kTests / "rdux/data/MH_P1_D20");
             auto l = split_lines(slurp(kTests / "rdux/data/Pa_P1"));
             // The line at index 4 starts with 7, and the line at index 12 is doubled, giving the
             // seven-against-six mismatch the message reports.
             l[4].replace(0, 4, "   7");
             l.insert(l.begin() + 12, l[12]);
             f.put("Pa_P1", join_lines(l));
             r.control(t + "P1\nN2\nD20\nPa_P1\n");
         },
         " >> rdux_temp", " !!! 6 OPERATORS IN THE MODEL FILE, 7 IN THE H PART OF THE PARAMETER FILE"},
        {"jobh: a frequency limit NaN (jobh names no output)", "jobh",
         {"control_enform_sup", "control_qnsets_inf", "control_bandh"},
         [t](FailedRun& r) {
             r.copy(kTests / "jobh/data/params/Pa_P2mP0_pol");
             r.put("control_argu", t + "skel/Pa_skel\nPa_P2mP0_pol\n20\n1.\nNaN\n3.\n4.\n5.\n");
         },
         "", " !!! UPPER FREQUENCY LIMIT MUST BE FINITE IN control_argu LINE 6 :           NaN"},
        {"jobl: a parameter file named like a control file of the chain", "jobl",
         {"control_enform_sup", "control_bandc"},
         [t](FailedRun& r) {
             // The parameter file is copied under the name control_trans, which the message treats
             // as an output of the chain.
             r.copy(kTests / "jobh/data/params/Pa_P2mP0_pol", "control_trans");
             r.put("control_argu", t + "skel/Pa_skel\ncontrol_trans\n20\n1.\n2.\n3.\n4.\n5.\n");
         },
         "", " !!! OUTPUT FILE WOULD REPLACE AN INPUT FILE : control_trans"},
        {"fitjob: the parameter control file named like the control file", "fitjob", {"Pa_ctl"},
         [t](FailedRun& r) {
             r.copy(kTests / "fitjob/data/Pa_H");
             // The parameter control file is named "control", the name of this control file
             // itself.
             r.control(t + "trans\nP1mP1\nPa_H\nend\ncontrol\n");
         },
         " >> control", " !!! OUTPUT FILE WOULD REPLACE AN INPUT FILE : control"},
    };
}

TEST(FailedRuns, EveryEarlierFileKeepsItsBytes) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.what);
        FailedRun f;
        for (const std::string& name : row.earlier) {
            // Names with a slash need their directory: "MP_P0mP0_D0/kept" makes MP_P0mP0_D0 a
            // directory, which the alform row relies on.
            fs::create_directories((f.dir() / name).parent_path());
            f.put(name, marker(name));
        }
        // Setup runs after the markers are put, and the snapshot follows, so the inputs are
        // checked byte for byte as well.
        row.setup(f);
        const auto before = snapshot(f.dir());
        EXPECT_EQ(f.run(row.program), 1);
        const auto lines = split_lines(f.out_);
        const auto stop = std::find(lines.begin(), lines.end(), row.message);
        EXPECT_NE(stop, lines.end()) << f.out_;
        // Rows with no output name skip the order check.
        if (!row.output.empty()) {
            // The run stopped after naming its output.
            EXPECT_LT(std::find(lines.begin(), lines.end(), row.output), stop) << f.out_;
        }
        expect_earlier_files_kept(before, snapshot(f.dir()));
    }
}

// A successful run in the same kind of directory still replaces its output (and leaves no temporary).
TEST(FailedRuns, SuccessfulRunReplacesTheEarlierOutput) {
    FailedRun f;
    f.put("MH_P0_D0", marker("MH_P0_D0"));
    f.control("A RUN THAT SUCCEEDS\nP0\nN01\nD0\n" + level("000000"));
    EXPECT_EQ(f.run("enform"), 0);
    EXPECT_NE(f.get("MH_P0_D0"), marker("MH_P0_D0"));
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(f.dir())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    // Exactly these three names: the output replaced, the control, debug.t, and no temporary file.
    EXPECT_EQ(names, (std::vector<std::string>{"MH_P0_D0", "control", "debug.t"}));
}

}  // namespace
}  // namespace vorn::test
