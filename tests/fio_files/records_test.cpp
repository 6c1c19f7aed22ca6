// Unformatted record files: the gfortran fixture, byte layout, round trips, partial and short reads,
// broken frames, backspace and rewind, and direct-access files.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "common/fio/output.hpp"
#include "common/fio/records.hpp"
#include "tests/support/scratch.hpp"

namespace {

using vorn::test::ScratchDir;

// Path of the gfortran-written fixture under the build-defined VORN_TEST_DIR. The fixture tests
// assert that it opens.
const std::string fixture = std::string(VORN_TEST_DIR) + "/fixture.bin";

// Copies only the builder's payload bytes into a string for comparison with expected bytes. The
// first test shows this holds no length framing.
std::string bytes_of(const fio::RecordBuilder& b) {
    return std::string(b.data().begin(), b.data().end());
}

// The records of fixture.bin, as fixture_writer.f90 writes them.
std::vector<fio::RecordBuilder> fixture_records() {
    // Six builders, one per fixture record. r[4] gets no fields, so it is written as a zero-length
    // record.
    std::vector<fio::RecordBuilder> r(6);
    // 12 characters plus a 4-byte int give the 16 bytes the reader test expects for record 1.
    r[0].text("FIXTURE TEST", 12).i32(3);
    // Five ints, 20 bytes, including both int32 extremes. The minimum is spelled -2147483647 - 1
    // because 2147483648 is not an int literal.
    for (std::int32_t v : {-1, 0, 2147483647, -2147483647 - 1, 42}) r[1].i32(v);
    // Six doubles, 48 bytes. 2.2250738585072014e-308 equals DBL_MIN, and -0.0 checks that the sign
    // bit survives.
    for (double v : {1.5, -0.1, 1.0e300, 2.2250738585072014e-308, 3.141592653589793, -0.0}) r[2].f64(v);
    // 4 + 8 + 8 + 4 = 24 bytes of mixed fields.
    r[3].i32(7).f64(2.5).text("ABCDEFGH", 8).i32(-3);
    // r[4]: the empty record
    r[5].text("SHORT", 8);
    return r;
}

// Expects f() to throw a RecordError whose message holds every one of the texts.
template <class F>
void expect_record_error(F f, std::vector<std::string> texts) {
    // Any exception other than RecordError escapes to gtest and fails the test as well.
    try {
        f();
        // Reached only when f returned normally.
        ADD_FAILURE() << "no RecordError";
    } catch (const fio::RecordError& e) {
        // Each text is a substring search, so the order and the wording around the texts do not
        // matter.
        for (const auto& t : texts) EXPECT_NE(std::string(e.what()).find(t), std::string::npos) << e.what();
    }
}

TEST(RecordFiles, FieldsAreLittleEndianWhateverTheHost) {
    fio::RecordBuilder b;
    // text pads or truncates to the given width: ("ab", 4) gives "ab  ", ("abcdef", 3) gives
    // "abc", and ("", 0) adds nothing.
    b.i32(0x01020304).i32(-2).f64(1.0).f64(-2.0).text("ab", 4).text("abcdef", 3).text("", 0);
    // Little-endian: 0x01020304 is stored low byte first as 04 03 02 01, and -2 as FE FF FF FF.
    // For the IEEE 754 doubles 1.0 and -2.0, only the high bytes are nonzero, and they come last.
    const std::string want = std::string("\x04\x03\x02\x01", 4) + std::string("\xFE\xFF\xFF\xFF", 4) +
                             std::string("\0\0\0\0\0\0\xF0\x3F", 8) + std::string("\0\0\0\0\0\0\0\xC0", 8) +
                             "ab  " + "abc";
    EXPECT_EQ(bytes_of(b), want);

    ScratchDir tmp;
    fio::RecordWriter w;
    ASSERT_TRUE(w.open(tmp.path("f.bin")));
    // The writer adds the framing itself; the builder holds just the 4-byte int.
    w.write(fio::RecordBuilder().i32(5));
    w.close();
    // The 4-byte payload sits between two copies of its length, each a little-endian 4-byte int:
    // 12 bytes in all.
    EXPECT_EQ(vorn::test::slurp(tmp.path("f.bin")),
              std::string("\x04\0\0\0\x05\0\0\0\x04\0\0\0", 12));  // length, data, length
}

TEST(RecordFiles, GfortranFixtureReadsBackFieldForField) {
    fio::RecordReader r;
    ASSERT_TRUE(r.open(fixture)) << fixture;
    fio::Record rec;

    ASSERT_TRUE(r.next(rec));
    EXPECT_EQ(rec.size(), 16u);
    EXPECT_EQ(rec.text(12), "FIXTURE TEST");
    EXPECT_EQ(rec.i32(), 3);
    // Zero left confirms record 1 holds exactly these two fields.
    EXPECT_EQ(rec.remaining(), 0u);

    ASSERT_TRUE(r.next(rec));
    EXPECT_EQ(rec.size(), 20u);
    for (std::int32_t v : {-1, 0, 2147483647, -2147483647 - 1, 42}) EXPECT_EQ(rec.i32(), v);

    ASSERT_TRUE(r.next(rec));
    EXPECT_EQ(rec.size(), 48u);
    EXPECT_EQ(rec.f64(), 1.5);
    EXPECT_EQ(rec.f64(), -0.1);
    EXPECT_EQ(rec.f64(), 1.0e300);
    // Compared with ==: every bit of the value must come back, including at the smallest normal
    // double.
    EXPECT_EQ(rec.f64(), DBL_MIN);
    EXPECT_EQ(rec.f64(), 3.141592653589793);
    // -0.0 == 0.0 is true, so the sign is checked separately with signbit.
    const double mz = rec.f64();
    EXPECT_EQ(mz, 0.0);
    EXPECT_TRUE(std::signbit(mz));

    ASSERT_TRUE(r.next(rec));
    EXPECT_EQ(rec.i32(), 7);
    EXPECT_EQ(rec.f64(), 2.5);
    EXPECT_EQ(rec.text(8), "ABCDEFGH");
    EXPECT_EQ(rec.i32(), -3);

    ASSERT_TRUE(r.next(rec));
    EXPECT_EQ(rec.size(), 0u);

    ASSERT_TRUE(r.next(rec));
    EXPECT_EQ(rec.text(8), "SHORT   ");  // blank-padded as gfortran pads a character variable

    // The end of file gives false, and a second call still gives false rather than throwing.
    EXPECT_FALSE(r.next(rec));
    EXPECT_FALSE(r.next(rec));
}

TEST(RecordFiles, WriterReproducesTheGfortranFixtureByteForByte) {
    ScratchDir tmp;
    fio::RecordWriter w;
    ASSERT_TRUE(w.open(tmp.path("mine.bin")));
    // name() reports the path passed to open.
    EXPECT_EQ(w.name(), tmp.path("mine.bin"));
    for (const auto& b : fixture_records()) w.write(b);
    w.close();
    const std::string theirs = vorn::test::slurp(fixture);
    // Makes a missing or empty fixture fail here instead of in the byte comparison.
    ASSERT_FALSE(theirs.empty());
    EXPECT_EQ(vorn::test::slurp(tmp.path("mine.bin")), theirs);
}

TEST(RecordFiles, SequentialRoundTripKeepsEveryBit) {
    const std::vector<std::int32_t> ints = {std::numeric_limits<std::int32_t>::min(), -1, 0, 1,
                                            std::numeric_limits<std::int32_t>::max()};
    // Values at the edges of the double range, namely the smallest subnormal, DBL_MAX, both
    // infinities and -0.0, test that no bit is lost.
    const std::vector<double> reals = {0.0, -0.0, DBL_MIN, std::numeric_limits<double>::denorm_min(), DBL_MAX,
                                       -DBL_MAX, HUGE_VAL, -HUGE_VAL, 1.0 / 3.0, -0.1};
    ScratchDir tmp;
    const std::string path = tmp.path("rt.bin");
    {
        fio::RecordWriter w;
        ASSERT_TRUE(w.open(path));
        fio::RecordBuilder b;
        for (auto v : ints) b.i32(v);
        w.write(b);
        // clear() empties the builder so the same object can build the next record.
        b.clear();
        for (auto v : reals) b.f64(v);
        // NaN is added after the loop and checked with isnan, since NaN never compares equal.
        b.f64(std::numeric_limits<double>::quiet_NaN());
        w.write(b);
        b.clear();
        const char raw[3] = {'\0', '\xFF', 'z'};
        // Gives "abc", then "ab   ", then the three raw bytes copied verbatim, including a NUL and
        // 0xFF.
        b.text("abcdef", 3).text("ab", 5).bytes(raw, 3);
        w.write(b);
        w.write(fio::RecordBuilder());  // empty record
        b.clear();
        // 100000 doubles make an 800000-byte record.
        for (int k = 0; k < 100000; ++k) b.f64(k * 0.5);  // larger than any stdio buffer
        w.write(b);
    }
    // Reading starts only after the writer's scope has ended, so the file is complete.
    fio::RecordReader r;
    ASSERT_TRUE(r.open(path));
    EXPECT_EQ(r.name(), path);
    fio::Record rec;
    ASSERT_TRUE(r.next(rec));
    for (auto v : ints) EXPECT_EQ(rec.i32(), v);
    ASSERT_TRUE(r.next(rec));
    for (auto v : reals) {
        const double got = rec.f64();
        // Equality cannot tell 0.0 from -0.0, so signbit is compared too.
        EXPECT_EQ(got, v);
        EXPECT_EQ(std::signbit(got), std::signbit(v));
    }
    EXPECT_TRUE(std::isnan(rec.f64()));
    ASSERT_TRUE(r.next(rec));
    EXPECT_EQ(rec.text(3), "abc");
    EXPECT_EQ(rec.text(5), "ab   ");
    EXPECT_EQ(rec.text(3), std::string("\0\xFFz", 3));
    ASSERT_TRUE(r.next(rec));
    EXPECT_EQ(rec.size(), 0u);
    ASSERT_TRUE(r.next(rec));
    ASSERT_EQ(rec.size(), 800000u);
    bool all = true;
    // Folded into one flag so a mismatch adds a single failure instead of up to 100000.
    for (int k = 0; k < 100000; ++k) all = all && rec.f64() == k * 0.5;
    EXPECT_TRUE(all);
    EXPECT_FALSE(r.next(rec));
}

TEST(RecordFiles, PartialReadSkipsTheRestOfTheRecord) {
    fio::RecordReader r;
    ASSERT_TRUE(r.open(fixture));
    fio::Record rec;
    ASSERT_TRUE(r.next(rec));
    EXPECT_EQ(rec.text(7), "FIXTURE");  // the rest of record 1 is not read
    // Record 1 is 16 bytes; 16 - 7 = 9 remain unread.
    EXPECT_EQ(rec.remaining(), 9u);
    ASSERT_TRUE(r.next(rec));
    // next() passes over the 9 unread bytes, so record 2 begins with its first int.
    EXPECT_EQ(rec.i32(), -1);  // record 2 starts where it should
    ASSERT_TRUE(r.next(rec));
    // Skips the 8 bytes of 1.5 so the next f64 is the second value.
    rec.skip(8);
    EXPECT_EQ(rec.f64(), -0.1);
}

TEST(RecordFiles, ReadingPastTheRecordIsRecordTooShort) {
    // Each case writes rec as the only record of a file, then runs read, which must overrun it.
    struct Case {
        const char* name;
        fio::RecordBuilder rec;
        void (*read)(fio::Record&);
    };
    const std::vector<Case> cases = {
        {"int from 3 bytes", fio::RecordBuilder().text("abc", 3), [](fio::Record& r) { r.i32(); }},
        {"real from 7 bytes", fio::RecordBuilder().text("abcdefg", 7), [](fio::Record& r) { r.f64(); }},
        {"text wider than the record", fio::RecordBuilder().text("abcd", 4), [](fio::Record& r) { r.text(5); }},
        {"skip in an empty record", fio::RecordBuilder(), [](fio::Record& r) { r.skip(1); }},
        {"one int too many", fio::RecordBuilder().i32(1),
         [](fio::Record& r) {
             // The record has 4 bytes, so this second int overruns.
             r.i32();
             r.i32();
         }},
        {"real after an int", fio::RecordBuilder().i32(1).i32(2).i32(3),
         [](fio::Record& r) {
             // 4 + 8 uses all 12 bytes, so the second f64 below overruns.
             r.i32();
             r.f64();
             r.f64();
         }},
    };
    ScratchDir tmp;
    const std::string path = tmp.path("short.bin");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The writer's scope ends before the reader opens, so the same path is rewritten whole
            // for each case.
            fio::RecordWriter w;
            ASSERT_TRUE(w.open(path));
            w.write(c.rec);
        }
        fio::RecordReader r;
        ASSERT_TRUE(r.open(path));
        fio::Record rec;
        ASSERT_TRUE(r.next(rec));
        // The message must name both the problem and the file path.
        expect_record_error([&] { c.read(rec); }, {"record too short", path});
    }
}

