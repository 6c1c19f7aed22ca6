// jobh and jobl end to end: the control files of each kind of job, and every way a run can fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/program_run.hpp"

namespace {

namespace fs = std::filesystem;

using vorn::test::slurp;
using vorn::test::split_lines;

const fs::path kData = vorn::test::data_path();

std::string banner(const std::string& prog, const std::string& title) {
    std::string stamp = title.substr(0, std::min<std::size_t>(title.size(), 32));
    stamp.resize(32, ' ');
    return "\n" + prog + "   : " + stamp + "\n";
}

// A scratch working directory; jobh and jobl have their standard error in out_ with the console lines.
class Chain : public vorn::test::ProgramRun {
protected:
    Chain() { stderr_mode_ = vorn::test::Stderr::merged; }

    void param(const std::string& name) { fs::copy_file(kData / "params" / name, dir_ / name); }
    // Puts the job description of data/cases/<name>.argu and its parameter file in place; returns the
    // description.
    std::string prepare(const std::string& name) {
        const std::string argu = slurp(kData / "cases" / (name + ".argu"));
        put("control_argu", argu);
        param(split_lines(argu).at(2));
        return argu;
    }

    // The control files present (every control_* file but the job description).
    std::set<std::string> written() const {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_)) {
            const std::string n = e.path().filename().string();
            if (n.rfind("control_", 0) == 0 && n != "control_argu") out.insert(n);
        }
        return out;
    }
};

struct Job {
    std::string name;     // data/cases/<name>.argu, data/expected/<name>/
    std::string program;  // jobh or jobl
    std::string answer;   // the line that replaces control_argu
};

const std::vector<Job> kJobs{
    {"short_dip_intra", "jobh", "intra dip"},  // levels-only mode: files 1-6 even within one polyad
    {"short_pol_inter", "jobh", "inter pol"},  // levels-only mode
    {"short_str_inter", "jobh", "inter str"},  // the short form of a Stark job runs as a long one
    {"long_dip_intra", "jobh", "intra dip"},
    {"long_dip_inter", "jobh", "inter dip"},   // every optional item; polyad 4 has 14 levels
    {"long_pol_inter", "jobh", "inter pol"},   // polarization state and abundance
    {"long_str_intra", "jobh", "intra str"},
    {"jobl_pol_inter", "jobl", "inter pol"},   // molecule, isotope and spin lines are not read
};

// The scheme line of a fixture parameter file: labels, order labels, maxima, kind.
struct Scheme {
    std::string up, uorder, lo, lorder, kind;
    std::array<int, 4> umax{}, lmax{};
};

Scheme scheme_of(const std::string& param_name) {
    const std::string s = split_lines(slurp(kData / "params" / param_name)).at(2);
    Scheme sc;
    sc.up = s.substr(0, 3);
    sc.uorder = s.substr(3, 12);
    sc.lo = s.substr(23, 3);
    sc.lorder = s.substr(26, 12);
    sc.kind = s.substr(58, 3);
    for (std::size_t k = 0; k < 4; ++k) {
        sc.umax[k] = std::stoi(s.substr(15 + 2 * k, 2));
        sc.lmax[k] = std::stoi(s.substr(38 + 2 * k, 2));
    }
    return sc;
}

// Levels of polyad n within the maxima: all quadruples filtered, sorted by (v1, v3, v2, v4) descending.
std::vector<std::string> level_lines(int n, const std::array<int, 4>& mx) {
    std::vector<std::array<int, 4>> lv;
    for (int v1 = 0; v1 <= mx[0]; ++v1)
        for (int v2 = 0; v2 <= mx[1]; ++v2)
            for (int v3 = 0; v3 <= mx[2]; ++v3)
                for (int v4 = 0; v4 <= mx[3]; ++v4)
                    if (2 * v1 + v2 + 2 * v3 + v4 == n) lv.push_back({v1, v2, v3, v4});
    std::sort(lv.begin(), lv.end(), [](const auto& a, const auto& b) {
        return std::tie(a[0], a[2], a[1], a[3]) > std::tie(b[0], b[2], b[1], b[3]);
    });
    std::vector<std::string> out;
    for (const auto& v : lv)
        for (int x : v) out.push_back(std::to_string(x) + "   ");
    return out;
}

std::string count_label(std::size_t nlev) {
    std::string s = "N" + std::to_string(nlev);
    s.resize(3, ' ');
    return s;
}

