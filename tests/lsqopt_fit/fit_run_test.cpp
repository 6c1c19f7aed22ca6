// The whole fit run of lsqopt in process: a rigid-rotor frequency fit whose answer is known in closed
// form (parameters, covariance, freedoms, statistics, adjusted file, calculated standard deviations),
// the data counts and the not-enough-data stops before the fit, the trigger files (the user's break, the
// intermediate estimates), a fit that ends right after a rejected trial, a dipole-intensity fit run by the
// program from its inputs to its intensity listings, and the function routine fcn_ itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "common/fio/format.hpp"
#include "common/fio/records.hpp"
#include "packages/Fenrik/prog/ssp/fit/fit_eval.hpp"
#include "packages/Fenrik/prog/ssp/fit/fit_function.hpp"
#include "packages/Fenrik/prog/ssp/fit/fit_main.hpp"
#include "common/fit/triggers.hpp"
#include "common/fit/lmder.hpp"
#include "tests/lsqopt/fit_files.hpp"
#include "tests/lsqopt/fit_fixture.hpp"
#include "tests/lsqopt_fit/rotor.hpp"
#include "tests/support/assignments_writer.hpp"
#include "tests/support/earlier_files.hpp"
#include "tests/support/ha_writer.hpp"
#include "tests/support/me_writer.hpp"
#include "tests/support/program_run.hpp"

namespace vorn::test {
namespace {

using namespace fit;

constexpr double kPrecision = 1.0e-3;  // of every frequency datum; pneg 0: the weight is 1000

class FitWhole : public FitInProcess {
protected:
    // The rigid-rotor H run: states of B0, nu0, dB ("444": all free); options after "ctl".
    void rotor(const std::string& states = "444", const std::string& options = "",
               const std::vector<std::vector<std::string>>& deps = {}) {
        Rotor::write_ha(dir_->path());
        put("control", kStamp + "\n" + polyad(0, "2", 6) + polyad(1, "22", 5) + trans("P1mP0", "h.par") + "end\nctl\n" +
                           options);
        const std::vector<Operator> ops{{"B0 J(J+1)", rotor_.start[0]}, {"nu0", rotor_.start[1]}, {"dB J(J+1)", rotor_.start[2]}};
        write_parameter_file(path("h.par"), ops, std::vector<Operator>{}, " 0.0E+00 0");
        std::vector<Control> c = controls(ops);
        for (std::size_t i = 0; i < 3; ++i) {
            c[i].state = states[i];
            if (states[i] == '2') {
                c[i].value = rotor_.truth()[i];
                c[i].sdev = 1.0;
            }
            if (i < deps.size()) c[i].dependency = deps[i];
        }
        put("ctl", control_section(c));
        put_assignments();
    }

    // The rotor near 1.3 THz (nu0 43.4 cm-1) from `start` with every assignment in MHz (unit flag M) of
    // precision `mhz_precision` and the theoretical precision of the parameter file's line `theoretical`.
    // Returns the positions given, as the F12.6 field of assignments.t reads them.
    std::vector<double> megahertz_rotor(double mhz_precision, const std::string& theoretical = " 1.0E-03 0",
                                        const std::array<double, 3>& start = {0.45, 43.0, 0.0}) {
        rotor_.nu0 = 43.4;
        rotor_.start = start;
        rotor();
        write_parameter_file(path("h.par"),
                             {{"B0 J(J+1)", rotor_.start[0]}, {"nu0", rotor_.start[1]}, {"dB J(J+1)", rotor_.start[2]}},
                             std::vector<Operator>{}, theoretical);
        std::string text;
        std::vector<double> given;
        int code = 0;
        for (const auto& l : Rotor::lines()) {
            Assignment a;
            a.unit = "M";
            a.code = fio::format("('L',I4.4)", ++code);
            a.fprec = mhz_precision;
            a.lower = {l.jl, "A ", "g", 1};
            a.upper = {l.ju, "A ", "g", 1};
            a.upper_polyad = "1";
            a.lower_polyad = "0";
            std::string line = assignment_line(a);
            const std::string freq = fio::format("(F12.4)", rotor_.nu(l, rotor_.truth()) * kMhz);
            line.replace(6, 12, freq);  // the F12.6 field holds four decimals from 1e6 MHz on
            text += line + "\n";
            double f = 0.0;
            EXPECT_EQ(fio::read_str(freq, "(F12.6)", f), fio::ReadStatus::Ok) << freq;
            given.push_back(f);
        }
        put("assignments.t", text);
        return given;
    }
    static constexpr double kMhz = 29979.2458;

    // assignments.t: every line of the rotor at its true position, of precision kPrecision.
    void put_assignments() {
        std::vector<Assignment> as;
        int code = 0;
        for (const auto& l : Rotor::lines()) {
            Assignment a;
            a.code = fio::format("('L',I4.4)", ++code);
            a.freq = rotor_.nu(l, rotor_.truth());
            a.fprec = kPrecision;
            a.lower = {l.jl, "A ", "g", 1};
            a.upper = {l.ju, "A ", "g", 1};
            a.upper_polyad = "1";
            a.lower_polyad = "0";
            as.push_back(a);
        }
        put("assignments.t", assignments_text(as));
    }

    // The whole run on fresh module data; setup may replace the producers of the evaluation.
    Captured whole(const std::function<void(fenrik::FitEval&)>& setup = {}) {
        run_.reset();
        mod_par_qzr.reset();
        m_ = std::make_unique<fenrik::mod_main_lsqopt>();
        return capture_stop([&] { EXPECT_EQ(fenrik::lsqopt_run(*m_, setup), 0); });
    }

    // Creates a trigger file at the n-th production of level energies (two per residual evaluation here).
    std::function<void(fenrik::FitEval&)> trigger_at(const char* name, int n) {
        return [this, name, n](fenrik::FitEval& ev) {
            auto energies = ev.energies;
            ev.energies = [this, energies, name, n](std::int32_t ip) {
                if (++energy_calls_ == n) spill(name, "");
                energies(ip);
            };
        };
    }