TEST(RecordFiles, BrokenFrameIsAnErrorNamingTheFile) {
    // One well-formed record holding 42; each case appends a damaged frame after it.
    const std::string good = std::string("\x04\0\0\0\x2A\0\0\0\x04\0\0\0", 12);  // one record: 42
    struct Case {
        const char* name;
        // The bytes appended after the good record.
        std::string tail;
    };
    // Each tail breaks a frame differently: the start length, the data or the end length is cut
    // short, the two lengths disagree, or the start length is larger than the file or negative as
    // a signed 32-bit value.
    const std::vector<Case> cases = {
        {"length cut short", std::string("\x04\0", 2)},
        {"data cut short", std::string("\x08\0\0\0abcde", 9)},
        {"end length missing", std::string("\x04\0\0\0abcd", 8)},
        {"end length cut short", std::string("\x04\0\0\0abcd\x04\0", 10)},
        {"lengths differ", std::string("\x04\0\0\0abcd\x05\0\0\0", 12)},
        {"huge length in a small file", std::string("\xFF\xFF\xFF\x7F", 4) + std::string(16, 'x')},
        {"negative length", std::string("\xFF\xFF\xFF\xFF", 4) + std::string(16, 'x')},
        {"most negative length", std::string("\0\0\0\x80", 4) + std::string(16, 'x')},
    };
    ScratchDir tmp;
    const std::string path = tmp.path("broken.bin");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // spill rewrites the whole file for each case.
        vorn::test::spill(path, good + c.tail);
        fio::RecordReader r;
        ASSERT_TRUE(r.open(path));
        fio::Record rec;
        // The good record is read first, so the error must come from the tail and not from open.
        ASSERT_TRUE(r.next(rec));
        EXPECT_EQ(rec.i32(), 42);
        expect_record_error([&] { r.next(rec); }, {path, "broken"});
        // A second read also throws, instead of returning a record or false.
        expect_record_error([&] { r.next(rec); }, {path});  // and again: no garbage record after it
    }
}

