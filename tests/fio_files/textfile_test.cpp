// Text files: line splitting (CR/LF, missing final newline), backspace, rewind, and the writer modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/fio/textfile.hpp"
#include "tests/support/scratch.hpp"

namespace {

using vorn::test::ScratchDir;

// Reads lines until next_record gives false; also used after rewind and reopen.
std::vector<std::string> all_lines(fio::TextReader& r) {
    std::vector<std::string> out;
    std::string s;
    while (r.next_record(s)) out.push_back(s);
    return out;
}

// The raw bytes of a file and the lines the reader must return.
struct SplitCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

TEST(TextReader, SplitsLinesAsWrittenOnAnySystem) {
    // An LF ends a line, a single CR before an LF or at the end of file is dropped, and other CRs
    // and blanks stay in the line.
    const std::vector<SplitCase> cases = {
        {"unix", "a\nbb\n", {"a", "bb"}},
        {"no final newline", "a\nbb", {"a", "bb"}},
        {"windows", "a\r\nbb\r\n", {"a", "bb"}},
        {"windows, no final newline", "a\r\nbb", {"a", "bb"}},
        {"lone CR at end of file", "a\r", {"a"}},
        {"only one CR dropped", "a\r\r\n", {"a\r"}},
        {"CR inside a line kept", "x\ry\n", {"x\ry"}},
        {"empty file", "", {}},
        {"one empty line", "\n", {""}},
        {"empty lines kept", "\n\r\n \n", {"", "", " "}},
        {"trailing blanks kept", "ab  \n", {"ab  "}},
    };
    ScratchDir tmp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = tmp.path("t.txt");
        vorn::test::spill(path, c.bytes);
        fio::TextReader r;
        ASSERT_TRUE(r.open(path));
        EXPECT_EQ(all_lines(r), c.lines);
        // After reading everything, line_number equals the number of lines read.
        EXPECT_EQ(r.line_number(), static_cast<long>(c.lines.size()));
        // Preset so the call has something to change; only the false result is checked.
        std::string s = "unchanged";
        EXPECT_FALSE(r.next_record(s));  // the end stays the end
    }
}

TEST(TextReader, BackspaceAndRewind) {
    ScratchDir tmp;
    const std::string path = tmp.path("t.txt");
    vorn::test::spill(path, "one\ntwo\nthree\n");
    // The constructor taking a path opens the file.
    fio::TextReader r(path);
    ASSERT_TRUE(r.is_open());
    EXPECT_EQ(r.name(), path);
    std::string s;

    r.backspace();  // at the start: nothing happens
    // lines_left counts the lines not yet read: all 3 at the start.
    EXPECT_EQ(r.lines_left(), 3);
    ASSERT_TRUE(r.next_record(s));
    EXPECT_EQ(s, "one");
    ASSERT_TRUE(r.next_record(s));
    EXPECT_EQ(s, "two");
    EXPECT_EQ(r.line_number(), 2);
    EXPECT_EQ(r.lines_left(), 1);
    // Backspace moves line_number and lines_left together, from 2 and 1 to 1 and 2.
    r.backspace();
    EXPECT_EQ(r.line_number(), 1);
    EXPECT_EQ(r.lines_left(), 2);
    ASSERT_TRUE(r.next_record(s));
    EXPECT_EQ(s, "two");  // the same line again
    ASSERT_TRUE(r.next_record(s));
    EXPECT_EQ(s, "three");
    EXPECT_FALSE(r.next_record(s));
    EXPECT_EQ(r.lines_left(), 0);
    r.backspace();  // after the end: one line back is the last line
    ASSERT_TRUE(r.next_record(s));
    EXPECT_EQ(s, "three");

    r.rewind();
    EXPECT_EQ(r.line_number(), 0);
    EXPECT_EQ(r.lines_left(), 3);
    EXPECT_EQ(all_lines(r), (std::vector<std::string>{"one", "two", "three"}));
}

