// egv run in scratch directories on half-integer HA_ files from the shared test-support writer: a
// half-integer rotor against B J(J+1), the ME_ matrices diagonalized here against the EN_ energies, the
// Brunzel widths of the heads, and every stop in one table.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/fio/records.hpp"
#include "tests/support/ha_writer.hpp"
#include "tests/support/level_inputs.hpp"
#include "tests/support/program_run.hpp"

namespace vorn::test {
namespace {

const std::string kTitle = "HALF-INTEGER LEVELS";
const std::string kStamp = pad(kTitle, 32);
const std::string kBanner = "\nEGV    : " + kStamp + "\n";
const std::string kStop = " !!! EGV    : STOP ON ERROR\n";
const std::string kFiles = " <  HA_P1_D0_\n <  Pa_P1\n >> EN_P1_\n >> VP_P1_\n >> ME_P1_\n";
constexpr std::int32_t kSub = 1000000;  // vibrational code of sublevel 1

// Records at the head of EN_ and VP_: the parameter block, the sublevel header, the texts and NBOPH.
std::size_t head_records(int nparam, int nsv) { return static_cast<std::size_t>(7 + nparam + 1 + nsv + 1); }

std::string control_text(const std::string& jmax) { return kTitle + "\nP1\nN01\nD0\n" + jmax + "\nPa_P1\n"; }

// One function per J in block C = 1 (sublevel 1) with the element J(J+1) of the one operator; blocks
// C = 2, 3 empty; J = 0.5 .. top.
HaFile half_rotor(double top) {
    HaFile f;
    f.nsv = 1;
    f.nboph = 1;
    for (double j = 0.5; j <= top; j += 1.0)
        for (int c = 1; c <= 3; ++c) {
            HaBlock& b = f.add_block(j, c);
            if (c == 1) b.basis({{kSub + 1, 7, 9}}).op(1, {{1, 1, j * (j + 1.0)}});
        }
    return f;
}

// v with its two high-order bytes replaced by the two characters of text.
double with_text(double v, const char* text) {
    unsigned char b[8];
    std::memcpy(b, &v, 8);
    b[7] = static_cast<unsigned char>(text[0]);
    b[6] = static_cast<unsigned char>(text[1]);
    std::memcpy(&v, b, 8);
    return v;
}

class Egv : public ProgramRun {
public:
    using ProgramRun::dir_;
    void write_ha(const HaFile& f) { vorn::test::write_ha(dir_ / "HA_P1_D0_", kEgvForm, f); }
    void params(const std::vector<double>& v) { write_parameter_file(dir_ / "Pa_P1", Package::Brunzel, v); }
    std::vector<fio::Record> records(const std::string& name) { return read_records(dir_ / name); }
    void put_text(const std::string& name, const std::string& text) { put(name, text); }
};

TEST_F(Egv, HalfIntegerRotor) {
    const double b = 2.0;
    write_ha(half_rotor(3.5));
    params({b});
    control(control_text("3.0"));
    ASSERT_EQ(run("egv"), 0) << out_;
    EXPECT_EQ(out_, kBanner + kFiles + " EGV    -> J =   2.5/  3.0\n\n");
    EXPECT_EQ(get("debug.t"), "EGV    => MXELMD= 1\n");

    std::vector<fio::Record> en = records("EN_P1_"), vp = records("VP_P1_");
    const std::size_t h = head_records(1, 1);
    ASSERT_EQ(en.size(), h + 3 * 2);
    ASSERT_EQ(vp.size(), h + 3 * 3);
    // Brunzel widths: header texts 140, count record 4 + 140, operator 85 + 16, caption 140, texts 122.
    const std::size_t widths[] = {140, 140, 140, 140, 144, 140, 140, 101, 144, 122, 4};
    for (std::size_t i = 0; i < h; ++i) {
        EXPECT_EQ(en[i].size(), widths[i]) << "head record " << i + 1;
        EXPECT_EQ(en[i].data(), vp[i].data()) << "head record " << i + 1;
    }
    const double expect[] = {0.75 * b, 3.75 * b, 8.75 * b};
    for (std::size_t k = 0; k < 3; ++k) {
        fio::Record head = en[h + 2 * k];
        ASSERT_EQ(head.size(), 16u);
        EXPECT_EQ(head.f64(), 0.5 + static_cast<double>(k));
        EXPECT_EQ(head.i32(), 1);
        EXPECT_EQ(head.i32(), 1);
        EXPECT_EQ(vp[h + 3 * k].data(), en[h + 2 * k].data());
        fio::Record level = en[h + 2 * k + 1];
        ASSERT_EQ(level.size(), 8u + 4u);
        EXPECT_EQ(level.f64(), expect[k]);
        EXPECT_EQ(level.i32(), 100);
        fio::Record row = vp[h + 3 * k + 2];
        ASSERT_EQ(row.size(), 12u + 8u);
        EXPECT_EQ(row.i32(), kSub + 1);
        EXPECT_EQ(row.i32(), 7);
        EXPECT_EQ(row.i32(), 9);
        EXPECT_EQ(row.f64(), 1.0);
    }

    // JMAX 0.5: the blocks of J = 0.5 only.
    control(control_text("0.5"));
    ASSERT_EQ(run("egv"), 0) << out_;
    EXPECT_EQ(out_, kBanner + kFiles + " EGV    -> J =   0.5/  0.5\n\n");
    EXPECT_EQ(records("EN_P1_").size(), h + 2);
    EXPECT_EQ(records("ME_P1_").size(), 2u + 2u);
}

// The eigenvalues of a symmetric matrix of order 1, 2 or 3: closed forms for 1 and 2; for 3 the test
// checks the sum and the sum of squares of the energies (trace of H and of H^2).
void expect_levels_of(const std::vector<double>& upper, int n, const std::vector<double>& e) {
    ASSERT_EQ(static_cast<int>(e.size()), n);
    auto at = [&](int i, int j) {  // upper triangle row by row: H(1,1), H(1,2), .., H(n,n)
        if (i > j) std::swap(i, j);
        int pos = 0;
        for (int r = 1; r < i; ++r) pos += n - r + 1;
        return upper[static_cast<std::size_t>(pos + j - i)];
    };
    if (n == 1) {
        EXPECT_EQ(e[0], at(1, 1));
    } else if (n == 2) {
        const double m = (at(1, 1) + at(2, 2)) / 2, d = (at(1, 1) - at(2, 2)) / 2;
        const double r = std::sqrt(d * d + at(1, 2) * at(1, 2));
        EXPECT_NEAR(e[0], m - r, 1e-12 * std::abs(m));
        EXPECT_NEAR(e[1], m + r, 1e-12 * std::abs(m));
    } else {
        double tr = 0, tr2 = 0, s = 0, s2 = 0;
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j) tr2 += at(i, j) * at(i, j);
        for (int i = 1; i <= n; ++i) tr += at(i, i);
        for (double x : e) {
            s += x;
            s2 += x * x;
        }
        EXPECT_NEAR(s, tr, 1e-12 * std::abs(tr));
        EXPECT_NEAR(s2, tr2, 1e-12 * tr2);
    }
    for (int i = 1; i < n; ++i) EXPECT_LE(e[static_cast<std::size_t>(i - 1)], e[static_cast<std::size_t>(i)]);
}

// ME_: per block its header as read and, when not empty, the N(N+1)/2 matrix elements written before the
// diagonalization; diagonalized here, each gives the EN_ energies of its block.
TEST_F(Egv, MatrixFileGivesTheLevelsOfEveryBlock) {
    HaFile f;
    f.nsv = 2;
    f.nboph = 3;
    // J = 0.5: C = 1 of order 2, C = 2 of order 3, C = 3 empty; J = 1.5: C = 1 empty, C = 2 of order 1,
    // C = 3 of order 2 with no coupling.
    f.add_block(0.5, 1).basis({{kSub, 1, 1}, {2 * kSub, 2, 2}}).op(1, {{1, 1, 10.0}, {2, 2, 12.5}}).op(2, {{2, 1, 1.0}});
    f.blocks.back().nelma = 3;
    f.add_block(0.5, 2)
        .basis({{kSub, 1, 1}, {kSub + 5, 2, 2}, {2 * kSub, 3, 3}})
        .op(1, {{1, 1, 1.0}, {2, 2, 4.0}, {3, 3, 9.0}})
        .op(2, {{2, 1, 0.5}, {3, 1, -0.25}})
        .op(3, {{3, 2, 2.0}, {3, 3, 1.0}});
    f.blocks.back().nelma = 6;
    f.add_block(0.5, 3);
    f.add_block(1.5, 1);
    f.add_block(1.5, 2).basis({{2 * kSub, 1, 1}}).op(3, {{1, 1, 4.0}});
    f.add_block(1.5, 3).basis({{kSub, 1, 1}, {2 * kSub, 2, 2}}).op(1, {{1, 1, 3.0}, {2, 2, 2.0}});
    write_ha(f);
    params({1.0, 0.8, -0.3});
    control(control_text("2"));
    ASSERT_EQ(run("egv"), 0) << out_;
    EXPECT_EQ(out_, kBanner + kFiles + " EGV    -> J =   1.5/  2.0\n\n");
    EXPECT_EQ(get("debug.t"), "EGV    => MXELMD= 7\n");

    std::vector<fio::Record> me = records("ME_P1_"), en = records("EN_P1_");
    const int dims[] = {2, 3, 0, 0, 1, 2};
    std::size_t expected = 0;
    for (int n : dims) expected += 1 + static_cast<std::size_t>(n * (n + 1) / 2);
    ASSERT_EQ(me.size(), expected);
    std::size_t im = 0, ie = head_records(3, 2);
    for (std::size_t k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        const HaBlock& blk = f.blocks[k];
        fio::Record head = me[im++];
        ASSERT_EQ(head.size(), 20u);
        EXPECT_EQ(head.f64(), blk.j);
        EXPECT_EQ(head.i32(), blk.c);
        EXPECT_EQ(head.i32(), blk.nelma);
        EXPECT_EQ(head.i32(), dims[k]);
        const int n = dims[k];
        if (n == 0) continue;
        std::vector<double> upper;
        for (int x = 0; x < n * (n + 1) / 2; ++x) {
            fio::Record r = me[im++];
            ASSERT_EQ(r.size(), 8u);
            upper.push_back(r.f64());
        }
        fio::Record eh = en[ie++];
        EXPECT_EQ(eh.f64(), blk.j);
        EXPECT_EQ(eh.i32(), blk.c);
        EXPECT_EQ(eh.i32(), n);
        std::vector<double> e;
        for (int l = 0; l < n; ++l) {
            fio::Record level = en[ie++];
            ASSERT_EQ(level.size(), 8u + 8u);
            e.push_back(level.f64());
            const int p1 = level.i32(), p2 = level.i32();
            EXPECT_GE(p1 + p2, 99);
            EXPECT_LE(p1 + p2, 101);
        }
        expect_levels_of(upper, n, e);
    }
    ASSERT_EQ(ie, en.size());
    // Block J = 0.5, C = 2 as assembled: operator 2 weighted by 0.8, operator 3 by -0.3.
    std::vector<double> upper;
    for (std::size_t x = 0; x < 6; ++x) upper.push_back(fio::Record(me[1 + 3 + 1 + x]).f64());
    EXPECT_EQ(upper, (std::vector<double>{1.0, 0.5 * 0.8, -0.25 * 0.8, 4.0, 2.0 * -0.3, 9.0 + 1.0 * -0.3}));
}

TEST_F(Egv, EveryStop) {
    const std::string before_blocks = " EGV    -> J =  -1.0/  3.0\n\n";
    struct Case {
        const char* what;
        std::string control;  // "-": no control file
        std::function<void(Egv&)> setup;
        std::string out;
    };
    auto ha = [](std::function<void(HaFile&)> edit) {
        return [edit](Egv& t) {
            HaFile f = half_rotor(3.5);
            edit(f);
            t.write_ha(f);
        };
    };
    const std::string head = kBanner + kFiles;
    // The HA_ head: 9 + 1 + 1 + 1 + 3 + 1 + 1 = 17 records; J = 0.5, C = 1: 18 (header), 19 (codes).
    const std::vector<Case> cases = {
        {"no control file", "-", nullptr, " !!! ERROR OPENING CONTROL FILE\n" + kStop + " EGV    -> J =  -1.0/  0.0\n\n"},
        {"five lines", kTitle + "\nP1\nN01\nD0\n3.0\n", nullptr,
         kBanner + " !!! INCOMPLETE CONTROL FILE\n" + kStop + before_blocks},
        {"JMAX 200.5", control_text("200.5"), nullptr,
         head + " !!! JMAX TOO LARGE\n !!! MXJ+2  EXCEEDED :    200.5 >     200\n" + kStop + " EGV    -> J =  -1.0/200.5\n\n"},
        {"missing HA_", control_text("3.0"), [](Egv& t) { fs::remove(t.dir_ / "HA_P1_D0_"); },
         head + " !!! ERROR OPENING HA_P1_D0_\n" + kStop + before_blocks},
        {"missing parameter file", control_text("3.0"), [](Egv& t) { fs::remove(t.dir_ / "Pa_P1"); },
         head + " !!! ERROR OPENING Pa_P1\n" + kStop + before_blocks},
        {"sublevel above NSV", control_text("3.0"), ha([](HaFile& f) { f.blocks[3].basis({{2 * kSub, 0, 0}}); }),
         head + " !!! BAD NVCOD IN HA_P1_D0_ RECORD 25 : 2000000\n" + kStop + " EGV    -> J =   1.5/  3.0\n\n"},
        {"sublevel 0", control_text("3.0"), ha([](HaFile& f) { f.blocks[0].basis({{kSub - 1, 0, 0}}); }),
         head + " !!! BAD NVCOD IN HA_P1_D0_ RECORD 19 : 999999\n" + kStop + " EGV    -> J =   0.5/  3.0\n\n"},
        {"LI above NFB", control_text("3.0"), ha([](HaFile& f) { f.blocks[0].op(1, {{2, 2, 1.0}}); }),
         head + " !!! BAD LI IN HA_P1_D0_ RECORD 21 : 2\n" + kStop + " EGV    -> J =   0.5/  3.0\n\n"},
        {"parameter file named like ME_", kTitle + "\nP1\nN01\nD0\n3.0\nME_P1_\n",
         [](Egv& t) { write_parameter_file(t.dir_ / "ME_P1_", Package::Brunzel, {2.0}); },
         kBanner + " <  HA_P1_D0_\n <  ME_P1_\n >> EN_P1_\n >> VP_P1_\n >> ME_P1_\n" +
             " !!! OUTPUT FILE WOULD REPLACE AN INPUT FILE : ME_P1_\n" + kStop + before_blocks},
        {"parameter file cut", control_text("3.0"),
         [](Egv& t) { t.put_text("Pa_P1", join_lines({"h1", "h2", "h3", "h4", "   1 ops", "h6"})); },
         head + " !!! UNEXPECTED EOF IN IOPAB\n" + kStop + "\n"},
        {"HA_ ends before JMAX", control_text("3.0"), ha([](HaFile& f) { f.blocks.resize(4); }),
         head + " !!! UNEXPECTED EOF IN HA_P1_D0_ AT RECORD 28\n" + kStop + " EGV    -> J =   1.5/  3.0\n\n"},
        {"NaN element", control_text("3.0"), ha([](HaFile& f) { f.blocks[0].op(1, {{1, 1, std::nan("")}}); }),
         head + " !!! NON-FINITE MATRIX ELEMENT IN BLOCK J =   0.5 C = 1 OF HA_P1_D0_ : H(1,1) =            NaN\n" +
             kStop + " EGV    -> J =   0.5/  3.0\n\n"},
        // Two bytes of the element 3.0 of a coupled 2 x 2 block turned into text: 9.4e281, 1.9e282 once
        // weighted by the parameter 2.0; its square overflows.
        {"element bytes turned into text", control_text("3.0"),
         ha([](HaFile& f) {
             f.blocks[3].basis({{kSub + 1, 7, 9}, {kSub + 1, 8, 9}}).op(1, {{1, 1, 1.0}, {2, 1, 0.5}, {2, 2, with_text(3.0, "zz")}});
         }),
         head + " !!! MATRIX ELEMENTS TOO LARGE TO DIAGONALIZE IN BLOCK J =   1.5 C = 1 OF HA_P1_D0_ : H(2,2) =  1.887814E+282\n" +
             kStop + " EGV    -> J =   1.5/  3.0\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* f : {"control", "EN_P1_", "VP_P1_", "ME_P1_", "debug.t"}) fs::remove(dir_ / f);
        write_ha(half_rotor(3.5));
        params({2.0});
        for (const char* f : {"EN_P1_", "VP_P1_", "ME_P1_"}) put(f, std::string("earlier ") + f);
        if (c.control != "-") control(c.control);
        if (c.setup) c.setup(*this);
        const std::vector<std::string> earlier{get("EN_P1_"), get("VP_P1_"), get("ME_P1_")};
        // Bounded: a block of non-finite or too large matrix elements once rotated without end; the kill
        // bound makes such a regression fail by itself. No wall-clock limit: these rows drive no work that
        // a late stop could hide, so any time below the kill bound passes (a sanitizer build on a busy
        // machine takes its own).
        EXPECT_EQ(run_bounded("egv"), 1);
        EXPECT_EQ(out_, c.out);
        EXPECT_FALSE(exists("debug.t"));
        EXPECT_EQ((std::vector<std::string>{get("EN_P1_"), get("VP_P1_"), get("ME_P1_")}), earlier);
    }
}

// JMAX 200.0 is accepted (its last J is 199.5); below 0.5 no block is computed.
TEST_F(Egv, JmaxLimits) {
    write_ha(half_rotor(199.5));
    params({1.0});
    control(control_text("200.0"));
    ASSERT_EQ(run("egv"), 0) << out_;
    EXPECT_EQ(out_, kBanner + kFiles + " EGV    -> J = 199.5/200.0\n\n");
    std::vector<fio::Record> en = records("EN_P1_");
    ASSERT_EQ(en.size(), head_records(1, 1) + 2 * 200);
    EXPECT_EQ(fio::Record(en.back()).f64(), 199.5 * 200.5);

    control(control_text("0.4"));
    ASSERT_EQ(run("egv"), 0) << out_;
    EXPECT_EQ(out_, kBanner + kFiles + " EGV    -> J =  -1.0/  0.4\n\n");
    EXPECT_EQ(records("EN_P1_").size(), head_records(1, 1));
    EXPECT_EQ(records("ME_P1_").size(), 0u);
}

// A run that stops on a missing input leaves EN_, VP_ and ME_ of an earlier run byte for byte.
TEST_F(Egv, MissingInputLeavesEarlierOutputs) {
    write_ha(half_rotor(3.5));
    params({2.0});
    control(control_text("3.0"));
    ASSERT_EQ(run("egv"), 0) << out_;
    const std::string en = get("EN_P1_"), vp = get("VP_P1_"), me = get("ME_P1_");
    for (const char* missing : {"HA_P1_D0_", "Pa_P1"}) {
        SCOPED_TRACE(missing);
        write_ha(half_rotor(3.5));
        params({3.0});
        fs::remove(dir_ / missing);
        EXPECT_EQ(run("egv"), 1);
        EXPECT_EQ(get("EN_P1_"), en);
        EXPECT_EQ(get("VP_P1_"), vp);
        EXPECT_EQ(get("ME_P1_"), me);
    }
}

}  // namespace
}  // namespace vorn::test