TEST(RecordFiles, BackspaceAndRewind) {
    ScratchDir tmp;
    const std::string path = tmp.path("seq.bin");
    {
        fio::RecordWriter w;
        ASSERT_TRUE(w.open(path));
        for (int k = 1; k <= 4; ++k) {
            fio::RecordBuilder b;
            // Record k holds k copies of k, so the records are 4, 8, 12 and 16 bytes long.
            // Backspace must therefore use each record's own length.
            for (int j = 0; j < k; ++j) b.i32(k);  // records of different lengths
            w.write(b);
        }
    }
    fio::RecordReader r;
    ASSERT_TRUE(r.open(path));
    fio::Record rec;
    // Returns the record's first int, or 0 at the end; 0 never occurs as data here.
    auto next = [&] {
        if (!r.next(rec)) return 0;
        return static_cast<int>(rec.i32());
    };
    r.backspace();  // at the start: nothing happens
    EXPECT_EQ(next(), 1);
    EXPECT_EQ(next(), 2);
    EXPECT_EQ(next(), 3);
    r.backspace();
    EXPECT_EQ(next(), 3);  // the record just read, again
    // After reading 3, two steps back put the position before record 2.
    r.backspace();
    r.backspace();
    EXPECT_EQ(next(), 2);  // two records back
    r.backspace();
    r.backspace();
    r.backspace();  // one more than there are: stays at the start
    EXPECT_EQ(next(), 1);
    EXPECT_EQ(next(), 2);
    EXPECT_EQ(next(), 3);
    EXPECT_EQ(next(), 4);
    EXPECT_EQ(next(), 0);  // end
    EXPECT_EQ(next(), 0);
    r.backspace();  // after the end: one record back is the last record
    EXPECT_EQ(next(), 4);
    r.rewind();
    EXPECT_EQ(next(), 1);
    r.rewind();
    // After rewind the position is at the start, so this backspace does nothing.
    r.backspace();
    EXPECT_EQ(next(), 1);

    ASSERT_TRUE(r.open(fixture));  // reopening forgets the old positions
    // A freshly opened file is at its start, so this backspace does nothing.
    r.backspace();
    ASSERT_TRUE(r.next(rec));
    EXPECT_EQ(rec.text(12), "FIXTURE TEST");
}