    // A T run on P1mP0 (P0 Jmax 7 with J(J+1); P1 Jmax 6 with J(J+1) and 1): two fitted H and nine fitted
    // T parameters; twelve lines R(0..5), P(1..6) with intensities, the first five with frequencies too.
    // The level pairs of the lines, upper J then lower J.
    std::vector<std::array<int, 2>> intensity_run() {
        HaFile g, u;
        g.nboph = 1;
        u.nboph = 2;
        for (int j = 0; j <= 7; ++j)
            for (int c = 1; c <= 4; ++c)
                for (int p = 1; p <= 2; ++p) {
                    HaBlock& b = g.add_block(j, c, p);
                    if (c == 1 && p == 1) b.basis({{100, j, 0}}).op(1, {{1, 1, x(j)}});
                    if (j > 6) continue;
                    HaBlock& d = u.add_block(j, c, p);
                    if (c == 1 && p == 1) d.basis({{100, j, 0}}).op(1, {{1, 1, x(j)}}).op(2, {{1, 1, 1.0}});
                }
        write_ha(path("HA_P0_D0_"), kFenrikForm, g);
        write_ha(path("HA_P1_D00_"), kFenrikForm, u);
        put("control", kStamp + "\n" + polyad(0, "0", 7) + polyad(1, "00", 6) + trans("P1mP0", "a.par", "00") +
                           "end\nctl\nrmxomc\n1.0E+30\n");
        const std::vector<Operator> h{{"B J(J+1)", 0.5}, {"nu0", 1000.0}};
        write_parameter_file(path("a.par"), h, operators("T", 9));
        put("ctl", control_section(controls(h, '4')) + control_section(controls(operators("T", 9), '4')));
        // Pairs (upper J, lower J) of P1mP0: R(0..5), P(1..6).
        std::vector<std::array<int, 2>> pairs;
        for (int j = 0; j <= 5; ++j) pairs.push_back({j + 1, j});
        for (int j = 1; j <= 6; ++j) pairs.push_back({j - 1, j});
        std::vector<Assignment> as;
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            Assignment a;
            a.code = fio::format("('L',I4.4)", int(i) + 1);
            a.fmark = i < 5 ? "+" : " ";
            a.smark = "+";
            a.freq = 1000.0 + 0.5 * (x(pairs[i][0]) - x(pairs[i][1]));
            a.lower = {pairs[i][1], "A ", "g", 1};
            a.upper = {pairs[i][0], "A ", "g", 1};
            a.upper_polyad = "1";
            a.lower_polyad = "0";
            as.push_back(a);
        }
        put("assignments.t", assignments_text(as));
        return pairs;
    }

    Rotor rotor_;
    int energy_calls_ = 0;
};

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

// The value of a D or E field.
double number(std::string s) {
    for (char& c : s)
        if (c == 'D') c = 'E';
    return std::stod(s);
}

// The statistics block after "INITIAL" or "FINAL": norm, standard deviation, RMS (mk), intensity RMS (%).
std::array<double, 4> statistics(const std::string& out, const std::string& heading) {
    const std::vector<std::string> lines = split_lines(out);
    for (std::size_t i = 0; i + 4 < lines.size(); ++i)
        if (lines[i] == heading) {
            EXPECT_EQ(lines[i + 1].substr(0, 30), "    L2 NORM OF THE RESIDUALS =");
            EXPECT_EQ(lines[i + 1].size(), 48u);
            EXPECT_EQ(lines[i + 1][44], 'D') << lines[i + 1];  // D editing
            EXPECT_EQ(lines[i + 3].substr(48), " mk");
            EXPECT_EQ(lines[i + 3][44], 'D') << lines[i + 3];
            EXPECT_EQ(lines[i + 4].substr(48), "  %");
            return {number(lines[i + 1].substr(30)), std::stod(lines[i + 2].substr(37)),
                    number(lines[i + 3].substr(37, 11)), std::stod(lines[i + 4].substr(30, 18))};
        }
    ADD_FAILURE() << "no " << heading << " in\n" << out;
    return {};
}

// The 3 x 3 inverse by cofactors.
std::array<std::array<double, 3>, 3> inverse(const std::array<std::array<double, 3>, 3>& a) {
    std::array<std::array<double, 3>, 3> c{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            c[j][i] = a[i1][j1] * a[i2][j2] - a[i1][j2] * a[i2][j1];
        }
    const double det = a[0][0] * c[0][0] + a[0][1] * c[1][0] + a[0][2] * c[2][0];
    for (auto& row : c)
        for (double& v : row) v /= det;
    return c;
}

TEST_F(FitWhole, RigidRotorRecoversItsConstants) {
    rotor();
    const Captured r = whole();
    ASSERT_EQ(r.status, 0) << r.out;
    const auto& xp = m().xpara;
    const std::array<double, 3> truth = rotor_.truth();
    for (int i = 0; i < 3; ++i) {
        const double scale = i == 2 ? 1.0 : std::fabs(truth[i]);  // dB against the size of B0
        EXPECT_NEAR(xp.PARAR(i + 1), truth[i], 1e-10 * scale) << i + 1;
        EXPECT_EQ(xp.PARAR(i + 1), xp.XPARA(i + 1)) << i + 1;
    }

    // Covariance: the inverse of the weighted normal matrix, the same at every point of a linear model.
    const double w = 1.0 / kPrecision;
    std::array<std::array<double, 3>, 3> a{};
    for (const auto& l : Rotor::lines()) {
        const auto g = Rotor::gradient(l);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) a[i][j] += w * w * g[i] * g[j];
    }
    const auto cov = inverse(a);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(xp.COV(i + 1, j + 1), cov[i][j], 1e-9 * std::sqrt(cov[i][i] * cov[j][j])) << i << j;
    // Freedoms from the diagonal of the covariance and of the normal matrix.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(xp.LIB(i + 1), std::lround(1000.0 / std::sqrt(cov[i][i] * a[i][i]))) << i + 1;
    EXPECT_LT(xp.LIB(1), 1000);

    // Calculated standard deviation of every datum: sqrt(g^T cov g).
    int i = 0;
    for (const auto& l : Rotor::lines()) {
        const auto g = Rotor::gradient(l);
        double s = 0.0;
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) s += g[j] * g[k] * cov[k][j];
        EXPECT_NEAR(m().xfonc.SDZCAL(++i), std::sqrt(s), 1e-9 * std::sqrt(s)) << i;
    }

    // Statistics: the initial ones from the starting constants, the final ones near zero.
    double sum = 0.0;
    for (const auto& l : Rotor::lines()) {
        const double d = rotor_.nu(l, rotor_.truth()) - rotor_.nu(l, rotor_.start);
        sum += d * d;
    }
    const auto initial = statistics(r.out, "INITIAL"), final_ = statistics(r.out, "FINAL");
    EXPECT_NEAR(initial[0], w * std::sqrt(sum), 1e-9 * w * std::sqrt(sum));
    EXPECT_NEAR(initial[1], w * std::sqrt(sum / 11.0), 1e-3);
    EXPECT_NEAR(initial[2], 1000.0 * std::sqrt(sum / 11.0), 0.1 * std::sqrt(sum / 11.0));  // D11.4
    EXPECT_EQ(initial[3], 0.0);
    EXPECT_LT(final_[0], 1e-6);
    EXPECT_EQ(final_[1], 0.0);
    EXPECT_EQ(final_[3], 0.0);
    EXPECT_NE(r.out.find("\nINITIAL\n"), std::string::npos);
    EXPECT_NE(r.out.find("\n\nINITIAL\n"), std::string::npos);  // an empty line before it
    const std::string counts =
        fio::format("('NUMBER OF FUNCTION EVALUATIONS  ',I10,/,   'NUMBER OF JACOBIAN EVALUATIONS  ',I10)",
                    m().lsqopt.NFEV, m().lsqopt.NJEV);
    const std::size_t at = r.out.find(counts);
    ASSERT_NE(at, std::string::npos) << r.out;
    const std::string exit_line = r.out.substr(at + counts.size() + 1, 42);
    EXPECT_EQ(exit_line.substr(0, 32), "EXIT PARAMETER                  ");
    const int info = std::stoi(exit_line.substr(32, 10));
    EXPECT_GE(info, 1);
    EXPECT_LE(info, 4);
    EXPECT_EQ(count(r.out, "Standard deviation for current FCN function call : "),
              std::size_t(m().lsqopt.NFEV) + 1);  // and the first evaluation before the fit
    EXPECT_EQ(count(r.out, "                               FCN jacobian call\n"), std::size_t(m().lsqopt.NJEV));
    EXPECT_EQ(r.out.substr(r.out.size() - 2), "\n\n");  // the run ends with an empty line

    // The adjusted parameter file read back.
    const std::vector<std::string> adj = split_lines(slurp(path("h.par_adj")));
    ASSERT_GE(adj.size(), 10u);
    EXPECT_EQ(adj[0], "   11 Data ; Jmax   6 ; St Dev    0.000");
    for (int p = 1; p <= 3; ++p) {
        const std::string& line = adj[6 + p];
        const char* const names[] = {"B0 J(J+1)", "nu0      ", "dB J(J+1)"};
        EXPECT_EQ(line.substr(0, 9), names[p - 1]);
        EXPECT_EQ(std::stoi(line.substr(56, 4)), xp.LIB(p)) << line;
        EXPECT_NEAR(std::stod(line.substr(61, 18)), truth[p - 1], 1e-10 * (p == 3 ? 1.0 : std::fabs(truth[p - 1])))
            << line;
        EXPECT_NEAR(std::stod(line.substr(79, 14)), std::sqrt(cov[p - 1][p - 1]), 1e-6 * std::sqrt(cov[p - 1][p - 1]))
            << line;
    }
    EXPECT_TRUE(fs::exists(path("para_estimates.t")));
}