TEST(TextReader, MissingFileOrDirectoryDoesNotOpen) {
    ScratchDir tmp;
    fio::TextReader r;
    EXPECT_FALSE(r.open(tmp.path("absent")));
    EXPECT_FALSE(r.is_open());
    EXPECT_EQ(r.name(), tmp.path("absent"));  // kept for the error message
    // A directory does not open as a text file.
    EXPECT_FALSE(r.open(tmp.path().string()));
    std::string s;
    EXPECT_FALSE(r.next_record(s));
}

TEST(TextReader, ReopenForgetsTheOldFile) {
    ScratchDir tmp;
    vorn::test::spill(tmp.path("a"), "a1\na2\n");
    vorn::test::spill(tmp.path("b"), "b1\n");
    fio::TextReader r(tmp.path("a"));
    std::string s;
    ASSERT_TRUE(r.next_record(s));
    // Opening another file mid-read starts at that file's first line.
    ASSERT_TRUE(r.open(tmp.path("b")));
    EXPECT_EQ(all_lines(r), std::vector<std::string>{"b1"});
}

TEST(TextReader, FeedsFormattedReadsAsARecordSource) {
    // The reader is used through RecordSource by the formatted reads; a line read back through the
    // interface is the same line.
    ScratchDir tmp;
    vorn::test::spill(tmp.path("t"), "L1\r\nL2");
    fio::TextReader r(tmp.path("t"));
    // Read through the base-class reference, as the formatted reads use it.
    fio::RecordSource& src = r;
    std::string s;
    ASSERT_TRUE(src.next_record(s));
    EXPECT_EQ(s, "L1");
    ASSERT_TRUE(src.next_record(s));
    EXPECT_EQ(s, "L2");
    EXPECT_FALSE(src.next_record(s));
}

TEST(TextWriter, ReplaceAppendAndReadBack) {
    ScratchDir tmp;
    const std::string path = tmp.path("out.t");
    vorn::test::spill(path, "old contents that must go\n");
    {
        fio::TextWriter w;
        ASSERT_TRUE(w.open(path));  // Replace by default
        EXPECT_EQ(w.name(), path);
        w.write_record("first");
        // An empty record becomes a bare newline.
        w.write_record("");
        w.write_record("  third  ");
    }  // closed by the destructor
    // Each record ends with "\n", and leading and trailing blanks are kept.
    EXPECT_EQ(vorn::test::slurp(path), "first\n\n  third  \n");
    {
        fio::TextWriter w;
        // Append keeps the existing lines and adds after them.
        ASSERT_TRUE(w.open(path, fio::TextWriter::Mode::Append));
        w.write_record("fourth");
        w.flush();
        EXPECT_EQ(vorn::test::slurp(path), "first\n\n  third  \nfourth\n");  // flush reaches the file
        w.close();
        EXPECT_FALSE(w.is_open());
        // Called after close; the later read-back shows nothing was added.
        w.write_record("lost");  // a closed writer writes nothing and does not crash
    }
    fio::TextReader r(path);
    EXPECT_EQ(all_lines(r), (std::vector<std::string>{"first", "", "  third  ", "fourth"}));
}

TEST(TextWriter, CannotCreateInMissingDirectory) {
    ScratchDir tmp;
    fio::TextWriter w;
    EXPECT_FALSE(w.open(tmp.path("no/such/dir/out.t")));
    EXPECT_FALSE(w.is_open());
}

TEST(TextWriter, ConsoleStaysOpenAfterClose) {
    fio::TextWriter& out = fio::TextWriter::console();
    EXPECT_TRUE(out.is_open());
    out.close();  // flushes only: standard output serves the whole run
    EXPECT_TRUE(fio::TextWriter::console().is_open());
    // console() returns the same object on every call.
    EXPECT_EQ(&out, &fio::TextWriter::console());
}

}  // namespace
