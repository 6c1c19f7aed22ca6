// Growth rule, limits per package, growable arrays and their module pattern.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "common/frame/alloc.hpp"
#include "common/frame/garray.hpp"
#include "common/frame/module.hpp"
#include "common/frame/par_qzr.hpp"
#include "common/frame/stop.hpp"
#include "tests/support/stop_capture.hpp"

namespace vorn {
namespace {

// Every test starts from a fresh program: limits at their initial values, no injected failure.
class Frame : public ::testing::Test {
protected:
    // Clearing the limits here matters because mod_par_qzr is program-wide state: a test that grew
    // MXNIV earlier would otherwise leave the next module's arrays created at the grown size.
    void SetUp() override {
        mod_par_qzr.reset();
        mod_alloc::fail_allocation("");
    }
    // Resetting again on the way out keeps grown limits and any injected failing label from
    // reaching the plain TEST cases, which have no SetUp of their own.
    void TearDown() override {
        mod_par_qzr.reset();
        mod_alloc::fail_allocation("");
    }
};

// Builds the growth steps from start by feeding each mxres result back in; the vector begins with
// start, so an n of 0 or 1 still yields that single value.
std::vector<std::int32_t> sequence(std::int32_t start, int n) {
    std::vector<std::int32_t> v{start};
    while (static_cast<int>(v.size()) < n) v.push_back(mod_alloc::mxres(v.back()));
    return v;
}

// The expected values follow truncation of 1.5 n + 1: from 7, 10.5 + 1 = 11.5 gives 11, and from
// 111, 166.5 + 1 = 167.5 gives 167.
TEST(Mxres, GrowthSequencesTruncate) {
    using V = std::vector<std::int32_t>;
    EXPECT_EQ(sequence(1, 12), (V{1, 2, 4, 7, 11, 17, 26, 40, 61, 92, 139, 209}));
    EXPECT_EQ(sequence(3, 5), (V{3, 5, 8, 13, 20}));
    EXPECT_EQ(sequence(111, 4), (V{111, 167, 251, 377}));
}

// Inputs of 1431655765 and above would pass the int32 maximum, so the result is held there; top
// itself maps to top, so repeated growth settles instead of wrapping.
TEST(Mxres, HeldAtLargestDefaultInteger) {
    constexpr std::int32_t top = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(mod_alloc::mxres(1431655763), top - 2);  // 2147483645.5
    EXPECT_EQ(mod_alloc::mxres(1431655764), top);      // 2147483647 exactly
    EXPECT_EQ(mod_alloc::mxres(1431655765), top);      // would be 2147483648.5
    EXPECT_EQ(mod_alloc::mxres(top), top);
}

// Checks both the table of initial values and the live copy after reset: MXNPV starts at 111,
// MXKCO at 3 and every other limit at 1.
TEST_F(Frame, InitialLimits) {
    for (int i = 0; i < kLimitCount; ++i) {
        const Limit l = static_cast<Limit>(i);
        const std::int32_t want = l == Limit::MXNPV ? 111 : l == Limit::MXKCO ? 3 : 1;
        EXPECT_EQ(limit_initial(l), want) << limit_name(l);
        EXPECT_EQ(mod_par_qzr[l], want) << limit_name(l);
    }
    EXPECT_EQ(limit_name(Limit::MXSNV), "MXSNV");
    EXPECT_EQ(limit_name(Limit::NBLMAX), "NBLMAX");
    // Indexing by the enum and the named field reach the same stored value, so a write through one
    // is read through the other.
    mod_par_qzr[Limit::MXOBS] = 40;
    EXPECT_EQ(mod_par_qzr.mxobs, 40);
}

TEST(Limits, PackageSets) {
    const std::vector<Limit> tables{Limit::MXDK, Limit::MXK, Limit::MXKCO, Limit::MXKLI, Limit::MXODK};
    // Collects, in enum order, the names of the limits the package does not carry; the expected
    // lists below rely on that order.
    auto missing = [](Package p) {
        std::vector<std::string> out;
        for (int i = 0; i < kLimitCount; ++i)
            if (!carries(p, static_cast<Limit>(i))) out.emplace_back(limit_name(static_cast<Limit>(i)));
        return out;
    };
    using S = std::vector<std::string>;
    EXPECT_EQ(missing(Package::Kalt), S{"MXSNEV"});
    EXPECT_EQ(missing(Package::Merl), S{"MXSNEV"});
    EXPECT_EQ(missing(Package::Tolvan), S{"MXSNEV"});
    EXPECT_EQ(missing(Package::Brunzel), (S{"MXK", "MXKLI", "MXKCO", "MXODK", "MXDK", "MXATR", "MXATRT"}));
    EXPECT_EQ(missing(Package::Pyxane), (S{"MXSNEV", "MXK", "MXKLI", "MXKCO", "MXODK", "MXDK"}));
    EXPECT_EQ(missing(Package::Fenrik), (S{"MXSNEV", "MXSNB", "MXK", "MXKLI", "MXKCO", "MXODK", "MXDK"}));
    // Dawmer carries no limit at all, while Kalt carries every limit but one, MXSNEV as checked
    // above.
    EXPECT_TRUE(limits_of(Package::Dawmer).empty());
    EXPECT_EQ(limits_of(Package::Kalt).size(), static_cast<std::size_t>(kLimitCount - 1));
}

// Fills an array with a value that encodes its indices, to find every element again after growth.
std::int32_t code(std::int64_t i, std::int64_t j, std::int64_t k = 0) {
    // The +1 keeps every code at 1 or more for nonnegative indices, so a kept element is never
    // mistaken for the zero that growth writes into new ones; code(2, 3, 1) is 20302.
    return static_cast<std::int32_t>(10000 * i + 100 * j + k + 1);
}

// Each member registers itself with the module under its name; an extent is either a fixed number
// or a limit read at creation and growth. Creation labels take the form ALLOC_DEMO_<name> and
// growth labels RESIZE_<limit>_DEMO_<name>, as the failure test expects.
struct mod_com_demo : DataModule {
    mod_com_demo() : DataModule("DEMO") {}
    GArray<std::int32_t, 2> IFF{*this, "IFF", {7, Limit::MXSNV}};
    GArray<double, 3> EMRD{*this, "EMRD", {Limit::MXSNV, Limit::MXSNV, 2}};
    GArray<std::int32_t, 3> NVIB{*this, "NVIB", {10, Limit::MXNIV, 6}};
    // The 4 is the text width of each element, so fresh elements read as four blanks.
    GText<2> V1234{*this, "V1234", 4, {4, Limit::MXNIV}};
    GArray<bool, 1> SEEN{*this, "SEEN", {Limit::MXNIV}};
    // bounds gives this dimension a lower bound of 0 with the limit as its upper bound, so MXATRT
    // 1 means two elements.
    GArray<std::int32_t, 1> INPHT{*this, "INPHT", {bounds(0, Limit::MXATRT)}};
    // The trailing "IFFI" replaces the creation label: a failure injected under that bare name
    // stops alloc_all, since IFFI is sized by MXSNV and the later MXNIV growth never touches it.
    GArray<std::int32_t, 1> IFFI{*this, "IFFI", {Limit::MXSNV}, "IFFI"};
};

// Binds the demo module to Package Kalt; add checks the module's limits against the package, and
// alloc_all, grow_to and resize then reach its arrays.
struct mod_main_demo : GrowthModule {
    mod_com_demo demo;
    mod_main_demo() : GrowthModule(Package::Kalt) { add(demo); }
};

// With every limit at its initial value, fresh storage reads as zero, false or blanks according to
// the element type.
TEST_F(Frame, CreationAtInitialLimits) {
    mod_main_demo m;
    m.alloc_all();
    auto& d = m.demo;
    EXPECT_EQ(d.IFF.extent(1), 7);
    EXPECT_EQ(d.IFF.extent(2), 1);
    EXPECT_EQ(d.INPHT.lower(1), 0);
    EXPECT_EQ(d.INPHT.upper(1), 1);  // (0:1): two elements
    EXPECT_EQ(d.V1234(4, 1).str(), "    ");
    EXPECT_FALSE(d.SEEN(1));
    EXPECT_EQ(d.NVIB(10, 1, 6), 0);
}

TEST_F(Frame, CountReadFromInputMetByRepeatedGrowth) {
    mod_main_demo m;
    m.alloc_all();
    // Twelve levels against MXNIV 1: grown 1 -> 2 -> 4 -> 7 -> 11 -> 17, and no further.
    m.grow_to(Limit::MXNIV, 12);
    EXPECT_EQ(mod_par_qzr.mxniv, 17);
    // Every array with MXNIV in a dimension follows the new limit in that dimension only: NVIB in
    // its middle extent, V1234 in its second, SEEN in its only one.
    EXPECT_EQ(m.demo.NVIB.extent(2), 17);
    EXPECT_EQ(m.demo.V1234.extent(2), 17);
    EXPECT_EQ(m.demo.SEEN.extent(1), 17);
    // A count already within the limit changes nothing; one more than the limit grows once.
    m.grow_to(Limit::MXNIV, 17);
    EXPECT_EQ(mod_par_qzr.mxniv, 17);
    m.grow_to(Limit::MXNIV, 18);
    EXPECT_EQ(mod_par_qzr.mxniv, 26);
    // Other limits and the arrays they size are untouched.
    EXPECT_EQ(mod_par_qzr.mxsnv, 1);
    EXPECT_EQ(m.demo.IFF.extent(2), 1);
}

// One entry at a time: the count goes up by one, the limit grows only when the count passes it, the
// mark follows the largest count and never goes down.
TEST_F(Frame, NextEntryCountsGrowsAndMarks) {
    mod_main_demo m;
    m.alloc_all();
    HighWater mark;
    std::int32_t n = 0;
    // Entry 3 passes limit 2 and grows it to 4, entry 5 passes 4 giving 7, entry 8 passes 7 giving
    // 11; entries within the limit leave it alone.
    const std::int32_t limits[] = {1, 2, 4, 4, 7, 7, 7, 11};  // MXNIV after entries 1..8
    for (std::int32_t want : limits) {
        m.next(Limit::MXNIV, n, mark);
        EXPECT_EQ(mod_par_qzr.mxniv, want) << n;
        EXPECT_EQ(m.demo.NVIB.extent(2), want) << n;
        EXPECT_EQ(mark.value, n);
        // Writing at the new count checks that the array already holds that entry once next
        // returns.
        m.demo.SEEN(n) = true;  // the new entry fits
    }
    // Starting the count again shows the mark keeps its high of 8 while n restarts at 1 and the
    // limit stays 11.
    n = 0;
    m.next(Limit::MXNIV, n, mark);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(mark.value, 8);
    EXPECT_EQ(mod_par_qzr.mxniv, 11);
}

TEST_F(Frame, ItemByItemGrowthKeepsEveryStoredItem) {
    mod_main_demo m;
    m.alloc_all();
    for (int s = 1; s <= 50; ++s) {
        // One growth step each time s passes the limit: 1, 2, 4, 7, 11, 17, 26, 40, and at s = 41
        // the limit becomes 61.
        if (s > mod_par_qzr.mxsnv) m.resize(Limit::MXSNV);
        for (int r = 1; r <= 7; ++r) m.demo.IFF(r, s) = code(r, s);
    }
    EXPECT_EQ(mod_par_qzr.mxsnv, 61);
    // Items 51 to 61 were never written and must read zero after the last growth.
    for (int s = 1; s <= 61; ++s)
        for (int r = 1; r <= 7; ++r) EXPECT_EQ(m.demo.IFF(r, s), s <= 50 ? code(r, s) : 0);
}

// A bare GArray takes its labels from each create and grow call; columns 5 to 7 appear as zeros
// while the 3 by 4 block stays at the same indices.
TEST_F(Frame, RankTwoGrownAlongSecondDimension) {
    GArray<std::int32_t, 2> a;
    a.create("ALLOC_T_A", {3, 4});
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 4; ++j) a(i, j) = code(i, j);
    a.grow("RESIZE_T_A", {3, 7});
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 7; ++j) EXPECT_EQ(a(i, j), j <= 4 ? code(i, j) : 0) << i << "," << j;
}