// The program itself: the same console as the run in process, exit status 0; a stop exits with 1.
TEST_F(FitWhole, ProgramRun) {
    rotor();
    const RunResult program = run_program(dir_->path(), "lsqopt", Stderr::must_be_empty);
    EXPECT_EQ(program.status, 0);
    const std::string adjusted = slurp(path("h.par_adj"));
    const Captured r = whole();
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(program.out, r.out);
    EXPECT_EQ(slurp(path("h.par_adj")), adjusted);
    fs::remove(path("assignments.t"));
    EXPECT_EQ(run_program(dir_->path(), "lsqopt", Stderr::must_be_empty).status, 1);
}

// After the fit the frequency listings follow: one position line per datum, observed and calculated
// positions equal at the exact fit, the calculated precision of the datum in thousandths.
TEST_F(FitWhole, FitThenListsEveryPosition) {
    rotor();
    const Captured r = whole();
    ASSERT_EQ(r.status, 0) << r.out;
    for (const char* f : {"f_prediction.t", "f_prediction_mix.t", "f_statistics.t"}) {
        EXPECT_TRUE(fs::exists(path(f))) << f;
        EXPECT_NE(r.out.find(std::string(" >> ") + f), std::string::npos) << f;
    }
    std::vector<double> fexp;
    int i = 0;
    for (const std::string& l : split_lines(slurp(path("f_prediction.t")))) {
        if (l.size() < 60 || l.substr(15, 2) != "+ " || l[17] != 'L') continue;
        ++i;
        const double obs = std::stod(l.substr(0, 13)), calc = std::stod(l.substr(49, 13));
        EXPECT_NEAR(calc, obs, 1e-6) << l;
        EXPECT_LE(std::fabs(std::stod(l.substr(38, 11))), 0.001) << l;     // O-C in thousandths
        EXPECT_NEAR(std::stod(l.substr(62, 8)), 1000.0 * m().xfonc.SDZCAL(i), 0.0005 + 1e-6) << l;
        fexp.push_back(obs);
    }
    ASSERT_EQ(fexp.size(), Rotor::lines().size());
    std::vector<double> truth;
    for (const auto& l : Rotor::lines()) truth.push_back(rotor_.nu(l, rotor_.truth()));
    std::sort(truth.begin(), truth.end());
    std::sort(fexp.begin(), fexp.end());
    for (std::size_t k = 0; k < truth.size(); ++k) EXPECT_NEAR(fexp[k], truth[k], 5e-7);
}

// The rotor near 1.3 THz with every assignment in MHz (unit flag M, precision 1.5 MHz, the theoretical
// precision 0.001 cm-1): the program's listings give each position in MHz and each precision in kHz in
// its column, read back under the F read of its width against the positions it was given, the closed-form
// positions of the fitted rotor and the precisions times the MHz factor.
TEST_F(FitWhole, MegahertzAssignmentsKeepTheirColumns) {
    const std::vector<double> given = megahertz_rotor(1.5);
    ASSERT_EQ(given.size(), Rotor::lines().size());
    const RunResult run = run_program(dir_->path(), "lsqopt", Stderr::must_be_empty, "", std::nullopt, 60);
    ASSERT_EQ(run.status, 0) << run.out;

    auto field = [](const std::string& l, std::size_t at, int w, int d) {
        double x = 0.0;
        EXPECT_EQ(fio::read_str(l.substr(at, static_cast<std::size_t>(w)), fio::format("('(F',I0,'.',I0,')')", w, d), x),
                  fio::ReadStatus::Ok)
            << l;
        return x;
    };
    int listed = 0, beyond = 0;
    for (const std::string& l : split_lines(slurp(path("f_prediction.t")))) {
        if (l.size() < 60 || l.substr(15, 3) != "+ML") continue;
        SCOPED_TRACE(l);
        const std::size_t k = static_cast<std::size_t>(std::stoi(l.substr(18, 4)) - 1);
        ASSERT_LT(k, given.size());
        ++listed;
        if (given[k] >= 1e6) ++beyond;
        EXPECT_EQ(l.find('*'), std::string::npos);
        const double truth = rotor_.nu(Rotor::lines()[k], rotor_.truth()) * kMhz;
        EXPECT_NEAR(field(l, 0, 13, 6), given[k], 1e-6);          // FEXP as given
        EXPECT_NEAR(field(l, 22, 7, 3), 1500.0, 1e-9);            // SDEXP, kHz
        EXPECT_NEAR(field(l, 29, 7, 3), 1e-3 * kMhz * 1000.0, 0.05);  // SDTHEO, kHz
        EXPECT_NEAR(field(l, 47, 13, 6), truth, 0.01);            // FCAL, the fitted rotor
        EXPECT_NEAR(field(l, 36, 11, 3), (given[k] - field(l, 47, 13, 6)) * 1000.0, 1.0);  // EXP-CALC, kHz
    }
    EXPECT_EQ(listed, static_cast<int>(given.size()));
    EXPECT_GT(beyond, 0);  // the point of the fixture: positions that F13.6 cannot hold with six decimals
    int mixed = 0;
    for (const std::string& l : split_lines(slurp(path("f_prediction_mix.t")))) {
        if (l.rfind("M+", 0) != 0) continue;
        SCOPED_TRACE(l);
        ++mixed;
        EXPECT_EQ(l.find('*'), std::string::npos);
        const double fexp = field(l, 2, 11, 4);
        const auto k = static_cast<std::size_t>(
            std::min_element(given.begin(), given.end(),
                             [&](double a, double b) { return std::fabs(a - fexp) < std::fabs(b - fexp); }) -
            given.begin());
        EXPECT_NEAR(fexp, given[k], 5e-4);
        EXPECT_NEAR(field(l, 13, 11, 4), rotor_.nu(Rotor::lines()[k], rotor_.truth()) * kMhz, 0.01);
    }
    EXPECT_EQ(mixed, static_cast<int>(given.size()));
}

