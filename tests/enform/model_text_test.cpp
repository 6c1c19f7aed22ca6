// The block and operator-list records that the Hamiltonian and dipole model files share are read by one
// reader: each file must still name its own records in its messages, check what it checks and point at the
// line at fault. One small file of each kind, one broken record at a time.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/fio/textfile.hpp"
#include "common/model/md_file.hpp"
#include "common/model/mh_file.hpp"

namespace vorn::model {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> lines_of(const std::string& path) {
    fio::TextReader r(path);
    std::vector<std::string> out;
    std::string l;
    while (r.next_record(l)) out.push_back(l);
    return out;
}

void write_lines(const std::string& path, const std::vector<std::string>& lines) {
    std::ofstream f(path, std::ios::trunc);
    for (const std::string& l : lines) f << l << '\n';
}

const Stop no_overflow("TEST");  // a stop fails the test

const SublevelCode kGround = {0, 0, 0, 0, 0, 0, 22};
const SublevelCode kBend = {0, 0, 0, 10, 0, 0, 22};

void write_mh(const std::string& path) {
    fio::TextWriter w;
    ASSERT_TRUE(w.open(path));
    MhWriter mh(w, no_overflow);
    mh.head("STAMP", 1, {{0, 0, 0, 1, 0, 0}});
    mh.sublevel_count(1);
    mh.sublevel_line(1, kBend, 0.5, 0.5);
    mh.order_line({2, 2});
    mh.block_start(1, 1, kBend, kBend, 0, 2, 2, 0, 0);
    mh.block_elements(' ', {{1, 1, 0.25}});
    mh.block_rotational_count(1);
    mh.operator_list({MhOperator{2222, 12222, 2, 2, 100, 100, 222}});
}

void write_md(const std::string& path) {
    fio::TextWriter w;
    ASSERT_TRUE(w.open(path));
    MdWriter md(w, no_overflow);
    md.head("STAMP", 1, 0, {{0, 0, 0, 1, 0, 0}}, {{0, 0, 0, 0, 0, 0}});
    md.sublevel_count(true, 1);
    md.sublevel_line(1, kBend, 0.5, 0.5);
    md.sublevel_count(false, 1);
    md.sublevel_line(1, kGround, 0.5, 0.5);
    md.order_line({1});
    md.block_start(1, 1, kGround, kBend, 0, 2, 2, 0, 0);
    md.block_elements(' ', {{1, 1, 0.25}});
    md.block_rotational_count(1);
    md.operator_list({MdOperator{12222, 12222, 2, 2, 0, 100, 222}});
}

// Index of the first line containing `text` (the line to break).
std::size_t find_line(const std::vector<std::string>& l, const std::string& text) {
    for (std::size_t k = 0; k < l.size(); ++k)
        if (l[k].find(text) != std::string::npos) return k;
    ADD_FAILURE() << "no line with " << text;
    return 0;
}

struct Case {
    const char* name;
    const char* locate;     // text of the line to break
    int offset;             // line to break: the located one plus offset
    std::string (*edit)(const std::string&);
    bool cut;               // drop this line and all after it instead
    const char* mh_error;   // message of read_mh; nullptr: the file is accepted
    const char* md_error;   // message of read_md
};

std::string minus_one_count(const std::string&) { return "   -1 NON ZERO RME"; }
std::string letter_in_element(const std::string& l) { return l.substr(0, 4) + "   x1" + l.substr(9); }
std::string other_text(const std::string&) { return "   1 SOMETHING ELSE"; }
std::string letter_in_quanta(const std::string& l) { return l.substr(0, 39) + "x" + l.substr(40); }
std::string hamiltonian_count(const std::string&) { return "   1 ROVIBRONIC OPERATORS"; }
std::string dipole_count(const std::string&) { return "   1 ROVIBRATIONAL OPERATORS"; }
std::string negative(const std::string& l) { return "  -1" + l.substr(4); }
std::string same(const std::string& l) { return l; }

TEST(ModelTextBlocks, EachFileNamesItsOwnRecordsInItsMessages) {
    const std::vector<Case> cases = {
        {"element count text", " NON ZERO RME", 0, other_text, false, "ELEMENT COUNT LINE EXPECTED",
         "RME COUNT LINE EXPECTED"},
        {"negative element count", " NON ZERO RME", 0, minus_one_count, false, "NEGATIVE ELEMENT COUNT",
         "NEGATIVE RME COUNT"},
        {"element line unreadable", " NON ZERO RME", 2, letter_in_element, false, "CANNOT READ AN ELEMENT LINE",
         "CANNOT READ AN RME LINE"},
        {"cut before the element", " NON ZERO RME", 2, same, true, "END OF FILE BEFORE THE LAST ELEMENT LINE",
         "END OF FILE BEFORE THE LAST RME LINE"},
        {"cut before the element count", " NON ZERO RME", -1, same, true, "END OF FILE BEFORE AN ELEMENT COUNT",
         "END OF FILE BEFORE AN RME COUNT"},
        // Only the dipole file checks the text of the operator-number record.
        {"operator number text", " TH VIBRONIC OPERATOR", 0, other_text, false, nullptr,
         "VIBRONIC OPERATOR NUMBER EXPECTED"},
        {"rotational count text", " ROTATIONAL OPERATOR(S)", 0, other_text, false, "ROTATIONAL COUNT LINE EXPECTED",
         "ROTATIONAL COUNT LINE EXPECTED"},
        // Each file ends its blocks at its own operator count record only.
        {"dipole operator count", " OPERATORS", 0, dipole_count, false, "VIBRONIC OPERATOR BLOCK EXPECTED", nullptr},
        {"hamiltonian operator count", " OPERATORS", 0, hamiltonian_count, false, nullptr,
         "VIBRONIC OPERATOR BLOCK EXPECTED"},
        {"negative operator count", " OPERATORS", 0, negative, false, "NEGATIVE OPERATOR COUNT",
         "NEGATIVE OPERATOR COUNT"},
        {"operator quanta unreadable", " OPERATORS", 2, letter_in_quanta, false, "CANNOT READ AN OPERATOR LINE",
         "CANNOT READ AN OPERATOR LINE"},
        {"cut before the operator line", " OPERATORS", 2, same, true, "END OF FILE BEFORE THE LAST OPERATOR LINE",
         "END OF FILE BEFORE THE LAST OPERATOR LINE"},
    };
    const fs::path dir = fs::temp_directory_path() / ("model_text_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string mh_path = (dir / "MH").string(), md_path = (dir / "MD").string();
    write_mh(mh_path);
    write_md(md_path);
    const std::vector<std::string> mh_lines = lines_of(mh_path), md_lines = lines_of(md_path);
    for (const Case& c : cases) {
        for (const bool dipole : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (dipole ? " (dipole)" : " (hamiltonian)"));
            std::vector<std::string> l = dipole ? md_lines : mh_lines;
            const std::size_t at = find_line(l, c.locate) + static_cast<std::size_t>(c.offset);
            ASSERT_LT(at, l.size());
            if (c.cut)
                l.resize(at);
            else
                l[at] = c.edit(l[at]);
            const std::string path = (dir / "broken").string();
            write_lines(path, l);
            const char* expected = dipole ? c.md_error : c.mh_error;
            std::string err;
            MhFile mh;
            MdFile md;
            const bool ok = dipole ? read_md(path, md, err) : read_mh(path, mh, err);
            if (expected == nullptr) {
                EXPECT_TRUE(ok) << err;
                continue;
            }
            EXPECT_FALSE(ok);
            EXPECT_EQ(err, path + " LINE " + std::to_string(at + 1) + ": " + expected);
        }
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace vorn::model