TEST_F(Frame, RankTwoAndThreeGrownAlongInnerDimensionsKeepOldElements) {
    // EMRD(MXSNV, MXSNV, 2): growing MXSNV moves every column and every plane in storage.
    mod_main_demo m;
    m.alloc_all();
    m.grow_to(Limit::MXSNV, 4);  // 4
    auto& e = m.demo.EMRD;
    // The 0.25 makes each stored value non-integral, so the check also covers the fraction
    // surviving the copy.
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j)
            for (int k = 1; k <= 2; ++k) e(i, j, k) = code(i, j, k) + 0.25;
    // One growth step gives 7 in both MXSNV extents, while the fixed third extent stays 2.
    m.resize(Limit::MXSNV);  // 7
    ASSERT_EQ(e.extent(1), 7);
    ASSERT_EQ(e.extent(2), 7);
    ASSERT_EQ(e.extent(3), 2);
    for (int i = 1; i <= 7; ++i)
        for (int j = 1; j <= 7; ++j)
            for (int k = 1; k <= 2; ++k) {
                const double want = (i <= 4 && j <= 4) ? code(i, j, k) + 0.25 : 0.0;
                EXPECT_EQ(e(i, j, k), want) << i << "," << j << "," << k;
            }

    // NVIB(10, MXNIV, 6) grown along its middle dimension; V1234(4, MXNIV) texts, SEEN logicals.
    auto& n = m.demo.NVIB;
    for (int i = 1; i <= 10; ++i)
        for (int k = 1; k <= 6; ++k) n(i, 1, k) = code(i, 1, k);
    m.demo.V1234(2, 1) = "3";
    m.demo.SEEN(1) = true;
    // Count 3 passes limit 2, so growth runs twice.
    m.grow_to(Limit::MXNIV, 3);  // 1 -> 2 -> 4
    for (int i = 1; i <= 10; ++i)
        for (int j = 1; j <= 4; ++j)
            for (int k = 1; k <= 6; ++k) EXPECT_EQ(n(i, j, k), j == 1 ? code(i, 1, k) : 0) << i << j << k;
    // The text keeps its content and its blank padding to width 4 through the move.
    EXPECT_EQ(m.demo.V1234(2, 1).str(), "3   ");
    for (int j = 2; j <= 4; ++j) {
        EXPECT_EQ(m.demo.V1234(2, j).str(), "    ");
        EXPECT_FALSE(m.demo.SEEN(j));
    }
    EXPECT_TRUE(m.demo.SEEN(1));
}

