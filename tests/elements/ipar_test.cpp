// Passing the head of a basis-function file: the sublevel count, the position after the head, and heads
// that end early.
#include <gtest/gtest.h>

#include <string>

#include "common/elements/ipar.hpp"
#include "common/fio/records.hpp"
#include "common/model/fn_file.hpp"
#include "tests/support/scratch.hpp"

namespace vorn {
namespace {

using model::FnBlock;
using model::FnHead;
using model::FnSettings;
using model::FnWriter;

// Builds a head of three header lines, a title, three lines, nlev level lines, a blank line, the
// count record and nsv sublevel lines. With nlev 1 this gives 3 + 1 + 3 + 1 + 1 = 9 records before
// the count, the layout CountRecordTooShortForItsIntegerThrows copies by hand.
FnHead head(int nlev, int nsv) {
    FnHead h;
    h.header = {"   EFFECTIVE DIPOLE MOMENT :", " VIBRONIC REDUCED MATRIX ELEMENTS", ""};
    h.title = "TITLE STAMP";
    h.lines = {"", " POLYAD NUMBER :  1", ""};
    // The number of these lines is the level count ipar_ has to be given.
    // HeadsThatEndEarlyAreReported passes a larger one.
    for (int k = 0; k < nlev; ++k) h.lines.push_back(" level " + std::to_string(k + 1));
    h.lines.push_back("");
    h.nsv = nsv;
    h.count_text = " VIBRATIONIC SUBLEVEL(S) :";
    // Here nsv and the number of sublevel lines agree. HeadsThatEndEarlyAreReported cuts these
    // lines so they disagree.
    for (int k = 0; k < nsv; ++k) h.sublevels.push_back(" sublevel " + std::to_string(k + 1));
    return h;
}

FnBlock block(double j, int c, int n) {
    FnBlock b;
    b.j = j;
    b.c = c;
    b.n = n;
    // nelma counts a lower triangle with its diagonal: n 2 gives 3 and n 0 gives 0. The first
    // block record of block(0.5, 1, 2) reads back as 0.5, 1, 3, 2, that is j, c, nelma and n.
    b.nelma = n * (n + 1) / 2;
    for (int k = 0; k < n; ++k) b.codes.push_back({1005100 + k, k + 1, 2});
    return b;
}

class Ipar : public ::testing::Test {
protected:
    // Each call rewrites the same file, so one test can write several heads in turn. The second
    // block has no functions and follows the first.
    void write(const FnHead& h, bool with_blocks) {
        FnWriter w(FnSettings::brunzel());
        ASSERT_TRUE(w.open(path_));
        w.head(h);
        if (with_blocks) {
            w.block(block(0.5, 1, 2));
            w.block(block(0.5, 2, 0));
        }
        w.close();
    }
    test::ScratchDir dir_;
    // Initialised from dir_, which is declared first, so dir_ already exists when path_ is built.
    std::string path_ = dir_.path("FN_P1_");
};

TEST_F(Ipar, LeavesTheFileAtItsFirstBlock) {
    struct Case {
        int nlev, nsv;
    };
    // The cases include zero sublevels and counts above 9. Each case rewrites the file and opens a
    // new reader.
    for (const Case c : {Case{1, 1}, Case{3, 5}, Case{2, 0}, Case{7, 12}}) {
        SCOPED_TRACE("nlev " + std::to_string(c.nlev) + " nsv " + std::to_string(c.nsv));
        write(head(c.nlev, c.nsv), true);
        fio::RecordReader r;
        ASSERT_TRUE(r.open(path_));
        // Seeded with a value no case expects, so the check below shows that ipar_ wrote the
        // count.
        int nsv = -7;
        ASSERT_TRUE(ipar_(r, c.nlev, nsv));
        EXPECT_EQ(nsv, c.nsv);
        fio::Record rec;
        ASSERT_TRUE(r.next(rec));
        // The 20 bytes are one 8-byte double and three 4-byte integers, read in that order below.
        EXPECT_EQ(rec.size(), 20u);
        EXPECT_EQ(rec.f64(), 0.5);
        EXPECT_EQ(rec.i32(), 1);
        EXPECT_EQ(rec.i32(), 3);
        EXPECT_EQ(rec.i32(), 2);
    }
}

// Eighteen records is one more than the 17 lines and count that head() sets. This shows ipar_
// reads every record the writer puts in the head, not only those listed there.
TEST_F(Ipar, ThreeLevelsAndFiveSublevelsConsumeEighteenRecords) {
    write(head(3, 5), false);
    fio::RecordReader r;
    ASSERT_TRUE(r.open(path_));
    int nsv = 0;
    ASSERT_TRUE(ipar_(r, 3, nsv));
    EXPECT_EQ(nsv, 5);
    fio::Record rec;
    // No blocks were written, so any further record would mean ipar_ stopped short of the end of
    // the head.
    EXPECT_FALSE(r.next(rec));  // the whole head, nothing more
    // Rewinding and counting every record ties the position checked above to the full length of
    // the file.
    r.rewind();
    int records = 0;
    while (r.next(rec)) ++records;
    EXPECT_EQ(records, 18);
}

TEST_F(Ipar, RewoundFilePassedAgainStandsAtTheSameBlock) {
    write(head(2, 3), true);
    fio::RecordReader r;
    ASSERT_TRUE(r.open(path_));
    int nsv = 0;
    ASSERT_TRUE(ipar_(r, 2, nsv));
    fio::Record rec;
    // Reading two records past the head means the rewind starts from inside the blocks.
    ASSERT_TRUE(r.next(rec));
    ASSERT_TRUE(r.next(rec));
    r.rewind();
    // After the rewind, ipar_ reads the head from its start again and leaves the reader at the
    // first block record, as on the first pass.
    ASSERT_TRUE(ipar_(r, 2, nsv));
    EXPECT_EQ(nsv, 3);
    ASSERT_TRUE(r.next(rec));
    EXPECT_EQ(rec.f64(), 0.5);
    EXPECT_EQ(rec.i32(), 1);
}

TEST_F(Ipar, HeadsThatEndEarlyAreReported) {
    // A level count larger than the file's: the count is looked for among the sublevel lines and the
    // file ends before the head does.
    write(head(1, 2), false);
    fio::RecordReader r;
    ASSERT_TRUE(r.open(path_));
    int nsv = 0;
    EXPECT_FALSE(ipar_(r, 6, nsv));

    // Fewer sublevel lines than the count announces.
    FnHead h = head(1, 4);
    // nsv stays 4 while only two sublevel lines are written, and no blocks follow them.
    h.sublevels.resize(2);
    write(h, false);
    fio::RecordReader r2;
    ASSERT_TRUE(r2.open(path_));
    EXPECT_FALSE(ipar_(r2, 1, nsv));
    // The announced count is still stored in nsv when ipar_ reports the early end.
    EXPECT_EQ(nsv, 4);

    // A negative count.
    h = head(1, 0);
    h.nsv = -3;
    // Blocks follow the negative count, so the file does not end early and the false result cannot
    // come from running out of records.
    write(h, true);
    fio::RecordReader r3;
    ASSERT_TRUE(r3.open(path_));
    EXPECT_FALSE(ipar_(r3, 1, nsv));
}

TEST_F(Ipar, CountRecordTooShortForItsIntegerThrows) {
    // The low-level writer lets the count record be given a length that FnWriter would not
    // produce.
    fio::RecordWriter w;
    ASSERT_TRUE(w.open(path_));
    fio::RecordBuilder b;
    // Nine records of width 140 take the places of the head records that come before the count
    // when the level count is 1.
    for (int k = 0; k < 9; ++k) {
        b.clear();
        w.write(b.text("line", 140));
    }
    b.clear();
    // Two bytes cannot hold the 4-byte count, so reading it throws RecordError instead of ipar_
    // returning false.
    w.write(b.text("ab", 2));  // where the count record belongs
    w.close();
    fio::RecordReader r;
    ASSERT_TRUE(r.open(path_));
    int nsv = 0;
    EXPECT_THROW(ipar_(r, 1, nsv), fio::RecordError);
}

}  // namespace
}  // namespace vorn
