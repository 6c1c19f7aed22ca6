// accur run in scratch directories on a rigid rotor: energy-derivative files of the shared writer in the
// spherical-top setting (E = B J(J+1), one operator), the fitted-parameter list and the variance file of
// the shared normal-equation writers in the same widths, and a small intensity listing whose pair lines
// the shared intensity-listing writers write with the cubic species labels. The precision of an R(J'')
// line is then SDFCAL = 1000 x 2(J''+1) x sigma_B.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "common/fio/format.hpp"
#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/normal/intensity_listings.hpp"
#include "common/normal/normal_eq.hpp"
#include "tests/support/ed_writer.hpp"
#include "tests/support/program_run.hpp"
#include "tests/support/scratch.hpp"

namespace vorn::test {
namespace {

const std::string kTitle = "accur test stamp                ";
const auto& kLay = levels::kEdKalt;
const param::Layout kPl = param::Layout::of(Package::Kalt);
const param::Shape kShape = param::Shape::of(kPl);

const double kB = 5.25;

// Levels J = 0..4 of a rigid rotor, one level each in species c: E = B J(J+1), dE/dB = J(J+1); `ops`
// operators, the others with zero derivatives.
EdFile rotor(int ops = 1, int c = 1) {
    EdFile f = ed_file(kLay, ops, "  0.001 2");
    f.sublevels = {"ground"};
    for (int j = 0; j <= 4; ++j) {
        EdLevel l;
        l.energy = kB * j * (j + 1);
        l.deri.assign(static_cast<std::size_t>(ops), 0.0);
        l.deri[0] = j * (j + 1);
        l.icent = {100};
        f.blocks.push_back({j, c, 1, {l}});
    }
    return f;
}

// The lines that `write` puts into a text file.
std::string written(const std::function<void(fio::TextWriter&)>& write) {
    ScratchDir s;
    fio::TextWriter w;
    EXPECT_TRUE(w.open(s.path("lines")));
    write(w);
    EXPECT_TRUE(w.close());
    return slurp(s.path("lines"));
}

// The position and strength lines of R(J'') (upper J''+1, rank 1, both levels in species c), written
// by the shared intensity-listing writers with the cubic species labels.
// Positions in the unit of `factor` per cm-1 (1: cm-1).
std::string pair(int jl, int c = 1, double factor = 1.0) {
    const int ju = jl + 1;
    const double f = kB * (ju * (ju + 1) - jl * (jl + 1)) * factor;
    const normal::LevelLabel up = normal::level_label(normal::kKaltSpecies, ju, c, 1, 1);
    const normal::LevelLabel low = normal::level_label(normal::kKaltSpecies, jl, c, 1, 1);
    return written([&](fio::TextWriter& w) {
        normal::PredictionLine p;
        p.fexp = f;
        p.fmark = "+";
        p.code = "0001a";
        p.sdexp = 1.0;
        p.sdtheo = 0.5;
        p.fcal = f;
        p.upper = up;
        p.eup = kB * ju * (ju + 1);
        p.top_sublevel = 1;
        p.top_percent = 100;
        p.branch = normal::branch_label(ju, jl);
        p.lower = low;
        normal::write_position_line(w, p);
        normal::StrengthLine s;
        s.sexp = 1.0e-21;
        s.smark = "+";
        s.code = "0001a";
        s.sdexp = 3.0;
        s.exp_calc = 2.5;
        s.scal = 1.0e-21;
        s.lower = low;
        s.elow = kB * jl * (jl + 1);
        s.low_sublevel = 1;
        s.low_percent = 100;
        normal::write_strength_line(w, s);
    });
}

const std::string kHead =
    "\n head of the listing\n\n* POSITION :\n"
    "      FEXP       CODE   SDEXP  SDTHEO  EXP-CALC      FCAL      SDCAL  ( J C    N      E  )SUP         .... "
    "ASSIGNMENT  ....\n"
    "* STRENGTH :\n"
    "      SEXP       CODE  %SDEXP %SDTHEO %EXP-CALC      SCAL     %SDCAL  ( J C    N      E  )INF\n";

class Accur : public ProgramRun {
protected:
    // A fitted-parameter list of the operators `fitted` (code 9) among `ops` operators.
    void list(int ops, const std::vector<int>& fitted) {
        std::vector<param::ListedOp> l;
        for (int i = 1; i <= ops; ++i) {
            param::ListedOp o;
            o.line = fio::pad(fio::format("(I4)", i) + " OPERATOR", kPl.descriptor_width) + "     9";
            o.code = std::find(fitted.begin(), fitted.end(), i) != fitted.end() ? 9 : 1;
            l.push_back(o);
        }
        fio::TextWriter w;
        ASSERT_TRUE(w.open(path("CL_nqfrq")));
        param::write_fitted_list(w, param::ListWidths::of(kPl), l);
        ASSERT_TRUE(w.close());
    }
    // A variance file with these rows (row k: V(k, k..n)).
    void variance(const std::vector<std::vector<double>>& rows, int count = -1) {
        param::VarianceFile v;
        v.block.head = {"summary", "h1", "h2", "h3", "  variances", "h6", kTitle};
        v.block.count = count < 0 ? static_cast<int>(rows.size()) : count;
        for (int i = 1; i <= v.block.count; ++i) {
            param::Op op;
            op.name = fio::pad(fio::format("(I4)", i) + " OPERATOR", kPl.descriptor_width) + "   9 ";
            op.value = kB;
            op.sdev = 1e-4;
            v.block.ops.push_back(op);
        }
        v.rows = rows;
        fio::RecordWriter w;
        ASSERT_TRUE(w.open(path("para_variance.t")));
        param::write_variance(w, kShape, v);
        ASSERT_TRUE(w.close());
    }
    void levels_file(const EdFile& f) { write_records(dir_ / "ED_P0_", ed_records(kLay, f)); }
    void setup(const std::vector<int>& jl, double sigma_b, int c = 1, double factor = 1.0) {
        levels_file(rotor(1, c));
        list(1, {1});
        variance({{sigma_b * sigma_b}});
        std::string t = kHead + "\n";
        for (int j : jl) t += pair(j, c, factor);
        put("prediction.t", t);
        control(kTitle + "\nP0\nP0\n4\npara_variance.t\nprediction.t\n");
    }
    // Columns 61-68 of every position line of the output.
    std::vector<std::string> sdfcal() {
        std::vector<std::string> out;
        const auto lines = split_lines(get("prediction.t_SDFCAL"));
        for (std::size_t i = 8; i + 1 < lines.size(); i += 2) out.push_back(lines[i].substr(60, 8));
        return out;
    }
};

TEST_F(Accur, RigidRotorPrecisionIsTwiceJPlusOneTimesSigmaB) {
    const double sigma = 1.0e-4;
    setup({0, 1, 2, 3}, sigma);
    ASSERT_EQ(run("accur"), 0) << out_;
    EXPECT_EQ(out_, "\nACCUR  : " + kTitle + "\n <  CL_nqfrq\n <  prediction.t\n <  ED_P0_\n <  ED_P0_\n ACCUR  -> J =   4/  4\n"
                    " <  para_variance.t\n >> prediction.t_SDFCAL\n\n");
    const auto got = sdfcal();
    ASSERT_EQ(got.size(), 4u);
    for (int jl = 0; jl < 4; ++jl)
        EXPECT_EQ(got[static_cast<std::size_t>(jl)], fio::format("(F8.3)", 1000.0 * 2 * (jl + 1) * sigma)) << jl;
    // Everything else as it was: the head, the empty line after the strength header, the strength lines.
    const auto in = split_lines(get("prediction.t")), out = split_lines(get("prediction.t_SDFCAL"));
    ASSERT_EQ(in.size(), out.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        std::string expect = in[i];
        if (i >= 8 && (i - 8) % 2 == 0) expect.replace(60, 8, out[i].substr(60, 8));
        EXPECT_EQ(out[i], std::string(fio::trim(expect))) << i;
    }
}

// Every cubic species: the labels the listing writers give ("A1" .. "F2", no parity) lead accur to the
// levels of that species in the level files.
TEST_F(Accur, LevelsOfEverySpeciesFromTheWritersLabels) {
    const double sigma = 2.0e-4;
    for (int c = 1; c <= 5; ++c) {
        setup({0, 2}, sigma, c);
        const std::string sym(std::string_view("A1A2E F1F2").substr(static_cast<std::size_t>(2 * (c - 1)), 2));
        EXPECT_NE(get("prediction.t").find("    1 " + sym + "   1"), std::string::npos) << c;
        ASSERT_EQ(run("accur"), 0) << c << out_;
        EXPECT_EQ(sdfcal(), (std::vector<std::string>{fio::format("(F8.3)", 1000.0 * 2 * sigma),
                                                       fio::format("(F8.3)", 1000.0 * 6 * sigma)}))
            << c;
    }
}

// A listing in MHz up to 1.26 THz, its positions written by the listing writers with the decimals
// their fields hold: accur reads every pair, FEXP and FCAL under F13.6 with their explicit points, and
// writes the same precisions as for the listing in cm-1, every other byte as it was.
TEST_F(Accur, ReadsPositionsInMegahertz) {
    const double sigma = 1.0e-4;
    setup({0, 1, 2, 3}, sigma, 1, 29979.2458);
    const std::vector<std::string> in = split_lines(get("prediction.t"));
    ASSERT_NE(get("prediction.t").find("1259128.32360"), std::string::npos);  // R(3), 42 cm-1
    ASSERT_EQ(run_bounded("accur"), 0) << out_;
    const auto got = sdfcal();
    ASSERT_EQ(got.size(), 4u);
    for (int jl = 0; jl < 4; ++jl) {
        double x = 0.0;
        ASSERT_EQ(fio::read_str(got[static_cast<std::size_t>(jl)], "(F8.3)", x), fio::ReadStatus::Ok);
        EXPECT_NEAR(x, 1000.0 * 2 * (jl + 1) * sigma, 5e-4) << jl;
    }
    const auto out = split_lines(get("prediction.t_SDFCAL"));
    ASSERT_EQ(in.size(), out.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        std::string expect = in[i];
        if (i >= 8 && (i - 8) % 2 == 0) expect.replace(60, 8, out[i].substr(60, 8));
        EXPECT_EQ(out[i], std::string(fio::trim(expect))) << i;
    }
}

TEST_F(Accur, FieldCases) {
    struct Case {
        std::string name;
        std::vector<int> fitted;
        double v;
        std::string field;
    } cases[] = {
        {"no fitted parameter", {}, 1e-8, "   0.000"},
        {"too wide for three decimals", {1}, 1e6, "4000000."},
        {"integer digits beyond F8.3", {1}, 1e12, "********"},
        {"negative variance", {1}, -1e-8, "********"},
    };
    for (const Case& c : cases) {
        setup({1}, 0.0);
        list(1, c.fitted);
        if (c.fitted.empty())
            variance({}, 0);
        else
            variance({{c.v}});
        ASSERT_EQ(run("accur"), 0) << c.name << out_;
        EXPECT_EQ(sdfcal(), std::vector<std::string>{c.field}) << c.name;
    }
}

TEST_F(Accur, UpperLevelsOutOfUpperJOrderAreNotFound) {
    setup({3, 0}, 1e-4);
    EXPECT_EQ(run("accur"), 1);
    EXPECT_EQ(out_, "\nACCUR  : " + kTitle + "\n <  CL_nqfrq\n <  prediction.t\n <  ED_P0_\n <  ED_P0_\n ACCUR  -> J =   4/  4\n"
                    " !!! NOT FOUND: UPPER LEVEL OF TRANSITION    0 A1   1   1 A1   1\n !!! ACCUR  : STOP ON ERROR\n\n");
    EXPECT_FALSE(exists("prediction.t_SDFCAL"));
}

TEST_F(Accur, EveryStop) {
    const std::string banner = "\nACCUR  : " + kTitle + "\n";
    const std::string levels = " <  CL_nqfrq\n <  prediction.t\n <  ED_P0_\n <  ED_P0_\n ACCUR  -> J =   4/  4\n";
    struct Case {
        std::string name;
        std::function<void()> change;
        std::string message;
    } cases[] = {
        {"missing CL_nqfrq", [this] { fs::remove(dir_ / "CL_nqfrq"); }, " <  CL_nqfrq\n !!! ERROR OPENING CL_nqfrq\n"},
        {"malformed CL_nqfrq", [this] { put("CL_nqfrq", "\n\n\n\n  x1\n\n\n"); },
         " <  CL_nqfrq\n !!! ERROR READING CL_nqfrq LINE 5\n"},
        {"CL_nqfrq ending before its lines", [this] { put("CL_nqfrq", "\n\n\n\n   2\n\n\n"); },
         " <  CL_nqfrq\n !!! UNEXPECTED EOF IN CL_nqfrq\n"},
        // The list ends before its count of parameter lines: reported as such, before any level file.
        {"CL_nqfrq cut after its first parameter", [this] { put("CL_nqfrq", "\n\n\n\n   2\n\n\n   1\n"); },
         " <  CL_nqfrq\n !!! UNEXPECTED EOF IN CL_nqfrq\n"},
        {"operator outside 1..NU", [this] { list(2, {2}); },
         levels + " !!! OPERATOR 2 OF CL_nqfrq OUTSIDE 1..1 (ED_P0_)\n"},
        {"variance file without its row", [this] { variance({}, 1); },
         levels + " <  para_variance.t\n !!! UNEXPECTED END OF para_variance.t AT RECORD 9\n"},
        {"missing listing", [this] { fs::remove(dir_ / "prediction.t"); },
         " <  CL_nqfrq\n <  prediction.t\n !!! ERROR OPENING INPUT PREDICTION FILE: prediction.t\n"},
        {"listing without strength header", [this] { put("prediction.t", "\nno header\n"); },
         " <  CL_nqfrq\n <  prediction.t\n !!! UNEXPECTED EOF IN INPUT PREDICTION FILE: prediction.t\n"},
        {"position line that does not read",
         [this] { put("prediction.t", kHead + "\n" + std::string(120, 'x') + "\n"); },
         " <  CL_nqfrq\n <  prediction.t\n !!! ERROR READING INPUT PREDICTION FILE: prediction.t\n"},
        {"missing level file", [this] { fs::remove(dir_ / "ED_P0_"); },
         " <  CL_nqfrq\n <  prediction.t\n <  ED_P0_\n !!! ERROR OPENING LOWER EIGENVAL. AND VECT. FILE: ED_P0_\n"},
        {"lower level missing", [this] { put("prediction.t", kHead + "\n" + pair(5)); },
         " <  CL_nqfrq\n <  prediction.t\n <  ED_P0_\n !!! NOT FOUND: LOWER LEVEL OF TRANSITION    5 A1   1   6 A1   1\n"},
        {"upper level missing", [this] { put("prediction.t", kHead + "\n" + pair(1) + pair(4)); },
         levels + " !!! NOT FOUND: UPPER LEVEL OF TRANSITION    4 A1   1   5 A1   1\n"},
        {"variance row too short", [this] { list(2, {1, 2}); levels_file(rotor(2)); variance({{1e-8}, {}}, 2); },
         levels + " <  para_variance.t\n !!! RECORD 10 OF para_variance.t TOO SHORT\n"},
        {"end of a level file inside a block",
         [this] {
             RecordPlan r = ed_records(kLay, rotor());
             write_records(dir_ / "ED_P0_", r, r.size() - 1);
         },
         " <  CL_nqfrq\n <  prediction.t\n <  ED_P0_\n !!! LOWER LEVEL FILE => UNEXPECTED EOF\n"},
        {"missing variance file", [this] { fs::remove(dir_ / "para_variance.t"); },
         levels + " <  para_variance.t\n !!! ERROR OPENING para_variance.t FILE: " + fio::pad("para_variance.t", 120) + "\n"},
    };
    for (const Case& c : cases) {
        setup({0, 1}, 1e-4);
        c.change();
        put("prediction.t_SDFCAL", "old\n");
        EXPECT_EQ(run("accur"), 1) << c.name;
        EXPECT_EQ(out_, banner + c.message + " !!! ACCUR  : STOP ON ERROR\n\n") << c.name;
        EXPECT_EQ(get("prediction.t_SDFCAL"), "old\n") << c.name;
    }
}

}  // namespace
}  // namespace vorn::test