// The same rotor with 1 kHz precisions and no theoretical precision, from a start 0.008 cm-1 off in B0 and
// 0.6 cm-1 in nu0: the initial standard deviation runs to tens of millions, more than the F11.3 of the
// console and the F10.3 of para_estimates.t hold with three decimals. Each deviation keeps its column and
// gives up decimals instead of printing asterisks: on the console (INITIAL and FINAL, and the deviation of
// the data summary) and in para_estimates.t, where the two read back as the console's values.
TEST_F(FitWhole, DeviationsOfAMegahertzFitKeepTheirColumns) {
    megahertz_rotor(0.001, " 0.0E+00 0", {0.492, 43.4 - 0.6, 0.0});
    const RunResult run = run_program(dir_->path(), "lsqopt", Stderr::must_be_empty, "", std::nullopt, 60);
    ASSERT_EQ(run.status, 0) << run.out;
    for (const std::string& l : split_lines(run.out)) {
        if (l.find("Standard Deviation") != std::string::npos) {
            EXPECT_EQ(l.find('*'), std::string::npos) << l;
        }
    }
    const double initial = statistics(run.out, "INITIAL")[1], final = statistics(run.out, "FINAL")[1];
    EXPECT_GT(initial, 9999999.9995);  // the point of the fixture: too wide for F11.3 and F10.3
    const std::string head = "Data fitted ; Initial Standard Deviation : ";
    const std::string tail = "Iterations  ; Final   Standard Deviation : ";
    const std::vector<std::string> l = split_lines(slurp(path("para_estimates.t")));
    const auto at = std::find_if(l.begin(), l.end(), [&](const std::string& x) { return x.find(head) == 9; });
    ASSERT_NE(at, l.end());
    ASSERT_NE(at + 1, l.end());
    for (const auto& [line, label, console] : {std::tuple{*at, head, initial}, std::tuple{*(at + 1), tail, final}}) {
        SCOPED_TRACE(line);
        ASSERT_EQ(line.size(), 9 + label.size() + 10);
        EXPECT_EQ(line.substr(9, label.size()), label);
        const std::string field = line.substr(9 + label.size());
        EXPECT_EQ(field.find('*'), std::string::npos);
        double x = 0.0;
        ASSERT_EQ(fio::read_str(field, "(F10.3)", x), fio::ReadStatus::Ok);
        EXPECT_NEAR(x, console, 0.06);  // no coarser than one decimal given up
    }
    for (const std::string& x : l) {
        if (x.find("Standard Deviation") != std::string::npos) {
            EXPECT_EQ(x.find('*'), std::string::npos) << x;
        }
    }
}

// A parameter that depends on another follows it through the fit.
TEST_F(FitWhole, DependentParameterFollowsItsReference) {
    rotor_.db = 0.02 * rotor_.b0;
    rotor("445", "", {{}, {}, {"0.02*1 -1.0*3"}});
    const Captured r = whole();
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NEAR(m().xpara.PARAR(1), 0.5, 1e-10);
    EXPECT_NEAR(m().xpara.PARAR(2), 1000.0, 1e-10 * 1000.0);
    EXPECT_NEAR(m().xpara.PARAR(3), 0.01, 1e-12);
    EXPECT_EQ(m().xpara.NBXOP, 2);
}

TEST_F(FitWhole, BoundParametersAreVirtualDataOutsideTheTotal) {
    rotor("222");
    const Captured r = whole();
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("\nVIRTUAL    (TYPE 2)    :        3\nTOTAL                  :       11\n\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(m().xfonc.NBOBZ, 14);
    // Bound to the truth with a wide band: the data decide.
    EXPECT_NEAR(m().xpara.PARAR(1), 0.5, 1e-9);
}

// Settings that leave nothing to fit stop before the fit, the program run on its own: a bound of width 0
// (weight 1/0) names the parameter and its control line; with every parameter fixed no datum is selected
// and the run stops at the data count. No NaN reaches the console.
TEST_F(FitWhole, NothingToFitStopsBeforeTheFit) {
    struct Case {
        std::string name;
        std::string states;
        std::string tail;
    };
    const std::string stop = " !!! LSQOPT : STOP ON ERROR\n\n";
    const std::vector<Case> cases = {
        {"bound of width 0", "244", " <  ctl\n !!! BOUND WIDTH 0 FOR PARAMETER : B0 J(J+1) IN ctl LINE 8\n" + stop},
        {"bound of width 0 on the last line", "442",
         " <  ctl\n !!! BOUND WIDTH 0 FOR PARAMETER : dB J(J+1) IN ctl LINE 10\n" + stop},
        {"every parameter fixed", "111",
         "Standard deviation for current FCN function call :  0.00000000000D+00\n\n"
         "NB OF OBSERVED DATA    :        0\nNB OF DATA SELECTED BEFORE FIT\nFREQUENCY              :        0\n"
         "INTENSITY              :        0 (       0 PRESELECTED) (       0 UNSELECTED DUE TO RMXOMC)\n"
         "VIRTUAL    (TYPE 2)    :        0\nTOTAL                  :        0\n\n"
         " !!! NOT ENOUGH MEANINGFULL DATA BEFORE FIT : \n            0 DATA\n            0 OPERATORS TO FIT\n" + stop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_directory();
        rotor(c.states);
        // The bound parameters with a width of 0.
        const std::vector<Operator> ops{{"B0 J(J+1)", rotor_.start[0]}, {"nu0", rotor_.start[1]}, {"dB J(J+1)", rotor_.start[2]}};
        std::vector<Control> ctl = controls(ops);
        for (std::size_t i = 0; i < 3; ++i) {
            ctl[i].state = c.states[i];
            if (c.states[i] == '2') ctl[i].value = rotor_.truth()[i];
        }
        put("ctl", control_section(ctl));
        const RunResult r = run_program(dir_->path(), "lsqopt", Stderr::must_be_empty);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out.find("NaN"), std::string::npos) << r.out;
        ASSERT_GE(r.out.size(), c.tail.size()) << r.out;
        EXPECT_EQ(r.out.substr(r.out.size() - c.tail.size()), c.tail) << r.out;
        EXPECT_FALSE(fs::exists(path("para_estimates.t")));
    }
}

TEST_F(FitWhole, EvaluationLimitOfTheControlFile) {
    rotor("444", "mxiter\n1\n");
    const Captured r = whole();
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(m().lsqopt.NFEV, 2);  // the limit is looked at after a trial
    EXPECT_NE(r.out.find("EXIT PARAMETER                           5\n"), std::string::npos) << r.out;
}

// The user's break during the driver's evaluation at the starting point: exit parameter -1, and what is
// reported describes the starting point.
TEST_F(FitWhole, BreakFileEndsTheFit) {
    rotor();
    spill(path(vorn::fit::kBreaknowFile), "");  // left from an earlier run: deleted before the fit
    const Captured r = whole(trigger_at(vorn::fit::kBreaknowFile, 3));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("NUMBER OF FUNCTION EVALUATIONS           1\nNUMBER OF JACOBIAN EVALUATIONS           0\n"
                         "EXIT PARAMETER                          -1\n"),
              std::string::npos)
        << r.out;
    for (int p = 1; p <= 3; ++p) EXPECT_EQ(m().xpara.PARAR(p), rotor_.start[p - 1]);
    EXPECT_TRUE(fs::exists(path(vorn::fit::kBreaknowFile)));  // the fit does not delete it
    const auto initial = statistics(r.out, "INITIAL"), final_ = statistics(r.out, "FINAL");
    EXPECT_EQ(initial[0], final_[0]);
}

