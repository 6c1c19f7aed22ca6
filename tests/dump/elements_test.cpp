// Matrix-element and basis-function dumps: tvhm, tvdm, tvpl and tvbf on the edge cases of their headers
// and blocks (shared test-support files), and on what enelem, muelem and qnsets write.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/dump/dump_run.hpp"
#include "tests/support/element_files.hpp"

namespace vorn::test {
namespace {

const std::string kVibLevel = "     (v1;v2;v3;v4;v5;v6) = ( 0; 0; 0; 1; 0; 0)";
const std::string kUpperLevel = " UPPER LEVEL  1 : (v1;v2;v3;v4;v5;v6) = ( 0; 0; 0; 1; 0; 0)";
const std::string kLowerLevel = " LOWER LEVEL  1 : (v1;v2;v3;v4;v5;v6) = ( 0; 0; 0; 0; 0; 0)";

struct Program {
    std::string name, padded, file;
    ElementHead head;
    std::vector<std::string> levels;
};

const std::vector<Program>& programs() {
    static const std::vector<Program> p = {
        {"tvhm", "TVHM  ", "HA_P1_D0_", ElementHead::ha(), {kVibLevel}},
        {"tvbf", "TVBF  ", "FN_P1_", ElementHead::fn(), {kVibLevel}},
        {"tvdm", "TVDM ", "DI_P1mP0_D0_", ElementHead::di(), {kUpperLevel, kLowerLevel}},
        {"tvpl", "TVPL  ", "PO_P1mP0_D0_", ElementHead::po(), {kUpperLevel, kLowerLevel}},
    };
    return p;
}

std::string prompt(const Program& p) {
    return "ENTER " + p.file.substr(0, 3) + " TYPE FILE NAME :";
}

// A file of the program's layout with one non-empty block and one empty one.
RecordPlan small_file(const Program& p, bool with_levels, bool with_sublevels) {
    ElementHead h = p.head;
    if (with_levels) h.levels = p.levels;
    if (with_sublevels) {
        h.upper = {"SUBLEVEL U1", "SUBLEVEL U2"};
        h.lower = {"SUBLEVEL L1"};
    }
    h.nop = 2;
    RecordPlan r = element_head(h);
    const std::vector<Element> el = {{1, 1, 0.5}, {2, 1, -0.25}};
    if (p.name == "tvhm") {
        ha_block(r, 0, 1, {{1001, 11}, {1002, 11}}, 2, {el});
        ha_block(r, 0, 2, {}, 2);
    } else if (p.name == "tvbf") {
        fn_block(r, 0.5, 1, {{1, 2, 3}});
        fn_block(r, 0.5, 2, {});
    } else if (p.name == "tvdm") {
        di_block(r, 0.5, 1, 2, 2, {{0.5, 2, 1, {el}}, {1.5, 3, 0, {}}});
        di_block(r, 0.5, 2, 0, 2, {});
    } else {
        po_block(r, 0, 1, 2, 2, {{0, 1, 1, {el}}, {1, 2, 0, {}}, {2, 1, 1, {}}});
        po_block(r, 0, 2, 0, 2, {});
    }
    return r;
}

// Lines of the dump that the block part writes for small_file().
std::size_t block_lines(const Program& p) {
    if (p.name == "tvhm") return 1 + 1 + 2 + 2 + 1;  // header, codes, 2 operators, 2 element lines, empty block
    if (p.name == "tvbf") return 2 + 1;
    if (p.name == "tvdm") return 1 + 1 + 2 + 1 + 1 + 1;  // upper, lower, 2 operators + elements, lower, empty
    return 1 + 1 + 2 + 1 + 1 + 1 + 2 + 1;                // upper, JI=0 (2 ops, elements), JI=1, JI=2 (2 ops), empty
}

class Elements : public DumpRun {};

// The head of the dump: every record once, the level lines included, whether there are any or not.
TEST_F(Elements, HeaderWithAndWithoutLevelLines) {
    for (const Program& p : programs()) {
        for (const bool levels : {true, false}) {
            for (const bool sublevels : {true, false}) {
                SCOPED_TRACE(p.name + (levels ? " levels" : " no levels") + (sublevels ? "" : ", NSV = 0"));
                const RecordPlan plan = small_file(p, levels, sublevels);
                records(p.file, plan);
                ASSERT_EQ(dump(p.name, p.file), 0);
                EXPECT_EQ(out_, dump_console(p.padded, prompt(p), p.file));
                const auto lines = asc(p.file);
                // Head records: all copied once; labels: NSV (one list) or NSVS, NSVI, NBOTR; block labels.
                const bool two = p.name == "tvdm" || p.name == "tvpl";
                const std::size_t head_records = element_head([&] {
                                                     ElementHead h = p.head;
                                                     if (levels) h.levels = p.levels;
                                                     if (sublevels) {
                                                         h.upper = {"a", "b"};
                                                         h.lower = {"c"};
                                                     }
                                                     return h;
                                                 }()).size();
                const std::size_t labels = (two ? 3 : 1) + (p.name == "tvbf" ? 2 : 4);
                EXPECT_EQ(lines.size(), head_records + labels + block_lines(p));
                EXPECT_EQ(lines[7], " " + pad(levels ? p.levels[0] : "", p.head.text));
                if (levels && two) {
                    EXPECT_EQ(lines[8], " " + pad(kLowerLevel, p.head.text));
                }
            }
        }
    }
}

// Where each file ends: after the operator count (or the last sublevel text) it ends normally with the
// block labels last; empty, inside the header or the level lines, between a block header and its
// records, or inside an operator's element record, the unexpected-end lines, with every line before kept.
TEST_F(Elements, EndsOfFile) {
    for (const Program& p : programs()) {
        SCOPED_TRACE(p.name);
        const RecordPlan plan = small_file(p, true, true);
        ElementHead h = p.head;
        h.levels = p.levels;
        h.upper = {"a", "b"};
        h.lower = {"c"};
        const std::size_t head = element_head(h).size();
        const std::size_t labels = (p.name == "tvdm" || p.name == "tvpl" ? 3 : 1) + (p.name == "tvbf" ? 2 : 4);
        // Normal end right after the head.
        records(p.file, plan, head);
        EXPECT_EQ(dump(p.name, p.file), 0);
        auto lines = asc(p.file);
        EXPECT_EQ(lines.size(), head + labels);
        EXPECT_EQ(lines.back().substr(0, 5), " >>> ");
        const std::string eof = " !!! UNEXPECTED EOF FOR " + p.file + "\n";
        for (std::size_t cut : {std::size_t(0), std::size_t(3), std::size_t(8), head + 1}) {
            records(p.file, plan, cut);
            EXPECT_EQ(dump(p.name, p.file), 1) << cut;
            EXPECT_EQ(out_, dump_stop_console(p.padded, prompt(p), p.file, eof)) << cut;
        }
        // Inside the level lines the scan stops at the end: every line copied so far stays.
        records(p.file, plan, 8);
        dump(p.name, p.file);
        EXPECT_EQ(asc(p.file).size(), 8u);
        // Between a block header and its records: the header line is the last line.
        records(p.file, plan, head + 1);
        dump(p.name, p.file);
        lines = asc(p.file);
        EXPECT_EQ(lines.size(), head + labels + 1);
    }
    // Inside an operator's element record (the operator record written, its elements missing).
    for (const Program& p : programs()) {
        if (p.name == "tvbf") continue;
        SCOPED_TRACE(p.name);
        ElementHead h = p.head;
        h.levels = p.levels;
        h.upper = {"a", "b"};
        h.lower = {"c"};
        const std::size_t head = element_head(h).size();
        const std::size_t before = p.name == "tvhm" ? 3 : 3;  // header, codes / lower record, operator record
        records(p.file, small_file(p, true, true), head + before);
        EXPECT_EQ(dump(p.name, p.file), 1);
        const auto lines = asc(p.file);
        const std::size_t labels = (p.name == "tvhm" ? 1 : 3) + 4;
        EXPECT_EQ(lines.size(), head + labels + before);
    }
}

// tvhm's element lines "(2I8,E20.11)": an index of nine digits as asterisks, a three-digit exponent
// without its letter, as gfortran writes them.
TEST_F(Elements, HamiltonianElementLines) {
    ElementHead h = ElementHead::ha();
    h.nop = 1;
    RecordPlan plan = element_head(h);
    ha_block(plan, 3, 1, {{1, 1}}, 1, {{{123456789, -1234567, 1.5e-100}, {12345678, 1, -2.5e200}, {1, 2, 0.0}}});
    records("HA_X_", plan);
    ASSERT_EQ(dump("tvhm", "HA_X_"), 0);
    const auto lines = asc("HA_X_");
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], "********-1234567   0.15000000000E-99");
    EXPECT_EQ(lines[lines.size() - 2], "12345678       1  -0.25000000000+201");
    EXPECT_EQ(lines[lines.size() - 1], "       1       2   0.00000000000E+00");
}

