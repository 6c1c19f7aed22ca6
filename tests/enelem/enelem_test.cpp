// enelem run in scratch directories on small models and bases of the C4v package.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/reduced/oscillator.hpp"
#include "tests/enelem/ha_file.hpp"
#include "tests/support/program_run.hpp"
#include "tests/support/tolvan_basis.hpp"
#include "tests/support/tolvan_mh.hpp"

namespace vorn::test {
namespace {

constexpr const char* kStamp = "run of 14 Dec 2026 at 10:00     ";

class Enelem : public ProgramRun {
protected:
    // Model MH_P0_D0, basis FN_P0_ (J = 0..fn_jmax) and a control file asking for J = 0..jmax.
    void setup(const TolvanModel& mdl, const std::vector<TolvanSublevel>& sv, int jmax, int fn_jmax = -1) {
        model_ = mdl;
        sv_ = sv;
        jmax_ = jmax;
        write_tolvan_mh(dir_ / "MH_P0_D0", mdl);
        write_tolvan_fn(dir_ / "FN_P0_", sv, static_cast<int>(mdl.levels.size()), fn_jmax < 0 ? jmax : fn_jmax);
        control(std::string(kStamp) + "\nP0\nN" + fio::format("(I2.2)", static_cast<int>(mdl.levels.size())) +
                "\nD0\n" + std::to_string(jmax) + "\n");
    }
    int head_records() const {
        return static_cast<int>(model_.levels.size() + model_.nsv_lines.size()) + 13;
    }
    HaFile ha() { return read_ha(path("HA_P0_D0_"), head_records(), jmax_); }

    static TolvanModel rigid(const std::vector<int>& icodr) {
        TolvanModel m;
        m.vib.push_back({{1, 1, 1.0}});
        for (int c : icodr) m.ops.push_back({c, 1100});
        return m;
    }

