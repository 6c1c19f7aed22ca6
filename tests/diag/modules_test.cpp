// The level data modules and the growth modules of eigvl and egv: arrays, extents, growth that keeps the
// current block, and every creation and growth label.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/frame/alloc.hpp"
#include "common/frame/module.hpp"
#include "packages/Brunzel/prog/mod/mod_main_egv.hpp"
#include "packages/Pyxane/prog/mod/mod_main_eigvl.hpp"
#include "tests/support/stop_capture.hpp"

namespace vorn {
namespace {

class Modules : public ::testing::Test {
protected:
    void SetUp() override {
        mod_par_qzr.reset();
        mod_alloc::fail_allocation("");
    }
    void TearDown() override {
        mod_par_qzr.reset();
        mod_alloc::fail_allocation("");
    }
};

// Square arrays grown 1 -> 2 -> 4 -> 7 keep the old block, column by column, and are zero elsewhere.
TEST_F(Modules, SquareArraysKeepTheBlockThroughGrowth) {
    pyxane::mod_main_eigvl m;
    m.alloc_all();
    auto& H = m.pgdh.H;
    auto& T = m.pgdh.T;
    EXPECT_EQ(H.extent(1), 1);
    EXPECT_EQ(m.pgdh.NUMI.extent(1), 2);
    std::vector<std::int32_t> seen{mod_par_qzr.mxdims};
    for (int step = 0; step < 3; ++step) {
        const std::int32_t old = mod_par_qzr.mxdims;
        for (int i = 1; i <= old; ++i)
            for (int j = 1; j <= old; ++j) {
                H(i, j) = 100.0 * i + j;
                T(i, j) = -(100.0 * i + j);
            }
        m.resize_mxdims();
        seen.push_back(mod_par_qzr.mxdims);
        const std::int32_t now = mod_par_qzr.mxdims;
        ASSERT_EQ(H.extent(1), now);
        ASSERT_EQ(H.extent(2), now);
        ASSERT_EQ(T.extent(2), now);
        for (int i = 1; i <= now; ++i)
            for (int j = 1; j <= now; ++j) {
                const bool kept = i <= old && j <= old;
                EXPECT_EQ(H(i, j), kept ? 100.0 * i + j : 0.0) << i << "," << j;
                EXPECT_EQ(T(i, j), kept ? -(100.0 * i + j) : 0.0) << i << "," << j;
            }
    }
    EXPECT_EQ(seen, (std::vector<std::int32_t>{1, 2, 4, 7}));
    // The block's vectors grow with it.
    EXPECT_EQ(m.egvc.HD.extent(1), 7);
    EXPECT_EQ(m.egvc.K.extent(1), 7);
    EXPECT_EQ(m.egvc.NVCOD.extent(1), 7);
    EXPECT_EQ(m.egvc.PARA.extent(1), 1);
}

// Elements read before MXELMD grows in the middle of a block stay; NUMI follows MXOPH one above it.
TEST_F(Modules, ElementsAndOperatorStartsKeptThroughGrowth) {
    pyxane::mod_main_eigvl m;
    m.alloc_all();
    for (std::int32_t e = 1; e <= 20; ++e) {
        if (e > mod_par_qzr.mxelmd) m.resize_mxelmd();
        m.pgdh.EL(e) = 0.5 * e;
        m.pgdh.LI(e) = e;
        m.pgdh.KO(e) = (e + 1) / 2;
    }
    EXPECT_EQ(mod_par_qzr.mxelmd, 26);
    for (std::int32_t e = 1; e <= 26; ++e) {
        EXPECT_EQ(m.pgdh.EL(e), e <= 20 ? 0.5 * e : 0.0);
        EXPECT_EQ(m.pgdh.LI(e), e <= 20 ? e : 0);
        EXPECT_EQ(m.pgdh.KO(e), e <= 20 ? (e + 1) / 2 : 0);
    }
    for (std::int32_t p = 1; p <= 6; ++p) {
        if (p > mod_par_qzr.mxoph) m.resize_mxoph();
        m.pgdh.NUMI(p) = 3 * p - 2;
        m.pgdh.NUMI(p + 1) = 3 * p + 1;
        m.egvc.PARA(p) = p;
        m.pgde.DERI(p) = -p;
    }
    EXPECT_EQ(mod_par_qzr.mxoph, 7);
    ASSERT_EQ(m.pgdh.NUMI.extent(1), 8);
    for (std::int32_t p = 1; p <= 7; ++p) EXPECT_EQ(m.pgdh.NUMI(p), 3 * p - 2);
    EXPECT_EQ(m.pgdh.NUMI(8), 0);
    EXPECT_EQ(m.pgde.DERI.extent(1), 7);
    EXPECT_EQ(m.egvc.PARA(6), 6.0);
    EXPECT_EQ(m.pgde.DERI(6), -6.0);
}

TEST_F(Modules, SublevelArraysGrowWithMxsnv) {
    brunzel::mod_main_egv m;
    m.alloc_all();
    m.egvc.ICENT(1) = 42;
    m.egvc.PCENT(1) = 0.42;
    m.grow_to(Limit::MXSNV, 5);
    EXPECT_EQ(m.egvc.ICENT.extent(1), 7);
    EXPECT_EQ(m.egvc.PCENT.extent(1), 7);
    EXPECT_EQ(m.egvc.ICENT(1), 42);
    EXPECT_EQ(m.egvc.PCENT(1), 0.42);
    EXPECT_EQ(m.egvc.HD.extent(1), 1);
}

// Every label, creation and growth, in the order the arrays are made: the first array whose label fails
// stops the run with that label.
TEST_F(Modules, EveryCreationAndGrowthLabel) {
    struct Case {
        Limit limit;  // grown once; NBLMAX: creation
        std::string label;
    };
    const Limit create = Limit::NBLMAX;
    const std::vector<Case> cases{
        {create, "ALLOC_EGVC_HD"},     {create, "ALLOC_EGVC_PARA"},   {create, "ALLOC_EGVC_PCENT"},
        {create, "ALLOC_EGVC_K"},      {create, "ALLOC_EGVC_NRCOD"},  {create, "ALLOC_EGVC_NRVCOD"},
        {create, "ALLOC_EGVC_NVCOD"},  {create, "ALLOC_EGVC_ICENT"},  {create, "ALLOC_PGDE_DERI"},
        {create, "ALLOC_PGDH_H"},      {create, "ALLOC_PGDH_T"},      {create, "ALLOC_PGDH_EL"},
        {create, "ALLOC_PGDH_KO"},     {create, "ALLOC_PGDH_LI"},     {create, "ALLOC_PGDH_NUMI"},
        {Limit::MXDIMS, "RESIZE_MXDIMS_EGVC_HD"},     {Limit::MXDIMS, "RESIZE_MXDIMS_EGVC_K"},
        {Limit::MXDIMS, "RESIZE_MXDIMS_EGVC_NRCOD"},  {Limit::MXDIMS, "RESIZE_MXDIMS_EGVC_NRVCOD"},
        {Limit::MXDIMS, "RESIZE_MXDIMS_EGVC_NVCOD"},  {Limit::MXDIMS, "RESIZE_MXDIMS_PGDH"},
        {Limit::MXOPH, "RESIZE_MXOPH_EGVC_PARA"},     {Limit::MXOPH, "RESIZE_MXOPH_PGDE_DERI"},
        {Limit::MXOPH, "RESIZE_MXOPH_PDGH_NUMI"},     {Limit::MXSNV, "RESIZE_MXSNV_EGVC_PCENT"},
        {Limit::MXSNV, "RESIZE_MXSNV_EGVC_ICENT"},    {Limit::MXELMD, "RESIZE_MXELMD_PDGH_EL"},
        {Limit::MXELMD, "RESIZE_MXELMD_PDGH_KO"},     {Limit::MXELMD, "RESIZE_MXELMD_PDGH_LI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        mod_par_qzr.reset();
        mod_alloc::fail_allocation(c.label);
        pyxane::mod_main_eigvl m;
        const std::string out = test::stop_output([&] {
            m.alloc_all();
            m.resize(c.limit == create ? Limit::MXDIMS : c.limit);
            m.resize(Limit::MXDIMS);
        });
        EXPECT_EQ(out, " !!! ERROR : 5020\n     WHILE ALLOCATING ARRAY : " + c.label +
                           "\n !!! ERR_ALLOC : STOP ON ERROR\n");
    }
}

// egv keeps no derivatives: its MXOPH growth reaches PARA and NUMI only, and DERI's labels never occur.
TEST_F(Modules, EgvHasNoDerivativeVector) {
    brunzel::mod_main_egv m;
    m.alloc_all();
    mod_alloc::fail_allocation("RESIZE_MXOPH_PGDE_DERI");
    m.resize_mxoph();
    m.resize_mxoph();
    EXPECT_EQ(mod_par_qzr.mxoph, 4);
    EXPECT_EQ(m.egvc.PARA.extent(1), 4);
    EXPECT_EQ(m.pgdh.NUMI.extent(1), 5);
    mod_alloc::fail_allocation("RESIZE_MXOPH_PDGH_NUMI");
    EXPECT_EQ(test::stop_output([&] { m.resize_mxoph(); }),
              " !!! ERROR : 5020\n     WHILE ALLOCATING ARRAY : RESIZE_MXOPH_PDGH_NUMI\n"
              " !!! ERR_ALLOC : STOP ON ERROR\n");
    EXPECT_EQ(mod_par_qzr.mxoph, 4);  // stored only after every array grew
}

}  // namespace
}  // namespace vorn
