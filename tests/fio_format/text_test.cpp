// Character assignment as Fortran does it: TRIM, LEN_TRIM and the assignment to a CHARACTER*n variable.
#include <gtest/gtest.h>

#include <string>

#include "common/fio/text.hpp"

namespace {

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
    const Case cases[] = {{"P2", 3, "P2 "}, {"P2_D4321", 3, "P2_"}, {"ABC", 3, "ABC"}, {"", 2, "  "},
                          {"AB", 0, ""},    {"AB", -4, ""},       {"A  ", 1, "A"}};
    for (const Case& c : cases) EXPECT_EQ(fio::pad(c.in, c.n), c.out) << '"' << c.in << "\" " << c.n;
}

TEST(Text, LabelsThatWouldLeaveTheWorkingDirectory) {
    for (const char* ok : {"P2", "P2  ", "", "P1mP0", "D4.5", "A.B.C"})
        EXPECT_FALSE(fio::leaves_directory(ok)) << ok;
    for (const char* bad : {"../P2", "P2/x", "\\x", "a..b", "..", "P2 /"})
        EXPECT_TRUE(fio::leaves_directory(bad)) << bad;
}

}  // namespace