TEST(RecordFiles, BackspaceAnyNumberOfRecordsBackFindsEachRecord) {
    // Records of many lengths (the empty one included); long runs backward and forward, as the programs
    // do when they go back to the header of a block of levels.
    ScratchDir tmp;
    const std::string path = tmp.path("many.bin");
    // Enough records for long backward runs across many record sizes.
    constexpr int kRecords = 3000;
    {
        fio::RecordWriter w;
        ASSERT_TRUE(w.open(path));
        for (int k = 1; k <= kRecords; ++k) {
            fio::RecordBuilder b;
            b.i32(k);
            // Record k holds int k and then k % 13 doubles: 4 to 100 bytes.
            for (int j = 0; j < k % 13; ++j) b.f64(0.5 * k);
            // Every 97th record is written empty instead, e.g. records 97 and 194.
            w.write(k % 97 == 0 ? fio::RecordBuilder() : b);
        }
    }
    fio::RecordReader r;
    ASSERT_TRUE(r.open(path));
    fio::Record rec;
    auto next = [&] {
        if (!r.next(rec)) return 0;
        // An empty record has no int, so it is reported as minus its record number. That number is
        // the record just read, e.g. -97.
        return rec.size() == 0 ? -static_cast<int>(r.record_number()) : static_cast<int>(rec.i32());
    };
    auto expect_record = [](int got, int k) { EXPECT_EQ(got, k % 97 == 0 ? -k : k); };
    for (int k = 1; k <= kRecords; ++k) expect_record(next(), k);
    EXPECT_EQ(next(), 0);
    // Each pass reads back up to at and then backspaces again, so at falls from 3000 to 2999,
    // 2997, 1997 and 97.
    for (int back : {1, 2, 1000, 1900}) {
        const long at = r.record_number();
        for (int b = 0; b < back; ++b) r.backspace();
        EXPECT_EQ(r.record_number(), at - back);
        expect_record(next(), static_cast<int>(at - back + 1));
        for (long k = at - back + 2; k <= at; ++k) expect_record(next(), static_cast<int>(k));
        for (int b = 0; b < back; ++b) r.backspace();
    }
    // 3005 steps back from record 97 must stop at the start, not go below it.
    for (int b = 0; b < kRecords + 5; ++b) r.backspace();  // more than there are: stays at the start
    EXPECT_EQ(r.record_number(), 0);
    expect_record(next(), 1);
    expect_record(next(), 2);
}