// The break during the first trial: the trial is not accepted, so the residuals are evaluated once more
// at the accepted (starting) parameters, and everything after the fit describes them.
TEST_F(FitWhole, FitEndingAfterARejectedTrialReportsTheAcceptedParameters) {
    rotor();
    const Captured r = whole(trigger_at(vorn::fit::kBreaknowFile, 5));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(m().lsqopt.NFEV, 3);  // start, trial, and the evaluation at the accepted point
    EXPECT_EQ(count(r.out, "Standard deviation for current FCN function call : "), 4u);
    EXPECT_NE(r.out.find("EXIT PARAMETER                          -1\n"), std::string::npos);
    for (int p = 1; p <= 3; ++p) {
        EXPECT_EQ(m().xpara.PARAR(p), rotor_.start[p - 1]);
        EXPECT_EQ(m().xpara.PARA(p), rotor_.start[p - 1]);
    }
    const auto initial = statistics(r.out, "INITIAL"), final_ = statistics(r.out, "FINAL");
    EXPECT_EQ(initial[0], final_[0]);
    const std::vector<std::string> adj = split_lines(slurp(path("h.par_adj")));
    ASSERT_GE(adj.size(), 8u);
    EXPECT_EQ(std::stod(adj[7].substr(61, 18)), rotor_.start[0]);
}

// Intermediate estimates requested during the first trial: written once, after that successful step.
TEST_F(FitWhole, EstimatesFileDuringTheFit) {
    rotor();
    spill(path(vorn::fit::kParestimFile), "");  // left from an earlier run: deleted before the fit
    const Captured r = whole(trigger_at(vorn::fit::kParestimFile, 5));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(count(r.out, "\n**** creating intermediate para_estimates.t ****" + std::string(33, '*') + "\n"), 1u);
    EXPECT_EQ(count(r.out, "\n**** intermediate para_estimates.t created  ****" + std::string(33, '*') + "\n\n"), 1u);
    EXPECT_EQ(count(r.out, " >> para_estimates.t"), 2u) << r.out;  // the intermediate and the final listing
    EXPECT_FALSE(fs::exists(path(vorn::fit::kParestimFile)));
    EXPECT_NEAR(m().xpara.PARAR(1), 0.5, 1e-10);
}

// A trigger file that cannot be made and deleted (here a directory of that name) stops the run before
// the first evaluation.
TEST_F(FitWhole, TriggerFileThatCannotBeDeletedStops) {
    for (const char* name : {vorn::fit::kBreaknowFile, vorn::fit::kParestimFile}) {
        rotor();
        fs::create_directory(path(name));
        const Captured r = whole();
        EXPECT_EQ(r.status, 1) << name;
        const std::string tail = std::string(" !!! ERROR OPENING  ") + name + " file\n !!! LSQOPT : STOP ON ERROR\n\n";
        ASSERT_GE(r.out.size(), tail.size());
        EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail) << r.out;
        EXPECT_EQ(r.out.find("Standard deviation"), std::string::npos);
        fs::remove(path(name));
    }
}

// Stops of the steps that run after the reading, under the program's own stop line: the estimates
// listing that cannot be written, and a producer of the evaluation that this build does not have.
TEST_F(FitWhole, LaterStepsStopUnderTheProgramsName) {
    struct Case {
        std::string name;
        std::function<void()> spoil;
        std::function<void(fenrik::FitEval&)> setup;
        std::string tail;
    };
    const std::vector<Case> cases = {
        {"estimates listing that cannot be written", [this] { fs::create_directory(path("para_estimates.t")); }, {},
         " >> para_estimates.t\n !!! ERROR WRITING para_estimates.t\n"},
        {"producer of the level energies missing", [] {},
         [](fenrik::FitEval& ev) { ev.energies = [](std::int32_t) { throw std::logic_error("NO LEVEL PRODUCER"); }; },
         " !!! NO LEVEL PRODUCER\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_directory();
        rotor();
        c.spoil();
        const Captured r = whole(c.setup);
        EXPECT_EQ(r.status, 1);
        const std::string tail = c.tail + " !!! LSQOPT : STOP ON ERROR\n\n";
        ASSERT_GE(r.out.size(), tail.size()) << r.out;
        EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail) << r.out;
    }
}

// Two Hamiltonian parameters redundant to working precision: beside nu0 (1 on every upper level) a "twin"
// of 1 + 1e-6 J(J+1), which the other two operators nearly make up. The fit converges, but the inverse of
// its normal matrix, all rounding, holds variances below zero, which have no standard deviation for the
// estimates and the adjusted file (read back as a parameter file): the run stops as for a singular
// matrix, naming a parameter whose variance is negative, and the files of an earlier run keep their
// bytes.
TEST_F(FitWhole, ParametersRedundantToWorkingPrecisionStopAtTheCovariance) {
    Rotor::write_ha(dir_->path(), true);
    put("control", kStamp + "\n" + polyad(0, "2", 6) + polyad(1, "22", 5) + trans("P1mP0", "h.par") + "end\nctl\n");
    const std::vector<Operator> ops{{"B0 J(J+1)", 0.45}, {"nu0", 999.0}, {"dB J(J+1)", 0.0}, {"nu0 twin", 0.0}};
    write_parameter_file(path("h.par"), ops, std::vector<Operator>{}, " 0.0E+00 0");
    put("ctl", control_section(controls(ops, '4')));
    put_assignments();
    for (const char* f : {"para_estimates.t", "h.par_adj", "f_prediction.t"}) put(f, marker(f));
    const auto before = snapshot(dir_->path());

    const RunResult r = run_program(dir_->path(), "lsqopt", Stderr::must_be_empty, "", std::nullopt, 20);
    EXPECT_EQ(r.status, 1);
    // The singular-matrix line, " !!! VARIANCE OF PARAMETER <p> (<name>) BELOW ZERO : <variance in 1PE13.6>",
    // then the stop line.
    const std::vector<std::string> lines = split_lines(r.out);
    ASSERT_GE(lines.size(), 5u) << r.out;
    const std::size_t n = lines.size();
    EXPECT_EQ(lines[n - 4], " !!! THE MATRIX IS SINGULAR TO WORKING PRECISION") << r.out;
    EXPECT_EQ(lines[n - 2], " !!! LSQOPT : STOP ON ERROR");
    EXPECT_EQ(lines[n - 1], "");
    const std::string& line = lines[n - 3];
    ASSERT_GT(line.size(), 28u) << line;
    const int p = std::stoi(line.substr(27));
    ASSERT_GE(p, 1);
    ASSERT_LE(p, 4);
    const std::string head = fio::format("(' !!! VARIANCE OF PARAMETER ',I0,' (',A,') BELOW ZERO : ')", p,
                                         ops[static_cast<std::size_t>(p - 1)].descriptor);
    EXPECT_EQ(line.substr(0, head.size()), head) << line;
    ASSERT_EQ(line.size(), head.size() + 13) << line;
    EXPECT_LT(std::stod(line.substr(head.size())), 0.0) << line;
    expect_earlier_files_kept(before, snapshot(dir_->path()));
}

