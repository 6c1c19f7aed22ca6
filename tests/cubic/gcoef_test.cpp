// Loading of the G-coefficient tables and the lookup with its phase rules, on small data folders
// written by the tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/cubic/gcoef.hpp"
#include "common/fio/format.hpp"
#include "common/frame/stop.hpp"
#include "tests/support/scratch.hpp"
#include "tests/support/stop_capture.hpp"

using vorn::test::ScratchDir;

namespace {

using namespace vorn::cubic;
namespace fs = std::filesystem;

constexpr int A1 = 1, A2 = 2, E = 3, F1 = 4, F2 = 5;

// Writes a package folder: gtd/nbg199 with the section starts and gtd/gjc199.bd with the entries of the
// given sections (keys and values), J = 0 holding the single entry (1, 1.0). The sections after the
// last one given are empty, except J = 199, which runs up to record 1333500 as the check value demands;
// its records are not written unless full is set.
struct DataFolder {
    std::map<int, std::vector<std::pair<int, double>>> sections;
    std::vector<int> in;  // IN(0..200) as written (adjust before write() to break the file)

    void layout() {
        sections[0] = {{1, 1.0}};
        in.assign(201, 0);
        int next = 1;
        for (int j = 0; j <= 199; ++j) {
            in[j] = next;
            if (sections.count(j)) next += static_cast<int>(sections[j].size());
        }
        in[200] = 1333501;
    }

    static void put_record(std::vector<char>& buf, std::size_t r, std::int32_t key, double v) {
        // 12 bytes, little-endian: the key, then the IEEE double.
        std::uint32_t k = static_cast<std::uint32_t>(key);
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        char* p = buf.data() + (r - 1) * 12;
        for (int b = 0; b < 4; ++b) p[b] = static_cast<char>((k >> (8 * b)) & 0xff);
        for (int b = 0; b < 8; ++b) p[4 + b] = static_cast<char>((bits >> (8 * b)) & 0xff);
    }

    void write(const fs::path& folder, bool full = false, long truncate_to = -1) const {
        fs::create_directories(folder / "gtd");
        std::ofstream idx(folder / "gtd" / "nbg199");
        for (int v : in) idx << fio::format("(I10)", v) << "\n";
        long records = 0;
        for (const auto& [j, entries] : sections) records = std::max<long>(records, in[j] + static_cast<long>(entries.size()) - 1);
        if (full) records = 1333500;
        if (truncate_to >= 0) records = truncate_to;
        std::vector<char> buf(static_cast<std::size_t>(records) * 12, 0);
        for (const auto& [j, entries] : sections)
            for (std::size_t e = 0; e < entries.size(); ++e) {
                const std::size_t r = static_cast<std::size_t>(in[j]) + e;
                if (r >= 1 && r <= static_cast<std::size_t>(records)) put_record(buf, r, entries[e].first, entries[e].second);
            }
        std::ofstream val(folder / "gtd" / "gjc199.bd", std::ios::binary);
        val.write(buf.data(), static_cast<std::streamsize>(buf.size()));
    }
};

// Sections for J = 1..5. Keys IC + 10 N + 1000 |M|; the values only need to be distinct.
DataFolder sample() {
    DataFolder d;
    d.sections[1] = {{4, 0.5}, {1004, 0.25}};  // J = 1 holds only two keys
    d.sections[2] = {{3, 0.3}, {1005, 0.35}, {2003, 0.4}, {2005, 0.45}};
    // J = 3 holds an A1 entry at odd |M| (no component check applies to A1) for the odd-M phase.
    d.sections[3] = {{4, 0.61}, {1001, 0.59}, {1004, 0.62}, {1005, 0.63}, {2002, 0.6},
                     {2005, 0.64}, {3004, 0.65}, {3005, 0.66}};
    d.sections[4] = {{1, 0.7}, {3, 0.71}, {1004, 0.72}, {1005, 0.73}, {2003, 0.74}, {2004, 0.83}, {2005, 0.75},
                     {2015, 0.77}, {3004, 0.76}, {3005, 0.78}, {4001, 0.79}, {4003, 0.8}, {4004, 0.81}, {4005, 0.82}};
    d.sections[5] = {{1, 0.9}};
    d.layout();
    return d;
}

// Runs lectg expecting a stop under the name of a calling program; returns what it printed.
std::string lectg_stops(int jgli, const std::string& folder) {
    return vorn::test::stop_output([&] { mod_com_lg::lectg(jgli, folder, vorn::Stop("ALFORM")); });
}

class GCoefficients : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new ScratchDir();
        sample().write(dir_->path());
        mod_com_lg::lectg(4, dir_->path().string(), vorn::Stop());
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static ScratchDir* dir_;
};
ScratchDir* GCoefficients::dir_ = nullptr;