TEST(RecordFiles, BackspaceAfterABrokenRecordGoesToTheRecordBeforeIt) {
    ScratchDir tmp;
    const std::string path = tmp.path("broken.bin");
    // Two good 12-byte records (42 and 43), then a frame claiming 8 data bytes with only 3
    // present. It starts at byte 2 × 12 = 24.
    vorn::test::spill(path, std::string("\x04\0\0\0\x2A\0\0\0\x04\0\0\0", 12) +
                                std::string("\x04\0\0\0\x2B\0\0\0\x04\0\0\0", 12) + std::string("\x08\0\0\0abc", 7));
    fio::RecordReader r;
    ASSERT_TRUE(r.open(path));
    fio::Record rec;
    ASSERT_TRUE(r.next(rec));
    ASSERT_TRUE(r.next(rec));
    expect_record_error([&] { r.next(rec); }, {"truncated record", "at byte 24"});
    // The failed read does not count: the number stays at the last good record.
    EXPECT_EQ(r.record_number(), 2);
    // The position stays at the broken record.
    expect_record_error([&] { r.next(rec); }, {"truncated record", "at byte 24"});
    // One step back from the broken record lands before record 2.
    r.backspace();
    ASSERT_TRUE(r.next(rec));
    EXPECT_EQ(rec.i32(), 43);
    // Two more steps reach record 1.
    r.backspace();
    r.backspace();
    ASSERT_TRUE(r.next(rec));
    EXPECT_EQ(rec.i32(), 42);
}

// A file read back while it is being written in the same run (under its real name, or under its
// temporary while pending): the size the reader reports is that on disk at every moment, however much of
// the writer's buffer has reached the file.
TEST(RecordFiles, FileBytesFollowTheFileWhileItIsWritten) {
    for (const fio::OpenMode mode : {fio::OpenMode::Direct, fio::OpenMode::Replace, fio::OpenMode::Overwrite}) {
        ScratchDir tmp;
        const std::string path = tmp.path("growing.bin");
        // 5000 bytes of earlier content, longer than anything written below.
        vorn::test::spill(path, std::string(5000, 'o'));  // an earlier file, cut by Direct and Overwrite
        fio::RecordWriter w;
        ASSERT_TRUE(w.open(path, mode));
        // The reader opens disk_name, the file the writer actually has on disk, whichever mode is
        // used.
        const std::string disk = w.disk_name();
        fio::RecordReader r;
        ASSERT_TRUE(r.open(disk));
        // Reads the size from the filesystem on each call, as the reference for file_bytes.
        auto on_disk = [&] { return static_cast<long long>(std::filesystem::file_size(disk)); };
        EXPECT_EQ(r.file_bytes(), on_disk());
        for (int k = 1; k <= 300; ++k) {
            // Each record is a 4-byte int, k % 50 blank bytes and 8 bytes of framing: 12 + k % 50,
            // e.g. 13 for k = 1.
            w.write(fio::RecordBuilder().i32(k).text("", static_cast<std::size_t>(k % 50)));
            // Checked after every write; the ASSERT ends this mode's run at the first mismatch,
            // showing k.
            ASSERT_EQ(r.file_bytes(), on_disk()) << k;
        }
        ASSERT_TRUE(w.close());
        long long written = 0;
        // The sum of 12 + k % 50 over k = 1..300.
        for (int k = 1; k <= 300; ++k) written += 12 + k % 50;
        EXPECT_EQ(r.file_bytes(), written);
        fio::Record rec;
        for (int k = 1; k <= 300; ++k) {
            ASSERT_TRUE(r.next(rec));
            EXPECT_EQ(rec.i32(), k);
        }
        EXPECT_FALSE(r.next(rec));
    }
}

