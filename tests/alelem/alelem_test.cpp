// alelem runs on small polyads of a C3v molecule with integer J: the nesting and counts of PO_, the
// selection rules, a scalar operator that must come out as a multiple of the identity, linearity in the
// model's reduced elements, the same-polyad run through the copied lower blocks, and every stop.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "common/fio/records.hpp"
#include "common/model/fn_file.hpp"
#include "tests/support/element_records.hpp"
#include "tests/support/program_run.hpp"
#include "tests/support/pyxane_fn.hpp"
#include "tests/support/pyxane_mp.hpp"

namespace vorn {
namespace {

using Element = test::ElementTriple;
// (JS, ICS, JI, IOP) -> the elements of that operator record.
using Key = std::tuple<int, int, int, int>;

struct PoFile {
    int header_records = 0;
    int nbotr = 0;
    int upper_records = 0;
    std::map<std::pair<int, int>, int> pairs_per_upper;        // (JS, ICS) -> block-pair records
    std::map<std::pair<int, int>, int> nfbs;                   // (JS, ICS) -> NFBS
    std::map<Key, std::vector<Element>> ops;
    std::map<Key, int> ilg;
    bool complete = true;
};

// Follows the nesting of PO_: header up to the NBOTR record (28 bytes), then upper, pair, operator records.
PoFile read_po(const std::string& path, int jmax) {
    PoFile f;
    fio::RecordReader r;
    EXPECT_TRUE(r.open(path));
    const test::ElementHeadCount head = test::read_element_head(r);
    f.header_records = head.records;
    f.nbotr = head.nbotr;
    fio::Record rec;
    for (int js = 0; js <= jmax; ++js)
        for (int ics = 1; ics <= 3; ++ics) {
            if (!r.next(rec)) {
                f.complete = false;
                return f;
            }
            ++f.upper_records;
            EXPECT_EQ(rec.size(), 12u);
            EXPECT_EQ(rec.i32(), js);
            EXPECT_EQ(rec.i32(), ics);
            const int nfbs = rec.i32();
            f.nfbs[{js, ics}] = nfbs;
            if (nfbs == 0) continue;
            int npair = 0;
            for (int ji = std::max(0, js - 2); ji <= js + 2; ++ji) {
                EXPECT_TRUE(r.next(rec));
                ++npair;
                EXPECT_EQ(rec.size(), 24u);
                EXPECT_EQ(rec.i32(), js);
                EXPECT_EQ(rec.i32(), ics);
                EXPECT_EQ(rec.i32(), nfbs);
                EXPECT_EQ(rec.i32(), ji);
                EXPECT_EQ(rec.i32(), ics);
                const int nfbi = rec.i32();
                if (nfbi == 0) continue;
                for (int o = 1; o <= f.nbotr; ++o) {
                    EXPECT_TRUE(r.next(rec));
                    EXPECT_EQ(rec.size(), 36u);
                    EXPECT_EQ(rec.i32(), js);
                    rec.skip(16);
                    EXPECT_EQ(rec.i32(), nfbi);
                    EXPECT_EQ(rec.i32(), o);
                    const int nbelm = rec.i32();
                    f.ilg[{js, ics, ji, o}] = rec.i32();
                    const std::vector<Element> els = test::read_elements(r, nbelm);
                    f.ops[{js, ics, ji, o}] = els;
                }
            }
            f.pairs_per_upper[{js, ics}] = npair;
        }
    EXPECT_FALSE(r.next(rec)) << "records after the last block";
    return f;
}

// Clebsch-Gordan coefficient <j1 m1 j2 m2 | j m> by the Racah formula, for small integer arguments.
double clebsch_gordan(int j1, int m1, int j2, int m2, int j, int m) {
    if (m1 + m2 != m || j < std::abs(j1 - j2) || j > j1 + j2) return 0.0;
    auto f = [](int n) { return std::tgamma(n + 1.0); };
    double sum = 0.0;
    for (int t = 0; t <= j1 + j2 - j; ++t) {
        const int d1 = j1 + j2 - j - t, d2 = j1 - m1 - t, d3 = j2 + m2 - t, d4 = j - j2 + m1 + t,
                  d5 = j - j1 - m2 + t;
        if (d1 < 0 || d2 < 0 || d3 < 0 || d4 < 0 || d5 < 0) continue;
        sum += (t % 2 ? -1.0 : 1.0) / (f(t) * f(d1) * f(d2) * f(d3) * f(d4) * f(d5));
    }
    return std::sqrt((2 * j + 1) * f(j1 + j2 - j) * f(j1 - j2 + j) * f(-j1 + j2 + j) / f(j1 + j2 + j + 1)) *
           std::sqrt(f(j1 + m1) * f(j1 - m1) * f(j2 + m2) * f(j2 - m2) * f(j + m) * f(j - m)) * sum;
}

// The projection |k| of the functions of block (J, C), in file order (0 for the labels 0+ and 0-).
std::vector<int> block_labels(int j, int c, int nsv) {
    std::vector<int> k;
    for (const auto& t : test::natural_block(j, c, nsv)) k.push_back(std::max(0, t[1] - 2));
    return k;
}

class Alelem : public test::ProgramRun {
protected:
    // Upper P1 and lower P0, each with nsv totally symmetric sublevels; operators: a scalar (rank 0, A1),
    // a rank-2 component of species A1, and a rank-2 component of species A2.
    void polyads(int jmax, int nsv = 2) {
        test::write_pyxane_fn(path("FN_P1_"), 1, nsv, jmax);
        test::write_pyxane_fn(path("FN_P0_"), 1, nsv, jmax + 2);
        mp_.upper_sublevels.clear();
        mp_.lower_sublevels.clear();
        for (int s = 1; s <= nsv; ++s) {
            mp_.upper_sublevels.push_back(" UPPER SUBLEVEL " + std::to_string(s));
            mp_.lower_sublevels.push_back(" LOWER SUBLEVEL " + std::to_string(s));
        }
        mp_.vibrational = {{{1, 1, 0.5}, {2, 2, 0.5}}, {{1, 2, 0.25}, {2, 1, -0.75}}};
        mp_.operators = {{2, 12222, 1}, {2, 12222, 20001}, {222, 22222, 20002}};
        put("MP_P1mP0_D2", mp_.text());
    }
    int alelem(const std::string& upper, const std::string& lower, const std::string& jmax) {
        control("STAMP\n" + upper + "\nN01\n" + lower + "\nN01\nD2\n" + jmax + "\n");
        return run("alelem");
    }
    test::PyxaneMp mp_;
};

TEST_F(Alelem, NestingCountsAndFinalLine) {
    polyads(6);
    ASSERT_EQ(alelem("P1", "P0", "5"), 0) << out_;
    EXPECT_NE(out_.find("\nALELEM : STAMP"), std::string::npos) << out_;
    EXPECT_NE(out_.find(" <  MP_P1mP0_D2\n <  FN_P1_\n <  FN_P0_\n >> PO_P1mP0_D2_\n"), std::string::npos) << out_;
    EXPECT_NE(out_.find(" ALELEM -> J =   5/  5\n\n"), std::string::npos) << out_;
    const PoFile f = read_po(path("PO_P1mP0_D2_"), 5);
    EXPECT_TRUE(f.complete);
    // 3 head + 1 title + 6 level lines + count + 2 sublevels + count + 2 sublevels + 3 + stamp + NBOTR.
    EXPECT_EQ(f.header_records, 3 + 1 + 6 + 1 + 2 + 1 + 2 + 3 + 1 + 1);
    EXPECT_EQ(f.nbotr, 3);
    EXPECT_EQ(f.upper_records, 3 * 6);
    for (const auto& [k, n] : f.pairs_per_upper) EXPECT_EQ(n, k.first == 0 ? 3 : k.first == 1 ? 4 : 5);
    // The scalar operator: nothing off the diagonal in J; the A2 operator: only between E blocks.
    for (const auto& [k, els] : f.ops) {
        const auto [js, ics, ji, op] = k;
        EXPECT_EQ(f.ilg.at(k), op == 1 ? 0 : 2);
        if (op == 1 && js != ji) {
            EXPECT_TRUE(els.empty());
        }
        if (op == 3 && ics != 3) {
            EXPECT_TRUE(els.empty());
        }
    }
    EXPECT_FALSE(f.ops.at({4, 3, 4, 3}).empty());
    EXPECT_TRUE(f.ops.at({4, 1, 4, 3}).empty());  // A2 x A1 gives A2: no A1 - A1 pair
    EXPECT_FALSE(f.ops.at({4, 1, 2, 2}).empty());
    const std::string debug = get("debug.t");
    EXPECT_EQ(debug, "CALTROIK  => NB3KK= 3676\nALELEM => MXOPVT= 2\nALELEM => MXSNV= 2\nALELEM => MXELMT= 40\n"
                     "ALELEM => MXDIMI= 10\nALELEM => MXDIMS= 8\n");
}

TEST_F(Alelem, ScalarOperatorIsAMultipleOfTheIdentity) {
    // <J k|alpha|J k> = e sqrt(2J + 1) / 3 for every function, nothing between two functions.
    polyads(7);
    ASSERT_EQ(alelem("P1", "P0", "6"), 0) << out_;
    const PoFile f = read_po(path("PO_P1mP0_D2_"), 6);
    int checked = 0;
    for (int j = 0; j <= 6; ++j)
        for (int c = 1; c <= 3; ++c) {
            const std::size_t n = test::natural_block(j, c, 2).size();
            if (n == 0) continue;
            const auto& els = f.ops.at({j, c, j, 1});
            for (const Element& e : els) {
                const bool same = e.li == e.ko;
                EXPECT_NEAR(e.h, same ? 0.5 * std::sqrt(2.0 * j + 1.0) / 3.0 : 0.0, 1e-14)
                    << "J " << j << " C " << c << " " << e.li << " " << e.ko;
                checked += same;
            }
            EXPECT_EQ(els.size(), n * n / 2) << "pairs of equal sublevels only";
        }
    std::size_t functions = 0;
    for (int j = 0; j <= 6; ++j)
        for (int c = 1; c <= 3; ++c) functions += test::natural_block(j, c, 2).size();
    EXPECT_EQ(checked, static_cast<int>(functions));  // every function of J = 0 .. 6
}

TEST_F(Alelem, RankTwoComponentZeroFollowsThe3jSymbols) {
    // The rank-2 direction-cosine component K = 0 keeps the projection k:
    // |<JS k|T|JI k>| = e/3 sqrt((2JS + 1)(2JI + 1)) |(JS 2 JI; k 0 -k)|, and 0 between different k;
    // within one J the sign as well: <J k|T|J k> = e/3 sqrt(2J + 1) <J k 2 0|J k>.
    polyads(6);
    ASSERT_EQ(alelem("P1", "P0", "4"), 0) << out_;
    const PoFile f = read_po(path("PO_P1mP0_D2_"), 4);
    int nonzero = 0;
    for (const auto& [key, els] : f.ops) {
        const auto [js, ics, ji, op] = key;
        if (op != 2) continue;
        const std::vector<int> ks = block_labels(js, ics, 2), ki = block_labels(ji, ics, 2);
        for (const Element& e : els) {
            const int kup = ks[static_cast<std::size_t>(e.ko - 1)], klo = ki[static_cast<std::size_t>(e.li - 1)];
            // |(JS 2 JI; k 0 -k)| = |<JS k 2 0|JI k>| / sqrt(2JI + 1).
            const double want = kup == klo ? 0.5 / 3.0 * std::sqrt(2.0 * js + 1.0) *
                                                 std::abs(clebsch_gordan(js, kup, 2, 0, ji, kup))
                                           : 0.0;
            EXPECT_NEAR(std::abs(e.h), want, 1e-13)
                << "JS " << js << " C " << ics << " JI " << ji << ": " << e.li << " " << e.ko;
            if (js == ji && kup == klo) {
                EXPECT_NEAR(e.h, 0.5 / 3.0 * std::sqrt(2.0 * js + 1.0) * clebsch_gordan(js, kup, 2, 0, js, kup), 1e-13);
            }
            nonzero += want > 1e-3;
        }
    }
    EXPECT_GT(nonzero, 50);
    // The coefficients themselves: <2 0 2 0|0 0> = 1/sqrt 5, <1 1 1 -1|0 0> = 1/sqrt 3.
    EXPECT_NEAR(clebsch_gordan(2, 0, 2, 0, 0, 0), 1.0 / std::sqrt(5.0), 1e-15);
    EXPECT_NEAR(clebsch_gordan(1, 1, 1, -1, 0, 0), 1.0 / std::sqrt(3.0), 1e-15);
}

TEST_F(Alelem, DoublingTheModelDoublesEveryElement) {
    polyads(5);
    ASSERT_EQ(alelem("P1", "P0", "3"), 0) << out_;
    const PoFile once = read_po(path("PO_P1mP0_D2_"), 3);
    for (auto& v : mp_.vibrational)
        for (auto& e : v) e.value *= 2.0;
    put("MP_P1mP0_D2", mp_.text());
    ASSERT_EQ(alelem("P1", "P0", "3"), 0) << out_;
    const PoFile twice = read_po(path("PO_P1mP0_D2_"), 3);
    ASSERT_EQ(once.ops.size(), twice.ops.size());
    for (const auto& [k, els] : once.ops) {
        const auto& t = twice.ops.at(k);
        ASSERT_EQ(els.size(), t.size());
        for (std::size_t i = 0; i < els.size(); ++i) {
            EXPECT_EQ(els[i].li, t[i].li);
            EXPECT_EQ(els[i].ko, t[i].ko);
            EXPECT_EQ(t[i].h, 2.0 * els[i].h);
        }
    }
}

TEST_F(Alelem, EmptyBlocksAndAZeroVibrationalMatrix) {
    test::write_pyxane_fn(path("FN_P1_"), 1, 2, 4, {{2, 3}});
    test::write_pyxane_fn(path("FN_P0_"), 1, 2, 6, {{1, 3}});
    mp_.upper_sublevels = {" U1", " U2"};
    mp_.lower_sublevels = {" L1", " L2"};
    // Operator 2 joins upper sublevel 2 with lower sublevel 1 only; operator 3 has a zero element.
    mp_.vibrational = {{{1, 1, 1.0}}, {{1, 2, 1.0}}, {{1, 1, 0.0}}};
    mp_.operators = {{2, 12222, 1}, {2, 22222, 20001}, {2, 32222, 20001}};
    put("MP_P1mP0_D2", mp_.text());
    ASSERT_EQ(alelem("P1", "P0", "3"), 0) << out_;
    const PoFile f = read_po(path("PO_P1mP0_D2_"), 3);
    EXPECT_EQ(f.nfbs.at({2, 3}), 0);
    EXPECT_EQ(f.pairs_per_upper.count({2, 3}), 0u);  // an empty upper block: its record alone
    EXPECT_EQ(f.ops.count({3, 3, 1, 1}), 0u);        // an empty lower block: no operator records
    for (const auto& [k, els] : f.ops) {
        const auto [js, ics, ji, op] = k;
        if (op == 3) {
            EXPECT_TRUE(els.empty()) << js << " " << ics << " " << ji;
        }
        if (op == 2) {
            // Only upper functions of sublevel 2 (the second half of the block) with lower ones of sublevel 1.
            const int nup = static_cast<int>(test::natural_block(js, ics, 2).size()),
                      nlo = static_cast<int>(test::natural_block(ji, ics, 2).size());
            for (const Element& e : els) {
                EXPECT_GT(e.ko, nup / 2);
                EXPECT_LE(e.li, nlo / 2);
            }
        }
    }
}

TEST_F(Alelem, SamePolyadThroughTheCopiedLowerBlocksMatchesTwoFiles) {
    test::write_pyxane_fn(path("FN_P0_"), 1, 2, 7);
    mp_.upper_sublevels = {" S1", " S2"};
    mp_.lower_sublevels = {" S1", " S2"};
    mp_.vibrational = {{{1, 1, 1.0}, {2, 2, -1.0}}, {{1, 2, 0.5}, {2, 1, 0.5}}};
    mp_.operators = {{2, 12222, 1}, {2, 22222, 20001}, {222, 22222, 20002}};
    put("MP_P0mP0_D2", mp_.text());
    ASSERT_EQ(alelem("P0", "P0", "4"), 0) << out_;
    EXPECT_NE(out_.find(" <  MP_P0mP0_D2\n <  FN_P0_\n <  FN_P0_\n >> PO_P0mP0_D2_\n"), std::string::npos) << out_;
    // Lower blocks up to J = 6 (E: 8 functions); the 10 of J = 7 are never read.
    EXPECT_NE(get("debug.t").find("ALELEM => MXDIMI= 8\n"), std::string::npos) << get("debug.t");
    const std::string same = get("PO_P0mP0_D2_");
    // The same polyad under a second name: the lower blocks then come from a file of their own.
    put("FN_Q0_", get("FN_P0_"));
    put("MP_P0mQ0_D2", get("MP_P0mP0_D2"));
    ASSERT_EQ(alelem("P0", "Q0", "4"), 0) << out_;
    EXPECT_EQ(get("PO_P0mQ0_D2_"), same);
    // The copy ends at J = JMAX + 2: what follows in the shared file is never read.
    std::string fn = get("FN_P0_");
    fn.resize(fn.size() - 20);
    put("FN_P0_", fn);
    ASSERT_EQ(alelem("P0", "P0", "4"), 0) << out_;
    EXPECT_EQ(get("PO_P0mP0_D2_"), same);
}

TEST_F(Alelem, Jmax198IsAccepted) {
    // Blocks beyond J = 2 empty, so that the run stays short.
    std::vector<std::pair<int, int>> empty;
    for (int j = 3; j <= 200; ++j)
        for (int c = 1; c <= 3; ++c) empty.push_back({j, c});
    test::write_pyxane_fn(path("FN_P1_"), 1, 1, 200, empty);
    test::write_pyxane_fn(path("FN_P0_"), 1, 1, 200, empty);
    mp_.upper_sublevels = {" U1"};
    mp_.lower_sublevels = {" L1"};
    mp_.vibrational = {{{1, 1, 1.0}}};
    mp_.operators = {{2, 12222, 1}, {2, 12222, 20001}};
    put("MP_P1mP0_D2", mp_.text());
    ASSERT_EQ(alelem("P1", "P0", "198"), 0) << out_;
    EXPECT_NE(out_.find(" ALELEM -> J = 198/198\n"), std::string::npos) << out_;
    EXPECT_EQ(get("debug.t").substr(0, 27), "CALTROIK  => NB3KK= 531724\n");
    const PoFile f = read_po(path("PO_P1mP0_D2_"), 198);
    EXPECT_TRUE(f.complete);
    EXPECT_EQ(f.upper_records, 3 * 199);
}

TEST_F(Alelem, EveryStop) {
    struct Case {
        std::string what, jmax;
        std::string expect;
        std::string prepare;
    };
    const Case cases[] = {
        {"negative JMAX", "-1", " !!! INCOMPATIBLE JMAX :  -1\n", ""},
        {"JMAX above the limit", "199", " !!! JMAX TOO LARGE\n !!! MXJ    EXCEEDED :      199 >      198\n", ""},
        {"JMAX not an integer", "2.5", " !!! ERROR READING control LINE 7\n", ""},
        {"control file cut short", "", " !!! INCOMPLETE CONTROL FILE\n", "short"},
        {"sublevel count", "3", " !!! INCOMPATIBLE FUNCTION FILE AND OPERATOR FILE\n", "nsv"},
        {"reduced element beyond the sublevels", "3", " !!! SUBLEVEL INDEX OUT OF RANGE IN MP_P1mP0_D2 LINE", "rme"},
        {"basis sublevel beyond the model's", "3", " !!! SUBLEVEL 3 BEYOND NSV =2 IN FN_P0_ : J =   0 C = 1\n", "basis"},
        {"vibrational operator 0", "3", " !!! INVALID OPERATOR CODES IN MP_P1mP0_D2 LINE", "iv"},
        {"model cut in its sublevels", "3", " !!! UNEXPECTED EOF IN WAVEFUNCTION FILE\n", "eof"},
        {"missing model file", "3", " !!! ERROR OPENING MP_P1mP0_D2\n", "nomodel"},
    };
    polyads(5);
    const std::string mp = get("MP_P1mP0_D2"), fn0 = get("FN_P0_");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put("MP_P1mP0_D2", mp);
        put("FN_P0_", fn0);
        if (c.prepare == "nsv") {
            test::write_pyxane_fn(path("FN_P0_"), 1, 3, 7);
        } else if (c.prepare == "rme") {
            test::PyxaneMp bad = mp_;
            bad.vibrational[0].push_back({1, 3, 1.0});
            put("MP_P1mP0_D2", bad.text());
        } else if (c.prepare == "basis") {
            test::write_pyxane_fn(path("FN_P0_"), 1, 2, 7, {}, 3);
        } else if (c.prepare == "iv") {
            test::PyxaneMp bad = mp_;
            bad.operators[1].icodv = 2222;
            put("MP_P1mP0_D2", bad.text());
        } else if (c.prepare == "eof") {
            // The file ends after the upper sublevel count: the line after it is missing.
            const std::string count = "   2 UPPER SUBLEVELS\n";
            ASSERT_NE(mp.find(count), std::string::npos);
            put("MP_P1mP0_D2", mp.substr(0, mp.find(count) + count.size()));
        } else if (c.prepare == "nomodel") {
            std::filesystem::remove(path("MP_P1mP0_D2"));
        }
        if (c.prepare == "short")
            control("STAMP\nP1\nN01\nP0\n");
        else
            control("STAMP\nP1\nN01\nP0\nN01\nD2\n" + c.jmax + "\n");
        EXPECT_EQ(run("alelem"), 1);
        EXPECT_NE(out_.find(c.expect), std::string::npos) << out_;
        EXPECT_NE(out_.find(" !!! ALELEM : STOP ON ERROR\n\n"), std::string::npos) << out_;
        EXPECT_FALSE(exists("PO_P1mP0_D2_"));
    }
}

}  // namespace
}  // namespace vorn
