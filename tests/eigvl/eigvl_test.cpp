// eigvl run in scratch directories on HA_ files from the shared test-support writer: a rigid rotor against
// B J(J+1), a two-level block against its closed form, every stop in one table, a missing input that
// leaves earlier outputs as they were, and the parameter file that opgen writes for the worked example.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "common/fio/records.hpp"
#include "common/param/param_file.hpp"
#include "tests/support/ha_writer.hpp"
#include "tests/support/level_inputs.hpp"
#include "tests/support/program_run.hpp"

namespace vorn::test {
namespace {

const std::string kTitle = "LEVELS OF A TEST POLYAD          ";  // 33: cut to the 32-character stamp
const std::string kStamp = kTitle.substr(0, 32);
const std::string kBanner = "\nEIGVL  : " + kStamp + "\n";
const std::string kStop = " !!! EIGVL  : STOP ON ERROR\n";
const std::string kFiles = " <  HA_P1_D0_\n <  Pa_P1\n >> ED_P1_\n >> VP_P1_\n";

// Records at the head of ED_ and VP_: the parameter block (7 + operators), the sublevel header, the NSV
// texts and NBOPH.
std::size_t head_records(int nparam, int nsv) { return static_cast<std::size_t>(7 + nparam + 1 + nsv + 1); }

std::string control_text(const std::string& jmax, const std::string& tail = "") {
    return kTitle + "\nP1\nN01\nD0\n" + jmax + "\nPa_P1\n" + tail;
}

// A rigid rotor: one function per J in block C = 1 (sublevel 1), one operator J(J+1), blocks C = 2, 3 empty.
HaFile rigid_rotor(int jmax) {
    HaFile f;
    f.nsv = 1;
    f.nboph = 1;
    for (int j = 0; j <= jmax; ++j)
        for (int c = 1; c <= 3; ++c) {
            HaBlock& b = f.add_block(j, c);
            if (c == 1) b.basis({{10, 100 * j, 7}}).op(1, {{1, 1, j * (j + 1.0)}});
        }
    return f;
}

class Eigvl : public ProgramRun {
public:
    using ProgramRun::dir_;
    void write_ha(const HaFile& f) { vorn::test::write_ha(dir_ / "HA_P1_D0_", kEigvlForm, f); }
    void params(const std::vector<double>& v) { write_parameter_file(dir_ / "Pa_P1", Package::Pyxane, v); }
    std::vector<fio::Record> records(const std::string& name) { return read_records(dir_ / name); }
    void put_text(const std::string& name, const std::string& text) { put(name, text); }
    // Rewrites HA_ with the records of indices [0, keep) only, or with one 4-byte integer of one record
    // (0-based index and byte offset) replaced.
    void rewrite_ha(std::size_t keep, std::size_t rec = SIZE_MAX, std::size_t offset = 0, std::int32_t value = 0) {
        std::vector<fio::Record> r = records("HA_P1_D0_");
        fio::RecordWriter w;
        w.open((dir_ / "HA_P1_D0_").string());
        for (std::size_t i = 0; i < keep && i < r.size(); ++i) {
            std::vector<unsigned char> d = r[i].data();
            if (i == rec) std::memcpy(d.data() + offset, &value, 4);
            fio::RecordBuilder b;
            b.bytes(d.data(), d.size());
            w.write(b);
        }
    }
};

TEST_F(Eigvl, RigidRotorLevelsDerivativesAndPercentages) {
    for (const bool database : {false, true}) {
        SCOPED_TRACE(database ? "fractions" : "percentages");
        fs::remove(dir_ / "debug.t");
        write_ha(rigid_rotor(3));
        params({5.0});
        control(control_text("3", database ? "database\n" : ""));
        ASSERT_EQ(run("eigvl"), 0) << out_;
        EXPECT_EQ(out_, kBanner + kFiles + " EIGVL  -> J =   3/  3\n\n");
        EXPECT_EQ(get("debug.t"), "EIGVL  => MXELMD= 1\n");

        std::vector<fio::Record> ed = records("ED_P1_");
        std::vector<fio::Record> vp = records("VP_P1_");
        const std::size_t h = head_records(1, 1);
        ASSERT_EQ(ed.size(), h + 4 * 2);
        ASSERT_EQ(vp.size(), h + 4 * 3);
        for (std::size_t i = 0; i < h; ++i) EXPECT_EQ(ed[i].data(), vp[i].data()) << "head record " << i + 1;
        EXPECT_EQ(ed[7].size(), 54u + 16u);                  // the operator record of the parameter block
        EXPECT_EQ(ed[h - 1].size(), 4u);
        EXPECT_EQ(ed[h - 1].i32(), 1);                       // NBOPH
        for (int j = 0; j <= 3; ++j) {
            fio::Record head = ed[h + 2 * static_cast<std::size_t>(j)];
            ASSERT_EQ(head.size(), 12u);
            EXPECT_EQ(head.i32(), j);
            EXPECT_EQ(head.i32(), 1);
            EXPECT_EQ(head.i32(), 1);
            fio::Record level = ed[h + 2 * static_cast<std::size_t>(j) + 1];
            ASSERT_EQ(level.size(), database ? 24u : 20u);
            EXPECT_EQ(level.f64(), 5.0 * j * (j + 1));
            EXPECT_EQ(level.f64(), j * (j + 1.0));  // DERI = J(J+1)
            if (database)
                EXPECT_EQ(level.f64(), 1.0);
            else
                EXPECT_EQ(level.i32(), 100);

            fio::Record vh = vp[h + 3 * static_cast<std::size_t>(j)];
            EXPECT_EQ(vh.data(), ed[h + 2 * static_cast<std::size_t>(j)].data());
            fio::Record ve = vp[h + 3 * static_cast<std::size_t>(j) + 1];
            ASSERT_EQ(ve.size(), 8u);
            EXPECT_EQ(ve.f64(), 5.0 * j * (j + 1));
            fio::Record row = vp[h + 3 * static_cast<std::size_t>(j) + 2];
            ASSERT_EQ(row.size(), 20u);
            EXPECT_EQ(row.i32(), 10);
            EXPECT_EQ(row.i32(), 100 * j);
            EXPECT_EQ(row.i32(), 7);
            EXPECT_EQ(row.f64(), 1.0);
        }
    }
}

// [[E1, V], [V, E2]] from two operators: operator 1 holds the diagonal (E1, E2), operator 2 the coupling
// with the value V; the two functions belong to sublevels 1 and 2.
TEST_F(Eigvl, TwoLevelBlockAgainstItsClosedForm) {
    struct Case {
        double e1, e2, v;
    };
    const Case cases[] = {{100.0, 120.0, 3.0}, {120.0, 100.0, -7.5}, {50.0, 50.0, 2.0}, {-3.0, 8.0, 0.0}, {1e4, 1e4 + 1e-3, 40.0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "E1 " << k.e1 << " E2 " << k.e2 << " V " << k.v);
        HaFile f;
        f.nsv = 2;
        f.nboph = 2;
        f.add_block(0, 1).basis({{10, 0, 0}, {21, 0, 0}}).op(1, {{1, 1, k.e1}, {2, 2, k.e2}}).op(2, {{2, 1, 1.0}});
        f.add_block(0, 2);
        f.add_block(0, 3);
        write_ha(f);
        params({1.0, k.v});
        control(control_text("0", "database\n"));
        ASSERT_EQ(run("eigvl"), 0) << out_;

        const double mean = (k.e1 + k.e2) / 2, half = (k.e1 - k.e2) / 2;
        const double root = std::sqrt(half * half + k.v * k.v);
        const double expect[2] = {mean - root, mean + root};
        std::vector<fio::Record> ed = records("ED_P1_");
        const std::size_t h = head_records(2, 2);
        ASSERT_EQ(ed.size(), h + 3);
        for (int ip = 0; ip < 2; ++ip) {
            fio::Record level = ed[h + 1 + static_cast<std::size_t>(ip)];
            ASSERT_EQ(level.size(), 8u + 16u + 16u);
            const double e = level.f64();
            const double d1 = level.f64(), d2 = level.f64();
            const double p1 = level.f64(), p2 = level.f64();
            EXPECT_NEAR(e, expect[ip], 1e-12 * std::max(1.0, std::abs(expect[ip])));
            // Sum over the parameters of value times derivative gives back the energy.
            EXPECT_NEAR(1.0 * d1 + k.v * d2, e, 1e-12 * std::max(1.0, std::abs(e)));
            EXPECT_NEAR(p1 + p2, 1.0, 1e-14);
            // Eigenvector (V, E - E1): the weight of sublevel 1 is V^2 / (V^2 + (E - E1)^2).
            const double a = k.v, b = expect[ip] - k.e1;
            const double w1 = (a == 0 && b == 0) ? 1.0 : a * a / (a * a + b * b);
            EXPECT_NEAR(p1, w1, 1e-9);
            EXPECT_NEAR(d1, p1 * k.e1 + p2 * k.e2, 1e-9 * std::max(1.0, std::abs(k.e1)));
        }
    }
}

// Operators beyond the parameter file's count enter with the value 0, however many there are.
TEST_F(Eigvl, OperatorsBeyondTheParameterFileTakeZero) {
    for (const int nboph : {2, 3, 9}) {
        SCOPED_TRACE(nboph);
        HaFile f;
        f.nsv = 1;
        f.nboph = nboph;
        HaBlock& b = f.add_block(0, 1).basis({{10, 0, 0}, {11, 0, 0}}).op(1, {{1, 1, 2.0}, {2, 2, 3.0}});
        for (int p = 2; p <= nboph; ++p) b.op(static_cast<std::size_t>(p), {{2, 1, 100.0 * p}, {2, 2, 1.0}});
        f.add_block(0, 2);
        f.add_block(0, 3);
        write_ha(f);
        params({10.0});
        control(control_text("0"));
        ASSERT_EQ(run("eigvl"), 0) << out_;
        std::vector<fio::Record> ed = records("ED_P1_");
        const std::size_t h = head_records(1, 1);
        ASSERT_EQ(ed.size(), h + 3);
        fio::Record low = ed[h + 1], high = ed[h + 2];
        EXPECT_EQ(low.size(), 8u + 8u * static_cast<unsigned>(nboph) + 4u);
        EXPECT_EQ(low.f64(), 20.0);
        EXPECT_EQ(high.f64(), 30.0);
        EXPECT_EQ(low.f64(), 2.0);   // DERI(1)
        EXPECT_EQ(high.f64(), 3.0);
        for (int p = 2; p <= nboph; ++p) {
            EXPECT_EQ(low.f64(), 0.0);   // the lower level is function 1: no element of operator p
            EXPECT_EQ(high.f64(), 1.0);  // the upper level is function 2: element (2, 2) = 1
        }
        EXPECT_EQ(get("debug.t").substr(0, 18), "EIGVL  => MXELMD= ");
        fs::remove(dir_ / "debug.t");
    }
}

// Every stop: exact console, exit status 1, and no ED_ or VP_ left behind where a run stops before it
// writes them.
TEST_F(Eigvl, EveryStop) {
    const std::string fails_at_j0 = " EIGVL  -> J =   0/  3\n\n";
    const std::string before_blocks = " EIGVL  -> J =  -1/  3\n\n";
    struct Case {
        const char* what;
        std::string control;                 // "-": no control file
        std::function<void(Eigvl&)> setup;   // inputs beyond the rigid rotor and Pa_P1 of value 5
        std::string out;
    };
    auto cut_ha = [](std::size_t keep) { return [keep](Eigvl& t) { t.rewrite_ha(keep); }; };
    auto patch_ha = [](std::size_t rec, std::size_t offset, std::int32_t value) {
        return [=](Eigvl& t) { t.rewrite_ha(SIZE_MAX, rec, offset, value); };
    };
    auto ha = [](std::function<void(HaFile&)> edit) {
        return [edit](Eigvl& t) {
            HaFile f = rigid_rotor(3);
            edit(f);
            t.write_ha(f);
        };
    };
    const std::string head = kBanner + kFiles;
    // The rigid rotor HA_: 9 + 1 + 1 + 1 + 3 + 1 + 1 = 17 head records (NSV in record 10, NBOPH in 17),
    // then per J: block header, codes, operator, elements (18-21 for J = 0), two empty blocks (22, 23).
    const std::vector<Case> cases = {
        {"no control file", "-", nullptr, " !!! ERROR OPENING CONTROL FILE\n" + kStop + " EIGVL  -> J =  -1/  0\n\n"},
        {"five lines", kTitle + "\nP1\nN01\nD0\n3\n", nullptr,
         kBanner + " !!! INCOMPLETE CONTROL FILE\n" + kStop + before_blocks},
        {"JMAX not a number", control_text("x"), nullptr,
         kBanner + " !!! ERROR READING control LINE 5\n" + kStop + " EIGVL  -> J =  -1/  0\n\n"},
        {"tag in upper case", control_text("3", "DATABASE\n"), nullptr,
         kBanner + " !!! UNEXPECTED TAG ON COMMAND LINE : DATABASE\n" + kStop + before_blocks},
        {"blank tag line", control_text("3", "\n"), nullptr,
         kBanner + " !!! UNEXPECTED TAG ON COMMAND LINE :         \n" + kStop + before_blocks},
        {"JMAX 201", control_text("201"), nullptr,
         head + " !!! JMAX TOO LARGE\n !!! MXJ+2  EXCEEDED :      201 >      200\n" + kStop +
             " EIGVL  -> J =  -1/201\n\n"},
        {"level count not a number", kTitle + "\nP1\nNxy\nD0\n3\nPa_P1\n", nullptr,
         head + " !!! ERROR READING control LINE 3\n" + kStop + before_blocks},
        {"missing HA_", control_text("3"), [](Eigvl& t) { fs::remove(t.dir_ / "HA_P1_D0_"); },
         head + " !!! ERROR OPENING HA_P1_D0_\n" + kStop + before_blocks},
        {"missing parameter file", control_text("3"), [](Eigvl& t) { fs::remove(t.dir_ / "Pa_P1"); },
         head + " !!! ERROR OPENING Pa_P1\n" + kStop + before_blocks},
        {"parameter file named like VP_", kTitle + "\nP1\nN01\nD0\n3\nVP_P1_\n",
         [](Eigvl& t) { write_parameter_file(t.dir_ / "VP_P1_", Package::Pyxane, {5.0}); },
         kBanner + " <  HA_P1_D0_\n <  VP_P1_\n >> ED_P1_\n >> VP_P1_\n !!! OUTPUT FILE WOULD REPLACE AN INPUT FILE : VP_P1_\n" +
             kStop + before_blocks},
        {"parameter file cut", control_text("3"),
         [](Eigvl& t) { t.put_text("Pa_P1", join_lines({"h1", "h2", "h3", "h4", "   2 ops", "h6", "h7", "x"})); },
         head + " !!! UNEXPECTED EOF IN IOPAB\n" + kStop + "\n"},
        {"LI above NFB", control_text("3"), ha([](HaFile& f) { f.blocks[3].op(1, {{2, 1, 1.0}}); }),
         head + " !!! BAD LI IN HA_P1_D0_ RECORD 27 : 2\n" + kStop + " EIGVL  -> J =   1/  3\n\n"},
        {"KO above LI", control_text("3"), ha([](HaFile& f) { f.blocks[0].basis({{10, 0, 0}, {10, 0, 0}}).op(1, {{1, 2, 1.0}}); }),
         head + " !!! BAD KO IN HA_P1_D0_ RECORD 21 : 2\n" + kStop + fails_at_j0},
        {"LI zero", control_text("3"), ha([](HaFile& f) { f.blocks[0].op(1, {{0, 0, 1.0}}); }),
         head + " !!! BAD LI IN HA_P1_D0_ RECORD 21 : 0\n" + kStop + fails_at_j0},
        {"sublevel above NSV", control_text("3"), ha([](HaFile& f) { f.blocks[6].basis({{29, 0, 0}}); }),
         head + " !!! BAD NVCOD IN HA_P1_D0_ RECORD 31 : 29\n" + kStop + " EIGVL  -> J =   2/  3\n\n"},
        {"sublevel 0", control_text("3"), ha([](HaFile& f) { f.blocks[0].basis({{9, 0, 0}}); }),
         head + " !!! BAD NVCOD IN HA_P1_D0_ RECORD 19 : 9\n" + kStop + fails_at_j0},
        {"negative NFB", control_text("3"), ha([](HaFile& f) { f.blocks[1].nfb = -4; }),
         head + " !!! BAD NFB IN HA_P1_D0_ RECORD 22 : -4\n" + kStop + fails_at_j0},
        {"NFB of an operator record differs", control_text("3"), patch_ha(19, 12, 5),
         head + " !!! BAD NFB IN HA_P1_D0_ RECORD 20 : 5\n" + kStop + fails_at_j0},
        {"negative NSV", control_text("3"), ha([](HaFile& f) { f.nsv = -1; }),
         head + " !!! BAD NSV IN HA_P1_D0_ RECORD 10 : -1\n" + kStop + before_blocks},
        {"negative NBOPH", control_text("3"), ha([](HaFile& f) { f.nboph = -2; }),
         head + " !!! BAD NBOPH IN HA_P1_D0_ RECORD 17 : -2\n" + kStop + before_blocks},
        {"HA_ cut in the header", control_text("3"), cut_ha(12),
         head + " !!! UNEXPECTED EOF IN HA_P1_D0_ AT RECORD 13\n" + kStop + before_blocks},
        {"HA_ cut inside a block", control_text("3"), cut_ha(20),
         head + " !!! UNEXPECTED EOF IN HA_P1_D0_ AT RECORD 21\n" + kStop + fails_at_j0},
        {"HA_ ends before JMAX", control_text("3"), cut_ha(23 + 6),
         head + " !!! UNEXPECTED EOF IN HA_P1_D0_ AT RECORD 30\n" + kStop + " EIGVL  -> J =   2/  3\n\n"},
        {"codes record too short", control_text("3"), ha([](HaFile& f) { f.blocks[0].nfb = 2; }),
         head + " !!! ERROR READING HA_P1_D0_ RECORD 19\n" + kStop + fails_at_j0},
        {"elements record too short", control_text("3"), patch_ha(19, 20, 2),
         head + " !!! ERROR READING HA_P1_D0_ RECORD 21\n" + kStop + fails_at_j0},
        {"NaN element", control_text("3"), ha([](HaFile& f) { f.blocks[3].op(1, {{1, 1, std::nan("")}}); }),
         head + " !!! NON-FINITE MATRIX ELEMENT IN BLOCK J = 1 C = 1 OF HA_P1_D0_ : H(1,1) =            NaN\n" + kStop +
             " EIGVL  -> J =   1/  3\n\n"},
        {"element 1e300 in a coupled block", control_text("3"),
         ha([](HaFile& f) {
             f.blocks[3].basis({{10, 100, 7}, {10, 101, 7}}).op(1, {{1, 1, 2.0}, {2, 1, 0.5}, {2, 2, 1.0e300}});
         }),
         head + " !!! MATRIX ELEMENTS TOO LARGE TO DIAGONALIZE IN BLOCK J = 1 C = 1 OF HA_P1_D0_ : H(2,2) =  5.000000E+300\n" +
             kStop + " EIGVL  -> J =   1/  3\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* f : {"control", "ED_P1_", "VP_P1_", "debug.t"}) fs::remove(dir_ / f);
        write_ha(rigid_rotor(3));
        params({5.0});
        for (const char* f : {"ED_P1_", "VP_P1_"}) put(f, std::string("earlier ") + f);
        if (c.control != "-") control(c.control);
        if (c.setup) c.setup(*this);
        const std::vector<std::string> earlier{get("ED_P1_"), get("VP_P1_")};
        // Bounded: a block of non-finite or too large matrix elements once rotated without end; the kill
        // bound makes such a regression fail by itself. No wall-clock limit: these rows drive no work that
        // a late stop could hide, so any time below the kill bound passes (a sanitizer build on a busy
        // machine takes its own).
        EXPECT_EQ(run_bounded("eigvl"), 1);
        EXPECT_EQ(out_, c.out);
        EXPECT_FALSE(exists("debug.t"));
        EXPECT_EQ((std::vector<std::string>{get("ED_P1_"), get("VP_P1_")}), earlier);
    }
}

// JMAX at its limit is accepted; a negative JMAX computes no block: ED_ and VP_ end after their heads.
TEST_F(Eigvl, JmaxLimits) {
    write_ha(rigid_rotor(200));
    params({0.5});
    control(control_text("200"));
    ASSERT_EQ(run("eigvl"), 0) << out_;
    EXPECT_EQ(out_, kBanner + kFiles + " EIGVL  -> J = 200/200\n\n");
    std::vector<fio::Record> ed = records("ED_P1_");
    ASSERT_EQ(ed.size(), head_records(1, 1) + 2 * 201);
    fio::Record last = ed.back();
    EXPECT_EQ(last.f64(), 0.5 * 200 * 201);

    fs::remove(dir_ / "debug.t");
    control(control_text("-4"));
    ASSERT_EQ(run("eigvl"), 0) << out_;
    EXPECT_EQ(out_, kBanner + kFiles + " EIGVL  -> J =  -1/ -4\n\n");
    EXPECT_EQ(records("ED_P1_").size(), head_records(1, 1));
    EXPECT_EQ(records("VP_P1_").size(), head_records(1, 1));
    EXPECT_EQ(get("debug.t"), "EIGVL  => MXELMD= -1\n");
}

// A run that stops on a missing input leaves the ED_ and VP_ of an earlier run byte for byte.
TEST_F(Eigvl, MissingInputLeavesEarlierOutputs) {
    write_ha(rigid_rotor(3));
    params({5.0});
    control(control_text("3"));
    ASSERT_EQ(run("eigvl"), 0) << out_;
    const std::string ed = get("ED_P1_"), vp = get("VP_P1_");
    for (const char* missing : {"HA_P1_D0_", "Pa_P1"}) {
        SCOPED_TRACE(missing);
        write_ha(rigid_rotor(3));
        params({7.0});
        fs::remove(dir_ / missing);
        EXPECT_EQ(run("eigvl"), 1);
        EXPECT_EQ(get("ED_P1_"), ed);
        EXPECT_EQ(get("VP_P1_"), vp);
    }
}

// Eigenvectors in VP_ are orthonormal and the levels ascend; the percentages are the rounded fractions.
TEST_F(Eigvl, ThreeSublevelBlockVectorsAndCompositions) {
    HaFile f;
    f.nsv = 3;
    f.nboph = 2;
    f.add_block(0, 1)
        .basis({{10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {31, 0, 0}})
        .op(1, {{1, 1, 4.0}, {2, 2, 1.0}, {3, 3, 3.0}, {4, 4, 2.0}})
        .op(2, {{2, 1, 0.7}, {3, 2, -0.4}, {4, 1, 0.25}, {4, 3, 0.9}});
    f.add_block(0, 2);
    f.add_block(0, 3);
    write_ha(f);
    params({1.0, 1.0});
    for (const bool database : {false, true}) {
        control(control_text("0", database ? "database\n" : ""));
        ASSERT_EQ(run("eigvl"), 0) << out_;
        std::vector<fio::Record> vp = records("VP_P1_"), ed = records("ED_P1_");
        const std::size_t h = head_records(2, 3);
        ASSERT_EQ(vp.size(), h + 2 + 4);
        fio::Record en = vp[h + 1];
        double e[4];
        for (double& x : e) x = en.f64();
        double t[4][4];
        for (int i = 0; i < 4; ++i) {
            fio::Record row = vp[h + 2 + static_cast<std::size_t>(i)];
            row.skip(12);
            for (double& x : t[i]) x = row.f64();
        }
        for (int a = 0; a < 4; ++a) {
            if (a > 0) {
                EXPECT_LE(e[a - 1], e[a]);
            }
            for (int b = 0; b < 4; ++b) {
                double dot = 0;
                for (int i = 0; i < 4; ++i) dot += t[i][a] * t[i][b];
                EXPECT_NEAR(dot, a == b ? 1.0 : 0.0, 1e-13);
            }
            fio::Record level = ed[h + 1 + static_cast<std::size_t>(a)];
            EXPECT_EQ(level.f64(), e[a]);
            level.skip(16);
            const double w[3] = {t[0][a] * t[0][a], t[1][a] * t[1][a], t[2][a] * t[2][a] + t[3][a] * t[3][a]};
            for (double x : w) {
                if (database)
                    EXPECT_NEAR(level.f64(), x, 1e-15);
                else
                    EXPECT_EQ(level.i32(), static_cast<int>(std::floor(100 * x + 0.5)));
            }
        }
    }
}

// The parameter file that opgen writes for the model of the worked example, its values set here, read by
// eigvl with an HA_ of the same three operators.
TEST_F(Eigvl, ParameterFileOfOpgen) {
    const fs::path ex = fs::path(VORN_SOURCE_DIR) / "examples" / "opgen";
    for (const char* name : {"control", "Pa_skel", "MH_P2_D446", "MH_P3_D4466", "MP_P3mP2_D122"})
        fs::copy_file(ex / name, dir_ / name, fs::copy_options::overwrite_existing);
    stderr_mode_ = Stderr::kept;
    ASSERT_EQ(run("opgen"), 0) << out_;
    stderr_mode_ = Stderr::must_be_empty;

    // Values of the three H operators set by the test.
    const param::Layout lay = param::Layout::of(Package::Pyxane);
    fio::TextReader in(path("Pa_P3mP2"));
    param::ParamFile pf;
    ASSERT_EQ(param::read_file(in, lay, pf), fio::ReadStatus::Ok);
    ASSERT_EQ(pf.h.count, 3);
    const double values[3] = {1000.25, 2.5, -0.125};
    for (int i = 0; i < 3; ++i) pf.h.ops[static_cast<std::size_t>(i)].value = values[i];
    {
        fio::TextWriter w;
        w.open(path("Pa_P3mP2"));
        param::write_file(w, lay, pf);
    }

    HaFile f;
    f.nlev = 3;
    f.nsv = 3;
    f.nboph = 3;
    for (int j = 0; j <= 1; ++j)
        for (int c = 1; c <= 3; ++c) {
            HaBlock& b = f.add_block(j, c);
            if (c == 1) b.basis({{10, 0, 0}, {30, 0, 0}}).op(1, {{1, 1, 1.0}, {2, 2, 1.0}}).op(2, {{1, 1, j * (j + 1.0)}, {2, 2, j * (j + 1.0)}}).op(3, {{2, 2, 8.0}});
        }
    vorn::test::write_ha(dir_ / "HA_P3_D4466_", kEigvlForm, f);
    control(kTitle + "\nP3\nN03\nD4466\n1\nPa_P3mP2\n");
    ASSERT_EQ(run("eigvl"), 0) << out_;
    EXPECT_EQ(out_, kBanner + " <  HA_P3_D4466_\n <  Pa_P3mP2\n >> ED_P3_\n >> VP_P3_\n EIGVL  -> J =   1/  1\n\n");

    std::vector<fio::Record> ed = records("ED_P3_");
    const std::size_t h = head_records(3, 3);
    ASSERT_EQ(ed.size(), h + 2 * 3);
    // The parameter block carries opgen's names and the values set here.
    for (int i = 0; i < 3; ++i) {
        fio::Record op = ed[7 + static_cast<std::size_t>(i)];
        ASSERT_EQ(op.size(), 54u + 16u);
        EXPECT_EQ(op.text(54), fio::pad(pf.h.ops[static_cast<std::size_t>(i)].name, 54));
        EXPECT_EQ(op.f64(), values[i]);
    }
    for (int j = 0; j <= 1; ++j) {
        const double rot = 2.5 * j * (j + 1);
        fio::Record lo = ed[h + 3 * static_cast<std::size_t>(j) + 1], hi = ed[h + 3 * static_cast<std::size_t>(j) + 2];
        EXPECT_EQ(lo.f64(), 1000.25 + rot - 1.0);
        EXPECT_EQ(hi.f64(), 1000.25 + rot);
    }
}

}  // namespace
}  // namespace vorn::test

namespace vorn::test {
namespace {

// The HA_ of the worked example (examples/eigvl): polyad P3 with three sublevels, three operators (a
// vibrational energy, B J(J+1), a coupling of the two functions of block C = 1), J = 0..2.
HaFile example_ha() {
    HaFile f;
    f.nlev = 3;
    f.nsv = 3;
    f.nboph = 3;
    for (int j = 0; j <= 2; ++j) {
        const double jj = j * (j + 1.0);
        f.add_block(j, 1)
            .basis({{10, 100 * j + 10, 1}, {20, 100 * j + 10, 2}})
            .op(1, {{1, 1, 1.0}, {2, 2, 1.2}})
            .op(2, {{1, 1, jj}, {2, 2, jj}})
            .op(3, {{2, 1, std::sqrt(jj + 1.0)}});
        HaBlock& b = f.add_block(j, 2);
        if (j >= 1) b.basis({{30, 100 * j + 20, 3}}).op(1, {{1, 1, 1.5}}).op(2, {{1, 1, jj}});
        f.add_block(j, 3);
    }
    return f;
}

// The committed HA_ of the worked example is the writer's output (VORN_REGEN_EXAMPLES=1 rewrites it), and
// eigvl runs on the example's inputs.
TEST_F(Eigvl, WorkedExampleInputs) {
    const fs::path ex = fs::path(VORN_SOURCE_DIR) / "examples" / "eigvl";
    vorn::test::write_ha(dir_ / "HA_P3_D4466_", kEigvlForm, example_ha());
    if (std::getenv("VORN_REGEN_EXAMPLES")) fs::copy_file(dir_ / "HA_P3_D4466_", ex / "HA_P3_D4466_", fs::copy_options::overwrite_existing);
    EXPECT_EQ(get("HA_P3_D4466_"), slurp(ex / "HA_P3_D4466_"));
    for (const char* name : {"control", "Pa_P3"}) fs::copy_file(ex / name, dir_ / name, fs::copy_options::overwrite_existing);
    ASSERT_EQ(run("eigvl"), 0) << out_;
    EXPECT_EQ(out_, "\nEIGVL  : LEVELS OF THE EXAMPLE POLYAD P3 \n <  HA_P3_D4466_\n <  Pa_P3\n >> ED_P3_\n >> VP_P3_\n"
                    " EIGVL  -> J =   2/  2\n\n");
    // J = 1, C = 2: one level, 1.5 * 1000.25 + 2 * 2.5.
    std::vector<fio::Record> ed = records("ED_P3_");
    fio::Record level = ed[head_records(3, 3) + 3 + 3 + 1];
    EXPECT_EQ(level.f64(), 1.5 * 1000.25 + 2 * 2.5);
}

}  // namespace
}  // namespace vorn::test