// Checks the polyad block of polyads 0..n starting at line `at`; returns the index after it and the
// level-count label of the last polyad.
std::size_t check_block(const std::vector<std::string>& l, std::size_t at, int n, const std::array<int, 4>& mx,
                        const std::string* order, std::string& last_label, const std::string& where) {
    for (int ip = 0; ip <= n; ++ip) {
        const auto lv = level_lines(ip, mx);
        EXPECT_EQ(l.at(at++), count_label(lv.size() / 4)) << where << " P" << ip;
        last_label = count_label(lv.size() / 4);
        if (order) {
            EXPECT_EQ(l.at(at++), order->substr(0, 1) + order->at(static_cast<std::size_t>(ip) + 1)) << where;
        }
        for (const auto& v : lv) EXPECT_EQ(l.at(at++), v) << where << " P" << ip;
    }
    return at;
}

// Structural truths of a job's files, from the scheme line and the job description alone.
void check_structure(const fs::path& dir, const std::string& argu_text) {
    const auto argu = split_lines(argu_text);
    const Scheme sc = scheme_of(argu.at(2));
    const int un = sc.up[1] - '0', ln = sc.lo[1] - '0';
    const bool extra_j = sc.kind == "pol";
    const int jmax = std::stoi(argu.at(3));
    std::string up_label, lo_label;
    if (fs::exists(dir / "control_enform_sup")) {
        const auto l = split_lines(slurp(dir / "control_enform_sup"));
        EXPECT_EQ(check_block(l, 2, un, sc.umax, &sc.uorder, up_label, "enform_sup"), l.size());
        // The upper level-count label of the _sup files is the last label of this block.
        for (const char* f : {"control_rdux_sup", "control_qnsets_sup", "control_enelem_sup", "control_eigvl_sup"})
            EXPECT_EQ(split_lines(slurp(dir / f)).at(2), up_label) << f;
        EXPECT_EQ(std::stoi(split_lines(slurp(dir / "control_qnsets_sup")).at(4)), jmax);
    }
    if (fs::exists(dir / "control_enform_inf")) {
        const auto l = split_lines(slurp(dir / "control_enform_inf"));
        EXPECT_EQ(check_block(l, 2, ln, sc.lmax, &sc.lorder, lo_label, "enform_inf"), l.size());
        for (const char* f : {"control_qnsets_inf", "control_enelem_inf", "control_eigvl_inf"}) {
            const auto fl = split_lines(slurp(dir / f));
            EXPECT_EQ(fl.at(2), lo_label) << f;
            EXPECT_EQ(std::stoi(fl.at(4)), jmax + (extra_j ? 2 : 1)) << f;
        }
        const std::string mu = dir / (sc.kind == "pol" ? "control_alform" : "control_muform");
        const auto l2 = split_lines(slurp(mu));
        std::string ul, ll;
        std::size_t at = check_block(l2, 2, un, sc.umax, nullptr, ul, "form upper");
        EXPECT_EQ(l2.at(at++), sc.lo);
        at = check_block(l2, at, ln, sc.lmax, nullptr, ll, "form lower");
        EXPECT_EQ(at + 1, l2.size());
    }
    // The skeleton directory: the path before its last "/", blank-padded to 100 characters.
    const std::string path = argu.at(1);
    const auto slash = path.rfind('/');
    std::string want = slash == std::string::npos ? "" : path.substr(0, slash);
    want.resize(100, ' ');
    EXPECT_EQ(split_lines(slurp(dir / "control_opscan_h")).at(3), want);
}

}  // namespace

