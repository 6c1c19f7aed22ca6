// Layout of the generated G-coefficient tables: the index file, the value file, the section contents
// against the species content of each J, and the generator's command line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gtd_support.hpp"
#include "tests/support/program_run.hpp"

namespace {

using namespace gtdtest;

class GeneratedTables : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        lines_ = new std::vector<std::string>(read_lines(data_folder("Merl") + "/gtd/nbg199"));
        values_ = new std::vector<Record>(read_values(data_folder("Merl") + "/gtd/gjc199.bd"));
    }
    static void TearDownTestSuite() {
        delete lines_;
        delete values_;
        lines_ = nullptr;
        values_ = nullptr;
    }
    static int start(int j) { return std::atoi((*lines_)[static_cast<std::size_t>(j)].c_str()); }
    static std::vector<std::string>* lines_;
    static std::vector<Record>* values_;
};
std::vector<std::string>* GeneratedTables::lines_ = nullptr;
std::vector<Record>* GeneratedTables::values_ = nullptr;

// The species content from the characters agrees with the closed rule of the O(3) levels: with
// J = 12q + r, a fixed pattern for r plus q A1, q A2, 2q E, 3q F1 and 3q F2.
TEST(SpeciesContent, CharactersAgreeWithThePeriodicRule) {
    static const char* kPattern[12] = {"10000", "00010", "00101", "01011", "10111", "00121",
                                       "11112", "01122", "10222", "11132", "11223", "01233"};
    static constexpr int kPerPeriod[6] = {0, 1, 1, 2, 3, 3};
    for (int j = 0; j <= kJmax; ++j) {
        const auto n = multiplicities(j);
        for (int c = 1; c <= 5; ++c)
            EXPECT_EQ(n[static_cast<std::size_t>(c)], kPattern[j % 12][c - 1] - '0' + kPerPeriod[c] * (j / 12)) << j << " " << c;
    }
}

TEST_F(GeneratedTables, IndexFileHas201RightJustifiedLinesEndingWithTheCheckValue) {
    ASSERT_EQ(lines_->size(), 201u);
    for (std::size_t k = 0; k < lines_->size(); ++k) {
        const std::string& s = (*lines_)[k];
        ASSERT_EQ(s.size(), 10u) << "line " << k + 1;
        const auto first = s.find_first_not_of(' ');
        ASSERT_NE(first, std::string::npos) << "line " << k + 1;
        EXPECT_EQ(s.substr(first).find_first_not_of("0123456789"), std::string::npos) << "line " << k + 1;
    }
    EXPECT_EQ((*lines_)[0], "         1");
    EXPECT_EQ((*lines_)[1], "         2");  // section 0: the single entry of J = 0
    EXPECT_EQ((*lines_)[200], "   1333501");
    EXPECT_EQ(values_->size(), static_cast<std::size_t>(kEntries));
    EXPECT_EQ(std::filesystem::file_size(data_folder("Merl") + "/gtd/gjc199.bd"), 12u * kEntries);
}

// Each section holds, for every species of J with its multiplicity from the characters of O, one entry
// per |M| on which a component lives (none at M = 0 where the coefficient is imaginary), keys strictly
// ascending: exactly the keys IC + 10 N + 1000 |M| of that list.
TEST_F(GeneratedTables, EverySectionHoldsTheKeysTheSpeciesContentGives) {
    ASSERT_EQ(lines_->size(), 201u);
    long total = 0;
    for (int j = 0; j <= kJmax; ++j) {
        const auto mult = multiplicities(j);
        int dim = 0;
        for (int c = 1; c <= 5; ++c) dim += kDim[c] * mult[static_cast<std::size_t>(c)];
        ASSERT_EQ(dim, 2 * j + 1) << "J = " << j;

        std::vector<int> expected;
        for (int am = 0; am <= j; ++am)
            for (int n = 0; n < 100; ++n)
                for (int c = 1; c <= 5; ++c)
                    if (n < mult[static_cast<std::size_t>(c)] && has_entry(j, c, am)) expected.push_back(c + 10 * n + 1000 * am);
        total += static_cast<long>(expected.size());

        ASSERT_EQ(start(j + 1) - start(j), static_cast<int>(expected.size())) << "J = " << j;
        for (std::size_t k = 0; k < expected.size(); ++k) {
            const Record& r = (*values_)[static_cast<std::size_t>(start(j) - 1) + k];
            ASSERT_EQ(r.key, expected[k]) << "J = " << j << ", entry " << k;
            ASSERT_TRUE(std::isfinite(r.value));
            ASSERT_LE(std::fabs(r.value), 1.0);
        }
    }
    EXPECT_EQ(total, kEntries);
    EXPECT_EQ(start(0), 1);
    EXPECT_EQ((*values_)[0].key, 1);
    EXPECT_EQ((*values_)[0].value, 1.0);
}

TEST_F(GeneratedTables, TolvanFolderHoldsTheSameFiles) {
    EXPECT_EQ(read_lines(data_folder("Tolvan") + "/gtd/nbg199"), *lines_);
    const auto tolvan = read_values(data_folder("Tolvan") + "/gtd/gjc199.bd");
    ASSERT_EQ(tolvan.size(), values_->size());
    for (std::size_t r = 0; r < tolvan.size(); ++r) {
        ASSERT_EQ(tolvan[r].key, (*values_)[r].key) << "record " << r + 1;
        ASSERT_EQ(tolvan[r].value, (*values_)[r].value) << "record " << r + 1;
    }
}