    TolvanModel model_;
    std::vector<TolvanSublevel> sv_;
    int jmax_ = 0;
};

const std::vector<TolvanSublevel> kA1 = {{0, 0, 1}};

TEST_F(Enelem, RigidRotorScalarOperators) {
    setup(rigid({101, 20101, 40101}), kA1, 12);
    ASSERT_EQ(run("enelem"), 0) << out_;
    EXPECT_EQ(out_, std::string("\nENELEM : ") + kStamp +
                        "\n <  MH_P0_D0\n <  FN_P0_\n >> HA_P0_D0_\n ENELEM -> J =  12/ 12\n\n");
    const HaFile f = ha();
    EXPECT_EQ(f.nboph, 3);
    EXPECT_EQ(f.operators_text, " ROVIBRATIONAL OPERATORS");
    EXPECT_EQ(f.title, std::string(" ROVIBRATIONAL MATRIX ELEMENTS  -  ") + kStamp);
    ASSERT_EQ(f.blocks.size(), 13u * 5u);  // a B record per (J, C)
    int functions = 0;
    for (const HaBlock& b : f.blocks) {
        const double jj = b.j * (b.j + 1.0);
        functions += b.nfb * (b.ic == 5 ? 2 : 1);  // the E block holds one component of each pair
        EXPECT_EQ(b.nelma, b.nfb * (b.nfb + 1) / 2);
        if (b.nfb == 0) continue;
        ASSERT_EQ(b.ops.size(), 3u);
        const double expect[3] = {1.0, jj, jj * jj};
        for (int o = 0; o < 3; ++o) {
            const auto& el = b.ops[static_cast<std::size_t>(o)].elements;
            // Diagonal only (no off-diagonal element), one per function, except J(J+1) = 0.
            if (b.j == 0 && o > 0) {
                EXPECT_TRUE(el.empty());
                continue;
            }
            ASSERT_EQ(el.size(), static_cast<std::size_t>(b.nfb)) << "J " << b.j << " C " << b.ic << " op " << o;
            for (std::size_t k = 0; k < el.size(); ++k) {
                EXPECT_EQ(el[k].li, static_cast<int>(k + 1));
                EXPECT_EQ(el[k].ko, static_cast<int>(k + 1));
                if (o == 0)
                    EXPECT_NEAR(el[k].h, 1.0, 1e-12);
                else
                    EXPECT_NEAR(el[k].h / expect[o], 1.0, 1e-9) << "J " << b.j << " op " << o;
            }
        }
    }
    // 2J+1 functions per J, counted with the dimension of their C4v species.
    EXPECT_EQ(functions, 13 * 13);
}

// Diagonal elements of the rank-4 A1 tensor per cubic species of J, from every block; a function of the
// E block stands for its two components and is listed twice.
std::map<int, std::vector<double>> per_species(const HaFile& f, int j) {
    std::map<int, std::vector<double>> out;
    for (const HaBlock& b : f.blocks) {
        if (b.j != j || b.nfb == 0) continue;
        std::map<int, double> diag;
        for (const HaElement& e : b.ops[0].elements) {
            EXPECT_EQ(b.nrcod[static_cast<std::size_t>(e.li - 1)] / 10 % 10,
                      b.nrcod[static_cast<std::size_t>(e.ko - 1)] / 10 % 10)
                << "the A1 tensor couples equal cubic species only";
            if (e.li == e.ko) diag[e.li] = e.h;
        }
        for (int k = 1; k <= b.nfb; ++k)
            for (int c = 0; c < (b.ic == 5 ? 2 : 1); ++c)
                out[b.nrcod[static_cast<std::size_t>(k - 1)] / 10 % 10].push_back(diag[k]);
    }
    return out;
}

// The largest J the G-coefficient tables hold is taken (200 is refused at the bound: the stop cases).
TEST_F(Enelem, LargestJOfTheCoefficientTables) {
    setup(rigid({101}), kA1, 199);
    ASSERT_EQ(run("enelem"), 0) << out_;
    EXPECT_EQ(out_, std::string("\nENELEM : ") + kStamp +
                        "\n <  MH_P0_D0\n <  FN_P0_\n >> HA_P0_D0_\n ENELEM -> J = 199/199\n\n");
    const HaFile f = ha();
    EXPECT_EQ(f.nboph, 1);
    EXPECT_EQ(f.blocks.size(), 200u * 5u);  // J = 0..199, five blocks each
}

TEST_F(Enelem, RankFourCubicTensorSplitsTheLevels) {
    setup(rigid({44101}), kA1, 4);
    ASSERT_EQ(run("enelem"), 0) << out_;
    const HaFile f = ha();
    struct Case {
        int j;
        std::map<int, double> ratio;  // cubic species -> expected value up to one common factor
    };
    const std::vector<Case> cases = {
        {2, {{3, 3.0}, {5, -2.0}}},
        {3, {{2, -12.0}, {4, 6.0}, {5, -2.0}}},
        {4, {{1, 28.0}, {3, 4.0}, {4, 14.0}, {5, -26.0}}},
    };
    for (const Case& c : cases) {
        const auto got = per_species(f, c.j);
        ASSERT_EQ(got.size(), c.ratio.size()) << "J " << c.j;
        const double scale = got.begin()->second.front() / c.ratio.begin()->second;
        ASSERT_NE(scale, 0.0);
        double trace = 0.0, norm = 0.0;
        for (const auto& [rho, values] : got) {
            ASSERT_TRUE(c.ratio.count(rho)) << "J " << c.j << " species " << rho;
            for (double v : values) {
                EXPECT_NEAR(v / scale, c.ratio.at(rho), 1e-9) << "J " << c.j << " species " << rho;
                trace += v;
                norm += std::abs(v);
            }
        }
        EXPECT_NEAR(trace / norm, 0.0, 1e-12) << "J " << c.j;
    }
}

TEST_F(Enelem, RecordsHeaderCopyAndHighWaterMarks) {
    TolvanModel mdl;
    mdl.levels = {"     (v1;v2;v3;v4;v5;v6) = (0;0;0;0;0;0)", "     (v1;v2;v3;v4;v5;v6) = (0;0;0;1;0;0)"};
    mdl.nsv_lines = {"     sublevel A1", "     sublevel E"};
    mdl.vib.push_back({{1, 1, 1.0}, {2, 2, 0.5}, {1, 2, 0.25}});
    mdl.vib.push_back({});  // no reduced elements: its operators have no element anywhere
    mdl.ops = {{101, 1100}, {101, 2100}, {44101, 1100}};
    setup(mdl, {{0, 0, 1}, {0, 1, 5}}, 3);
    ASSERT_EQ(run("enelem"), 0) << out_;
    const HaFile f = ha();

    // The model header, record by record, each line cut or padded to its record width.
    const std::vector<std::string> lines = tolvan_mh_lines(mdl);
    const int nlev = 2, nsv = 2;
    ASSERT_EQ(f.head.size(), static_cast<std::size_t>(nlev + nsv + 13));
    for (int k = 0; k < nlev + nsv + 13; ++k) {
        const std::string line = lines[static_cast<std::size_t>(k)];
        const std::vector<unsigned char>& rec = f.head[static_cast<std::size_t>(k)];
        const bool count = k == 3 + 1 + nlev + 4;
        if (count) {
            ASSERT_EQ(rec.size(), 116u);
            EXPECT_EQ(rec[0] + 256 * rec[1], nsv);
            std::string text = line.substr(4);
            text.resize(112, ' ');
            EXPECT_EQ(std::string(rec.begin() + 4, rec.end()), text);
            continue;
        }
        const bool sublevel = k >= 3 + 1 + nlev + 4 + 2 && k < 3 + 1 + nlev + 4 + 2 + nsv;
        std::string want = line;
        want.resize(k == 3 ? 40 : sublevel ? 100 : 112, ' ');
        EXPECT_EQ(std::string(rec.begin(), rec.end()), want) << "record " << k + 1;
    }

    // Per block: one record when empty, else 2 + NBOPH + one per operator with elements.
    long records = nlev + nsv + 13 + 2;
    int max_elm = -1, max_dim = -1;
    for (const HaBlock& b : f.blocks) {
        max_dim = std::max(max_dim, b.nfb);
        if (b.nfb == 0) {
            ++records;
            continue;
        }
        records += 2 + 3;
        for (const HaOperator& op : b.ops) {
            if (!op.elements.empty()) ++records;
            max_elm = std::max(max_elm, static_cast<int>(op.elements.size()));
            for (const HaElement& e : op.elements) {
                EXPECT_LE(1, e.ko);
                EXPECT_LE(e.ko, e.li);
                EXPECT_LE(e.li, b.nfb);
                EXPECT_NE(e.h, 0.0);
            }
        }
        EXPECT_TRUE(b.ops[1].elements.empty());
        EXPECT_FALSE(b.ops[0].elements.empty());
    }
    EXPECT_EQ(f.records, records);

    // debug.t: the 6C count, the vibrational operators, the table of JMAX, then the three marks.
    const std::string debug = get("debug.t");
    const std::size_t calk = debug.find("CALK   => MXK= ");
    ASSERT_NE(calk, std::string::npos) << debug;
    const std::size_t calk_end = debug.find('\n', calk);
    EXPECT_EQ(debug.substr(0, calk), "CAL6C  => NB6C= 681\nENELEM => MXOPVH= 2\n");
    EXPECT_GT(std::stoi(debug.substr(calk + 15, calk_end - calk - 15)), 0);
    EXPECT_EQ(debug.substr(calk_end + 1), "ENELEM => MXSNV= 2\nENELEM => MXELMH= " + std::to_string(max_elm) +
                                              "\nENELEM => MXDIMS= " + std::to_string(max_dim) + "\n");
}

TEST_F(Enelem, OnlyJZeroAndNoVibrationalOperators) {
    TolvanModel mdl;  // no vibrational operator blocks, no operators
    setup(mdl, kA1, 0);
    ASSERT_EQ(run("enelem"), 0) << out_;
    EXPECT_NE(out_.find(" ENELEM -> J =   0/  0\n\n"), std::string::npos) << out_;
    const HaFile f = ha();
    EXPECT_EQ(f.nboph, 0);
    ASSERT_EQ(f.blocks.size(), 5u);
    EXPECT_EQ(f.blocks[0].nfb, 1);  // the A1 function of J = 0
    EXPECT_EQ(f.records, static_cast<long>(head_records() + 2 + 5 + 1));
    const std::string debug = get("debug.t");
    EXPECT_NE(debug.find("ENELEM => MXOPVH= 0\n"), std::string::npos) << debug;
    EXPECT_NE(debug.find("ENELEM => MXSNV= -1\nENELEM => MXELMH= -1\nENELEM => MXDIMS= 1\n"), std::string::npos)
        << debug;
}

}  // namespace
}  // namespace vorn::test