TEST_F(GCoefficients, LoadsTheSectionsAskedFor) {
    using namespace mod_com_lg;
    EXPECT_EQ(IN[0], 1);
    EXPECT_EQ(IN[1], 2);
    EXPECT_EQ(IN[5], 30);
    EXPECT_EQ(IN[6], 31);
    EXPECT_EQ(IN[200], 1333501);
    ASSERT_EQ(ICOD.size(), 29u);  // records 1 .. IN(5) - 1: sections 0..4
    EXPECT_EQ(ICOD.front(), 1);
    EXPECT_EQ(GJ.front(), 1.0);
    EXPECT_EQ(ICOD[1], 4);
    EXPECT_EQ(GJ[2], 0.25);
    EXPECT_EQ(ICOD.back(), 4005);
    EXPECT_EQ(GJ.back(), 0.82);
}

TEST_F(GCoefficients, LookupsThroughEveryPhaseRule) {
    struct Case { int j, m, n, ic, is; double g; int iph; };
    const Case cases[] = {
        // J = 0 is built in.
        {0, 0, 0, A1, 1, 1.0, 0}, {0, 0, 0, A2, 1, 0.0, -1}, {0, 0, 1, A1, 1, 0.0, -1}, {0, 1, 0, A1, 1, 0.0, -1},
        // First class, J even: real, (-1)^M for M >= 0.
        {4, -4, 0, A1, 1, 0.79, 0}, {4, 4, 0, A1, 1, 0.79, 0}, {4, 0, 0, A1, 1, 0.7, 0},
        {2, 0, 0, E, 1, 0.3, 0}, {2, 2, 0, E, 2, 0.4, 0}, {2, -2, 0, E, 2, 0.4, 0}, {4, 4, 0, E, 1, 0.8, 0},
        // First class, J odd: imaginary, (-1)^(M+1) for M >= 0.
        {3, -2, 0, A2, 1, 0.6, 1}, {3, 2, 0, A2, 1, -0.6, 1}, {3, 1, 0, A1, 1, 0.59, 1}, {3, -1, 0, A1, 1, 0.59, 1},
        // Second class, J odd: real, (-1)^M for M >= 0.
        {1, 0, 0, F1, 3, 0.5, 0}, {3, 0, 0, F1, 3, 0.61, 0}, {3, 1, 0, F1, 1, -0.62, 0}, {3, -1, 0, F1, 1, 0.62, 0},
        {3, 3, 0, F1, 1, -0.65, 0}, {3, 2, 0, F2, 3, 0.64, 0}, {3, -2, 0, F2, 3, 0.64, 0},
        // Second class, J even: imaginary, (-1)^(M+1) for M >= 0.
        {2, 1, 0, F2, 1, 0.35, 1}, {2, -1, 0, F2, 1, 0.35, 1}, {2, 2, 0, F2, 3, -0.45, 1}, {2, -2, 0, F2, 3, 0.45, 1},
        {4, -2, 1, F2, 3, 0.77, 1}, {4, 2, 1, F2, 3, -0.77, 1}, {4, 2, 0, F2, 3, -0.75, 1},
        // Second component of an F species: PC(IC) i^(-M) times the first.
        {1, 1, 0, F1, 2, -0.25, 1}, {1, -1, 0, F1, 2, -0.25, 1},
        {3, 1, 0, F2, 2, 0.63, 1}, {3, -1, 0, F2, 2, 0.63, 1}, {3, 3, 0, F2, 2, -0.66, 1}, {3, -3, 0, F2, 2, -0.66, 1},
        {2, 1, 0, F2, 2, 0.35, 0}, {2, -1, 0, F2, 2, -0.35, 0},
        {4, 1, 0, F1, 2, -0.72, 0}, {4, 3, 0, F1, 2, 0.76, 0}, {4, -3, 0, F1, 2, -0.76, 0},
        // A component that does not live on this residue of |M|, although the key exists.
        {2, 2, 0, E, 1, 0.0, -1}, {2, 0, 0, E, 2, 0.0, -1}, {2, 0, 0, E, 3, 0.0, -1}, {4, 4, 0, E, 2, 0.0, -1},
        {1, 1, 0, F1, 3, 0.0, -1}, {1, 0, 0, F1, 1, 0.0, -1}, {1, 0, 0, F1, 2, 0.0, -1}, {1, 1, 0, F1, 4, 0.0, -1},
        {2, 2, 0, F2, 1, 0.0, -1}, {4, 2, 0, F1, 3, 0.0, -1}, {4, 4, 0, F2, 3, 0.0, -1}, {4, 4, 0, F1, 3, -0.81, 1},
        // Keys that are not in the section: below the first, above the last, between two.
        {3, 0, 0, A1, 1, 0.0, -1}, {1, 1, 0, F2, 1, 0.0, -1}, {3, 2, 0, F1, 3, 0.0, -1}, {4, 4, 1, F2, 3, 0.0, -1},
        // Requests no table can answer.
        {-1, 0, 0, A1, 1, 0.0, -1}, {5, 0, 0, A1, 1, 0.0, -1}, {199, 0, 0, A1, 1, 0.0, -1}, {200, 0, 0, A1, 1, 0.0, -1},
        {4, 0, 0, 0, 1, 0.0, -1}, {4, 0, 0, 6, 1, 0.0, -1}, {4, 0, -1, A1, 1, 0.0, -1}, {4, 0, 100, A1, 1, 0.0, -1},
        {4, 5, 0, A1, 1, 0.0, -1}, {1, -2000000000, 0, F1, 1, 0.0, -1},
    };
    for (const auto& c : cases) {
        double g = 99;
        int iph = 99;
        gjcms_(c.j, c.m, c.n, c.ic, c.is, g, iph);
        EXPECT_EQ(g, c.g) << "J=" << c.j << " M=" << c.m << " N=" << c.n << " IC=" << c.ic << " IS=" << c.is;
        EXPECT_EQ(iph, c.iph) << "J=" << c.j << " M=" << c.m << " N=" << c.n << " IC=" << c.ic << " IS=" << c.is;
    }
}