// The loader accepts the generated folder and the lookup answers from it as the rules say.
TEST_F(GeneratedTables, LookupReadsTheGeneratedFolder) {
    load_tables();
    double g = 0.0;
    int iph = -2;
    vorn::cubic::gjcms_(0, 0, 0, A1, 1, g, iph);
    EXPECT_EQ(g, 1.0);
    EXPECT_EQ(iph, 0);
    // J = 4, A1: the stored value at |M| = 4 is served at M = -4 and M = +4 alike (J even, real).
    const int j = 4;
    const Record* r4 = nullptr;
    for (int r = start(j); r < start(j + 1); ++r)
        if ((*values_)[static_cast<std::size_t>(r - 1)].key == 4001) r4 = &(*values_)[static_cast<std::size_t>(r - 1)];
    ASSERT_NE(r4, nullptr);
    vorn::cubic::gjcms_(j, -4, 0, A1, 1, g, iph);
    EXPECT_EQ(g, r4->value);
    EXPECT_EQ(iph, 0);
    vorn::cubic::gjcms_(j, 4, 0, A1, 1, g, iph);
    EXPECT_EQ(g, r4->value);
    // No A1 at J = 1, no entry at M = 0 for A1 when J is odd (J = 9 has one A1).
    vorn::cubic::gjcms_(1, 0, 0, A1, 1, g, iph);
    EXPECT_EQ(iph, -1);
    vorn::cubic::gjcms_(9, 0, 0, A1, 1, g, iph);
    EXPECT_EQ(iph, -1);
    vorn::cubic::gjcms_(9, 4, 0, A1, 1, g, iph);
    EXPECT_EQ(iph, 1);
}

// ----------------------------------------------------------------------------------------------------
// The generator's command line.

struct RunResult {
    int status;
    std::string out;
};

// A path in single quotes for the shell.
std::string shell_quoted(const std::filesystem::path& p) {
    std::string s(1, '\'');
    s += p.string();
    s += '\'';
    return s;
}

RunResult run_gtdgen(const std::string& args, const std::filesystem::path& dir) {
    const std::string out = (dir / "console.txt").string();
    std::string cmd = shell_quoted(std::filesystem::path(VORN_BIN_DIR) / "gtdgen");
    cmd += ' ';
    cmd += args;
    cmd += " > ";
    cmd += shell_quoted(out);
    cmd += " 2>&1";
    RunResult r{vorn::test::run_shell(cmd, "gtdgen"), ""};
    for (const auto& l : read_lines(out)) r.out += l + "\n";
    return r;
}

// A reduced run writes the same leading sections byte for byte, the index file keeps its 201 lines and
// the sections above JMAX are empty.
TEST(GtdgenCommand, ReducedRunWritesTheLeadingSectionsOfTheFullTable) {
    ScratchDir dir;
    const auto out = dir.path() / "Merl";
    const RunResult r = run_gtdgen(shell_quoted(out) + " 12", dir.path());
    ASSERT_EQ(r.status, 0) << r.out;
    const auto lines = read_lines((out / "gtd/nbg199").string());
    const auto full = read_lines(data_folder("Merl") + "/gtd/nbg199");
    ASSERT_EQ(lines.size(), 201u);
    ASSERT_EQ(full.size(), 201u);
    for (int k = 0; k <= 13; ++k) EXPECT_EQ(lines[static_cast<std::size_t>(k)], full[static_cast<std::size_t>(k)]);
    for (int k = 14; k <= 200; ++k) EXPECT_EQ(lines[static_cast<std::size_t>(k)], full[13]);

    const auto part = read_values((out / "gtd/gjc199.bd").string());
    const auto all = read_values(data_folder("Merl") + "/gtd/gjc199.bd");
    ASSERT_EQ(static_cast<int>(part.size()), std::atoi(full[13].c_str()) - 1);
    for (std::size_t k = 0; k < part.size(); ++k) {
        ASSERT_EQ(part[k].key, all[k].key);
        ASSERT_EQ(part[k].value, all[k].value);
    }
    EXPECT_FALSE(std::filesystem::exists(out / "gtd/nbg199.tmp"));
    EXPECT_FALSE(std::filesystem::exists(out / "gtd/gjc199.bd.tmp"));
}

TEST(GtdgenCommand, BadArgumentsStopWithStatusOne) {
    ScratchDir dir;
    const std::string out = shell_quoted(dir.path() / "x");
    for (const std::string& args : {std::string(""), out + " 200", out + " -1", out + " 12x", out + " 3 4"}) {
        const RunResult r = run_gtdgen(args, dir.path());
        EXPECT_EQ(r.status, 1) << "args: " << args;
        EXPECT_NE(r.out.find(" !!! GTDGEN : STOP ON ERROR"), std::string::npos) << r.out;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "x" / "gtd" / "nbg199"));
}

TEST(GtdgenCommand, UnwritableOutputStopsWithStatusOne) {
    ScratchDir dir;
    // A plain file where the output folder should be created.
    { std::ofstream(dir.path() / "blocker") << "x"; }
    const RunResult r = run_gtdgen(shell_quoted(dir.path() / "blocker") + " 0", dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(" !!! GTDGEN : CANNOT CREATE"), std::string::npos) << r.out;
}

}  // namespace