namespace {

TEST_F(Chain, EachKindOfJobWritesExactlyItsFiles) {
    for (const Job& j : kJobs) {
        SCOPED_TRACE(j.name);
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
        const std::string argu = prepare(j.name);
        EXPECT_EQ(run(j.program), 0);
        EXPECT_EQ(out_, banner(j.program == "jobh" ? "JOBH" : "JOBL", split_lines(argu).at(0)) + "\n");
        std::set<std::string> expected;
        for (const auto& e : fs::directory_iterator(kData / "expected" / j.name)) {
            expected.insert(e.path().filename().string());
            EXPECT_EQ(get(e.path().filename().string()), slurp(e.path())) << e.path().filename();
        }
        EXPECT_EQ(written(), expected);
        EXPECT_EQ(get("control_argu"), j.answer + "\n");
        check_structure(dir_, argu);
    }
}

TEST_F(Chain, JoblWritesTheFilesOfJobhWithBandcLast) {
    // The same job description run by both programs: equal files, and control_bandc is control_bandh
    // without its molecule number, isotope number and spin value.
    const std::string argu = prepare("jobl_pol_inter");
    ASSERT_EQ(run("jobh"), 0);
    std::vector<std::pair<std::string, std::string>> by_jobh;
    for (const std::string& n : written()) by_jobh.emplace_back(n, get(n));
    put("control_argu", argu);
    for (const std::string& n : written()) fs::remove(dir_ / n);
    EXPECT_EQ(run("jobl"), 0);
    for (const auto& [n, text] : by_jobh) {
        if (n == "control_bandh") {
            auto l = split_lines(text);
            ASSERT_EQ(l.size(), 13u);
            l.resize(10);
            std::string want;
            for (const auto& x : l) want += x + "\n";
            EXPECT_EQ(get("control_bandc"), want);
            EXPECT_FALSE(fs::exists(dir_ / "control_bandh"));
        } else {
            EXPECT_EQ(get(n), text) << n;
        }
    }
}

TEST_F(Chain, JoblBandcHasSixLinesWithoutOptionalItems) {
    prepare("long_dip_intra");
    ASSERT_EQ(run("jobl"), 0);
    const auto l = split_lines(get("control_bandc"));
    ASSERT_EQ(l.size(), 6u);
    EXPECT_EQ(l[0], "CH4 CHAIN FIXTURE               ");
    EXPECT_EQ(std::stod(l[1]), 2800.0);
    EXPECT_EQ(std::stod(l[5]), 1e-25);
}

TEST_F(Chain, StarkJobEndsWithFzlevsAndLeavesOlderFilesAlone) {
    for (const std::string prog : {"jobh", "jobl"}) {
        SCOPED_TRACE(prog);
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
        prepare("long_str_intra");
        for (const char* f : {"control_linemo", "control_trans", "control_bandh", "control_bandc"}) put(f, "older\n");
        ASSERT_EQ(run(prog), 0);
        for (const char* f : {"control_linemo", "control_trans", "control_bandh", "control_bandc"}) EXPECT_EQ(get(f), "older\n");
        EXPECT_EQ(get("control_fzlevs"), slurp(kData / "expected" / "long_str_intra" / "control_fzlevs"));
    }
}

TEST_F(Chain, OptionalItemsKeepTheirOrder) {
    // "fpvib" after "abund" is not the partition function: jobl ignores it with the rest of the file,
    // jobh reads the line where the molecule number stands and reports it.
    const std::string argu =
        "ORDER\nPa_skel\nPa_P2mP2_dip\n20\n1.\n2.\n3.\n4.\n5.\nabund\n0.9\nfpvib\n1.5\n";
    param("Pa_P2mP2_dip");
    put("control_argu", argu);
    ASSERT_EQ(run("jobl"), 0);
    const auto l = split_lines(get("control_bandc"));
    ASSERT_EQ(l.size(), 8u);
    EXPECT_EQ(l[6], "abund");
    EXPECT_EQ(std::stod(l[7]), 0.9);
    put("control_argu", argu);
    EXPECT_EQ(run("jobh"), 1);
    EXPECT_EQ(out_, banner("JOBH", "ORDER") + " !!! ERROR READING control_argu LINE 12\n !!! JOBH   : STOP ON ERROR\n\n");
    EXPECT_EQ(get("control_argu"), argu);
}

TEST_F(Chain, SkeletonDirectoryOfOneHundredCharacters) {
    const std::string dir100(100, 'd');
    param("Pa_P2mP2_dip");
    put("control_argu", "T\n" + dir100 + "/Pa_skel\nPa_P2mP2_dip\n5\n");
    ASSERT_EQ(run("jobh"), 0);
    EXPECT_EQ(split_lines(get("control_opscan_h")).at(3), dir100);
    // A path whose only "/" comes first names an empty (blank) directory.
    put("control_argu", "T\n/Pa_skel\nPa_P2mP2_dip\n5\n");
    ASSERT_EQ(run("jobh"), 0);
    EXPECT_EQ(split_lines(get("control_opscan_h")).at(3), std::string(100, ' '));
}

TEST_F(Chain, CarriageReturnsOfTheJobDescriptionAreDropped) {
    param("Pa_P2mP2_dip");
    put("control_argu", "CH4 CHAIN FIXTURE\r\nskel/Pa_skel\r\nPa_P2mP2_dip\r\n20\r\n");
    ASSERT_EQ(run("jobh"), 0);
    for (const auto& e : fs::directory_iterator(kData / "expected" / "short_dip_intra"))
        EXPECT_EQ(get(e.path().filename().string()), slurp(e.path())) << e.path().filename();
}

struct Failure {
    std::string what;
    std::string program;
    std::string argu;           // job description ("" with no_argu: no file at all)
    bool no_argu;
    std::string messages;       // lines before the stop line
    bool with_banner;
};

const std::string kLong = "FAIL\nskel/Pa_skel\nPa_P2mP2_dip\n20\n1.\n2.\n3.\n4.\n5.\n";

TEST_F(Chain, FailuresLeaveTheJobDescriptionAsWritten) {
    const std::string dir101(101, 'd');
    const std::vector<Failure> cases{
        {"no job description", "jobh", "", true, " !!! ERROR OPENING CONTROL FILE\n", false},
        {"empty job description", "jobh", "", false, " !!! INCOMPLETE CONTROL FILE\n", false},
        {"title only", "jobh", "FAIL\n", false, " !!! INCOMPLETE CONTROL FILE\n", true},
        {"no J limit", "jobh", "FAIL\nskel/Pa_skel\nPa_P2mP2_dip\n", false, " !!! INCOMPLETE CONTROL FILE\n", true},
        {"long form cut at line 8", "jobh", "FAIL\nskel/Pa_skel\nPa_P2mP2_dip\n20\n1.\n2.\n3.\n", false,
         " !!! INCOMPLETE CONTROL FILE\n", true},
        {"fpvib without value", "jobh", kLong + "fpvib\n", false, " !!! INCOMPLETE CONTROL FILE\n", true},
        {"abund without value", "jobl", kLong + "R90V\nabund\n", false, " !!! INCOMPLETE CONTROL FILE\n", true},
        {"J limit not a number", "jobh", "FAIL\nskel/Pa_skel\nPa_P2mP2_dip\nJ20\n", false,
         " !!! ERROR READING control_argu LINE 4\n", true},
        {"frequency not a number", "jobl", "FAIL\nskel/Pa_skel\nPa_P2mP2_dip\n20\n1.\nhigh\n", false,
         " !!! ERROR READING control_argu LINE 6\n", true},
        {"skeleton directory of 101 characters", "jobh", "FAIL\n" + dir101 + "/Pa_skel\nPa_P2mP2_dip\n20\n", false,
         " !!! PARAMETER FILE DIRECTORY NAME TOO LONG\n !!! MDLMAX EXCEEDED :      101 >      100\n", true},
        {"no parameter file", "jobh", "FAIL\nskel/Pa_skel\nPa_missing\n20\n", false, " !!! PARAMETER FILE ERROR\n", true},
        {"blank parameter file name", "jobh", "FAIL\nskel/Pa_skel\n\n20\n", false, " !!! PARAMETER FILE ERROR\n", true},
        {"parameter file of two lines", "jobh", "FAIL\nskel/Pa_skel\nPa_short\n20\n", false,
         " !!! PARAMETER FILE ERROR\n", true},
        {"unknown model kind", "jobh", "FAIL\nskel/Pa_skel\nPa_kind\n20\n", false, " !!! NEITHER dip NOR pol NOR str\n",
         true},
        {"mode maximum not a number", "jobl", "FAIL\nskel/Pa_skel\nPa_max\n20\n", false,
         " !!! ERROR READING Pa_max LINE 3\n", true},
        {"polyad label without number", "jobh", "FAIL\nskel/Pa_skel\nPa_label\n20\n", false,
         " !!! ERROR READING Pa_label LINE 3\n", true},
        // Numbers that would be copied into the chain as they cannot be read back.
        {"frequency NaN", "jobh", "FAIL\nskel/Pa_skel\nPa_P2mP2_dip\n20\n1.\nNaN\n3.\n4.\n5.\n", false,
         " !!! UPPER FREQUENCY LIMIT MUST BE FINITE IN control_argu LINE 6 :           NaN\n", true},
        {"temperature Infinity", "jobl", "FAIL\nskel/Pa_skel\nPa_P2mP2_dip\n20\n1.\n2.\nInf\n4.\n5.\n", false,
         " !!! VIBRATIONAL TEMPERATURE MUST BE FINITE IN control_argu LINE 7 :      Infinity\n", true},
        {"intensity limit beyond the range of a real", "jobh",
         "FAIL\nskel/Pa_skel\nPa_P2mP2_dip\n20\n1.\n2.\n3.\n4.\n1e400\n", false,
         " !!! INTENSITY LOWER LIMIT MUST BE FINITE IN control_argu LINE 9 :      Infinity\n", true},
        {"fpvib value NaN", "jobh", kLong + "fpvib\nnan\n", false,
         " !!! FPVIB MUST BE FINITE IN control_argu LINE 11 :           NaN\n", true},
        {"abund value -Infinity", "jobl", kLong + "abund\n-Infinity\n", false,
         " !!! ABUND MUST BE FINITE IN control_argu LINE 11 :     -Infinity\n", true},
        {"spin value Infinity", "jobh", kLong + "7\n1\nInfinity\n", false,
         " !!! SPIN VALUE MUST BE FINITE IN control_argu LINE 12 :      Infinity\n", true},
        {"molecule number beyond an integer", "jobh", kLong + "99999999999\n", false,
         " !!! ERROR READING control_argu LINE 10\n", true},
        // J limits beyond what the programs of the chain take, refused with the largest they all take:
        // enelem's tables end at J = 199, reached by the lower polyad at the extended limit, muelem and
        // alelem take 198; a levels-only job runs the upper polyad's programs alone.
        {"J limit whose extended limit does not fit", "jobh", "FAIL\nskel/Pa_skel\nPa_P2mP2_dip\n2147483647\n", false,
         " !!! J LIMIT TOO LARGE IN control_argu LINE 4 : 2147483647 > 199\n", true},
        {"levels-only J limit above the tables", "jobl", "FAIL\nskel/Pa_skel\nPa_P2mP2_dip\n200\n", false,
         " !!! J LIMIT TOO LARGE IN control_argu LINE 4 : 200 > 199\n", true},
        {"dipole J limit above muelem's", "jobh", "FAIL\nskel/Pa_skel\nPa_P2mP2_dip\n199\n1.\n2.\n3.\n4.\n5.\n",
         false, " !!! J LIMIT TOO LARGE IN control_argu LINE 4 : 199 > 198\n", true},
        {"dipole J limit of 1000", "jobl", "FAIL\nskel/Pa_skel\nPa_P2mP2_dip\n1000\n1.\n2.\n3.\n4.\n5.\n", false,
         " !!! J LIMIT TOO LARGE IN control_argu LINE 4 : 1000 > 198\n", true},
        {"polarizability J limit whose extended limit passes the tables", "jobh",
         "FAIL\nskel/Pa_skel\nPa_P2mP0_pol\n198\n1.\n2.\n3.\n4.\n5.\n", false,
         " !!! J LIMIT TOO LARGE IN control_argu LINE 4 : 198 > 197\n", true},
        {"line strength J limit above muelem's", "jobl", "FAIL\nskel/Pa_skel\nPa_P1mP1_str\n199\n", false,
         " !!! J LIMIT TOO LARGE IN control_argu LINE 4 : 199 > 198\n", true},
    };
    const std::string good = split_lines(slurp(kData / "params" / "Pa_P2mP2_dip")).at(2);
    for (const Failure& f : cases) {
        SCOPED_TRACE(f.what);
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
        param("Pa_P2mP2_dip");
        param("Pa_P2mP0_pol");
        param("Pa_P1mP1_str");
        put("Pa_short", "line 1\nline 2\n");
        put("Pa_kind", "1\n2\n" + good.substr(0, 58) + "ram\n");
        put("Pa_max", "1\n2\n" + good.substr(0, 17) + "x " + good.substr(19) + "\n");
        put("Pa_label", "1\n2\nPx " + good.substr(3) + "\n");
        if (!f.no_argu) put("control_argu", f.argu);
        const std::string name = f.program == "jobh" ? "JOBH" : "JOBL";
        EXPECT_EQ(run(f.program), 1);
        EXPECT_EQ(out_, (f.with_banner ? banner(name, "FAIL") : "") + f.messages + " !!! " + name + "   : STOP ON ERROR\n\n");
        if (f.no_argu)
            EXPECT_FALSE(fs::exists(dir_ / "control_argu"));
        else
            EXPECT_EQ(get("control_argu"), f.argu);
        EXPECT_TRUE(written().empty());
    }
}

// The largest J limit of each kind of job is taken: the lower polyad's files reach J = 199 at the extended
// limit (the upper polyad's alone in a levels-only job), the transition files the J limit itself.
TEST_F(Chain, LargestJLimitOfEachKindIsTaken) {
    const auto number = [](const std::string& line) { return line.substr(line.find_first_not_of(' ')); };
    struct Edge {
        std::string param, argu_tail, program, enelem, jmax;
    };
    const std::vector<Edge> edges{
        {"Pa_P2mP2_dip", "198\n1.\n2.\n3.\n4.\n5.\n", "jobh", "control_enelem_inf", "198"},
        {"Pa_P2mP0_pol", "197\n1.\n2.\n3.\n4.\n5.\n", "jobl", "control_enelem_inf", "197"},
        {"Pa_P1mP1_str", "198\n", "jobh", "control_enelem_inf", "198"},
        {"Pa_P2mP2_dip", "199\n", "jobl", "control_enelem_sup", ""},
    };
    for (const Edge& e : edges) {
        SCOPED_TRACE(e.param + " " + e.program);
        for (const auto& f : fs::directory_iterator(dir_)) fs::remove_all(f.path());
        param(e.param);
        put("control_argu", "EDGE\nskel/Pa_skel\n" + e.param + "\n" + e.argu_tail);
        ASSERT_EQ(run(e.program), 0) << out_;
        EXPECT_EQ(number(split_lines(get(e.enelem)).at(4)), "199");
        if (!e.jmax.empty()) {
            const std::string moments = fs::exists(dir_ / "control_alelem") ? "control_alelem" : "control_muelem";
            EXPECT_EQ(number(split_lines(get(moments)).back()), e.jmax);
        }
    }
}

TEST_F(Chain, ControlFileThatCannotBeWrittenStopsBeforeTheAnswer) {
    const std::string argu = prepare("long_dip_inter");
    fs::create_directory(dir_ / "control_qnsets_sup");  // cannot be opened as a file
    EXPECT_EQ(run("jobh"), 1);
    EXPECT_EQ(out_, banner("JOBH", "CH4 CHAIN FIXTURE, DYAD TO PENTAD") +
                        " !!! OUTPUT CONTROL FILE ERROR\n !!! JOBH   : STOP ON ERROR\n\n");
    EXPECT_EQ(get("control_argu"), argu);
    // The files before it in the chain take their names only at a normal end: none is written, and no
    // temporary of them stays.
    EXPECT_EQ(written(), std::set<std::string>{"control_qnsets_sup"});
    EXPECT_TRUE(fs::is_directory(dir_ / "control_qnsets_sup"));
    for (const auto& e : fs::directory_iterator(dir_)) EXPECT_NE(e.path().filename().string()[0], '.');
}

// A parameter file named like a control file that the run would write stops the run before anything is
// written; one named like a file of the chain that this run does not write is read as usual.
TEST_F(Chain, ParameterFileNamedLikeAChainFile) {
    const std::string param = slurp(kData / "params" / "Pa_P2mP2_dip");
    put("control_opscan_h", param);
    const std::string argu = "CLASH\nskel/Pa_skel\ncontrol_opscan_h\n20\n1.\n2.\n3.\n4.\n5.\n";
    put("control_argu", argu);
    EXPECT_EQ(run("jobh"), 1);
    EXPECT_EQ(out_, banner("JOBH", "CLASH") + " !!! OUTPUT FILE WOULD REPLACE AN INPUT FILE : control_opscan_h\n"
                                              " !!! JOBH   : STOP ON ERROR\n\n");
    EXPECT_EQ(get("control_argu"), argu);
    EXPECT_EQ(get("control_opscan_h"), param);
    EXPECT_EQ(written(), std::set<std::string>{"control_opscan_h"});
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);

    // The short form writes files 1-6 only: control_trans is not among them.
    fs::remove(dir_ / "control_opscan_h");
    put("control_trans", param);
    put("control_argu", "SHORT\nskel/Pa_skel\ncontrol_trans\n20\n");
    EXPECT_EQ(run("jobh"), 0);
    EXPECT_EQ(get("control_trans"), param);
    EXPECT_EQ(get("control_argu"), "intra dip\n");
}

TEST_F(Chain, SecondRunOnTheAnswerIsIncomplete) {
    prepare("short_dip_intra");
    ASSERT_EQ(run("jobh"), 0);
    EXPECT_EQ(run("jobh"), 1);
    EXPECT_EQ(out_, banner("JOBH", "intra dip") + " !!! INCOMPLETE CONTROL FILE\n !!! JOBH   : STOP ON ERROR\n\n");
    EXPECT_EQ(get("control_argu"), "intra dip\n");
}

}  // namespace