// The lower-block records of an upper block follow its J: in tvdm two for J = 1/2 and three from 3/2; in
// tvpl three for J = 0, four for J = 1 and five from J = 2.
TEST_F(Elements, LowerBlocksPerUpperJ) {
    {
        ElementHead h = ElementHead::di();
        h.nop = 1;
        RecordPlan plan = element_head(h);
        di_block(plan, 0.5, 1, 1, 1, {{0.5, 2, 0, {}}, {1.5, 2, 0, {}}});
        di_block(plan, 1.5, 1, 1, 1, {{0.5, 2, 0, {}}, {1.5, 2, 0, {}}, {2.5, 2, 0, {}}});
        di_block(plan, 7.5, 3, 1, 1, {{6.5, 3, 0, {}}, {7.5, 3, 0, {}}, {8.5, 3, 1, {{{1, 1, 2.0}}}}});
        records("DI_X_", plan);
        ASSERT_EQ(dump("tvdm", "DI_X_"), 0);
        const auto lines = asc("DI_X_");
        const std::size_t b = element_head(h).size() + 3 + 4;
        EXPECT_EQ(numbers(lines[b]).size(), 3u);
        EXPECT_EQ(numbers(lines[b + 3]), (std::vector<double>{1.5, 1, 1}));
        EXPECT_EQ(numbers(lines[b + 7]), (std::vector<double>{7.5, 3, 1}));
        EXPECT_EQ(numbers(lines[b + 10]), (std::vector<double>{7.5, 3, 1, 8.5, 3, 1}));
        EXPECT_EQ(numbers(lines[b + 11]), (std::vector<double>{7.5, 3, 1, 8.5, 3, 1, 1, 1}));
        EXPECT_EQ(numbers(lines[b + 12]), (std::vector<double>{1, 1, 2.0}));
        EXPECT_EQ(lines.size(), b + 13);
    }
    {
        ElementHead h = ElementHead::po();
        h.nop = 1;
        RecordPlan plan = element_head(h);
        for (std::int32_t js : {0, 1, 2, 9}) {
            std::vector<LowerBlock> lows;
            for (std::int32_t ji = std::max(js - 2, 0); ji <= js + 2; ++ji) lows.push_back({double(ji), 1, 1, {}});
            po_block(plan, js, 1, 1, 1, lows, 4);
        }
        records("PO_X_", plan);
        ASSERT_EQ(dump("tvpl", "PO_X_"), 0);
        const auto lines = asc("PO_X_");
        std::size_t at = element_head(h).size() + 3 + 4;
        for (std::size_t want : {3u, 4u, 5u, 5u}) {
            EXPECT_EQ(numbers(lines[at++]).size(), 3u);
            for (std::size_t l = 0; l < want; ++l) {
                EXPECT_EQ(numbers(lines[at++]).size(), 6u);
                const auto op = numbers(lines[at++]);  // the operator record, NBELM = 0, ILG last
                ASSERT_EQ(op.size(), 9u);
                EXPECT_EQ(op[7], 0.0);
                EXPECT_EQ(op[8], 4.0);
            }
        }
        EXPECT_EQ(at, lines.size());
    }
}

