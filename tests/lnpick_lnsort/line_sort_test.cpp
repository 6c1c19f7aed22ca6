// The line table and its routines in-process: the insertion sort with its front rule against a table of
// key sequences, byte-order comparison, the selection, the growth of NBLMAX with its labels, and the
// replacement of a file through a temporary, with a write failure injected.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/frame/alloc.hpp"
#include "common/param/param_file.hpp"
#include "packages/Fenrik/prog/mod/line_table.hpp"
#include "packages/Fenrik/prog/ssp/lines/line_sort.hpp"
#include "tests/support/scratch.hpp"
#include "tests/support/stop_capture.hpp"

namespace vorn::test {
namespace {

using fenrik::mod_main_pik;
using fenrik::mod_main_srt;

class LineTableTest : public ::testing::Test {
protected:
    // Resets the global mod_par_qzr and the allocation-failure hook before and after each test.
    // resize_nblmax grows mod_par_qzr.nblmax for every table built after it, and
    // AllocationFailuresNameTheirArray arms a failing label, so without both hooks either would
    // carry into the next test.
    void SetUp() override {
        mod_par_qzr.reset();
        mod_alloc::fail_allocation("");
    }
    void TearDown() override {
        mod_par_qzr.reset();
        mod_alloc::fail_allocation("");
    }
};

// The order that ind gives, as the one-letter keys (first column) followed by their input positions.
std::string sorted(const std::vector<std::string>& keys) {
    mod_main_pik m;
    // Builds an lnpick table keyed on column 1 alone and grows nblmax one step at a time until
    // every key fits. Key i is stored as line i+1 because chaine and ind count from 1, and order_
    // then fills ind with line numbers in sorted order.
    m.alloc_all();
    m.pik.set_fields({{1, 1}});
    while (mod_par_qzr.nblmax < static_cast<int>(keys.size())) m.resize_nblmax();
    m.pik.nblgn = static_cast<int>(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) m.pik.chaine(static_cast<int>(i + 1)) = keys[i];
    fenrik::order_(m.pik);
    std::string out;
    for (int i = 1; i <= m.pik.nblgn; ++i)
        out += keys[static_cast<std::size_t>(m.pik.ind(i) - 1)].substr(0, 1) + std::to_string(m.pik.ind(i)) + " ";
    return out;
}

TEST_F(LineTableTest, InsertionSortKeepsInputOrderExceptInFrontOfTheFirstLine) {
    struct Case {
        std::vector<std::string> keys;
        std::string order;
    } cases[] = {
        {{}, ""},
        {{"a"}, "a1 "},
        {{"b", "a"}, "a2 b1 "},
        {{"a", "b", "b", "b"}, "a1 b2 b3 b4 "},          // equal keys after the first: input order
        {{"a", "a", "a"}, "a3 a2 a1 "},                  // equal to the first line: each goes in front
        {{"b", "a", "a", "c", "a"}, "a5 a3 a2 b1 c4 "},
        {{"c", "a", "b", "b", "a", "b"}, "a5 a2 b3 b4 b6 c1 "},
        {{"d", "c", "b", "a", "e", "d", "c"}, "a4 b3 c2 c7 d1 d6 e5 "},
    };
    for (const Case& c : cases) EXPECT_EQ(sorted(c.keys), c.order) << ::testing::PrintToString(c.keys);
}

// The order as built by insertion with binary search and a block move per line (n^2 moves), kept here as
// the reference that order_ must reproduce exactly.
std::vector<std::int32_t> order_by_insertion(const fenrik::LineTable& t) {
    std::vector<std::int32_t> ind{1};
    for (std::int32_t i = 2; i <= t.nblgn; ++i) {
        std::int32_t at = 1;
        if (fenrik::comp_(t, i, ind[0]) == 1) {
            // Binary search over positions 2 to i for the first entry strictly greater than line
            // i, where position i means after all i-1 entries, so a line lands after every equal
            // key. Traced on keys b a a c a: a2 and a3 go in front; c4 searches lo 2, hi 4, mid 3
            // holds b1, which c beats, so lo becomes 4 and c goes last; a5 equals the front a3,
            // giving 5 3 2 1 4.
            std::int32_t lo = 2, hi = i;
            while (lo < hi) {
                const std::int32_t mid = lo + (hi - lo) / 2;
                if (fenrik::comp_(t, i, ind[static_cast<std::size_t>(mid - 1)]) == -1)
                    hi = mid;
                else
                    lo = mid + 1;
            }
            at = lo;
        }
        // at is a 1-based position, hence the minus one for the vector offset.
        ind.insert(ind.begin() + (at - 1), i);
    }
    return ind;
}

// lnsort's table holding the lines, keyed on two fields (columns 3-4 first, then column 1).
struct KeyedLines {
    mod_main_srt m;
    explicit KeyedLines(const std::vector<std::string>& lines) {
        m.alloc_all();
        // Each field pair is a first and last column, in priority order; the patterns below lay
        // out lines as "<column 1><any><columns 3-4>".
        m.srt.set_fields({{3, 4}, {1, 1}});
        while (mod_par_qzr.nblmax < static_cast<int>(lines.size())) m.resize_nblmax();
        m.srt.nblgn = static_cast<int>(lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) m.srt.chaine(static_cast<int>(i + 1)) = lines[i];
    }
    std::vector<std::int32_t> ordered() {
        fenrik::order_(m.srt);
        std::vector<std::int32_t> ind;
        // order_by_insertion always starts from {1}, so reading ind(1) even when nblgn is 0 keeps
        // both vectors one entry long for an empty table.
        for (int i = 1; i <= std::max(m.srt.nblgn, 1); ++i) ind.push_back(m.srt.ind(i));
        return ind;
    }
};

// Each pattern stresses ties in its own way: all keys equal, strictly rising keys, falling keys, a
// new minimum every third line among equal maxima, one value on every other line, and blanks and
// bytes above 127 in both key positions.
TEST_F(LineTableTest, KeyOrderAgreesWithTheInsertionOnTiePatterns) {
    // Line i of a pattern of n lines, as "<second key><any><first key, two columns>".
    using Pattern = std::string (*)(int i, int n);
    const std::vector<std::pair<const char*, Pattern>> patterns{
        {"all equal", [](int, int) { return std::string("x-aa"); }},
        {"ascending", [](int i, int) { return std::string(1, static_cast<char>('a' + i % 26)) + "-" + std::to_string(10 + i / 26); }},
        {"descending", [](int i, int n) { return std::string("a-") + std::to_string(99 - i * 90 / std::max(n, 1)); }},
        {"running minimum repeated",
         [](int i, int) { return i % 3 == 0 ? std::string("a-") + std::to_string(99 - i / 9) : std::string("z-99"); }},
        {"middle value repeated",
         [](int i, int) { return i % 2 == 0 ? std::string("m-50") : std::string(1, static_cast<char>('a' + i % 26)) + "-" + std::to_string(10 + i % 80); }},
        {"bytes above 127 and blanks",
         [](int i, int) { return std::string(1, "a \xe9z"[i % 4]) + "-" + std::string(1, " 9\xff"[i % 3]) + "1"; }},
    };
    for (const auto& [name, line] : patterns) {
        for (int n : {0, 1, 2, 3, 16, 17, 18, 40, 500, 3000}) {
            std::vector<std::string> lines;
            for (int i = 0; i < n; ++i) lines.push_back(line(i, n));
            KeyedLines k(lines);
            // ASSERT ends the test at the first mismatch, so one bad order is not followed by
            // thousands of repeats.
            ASSERT_EQ(k.ordered(), order_by_insertion(k.m.srt)) << name << ", n = " << n;
        }
    }
}

TEST_F(LineTableTest, KeyOrderAgreesWithTheInsertionOnSeededRandomLinesWithHeavyTies) {
    // A fixed seed keeps the 3000 cases the same on every run.
    std::mt19937_64 gen(6464);
    for (int c = 0; c < 3000; ++c) {
        const int n = static_cast<int>(gen() % 100);
        // Even cases draw each letter from at most two values and odd ones from at most six, so
        // most tables are full of equal keys. The fourth column draws from a blank, a byte above
        // 127 and 'q'.
        const int spread = 1 + static_cast<int>(gen() % (c % 2 == 0 ? 2 : 6));
        std::vector<std::string> lines;
        for (int i = 0; i < n; ++i) {
            std::string l = "a-bb";
            l[0] = static_cast<char>('a' + gen() % static_cast<std::uint64_t>(spread));
            l[2] = static_cast<char>('a' + gen() % static_cast<std::uint64_t>(spread));
            l[3] = " \x80q"[gen() % static_cast<std::uint64_t>(std::min(spread, 3))];
            lines.push_back(l);
        }
        KeyedLines k(lines);
        ASSERT_EQ(k.ordered(), order_by_insertion(k.m.srt)) << "case " << c;
    }
}

TEST_F(LineTableTest, KeysCompareFieldByFieldInPriorityOrderAsBytes) {
    mod_main_srt m;
    m.alloc_all();
    // One growth after the reset gives nblmax 2, as TablesGrowByTheRuleAndKeepTheirLines checks,
    // which is room for the two lines compared.
    m.resize_nblmax();
    auto& t = m.srt;
    t.nblgn = 2;
    t.set_fields({{3, 4}, {1, 2}});
    struct Case {
        std::string a, b;
        int comp;
    } cases[] = {
        {"zzaa", "aaab", -1},     // the first field decides
        {"abxx", "aaxx", 1},      // equal first field: the second
        {"abxx", "abxx", 0},
        {"xx  ", "xx A", -1},     // blank before every printable character
        {"xx\xe9", "xxz", 1},     // byte order: a byte above 127 after 'z'
        {"xx", "xx  ", 0},        // a short line is blank-padded
    };
    for (const Case& c : cases) {
        t.chaine(1) = c.a;
        t.chaine(2) = c.b;
        EXPECT_EQ(fenrik::comp_(t, 1, 2), c.comp) << c.a << " / " << c.b;
        // Swapping the two lines must flip the sign, so each case also checks that comp_ is
        // antisymmetric.
        EXPECT_EQ(fenrik::comp_(t, 2, 1), -c.comp) << c.a << " / " << c.b;
    }
}

TEST_F(LineTableTest, SelectionComparesTheFieldWithTheBlankPaddedText) {
    mod_main_pik m;
    m.alloc_all();
    auto& t = m.pik;
    t.set_fields({{4, 7}});
    struct Case {
        std::string line, test;
        bool valid;
    } cases[] = {
        {"...ABCD", "ABCD", true},      {"...ABCD", "ABCDEF", true},  // only the field's length counts
        {"...AB", "AB", true},          {"...AB", "ABC", false},      // the missing columns are blanks
        {"...ab  ", "AB", false},       {"... AB ", "AB", false},     // exact characters
        {"...", "", true},
    };
    for (const Case& c : cases) {
        // The line is padded to the table width first, so columns past its end read as blanks;
        // this is why "...AB" fails against "ABC".
        t.ligne = fio::pad(c.line, t.width);
        EXPECT_EQ(fenrik::valide_(t, c.test), c.valid) << c.line << " / " << c.test;
    }
}

TEST_F(LineTableTest, TablesGrowByTheRuleAndKeepTheirLines) {
    mod_main_pik m;
    m.alloc_all();
    m.pik.chaine(1) = "first";
    std::vector<int> limits;
    for (int i = 0; i < 4; ++i) {
        m.resize_nblmax();
        limits.push_back(mod_par_qzr.nblmax);
    }
    EXPECT_EQ(limits, (std::vector<int>{2, 4, 7, 11}));
    // chaine and ind both follow the limit. The line stored before the first growth survives each
    // reallocation, blank-padded to the fixed width: 152 columns for lnpick and 188 for lnsort.
    EXPECT_EQ(m.pik.chaine.extent(1), 11);
    EXPECT_EQ(m.pik.ind.extent(1), 11);
    EXPECT_EQ(m.pik.chaine(1).view().substr(0, 6), "first ");
    EXPECT_EQ(m.pik.chaine.width(), 152);
    mod_main_srt s;
    EXPECT_EQ(s.srt.chaine.width(), 188);
}

TEST_F(LineTableTest, AllocationFailuresNameTheirArray) {
    const std::string labels[] = {"ALLOC_PIK_CHAINE", "ALLOC_PIK_IND", "RESIZE_NBLMAX_PIK_CHAINE", "RESIZE_NBLMAX_PIK_IND",
                                  "ALLOC_SRT_CHAINE", "ALLOC_SRT_IND", "RESIZE_NBLMAX_SRT_CHAINE", "RESIZE_NBLMAX_SRT_IND"};
    for (const std::string& label : labels) {
        // The limit is reset for each label because resize_nblmax on the previous label's table
        // grew it.
        mod_par_qzr.reset();
        mod_alloc::fail_allocation(label);
        // Calling alloc_all and then resize_nblmax reaches both the ALLOC_ and the RESIZE_NBLMAX_
        // labels of one module. "PIK" in the label picks which module's table is built, and
        // stop_output collects the console lines of the stop.
        const std::string out = stop_output([&] {
            if (label.find("PIK") != std::string::npos) {
                mod_main_pik m;
                m.alloc_all();
                m.resize_nblmax();
            } else {
                mod_main_srt m;
                m.alloc_all();
                m.resize_nblmax();
            }
        });
        EXPECT_EQ(out, " !!! ERROR : 5020\n     WHILE ALLOCATING ARRAY : " + label + "\n !!! ERR_ALLOC : STOP ON ERROR\n");
    }
}

// ---- replacement of a file --------------------------------------------------------------------------

TEST(ReplaceWithLines, ReplacesTheFileAndKeepsItsPermissions) {
    ScratchDir d;
    const std::string f = d.path("assign.t");
    spill(f, "old line 1\nold line 2\nold line 3\n");
    ASSERT_EQ(::chmod(f.c_str(), 0640), 0);
    // Returns true on success. Each new line is written with its own newline, and the old file's
    // mode 0640 carries over to the replacement.
    ASSERT_TRUE(fenrik::replace_with_lines(f, {"new 1", "new 2"}));
    EXPECT_EQ(slurp(f), "new 1\nnew 2\n");
    struct stat st {};
    ASSERT_EQ(::stat(f.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // Only assign.t remains, so the temporary used for the replacement is gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(d.path()), fs::directory_iterator()), 1);  // no temporary left
}

TEST(ReplaceWithLines, AFailedWriteLeavesTheFileAsItWas) {
    ScratchDir d;
    const std::string f = d.path("assign.t");
    const std::string old = "old line 1\nold line 2\nold line 3\n";
    for (std::size_t fail_at : {1u, 2u, 3u}) {
        spill(f, old);
        // The third argument injects a write failure at the given step. For steps 1, 2 and 3 the
        // call returns false, the old text stays whole and no temporary is left beside it.
        EXPECT_FALSE(fenrik::replace_with_lines(f, {"new 1", "new 2", "new 3"}, fail_at)) << fail_at;
        EXPECT_EQ(slurp(f), old) << fail_at;
        EXPECT_EQ(std::distance(fs::directory_iterator(d.path()), fs::directory_iterator()), 1) << fail_at;
    }
}

TEST(ReplaceWithLines, ALinkStaysALinkToTheReplacedFile) {
    ScratchDir d;
    fs::create_directory(d.path() / "real");
    spill(d.path() / "real" / "assign.t", "old\n");
    // The link target is relative and is resolved against the link's directory, so link.t points
    // at real/assign.t.
    fs::create_symlink("real/assign.t", d.path() / "link.t");
    ASSERT_TRUE(fenrik::replace_with_lines(d.path("link.t"), {"new"}));
    // The replacement goes through the link: link.t stays a link, and the file it points to gets
    // the new text.
    EXPECT_TRUE(fs::is_symlink(d.path() / "link.t"));
    EXPECT_EQ(slurp(d.path() / "real" / "assign.t"), "new\n");
}

TEST(ReplaceWithLines, AFileInADirectoryThatDoesNotExistIsAFailure) {
    ScratchDir d;
    // A missing directory is reported as false rather than created.
    EXPECT_FALSE(fenrik::replace_with_lines(d.path("no/such/dir/assign.t"), {"new"}));
}

}  // namespace
}  // namespace vorn::test
