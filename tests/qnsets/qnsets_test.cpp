// qnsets run in scratch directories: console output, the basis-function file (block headers, sum rule,
// codes, explicit small blocks), the J limit, and every way the run is refused.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/coupling/c3v.hpp"
#include "common/coupling/o2.hpp"
#include "common/fio/records.hpp"
#include "common/fio/textfile.hpp"
#include "common/model/fn_file.hpp"
#include "common/model/mh_file.hpp"
#include "tests/support/program_run.hpp"

namespace vorn::test {
namespace {

using model::SublevelCode;

const std::string kTitle = "QNSETS TEST STAMP";
const std::string kStamp = kTitle + std::string(32 - kTitle.size(), ' ');

struct Vibronic {
    SublevelCode s;
    double ke;
    double k;
};

// The vibronic sublevels of a list of vibrational sublevels, as the model file lists them.
std::vector<Vibronic> vibronic(const std::vector<SublevelCode>& subs) {
    std::vector<Vibronic> out;
    for (const SublevelCode& s : subs) {
        const int kv = s[6] % 10 - 2;
        for (double ke : {0.5, 1.5}) {
            int n = 0;
            std::array<double, 3> lab{};
            mulciv_(kv, ke, n, lab);
            for (int i = 0; i < n; ++i) out.push_back({s, ke, lab[static_cast<std::size_t>(i)]});
        }
    }
    return out;
}

// A model file with the given levels and sublevels and no operator.
void write_model(const std::string& path, int polyad, const std::vector<model::LevelQuanta>& levels,
                 const std::vector<Vibronic>& subs, const std::vector<int>& orders) {
    fio::TextWriter w;
    ASSERT_TRUE(w.open(path));
    model::MhWriter mh(w, Stop("TEST"));
    mh.head(kStamp, polyad, levels);
    mh.sublevel_count(static_cast<int>(subs.size()));
    for (std::size_t i = 0; i < subs.size(); ++i) mh.sublevel_line(static_cast<int>(i + 1), subs[i].s, subs[i].ke, subs[i].k);
    mh.order_line(orders);
    mh.operator_list({});
}

// Ground level, and the level v4 = 1 (one sublevel l4 = 1, K45 = K = 1).
const SublevelCode kGround = {0, 0, 0, 0, 0, 0, 22};
const SublevelCode kV4 = {0, 0, 0, 11, 0, 0, 33};
const model::LevelQuanta kGroundQ = {0, 0, 0, 0, 0, 0};
const model::LevelQuanta kV4Q = {0, 0, 0, 1, 0, 0};

class Qnsets : public ProgramRun {
protected:
    Qnsets() { stderr_mode_ = Stderr::kept; }
    void ground_model() { write_model(path("MH_P0_D0"), 0, {kGroundQ}, vibronic({kGround}), {0}); }
    void run_ok() {
        ASSERT_EQ(run("qnsets"), 0) << out_;
        EXPECT_EQ(err_, "");
    }
    model::FnFile fn(const std::string& name) {
        model::FnFile f;
        std::string e;
        EXPECT_TRUE(model::read_fn(path(name), model::FnSettings::brunzel(), f, e)) << e;
        return f;
    }
};

TEST_F(Qnsets, GroundPolyadConsoleAndExplicitBlocks) {
    ground_model();
    control(kTitle + "\nP0\nN01\nD0\n1.5\n");
    run_ok();
    EXPECT_EQ(out_, "\nQNSETS : " + kStamp + "\n <  MH_P0_D0\n >> FN_P0_\n QNSETS -> J =   1.5/  1.5\n\n");
    // Largest list of one sublevel in one block: sublevel 1 in J = 3/2, C = 3.
    EXPECT_EQ(get("debug.t"), "QNSETS => MXNCR= 3\n");

    const model::FnFile f = fn("FN_P0_");
    // Sublevel 1: Ke = K = 1/2 (codes 51); sublevel 2: Ke = K = 3/2 (codes 52); vibrational 0+ (code 2).
    const int s1 = 1 * 1000000 + 51 * 10000 + 51 * 100 + 2, s2 = 2 * 1000000 + 52 * 10000 + 52 * 100 + 2;
    using T = std::array<std::int32_t, 3>;
    const std::vector<std::vector<T>> want = {
        // J = 1/2: sublevel 1 with K = 1/2 gives 0-, 0+, 1; sublevel 2 gives 1, 2 (both E).
        {{s1, 1, 2}},
        {{s1, 1, 1}},
        {{s1, 1, 3}, {s2, 1, 3}, {s2, 1, 4}},
        // J = 3/2: K = 3/2 adds 1, 2 for sublevel 1 and 0-, 0+, 3 for sublevel 2 (3 in A1 and A2).
        {{s1, 1, 2}, {s2, 2, 2}, {s2, 2, 5}},
        {{s1, 1, 1}, {s2, 2, 1}, {s2, 2, 5}},
        {{s1, 1, 3}, {s1, 2, 3}, {s1, 2, 4}, {s2, 1, 3}, {s2, 1, 4}},
    };
    ASSERT_EQ(f.blocks.size(), want.size());
    for (std::size_t b = 0; b < want.size(); ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(f.blocks[b].j, b < 3 ? 0.5 : 1.5);
        EXPECT_EQ(f.blocks[b].c, static_cast<int>(b % 3) + 1);
        EXPECT_EQ(f.blocks[b].n, static_cast<int>(want[b].size()));
        EXPECT_EQ(f.blocks[b].nelma, f.blocks[b].n * (f.blocks[b].n + 1) / 2);
        EXPECT_EQ(f.blocks[b].codes, want[b]);
    }
}

TEST_F(Qnsets, HeadCopiedRecordByRecord) {
    write_model(path("MH_P1_D23"), 1, {kV4Q, kGroundQ}, vibronic({kV4, kGround}), {2, 3});
    control(kTitle + "\nP1\nN02\nD23\n0.5\n");
    run_ok();
    fio::TextReader mh(path("MH_P1_D23"));
    std::vector<std::string> lines;
    std::string l;
    while (mh.next_record(l)) lines.push_back(l);
    const model::FnFile f = fn("FN_P1_");
    auto p = [](std::string s, std::size_t w) { s.resize(w, ' '); return s; };
    for (int k = 0; k < 3; ++k) EXPECT_EQ(f.head.header[static_cast<std::size_t>(k)], p(lines[static_cast<std::size_t>(k)], 140));
    EXPECT_EQ(f.head.title, p(lines[3], 40));
    ASSERT_EQ(f.head.lines.size(), 2u + 4u);  // NLEV + 4
    for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(f.head.lines[k], p(lines[4 + k], 140));
    EXPECT_EQ(f.head.nsv, 6);
    EXPECT_EQ(f.head.count_text, p(" VIBRATIONIC SUBLEVEL(S) :", 140));
    EXPECT_EQ(f.head.after_count, p("", 140));
    ASSERT_EQ(f.head.sublevels.size(), 6u);
    for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(f.head.sublevels[k], lines[12 + k]);
}

// Sum over C of dim(C) N(J, C) = 2 (2J + 1) NSV: every vibronic sublevel label is two-dimensional.
TEST_F(Qnsets, OneHeaderPerBlockAndSumRule) {
    const auto subs = vibronic({kV4, kGround});
    write_model(path("MH_P1_D23"), 1, {kV4Q, kGroundQ}, subs, {2, 3});
    control(kTitle + "\nP1\nN02\nD23\n7.5\n");
    run_ok();
    // Read the records directly (not through the file layer).
    fio::RecordReader r;
    ASSERT_TRUE(r.open(path("FN_P1_")));
    fio::Record rec;
    for (int k = 0; k < 3 + 1 + 6 + 1 + 1 + 6; ++k) ASSERT_TRUE(r.next(rec));
    const int nsv = static_cast<int>(subs.size());
    for (int twice_j = 1; twice_j <= 15; twice_j += 2) {
        int sum = 0;
        for (int c = 1; c <= 3; ++c) {
            ASSERT_TRUE(r.next(rec));
            ASSERT_EQ(rec.size(), 20u);
            EXPECT_EQ(rec.f64(), twice_j / 2.0);
            EXPECT_EQ(rec.i32(), c);
            const int nelma = rec.i32(), n = rec.i32();
            EXPECT_EQ(nelma, n * (n + 1) / 2);
            sum += (c == 3 ? 2 : 1) * n;
            if (n == 0) continue;
            ASSERT_TRUE(r.next(rec));
            ASSERT_EQ(rec.size(), 12u * static_cast<std::size_t>(n));
            for (int f = 0; f < n; ++f) {
                const int nv = rec.i32(), nr = rec.i32(), nrv = rec.i32();
                const int isv = nv / 1000000;
                ASSERT_GE(isv, 1);
                ASSERT_LE(isv, nsv);
                const Vibronic& s = subs[static_cast<std::size_t>(isv - 1)];
                EXPECT_EQ(nv % 100, s.s[6] % 10);                       // IAV: vibrational label + 2
                EXPECT_EQ((nv / 10000) % 100, static_cast<int>(s.ke + 50.5));
                EXPECT_EQ((nv / 100) % 100, static_cast<int>(s.k + 50.5));
                const double krot = nr - 0.5, k = nrv - 2;
                EXPECT_LE(krot, twice_j / 2.0);
                EXPECT_TRUE(ktr_(krot, s.k, k));
                EXPECT_TRUE(kictr_(k, c));
            }
        }
        EXPECT_EQ(sum, 2 * (twice_j + 1) * nsv) << "J = " << twice_j << "/2";
    }
    EXPECT_FALSE(r.next(rec));
}

TEST_F(Qnsets, JLimits) {
    struct Case {
        const char* jmax;
        int blocks;
        const char* jline;
    };
    const Case cases[] = {
        {"5", 15, " QNSETS -> J =   4.5/  5.0\n"},     // 2J up to the integer part of 2 JMAX = 10
        {"5.5", 18, " QNSETS -> J =   5.5/  5.5\n"},
        {"5.9", 18, " QNSETS -> J =   5.5/  5.9\n"},
        {"0.5", 3, " QNSETS -> J =   0.5/  0.5\n"},
        {"0.3", 0, " QNSETS -> J =   0.0/  0.3\n"},    // no block: the head only
        {"0", 0, " QNSETS -> J =   0.0/  0.0\n"},
    };
    ground_model();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jmax);
        control(kTitle + "\nP0\nN01\nD0\n" + c.jmax + "\n");
        run_ok();
        EXPECT_EQ(out_, "\nQNSETS : " + kStamp + "\n <  MH_P0_D0\n >> FN_P0_\n" + c.jline + "\n");
        const model::FnFile f = fn("FN_P0_");
        ASSERT_EQ(static_cast<int>(f.blocks.size()), c.blocks);
        if (c.blocks > 0) {
            EXPECT_EQ(f.blocks.back().j, (c.blocks / 3) - 0.5);
        }
    }
}