TEST_F(Frame, LowerBoundZeroAndRankSeven) {
    mod_main_demo m;
    m.alloc_all();
    m.demo.INPHT(0) = 5;
    m.demo.INPHT(1) = 6;
    // One step from MXATRT 1 to 2 raises only the upper bound; the lower bound stays 0 and old
    // entries keep their indices.
    m.resize(Limit::MXATRT);  // (0:2)
    EXPECT_EQ(m.demo.INPHT.upper(1), 2);
    EXPECT_EQ(m.demo.INPHT(0), 5);
    EXPECT_EQ(m.demo.INPHT(1), 6);
    EXPECT_EQ(m.demo.INPHT(2), 0);

    GArray<double, 7> w;
    // The fourth dimension runs 0 to 1; the growth below changes only the sixth extent, from 2 to
    // 3.
    w.create("ALLOC_T_W", {2, 2, 2, bounds(0, 1), 2, 2, 2});
    w(2, 1, 2, 0, 1, 2, 2) = 1.5;
    w(1, 2, 1, 1, 2, 1, 1) = -3.0;
    w.grow("RESIZE_T_W", {2, 2, 2, bounds(0, 1), 2, 3, 2});
    EXPECT_EQ(w(2, 1, 2, 0, 1, 2, 2), 1.5);
    EXPECT_EQ(w(1, 2, 1, 1, 2, 1, 1), -3.0);
    // Summing raw storage shows 1.5 and -3.0 are the only nonzero values: growth added zeros and
    // copied nothing twice.
    double sum = 0;
    for (std::int64_t k = 0; k < w.size(); ++k) sum += w.data()[k];
    EXPECT_EQ(sum, -1.5);
}