// Every stored key of every loaded section is found, the first and the last of each included.
TEST_F(GCoefficients, EveryStoredKeyIsFound) {
    const DataFolder d = sample();
    for (int j = 1; j <= 4; ++j)
        for (const auto& [key, value] : d.sections.at(j)) {
            const int ic = key % 10, n = (key / 10) % 100, am = key / 1000;
            int is = 1;
            if (ic == E) is = am % 4 == 2 ? 2 : 1;
            if (ic >= F1 && am % 2 == 0) is = 3;
            if (ic >= F1 && am % 2 == 0 && am % 4 != (ic == F1 ? 0 : 2)) continue;  // no component here
            double g = 0;
            int iph = -1;
            gjcms_(j, -am, n, ic, is, g, iph);  // the stored coefficient itself, at -|M|
            EXPECT_EQ(g, value) << "J=" << j << " key=" << key;
            EXPECT_NE(iph, -1);
        }
}

TEST(LoadG, PartialAndFullLoads) {
    ScratchDir dir;
    DataFolder d = sample();
    d.write(dir.path(), true);
    double g = 0;
    int iph = 0;
    // Only IN: no entries, every lookup above J = 0 is empty.
    mod_com_lg::lectg(-1, dir.path().string(), vorn::Stop());
    EXPECT_TRUE(mod_com_lg::ICOD.empty());
    gjcms_(1, 0, 0, F1, 3, g, iph);
    EXPECT_EQ(iph, -1);
    gjcms_(0, 0, 0, A1, 1, g, iph);
    EXPECT_EQ(g, 1.0);
    // Trailing blanks of the folder name are ignored; J = 5 becomes visible once loaded.
    mod_com_lg::lectg(5, dir.path().string() + "     ", vorn::Stop());
    gjcms_(5, 0, 0, A1, 1, g, iph);
    EXPECT_EQ(g, -0.9);  // A1 with odd J: imaginary, and -g at M = 0
    EXPECT_EQ(iph, 1);
    // The complete tables, J = 199.
    mod_com_lg::lectg(199, dir.path().string(), vorn::Stop());
    EXPECT_EQ(mod_com_lg::ICOD.size(), 1333500u);
    gjcms_(4, 4, 0, A1, 1, g, iph);
    EXPECT_EQ(g, 0.79);
}