// ---- the data counts before the fit

// Ten rotational lines of P0 and ten fitted H parameters.
TEST_F(FitWhole, TenDataForTenParametersStop) {
    HaFile g;
    g.nboph = 10;
    for (int j = 0; j <= 10; ++j)
        for (int c = 1; c <= 4; ++c)
            for (int p = 1; p <= 2; ++p) {
                HaBlock& b = g.add_block(j, c, p);
                if (c != 1 || p != 1) continue;
                b.basis({{100, j, 0}});
                for (int k = 1; k <= 10; ++k) b.op(std::size_t(k), {{1, 1, std::pow(x(j), k) * std::pow(0.1, k - 1)}});
            }
    write_ha(path("HA_P0_D0_"), kFenrikForm, g);
    put("control", kStamp + "\n" + polyad(0, "0", 10) + trans("P0mP0", "h.par") + "end\nctl\n");
    write_parameter_file(path("h.par"), operators("H", 10), std::vector<Operator>{}, " 0.0E+00 0");
    put("ctl", control_section(controls(operators("H", 10), '4')));
    std::vector<Assignment> as;
    for (int j = 0; j < 10; ++j) {
        Assignment a;
        a.code = fio::format("('L',I4.4)", j + 1);
        a.lower = {j, "A ", "g", 1};
        a.upper = {j + 1, "A ", "g", 1};
        as.push_back(a);
    }
    put("assignments.t", assignments_text(as));
    const Captured r = whole();
    EXPECT_EQ(r.status, 1);
    const std::string tail =
        "\nNB OF OBSERVED DATA    :       10\nNB OF DATA SELECTED BEFORE FIT\nFREQUENCY              :       10\n"
        "INTENSITY              :        0 (       0 PRESELECTED) (       0 UNSELECTED DUE TO RMXOMC)\n"
        "VIRTUAL    (TYPE 2)    :        0\nTOTAL                  :       10\n\n"
        " !!! NOT ENOUGH MEANINGFULL DATA BEFORE FIT : \n           10 DATA\n           10 OPERATORS TO FIT\n"
        " !!! LSQOPT : STOP ON ERROR\n\n";
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail) << r.out;
    EXPECT_FALSE(fs::exists(path("para_estimates.t")));
}

// Five frequency data and twelve intensity data, three of them with a zero moment (rejected at the first
// evaluation), two fitted H and nine fitted T parameters: enough data in all (14 > 11), not enough
// intensity data (9 for 9).
TEST_F(FitWhole, RejectedIntensitiesLeaveTooFewForTheTransitionParameters) {
    const std::vector<std::array<int, 2>> pairs = intensity_run();
    const std::set<std::array<int, 2>> zero{pairs[9], pairs[10], pairs[11]};
    // The moments: 1 for every pair of the assignments, 0 for the three.
    auto moments = [this, pairs, zero](fenrik::FitEval& ev) {
        ev.moments = [this, pairs, zero](std::int32_t itr) {
            fio::RecordWriter w;
            ASSERT_TRUE(w.open("XMOMC_" + m().xtran.CTR(itr).str()));
            fio::RecordBuilder r;
            w.write(r.i32(9));
            for (const auto& p : pairs) {
                r.clear();
                w.write(r.i32(p[0]).i32(1).i32(1).i32(1).i32(p[1]).i32(1).i32(1).i32(1));
                r.clear();
                w.write(r.i32(1).i32(1).f64(zero.count(p) ? 0.0 : 1.0));
            }
            w.close();
        };
    };
    const Captured r = whole(moments);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("     (INTENSITY :       3 UNSELECTED DUE TO RMXOMC)\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nNB OF OBSERVED DATA    :       12\nNB OF DATA SELECTED BEFORE FIT\n"
                         "FREQUENCY              :        5\n"
                         "INTENSITY              :        9 (      12 PRESELECTED) (       3 UNSELECTED DUE TO RMXOMC)\n"
                         "VIRTUAL    (TYPE 2)    :        0\nTOTAL                  :       14\n\n"),
              std::string::npos)
        << r.out;
    const std::string tail =
        " !!! NOT ENOUGH MEANINGFULL DATA BEFORE FIT : \n            9 INTENSITY DATA\n"
        "            9 TRANSITION OPERATORS TO FIT\n !!! LSQOPT : STOP ON ERROR\n\n";
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail) << r.out;
}

// Intensity data whose transition moments this build cannot produce: a stop naming what is missing (or the
// moment routine's own stop), never a crash.
TEST_F(FitWhole, IntensityRunWithoutItsMomentFilesStops) {
    intensity_run();
    const Captured r = whole();
    EXPECT_EQ(r.status, 1);
    ASSERT_GE(r.out.size(), 16u);
    EXPECT_EQ(r.out.substr(r.out.size() - 16), " STOP ON ERROR\n\n") << r.out;
}

// ---- a dipole-intensity fit

// The rigid rotor with a dipole moment: ground polyad P0 ("D0", Jmax 7), one level per J in (J, A, g) with
// energy B J(J+1); upper polyad P1 ("D00", Jmax 6), one level per J in (J, A, u) with energy
// nu0 + (B + dB) J(J+1); the Hamiltonian held at these values. One T parameter mu; the transition moment
// of (J', J'') is mu (1 + J''/20). The observed intensities are the closed form at the true mu, at 296 K
// and at 200 K, each temperature with its own vibrational partition function field. The program fits mu
// from a start off by a few percent.
class DipoleFit : public FitWhole {
protected:
    static constexpr int kJmax0 = 7, kJmax1 = 6;
    static constexpr double kB = 0.5, kNu0 = 1000.0, kDb = -0.01;
    static constexpr double kC2 = 1.43883;                  // second radiation constant of the intensities
    static constexpr double kC2Q = 1.4387751601679206;      // that of the partition function
    static constexpr double kIntensity = 9164.147267762664;  // intensity factor, divided by T Q(T)
    // Spin weights of species A, B1, B2, B3; ligand spin; A, B, C: line 2 of the parameter file header.
    static constexpr double kSpinA = 1.0, kSpiny = 0.5, kA = 5.25, kBb = 0.75, kCc = 0.5;

    struct Datum {
        int jl, ju;
        double temp, fpvib;
    };
    struct Case {
        double mu, start;
        double fpvib296, fpvib200;
    };

    static double x(int j) { return j * (j + 1.0); }
    static double e_low(int j) { return kB * x(j); }
    static double e_up(int j) { return kNu0 + (kB + kDb) * x(j); }
    static double element(int jl) { return 1.0 + jl / 20.0; }

    // The asymmetric-top partition function of four equivalent ligands, with the vibrational factor given.
    static double q(double t, double fpvib) {
        const double h = kC2Q / t, g = std::sqrt(kBb * kCc), s = (1.0 - g / kA) * g * h, b = 2.0 * kSpiny + 1.0;
        const double rot = (7.0 * s * s / 480.0 + s / 12.0 + 1.0) * std::pow(b, 4) / 4.0 * std::exp(g * h / 4.0) *
                           std::sqrt(M_PI / (h * h * h * kA * kBb * kCc));
        return rot * fpvib;
    }
    // The line strength of (J'', J') at T without the factor mu^2 / Q(T).
    static double shape(int jl, int ju, double t) {
        const double nu = e_up(ju) - e_low(jl);
        return kSpinA * std::exp(-kC2 * e_low(jl) / t) * element(jl) * element(jl) * kIntensity / t * nu *
               (1.0 - std::exp(-kC2 * nu / t));
    }
    static double strength(int jl, int ju, double t, double fpvib, double mu) {
        return mu * mu * shape(jl, ju, t) / q(t, fpvib);
    }