namespace vorn::test {
namespace {

// The inputs of the worked example (examples/egv): polyad P1 with two sublevels, three operators (a
// vibronic energy, B J(J+1), a coupling of the two functions of block C = 1), J = 0.5..2.5.
HaFile example_ha() {
    HaFile f;
    f.nsv = 2;
    f.nboph = 3;
    for (double j = 0.5; j <= 2.5; j += 1.0) {
        const double jj = j * (j + 1.0);
        f.add_block(j, 1)
            .basis({{kSub + 1, 11, 1}, {2 * kSub + 1, 11, 2}})
            .op(1, {{1, 1, 1.0}, {2, 2, 1.05}})
            .op(2, {{1, 1, jj}, {2, 2, jj}})
            .op(3, {{2, 1, std::sqrt(jj)}});
        f.blocks.back().nelma = 3;
        f.add_block(j, 2);
        HaBlock& b = f.add_block(j, 3);
        if (j >= 1.5) b.basis({{2 * kSub + 2, 13, 3}}).op(1, {{1, 1, 1.1}}).op(2, {{1, 1, jj}});
    }
    return f;
}

// The committed inputs of the worked example are the writers' output (VORN_REGEN_EXAMPLES=1 rewrites
// them), and egv runs on them.
TEST_F(Egv, WorkedExampleInputs) {
    const fs::path ex = fs::path(VORN_SOURCE_DIR) / "examples" / "egv";
    vorn::test::write_ha(dir_ / "HA_P1_D01_", kEgvForm, example_ha());
    write_parameter_file(dir_ / "Pa_P1", Package::Brunzel, {1500.5, 0.75, 2.25});
    for (const char* name : {"HA_P1_D01_", "Pa_P1"}) {
        if (std::getenv("VORN_REGEN_EXAMPLES")) fs::copy_file(dir_ / name, ex / name, fs::copy_options::overwrite_existing);
        EXPECT_EQ(get(name), slurp(ex / name)) << name;
    }
    fs::copy_file(ex / "control", dir_ / "control", fs::copy_options::overwrite_existing);
    ASSERT_EQ(run("egv"), 0) << out_;
    EXPECT_EQ(out_, "\nEGV    : " + pad("HALF-INTEGER LEVELS OF P1", 32) + "\n <  HA_P1_D01_\n <  Pa_P1\n >> EN_P1_\n >> VP_P1_\n"
                    " >> ME_P1_\n EGV    -> J =   2.5/  3.0\n\n");
}

}  // namespace
}  // namespace vorn::test
