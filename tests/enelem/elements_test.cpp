// Coefficient table look-up, element lists of one operator, and the growth module of enelem.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "common/coupling/facto.hpp"
#include "common/cubic/gcoef.hpp"
#include "common/cubic/octahedral.hpp"
#include "common/frame/alloc.hpp"
#include "common/reduced/oscillator.hpp"
#include "packages/Tolvan/prog/mod/mod_com_sy.hpp"
#include "packages/Tolvan/prog/mod/mod_main_enelem.hpp"
#include "packages/Tolvan/prog/ssp/c4v.hpp"
#include "packages/Tolvan/prog/ssp/elements.hpp"
#include "tests/support/stop_capture.hpp"
#include "tests/support/tolvan_basis.hpp"

namespace vorn::tolvan {
namespace {

// Each test gets a module with all arrays allocated from the reset limits. TearDown resets the
// limits again so later fixtures start from the same state.
class Module : public ::testing::Test {
protected:
    void SetUp() override {
        mod_par_qzr.reset();
        mod_alloc::fail_allocation("");
        m_.alloc_all();
    }
    void TearDown() override {
        mod_par_qzr.reset();
        mod_alloc::fail_allocation("");
    }
    // A table of keys (ascending) with the values 1, 2, 3, ...
    void table(const std::vector<int>& keys) {
        m_.grow_to(Limit::MXK, static_cast<int>(keys.size()));
        for (std::size_t k = 0; k < keys.size(); ++k) {
            m_.enelem.IKX(static_cast<int>(k + 1)) = keys[k];
            // Entry k holds k, so a lookup result names the position it came from.
            m_.enelem.VK(static_cast<int>(k + 1)) = static_cast<double>(k + 1);
        }
        // NBKC bounds the search, so entries beyond it are not found.
        m_.enelem.NBKC = static_cast<int>(keys.size());
    }
    mod_main_enelem m_;
};

TEST_F(Module, LookupFindsFirstLastAndMiddleKeys) {
    // Keys of (K 4, G 1, n 0) between species (j bra, i ket) with multiplicity indices (m bra, k ket).
    std::vector<int> keys;
    // Nine keys come from k and mb in 0..2. kcub_key takes k before mb, while xkub_ below takes mb
    // before k.
    for (int k = 0; k < 3; ++k)
        for (int mb = 0; mb < 3; ++mb) keys.push_back(static_cast<int>(kcub_key(k, mb, 0, 4, 1, 4, 4)));
    // Sorted because the table is filled in ascending key order.
    std::sort(keys.begin(), keys.end());
    // Every prefix of the keys, 1 to 9 long, is tested, so each key is first, middle and last in
    // some table.
    for (std::size_t size = 1; size <= keys.size(); ++size) {
        table(std::vector<int>(keys.begin(), keys.begin() + static_cast<long>(size)));
        for (std::size_t p = 0; p < size; ++p) {
            // k is read from the digits from 10^7 up and mb from the two digits at 10^5, the key
            // layout this test relies on.
            const int k = keys[p] / 10000000, mb = keys[p] / 100000 % 100;
            EXPECT_EQ(xkub_(m_.enelem, 4, 0, mb, k, 1, 4, 4), static_cast<double>(p + 1)) << size << " " << p;
        }
        // Absent: another class, and a key beyond the last.
        EXPECT_EQ(xkub_(m_.enelem, 4, 1, 0, 0, 1, 4, 4), 0.0);
        // Indices 9 and 9 make a key above every stored one.
        EXPECT_EQ(xkub_(m_.enelem, 4, 0, 9, 9, 1, 4, 4), 0.0);
    }
    // With NBKC 0 nothing is searched, and the lookup gives 0.
    m_.enelem.NBKC = 0;
    EXPECT_EQ(xkub_(m_.enelem, 4, 0, 0, 0, 1, 4, 4), 0.0);
}

TEST_F(Module, LookupExchangesBraAndKetWithTheSignOfTheClass) {
    // Stored: bra F2 (5) index 1, ket F1 (4) index 0 of (K, G E, n 0).
    for (int K : {3, 4}) {
        // Each table holds one entry, so any nonzero result has to come from it.
        table({static_cast<int>(kcub_key(0, 1, 0, K, 3, 5, 4))});
        EXPECT_EQ(xkub_(m_.enelem, K, 0, 1, 0, 3, 5, 4), 1.0);
        // Bra F1 index 0, ket F2 index 1: PC(E) PC(F1) PC(F2) (-1)^K = -(-1)^K.
        EXPECT_EQ(xkub_(m_.enelem, K, 0, 0, 1, 3, 4, 5), K % 2 == 0 ? -1.0 : 1.0) << K;
        // Equal species: no exchange and no sign; the indices stay where they are.
        table({static_cast<int>(kcub_key(1, 0, 0, K, 1, 4, 4))});
        // The entry is stored with bra index 0 and ket index 1. Only that order is found, and the
        // swapped indices give 0.
        EXPECT_EQ(xkub_(m_.enelem, K, 0, 0, 1, 1, 4, 4), 1.0);
        EXPECT_EQ(xkub_(m_.enelem, K, 0, 1, 0, 1, 4, 4), 0.0);
    }
}

TEST_F(Module, GrowingTheReducedElementsKeepsEveryOperator) {
    // Row 1 of EMRV, KOR and LIR is filled for three vibrational operators. The resize grows the
    // first extent of all three arrays.
    m_.grow_to(Limit::MXOPVH, 3);
    for (int v = 1; v <= 3; ++v) {
        m_.enelem.EMRV(1, v) = v + 0.5;
        m_.enelem.KOR(1, v) = v;
        m_.enelem.LIR(1, v) = 10 + v;
    }
    m_.resize_mxemr();
    ASSERT_EQ(mod_par_qzr.mxemr, 2);
    for (int v = 1; v <= 3; ++v) {
        EXPECT_EQ(m_.enelem.EMRV(1, v), v + 0.5);
        EXPECT_EQ(m_.enelem.KOR(1, v), v);
        EXPECT_EQ(m_.enelem.LIR(1, v), 10 + v);
        // Row 2 is new and has to be zero in both the double and the integer arrays.
        EXPECT_EQ(m_.enelem.EMRV(2, v), 0.0);
        EXPECT_EQ(m_.enelem.LIR(2, v), 0);
    }
}

TEST_F(Module, AllocationLabels) {
    // For resize_mxk the failing array is IND1. resize_mxsnv reports matri's EMRD, so enelem's
    // MXSNV growth covers the shared matrix.
    mod_alloc::fail_allocation("RESIZE_MXK_ENELEM_IND1");
    std::string out = test::stop_output([&] { m_.resize_mxk(); });
    EXPECT_NE(out.find("WHILE ALLOCATING ARRAY : RESIZE_MXK_ENELEM_IND1"), std::string::npos) << out;
    mod_alloc::fail_allocation("RESIZE_MXSNV_MATRI_EMRD");
    out = test::stop_output([&] { m_.resize_mxsnv(); });
    EXPECT_NE(out.find("WHILE ALLOCATING ARRAY : RESIZE_MXSNV_MATRI_EMRD"), std::string::npos) << out;
    mod_par_qzr.reset();
    // A fresh module after the limits are reset makes alloc_all run from the start, so the ALLOC
    // label of NVCOD is reached.
    mod_main_enelem fresh;
    mod_alloc::fail_allocation("ALLOC_ENELEM_NVCOD");
    out = test::stop_output([&] { fresh.alloc_all(); });
    EXPECT_NE(out.find("WHILE ALLOCATING ARRAY : ALLOC_ENELEM_NVCOD"), std::string::npos) << out;
}

// Element lists on the generated tables: two sublevels of species A1 and B1 with different labels.
class Elements : public Module {
protected:
    // The G-coefficient tables of the build, loaded once; a missing table fails every test here.
    void SetUp() override {
        Module::SetUp();
        // Being static, the load runs at the first SetUp only. Its status is checked on every
        // SetUp, so a failed load fails each test and not just the first.
        static const test::Captured load = test::capture_stop([] {
            cubic::mod_com_lg::lectg(12, Package::Tolvan, Stop());
            facto_();
        });
        ASSERT_EQ(load.status, 0) << load.out;
    }
    // The block's codes, and EMRD with every element set.
    int block(int j, int ic, const std::vector<test::TolvanSublevel>& sv) {
        // Each entry holds the vibrational and rotational codes of one function of the block for
        // this J and C.
        const auto codes = test::tolvan_block(sv, j, ic);
        const int n = static_cast<int>(codes.size());
        // MXDIMS is grown to the function count before NVCOD and NRCOD are written.
        m_.grow_to(Limit::MXDIMS, n);
        for (int k = 1; k <= n; ++k) {
            m_.enelem.NVCOD(k) = codes[static_cast<std::size_t>(k - 1)][0];
            m_.enelem.NRCOD(k) = codes[static_cast<std::size_t>(k - 1)][1];
        }
        // EMRD is 1.0 for every pair of sublevels, so each pair has a reduced element unless a
        // test zeroes it.
        m_.grow_to(Limit::MXSNV, static_cast<int>(sv.size()));
        for (int r = 1; r <= static_cast<int>(sv.size()); ++r)
            for (int c = 1; c <= static_cast<int>(sv.size()); ++c) m_.matri.EMRD(r, c) = 1.0;
        return n;
    }
    void operators(const std::vector<int>& icodr) {
        m_.grow_to(Limit::MXOPH, static_cast<int>(icodr.size()));
        for (std::size_t o = 0; o < icodr.size(); ++o) m_.enelem.ICODR(static_cast<int>(o + 1)) = icodr[o];
        // calk_ and calem_ read the operator codes through ICODR and NBOPH.
        // TableHoldsEveryClassOnceInKeyOrder changes the table only by changing these.
        m_.enelem.NBOPH = static_cast<int>(icodr.size());
    }
};

TEST_F(Elements, ScalarOperatorCouplesOnlyFunctionsSharingLabelsAndRotation) {
    // Sublevels 1 and 2 have the same labels, and sublevel 3 differs from both.
    const std::vector<test::TolvanSublevel> sv = {{1, 0, 1}, {1, 0, 1}, {0, 1, 1}};
    operators({101});
    for (int j : {3, 7}) {
        // The coefficient table is rebuilt for each J before the blocks of that J are listed.
        calk_(m_, j);
        for (int ic = 1; ic <= 5; ++ic) {
            const int n = block(j, ic, sv);
            calem_(m_, j, ic, n, 101, 1);
            int diagonal = 0;
            for (int k = 1; k <= m_.enelem.NBELM; ++k) {
                const int a = m_.enelem.NVCOD(m_.enelem.LI(k)), b = m_.enelem.NVCOD(m_.enelem.KO(k));
                // Coupled functions agree in the last three digits of NVCOD and in NRCOD without
                // its last digit.
                EXPECT_EQ(a % 1000, b % 1000);
                EXPECT_EQ(m_.enelem.NRCOD(m_.enelem.LI(k)) / 10, m_.enelem.NRCOD(m_.enelem.KO(k)) / 10);
                // Only the lower triangle is listed, ordered by row and then by column within a
                // row.
                EXPECT_GE(m_.enelem.LI(k), m_.enelem.KO(k));
                if (k > 1) {
                    const bool ordered = m_.enelem.LI(k) > m_.enelem.LI(k - 1) ||
                                         (m_.enelem.LI(k) == m_.enelem.LI(k - 1) && m_.enelem.KO(k) > m_.enelem.KO(k - 1));
                    EXPECT_TRUE(ordered) << k;
                }
                if (m_.enelem.LI(k) == m_.enelem.KO(k)) {
                    ++diagonal;
                    EXPECT_NEAR(m_.enelem.H(k), 1.0, 1e-12);
                }
            }
            EXPECT_EQ(diagonal, n);
            // Sublevels 1 and 2 share their labels: one element between each pair of their functions
            // with the same rotational function; sublevel 3 couples to neither.
            EXPECT_EQ(m_.enelem.NBELM, n + n / 3) << "J " << j << " C " << ic;
        }
    }
}

TEST_F(Elements, RankFourA1TensorCouplesOnlyEqualMultiplicityIndices) {
    const std::vector<test::TolvanSublevel> sv = {{0, 0, 1}};
    operators({44101});
    const int j = 12;  // two A1 functions (indices 0 and 1), several E, F1, F2
    calk_(m_, j);
    for (int ic = 1; ic <= 5; ++ic) {
        const int n = block(j, ic, sv);
        calem_(m_, j, ic, n, 44101, 1);
        EXPECT_GT(m_.enelem.NBELM, 0);
        // NRCOD / 100 is the multiplicity index, the same field every_pair reads as mi.
        for (int k = 1; k <= m_.enelem.NBELM; ++k)
            EXPECT_EQ(m_.enelem.NRCOD(m_.enelem.LI(k)) / 100, m_.enelem.NRCOD(m_.enelem.KO(k)) / 100);
    }
}

TEST_F(Elements, TableHoldsEveryClassOnceInKeyOrder) {
    // A repeated class adds nothing: the table of {44101, 101, 44101, 44301} is that of {101, 44301, 44101}.
    operators({44101, 101, 44101, 44301});
    calk_(m_, 6);
    // The table size from the list with the repeat is kept to compare with the reordered list.
    const int nb = m_.enelem.NBKC;
    ASSERT_GT(nb, 0);
    std::vector<int> keys;
    std::vector<double> values;
    for (int p = 1; p <= nb; ++p) {
        keys.push_back(m_.enelem.IKX(p));
        values.push_back(m_.enelem.VK(p));
        if (p > 1) {
            // Strictly ascending keys also mean no class is stored twice.
            EXPECT_LT(m_.enelem.IKX(p - 1), m_.enelem.IKX(p));
        }
        // Rank 0 with A1, or rank 4 with A1 or E, multiplicity index 0.
        const int K = m_.enelem.IKX(p) / 1000 % 10, G = m_.enelem.IKX(p) / 100 % 10, n = m_.enelem.IKX(p) / 10000 % 10;
        EXPECT_TRUE((K == 0 && G == 1) || (K == 4 && (G == 1 || G == 3))) << m_.enelem.IKX(p);
        EXPECT_EQ(n, 0);
        EXPECT_GT(std::abs(m_.enelem.VK(p)), 1e-20);
    }
    // The same classes without the repeat and in another order must give the same table, key for
    // key and value for value.
    operators({101, 44301, 44101});
    calk_(m_, 6);
    ASSERT_EQ(m_.enelem.NBKC, nb);
    for (int p = 1; p <= nb; ++p) {
        EXPECT_EQ(m_.enelem.IKX(p), keys[static_cast<std::size_t>(p - 1)]);
        EXPECT_EQ(m_.enelem.VK(p), values[static_cast<std::size_t>(p - 1)]);
    }
}

// Every pair of functions of the block, row by row, with the same factors: the element list that calem_
// must give, whatever pairs it leaves out as unable to give an element.
std::vector<std::tuple<int, int, double>> every_pair(const mod_main_enelem& m, int j, int ic, int nfb, int icodr,
                                                     int igav) {
    using mod_com_sy::DC;
    using mod_com_sy::DC4;
    using mod_com_sy::PC4V;
    const auto& e = m.enelem;
    // icodr is read digit by digit. For example, 44101 gives om 4, K 4, G 1, n 0, g 1, and 20101
    // gives om 2, K 0, G 1, n 0, g 1.
    const int om = icodr / 10000, K = icodr / 1000 % 10, G = icodr / 100 % 10, n = icodr / 10 % 10, g = icodr % 10;
    // Only rank 0 takes this extra factor. Its power is icodr / 20000, which is 0 for 101 and 1
    // for 20101.
    const double f = K == 0 ? std::sqrt(DC[static_cast<std::size_t>(igav)]) * std::pow(-0.4330127018, icodr / 20000) : 1.0;
    // sj is (-1)^J and enters both w and the rank-0 term.
    const double sj = j % 2 == 0 ? 1.0 : -1.0;
    const double w = sj * emrro_(om, K, j) / std::sqrt(DC4[static_cast<std::size_t>(g)]);
    auto pc = [](int s) { return PC4V[static_cast<std::size_t>(s)]; };
    std::vector<std::tuple<int, int, double>> out;
    // Rows i from 1 and columns k up to i, the same lower-triangle order in which the lists are
    // compared.
    for (int i = 1; i <= nfb; ++i)
        for (int k = 1; k <= i; ++k) {
            const int vi = e.NVCOD(i), vk = e.NVCOD(k), ri = e.NRCOD(i), rk = e.NRCOD(k);
            // The vibrational species is the last digit of NVCOD. From NRCOD, the hundreds and up
            // are the multiplicity index, the tens the cubic species and the units the C4v
            // species.
            const int ci = vi % 10, ck = vk % 10, mi = ri / 100, mk = rk / 100, pi = ri / 10 % 10, pk = rk / 10 % 10,
                      qi = ri % 10, qk = rk % 10;
            // vi / 1000 picks the sublevel row and column of EMRD.
            const double emr = m.matri.EMRD(vi / 1000, vk / 1000);
            // Pairs whose sublevels have no reduced element give nothing, like the entry zeroed in
            // ListsEqualTheListsOfEveryPair.
            if (emr == 0.0) continue;
            double x = 0.0, s = 0.0;
            if (K != 0) {
                s = sxc1c4_(qi, ic, ci, ck, g, qk);
                // Rank 4 with G 1 also needs equal multiplicity indices, the rule
                // RankFourA1TensorCouplesOnlyEqualMultiplicityIndices checks.
                if (s == 0.0 || (K == 4 && G == 1 && mi != mk)) continue;
                x = xkub_(e, K, n, mi, mk, G, pi, pk);
            } else {
                // Rank 0 needs equal vibrational labels, multiplicity indices and cubic species.
                // It then uses closed forms in place of the table lookup and the recoupling
                // symbol.
                if (vi % 1000 / 10 != vk % 1000 / 10 || mi != mk || pi != pk) continue;
                x = sj * std::sqrt(DC[static_cast<std::size_t>(pi)] / (2.0 * j + 1.0));
                s = pc(qi) * pc(ic) * pc(ci) / std::sqrt(DC4[static_cast<std::size_t>(qk)] * DC4[static_cast<std::size_t>(ck)]);
            }
            const double a = akprim_(G, pi, pk, 1, 1, 1, g, qi, qk);
            const double v = x * (emr * w * s * a) * pc(ci) * pc(qk) * pc(ic) * pc(g);
            // Only nonzero products enter the list, so a pair that calem_ leaves out has to give
            // zero here.
            if (v != 0.0) out.emplace_back(i, k, v * f);
        }
    return out;
}

TEST_F(Elements, ListsEqualTheListsOfEveryPair) {
    // Sublevels 2 and 4 are the same, so some pairs of different sublevels share labels.
    const std::vector<test::TolvanSublevel> sv = {{0, 0, 1}, {1, 0, 5}, {0, 1, 3}, {1, 0, 5}};
    // The codes cover ranks 0, 3 and 4, om values 0, 2 and 4, and several G, n and g digits.
    const std::vector<int> ops = {101, 20101, 44101, 44301, 44303, 44401, 44405, 44501, 44504, 44505, 24301, 23405};
    operators(ops);
    for (int j : {0, 1, 5, 12}) {
        calk_(m_, j);
        for (int ic = 1; ic <= 5; ++ic) {
            const int n = block(j, ic, sv);
            // This is set after block fills EMRD with 1.0, so this one entry stays zero for every
            // operator of the block.
            m_.matri.EMRD(2, 3) = 0.0;  // one pair of sublevels without a reduced element
            for (int icodr : ops) {
                // igav 3 is passed to both calem_ and every_pair, so the rank-0 factor matches.
                calem_(m_, j, ic, n, icodr, 3);
                const auto want = every_pair(m_, j, ic, n, icodr, 3);
                // Asserting the sizes first keeps the loop below from indexing past want.
                ASSERT_EQ(static_cast<std::size_t>(m_.enelem.NBELM), want.size()) << "J " << j << " C " << ic << " " << icodr;
                for (int k = 1; k <= m_.enelem.NBELM; ++k) {
                    const auto& [li, ko, h] = want[static_cast<std::size_t>(k - 1)];
                    EXPECT_EQ(m_.enelem.LI(k), li);
                    EXPECT_EQ(m_.enelem.KO(k), ko);
                    // The comparison is exact, so regrouping the factors in either calem_ or
                    // every_pair can break it even when the values agree to rounding.
                    EXPECT_EQ(m_.enelem.H(k), h) << "J " << j << " C " << ic << " " << icodr;
                }
            }
        }
    }
}

}  // namespace
}  // namespace vorn::tolvan