    // The data: R(0..4) and P(1..6) at 296 K; R(1), R(3), P(2), P(5) again at 200 K (the last line of the
    // file, so its field is the one the file leaves). R(5) and P(7) are not assigned.
    static std::vector<Datum> data(const Case& c) {
        std::vector<Datum> d;
        for (int j = 0; j <= 4; ++j) d.push_back({j, j + 1, 296.0, c.fpvib296});
        for (int j = 1; j <= 6; ++j) d.push_back({j, j - 1, 296.0, c.fpvib296});
        for (const auto& [jl, ju] : std::vector<std::array<int, 2>>{{1, 2}, {3, 4}, {2, 1}, {5, 4}})
            d.push_back({jl, ju, 200.0, c.fpvib200});
        return d;
    }

    void write_inputs(const Case& c) {
        HaFile g, u;
        g.nboph = 1;
        u.nboph = 3;
        for (int j = 0; j <= kJmax0; ++j)
            for (int cc = 1; cc <= 4; ++cc)
                for (int p = 1; p <= 2; ++p) {
                    HaBlock& b = g.add_block(j, cc, p);
                    if (cc == 1 && p == 1) b.basis({{100, j, 0}}).op(1, {{1, 1, x(j)}});
                    if (j > kJmax1) continue;
                    HaBlock& d = u.add_block(j, cc, p);
                    if (cc == 1 && p == 2) d.basis({{100, j, 0}}).op(1, {{1, 1, x(j)}}).op(2, {{1, 1, 1.0}}).op(3, {{1, 1, x(j)}});
                }
        write_ha(path("HA_P0_D0_"), kFenrikForm, g);
        write_ha(path("HA_P1_D00_"), kFenrikForm, u);
        MeFile me;
        for (int ju = 0; ju <= kJmax1; ++ju)
            for (int cc = 1; cc <= 4; ++cc)
                for (int p = 1; p <= 2; ++p) {
                    const bool used = cc == 1 && p == 2;
                    MeUpper& up = me.upper(ju, cc, p, used ? 1 : 0);
                    if (!used) continue;
                    for (int jl = std::max(ju - 1, 0); jl <= ju + 1; ++jl) {
                        MePair& pr = up.pair(jl, 1, 1, 1);
                        if (jl == ju)
                            pr.op(1, {});
                        else
                            pr.op(1, {{1, 1, element(jl)}});
                    }
                }
        write_me(path("DI_P1mP0_D00_"), kFitDi, me);

        put("control", kStamp + "\n" + polyad(0, "0", kJmax0) + polyad(1, "00", kJmax1) + trans("P1mP0", "a.par", "00") +
                           "end\nctl\n");
        const std::vector<Operator> h{{"B J(J+1)", kB}, {"nu0", kNu0}, {"dB J(J+1)", kDb}};
        write_parameter_file(path("a.par"), h, std::vector<Operator>{{"mu dipole", c.start}});
        put("ctl", control_section(controls(h, '1')) + control_section({{"mu dipole", '4'}}));
        std::string text;
        int code = 0;
        for (const Datum& d : data(c)) {
            Assignment a;
            a.code = fio::format("('L',I4.4)", ++code);
            a.freq = e_up(d.ju) - e_low(d.jl);
            a.fmark = " ";
            a.smark = "+";
            a.lower = {d.jl, "A ", "g", 1};
            a.upper = {d.ju, "A ", "u", 1};
            a.upper_polyad = "1";
            a.lower_polyad = "0";
            a.temp = d.temp;
            a.fpvib = d.fpvib;
            // The observed intensity with nine decimals in its eleven columns: the reader takes the
            // decimal point written, so the datum carries more digits than the E11.4 output form.
            const double s = strength(d.jl, d.ju, d.temp, d.fpvib, c.mu);
            EXPECT_GT(s, 0.01);
            EXPECT_LT(s, 1.0);
            std::string line = assignment_line(a);
            line.replace(20, 11, fio::format("(F11.9)", s));
            text += line + "\n";
        }
        put("assignments.t", text);
    }
};

// Strength lines of s_prediction.t ("(E13.4,2X,2A,F7.3,'%',F6.3,'%',F10.3,'%',E12.4,F8.3,'%',I4,...)") with
// the upper J of the position line before each.
struct Strength {
    std::string sexp, mark, code, x, scal;
    int jl, ju;
};

// A field without its leading and trailing blanks.
std::string field(const std::string& line, std::size_t first, std::size_t width) {
    const std::string f = line.substr(first, width);
    const std::size_t a = f.find_first_not_of(' ');
    return a == std::string::npos ? std::string() : f.substr(a, f.find_last_not_of(' ') + 1 - a);
}

std::vector<Strength> strengths(const std::string& listing) {
    std::vector<Strength> out;
    const std::vector<std::string> lines = split_lines(listing);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (l.size() < 101 || l[29] != '%' || l[36] != '%' || l[47] != '%') continue;
        const std::string& pos = lines[i - 1];
        out.push_back({field(l, 0, 13), l.substr(15, 1), l.substr(16, 6), field(l, 37, 10), field(l, 48, 12),
                       std::stoi(l.substr(69, 4)), std::stoi(pos.substr(68, 5))});
    }
    return out;
}

