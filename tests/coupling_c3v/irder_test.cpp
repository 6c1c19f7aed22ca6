// Integer ordering and the O(2) label texts with their stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/coupling/irder.hpp"
#include "common/frame/stop.hpp"
#include "tests/support/insertion_reference.hpp"
#include "tests/support/tie_patterns.hpp"

namespace {

// Runs irder_ on key and returns iord, which holds 1-based indices into key. iord has at least one
// place because irder_ writes iord(1) = 1 even for an empty key. The -7 fill exposes places it did
// not write.
std::vector<int> order(const std::vector<int>& key) {
    std::vector<int> iord(std::max<std::size_t>(key.size(), 1), -7);
    vorn::irder_(static_cast<int>(key.size()), key, iord);
    return iord;
}

// The cases show the tie rule. A key equal to the running minimum when it arrives goes in front of
// earlier equal keys; otherwise it goes after them. In {2, 1, 1, 3, 1, 2}, the 1s at 2, 3 and 5
// each match the minimum and reverse to 5, 3, 2. The second 2 (index 6) arrives while 1 is the
// minimum, so it follows index 1.
TEST(Irder, TieOrder) {
    struct Case {
        std::vector<int> key, want;
    };
    const Case cases[] = {
        {{5, 5}, {2, 1}},
        {{3, 5, 5}, {1, 2, 3}},
        {{2, 1, 1, 3, 1, 2}, {5, 3, 2, 1, 6, 4}},
        {{7}, {1}},
        {{}, {1}},  // iord(1) = 1 is written also for n = 0
        {{4, 3, 2, 1}, {4, 3, 2, 1}},
        {{1, 1, 1, 1}, {4, 3, 2, 1}},
        {{2, 2, 2, 1}, {4, 3, 2, 1}},  // 2s were the smallest, each in front; 1 in front of all
        {{1, 3, 3, 3, 2}, {1, 5, 2, 3, 4}},
    };
    for (const auto& c : cases) EXPECT_EQ(order(c.key), c.want) << ::testing::PrintToString(c.key);
}

// Random keys: the result lists the keys in ascending order, a permutation; among keys equal to the
// overall smallest the later index comes first only where the rule puts it there, and among other
// equal keys the input order is kept when no equal key was ever the smallest so far.
TEST(Irder, SortsRandomKeys) {
    // A fixed seed keeps failures reproducible. Keys drawn from 0..9 over lengths 1..40 force many
    // ties.
    std::mt19937 gen(12345);
    for (int round = 0; round < 200; ++round) {
        const int n = 1 + static_cast<int>(gen() % 40);
        std::vector<int> key(static_cast<std::size_t>(n));
        for (auto& k : key) k = static_cast<int>(gen() % 10);
        const auto iord = order(key);
        std::vector<int> seen(iord);
        std::sort(seen.begin(), seen.end());
        std::vector<int> all(static_cast<std::size_t>(n));
        std::iota(all.begin(), all.end(), 1);
        // Sorted, iord must equal 1..n, so each index appears exactly once.
        ASSERT_EQ(seen, all);
        for (int i = 1; i < n; ++i) ASSERT_LE(key[iord[i - 1] - 1], key[iord[i] - 1]);
        // A key value that never was the running minimum when it arrived keeps its input order.
        for (int i = 1; i < n; ++i) {
            const int a = iord[i - 1], b = iord[i];
            if (key[a - 1] != key[b - 1]) continue;
            const int first = std::min(a, b);
            // run_min is the minimum over key[0 .. first-1], that is, up to and including the
            // earlier index of the pair. If that earlier key was above the minimum, the pair must
            // keep input order; pairs where it was the minimum are not checked here.
            const int run_min = *std::min_element(key.begin(), key.begin() + first - 1 + 1);
            if (key[first - 1] > run_min) {
                EXPECT_LT(a, b);
            }
        }
    }
}

TEST(Irder, PatternsAgreeWithTheInsertion) {
    for (const std::string& name : vorn::test::tie_pattern_names()) {
        for (int n : vorn::test::tie_pattern_lengths()) {
            const std::vector<int> key = vorn::test::tie_pattern<int>(name, n);
            ASSERT_EQ(order(key), vorn::test::irder_by_insertion(key)) << name << ", n = " << n;
        }
    }
}

// The case number is passed to heavy_tie_keys along with the generator, so each of the 5000 keys
// can be rebuilt from "case c" in the message.
TEST(Irder, SeededRandomKeysWithHeavyTiesAgreeWithTheInsertion) {
    std::mt19937_64 gen(6464);
    for (int c = 0; c < 5000; ++c) {
        const std::vector<int> key = vorn::test::heavy_tie_keys<int>(gen, c);
        ASSERT_EQ(order(key), vorn::test::irder_by_insertion(key)) << "case " << c << ": " << ::testing::PrintToString(key);
    }
}

TEST(Irder, CountLimitedBySpans) {
    std::vector<int> key = {3, 1, 2};
    std::vector<int> iord(2, -7);
    // The count 10 exceeds both vectors. The result orders only the first two keys, 3 and 1,
    // giving {2, 1}.
    vorn::irder_(10, key, iord);  // only two places: the first two keys are ordered
    EXPECT_EQ(iord, (std::vector<int>{2, 1}));
}

// The returning form and the form writing into a string must agree. Codes 10 and 50 give a
// zero-padded three-digit text.
TEST(LabelTexts, Kc) {
    struct Case {
        int code;
        const char* text;
    };
    for (const Case c : {Case{1, "S- "}, Case{2, "S+ "}, Case{3, "P  "}, Case{9, "J  "}, Case{10, "010"},
                         Case{50, "050"}}) {
        EXPECT_EQ(vorn::kc_(c.code), c.text) << c.code;
        std::string t;
        vorn::kc_(t, c.code);
        EXPECT_EQ(t, c.text);
    }
}

// Texts are five wide. Codes 51 and 58 give primed letters, and 59 and 100 give "009/2" and
// "050/2", which fits a numerator of code - 50.
TEST(LabelTexts, Kce) {
    struct Case {
        int code;
        const char* text;
    };
    for (const Case c : {Case{3, "P    "}, Case{10, "010  "}, Case{51, "S'   "}, Case{58, "J'   "},
                         Case{59, "009/2"}, Case{100, "050/2"}}) {
        EXPECT_EQ(vorn::kce_(c.code), c.text) << c.code;
    }
}

// Over the full ranges 1..50 and 1..100, every text must have its fixed width and no two codes may
// share a text.
TEST(LabelTexts, DistinctAndFixedWidth) {
    std::set<std::string> kc, kce;
    for (int code = 1; code <= 50; ++code) {
        const auto t = vorn::kc_(code);
        EXPECT_EQ(t.size(), 3u);
        kc.insert(t);
    }
    for (int code = 1; code <= 100; ++code) {
        const auto t = vorn::kce_(code);
        EXPECT_EQ(t.size(), 5u);
        kce.insert(t);
    }
    EXPECT_EQ(kc.size(), 50u);
    EXPECT_EQ(kce.size(), 100u);
}

// An out-of-range code prints one line to stdout and throws StopRun. The number is right-aligned
// in a six-wide field, and 1234567, too wide for it, shows as asterisks.
TEST(LabelTexts, Stops) {
    struct Case {
        bool long_text;
        int code;
        const char* out;
    };
    const Case cases[] = {
        {false, 0, " !!! WRONG CALLING INTEGER ARGUMENT IN KC:      0\n"},
        {false, 51, " !!! WRONG CALLING INTEGER ARGUMENT IN KC:     51\n"},
        {false, -12345, " !!! WRONG CALLING INTEGER ARGUMENT IN KC: -12345\n"},
        {true, 101, " !!! WRONG CALLING INTEGER ARGUMENT IN KCE:    101\n"},
        {true, 0, " !!! WRONG CALLING INTEGER ARGUMENT IN KCE:      0\n"},
        {true, 1234567, " !!! WRONG CALLING INTEGER ARGUMENT IN KCE: ******\n"},
    };
    for (const auto& c : cases) {
        // Capture starts before the call so the message printed before the throw is caught.
        testing::internal::CaptureStdout();
        if (c.long_text)
            EXPECT_THROW(vorn::kce_(c.code), vorn::StopRun);
        else
            EXPECT_THROW(vorn::kc_(c.code), vorn::StopRun);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out) << c.code;
    }
}

TEST(LabelTexts, StopEndsRunWithStatusOne) {
    testing::internal::CaptureStdout();
    // run_program turns the StopRun thrown inside the lambda into status 1; the message is still
    // printed.
    const int status = vorn::run_program([]() -> int {
        (void)vorn::kce_(0);
        return 0;
    });
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out, " !!! WRONG CALLING INTEGER ARGUMENT IN KCE:      0\n");
}

}  // namespace