TEST(RecordFiles, RecordsAppendedAfterTheEndAreReadOnNextAndBackspace) {
    ScratchDir tmp;
    const std::string path = tmp.path("appended.bin");
    // Writes records from..to in the given mode, record k carrying k blank bytes. The writer
    // closes as the lambda returns.
    auto append = [&](int from, int to, fio::OpenMode mode) {
        fio::RecordWriter w;
        ASSERT_TRUE(w.open(path, mode));
        for (int k = from; k <= to; ++k) w.write(fio::RecordBuilder().i32(k).text("", static_cast<std::size_t>(k)));
    };
    // Direct creates the file with records 1 to 3.
    append(1, 3, fio::OpenMode::Direct);
    fio::RecordReader r;
    ASSERT_TRUE(r.open(path));
    fio::Record rec;
    int expected = 1;
    for (int batch = 1; batch <= 5; ++batch) {
        while (r.next(rec)) EXPECT_EQ(rec.i32(), expected++);
        // The size once the reader has read everything there is.
        const long long before = static_cast<long long>(std::filesystem::file_size(path));
        EXPECT_EQ(r.file_bytes(), before);
        // Batch b adds 100 × b + 1 records, numbered on from expected.
        append(expected, expected + 100 * batch, fio::OpenMode::Append);
        EXPECT_GT(static_cast<long long>(std::filesystem::file_size(path)), before);
        // file_bytes follows the growth without reopening the reader.
        EXPECT_EQ(r.file_bytes(), static_cast<long long>(std::filesystem::file_size(path)));
        // Back from the end lands before the last record read before the append. Reading it again
        // gives expected - 1, and the loop then continues into the new records.
        r.backspace();
        ASSERT_TRUE(r.next(rec));
        EXPECT_EQ(rec.i32(), expected - 1);
    }
    while (r.next(rec)) EXPECT_EQ(rec.i32(), expected++);
    EXPECT_EQ(r.record_number(), expected - 1);
    // 3 + (101 + 201 + 301 + 401 + 501) = 1508 records, so expected ends at 1509.
    EXPECT_EQ(expected, 4 + 5 + 100 * 15);
}

TEST(RecordFiles, AFileCutAndWrittenAgainIsReadAsItIsNow) {
    ScratchDir tmp;
    const std::string path = tmp.path("again.bin");
    // Direct cuts the file and writes n records, each 12 + bytes long.
    auto write = [&](int n, int bytes) {
        fio::RecordWriter w;
        ASSERT_TRUE(w.open(path, fio::OpenMode::Direct));
        for (int k = 1; k <= n; ++k) w.write(fio::RecordBuilder().i32(k).text("", static_cast<std::size_t>(bytes)));
    };
    write(50, 100);
    fio::RecordReader r;
    ASSERT_TRUE(r.open(path));
    fio::Record rec;
    ASSERT_TRUE(r.next(rec));
    // 50 × (4 + 100 + 8) = 5600 bytes.
    EXPECT_EQ(r.file_bytes(), 50 * 112);
    write(2, 0);  // cut and written again, shorter
    // 2 × 12 = 24 bytes after the file is cut shorter.
    EXPECT_EQ(r.file_bytes(), 2 * 12);
    write(100, 100);  // and longer
    EXPECT_EQ(r.file_bytes(), 100 * 112);
    // The position is still byte 112, the end of record 1 in both 112-byte layouts, so next reads
    // record 2 of the newest file.
    ASSERT_TRUE(r.next(rec));
    EXPECT_EQ(rec.i32(), 2);
}

TEST(RecordFiles, OpenFailuresAndClosedFiles) {
    ScratchDir tmp;
    fio::RecordReader r;
    EXPECT_FALSE(r.open(tmp.path("absent.bin")));
    // A directory does not open as a record file.
    EXPECT_FALSE(r.open(tmp.path().string()));
    fio::Record rec;
    // On a reader that never opened, next gives false, and backspace and rewind return without
    // throwing.
    EXPECT_FALSE(r.next(rec));
    r.backspace();
    r.rewind();

    fio::RecordWriter w;
    EXPECT_FALSE(w.open(tmp.path("no/dir/x.bin")));
    // Writing after a failed open throws, naming the file.
    expect_record_error([&] { w.write(fio::RecordBuilder().i32(1)); }, {"x.bin"});

    fio::DirectFile d;
    EXPECT_FALSE(d.open(tmp.path("absent.bin"), 8));
    // A record length of 0 is refused.
    EXPECT_FALSE(d.open(tmp.path("new.bin"), 0, fio::DirectFile::Mode::Replace));  // no record length
    // A directory does not open even for read-write.
    EXPECT_FALSE(d.open(tmp.path().string(), 8, fio::DirectFile::Mode::ReadWrite));
    EXPECT_FALSE(d.read(1, rec));
}