TEST(LoadG, PackageFolders) {
    EXPECT_EQ(mod_com_lg::package_folder(vorn::Package::Merl), std::string(VORN_DATA_DIR) + "/Merl");
    EXPECT_EQ(mod_com_lg::package_folder(vorn::Package::Tolvan), std::string(VORN_DATA_DIR) + "/Tolvan");
}

TEST(LoadG, JgliAboveTheLimitStopsBeforeAnyFileIsOpened) {
    EXPECT_EQ(lectg_stops(200, "/nonexistent/folder"),
              " !!! LECTG : JGLI TOO LARGE\n"
              " !!! MXJG   EXCEEDED :        200 >        199\n"
              " !!! ALFORM : STOP ON ERROR\n\n");
}

TEST(LoadG, WrongCheckValueStops) {
    ScratchDir dir;
    DataFolder d = sample();
    d.in[200] = 1333500;
    d.write(dir.path());
    EXPECT_EQ(lectg_stops(4, dir.path().string()),
              " !!! LECTG : INCOMPATIBLE MXJG, MXG or IN :       199   1333500   1333499\n"
              " !!! ALFORM : STOP ON ERROR\n\n");
}

TEST(LoadG, BadDataFilesStopWithTheirName) {
    struct Case {
        const char* what;
        void (*spoil)(const fs::path& folder);
        std::string line;  // the message, %s standing for the folder
    };
    const Case cases[] = {
        {"no index file", [](const fs::path& f) { fs::remove(f / "gtd" / "nbg199"); },
         " !!! LECTG : CANNOT OPEN FILE %s/gtd/nbg199"},
        {"no value file", [](const fs::path& f) { fs::remove(f / "gtd" / "gjc199.bd"); },
         " !!! LECTG : CANNOT OPEN FILE %s/gtd/gjc199.bd"},
        {"short index file",
         [](const fs::path& f) {
             std::ofstream idx(f / "gtd" / "nbg199");
             for (int k = 0; k < 150; ++k) idx << "         1\n";
         },
         " !!! LECTG : END OF FILE AFTER LINE 150 OF %s/gtd/nbg199"},
        {"letters in the index file",
         [](const fs::path& f) {
             std::ofstream idx(f / "gtd" / "nbg199");
             idx << "         1\n" << "       xyz\n";
         },
         " !!! LECTG : ERROR READING %s/gtd/nbg199 LINE 2"},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        sample().write(dir.path());
        c.spoil(dir.path());
        std::string want = c.line;
        want.replace(want.find("%s"), 2, dir.path().string());
        EXPECT_EQ(lectg_stops(4, dir.path().string()), want + "\n !!! ALFORM : STOP ON ERROR\n\n") << c.what;
    }
}

TEST(LoadG, ShortValueFileAndDisorderedSectionsStop) {
    {
        ScratchDir dir;
        sample().write(dir.path(), false, 20);  // sections 0..4 need 29 records
        EXPECT_EQ(lectg_stops(4, dir.path().string()),
                  " !!! LECTG : RECORD 21 MISSING IN " + dir.path().string() + "/gtd/gjc199.bd\n !!! ALFORM : STOP ON ERROR\n\n");
    }
    {
        // The complete tables asked for, the file ending in the middle of them.
        ScratchDir dir;
        sample().write(dir.path(), true, 10000);
        EXPECT_EQ(lectg_stops(199, dir.path().string()),
                  " !!! LECTG : RECORD 10001 MISSING IN " + dir.path().string() + "/gtd/gjc199.bd\n !!! ALFORM : STOP ON ERROR\n\n");
    }
    {
        // A section start before the one of the previous J would make a section of negative length.
        ScratchDir dir;
        DataFolder d = sample();
        d.in[3] = 40;
        d.write(dir.path());
        EXPECT_EQ(lectg_stops(4, dir.path().string()),
                  " !!! LECTG : BAD SECTION START 40 ON LINE 4 OF " + dir.path().string() +
                      "/gtd/nbg199\n !!! ALFORM : STOP ON ERROR\n\n");
    }
    {
        ScratchDir dir;
        DataFolder d = sample();
        d.in[0] = 0;
        d.write(dir.path());
        EXPECT_EQ(lectg_stops(4, dir.path().string()),
                  " !!! LECTG : BAD SECTION START 0 ON LINE 1 OF " + dir.path().string() +
                      "/gtd/nbg199\n !!! ALFORM : STOP ON ERROR\n\n");
    }
}

}  // namespace
