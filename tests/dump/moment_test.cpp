// Transition-moment derivative dumps: tvtmom on TD_ and TA_ files of the D2h layout, tvfmom on the fit's
// XTRO_ files; the moments and derivatives checked from the dump alone.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/fio/format.hpp"
#include "common/fio/text.hpp"
#include "common/frame/profile.hpp"
#include "common/param/param_file.hpp"
#include "tests/dump/dump_run.hpp"
#include "tests/support/fit_files.hpp"
#include "tests/support/td_writer.hpp"

namespace vorn::test {
namespace {

const std::string kTmomPrompt = "ENTER TA_ or TD_ TYPE FILE NAME :";
const std::string kFmomPrompt = "ENTER XTRO_ TYPE FILE NAME :";
constexpr int kName = 61;  // D2h operator name field

param::Part part(const std::string& what, const std::vector<double>& values) {
    param::Part p;
    p.head = {what + " PARAMETERS", "  1.0  1.0  1.0  1.0  0.5  1.0  2.0  3.0", "P1mP0", "1000.0",
              " OPERATORS", "", "STAMP"};
    p.count = static_cast<int>(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        p.ops.push_back({pad(std::to_string(i + 1) + " " + what + " OPERATOR", kName), values[i], 1e-3 * (i + 1)});
    return p;
}

// The text copy of a parameter part: trimmed header lines, "(I4,A)", one "(A,E18.11,E14.7)" per operator.
std::vector<std::string> copy_lines(const param::Part& p) {
    std::vector<std::string> out;
    for (int i = 0; i < 7; ++i) {
        const std::string s(fio::trim(p.head[static_cast<std::size_t>(i)]));
        out.push_back(i == 4 ? fio::format("(I4,A)", p.count, s) : s);
    }
    for (const auto& op : p.ops) out.push_back(fio::format("(A,E18.11,E14.7)", op.name, op.value, op.sdev));
    return out;
}

const std::vector<double> kHam = {1.5, -0.25};
const std::vector<double> kTrans = {0.75, -2.0};

// A dipole file: M = sum p dM/dp for each pair. Polarizability: dM2/dp of M2 = (sum p a)^2 + (sum p b)^2.
TdFile moment_file(bool polarizability, std::size_t nk, std::size_t nl) {
    TdFile f;
    f.h = part("HAMILTONIAN", kHam);
    f.t = part("TRANSITION", kTrans);
    f.upper = {"UPPER SUBLEVEL 1", "UPPER SUBLEVEL 2"};
    f.lower = {"LOWER SUBLEVEL 1"};
    f.nbopt = 2;
    MomentBlockPair bp{{1, 2, 1, static_cast<std::int32_t>(nk), 0, 1, 2, static_cast<std::int32_t>(nl)}, {}};
    for (std::size_t k = 1; k <= nk; ++k)
        for (std::size_t l = 1; l <= nl; ++l) {
            const double a1 = 0.1 * k + 0.03 * l, a2 = -0.2 * l + 0.01 * k;  // isotropic part per operator
            const double b1 = 0.05 * k * l, b2 = 0.07 / (k + l);               // anisotropic part
            MomentPair p{static_cast<std::int32_t>(k), static_cast<std::int32_t>(l), 0, {}};
            if (!polarizability) {
                p.deri = {a1, a2};
                p.tm = kTrans[0] * a1 + kTrans[1] * a2;
            } else {
                const double iso = kTrans[0] * a1 + kTrans[1] * a2, aniso = kTrans[0] * b1 + kTrans[1] * b2;
                p.tm = std::sqrt(iso * iso + aniso * aniso);
                p.deri = {2 * (iso * a1 + aniso * b1), 2 * (iso * a2 + aniso * b2)};
            }
            bp.pairs.push_back(p);
        }
    f.pairs.push_back(bp);
    return f;
}

class Moments : public DumpRun {};

TEST_F(Moments, TvtmomDumpLayout) {
    const TdFile f = moment_file(false, 2, 3);
    records("TD_P1mP0_D10_", td_records(f));
    ASSERT_EQ(dump("tvtmom", "TD_P1mP0_D10_"), 0);
    EXPECT_EQ(out_, dump_console("TVTMOM", kTmomPrompt, "TD_P1mP0_D10_"));
    std::vector<std::string> want = copy_lines(f.h);
    for (const auto& l : copy_lines(f.t)) want.push_back(l);
    want.push_back(" >>> NSV");
    want.push_back(" " + li(2) + " " + pad(f.upper_caption, 140));
    want.push_back(" " + pad("UPPER SUBLEVEL 1", 99));
    want.push_back(" " + pad("UPPER SUBLEVEL 2", 99));
    want.push_back(" >>> NSV");
    want.push_back(" " + li(1) + " " + pad(f.lower_caption, 140));
    want.push_back(" " + pad("LOWER SUBLEVEL 1", 99));
    want.push_back(" >>> NBOPT");
    want.push_back(" " + li(2) + " " + pad(" TRANSITION OPERATORS", 24));
    want.push_back(" >>> JK,ICK,ICPK,NFBK,JL,ICL,ICPL,NFBL");
    want.push_back(" >>> IK,IL,TM,(DERITR(IOP),IOP=1,NBOPT)");
    want.push_back(" " + li(1) + " " + li(2) + " " + li(1) + " " + li(2) + " " + li(0) + " " + li(1) + " " + li(2) +
                   " " + li(3));
    for (const auto& p : f.pairs[0].pairs)
        want.push_back(fio::list_records(fio::items(p.ik, p.il, p.tm, p.deri))[0]);
    EXPECT_EQ(asc("TD_P1mP0_D10_"), want);
}

// From the dump alone: the transition parameters of the block copy and, per pair, TM and its derivatives.
// Dipole: TM = sum p DERITR. Polarizability (derivatives of TM^2): sum p DERITR = 2 TM^2.
TEST_F(Moments, TvtmomMomentsFromTheDump) {
    for (const bool pol : {false, true}) {
        const std::string name = pol ? "TA_P1mP0_D10_" : "TD_P1mP0_D10_";
        records(name, td_records(moment_file(pol, 3, 2)));
        ASSERT_EQ(dump("tvtmom", name), 0);
        const auto lines = asc(name);
        const std::size_t t0 = 7 + kHam.size() + 7;  // first operator line of the transition block
        std::vector<double> p;
        for (std::size_t i = 0; i < kTrans.size(); ++i) p.push_back(numbers(lines[t0 + i].substr(kName))[0]);
        std::size_t pairs = 0;
        for (std::size_t i = t0 + kTrans.size() + 12; i < lines.size(); ++i) {
            const auto v = numbers(lines[i]);
            ASSERT_EQ(v.size(), 5u) << lines[i];
            const double sum = p[0] * v[3] + p[1] * v[4];
            const double want = pol ? 2 * v[2] * v[2] : v[2];
            EXPECT_NEAR(sum, want, 1e-10 * (std::abs(want) + 1e-3)) << lines[i];
            ++pairs;
        }
        EXPECT_EQ(pairs, 6u);
    }
}

TEST_F(Moments, TvtmomEnds) {
    const RecordPlan plan = td_records(moment_file(false, 2, 3));
    const std::size_t head = 7 + 2 + 7 + 2 + 1 + 2 + 1 + 1 + 1;  // up to the operator count record
    // Right after the operator count: normal end, the two pair labels last.
    records("TD_X_", plan, head);
    EXPECT_EQ(dump("tvtmom", "TD_X_"), 0);
    EXPECT_EQ(asc("TD_X_").back(), " >>> IK,IL,TM,(DERITR(IOP),IOP=1,NBOPT)");
    // Inside the level pairs: the unexpected-end lines; every pair line before stays.
    records("TD_X_", plan, head + 1 + 4);
    EXPECT_EQ(dump("tvtmom", "TD_X_"), 1);
    EXPECT_EQ(out_, dump_stop_console("TVTMOM", kTmomPrompt, "TD_X_", " !!! UNEXPECTED EOF FOR TD_X_\n"));
    EXPECT_EQ(asc("TD_X_").size(), 9 + 9 + 7 + 2 + 2 + 1 + 4u);
    // Inside a parameter block: the copier's lines.
    records("TD_X_", plan, 9);
    EXPECT_EQ(dump("tvtmom", "TD_X_"), 1);
    EXPECT_EQ(out_, dump_stop_console("TVTMOM", kTmomPrompt, "TD_X_", " !!! UNEXPECTED EOF IN IOPBAS\n"));
    // An empty file: the copier's lines, and an earlier dump is not cut.
    records("TD_X_", plan, 0);
    put("TD_X__ASC", "earlier\n");
    EXPECT_EQ(dump("tvtmom", "TD_X_"), 1);
    EXPECT_EQ(out_, dump_stop_console("TVTMOM", kTmomPrompt, "TD_X_", " !!! UNEXPECTED EOF IN IOPBAS\n"));
    EXPECT_EQ(get("TD_X__ASC"), "earlier\n");
}

// A block pair without lower (or upper) levels is its header line alone.
TEST_F(Moments, EmptyBlockPairs) {
    TdFile f = moment_file(false, 1, 1);
    f.pairs.insert(f.pairs.begin(), MomentBlockPair{{0, 1, 1, 3, 1, 1, 2, 0}, {}});
    f.pairs.insert(f.pairs.begin(), MomentBlockPair{{0, 1, 1, 0, 1, 1, 2, 4}, {}});
    records("TD_X_", td_records(f));
    ASSERT_EQ(dump("tvtmom", "TD_X_"), 0);
    const auto lines = asc("TD_X_");
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(numbers(lines[lines.size() - 4]), (std::vector<double>{0, 1, 1, 0, 1, 1, 2, 4}));
    EXPECT_EQ(numbers(lines[lines.size() - 3]), (std::vector<double>{0, 1, 1, 3, 1, 1, 2, 0}));
    EXPECT_EQ(numbers(lines[lines.size() - 2]).size(), 8u);
    EXPECT_EQ(numbers(lines.back()).size(), 5u);
}

const std::vector<std::string> kFmomLabels = {" >>> NBOTR", " >>> JK,ICK,ICPK,NFBK,JL,ICL,ICPL,NFBL",
                                              " >>> IK,IL,TM,(DERITR(IOP),IOP=1,NBOTR)"};

// The fit's block-pair header of eight integers; pairs read when both counts are positive.
TEST_F(Moments, TvfmomFitFile) {
    const TdFile t = moment_file(false, 2, 2);
    std::vector<MomentBlockPair> bps = {{{2, 1, 1, 2, 1, 3, 2, 0}, {}}, t.pairs[0]};
    records("XTRO_001", xtro_records(2, bps));
    ASSERT_EQ(dump("tvfmom", "XTRO_001"), 0);
    EXPECT_EQ(out_, dump_console("TVFMOM", kFmomPrompt, "XTRO_001"));
    std::vector<std::string> want = {kFmomLabels[0], " " + li(2), kFmomLabels[1], kFmomLabels[2]};
    want.push_back(fio::list_records(fio::items(bps[0].head))[0]);
    want.push_back(fio::list_records(fio::items(bps[1].head))[0]);
    for (const auto& p : bps[1].pairs) want.push_back(fio::list_records(fio::items(p.ik, p.il, p.tm, p.deri))[0]);
    EXPECT_EQ(asc("XTRO_001"), want);
    // Every moment equals the sum of the transition values times its derivatives, read from the dump.
    for (std::size_t i = 6; i < want.size(); ++i) {
        const auto v = numbers(asc("XTRO_001")[i]);
        EXPECT_NEAR(v[2], kTrans[0] * v[3] + kTrans[1] * v[4], 1e-15);
    }
}

TEST_F(Moments, TvfmomEnds) {
    // Only the count record: normal end after the two pair labels.
    records("XTRO_002", xtro_records(3, {}));
    EXPECT_EQ(dump("tvfmom", "XTRO_002"), 0);
    EXPECT_EQ(asc("XTRO_002"), (std::vector<std::string>{kFmomLabels[0], " " + li(3), kFmomLabels[1], kFmomLabels[2]}));
    // Empty: the unexpected-end lines, the first label only.
    records("XTRO_002", {});
    EXPECT_EQ(dump("tvfmom", "XTRO_002"), 1);
    EXPECT_EQ(out_, dump_stop_console("TVFMOM", kFmomPrompt, "XTRO_002", " !!! UNEXPECTED EOF FOR XTRO_002\n"));
    EXPECT_EQ(asc("XTRO_002"), std::vector<std::string>{kFmomLabels[0]});
    // Inside the level pairs.
    records("XTRO_002", xtro_records(2, moment_file(false, 2, 2).pairs), 4);
    EXPECT_EQ(dump("tvfmom", "XTRO_002"), 1);
    EXPECT_EQ(asc("XTRO_002").size(), 7u);
}

}  // namespace
}  // namespace vorn::test