TEST(DirectFiles, RoundTripInAnyOrderWithoutFraming) {
    ScratchDir tmp;
    const std::string path = tmp.path("d.bin");
    {
        fio::DirectFile d;
        ASSERT_TRUE(d.open(path, 16, fio::DirectFile::Mode::Replace));
        EXPECT_EQ(d.record_length(), 16u);
        EXPECT_EQ(d.record_count(), 0);
        // 12 bytes of fields in a 16-byte record; the file check below shows the rest is
        // zero-filled.
        d.write(2, fio::RecordBuilder().i32(7).f64(1.5));
        d.write(1, fio::RecordBuilder().text("abc", 5));
        d.write(5, fio::RecordBuilder().i32(-9));  // beyond the end: records 3 and 4 appear, zero-filled
        EXPECT_EQ(d.record_count(), 5);
        fio::Record rec;
        ASSERT_TRUE(d.read(2, rec));
        EXPECT_EQ(rec.i32(), 7);
        EXPECT_EQ(rec.f64(), 1.5);
    }
    const std::string raw = vorn::test::slurp(path);
    // The file size is count × length, with nothing between records.
    ASSERT_EQ(raw.size(), 80u);  // 5 x 16, no framing
    // "abc" padded with blanks to 5, then 11 zero bytes to fill 16.
    EXPECT_EQ(raw.substr(0, 16), std::string("abc  ") + std::string(11, '\0'));
    // Bytes 32 to 63 are records 3 and 4, never written.
    EXPECT_EQ(raw.substr(32, 32), std::string(32, '\0'));

    fio::DirectFile d;
    ASSERT_TRUE(d.open(path, 16));  // read-only
    EXPECT_EQ(d.name(), path);
    EXPECT_EQ(d.record_count(), 5);
    fio::Record rec;
    ASSERT_TRUE(d.read(5, rec));
    // A read always returns the full record length, whatever was written.
    EXPECT_EQ(rec.size(), 16u);
    EXPECT_EQ(rec.i32(), -9);
    ASSERT_TRUE(d.read(1, rec));
    EXPECT_EQ(rec.text(5), "abc  ");
    ASSERT_TRUE(d.read(3, rec));
    // A zero-filled record reads as 0.0.
    EXPECT_EQ(rec.f64(), 0.0);
    // Only record numbers 1 to 5 exist.
    for (long n : {0L, -1L, 6L, 1000000L}) EXPECT_FALSE(d.read(n, rec)) << n;
    ASSERT_TRUE(d.read(2, rec));
    // Record 2 is 16 bytes; 4 remain after 12, fewer than an f64 needs.
    rec.skip(12);
    expect_record_error([&] { rec.f64(); }, {"record too short", path});
    expect_record_error([&] { d.write(1, fio::RecordBuilder().i32(1)); }, {path});  // opened read-only
}

TEST(DirectFiles, UpdateInPlaceAndBadWrites) {
    ScratchDir tmp;
    const std::string path = tmp.path("u.bin");
    {
        fio::DirectFile d;
        ASSERT_TRUE(d.open(path, 8, fio::DirectFile::Mode::ReadWrite));  // created when missing
        // Record k holds the double k, exactly filling the 8-byte length.
        for (int k = 1; k <= 3; ++k) d.write(k, fio::RecordBuilder().f64(k));
    }
    {
        fio::DirectFile d;
        ASSERT_TRUE(d.open(path, 8, fio::DirectFile::Mode::ReadWrite));  // existing records kept
        EXPECT_EQ(d.record_count(), 3);
        d.write(2, fio::RecordBuilder().f64(-2.0));
        // 8 + 4 = 12 bytes exceeds the record length of 8.
        expect_record_error([&] { d.write(1, fio::RecordBuilder().f64(1).i32(1)); }, {"too long", path});
        expect_record_error([&] { d.write(0, fio::RecordBuilder().f64(1)); }, {path});
        // A record number too large for any file offset.
        expect_record_error([&] { d.write(std::numeric_limits<long>::max(), fio::RecordBuilder()); }, {path});
        fio::Record rec;
        for (double want : {1.0, -2.0, 3.0}) {
            // fabs turns each value back into its record number: record 2 now holds -2.0.
            ASSERT_TRUE(d.read(static_cast<long>(std::fabs(want)), rec));
            EXPECT_EQ(rec.f64(), want);
        }
    }
    // A partial record at the end of the file is not a record.
    vorn::test::spill(path, std::string(20, 'x'));
    fio::DirectFile d;
    // 20 bytes with length 16 give one whole record; the trailing 4 bytes do not count.
    ASSERT_TRUE(d.open(path, 16));
    EXPECT_EQ(d.record_count(), 1);
    fio::Record rec;
    EXPECT_TRUE(d.read(1, rec));
    EXPECT_FALSE(d.read(2, rec));
}

