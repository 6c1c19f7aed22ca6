// Text -> block -> text and text -> text in every package's widths; record lengths of a written block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "common/param/param_block.hpp"
#include "common/param/param_file.hpp"
#include "helpers.hpp"
#include "tests/support/package_printer.hpp"
#include "tests/support/program_run.hpp"

using namespace vorn;
using namespace vorn::param;

namespace {

// Numeric fields of the sample operator lines as a user may type them, and how gfortran writes the value
// back with E18.11 / E14.7 (implied decimals, D exponents, a bare-sign exponent, rounding up).
struct Field {
    const char* value_in;  // 18 columns
    const char* sdev_in;   // 14 columns
    const char* value_out;
    const char* sdev_out;
};
const Field kFields[] = {
    {"                 1", "             3", " 0.10000000000E-10", " 0.3000000E-06"},
    {"         1.5D+02  ", "  2.5d-3      ", " 0.15000000000E+03", " 0.2500000E-02"},
    {"-0.12345678901E-03", " 0.1234568E+01", "-0.12345678901E-03", " 0.1234568E+01"},
    {"             12345", "            -1", " 0.12345000000E-06", "-0.1000000E-06"},
    {"          1.5+02  ", "    1.0E-7    ", " 0.15000000000E+03", " 0.1000000E-06"},
    {" 0.999999999999995", "       0.5    ", " 0.10000000000E+01", " 0.5000000E+00"},
};

// Returns s with its trailing blanks removed; for an empty or all-blank string find_last_not_of
// gives npos, npos + 1 wraps to 0 and the whole string is erased.
std::string rtrim(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// A W-character descriptor for operator k: operator number, labels, blank, degrees "Hmn".
std::string descriptor(int w, int k) {
    // Pads with dots or truncates to w - 3 characters, then appends " 24", so the result is always
    // exactly w characters; for w = 42 and k = 1, the 20-character start gets 19 dots.
    std::string d = std::to_string(k) + "  2(0,0A1) 1(1,1E )";
    d.resize(static_cast<std::size_t>(w - 3), '.');
    return d + " 24";
}

struct Sample {
    std::vector<std::string> input;      // a parameter file as a user may have left it
    std::vector<std::string> canonical;  // what a trimming copy writes
};

// One part: header lines (the first one longer than T), count line, operators.
void add_part(Sample& s, const Layout& lay, char tag, int nops, int first_field) {
    const int t = lay.header_width;
    std::string h1 = std::string("Part ") + tag + " of a sample molecule ";
    // Pads or cuts the first header line to exactly T characters with '='; only the input copy
    // gets "CUTOFF" past column T, so the canonical form expects the copiers to drop everything
    // beyond T.
    h1.resize(static_cast<std::size_t>(t), '=');
    s.input.push_back(h1 + "CUTOFF");  // longer than T: the tail is lost
    s.canonical.push_back(h1);
    // Inner header lines keep their trailing blanks in the input and lose them in the canonical
    // form.
    const std::vector<std::string> mid = {"  1.0 2.0 3.0, 4.0 5.0 6.0   ", "P2 D4455       2 1 0 0 ", "  3000.0 1500.0"};
    for (const auto& l : mid) {
        s.input.push_back(l);
        s.canonical.push_back(rtrim(l));
    }
    // The count is written as I4, so 4 becomes "   4"; the text after it belongs to the count line
    // as well.
    const std::string count = fio::format("(I4)", nops);
    s.input.push_back(count + " operators of part " + tag + "   ");
    s.canonical.push_back(count + " operators of part " + tag);
    s.input.push_back("");
    s.canonical.push_back("");
    // The blank run grows with the descriptor width, clamped at zero by std::max.
    const std::string heading = "Mon Dec 14 06:00:00 2026 run 7  " + std::string(static_cast<std::size_t>(std::max(0, lay.descriptor_width - 35)), ' ') +
                                "Hmn  Frdm         Value/cm-1  St.Dev./cm-1";
    s.input.push_back(heading + "  ");
    s.canonical.push_back(heading);
    for (int k = 1; k <= nops; ++k) {
        // The fields cycle through kFields: part H (first_field 0) uses rows 0 to 3, and part T
        // (first_field 4) uses rows 4, 5 and then 0, since (4 + 3 - 1) % 6 = 0.
        const Field& f = kFields[(first_field + k - 1) % std::size(kFields)];
        // Each operator line is descriptor_width + 7 characters of text before the 18- and
        // 14-column numbers.
        const std::string name = descriptor(lay.descriptor_width, k) + "     0 ";
        s.input.push_back(name + f.value_in + f.sdev_in);
        s.canonical.push_back(name + f.value_out + f.sdev_out);
    }
}

Sample sample(const Layout& lay) {
    Sample s;
    // Part H has 7 header lines and 4 operators (11 lines); part T has 7 and 3 (10 lines), giving
    // 21 lines in all.
    add_part(s, lay, 'H', 4, 0);
    add_part(s, lay, 'T', 3, 4);
    return s;
}

class RoundTrip : public ::testing::TestWithParam<Package> {};

TEST_P(RoundTrip, TextBlockTextAndTextText) {
    const Profile& prof = profile(GetParam());
    const Layout lay = Layout::of(prof);
    const Shape shape = Shape::of(lay);
    vorn::test::ScratchDir dir;
    const Sample s = sample(lay);
    const std::string src = dir.path("Pa_src");
    ptest::write_lines(src, s.input);
    Hooks h;
    h.stop = Stop("TEST");

    // text -> block, both parts
    {
        fio::TextReader in(src);
        fio::RecordWriter out;
        ASSERT_TRUE(out.open(dir.path("blk")));
        // Each iopab_ call copies one part and returns its operator count; the reader advances, so
        // the second call reads part T.
        EXPECT_EQ(iopab_(in, &out, shape, h), 4);
        EXPECT_EQ(iopab_(in, &out, shape, h), 3);
    }
    // block -> block -> text (trimmed)
    {
        fio::RecordReader in;
        ASSERT_TRUE(in.open(dir.path("blk")));
        fio::RecordWriter out;
        ASSERT_TRUE(out.open(dir.path("blk2")));
        // Each iopbb0_ copies one part, so two calls are needed to carry both parts into blk2.
        iopbb0_(in, &out, shape, h);
        iopbb0_(in, &out, shape, h);
    }
    {
        fio::RecordReader in;
        ASSERT_TRUE(in.open(dir.path("blk2")));
        fio::TextWriter out;
        ASSERT_TRUE(out.open(dir.path("from_block")));
        iopbas_(in, out, shape, h);
        iopbas_(in, out, shape, h);
    }
    EXPECT_EQ(ptest::read_lines(dir.path("from_block")), s.canonical);

    // text -> text (trimmed), and again: the canonical form is a fixed point
    for (const std::string& from : {src, dir.path("from_block")}) {
        fio::TextReader in(from);
        fio::TextWriter out;
        ASSERT_TRUE(out.open(dir.path("text_copy")));
        iopba0_(in, &out, shape, h);
        iopba0_(in, &out, shape, h);
        // The writer is closed before the file is read back, and the same text_copy path is reused
        // for both sources.
        out.close();
        EXPECT_EQ(ptest::read_lines(dir.path("text_copy")), s.canonical) << from;
    }

    // whole-file reader and writer agree with the copy routines
    {
        fio::TextReader in(src);
        ParamFile pf;
        ASSERT_EQ(read_file(in, lay, pf), fio::ReadStatus::Ok);
        ASSERT_TRUE(pf.t.has_value());
        EXPECT_EQ(pf.h.count, 4);
        EXPECT_EQ(pf.t->count, 3);
        EXPECT_EQ(pf.h.ops[0].value, 1e-11);  // "1" in E18.11
        EXPECT_EQ(pf.h.ops[1].value, 150.0);  // "1.5D+02"
        fio::TextWriter out;
        ASSERT_TRUE(out.open(dir.path("whole")));
        write_file(out, lay, pf);
        out.close();
        EXPECT_EQ(ptest::read_lines(dir.path("whole")), s.canonical);
    }

    // block -> text at full width: header lines of exactly T characters, same content
    {
        fio::RecordReader in;
        ASSERT_TRUE(in.open(dir.path("blk")));
        fio::TextWriter out;
        ASSERT_TRUE(out.open(dir.path("full")));
        iopba_(in, out, shape, h);
        iopba_(in, out, shape, h);
        out.close();
        const auto full = ptest::read_lines(dir.path("full"));
        ASSERT_EQ(full.size(), s.canonical.size());
        for (std::size_t i = 0; i < full.size(); ++i) {
            // Part H spans the first 11 lines; inpart is the line's index within its own part,
            // whose count line is always at index 4.
            const std::size_t inpart = i < 11 ? i : i - 11;
            if (inpart < 7 && inpart != 4) {
                EXPECT_EQ(full[i].size(), static_cast<std::size_t>(prof.header_width)) << i;
            } else if (inpart == 4) {
                // The count line is the 4-column I4 count followed by its text padded to T.
                EXPECT_EQ(full[i].size(), static_cast<std::size_t>(4 + prof.header_width)) << i;
            } else {
                // Operator lines are descriptor_width + 39: 7 columns after the descriptor plus
                // the 18- and 14-column numbers.
                EXPECT_EQ(full[i].size(), static_cast<std::size_t>(prof.descriptor_width + 39)) << i;
            }
            EXPECT_EQ(rtrim(full[i]), s.canonical[i]) << i;
        }
    }
}

// Record lengths of a block by package: header records, count record, operator record.
struct Lengths {
    Package p;
    std::size_t head, count, op;
};
// For Merl, the header records hold 112 characters, the count record 4 + 112 = 116 (an I4 and the
// text), and the operator record 49 characters of text plus two 8-byte reals, 65.
const Lengths kLengths[] = {
    {Package::Kalt, 112, 116, 57},    {Package::Merl, 112, 116, 65},    {Package::Pyxane, 112, 116, 70},
    {Package::Brunzel, 140, 144, 101}, {Package::Tolvan, 112, 116, 71}, {Package::Fenrik, 140, 144, 77},
    {Package::Dawmer, 112, 116, 63},
};

TEST_P(RoundTrip, RecordLengthsOfAWrittenBlock) {
    const Lengths* want = nullptr;
    for (const auto& l : kLengths)
        if (l.p == GetParam()) want = &l;
    // Fails here if a package under test has no row in kLengths.
    ASSERT_NE(want, nullptr);
    const Layout lay = Layout::of(GetParam());
    vorn::test::ScratchDir dir;
    ptest::write_lines(dir.path("Pa"), sample(lay).input);
    {
        fio::TextReader in(dir.path("Pa"));
        fio::RecordWriter out;
        ASSERT_TRUE(out.open(dir.path("blk")));
        Hooks h;
        iopab_(in, &out, Shape::of(lay), h);
    }
    // A single iopab_ call writes part H only: 4 header records, the count record, 2 more header
    // records and 4 operator records, 11 in all.
    const std::vector<std::size_t> expect = {want->head, want->head, want->head, want->head, want->count,
                                             want->head, want->head, want->op,   want->op,   want->op,
                                             want->op};
    EXPECT_EQ(ptest::record_lengths(dir.path("blk")), expect);

    // The same seen by the dump tool, when it is built.
    const std::filesystem::path fdump = std::filesystem::path(VORN_BIN_DIR) / "fdump";
    // The listing check runs only when the fdump binary exists under VORN_BIN_DIR; otherwise the
    // test ends after the length check.
    if (std::filesystem::exists(fdump)) {
        const std::string listing = dir.path("dump");
        const std::string cmd = fdump.string() + " " + dir.path("blk") + " > " + listing;
        ASSERT_EQ(vorn::test::run_shell(cmd, "fdump"), 0);
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < expect.size(); ++i)
            lines.push_back("record " + std::to_string(i + 1) + "  length " + std::to_string(expect[i]));
        // The listing ends with the total record count, here "11 records".
        lines.push_back(std::to_string(expect.size()) + " records");
        EXPECT_EQ(ptest::read_lines(listing), lines);
    }
}

// Runs both RoundTrip tests once per package, named through the package printer.
INSTANTIATE_TEST_SUITE_P(AllPackages, RoundTrip,
                         ::testing::Values(Package::Kalt, Package::Merl, Package::Pyxane, Package::Brunzel,
                                           Package::Tolvan, Package::Fenrik, Package::Dawmer),
                         ::testing::PrintToStringParamName());

// The block holds the texts blank-padded to T and the numbers as 8-byte reals, bit for bit.
TEST(Block, ContentOfTheRecords) {
    const Layout lay = Layout::of(Package::Merl);
    vorn::test::ScratchDir dir;
    // Seven header lines with the count line fifth, then two operators: the first in E18.11/E14.7
    // form, the second with implied decimals (1 and 3).
    ptest::write_lines(dir.path("Pa"), {"first", "", "", "", "   2 two ops", "", "stamp",
                                        std::string(42, 'd') + "     0  0.12345678901E+03-0.1000000E-06",
                                        std::string(42, 'e') + "     7                 1             3"});
    {
        fio::TextReader in(dir.path("Pa"));
        fio::RecordWriter out;
        ASSERT_TRUE(out.open(dir.path("blk")));
        iopab_(in, &out, Shape::of(lay), Hooks{});
    }
    fio::RecordReader r;
    ASSERT_TRUE(r.open(dir.path("blk")));
    fio::Record rec;
    ASSERT_TRUE(r.next(rec));
    // The first header is blank-padded to T = 112.
    EXPECT_EQ(rec.text(112), "first" + std::string(107, ' '));
    // Skips the three empty headers and lands on the fifth record, the count record.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(r.next(rec));
    // The count record holds the I4 value first, then the rest of the count line padded to 112.
    EXPECT_EQ(rec.i32(), 2);
    EXPECT_EQ(rec.text(112), " two ops" + std::string(104, ' '));
    ASSERT_TRUE(r.next(rec));
    ASSERT_TRUE(r.next(rec));
    // Skips two header records and lands on the first operator record.
    ASSERT_TRUE(r.next(rec));
    // Operator text is the 42-character descriptor plus "     0 ", 49 characters.
    EXPECT_EQ(rec.text(49), std::string(42, 'd') + "     0 ");
    EXPECT_EQ(rec.f64(), 123.45678901);
    EXPECT_EQ(rec.f64(), -1e-7);
    ASSERT_TRUE(r.next(rec));
    EXPECT_EQ(rec.text(49), std::string(42, 'e') + "     7 ");
    // "1" in an E18.11 field reads as 1e-11 and "3" in E14.7 as 3e-7, stored as 8-byte reals.
    EXPECT_EQ(rec.f64(), 1e-11);
    EXPECT_EQ(rec.f64(), 3e-7);
    // The part ends after its two operator records: the block has exactly 9 records.
    EXPECT_FALSE(r.next(rec));
}

}  // namespace
