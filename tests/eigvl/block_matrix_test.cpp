// The assembly of a block's Hamiltonian matrix from the operators' element lists, against a dense sum
// written out by hand, and the bounds of an element: the lower triangle of the block and nothing else.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "common/diag/mod_com_egvc.hpp"
#include "common/diag/mod_com_pgdh.hpp"
#include "common/fio/records.hpp"
#include "common/frame/module.hpp"
#include "common/levels/block_matrix.hpp"

namespace vorn {
namespace {

using Element = std::tuple<std::int32_t, std::int32_t, double>;  // LI, KO, value

struct Bad {
    std::string item;
    std::int64_t value;
};

struct mod_main_block : GrowthModule {
    mod_com_egvc egvc;
    mod_com_pgdh pgdh;
    mod_main_block() : GrowthModule(Package::Pyxane) {
        add(egvc);
        add(pgdh);
    }
};

// An HA_ held in memory: operator p has the elements ops[p - 1]; `counts` replaces the element counts
// of the operator headers when it is given.
struct MemoryHa {
    MemoryHa(mod_main_block& mm, std::vector<std::vector<Element>> o, std::vector<double> p,
             std::vector<std::int32_t> c = {})
        : m(mm), ops(std::move(o)), para(std::move(p)), counts(std::move(c)) {}
    mod_main_block& m;
    std::vector<std::vector<Element>> ops;
    std::vector<double> para;
    std::vector<std::int32_t> counts;
    std::int32_t current = 0;
    fio::Record rec;

    std::int32_t operator_header(std::int32_t p) {
        current = p;
        return counts.empty() ? static_cast<std::int32_t>(ops[p - 1].size()) : counts[p - 1];
    }
    fio::Record& next() {
        fio::RecordBuilder b;
        for (auto [li, ko, v] : ops[current - 1]) b.i32(li).i32(ko).f64(v);
        rec = fio::Record(b.data(), "HA_");
        return rec;
    }
    void need(const fio::Record& r, std::int64_t bytes) {
        if (static_cast<std::int64_t>(r.size()) < bytes) throw Bad{"SHORT", bytes};
    }
    [[noreturn]] void bad(std::string_view item, std::int64_t value) { throw Bad{std::string(item), value}; }
    void grow_elements(std::int32_t held) { m.grow_to(Limit::MXELMD, held); }
    double value(std::int32_t p) const { return para[static_cast<std::size_t>(p - 1)]; }
};

class BlockMatrix : public ::testing::Test {
protected:
    void SetUp() override {
        mod_par_qzr.reset();
        m_.alloc_all();
        m_.grow_to(Limit::MXDIMS, 3);
        m_.grow_to(Limit::MXOPH, 3);
    }
    void TearDown() override { mod_par_qzr.reset(); }
    mod_main_block m_;
};

TEST_F(BlockMatrix, SumsEveryOperatorWithItsValueIntoBothTriangles) {
    // Whatever the matrix held before the block is gone.
    for (int i = 1; i <= 3; ++i)
        for (int k = 1; k <= 3; ++k) m_.pgdh.H(i, k) = 99.0;
    MemoryHa ha{m_, {{{1, 1, 2.0}, {2, 2, 3.0}, {3, 3, 5.0}}, {{2, 1, 0.5}, {3, 2, -1.0}, {3, 3, 0.25}}, {}},
                {1.5, 2.0, 7.0}};
    HighWater mark;
    levels::assemble_block(m_.pgdh, ha, 3, 3, mark);

    // 1.5 diag(2, 3, 5) + 2 (0.5 (e21 + e12) - (e32 + e23) + 0.25 e33), operator 3 empty.
    const double expected[3][3] = {{3.0, 1.0, 0.0}, {1.0, 4.5, -2.0}, {0.0, -2.0, 8.0}};
    for (int i = 1; i <= 3; ++i)
        for (int k = 1; k <= 3; ++k) EXPECT_EQ(m_.pgdh.H(i, k), expected[i - 1][k - 1]) << i << "," << k;
    // The elements stay behind for the derivatives, operator after operator.
    EXPECT_EQ(m_.pgdh.NUMI(1), 1);
    EXPECT_EQ(m_.pgdh.NUMI(2), 4);
    EXPECT_EQ(m_.pgdh.NUMI(3), 7);
    EXPECT_EQ(m_.pgdh.NUMI(4), 7);
    const std::vector<Element> kept{{1, 1, 2.0}, {2, 2, 3.0}, {3, 3, 5.0}, {2, 1, 0.5}, {3, 2, -1.0}, {3, 3, 0.25}};
    for (std::int32_t k = 1; k <= 6; ++k)
        EXPECT_EQ((Element{m_.pgdh.LI(k), m_.pgdh.KO(k), m_.pgdh.EL(k)}), kept[static_cast<std::size_t>(k - 1)]) << k;
    EXPECT_EQ(mark.value, 6);
}

TEST_F(BlockMatrix, AcceptsTheLowerTriangleOfTheBlockOnly) {
    struct Case {
        const char* what;
        Element element;
        std::string item;  // empty: accepted
        std::int64_t value;
    };
    const std::vector<Case> cases{
        {"diagonal corner", {2, 2, 1.0}, "", 0},
        {"below the diagonal", {2, 1, 1.0}, "", 0},
        // Inside the block but above the diagonal: its mirror would be summed twice.
        {"above the diagonal", {1, 2, 1.0}, "KO", 2},
        {"row beyond the block", {3, 1, 1.0}, "LI", 3},
        {"row 0", {0, 1, 1.0}, "LI", 0},
        {"column 0", {2, 0, 1.0}, "KO", 0},
        {"negative column", {1, -1, 1.0}, "KO", -1},
    };
    for (const Case& c : cases) {
        MemoryHa ha{m_, {{c.element}}, {1.0}};
        HighWater mark;
        try {
            levels::assemble_block(m_.pgdh, ha, 2, 1, mark);
            EXPECT_TRUE(c.item.empty()) << c.what << ": accepted";
        } catch (const Bad& b) {
            EXPECT_EQ(b.item, c.item) << c.what;
            EXPECT_EQ(b.value, c.value) << c.what;
        }
    }
}

TEST_F(BlockMatrix, StopsAnElementCountWhoseRunningTotalLeavesInt32) {
    const std::int32_t most = std::numeric_limits<std::int32_t>::max();
    MemoryHa ha{m_, {{}}, {1.0}, {most}};
    HighWater mark;
    try {
        levels::assemble_block(m_.pgdh, ha, 2, 1, mark);
        ADD_FAILURE() << "accepted";
    } catch (const Bad& b) {
        EXPECT_EQ(b.item, "NBELM");
        EXPECT_EQ(b.value, most);
    }
    EXPECT_EQ(mark.value, -1);
}

}  // namespace
}  // namespace vorn