// A direct-access output: records in any order, the earlier file keeps its bytes until the new one is
// closed, and a stop (discard) leaves the earlier file as it was.
TEST(DirectFiles, WriterReplacesTheEarlierFileOnlyWhenClosed) {
    ScratchDir tmp;
    const std::string path = tmp.path("w.bin");
    vorn::test::spill(path, std::string(100, 'x'));
    {
        fio::DirectWriter d;
        ASSERT_TRUE(d.open(path, 12));
        EXPECT_EQ(d.record_length(), 12u);
        // Writes go to a different file on disk until close.
        EXPECT_NE(d.disk_name(), path);
        d.write(3, fio::RecordBuilder().i32(3));
        d.write(1, fio::RecordBuilder().f64(-1.5));
        // The earlier 100-byte file keeps its bytes while writing.
        EXPECT_EQ(vorn::test::slurp(path), std::string(100, 'x'));
        // 8 + 8 = 16 bytes exceeds 12.
        expect_record_error([&] { d.write(1, fio::RecordBuilder().f64(1).f64(2)); }, {"too long", path});
        expect_record_error([&] { d.write(0, fio::RecordBuilder()); }, {path});
        // close must succeed; only then does path hold the new records.
        ASSERT_TRUE(d.close());
    }
    // Record 1 is the 8-byte double and 4 zero bytes, record 2 is 12 zero bytes, and record 3 is
    // the 4-byte int and 8 zero bytes. That is 36 bytes = 3 × 12, with the old 100 bytes gone.
    std::string want = bytes_of(fio::RecordBuilder().f64(-1.5)) + std::string(4 + 12, '\0') +
                       bytes_of(fio::RecordBuilder().i32(3)) + std::string(8, '\0');
    EXPECT_EQ(vorn::test::slurp(path), want);
    {
        fio::DirectWriter d;
        ASSERT_TRUE(d.open(path, 12));
        d.write(1, fio::RecordBuilder().i32(9));
        // Closes the writer without putting its records in place of the file at path.
        fio::discard_outputs();  // the stop path
        EXPECT_FALSE(d.is_open());
    }
    EXPECT_EQ(vorn::test::slurp(path), want);
    fio::DirectWriter d;
    // A record length of 0 is refused.
    EXPECT_FALSE(d.open(tmp.path("w.bin"), 0));
    EXPECT_FALSE(d.open(tmp.path("missing/w.bin"), 12));
    // After the failed opens, write throws rather than writing.
    expect_record_error([&] { d.write(1, fio::RecordBuilder().i32(1)); }, {"not open"});
}

// The two direct-access files refuse a bad write alike, with a message naming the file, and keep the
// records written before it: a record number below 1 or past the largest offset, a record longer than
// the record length; a file that is not open says so.
template <class File>
void refuses_bad_writes(File& d, const std::string& path) {
    // A good record first, so the end of the test can show it survives the refused writes.
    d.write(1, fio::RecordBuilder().f64(2.5));
    // 0 and -1 are below 1; the largest long is past the largest offset.
    for (long n : {0L, -1L, std::numeric_limits<long>::max()})
        expect_record_error([&] { d.write(n, fio::RecordBuilder().f64(1.0)); }, {"bad record number", path});
    // 8 + 4 = 12 bytes exceeds the record length of 8.
    expect_record_error([&] { d.write(1, fio::RecordBuilder().f64(1.0).i32(1)); }, {"record too long", path});
}

TEST(DirectFiles, BothKindsRefuseBadWritesAlike) {
    ScratchDir tmp;
    const std::string updated = tmp.path("updated.bin"), written = tmp.path("written.bin");
    {
        fio::DirectFile d;
        ASSERT_TRUE(d.open(updated, 8, fio::DirectFile::Mode::Replace));
        refuses_bad_writes(d, updated);
    }
    {
        fio::DirectWriter d;
        ASSERT_TRUE(d.open(written, 8));
        refuses_bad_writes(d, written);
        ASSERT_TRUE(d.close());
    }
    // Each file must hold only the 8 bytes of the first record.
    for (const std::string& p : {updated, written})
        EXPECT_EQ(vorn::test::slurp(p), bytes_of(fio::RecordBuilder().f64(2.5))) << p;
    // Objects that were never opened.
    fio::DirectFile file;
    fio::DirectWriter writer;
    expect_record_error([&] { file.write(1, fio::RecordBuilder().i32(1)); }, {"not open"});
    expect_record_error([&] { writer.write(1, fio::RecordBuilder().i32(1)); }, {"not open"});
}

}  // namespace