// A negative count stops the run; a J far outside any file's range too.
TEST_F(Elements, BadCounts) {
    ElementHead h = ElementHead::di();
    h.nop = 1;
    RecordPlan plan = element_head(h);
    di_block(plan, 0.5, 1, -3, 1, {});
    records("DI_X_", plan);
    EXPECT_EQ(dump("tvdm", "DI_X_"), 1);
    EXPECT_EQ(out_, dump_stop_console("TVDM ", "ENTER DI_ TYPE FILE NAME :", "DI_X_", " !!! INVALID COUNT -3 IN DI_X_\n"));
    plan = element_head(h);
    di_block(plan, 1e300, 1, 1, 1, {});
    records("DI_X_", plan);
    EXPECT_EQ(dump("tvdm", "DI_X_"), 1);
    EXPECT_NE(out_.find(" !!! INVALID J "), std::string::npos) << out_;
}

// A file of another layout: the first record shorter than its reader's items is a failure of the file
// layer.
TEST_F(Elements, OtherLayoutIsAFileLayerFailure) {
    stderr_mode_ = Stderr::kept;
    ElementHead h = ElementHead::po();
    h.upper = {"x"};
    records("PO_X_", element_head(h));
    EXPECT_EQ(dump("tvbf", "PO_X_"), 1);  // 112-character texts where tvbf reads 140
    EXPECT_NE(err_.find("TVBF"), std::string::npos);
    EXPECT_NE(err_.find("PO_X_"), std::string::npos);
}

}  // namespace
}  // namespace vorn::test