TEST_F(Frame, TextElementsCutAndPad) {
    // The argument is the text width: assignment cuts a longer value to 5 characters and pads a
    // shorter one with blanks.
    GText<1> t(5);
    t.create("ALLOC_T_T", {2});
    t(1) = "ABCDEFG";
    t(2) = "XY";
    EXPECT_EQ(t(1).str(), "ABCDE");
    EXPECT_EQ(t(2).str(), "XY   ");
    t.grow("RESIZE_T_T", {3});
    EXPECT_EQ(t(1).str(), "ABCDE");
    EXPECT_EQ(t(3).str(), "     ");
}

TEST_F(Frame, EmptyExtentsAndCheckedAccess) {
    GArray<std::int32_t, 2> a;
    // A zero extent still counts as allocated, with no elements; at then throws for any index, as
    // it does on an array never created.
    a.create("ALLOC_T_E", {3, 0});
    EXPECT_TRUE(a.allocated());
    EXPECT_EQ(a.size(), 0);
    a.create("ALLOC_T_E", {3, -4});  // below 1: empty
    EXPECT_EQ(a.extent(2), 0);
    EXPECT_THROW(a.at(1, 1), std::out_of_range);
    // Growing out of the empty shape zero-fills all six new elements; at checks each index against
    // both bounds of its dimension.
    a.grow("RESIZE_T_E", {3, 2});
    EXPECT_EQ(a.at(3, 2), 0);
    EXPECT_THROW(a.at(4, 1), std::out_of_range);
    EXPECT_THROW(a.at(0, 1), std::out_of_range);
    EXPECT_THROW(a.at(1, 3), std::out_of_range);
    GArray<double, 1> never;
    EXPECT_THROW(never.at(1), std::out_of_range);
}

