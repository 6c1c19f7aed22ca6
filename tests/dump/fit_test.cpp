// The fit's level files as the fit writes them (eigenvectors of a real symmetric block, energies in
// ascending order), dumped by tvedr and tvecs and checked from the dump alone.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/dump/dump_run.hpp"
#include "tests/support/fit_files.hpp"

namespace vorn::test {
namespace {

// An orthogonal n x n matrix: the product of plane rotations with irrational angles.
std::vector<std::vector<double>> orthogonal(std::size_t n) {
    // Starts from the identity, and each rotation mixes columns a and b of every row. Each step
    // keeps the matrix orthogonal, so its rows stay orthonormal whatever n is.
    std::vector<std::vector<double>> q(n, std::vector<double>(n, 0.0));
    for (std::size_t i = 0; i < n; ++i) q[i][i] = 1.0;
    // The angle grows by sqrt(2) for every pair, so no two rotations share an angle. For n = 6
    // there are 15 rotations.
    double angle = 0.3;
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = a + 1; b < n; ++b) {
            angle += std::sqrt(2.0);
            const double c = std::cos(angle), s = std::sin(angle);
            for (std::size_t r = 0; r < n; ++r) {
                const double x = q[r][a], y = q[r][b];
                q[r][a] = c * x - s * y;
                q[r][b] = s * x + c * y;
            }
        }
    return q;
}

class FitFiles : public DumpRun {};

TEST_F(FitFiles, EigenvectorRowsOrthonormalFromTheDump) {
    std::vector<XvpBlock> blocks;
    // The sizes include 1 and 0, so a block of one vector and a block with no energies or rows
    // both reach the dump.
    for (std::size_t n : {1u, 4u, 0u, 6u}) {
        XvpBlock b{static_cast<std::int32_t>(n), 1, 2, {}, {}};
        const auto q = orthogonal(n);
        // Energies are strictly ascending: for n = 4 they are -37.125, 81.4375, 187.625 and
        // 290.71875, because the step of 100 outweighs the shrinking second term.
        for (std::size_t i = 0; i < n; ++i) b.energies.push_back(100.0 * i - 37.125 / (i + 1));
        for (std::size_t r = 0; r < n; ++r) b.rows.push_back({static_cast<std::int32_t>(1000 + r), 7, q[r]});
        blocks.push_back(b);
    }
    records("XVP_P1_", xvp_records(blocks));
    ASSERT_EQ(dump("tvecs", "XVP_P1_"), 0);
    const auto lines = asc("XVP_P1_");
    // Skips the three label lines, so at points at the first block header.
    std::size_t at = 3, seen = 0;
    while (at < lines.size()) {
        const auto head = numbers(lines[at++]);
        ASSERT_EQ(head.size(), 4u);
        // The header holds J, IC, ICP and NFB, and the last of these is the vector count.
        const std::size_t n = static_cast<std::size_t>(head[3]);
        ++seen;
        // An empty block has no energy line and no rows, so the next line is already the next
        // header.
        if (n == 0) continue;
        const auto e = numbers(lines[at++]);
        ASSERT_EQ(e.size(), n);
        for (std::size_t i = 1; i < n; ++i) EXPECT_LT(e[i - 1], e[i]);
        std::vector<std::vector<double>> rows;
        for (std::size_t r = 0; r < n; ++r) {
            auto v = numbers(lines[at++]);
            // A row line is two integer labels followed by n components.
            ASSERT_EQ(v.size(), n + 2);
            EXPECT_EQ(v[0], 1000.0 + r);
            rows.emplace_back(v.begin() + 2, v.end());
        }
        // Rows whose Gram matrix is the identity within 1e-12 show that the text dump kept enough
        // digits.
        for (std::size_t a = 0; a < n; ++a)
            for (std::size_t b = 0; b < n; ++b) {
                double dot = 0;
                for (std::size_t k = 0; k < n; ++k) dot += rows[a][k] * rows[b][k];
                EXPECT_NEAR(dot, a == b ? 1.0 : 0.0, 1e-12) << a << " " << b;
            }
    }
    // Every block, the empty one included, must have produced a header.
    EXPECT_EQ(seen, blocks.size());
}

// Every record of an energy-derivative file is one line of the dump; the values read back exactly.
TEST_F(FitFiles, EveryEnergyRecordDumped) {
    XedFile f;
    f.sublevels = {"A", "B", "C"};
    f.nboph = 4;
    std::size_t states = 0;
    for (int j = 0; j <= 3; ++j) {
        XedBlock b{j, 1 + j % 4, 1 + j % 2, {}};
        for (int s = 0; s <= j; ++s) {
            const double e = 12.5 * j * (j + 1) + s / 3.0;
            // There are four derivatives per state to match nboph. The value 1e-20 * j is zero for
            // j = 0 and tiny otherwise, and 3e5 exercises a large magnitude. There are three
            // percentages to match the three sublevels.
            b.states.push_back({e, {e / 7.0, -1.0 / (s + 1), 1e-20 * j, 3e5}, {100 - 10 * s, 10 * s, 0}});
            ++states;
        }
        f.blocks.push_back(b);
    }
    const RecordPlan plan = xed_records(f);
    records("XED_P3_", plan);
    ASSERT_EQ(dump("tvedr", "XED_P3_"), 0);
    const auto lines = asc("XED_P3_");
    // The six labels are NSV, NBOPHC and the four block labels.
    EXPECT_EQ(lines.size(), plan.size() + 6);  // six label lines
    // Index 11 is the first header: the NSV label and count, three sublevel lines, the NBOPHC
    // label and count, then four block labels.
    std::size_t at = 8 + f.sublevels.size();
    for (const auto& b : f.blocks) {
        EXPECT_EQ(numbers(lines[at++]), (std::vector<double>{double(b.j), double(b.c), double(b.p), double(b.states.size())}));
        for (const auto& s : b.states) {
            EXPECT_EQ(numbers(lines[at++]), std::vector<double>{s.energy});
            EXPECT_EQ(numbers(lines[at++]), s.deri);
            // Only the first two percentages are set; the third is always 0.
            EXPECT_EQ(numbers(lines[at++]), (std::vector<double>{double(s.icent[0]), double(s.icent[1]), 0.0}));
        }
    }
    // No line may be left unread after the last block.
    EXPECT_EQ(at, lines.size());
    EXPECT_EQ(states, 10u);
}

}  // namespace
}  // namespace vorn::test