// The fitted mu is the true one; each assigned line's calculated intensity, at its own temperature and
// with its own vibrational partition function, equals the observed one; two lines at one temperature
// stand in the ratio of their Boltzmann, frequency and moment factors, whatever Q and mu.
TEST_F(DipoleFit, RecoversTheMomentAndReproducesTheObservedIntensities) {
    const Case cases[] = {{0.45, 0.465, 1.5, 2.0}, {0.3, 0.29, 3.0, 1.2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mu);
        clear_directory();
        write_inputs(c);
        const RunResult run = run_program(dir_->path(), "lsqopt", Stderr::must_be_empty);
        ASSERT_EQ(run.status, 0) << run.out;
        const std::vector<Datum> d = data(c);
        EXPECT_NE(run.out.find("INTENSITY              :       15 (      15 PRESELECTED) (       0 UNSELECTED"),
                  std::string::npos)
            << run.out;

        // The adjusted parameter file: mu after the three Hamiltonian operators.
        double mu = 0.0;
        for (const std::string& l : split_lines(slurp(path("a.par_adj"))))
            if (l.rfind("mu dipole", 0) == 0) mu = std::stod(l.substr(61, 18));
        EXPECT_NEAR(mu, c.mu, 1e-8 * c.mu);

        const std::vector<Strength> s = strengths(slurp(path("s_prediction.t")));
        std::vector<Strength> assigned, predicted;
        for (const Strength& l : s) (l.code == "C     " ? predicted : assigned).push_back(l);
        ASSERT_EQ(assigned.size(), d.size());
        std::map<std::string, double> scal_296;  // by (J'', J')
        for (const Strength& l : assigned) {
            const std::size_t k = std::stoul(l.code.substr(2)) - 1;
            ASSERT_LT(k, d.size()) << l.code;
            EXPECT_EQ(l.jl, d[k].jl) << l.code;
            EXPECT_EQ(l.ju, d[k].ju) << l.code;
            EXPECT_EQ(l.mark, "+") << l.code;
            EXPECT_EQ(l.scal, l.sexp) << l.code;  // to the printed digits
            EXPECT_TRUE(l.x == "0.000" || l.x == "-0.000") << l.code << " " << l.x;
            EXPECT_EQ(l.scal, field(fio::format("(E12.4)", strength(d[k].jl, d[k].ju, d[k].temp, d[k].fpvib, c.mu)), 0, 12))
                << l.code;
            if (d[k].temp == 296.0) scal_296[std::to_string(l.jl) + " " + std::to_string(l.ju)] = std::stod(l.scal);
        }
        // Ratios at 296 K: neither Q nor mu enters (four digits printed: 1e-3 relative).
        const std::array<std::array<int, 4>, 3> ratios{{{0, 1, 4, 5}, {1, 2, 6, 5}, {3, 4, 2, 1}}};
        for (const auto& r : ratios) {
            const double got = scal_296.at(std::to_string(r[0]) + " " + std::to_string(r[1])) /
                               scal_296.at(std::to_string(r[2]) + " " + std::to_string(r[3]));
            const double want = shape(r[0], r[1], 296.0) / shape(r[2], r[3], 296.0);
            EXPECT_NEAR(got, want, 1.1e-3 * want) << r[0] << r[1] << r[2] << r[3];
        }
        // Predicted lines at 296 K, with the field the file leaves: the two pairs without assignment, and
        // the pairs J' = J'' that the moment does not couple (S = 0).
        int lines = 0;
        for (const Strength& l : predicted) {
            EXPECT_EQ(l.x, "999.999");
            if (l.jl == l.ju) {
                EXPECT_EQ(l.scal, "0.0000E+00");
                continue;
            }
            ++lines;
            EXPECT_TRUE((l.jl == 5 && l.ju == 6) || (l.jl == 7 && l.ju == 6)) << l.jl << " " << l.ju;
            EXPECT_EQ(l.scal, field(fio::format("(E12.4)", strength(l.jl, l.ju, 296.0, c.fpvib200, c.mu)), 0, 12));
        }
        EXPECT_EQ(lines, 2);
        EXPECT_EQ(predicted.size(), 2u + kJmax1 + 1);
        // Statistics: every datum counted, mean deviation 0.
        const std::string stats = slurp(path("s_statistics.t"));
        const std::size_t global = stats.find(" GLOBAL STATISTICS ");
        ASSERT_NE(global, std::string::npos);
        int counted = 0;
        for (const std::string& l : split_lines(stats.substr(global)))
            if (l.size() == 81 && l.substr(79) == " %") {
                counted = std::stoi(l.substr(32, 6));  // cumulative number of data
                const std::string mean = field(l, 55, 11);
                EXPECT_TRUE(mean == "0.00" || mean == "-0.00") << l;
            }
        EXPECT_EQ(counted, 15);
    }
}

// ---- the function routine

class Fcn : public FitWhole {
protected:
    void SetUp() override {
        FitWhole::SetUp();
        rotor("445", "", {{}, {}, {"0.02*1 -1.0*3"}});  // dB = 0.02 B0
        const Captured r = load(true);
        ASSERT_EQ(r.status, 0) << r.out;
        ev_ = std::make_unique<fenrik::FitEval>(*run_);
    }
    // fcn_ at (B0, nu0) with iflag; fvec and fjac are the test's own.
    Captured call(std::array<double, 2> x, int& iflag) {
        return capture_stop([&] {
            fenrik::fcn_(*ev_, 11, 2, x.data(), fvec_.data(), fjac_.data(), 11, iflag);
        });
    }
    std::unique_ptr<fenrik::FitEval> ev_;
    std::vector<double> fvec_ = std::vector<double>(11), fjac_ = std::vector<double>(22);
};

TEST_F(Fcn, ResidualEvaluation) {
    int iflag = 1;
    const Captured r = call({0.49, 1000.5}, iflag);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(iflag, 1);
    const auto& xp = m().xpara;
    const std::array<double, 3> p{0.49, 1000.5, 0.02 * 0.49};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(xp.PARA(i), p[i - 1]) << i;
        EXPECT_EQ(xp.PARAR(i), p[i - 1]) << i;
    }
    double sum = 0.0;
    int i = 0;
    for (const auto& l : Rotor::lines()) {
        const double expected = (rotor_.nu(l, rotor_.truth()) - rotor_.nu(l, p)) / kPrecision;
        EXPECT_NEAR(fvec_[std::size_t(i)], expected, 1e-6) << i;
        EXPECT_EQ(m().xfonc.FOMC(i + 1), fvec_[std::size_t(i)]) << i;
        sum += fvec_[std::size_t(i)] * fvec_[std::size_t(i)];
        ++i;
    }
    EXPECT_EQ(r.out, fio::format("('Standard deviation for current FCN function call : ',D18.11)",
                                 std::sqrt(sum) / std::sqrt(11.0)) +
                         "\n");
    EXPECT_EQ(m().lsqopt.NFEV, 1);
    EXPECT_EQ(m().lsqopt.NJEV, 0);
}

TEST_F(Fcn, JacobianEvaluationLeavesTheTrialValues) {
    auto& xp = m().xpara;
    const double parar1 = xp.PARAR(1), parar3 = xp.PARAR(3);
    int iflag = 2;
    const Captured r = call({0.49, 1000.5}, iflag);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(iflag, 2);
    EXPECT_EQ(xp.PARA(1), 0.49);
    EXPECT_EQ(xp.PARA(3), 0.02 * 0.49);
    EXPECT_EQ(xp.PARAR(1), parar1);
    EXPECT_EQ(xp.PARAR(3), parar3);
    EXPECT_EQ(r.out, "                               FCN jacobian call\n");
    EXPECT_EQ(m().lsqopt.NJEV, 1);
    EXPECT_EQ(m().lsqopt.NFEV, 0);
    // The nu0 column: every line moves with nu0 alone.
    for (int i = 0; i < 11; ++i) EXPECT_NEAR(fjac_[std::size_t(11 + i)], -1.0 / kPrecision, 1e-6) << i;
}

TEST_F(Fcn, BreakFileTurnsAResidualEvaluationIntoAStop) {
    spill(path(vorn::fit::kBreaknowFile), "");
    int iflag = 1;
    ASSERT_EQ(call({0.49, 1000.5}, iflag).status, 0);
    EXPECT_EQ(iflag, -1);
    EXPECT_TRUE(fs::exists(path(vorn::fit::kBreaknowFile)));
    EXPECT_NE(m().xfonc.FOMC(1), 0.0);  // the residuals are still those of the point
    iflag = 2;
    ASSERT_EQ(call({0.49, 1000.5}, iflag).status, 0);
    EXPECT_EQ(iflag, 2);  // a Jacobian evaluation does not look at it
}

}  // namespace
}  // namespace vorn::test