// A bound one above its limit, and growth labels that do not follow the topic pattern.
TEST_F(Frame, LimitPlusOneAndOwnGrowthLabels) {
    struct mod_com_blk : DataModule {
        mod_com_blk() : DataModule("BLK") {}
        // plus sets the extent to MXOPH + 1, which is 2 at start and 5 after two steps; the fifth
        // argument is the growth label, reported exactly as written.
        GArray<std::int32_t, 1> NUMI{*this, "NUMI", {plus(Limit::MXOPH, 1)}, {}, "RESIZE_MXOPH_BKL_NUMI"};
        GArray<double, 2> H{*this, "H", {Limit::MXDIMS, Limit::MXDIMS}, {}, "RESIZE_MXDIMS_BLK"};
        GArray<double, 1> EL{*this, "EL", {Limit::MXELMD}};
    };
    struct mod_main_blk : GrowthModule {
        mod_com_blk b;
        mod_main_blk() : GrowthModule(Package::Pyxane) { add(b); }
    } m;
    m.alloc_all();
    EXPECT_EQ(m.b.NUMI.extent(1), 2);
    m.b.NUMI(1) = 1;
    m.b.NUMI(2) = 9;
    m.grow_to(Limit::MXOPH, 4);  // 1 -> 2 -> 4
    ASSERT_EQ(m.b.NUMI.extent(1), 5);
    EXPECT_EQ(m.b.NUMI(1), 1);
    EXPECT_EQ(m.b.NUMI(2), 9);  // entry old limit + 1 kept
    EXPECT_EQ(m.b.NUMI(5), 0);

    using test::stop_output;
    const std::string tail = " !!! ERR_ALLOC : STOP ON ERROR\n";
    // Failure is injected by label: the stop output shows status 5020 and that label, and H's own
    // label, which names no array, is reported as given.
    mod_alloc::fail_allocation("RESIZE_MXOPH_BKL_NUMI");
    EXPECT_EQ(stop_output([&] { m.resize(Limit::MXOPH); }),
              " !!! ERROR : 5020\n     WHILE ALLOCATING ARRAY : RESIZE_MXOPH_BKL_NUMI\n" + tail);
    mod_alloc::fail_allocation("RESIZE_MXDIMS_BLK");
    EXPECT_EQ(stop_output([&] { m.resize(Limit::MXDIMS); }),
              " !!! ERROR : 5020\n     WHILE ALLOCATING ARRAY : RESIZE_MXDIMS_BLK\n" + tail);
    mod_alloc::fail_allocation("RESIZE_MXELMD_BLK_EL");  // the pattern where no label is given
    EXPECT_EQ(stop_output([&] { m.resize(Limit::MXELMD); }),
              " !!! ERROR : 5020\n     WHILE ALLOCATING ARRAY : RESIZE_MXELMD_BLK_EL\n" + tail);
    mod_alloc::fail_allocation("ALLOC_BLK_NUMI");  // creation keeps the pattern
    EXPECT_EQ(stop_output([&] { m.alloc_all(); }),
              " !!! ERROR : 5020\n     WHILE ALLOCATING ARRAY : ALLOC_BLK_NUMI\n" + tail);
}

