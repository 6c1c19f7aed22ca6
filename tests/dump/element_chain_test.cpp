// The matrix-element and basis-function dumps on what the suite's programs write: qnsets's FN_,
// enelem's HA_ and muelem's DI_ (the chains of the worked example), each checked from the dump alone.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/dump/dump_run.hpp"

namespace vorn::test {
namespace {

const fs::path kExamples = fs::path(VORN_SOURCE_DIR) / "examples";

class ElementChain : public DumpRun {
protected:
    void example(const std::string& prog, const std::string& file) {
        fs::copy_file(kExamples / prog / file, dir_ / file, fs::copy_options::overwrite_existing);
    }
    void step(const std::string& prog) { ASSERT_EQ(run(prog), 0) << prog << "\n" << out_; }
    // The index of the line after the last label line.
    static std::size_t after_labels(const std::vector<std::string>& lines) {
        std::size_t i = lines.size();
        while (i > 0 && lines[i - 1].rfind(" >>> ", 0) != 0) --i;
        return i;
    }
};

// qnsets's FN_: blocks J = 1/2, 3/2, ... with C = 1, 2, 3 in turn; NELMA = NFB(NFB+1)/2; three codes per
// function.
TEST_F(ElementChain, BasisFunctionsOfQnsets) {
    example("enform", "control");
    step("enform");
    example("qnsets", "control");
    step("qnsets");
    ASSERT_EQ(dump("tvbf", "FN_P1_"), 0);
    const auto lines = asc("FN_P1_");
    std::size_t at = after_labels(lines), blocks = 0;
    ASSERT_LT(at, lines.size());
    while (at < lines.size()) {
        const auto h = numbers(lines[at++]);
        ASSERT_EQ(h.size(), 4u) << lines[at - 1];
        EXPECT_EQ(h[0], 0.5 + static_cast<double>(blocks / 3));
        EXPECT_EQ(h[1], static_cast<double>(blocks % 3 + 1));
        EXPECT_EQ(h[2], h[3] * (h[3] + 1) / 2);
        if (h[3] > 0) {
            EXPECT_EQ(numbers(lines[at++]).size(), 3 * static_cast<std::size_t>(h[3]));
        }
        ++blocks;
    }
    EXPECT_EQ(blocks % 3, 0u);
    EXPECT_GE(blocks, 6u);
}

// enelem's HA_: NELMA = NFB(NFB+1)/2, NFB code pairs, one operator record per operator followed by its
// NBELM element lines.
TEST_F(ElementChain, HamiltonianElementsOfEnelem) {
    for (const char* f : {"control", "MH_P0_D0", "FN_P0_"}) example("enelem", f);
    step("enelem");
    ASSERT_EQ(dump("tvhm", "HA_P0_D0_"), 0);
    const auto lines = asc("HA_P0_D0_");
    std::size_t at = after_labels(lines);
    const std::size_t nboph = static_cast<std::size_t>(numbers(lines[at - 5])[0]);
    EXPECT_EQ(nboph, 3u);
    std::size_t blocks = 0, elements = 0;
    while (at < lines.size()) {
        const auto h = numbers(lines[at++]);
        ASSERT_EQ(h.size(), 4u) << lines[at - 1];
        EXPECT_EQ(h[2], h[3] * (h[3] + 1) / 2);
        ++blocks;
        if (h[3] == 0) continue;
        EXPECT_EQ(numbers(lines[at++]).size(), 2 * static_cast<std::size_t>(h[3]));
        for (std::size_t op = 1; op <= nboph; ++op) {
            const auto o = numbers(lines[at++]);
            ASSERT_EQ(o.size(), 6u);
            EXPECT_EQ(std::vector<double>(o.begin(), o.begin() + 4), h);
            EXPECT_EQ(o[4], static_cast<double>(op));
            for (int e = 0; e < static_cast<int>(o[5]); ++e) {
                const std::string& l = lines[at++];
                ASSERT_EQ(l.size(), 36u) << l;
                const auto v = numbers(l);
                EXPECT_GE(v[0], 1);
                EXPECT_LE(v[0], h[3]);
                EXPECT_LE(v[1], h[3]);
                ++elements;
            }
        }
    }
    EXPECT_EQ(at, lines.size());
    EXPECT_EQ(blocks % 5, 0u);
    EXPECT_GT(elements, 0u);
}

// muelem's DI_ from the muform and qnsets chain: two lower-block records for J = 1/2, three from 3/2,
// with lower J from |J - 1| to J + 1.
TEST_F(ElementChain, DipoleElementsOfMuelem) {
    example("enform", "control");
    step("enform");
    example("qnsets", "control");
    step("qnsets");
    example("muform", "control");
    step("muform");
    put("control", "EXAMPLE\nP0\nN01\nD2\n0\n0\n0\n0\n0\n0\n");
    step("enform");
    put("control", "EXAMPLE\nP0\nN01\nD2\n3.5\n");
    step("qnsets");
    example("muelem", "control");
    step("muelem");
    ASSERT_EQ(dump("tvdm", "DI_P1mP0_D2_"), 0);
    const auto lines = asc("DI_P1mP0_D2_");
    std::size_t at = after_labels(lines);
    const std::size_t nbotr = static_cast<std::size_t>(numbers(lines[at - 5])[0]);
    EXPECT_GT(nbotr, 0u);
    std::size_t uppers = 0;
    while (at < lines.size()) {
        const auto u = numbers(lines[at++]);
        ASSERT_EQ(u.size(), 3u) << lines[at - 1];
        ++uppers;
        if (u[2] == 0) continue;
        const std::size_t lowers = u[0] == 0.5 ? 2 : 3;
        for (std::size_t l = 0; l < lowers; ++l) {
            const auto low = numbers(lines[at++]);
            ASSERT_EQ(low.size(), 6u) << lines[at - 1];
            EXPECT_EQ(low[0], u[0]);
            EXPECT_EQ(low[3], std::abs(u[0] - 1) + static_cast<double>(l));
            if (low[5] == 0) continue;
            for (std::size_t op = 1; op <= nbotr; ++op) {
                const auto o = numbers(lines[at++]);
                ASSERT_EQ(o.size(), 8u) << lines[at - 1];
                EXPECT_EQ(o[6], static_cast<double>(op));
                if (o[7] > 0) {
                    EXPECT_EQ(numbers(lines[at++]).size(), 3 * static_cast<std::size_t>(o[7]));
                }
            }
        }
    }
    EXPECT_EQ(at, lines.size());
    EXPECT_GE(uppers, 3u);
}

}  // namespace
}  // namespace vorn::test