TEST_F(Qnsets, RefusedRuns) {
    const std::string banner = "\nQNSETS : " + kStamp + "\n";
    const std::string names = " <  MH_P0_D0\n >> FN_P0_\n";
    const std::string stop = " !!! QNSETS : STOP ON ERROR\n\n";
    const std::string ok = kTitle + "\nP0\nN01\nD0\n";
    // The model file cut inside its head, and one whose level count disagrees with the control file.
    std::string full;
    {
        ground_model();
        full = get("MH_P0_D0");
    }
    const std::string cut = full.substr(0, full.find("   2 VIBRATIONIC"));
    struct Case {
        const char* what;
        std::string control;
        std::string model;  // "" : no model file
        std::string out;
    };
    const std::vector<Case> cases = {
        {"no control file", "", "", " !!! ERROR OPENING CONTROL FILE\n" + stop},
        {"empty control file", "\x01", full, " !!! INCOMPLETE CONTROL FILE\n" + stop},
        {"no J limit", ok, full, banner + " !!! INCOMPLETE CONTROL FILE\n" + stop},
        {"J limit not a number", ok + "abc\n", full, banner + " !!! ERROR READING control LINE 5\n" + stop},
        {"negative J limit", ok + "-1\n", full, banner + names + " !!! INCOMPATIBLE JMAX :  -1.0\n" + stop},
        {"J limit beyond the J line", ok + "1000\n", full,
         banner + names + " !!! INCOMPATIBLE JMAX : 1000.0 (AT MOST 999.5)\n" + stop},
        {"negative level count", kTitle + "\nP0\nN-1\nD0\n1\n", full,
         banner + " !!! BAD NUMBER OF LEVELS IN CONTROL LINE 3 : -1\n" + stop},
        {"label leaving the directory", kTitle + "\nP0\nN01\nD0/../x\n1\n", full,
         banner + " !!! INVALID LABEL IN A FILE NAME : D0/../x\n" + stop},
        {"missing model file", ok + "1\n", "", banner + names + " !!! ERROR OPENING MH_P0_D0\n" + stop},
        {"truncated model file", ok + "1\n", cut, banner + names + " !!! INCOMPLETE MODEL FILE MH_P0_D0\n" + stop},
        {"level count not that of the model", kTitle + "\nP0\nN02\nD0\n1\n", full,
         banner + names + " !!! ERROR READING MH_P0_D0 LINE 11\n" + stop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(dir_ / "control");
        fs::remove(dir_ / "MH_P0_D0");
        put("FN_P0_", "an earlier basis file");
        if (c.control == "\x01")
            control("");
        else if (!c.control.empty())
            control(c.control);
        if (!c.model.empty()) put("MH_P0_D0", c.model);
        EXPECT_EQ(run("qnsets"), 1);
        EXPECT_EQ(out_, c.out);
        EXPECT_EQ(err_, "");
        // The basis file is never touched by a refused run.
        EXPECT_EQ(get("FN_P0_"), "an earlier basis file");
        EXPECT_FALSE(exists("debug.t"));
    }
}

TEST_F(Qnsets, DumpToolPrintsTheRecords) {
    ground_model();
    control(kTitle + "\nP0\nN01\nD0\n0.5\n");
    run_ok();
    const std::string cmd = "cd '" + dir_.string() + "' && '" VORN_BIN_DIR "/fdump' FN_P0_ --record 15 --fields i > dump.txt";
    ASSERT_EQ(run_shell(cmd, "fdump"), 0);
    // Records: 3 + 1 + 5 head lines, count, blank, 2 sublevels = 13; 14 header C = 1, 15 its codes,
    // 16 header C = 2, 17 codes, 18 header C = 3, 19 codes.
    EXPECT_EQ(get("dump.txt"), "record 15  length 12\n  i 1515102\n  i 1\n  i 2\n19 records\n") << get("dump.txt");
}

// The chain: enform writes the model of polyad P1 (ground level at order 0, v4 = 1 at order 0), qnsets
// reads it. One header per (J, C) up to the limit, the sum rule per J, and every code read back through
// the file layer equal to the code read record by record.
TEST_F(Qnsets, AfterEnform) {
    control(kTitle + "\nP1\nN01\nD0\n0\n0\n0\n0\n0\n0\nN01\nD0\n0\n0\n0\n1\n0\n0\n");
    ASSERT_EQ(run("enform"), 0) << out_;
    ASSERT_TRUE(exists("MH_P1_D00"));
    control(kTitle + "\nP1\nN01\nD00\n3.5\n");
    run_ok();
    EXPECT_EQ(out_, "\nQNSETS : " + kStamp + "\n <  MH_P1_D00\n >> FN_P1_\n QNSETS -> J =   3.5/  3.5\n\n");
    model::MhFile mh;
    std::string e;
    ASSERT_TRUE(model::read_mh(path("MH_P1_D00"), mh, e)) << e;
    const int nsv = mh.sublevel_count;
    ASSERT_EQ(nsv, 4);  // l4 = 1 with Ke = 1/2 (K = 1/2, 3/2) and Ke = 3/2 (K = 1/2, 5/2)
    const model::FnFile f = fn("FN_P1_");
    EXPECT_EQ(f.head.sublevels, mh.sublevel_lines);
    ASSERT_EQ(f.blocks.size(), 4u * 3u);

    fio::RecordReader r;
    ASSERT_TRUE(r.open(path("FN_P1_")));
    fio::Record rec;
    for (int k = 0; k < 3 + 1 + 5 + 1 + 1 + nsv; ++k) ASSERT_TRUE(r.next(rec));
    std::size_t b = 0;
    for (int twice_j = 1; twice_j <= 7; twice_j += 2) {
        int sum = 0;
        for (int c = 1; c <= 3; ++c, ++b) {
            const model::FnBlock& blk = f.blocks[b];
            EXPECT_EQ(blk.j, twice_j / 2.0);
            EXPECT_EQ(blk.c, c);
            sum += (c == 3 ? 2 : 1) * blk.n;
            ASSERT_TRUE(r.next(rec));
            if (blk.n == 0) continue;
            ASSERT_TRUE(r.next(rec));
            for (const auto& code : blk.codes)
                for (std::int32_t v : code) EXPECT_EQ(rec.i32(), v);
        }
        EXPECT_EQ(sum, 2 * (twice_j + 1) * nsv) << "J = " << twice_j << "/2";
    }
    EXPECT_FALSE(r.next(rec));
}

}  // namespace
}  // namespace vorn::test