// A bound that is a multiple of its limit plus a number (a table of 2n+1 points about a centre) follows
// its limit through every growth and keeps its contents by index.
TEST_F(Frame, MultipleOfLimitFollowsGrowth) {
    struct mod_com_app : DataModule {
        mod_com_app() : DataModule("APP") {}
        // times gives 2 * MXNMI + 1, which is 3 at start and 15 at MXNMI 7; SP adds 2 instead,
        // giving 4 and 16.
        GArray<double, 1> FA{*this, "FA", {times(2, Limit::MXNMI, 1)}};
        GArray<double, 1> SP{*this, "SP", {times(2, Limit::MXNMI, 2)}};
    };
    struct mod_main_app : GrowthModule {
        mod_com_app a;
        mod_main_app() : GrowthModule(Package::Fenrik) { add(a); }
    } m;
    m.alloc_all();
    EXPECT_EQ(m.a.FA.extent(1), 3);
    EXPECT_EQ(m.a.SP.extent(1), 4);
    m.a.FA(3) = 7.0;
    m.grow_to(Limit::MXNMI, 5);  // 1 -> 2 -> 4 -> 7
    EXPECT_EQ(mod_par_qzr.mxnmi, 7);
    EXPECT_EQ(m.a.FA.extent(1), 15);
    EXPECT_EQ(m.a.SP.extent(1), 16);
    // FA(3) keeps its index rather than moving to the centre of the wider table.
    EXPECT_EQ(m.a.FA(3), 7.0);
    EXPECT_EQ(m.a.FA(15), 0.0);
    using test::stop_output;
    // SP has no growth label of its own, so the RESIZE_<limit>_<module>_<name> pattern applies.
    mod_alloc::fail_allocation("RESIZE_MXNMI_APP_SP");
    EXPECT_EQ(stop_output([&] { m.resize(Limit::MXNMI); }),
              " !!! ERROR : 5020\n     WHILE ALLOCATING ARRAY : RESIZE_MXNMI_APP_SP\n !!! ERR_ALLOC : STOP ON ERROR\n");
}

TEST_F(Frame, GrowthModuleRefusesLimitsOutsideItsPackage) {
    struct mod_com_vib : DataModule {
        mod_com_vib() : DataModule("VIB") {}
        GArray<std::int32_t, 1> ICODE{*this, "ICODE", {Limit::MXSNEV}};
    };
    mod_com_vib v;
    // Brunzel carries MXSNEV, so adding the module is accepted; Kalt lacks it, and both add and a
    // direct resize of that limit throw logic_error rather than stopping.
    GrowthModule brunzel(Package::Brunzel);
    EXPECT_NO_THROW(brunzel.add(v));
    GrowthModule kalt(Package::Kalt);
    EXPECT_THROW(kalt.add(v), std::logic_error);
    EXPECT_THROW(kalt.resize(Limit::MXSNEV), std::logic_error);
}

