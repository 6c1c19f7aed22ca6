// Character assignment as Fortran does it: TRIM, LEN_TRIM and the assignment to a CHARACTER*n variable;
// and the text tests and edits of the record readers.
#include <gtest/gtest.h>

#include <string>

#include "common/fio/text.hpp"

namespace {

// Only trailing blanks go: a tab before the final blank stays, and len_trim must equal the length
// of the trimmed text.
TEST(Text, TrimAndLenTrim) {
    struct Case {
        std::string in;
        std::string trimmed;
    };
    const Case cases[] = {{"", ""}, {"   ", ""}, {"AB", "AB"}, {"AB  ", "AB"}, {" A B ", " A B"}, {"A\t ", "A\t"}};
    for (const Case& c : cases) {
        EXPECT_EQ(fio::trim(c.in), c.trimmed) << '"' << c.in << '"';
        EXPECT_EQ(fio::len_trim(c.in), static_cast<int>(c.trimmed.size())) << '"' << c.in << '"';
    }
}

TEST(Text, PadCutsOrBlankPads) {
    struct Case {
        std::string in;
        int n;
        std::string out;
    };
    // The text is cut or blank-padded to exactly n; a zero or negative n gives an empty text, and
    // "A  " at 1 cuts the blanks away.
    const Case cases[] = {{"P2", 3, "P2 "}, {"P2_D4321", 3, "P2_"}, {"ABC", 3, "ABC"}, {"", 2, "  "},
                          {"AB", 0, ""},    {"AB", -4, ""},       {"A  ", 1, "A"}};
    for (const Case& c : cases) EXPECT_EQ(fio::pad(c.in, c.n), c.out) << '"' << c.in << "\" " << c.n;
}

TEST(Text, TrimmedIsACopyWithoutTrailingBlanks) {
    // Only blanks go: a tab or a carriage return left at the end of a line stays, leading blanks stay.
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {{"", ""},         {" ", ""},           {"   ", ""},       {"AB", "AB"},   {"AB  ", "AB"},
                          {" A B ", " A B"}, {"A\t ", "A\t"}, {"A \t", "A \t"}, {"A\r", "A\r"}, {"\t", "\t"}};
    for (const Case& c : cases) {
        std::string in = c.in;
        const std::string out = fio::trimmed(in);
        // Overwriting the source shows that trimmed returns its own storage and not a view into
        // the input.
        in.assign(in.size(), '#');  // the copy outlives the text it was taken from
        EXPECT_EQ(out, c.out) << '"' << c.in << '"';
    }
}

TEST(Text, WidenToBlankExtendsAndNeverCuts) {
    struct Case {
        std::string in;
        std::size_t w;
        std::string out;
    };
    // Unlike pad, a width smaller than the text leaves the text whole; a width of 0 leaves it
    // unchanged.
    const Case cases[] = {{"P2", 3, "P2 "}, {"P2_D4321", 3, "P2_D4321"}, {"ABC", 3, "ABC"}, {"", 2, "  "},
                          {"AB", 0, "AB"},  {"A\t", 3, "A\t "},      {"", 0, ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(fio::widen_to(c.in, c.w), c.out) << '"' << c.in << "\" " << c.w;
        // Where the text fits, widening and the character assignment agree.
        if (c.in.size() <= c.w) {
            EXPECT_EQ(fio::widen_to(c.in, c.w), fio::pad(c.in, static_cast<int>(c.w)));
        }
    }
}

TEST(Text, BlankAndBlanks) {
    for (const char* yes : {"", " ", "     "}) EXPECT_TRUE(fio::blank(yes)) << '"' << yes << '"';
    // Only the space counts as blank; a tab or a carriage return makes the text non-blank.
    for (const char* no : {"A", "   .", "\t", " \t ", "\r", "A   "}) EXPECT_FALSE(fio::blank(no)) << '"' << no << '"';
    EXPECT_EQ(fio::blanks(3), "   ");
    EXPECT_EQ(fio::blanks(0), "");
    // A negative count is treated like zero.
    EXPECT_EQ(fio::blanks(-2), "");
    EXPECT_TRUE(fio::blank(fio::blanks(12)));
}

TEST(Text, ContainsAndWithoutBlanks) {
    EXPECT_TRUE(fio::contains(" 12 NON ZERO RME", " NON ZERO RME"));
    // An empty pattern is found in any text, even an empty one.
    EXPECT_TRUE(fio::contains("ABC", ""));
    EXPECT_TRUE(fio::contains("", ""));
    EXPECT_FALSE(fio::contains("", "A"));
    EXPECT_FALSE(fio::contains("NON ZERO", "NON ZERO RME"));
    // Blanks in the pattern must match exactly; "NONZERO" does not match "NON ZERO".
    EXPECT_FALSE(fio::contains(" NONZERO RME", " NON ZERO RME"));
    struct Case {
        std::string in, out;
    };
    // Only spaces are removed; a tab between characters stays.
    const Case cases[] = {{"", ""}, {"   ", ""}, {"P2", "P2"}, {" P 2 ", "P2"}, {"P2\t3", "P2\t3"}, {"P2mP0  ", "P2mP0"}};
    for (const Case& c : cases) EXPECT_EQ(fio::without_blanks(c.in), c.out) << '"' << c.in << '"';
}

TEST(Text, LabelsThatWouldLeaveTheWorkingDirectory) {
    // Single dots inside a label are allowed; only a pair of dots, a slash or a backslash counts
    // as leaving.
    for (const char* ok : {"P2", "P2  ", "", "P1mP0", "D4.5", "A.B.C"})
        EXPECT_FALSE(fio::leaves_directory(ok)) << ok;
    // Trailing blanks do not hide a slash, so "P2 /" still counts.
    for (const char* bad : {"../P2", "P2/x", "\\x", "a..b", "..", "P2 /"})
        EXPECT_TRUE(fio::leaves_directory(bad)) << bad;
}

}  // namespace
