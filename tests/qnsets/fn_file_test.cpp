// The basis-function file layer: writer and reader in the written layout and in the settings of the
// readers of other packages, and malformed files.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/fio/records.hpp"
#include "common/model/fn_file.hpp"
#include "tests/support/scratch.hpp"

namespace vorn::model {
namespace {

// Round-trips basis-function files through FnWriter and read_fn, both in the written (brunzel)
// layout and in the Pyxane, Tolvan and Fenrik settings, and checks raw record sizes and fields
// with fio::RecordReader. sample_head builds a head with three header lines, a title, the level
// lines and nsv sublevel lines. pad gives the fixed-width form in which the reader returns text.
// The tests write into their fixture's scratch path, then read the file back through read_fn or
// record by record. The malformed cases build records by hand to reach the reader's error
// messages.
FnHead sample_head(int nlev, int nsv) {
    FnHead h;
    h.header = {"   EFFECTIVE ROVIBRATIONIC HAMILTONIAN :", " VIBRONIC REDUCED MATRIX ELEMENTS (RME)", ""};
    h.title = "A TITLE STAMP OF THIRTY-TWO CHAR";
    h.lines = {"", " POLYAD NUMBER :  1", ""};
    for (int k = 0; k < nlev; ++k) h.lines.push_back("     (v1;v2;v3;v4;v5;v6) = ( 0; 0; 0; 1; 0; 0)");
    h.lines.push_back("");
    h.nsv = nsv;
    h.count_text = " VIBRATIONIC SUBLEVEL(S) :";
    for (int k = 0; k < nsv; ++k) h.sublevels.push_back("sublevel line " + std::to_string(k + 1));
    return h;
}

// Resizes s to exactly w characters, padding with spaces or truncating; for example, a written
// title comes back as 40 characters.
std::string pad(std::string s, std::size_t w) {
    s.resize(w, ' ');
    return s;
}

class FnFileTest : public ::testing::Test {
protected:
    test::ScratchDir dir_;
    // dir_ is declared before path_ so it is constructed first, since members initialize in
    // declaration order and path_ is built from it.
    std::string path_ = dir_.path("fn_test");
};

TEST_F(FnFileTest, RoundTripInEverySetting) {
    struct Case {
        const char* what;
        FnSettings s;
    };
    // The checks below pin what differs per package: Pyxane stores J as an integer and uses
    // 112-character header lines, Tolvan writes two codes, and Fenrik adds parity, 140-character
    // lines and two codes.
    FnSettings int_j = FnSettings::for_package(Package::Pyxane, 100);
    FnSettings two_codes = FnSettings::for_package(Package::Tolvan, 90);
    FnSettings parity = FnSettings::for_package(Package::Fenrik, 80);
    const Case cases[] = {{"written", FnSettings::brunzel()}, {"integer J", int_j}, {"two codes", two_codes},
                          {"parity", parity}};
    EXPECT_FALSE(int_j.j_real);
    EXPECT_EQ(int_j.header_width, 112);
    EXPECT_EQ(two_codes.codes, 2);
    EXPECT_TRUE(parity.parity);
    EXPECT_EQ(parity.header_width, 140);
    EXPECT_EQ(parity.codes, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FnHead h = sample_head(2, 3);
        std::vector<FnBlock> blocks;
        // Six blocks: J2 is 1 or 3 and C runs 1 to 3. N is cc + j2 except for cc == 2, which makes
        // an empty block, so N runs 2, 0, 4, 4, 0, 6 and NELMA = N(N+1)/2 runs 3, 0, 10, 10, 0,
        // 21.
        for (int j2 = 1; j2 <= 3; j2 += 2)
            for (int cc = 1; cc <= 3; ++cc) {
                FnBlock b;
                // Real-J settings store the halves 0.5 and 1.5; integer settings store 1 and 3.
                b.j = c.s.j_real ? j2 / 2.0 : j2;
                b.c = cc;
                b.p = c.s.parity ? 2 : 0;
                b.n = (cc == 2) ? 0 : cc + j2;
                b.nelma = b.n * (b.n + 1) / 2;
                for (int f = 0; f < b.n; ++f)
                    b.codes.push_back({1515102 + f, f + 1, c.s.codes == 3 ? 3 + f : 0});
                blocks.push_back(b);
            }
        FnWriter w(c.s);
        ASSERT_TRUE(w.open(path_));
        w.head(h);
        for (const FnBlock& b : blocks) w.block(b);
        w.close();

        FnFile f;
        std::string err;
        ASSERT_TRUE(read_fn(path_, c.s, f, err)) << err;
        // Read-back text has the width set by the settings, so it is compared with the padded form
        // of the written text.
        EXPECT_EQ(f.head.header[0], pad(h.header[0], c.s.header_width));
        EXPECT_EQ(f.head.title, pad(h.title, 40));
        ASSERT_EQ(f.head.lines.size(), h.lines.size());
        EXPECT_EQ(f.head.nsv, 3);
        EXPECT_EQ(f.head.count_text, pad(h.count_text, c.s.header_width));
        ASSERT_EQ(f.head.sublevels.size(), 3u);
        EXPECT_EQ(f.head.sublevels[2], pad("sublevel line 3", c.s.sublevel_width));
        ASSERT_EQ(f.blocks.size(), blocks.size());
        for (std::size_t k = 0; k < blocks.size(); ++k) {
            EXPECT_EQ(f.blocks[k].j, blocks[k].j);
            EXPECT_EQ(f.blocks[k].c, blocks[k].c);
            EXPECT_EQ(f.blocks[k].p, blocks[k].p);
            EXPECT_EQ(f.blocks[k].nelma, blocks[k].nelma);
            EXPECT_EQ(f.blocks[k].n, blocks[k].n);
            EXPECT_EQ(f.blocks[k].codes, blocks[k].codes);
        }
    }
}

TEST_F(FnFileTest, WrittenLayoutRecordByRecord) {
    FnWriter w(FnSettings::brunzel());
    ASSERT_TRUE(w.open(path_));
    w.head(sample_head(1, 1));
    FnBlock b;
    b.j = 0.5;
    b.c = 3;
    b.nelma = 3;
    b.n = 2;
    b.codes = {{1515102, 1, 3}, {2525202, 1, 4}};
    w.block(b);
    w.close();

    fio::RecordReader r;
    ASSERT_TRUE(r.open(path_));
    fio::Record rec;
    std::vector<std::size_t> sizes;
    while (r.next(rec)) sizes.push_back(rec.size());
    // 3 x C140, C40, NLEV + 4 = 5 x C140, I4 + C140, C140, C122, header R8 I4 I4 I4, 2 x 3 I4.
    const std::vector<std::size_t> want = {140, 140, 140, 40, 140, 140, 140, 140, 140, 144, 140, 122, 20, 24};
    EXPECT_EQ(sizes, want);
    r.rewind();
    // Records 1 to 12 form the head, ending with the 122-byte sublevel. The thirteenth is the
    // block header: J as an 8-byte real, then C, NELMA and N, with no parity field in this layout.
    for (int k = 0; k < 12; ++k) ASSERT_TRUE(r.next(rec));
    ASSERT_TRUE(r.next(rec));
    EXPECT_EQ(rec.f64(), 0.5);
    EXPECT_EQ(rec.i32(), 3);
    EXPECT_EQ(rec.i32(), 3);
    EXPECT_EQ(rec.i32(), 2);
}

// The D2h package holds pairs (NVCOD, NRCOD) per function after a header of five integers
// (J, C, P, N(N+1)/2, N).
TEST_F(FnFileTest, FenrikBlocksHoldCodePairs) {
    const FnSettings s = FnSettings::for_package(Package::Fenrik, 99);
    FnWriter w(s);
    ASSERT_TRUE(w.open(path_));
    w.head(sample_head(1, 1));
    FnBlock b;
    b.j = 2;
    b.c = 3;
    b.p = 2;
    b.nelma = 6;
    b.n = 3;
    b.codes = {{1412, 13, 0}, {1412, 23, 0}, {2321, 3, 0}};
    w.block(b);
    w.close();

    fio::RecordReader r;
    ASSERT_TRUE(r.open(path_));
    fio::Record rec;
    std::vector<std::size_t> sizes;
    while (r.next(rec)) sizes.push_back(rec.size());
    ASSERT_GE(sizes.size(), 2u);
    EXPECT_EQ(sizes[sizes.size() - 2], 20u);
    EXPECT_EQ(sizes.back(), 24u);  // three pairs of 4-byte integers
    r.rewind();
    // Stops before the last record, which holds the code pairs read as NVCOD, NRCOD for each
    // function.
    for (std::size_t k = 0; k + 1 < sizes.size(); ++k) ASSERT_TRUE(r.next(rec));
    ASSERT_TRUE(r.next(rec));
    const std::vector<std::int32_t> want = {1412, 13, 1412, 23, 2321, 3};
    for (std::int32_t v : want) EXPECT_EQ(rec.i32(), v);

    FnFile f;
    std::string err;
    ASSERT_TRUE(read_fn(path_, s, f, err)) << err;
    ASSERT_EQ(f.blocks.size(), 1u);
    EXPECT_EQ(f.blocks[0].p, 2);
    // Each code was written with a zero third field, so equality shows the pairs come back as the
    // first two fields.
    EXPECT_EQ(f.blocks[0].codes, b.codes);
}

TEST_F(FnFileTest, MalformedFilesAreReportedNotRead) {
    FnFile f;
    std::string err;
    EXPECT_FALSE(read_fn(path_ + "_missing", FnSettings::brunzel(), f, err));
    EXPECT_NE(err.find("CANNOT BE OPENED"), std::string::npos);

    // A head cut before the sublevel count.
    {
        // Only the three 140-byte header records are written, so the reader runs out before the
        // 40-byte title.
        fio::RecordWriter w;
        ASSERT_TRUE(w.open(path_));
        fio::RecordBuilder b;
        for (int k = 0; k < 3; ++k) {
            b.clear();
            w.write(b.text("x", 140));
        }
    }
    EXPECT_FALSE(read_fn(path_, FnSettings::brunzel(), f, err));
    EXPECT_NE(err.find("END OF FILE BEFORE THE TITLE"), std::string::npos) << err;

    // A block whose code record does not hold its N, and a negative N.
    for (int n : {2, -4}) {
        FnWriter w(FnSettings::brunzel());
        ASSERT_TRUE(w.open(path_));
        // A head with no level lines and no sublevels, closed before the file is reopened, so the
        // hand-made records follow it.
        w.head(sample_head(0, 0));
        w.close();
        fio::RecordWriter raw;
        std::FILE* app = std::fopen(path_.c_str(), "ab");
        ASSERT_NE(app, nullptr);
        fio::RecordBuilder h;
        // Block header in the written layout: J = 0.5, C = 1, NELMA = 3, then the N under test.
        h.f64(0.5).i32(1).i32(3).i32(n);
        fio::RecordBuilder c;
        c.i32(1).i32(2).i32(3);  // one function only
        // Frames each payload as the record reader expects: a 4-byte length, the bytes, then the
        // same length again.
        for (const fio::RecordBuilder* rb : {&h, &c}) {
            const std::int32_t len = static_cast<std::int32_t>(rb->size());
            std::fwrite(&len, 4, 1, app);
            std::fwrite(rb->data().data(), 1, rb->size(), app);
            std::fwrite(&len, 4, 1, app);
        }
        std::fclose(app);
        EXPECT_FALSE(read_fn(path_, FnSettings::brunzel(), f, err)) << n;
        // With N = 2 the code record should hold 2 x 3 integers (24 bytes) but holds 12, while N =
        // -4 is reported as negative rather than as a size mismatch.
        EXPECT_NE(err.find(n > 0 ? "DOES NOT HOLD THE BLOCK SIZE" : "NEGATIVE BLOCK SIZE"), std::string::npos) << err;
    }
}

}  // namespace
}  // namespace vorn::model