TEST_F(Frame, AllocationFailureReportsStatusAndLabel) {
    struct Case {
        std::string fail;  // injected failing label
        std::string out;
    };
    const std::string tail = " !!! ERR_ALLOC : STOP ON ERROR\n";
    // The three cases fail at creation under the pattern label, at creation under IFFI's own
    // label, and during MXNIV growth under the growth pattern.
    const std::vector<Case> cases{
        {"ALLOC_DEMO_EMRD", " !!! ERROR : 5020\n     WHILE ALLOCATING ARRAY : ALLOC_DEMO_EMRD\n" + tail},
        {"IFFI", " !!! ERROR : 5020\n     WHILE ALLOCATING ARRAY : IFFI\n" + tail},
        {"RESIZE_MXNIV_DEMO_V1234", " !!! ERROR : 5020\n     WHILE ALLOCATING ARRAY : RESIZE_MXNIV_DEMO_V1234\n" + tail},
    };
    for (const Case& c : cases) {
        // SetUp runs only once for the whole test, so each case clears the limits itself before a
        // fresh module is built.
        mod_par_qzr.reset();
        mod_alloc::fail_allocation(c.fail);
        mod_main_demo m;
        EXPECT_EQ(test::stop_output([&] {
                      m.alloc_all();
                      m.grow_to(Limit::MXNIV, 5);
                  }),
                  c.out);
    }
    // The failing growth leaves the limit at its old value (it is stored only after every array grew).
    EXPECT_EQ(mod_par_qzr.mxniv, 1);
}

#if !defined(__SANITIZE_ADDRESS__)
// Without the hook: storage that the system refuses (2^62 bytes) is reported as 5020. (The address
// sanitizer aborts on such a request instead of refusing it, so this case runs in plain builds only.)
TEST_F(Frame, StorageRefusedIs5020) {
    GArray<double, 2> w;
    // 2^30 by 2^29 doubles is 2^62 bytes, which fits in int64, so the size check passes; the
    // refusal comes from the allocation itself and leaves w unallocated.
    EXPECT_EQ(test::stop_output([&] { w.create("ALLOC_T_REFUSED", {std::int64_t{1} << 30, std::int64_t{1} << 29}); }),
              " !!! ERROR : 5020\n     WHILE ALLOCATING ARRAY : ALLOC_T_REFUSED\n !!! ERR_ALLOC : STOP ON ERROR\n");
    EXPECT_FALSE(w.allocated());
}
#endif

TEST_F(Frame, SizeBeyondSignedSixtyFourBitsIs5014) {
    const std::int64_t big = std::int64_t{1} << 31;
    // 2^31 * 2^31 = 2^62 elements fit in int64, but not times 8 bytes.
    const std::int64_t e2[] = {big, big};
    // storage_bytes multiplies the extents and the element size, and returns -1 once the product
    // passes int64: 2^62 elements times 8 bytes is 2^65.
    EXPECT_EQ(storage_bytes(e2, 2, 8), -1);
    EXPECT_EQ(storage_bytes(e2, 2, 1), std::int64_t{1} << 62);
    const std::int64_t e3[] = {big, big, 4};
    // 2^62 times 4 is 2^64, one bit past the signed range.
    EXPECT_EQ(storage_bytes(e3, 3, 1), -1);
    const std::int64_t e0[] = {big, 0, big};
    // Any zero extent gives 0 bytes, however large the other extents are.
    EXPECT_EQ(storage_bytes(e0, 3, 8), 0);

    GArray<double, 7> w;
    const std::int64_t n = 1000;
    // 1000^7 is 10^21 elements, past the int64 maximum of about 9.2 * 10^18, so the stop reports
    // 5014 instead of 5020.
    EXPECT_EQ(test::stop_output([&] { w.create("ALLOC_T_HUGE", {n, n, n, n, n, n, n}); }),
              " !!! ERROR : 5014\n     WHILE ALLOCATING ARRAY : ALLOC_T_HUGE\n !!! ERR_ALLOC : STOP ON ERROR\n");

    // Growth of an empty array along a huge fixed extent: overflow only once the grown dimension opens.
    GArray<std::int32_t, 2> a;
    // A zero extent makes 2^62 by 0 a legal empty array; growing that extent to 2 gives 2^63
    // elements, just past int64.
    a.create("ALLOC_T_A", {std::int64_t{1} << 62, 0});
    // The trailing blanks in the given label are dropped from the message.
    EXPECT_EQ(test::stop_output([&] { a.grow("RESIZE_MXSNV_T_A   ", {std::int64_t{1} << 62, 2}); }),
              " !!! ERROR : 5014\n     WHILE ALLOCATING ARRAY : RESIZE_MXSNV_T_A\n !!! ERR_ALLOC : STOP ON ERROR\n");
}

}  // namespace
}  // namespace vorn
