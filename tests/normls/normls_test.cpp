// normls: Gauss-Jordan elimination with the first non-zero pivot; adjustments whose result is known in
// closed form (diagonal systems, two correlated parameters, the rigid rotor of the frequency program, a
// bound without data, a damped parameter, a dependent parameter); the variance file read back through
// fdump; the adjusted parameter file and the listing; every stop before any output exists.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/fio/format.hpp"
#include "common/fio/records.hpp"
#include "common/fio/text.hpp"
#include "common/frame/alloc.hpp"
#include "common/frame/par_qzr.hpp"
#include "common/normal/normal_eq.hpp"
#include "common/param/param_file.hpp"
#include "packages/Tolvan/prog/mod/mod_main_normls.hpp"
#include "packages/Tolvan/prog/ssp/gaujd.hpp"
#include "tests/support/program_run.hpp"
#include "tests/support/stop_capture.hpp"

namespace vorn::test {
namespace {

// ---------------------------------------------------------------------------------------------------
// gauss_jordan

struct GjCase {
    const char* what;
    std::vector<double> a;  // by columns
    std::vector<double> y;
    bool solvable;
    std::vector<double> inverse;  // by columns
    double tolerance;             // relative; 0: exact
};

TEST(GaussJordan, ClosedForms) {
    const std::vector<GjCase> cases = {
        {"3x3 Hilbert", {1, 1. / 2, 1. / 3, 1. / 2, 1. / 3, 1. / 4, 1. / 3, 1. / 4, 1. / 5}, {1, 0, 0}, true,
         {9, -36, 30, -36, 192, -180, 30, -180, 180}, 1e-12},
        {"[[2,1],[1,1]]", {2, 1, 1, 1}, {3, 2}, true, {1, -1, -1, 2}, 0},
        {"[[0,1],[1,0]] needs the exchange", {0, 1, 1, 0}, {5, 7}, true, {0, 1, 1, 0}, 0},
        {"[[1,2],[2,4]] singular", {1, 2, 2, 4}, {1, 1}, false, {}, 0},
        {"pivot 1e-300 taken", {1e-300, 0, 0, 1}, {1e-300, 2}, true, {1 / 1e-300, 0, 0, 1}, 0},
    };
    for (const auto& c : cases) {
        const int n = static_cast<int>(c.y.size());
        std::vector<double> inv(c.a.size(), -99.0), x(c.y.size(), -99.0);
        ASSERT_EQ(tolvan::gauss_jordan(n, c.a.data(), n, c.y.data(), inv.data(), x.data()), c.solvable) << c.what;
        if (!c.solvable) continue;
        for (std::size_t i = 0; i < inv.size(); ++i) {
            if (c.tolerance == 0)
                EXPECT_EQ(inv[i], c.inverse[i]) << c.what << " element " << i;
            else
                EXPECT_NEAR(inv[i], c.inverse[i], c.tolerance * std::abs(c.inverse[i])) << c.what << " element " << i;
        }
        // x = A^-1 y
        for (int k = 0; k < n; ++k) {
            double want = 0;
            for (int l = 0; l < n; ++l) want += c.inverse[static_cast<std::size_t>(l * n + k)] * c.y[static_cast<std::size_t>(l)];
            EXPECT_NEAR(x[static_cast<std::size_t>(k)], want, 1e-12 * std::max(1.0, std::abs(want))) << c.what;
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Runs of the program on inputs written through the shared writers in the package's widths.

const param::Layout kLay = param::Layout::of(Package::Tolvan);
const param::Shape kShape = param::Shape::of(kLay);
const std::string kStamp = "NORMLS TEST STAMP               ";

std::string descriptor(int k) { return fio::pad(fio::format("(I4)", k) + " OPERATOR " + std::to_string(k), 48); }

// A control-file line of operator k with its fit code, target value and width.
std::string control_line(int k, int code, double value = 0.0, double width = 0.0) {
    return fio::format("(A,5X,I1,1X,E18.11,E14.7)", descriptor(k), code, value, width);
}
// The name field of operator k as the normal-equations files store it.
std::string name_field(int k, int code) { return descriptor(k) + "     " + std::to_string(code) + " "; }

param::Part block(const std::string& what, const std::vector<std::pair<int, double>>& ops, int code = 9) {
    param::Part p;
    p.head = {what + " TITLE 1", what + " TITLE 2", what + " TITLE 3", what + " TITLE 4", " 0.001 2 " + what + " COUNT",
              what + " TITLE 6", what + " TITLE 7"};
    p.count = static_cast<int>(ops.size());
    for (const auto& [k, v] : ops) p.ops.push_back({name_field(k, code), v, 0.0});
    return p;
}

struct Param {
    int code = 9;
    double value = 0.0;                 // value at which the equations are built
    double target = 0.0, width = 0.0;   // list file: VALAT, PRAT
    std::string dependency;             // its dependency line
    Param(int c, double v, double t = 0.0, double w = 0.0, std::string dep = "")
        : code(c), value(v), target(t), width(w), dependency(std::move(dep)) {}
};

class Normls : public ProgramRun {
protected:
    std::vector<Param> params_;
    std::vector<int> numbers_;  // operator numbers of the list parameters; empty: 1, 2, ...
    char mode_ = 'H';

    // The operator number of list parameter k.
    int op(int k) const { return numbers_.empty() ? k : numbers_[static_cast<std::size_t>(k - 1)]; }
    // The operator after the fitted ones: fixed to 0 in the list, unchanged in the parameter file.
    int op_after() const {
        int last = 0;
        for (int k = 1; k <= static_cast<int>(params_.size()); ++k) last = std::max(last, op(k));
        return last + 1;
    }

    std::string list_name() const { return mode_ == 'T' ? "CL_nqabs" : "CL_nqfrq"; }

    void write_list() {
        std::vector<param::ListedOp> ops;
        for (std::size_t i = 0; i < params_.size(); ++i) {
            const auto& p = params_[i];
            const int k = static_cast<int>(i) + 1;
            ops.push_back({control_line(op(k), p.code, p.target, p.width), p.dependency.empty() ? p.code : 5, p.dependency});
        }
        // A fixed operator beyond the fitted ones.
        ops.push_back({control_line(op_after(), 0), 0, ""});
        fio::TextWriter out;
        ASSERT_TRUE(out.open(path(list_name())));
        param::write_fitted_list(out, param::ListWidths::of(kLay), ops);
        ASSERT_TRUE(out.close());
    }

    // Normal equations of the fitted parameters: A (full, by rows), y; the stored values from params_.
    param::NormalEq equations(const std::vector<std::vector<double>>& a, const std::vector<double>& y, int nfit,
                              double ss1, int jmax = 10) const {
        param::NormalEq f;
        std::vector<std::pair<int, double>> fitted;
        for (std::size_t i = 0; i < a.size(); ++i) fitted.push_back({op(static_cast<int>(i) + 1), params_[i].value});
        param::Part& adj = mode_ == 'T' ? f.b : f.a;
        param::Part& fix = mode_ == 'T' ? f.a : f.b;
        adj = block("ADJUSTED", fitted, 9);
        fix = block("FIXED", {{1, 0.5}, {2, -0.25}}, 0);
        f.sums.nfit = nfit;
        f.sums.jmax = jmax;
        f.sums.ss0 = static_cast<double>(nfit);
        f.sums.ss1 = ss1;
        f.sums.y = y;
        for (std::size_t i = 0; i < a.size(); ++i) {
            std::vector<double> col;
            for (std::size_t k = i; k < a.size(); ++k) col.push_back(a[k][i]);
            f.sums.columns.push_back(col);
        }
        return f;
    }

    void write_neq(const std::string& name, const param::NormalEq& f, const param::Shape& sh = kShape) {
        fio::RecordWriter w;
        ASSERT_TRUE(w.open(path(name)));
        param::write_normal_eq(w, sh, f);
        ASSERT_TRUE(w.close());
    }

    // The parameter file of a pair: the list operators and the one after them in the adjusted part,
    // values 0.
    void write_parameters(const std::string& name) {
        param::ParamFile pf;
        pf.h = block("PARAMETER FILE H", {});
        for (std::size_t k = 1; k <= params_.size(); ++k)
            pf.h.ops.push_back({name_field(op(static_cast<int>(k)), 0), 0.0, 0.0});
        pf.h.ops.push_back({name_field(op_after(), 0), 0.0, 0.0});
        pf.h.count = static_cast<int>(pf.h.ops.size());
        pf.t = pf.h;
        fio::TextWriter out;
        ASSERT_TRUE(out.open(path(name)));
        param::write_file(out, kLay, pf);
        ASSERT_TRUE(out.close());
    }

    void write_control(const std::vector<std::pair<std::string, std::string>>& pairs) {
        std::string c = kStamp + "\n" + std::string(1, mode_) + "\n";
        for (const auto& [neq, par] : pairs) c += neq + "\n" + par + "\n";
        control(c);
    }

    // One pair normal_eq.t / Pa_test with the given equations.
    int run_one(const std::vector<std::vector<double>>& a, const std::vector<double>& y, int nfit, double ss1) {
        write_list();
        write_neq("normal_eq.t", equations(a, y, nfit, ss1));
        write_parameters("Pa_test");
        write_control({{"normal_eq.t", "Pa_test"}});
        return run("normls");
    }

    struct Variance {
        std::vector<std::string> names;
        std::vector<double> values, sdevs;
        std::vector<std::vector<double>> rows;
        std::string summary;
    };
    Variance variance() const {
        fio::RecordReader in;
        EXPECT_TRUE(in.open(path("para_variance.t")));
        param::NormalEqReader r(in, kShape);
        param::VarianceFile v;
        EXPECT_TRUE(param::read_variance(r, v)) << r.message();
        Variance out;
        out.summary = std::string(fio::trim(v.block.head[0]));
        for (const auto& op : v.block.ops) {
            out.names.push_back(op.name);
            out.values.push_back(op.value);
            out.sdevs.push_back(op.sdev);
        }
        out.rows = v.rows;
        return out;
    }
    std::vector<std::string> lines(const std::string& name) const { return split_lines(get(name)); }
    // Replaces the first `from` of the list file by `to`.
    void edit_list(const std::string& from, const std::string& to) {
        std::string s = get(list_name());
        const auto at = s.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        s.replace(at, from.size(), to);
        put(list_name(), s);
    }
    // Every file of the working directory with its content.
    std::map<std::string, std::string> snapshot() const {
        std::map<std::string, std::string> out;
        for (const auto& e : fs::directory_iterator(dir_)) out[e.path().filename().string()] = slurp(e.path());
        return out;
    }
    bool has_line(const std::string& name, const std::string& line) const {
        for (const auto& l : lines(name))
            if (l == line) return true;
        return false;
    }
    // The "Correlations" section of the listing: the lines after its heading.
    std::vector<std::string> correlations() const {
        const auto ls = lines("para_estimates.t");
        std::vector<std::string> out;
        bool on = false;
        for (std::size_t i = 0; i < ls.size(); ++i) {
            if (ls[i] == "Correlations ( >85% )") {
                on = true;
                ++i;
                continue;
            }
            if (on) out.push_back(ls[i]);
        }
        return out;
    }
};

// A = diag(a): each parameter moves by y/a, freedom 1000, standard deviation sqrt(sigma2/a), no
// correlation; the console and the summary of the run.
TEST_F(Normls, DiagonalSystem) {
    params_ = {{9, 1.0}, {4, 2.0}, {6, -3.0}};
    const std::vector<double> a = {4.0, 16.0, 0.25}, y = {2.0, -4.0, 0.125};
    ASSERT_EQ(run_one({{a[0], 0, 0}, {0, a[1], 0}, {0, 0, a[2]}}, y, 13, 20.0), 0) << out_;
    const double sigma2 = 20.0 / 10.0;
    const Variance v = variance();
    ASSERT_EQ(v.values.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(v.values[k], params_[k].value + y[k] / a[k]) << k;
        EXPECT_DOUBLE_EQ(v.sdevs[k], std::sqrt(sigma2 / a[k])) << k;
        EXPECT_EQ(v.names[k].substr(50, 4), "1000") << k;
        EXPECT_EQ(v.names[k].substr(0, 48), descriptor(static_cast<int>(k) + 1));
        EXPECT_DOUBLE_EQ(v.rows[k][0], sigma2 / a[k]);
        for (std::size_t j = 1; j < v.rows[k].size(); ++j) EXPECT_EQ(v.rows[k][j], 0.0);
    }
    const double yd = 2.0 * 0.5 + 4.0 * 0.25 + 0.125 * 0.5;
    EXPECT_EQ(v.summary, param::normal_summary_line(13, 10, std::sqrt(sigma2), std::sqrt(sigma2 - yd / 10.0)));
    EXPECT_EQ(out_, "\nNORMLS : " + kStamp + "\n <  CL_nqfrq\n <  normal_eq.t\n <  Pa_test\n >> para_variance.t\n"
                    " >> normal_eq.t_adj\n >> para_estimates.t\n" +
                        fio::format("(1X,I2,4X,I5,' Data ; Jmax ',I3,' ; R.M.S. =',F8.3,4X,A)", 1, 13, 10,
                                    std::sqrt(20.0 / 13), "normal_eq.t") +
                        "\n\n");
    EXPECT_TRUE(correlations().empty());
}

// [[1, rho], [rho, 1]]: the correlation of the two parameters is -rho, listed from 85 % on.
TEST_F(Normls, CorrelationOfTwoParameters) {
    struct Case {
        double rho;
        std::vector<std::string> listed;
    };
    const std::vector<Case> cases = {
        {0.9, {descriptor(1) + "           2 -90%", descriptor(2) + "           1 -90%"}},
        {-0.85, {descriptor(1) + "           2  85%", descriptor(2) + "           1  85%"}},
        {0.84, {}},
    };
    for (const auto& c : cases) {
        params_ = {{9, 1.0}, {9, 2.0}};
        ASSERT_EQ(run_one({{1.0, c.rho}, {c.rho, 1.0}}, {0.1, 0.2}, 10, 1.0), 0) << out_;
        EXPECT_EQ(correlations(), c.listed) << c.rho;
    }
}

// The rigid rotor of the frequency program: A = 2.2e8, y = 2.2e5 from five lines at 2.002(J''+1) with
// precision 0.001; B goes from 1 to 1.001, sigma2 = 220/4, and the fit is exact.
TEST_F(Normls, RigidRotor) {
    params_ = {{9, 1.0}};
    ASSERT_EQ(run_one({{2.2e8}}, {2.2e5}, 5, 220.0), 0) << out_;
    const Variance v = variance();
    EXPECT_NEAR(v.values[0], 1.001, 1e-15);
    EXPECT_DOUBLE_EQ(v.rows[0][0], 220.0 / 4 / 2.2e8);
    EXPECT_EQ(v.summary, "    5 Data ; Jmax  10 ; St Dev previous   7.416 , predicted   0.000");
    EXPECT_EQ(lines("normal_eq.t_adj")[0], v.summary);
    EXPECT_TRUE(has_line("para_estimates.t", "Predicted Standard Deviation of the fit   0.000"));
}

// A poor start on precise data: the same rotor with residuals a thousand times their precision, ss1 = 2e9
// over four degrees of freedom. The deviations (22360.68 before the step, 21095.02 predicted after it,
// the file's R.M.S. 20000) are too wide for three decimals: every place that writes one keeps its width
// with fewer decimals and reads back as the closed form.
TEST_F(Normls, LargeDeviationKeepsItsWidth) {
    params_ = {{9, 1.0}};
    const double ss1 = 2.0e9, a = 2.2e8, y = 2.2e8;
    ASSERT_EQ(run_one({{a}}, {y}, 5, ss1), 0) << out_;
    const double previous = std::sqrt(ss1 / 4), predicted = std::sqrt(ss1 / 4 - y * (y / a) / 4),
                 rms = std::sqrt(ss1 / 5);
    // The F8.3 field that ends at `end` (one past its last character) of a line holding `key`, read back.
    auto field = [](const std::string& line, std::size_t end) {
        double x = 0.0;
        EXPECT_GE(end, 8u) << line;
        EXPECT_EQ(fio::read_str(line.substr(end - 8, 8), "(F8.3)", x), fio::ReadStatus::Ok) << line;
        return x;
    };
    auto find = [](const std::vector<std::string>& ls, const std::string& key) {
        for (const auto& l : ls)
            if (l.find(key) != std::string::npos) return l;
        ADD_FAILURE() << key;
        return std::string();
    };
    const Variance v = variance();
    const std::string adj = lines("normal_eq.t_adj")[0];
    EXPECT_EQ(adj, v.summary);
    const std::string prev_key = "St Dev previous", pred_key = " , predicted";
    EXPECT_NEAR(field(adj, adj.find(prev_key) + prev_key.size() + 8), previous, 0.005) << adj;
    EXPECT_NEAR(field(adj, adj.size()), predicted, 0.005) << adj;
    EXPECT_EQ(adj.substr(adj.find(prev_key) + prev_key.size() + 8, pred_key.size()), pred_key);

    const std::vector<std::string> est = lines("para_estimates.t");
    const std::string fitted = find(est, "Data fitted : Standard Deviation");
    const std::string after = find(est, "Predicted Standard Deviation of the fit");
    const std::string data = find(est, "R.M.S. =");
    const std::string console = find(split_lines(out_), "R.M.S. =");
    const std::string rms_key = "R.M.S. =";
    EXPECT_NEAR(field(fitted, fitted.size()), previous, 0.005);
    EXPECT_NEAR(field(after, after.size()), predicted, 0.005);
    EXPECT_NEAR(field(data, data.find(rms_key) + rms_key.size() + 8), rms, 0.005);
    EXPECT_NEAR(field(console, console.find(rms_key) + rms_key.size() + 8), rms, 0.005);
    for (const std::string& l : {adj, fitted, after, data, console}) EXPECT_EQ(l.find('*'), std::string::npos) << l;
}

// Two identical files: the same adjustment as one of them.
TEST_F(Normls, TwoIdenticalFiles) {
    params_ = {{9, 1.0}, {7, 2.0}};
    ASSERT_EQ(run_one({{3.0, 1.0}, {1.0, 2.0}}, {0.5, -0.25}, 10, 1.0), 0) << out_;
    const Variance one = variance();
    fs::copy_file(dir_ / "normal_eq.t", dir_ / "second.t");
    write_control({{"normal_eq.t", "Pa_test"}, {"second.t", "Pa_test"}});
    ASSERT_EQ(run("normls"), 0) << out_;
    const Variance two = variance();
    EXPECT_EQ(two.values, one.values);
    EXPECT_TRUE(exists("second.t_adj"));
    EXPECT_EQ(lines("second.t_adj"), lines("normal_eq.t_adj"));
    // Each file carries half of each parameter's weight.
    const auto ls = lines("para_estimates.t");
    int halves = 0;
    for (const auto& l : ls)
        if (l.size() > 110 && l.substr(l.size() - 12) == "  50.0  50.0") ++halves;
    EXPECT_EQ(halves, 2);
}

// Bound (code 2) without data: the value becomes the target, the constraint carries all the weight.
// Damped (code 3): y / (a (1 + f)). A dependent parameter q2 = p2 + c p1 (code 1, dependency line
// "c*1") moves by -c dp1, with deviation 0 and freedom 0.
TEST_F(Normls, ConstraintsAndDependency) {
    const double target = 1.2345678901, f = 0.5, c = 0.75;
    params_ = {{9, 1.0}, {2, 0.3, target, 0.01}, {3, 2.0, 0.0, f}, {1, 5.0, 0.0, 0.0, fio::format("(F4.2,'*',I0)", c, 1)}};
    // Parameter 1: a = 4, y = 2; parameter 2: no datum; parameter 3: a = 8, y = 3; parameter 4: no datum.
    ASSERT_EQ(run_one({{4, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 8, 0}, {0, 0, 0, 0}}, {2, 0, 3, 0}, 20, 2.0), 0) << out_;
    const Variance v = variance();
    const double dp1 = 2.0 / 4.0;
    EXPECT_EQ(v.values[0], 1.0 + dp1);
    EXPECT_LE(std::abs(v.values[1] - target), std::nextafter(target, 2.0) - target);
    EXPECT_DOUBLE_EQ(v.values[2], 2.0 + 3.0 / (8.0 * (1.0 + f)));
    EXPECT_DOUBLE_EQ(v.values[3], 5.0 - c * dp1);
    EXPECT_EQ(v.sdevs[3], 0.0);
    EXPECT_EQ(v.names[3].substr(50, 4), "   0");
    EXPECT_TRUE(has_line("para_estimates.t", descriptor(2) + fio::format("(3X,F7.1,' %   bound within ',E18.11,' +/-',E14.7)",
                                                                         100.0, target, 0.01)));
    EXPECT_TRUE(has_line("para_estimates.t", descriptor(3) + "      50.0 %   damped"));
    EXPECT_TRUE(has_line("para_estimates.t", descriptor(5) + "     100.0 %   fixed to 0"));
    // The dependent parameter keeps its dependency variable q4 = p4 + c p1 = 5.75: a "fixed to" line and,
    // for code 1, the value scaled by its power of ten.
    EXPECT_TRUE(has_line("para_estimates.t", descriptor(4) + "     100.0 %   fixed to      0.57500000000E+01"));
    EXPECT_TRUE(has_line("para_estimates.t", descriptor(4) + "    (     5.7500000000" + std::string(22, ' ') + ") x10  0"));
    // The adjusted parameter file: the summary, the adjusted lines with their freedoms, the unchanged
    // operator, then the fixed section of the normal-equations file.
    const auto adj = lines("normal_eq.t_adj");
    ASSERT_EQ(adj.size(), 7u + 5 + 7 + 2);
    EXPECT_EQ(adj[4], "   5 0.001 2 ADJUSTED COUNT");
    EXPECT_EQ(adj[6], kStamp + std::string(13, ' ') + "Hmn  Frdm         Value/cm-1  St.Dev./cm-1");
    EXPECT_EQ(adj[7], fio::format("(A,E18.11,E14.7)", v.names[0], v.values[0], v.sdevs[0]));
    EXPECT_EQ(adj[11], std::string(fio::trim(name_field(5, 0) + fio::format("(E18.11,E14.7)", 0.0, 0.0))));
    EXPECT_EQ(adj[12], "FIXED TITLE 1");
    EXPECT_EQ(adj[16], "   2 0.001 2 FIXED COUNT");
}

// Mode T: the second section is adjusted, the first is written first into the adjusted file.
TEST_F(Normls, TransitionMode) {
    mode_ = 'T';
    params_ = {{9, 1.0}};
    ASSERT_EQ(run_one({{2.0}}, {1.0}, 4, 1.0), 0) << out_;
    EXPECT_EQ(variance().values[0], 1.5);
    const auto adj = lines("normal_eq.t_adj");
    ASSERT_GE(adj.size(), 10u);
    EXPECT_EQ(adj[0], "FIXED TITLE 1");
    EXPECT_EQ(adj[9], variance().summary);
    const std::string head = "\nNORMLS : " + kStamp + "\n <  CL_nqabs\n";
    EXPECT_EQ(out_.substr(0, head.size()), head);
}

// para_variance.t as fdump decodes it: record lengths of the Tolvan widths, and each standard deviation
// squared equals the first value of its row.
TEST_F(Normls, VarianceFileThroughFdump) {
    params_ = {{9, 1.0}, {9, 2.0}};
    ASSERT_EQ(run_one({{3.0, 1.0}, {1.0, 2.0}}, {0.5, -0.25}, 10, 3.0), 0) << out_;
    const std::string cmd = "'" VORN_BIN_DIR "/fdump' '" + path("para_variance.t") + "' > '" + path("dump") + "'";
    ASSERT_EQ(run_shell(cmd, "fdump"), 0);
    std::vector<long> lengths;
    for (const auto& l : split_lines(get("dump"))) {
        long n = 0, len = 0;
        if (std::sscanf(l.c_str(), "record %ld length %ld", &n, &len) == 2) lengths.push_back(len);
    }
    EXPECT_EQ(lengths, (std::vector<long>{112, 112, 112, 112, 116, 112, 112, 71, 71, 16, 8}));
    // The reals of one record as fdump decodes them.
    auto reals = [&](int record, const std::string& list) {
        const std::string c = "'" VORN_BIN_DIR "/fdump' '" + path("para_variance.t") + "' --record " +
                              std::to_string(record) + " --fields " + list + " > '" + path("dump") + "'";
        EXPECT_EQ(run_shell(c, "fdump"), 0) << c;
        std::vector<double> out;
        for (const auto& l : split_lines(get("dump")))
            if (l.rfind("  d ", 0) == 0) out.push_back(std::strtod(l.c_str() + 4, nullptr));
        return out;
    };
    for (int k = 0; k < 2; ++k) {
        const auto p = reals(8 + k, "a55,d");
        const auto row = reals(10 + k, "d");
        ASSERT_EQ(p.size(), 2u);
        ASSERT_EQ(row.size(), static_cast<std::size_t>(2 - k));
        EXPECT_GT(p[1], 0.0);
        EXPECT_DOUBLE_EQ(p[1] * p[1], row[0]) << k;
    }
    EXPECT_EQ(variance().rows[0][1], reals(10, "d")[1]);
}

// A dependency spread over several "*" lines, each but the last ending in text after its terms, gives the
// adjustment of the same terms written on one line: q4 = p4 + 0.5 p1 - 0.25 p2 + 0.125 p3 keeps its value,
// so p4 moves by -(0.5 dp1 - 0.25 dp2 + 0.125 dp3).
TEST_F(Normls, DependencyOverSeveralLines) {
    const std::string one_line = "0.5*1 -0.25*2 0.125*3";
    struct Case {
        const char* what;
        std::string lines;
    };
    const std::vector<Case> cases = {
        {"one line", one_line},
        {"two lines", "0.5*1 -0.25*2  and\n0.125*3"},
        {"three lines", "0.5*1 +\n-0.25*2 (continued)\n 0.125*3"},
    };
    std::map<std::string, std::string> first;
    std::string first_out;
    for (const auto& c : cases) {
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
        params_ = {{9, 1.0}, {7, 2.0}, {6, -1.0}, {1, 5.0, 0.0, 0.0, one_line}};
        write_list();
        edit_list(one_line, c.lines);
        write_neq("normal_eq.t", equations({{4, 0, 0, 0}, {0, 8, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 0}}, {2, 4, 1, 0}, 20, 2.0));
        write_parameters("Pa_test");
        write_control({{"normal_eq.t", "Pa_test"}});
        ASSERT_EQ(run("normls"), 0) << c.what << "\n" << out_;
        const Variance v = variance();
        ASSERT_EQ(v.values.size(), 4u) << c.what;
        EXPECT_EQ(v.values[0], 1.5) << c.what;
        EXPECT_EQ(v.values[1], 2.5) << c.what;
        EXPECT_EQ(v.values[2], -0.5) << c.what;
        EXPECT_DOUBLE_EQ(v.values[3], 5.0 - (0.5 * 0.5 - 0.25 * 0.5 + 0.125 * 0.5)) << c.what;
        EXPECT_EQ(v.sdevs[3], 0.0) << c.what;
        auto now = snapshot();
        now.erase("CL_nqfrq");
        if (first.empty()) {
            first = now;
            first_out = out_;
            continue;
        }
        EXPECT_EQ(now, first) << c.what;  // the same bytes in every output
        EXPECT_EQ(out_, first_out) << c.what;
    }
}

// More normal-equations files than the arrays first hold (twelve) and operator numbers far above the
// first limit (17, 40, 95), with fixed sections of 150 operators: each parameter moves by the sum of y
// over the sum of its diagonal elements, each file's share is its part of that sum, and every file's
// adjusted parameter file carries its own fixed section.
TEST_F(Normls, ManyFilesAndLargeOperatorNumbers) {
    constexpr int kFiles = 12, kFixed = 150;
    numbers_ = {17, 40, 95};
    params_ = {{9, 1.0}, {9, 2.0}, {9, 3.0}};
    write_list();
    write_parameters("Pa_test");
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int c = 1; c <= kFiles; ++c) {
        std::vector<std::vector<double>> a(3, std::vector<double>(3, 0.0));
        for (int k = 0; k < 3; ++k) a[static_cast<std::size_t>(k)][static_cast<std::size_t>(k)] = k + 1 + c;
        param::NormalEq f = equations(a, {1.0, 1.0, 1.0}, 10, 1.0, c);
        std::vector<std::pair<int, double>> fixed;
        for (int p = 1; p <= kFixed; ++p) fixed.push_back({p, c + p / 1000.0});
        f.b = block("FIXED " + std::to_string(c), fixed, 0);
        const std::string name = fio::format("('neq_',I2.2)", c);
        write_neq(name, f);
        pairs.push_back({name, "Pa_test"});
    }
    write_control(pairs);
    ASSERT_EQ(run("normls"), 0) << out_;

    const Variance v = variance();
    ASSERT_EQ(v.values.size(), 3u);
    auto sum_a = [&](int k) {
        double s = 0;
        for (int c = 1; c <= kFiles; ++c) s += k + c;
        return s;
    };
    for (int k = 1; k <= 3; ++k) {
        EXPECT_DOUBLE_EQ(v.values[static_cast<std::size_t>(k - 1)], k + kFiles / sum_a(k)) << k;
        EXPECT_EQ(v.names[static_cast<std::size_t>(k - 1)].substr(0, 48), descriptor(op(k))) << k;
    }
    EXPECT_EQ(v.summary.substr(0, 28), "  120 Data ; Jmax  12 ; St D");

    // The listing: the file numbers 1..12, and each parameter's shares (k + c) / sum over c.
    const auto ls = lines("para_estimates.t");
    std::vector<std::int32_t> files;
    for (int c = 1; c <= kFiles; ++c) files.push_back(c);
    EXPECT_NE(std::find(ls.begin(), ls.end(), fio::format("(104X,100I6)", files)), ls.end());
    for (int k = 1; k <= 3; ++k) {
        std::vector<double> shares;
        for (int c = 1; c <= kFiles; ++c) shares.push_back(100.0 * (k + c) / sum_a(k));
        const std::string tail = fio::format("(100(F6.1))", shares);
        int found = 0;
        for (const auto& l : ls)
            if (l.rfind(descriptor(op(k)), 0) == 0 && l.size() > tail.size() && l.substr(l.size() - tail.size()) == tail)
                ++found;
        EXPECT_EQ(found, 1) << k << "\n" << get("para_estimates.t");
    }
    // One summary line per file on the console and in the listing.
    for (int c = 1; c <= kFiles; ++c) {
        const std::string name = fio::format("('neq_',I2.2)", c);
        const std::string line = fio::format("(I2,4X,I5,' Data ; Jmax ',I3,' ; R.M.S. =',F8.3,4X,A)", c, 10, c,
                                             std::sqrt(0.1), name);
        EXPECT_NE(std::find(ls.begin(), ls.end(), line), ls.end()) << line;
        EXPECT_NE(out_.find("\n <  " + name + "\n <  Pa_test\n"), std::string::npos) << c;
        EXPECT_NE(out_.find("\n " + line + "\n"), std::string::npos) << c;

        // Its adjusted parameter file: the adjusted lines of operators 17, 40 and 95, the unchanged one
        // after them, then its own fixed section of 150 operators.
        const auto adj = lines(name + "_adj");
        ASSERT_EQ(adj.size(), 7u + 4 + 7 + kFixed) << name;
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(adj[static_cast<std::size_t>(6 + k)],
                      fio::format("(A,E18.11,E14.7)", v.names[static_cast<std::size_t>(k - 1)],
                                  v.values[static_cast<std::size_t>(k - 1)], v.sdevs[static_cast<std::size_t>(k - 1)]))
                << name << " " << k;
        EXPECT_EQ(adj[10].substr(0, 4), "  96");
        EXPECT_EQ(adj[11], "FIXED " + std::to_string(c) + " TITLE 1");
        EXPECT_EQ(adj[15], fio::format("(I4,A)", kFixed, " 0.001 2 FIXED " + std::to_string(c) + " COUNT"));
        for (int p : {1, 100, kFixed})
            EXPECT_EQ(adj[static_cast<std::size_t>(17 + p)],
                      fio::format("(A,E18.11,E14.7)", name_field(p, 0), c + p / 1000.0, 0.0))
                << name << " " << p;
    }
}

// Operator numbers of a large model (1400 and 1500) on two fitted parameters, the second tied to the
// first: the adjustment is the one of operators 1 and 2, and the run holds only tables of the two
// parameters (square tables of 1500 operators would take hundreds of megabytes).
TEST_F(Normls, LargeOperatorNumbersSizeNoSquareTable) {
    std::vector<Variance> got;
    for (const std::vector<int>& numbers : {std::vector<int>{1, 2}, std::vector<int>{1400, 1500}}) {
        numbers_ = numbers;
        params_ = {{9, 1.0}, {1, 2.0, 0, 0, "0.5*" + std::to_string(numbers[0])}};
        ASSERT_EQ(run_one({{4.0, 1.0}, {1.0, 2.0}}, {1.0, -0.5}, 12, 3.0), 0) << out_;
        got.push_back(variance());
    }
    EXPECT_EQ(got[1].names[1].substr(0, 4), "1500");
    EXPECT_NE(got[0].values[0], 1.0);  // the free parameter moved
    EXPECT_EQ(got[1].values, got[0].values);
    EXPECT_EQ(got[1].sdevs, got[0].sdevs);
    EXPECT_EQ(got[1].rows, got[0].rows);
    EXPECT_EQ(got[1].summary, got[0].summary);
    struct rusage ru {};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &ru), 0);
    EXPECT_LT(ru.ru_maxrss, 150 * 1024) << "kB at the peak of the runs";
}

// The growth of the arrays: MXFI from 1 and MXOPH from 1 by the growth rule, what is held kept, new
// elements zero or blank, the lower bound 0 of the per-file sums and weights kept.
class NormlsGrowth : public ::testing::Test {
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

TEST_F(NormlsGrowth, FilesAndParametersGrowKeepingWhatIsHeld) {
    tolvan::mod_main_normls m;
    m.alloc_all();
    auto& d = m.normls;
    ASSERT_EQ(d.mxfi, 1);
    ASSERT_EQ(mod_par_qzr.mxoph, 1);
    EXPECT_EQ(d.POIDS.lower(2), 0);
    EXPECT_EQ(d.SPE2C.lower(1), 0);
    EXPECT_EQ(d.AIY.extent(2), 3);
    d.NEQFI(1) = "first.t";
    d.TITRAJ(7, 1) = "stamp";
    d.SPE2C(0) = 2.5;
    d.SPE2C(1) = 3.5;
    d.POIDS(1, 0) = 1.0;
    d.POIDS(1, 1) = 2.0;
    d.CHAIFX(1, 1) = "fixed one";
    d.PARAFX(1, 1) = 4.0;
    d.ACBNS(1, 1) = 7.0;
    d.VC(1) = 0.5;
    auto held = [&](const char* when) {
        EXPECT_EQ(fio::trim(d.NEQFI(1).view()), "first.t") << when;
        EXPECT_EQ(fio::trim(d.TITRAJ(7, 1).view()), "stamp") << when;
        EXPECT_EQ(d.SPE2C(0), 2.5) << when;
        EXPECT_EQ(d.SPE2C(1), 3.5) << when;
        EXPECT_EQ(d.POIDS(1, 0), 1.0) << when;
        EXPECT_EQ(d.POIDS(1, 1), 2.0) << when;
        EXPECT_EQ(fio::trim(d.CHAIFX(1, 1).view()), "fixed one") << when;
        EXPECT_EQ(d.PARAFX(1, 1), 4.0) << when;
        EXPECT_EQ(d.ACBNS(1, 1), 7.0) << when;
        EXPECT_EQ(d.VC(1), 0.5) << when;
    };
    for (int want : {2, 4, 7, 11}) {
        m.resize_mxfi();
        ASSERT_EQ(d.mxfi, want);
        EXPECT_EQ(d.NEQFI.extent(1), want);
        EXPECT_EQ(d.TITRFX.extent(2), want);
        EXPECT_EQ(d.SPE2C.upper(1), want);
        EXPECT_EQ(d.POIDS.upper(2), want);
        EXPECT_EQ(d.CHAIFX.extent(2), want);
        EXPECT_EQ(d.PREDFX.extent(1), 1);
        EXPECT_EQ(d.NFITC(want), 0);
        EXPECT_EQ(d.FPARA(want).view(), std::string(120, ' '));
        held("MXFI");
    }
    m.grow_mxoph_to(95);  // 2, 4, 7, 11, 17, 26, 40, 61, 92, 139
    ASSERT_EQ(mod_par_qzr.mxoph, 139);
    EXPECT_EQ(d.CDEP.extent(1), 139);
    EXPECT_EQ(d.VSTDF.extent(2), 139);
    EXPECT_EQ(d.AIY.extent(2), 279);
    EXPECT_EQ(d.IC.extent(1), 139 * 139);
    EXPECT_EQ(d.VCM1.extent(1), 139 * 139);
    EXPECT_EQ(d.POIDS.extent(1), 139);
    EXPECT_EQ(d.POIDS.upper(2), 11);
    EXPECT_EQ(d.PARAFX.extent(1), 139);
    EXPECT_EQ(d.PARAFX.extent(2), 11);
    EXPECT_EQ(d.NEQFI.extent(1), 11);
    EXPECT_EQ(d.IXCL(95), 0);
    EXPECT_EQ(d.POIDS(139, 11), 0.0);
    held("MXOPH");
}

// The label of every array that cannot be created or grown: err_alloc with it, exit status 1.
TEST_F(NormlsGrowth, AllocationLabels) {
    struct Case {
        const char* label;
        int step;  // 0: creation; 1: growth of MXOPH; 2: growth of MXFI
    };
    const std::vector<Case> cases = {
        {"ALLOC_NORMLS_ACBNC", 0},          {"ALLOC_NORMLS_POIDS", 0},          {"ALLOC_NORMLS_NEQFI", 0},
        {"RESIZE_MXOPH_NORMLS_IXCL", 1},    {"RESIZE_MXOPH_NORMLS_AIY", 1},     {"RESIZE_MXOPH_NORMLS_VCM1", 1},
        {"RESIZE_MXOPH_NORMLS_POIDS", 1},   {"RESIZE_MXOPH_NORMLS_CHAIFX", 1},  {"RESIZE_MXFI_NORMLS_NEQFI", 2},
        {"RESIZE_MXFI_NORMLS_POIDS", 2},    {"RESIZE_MXFI_NORMLS_SPE2C", 2},    {"RESIZE_MXFI_NORMLS_TITRFX", 2},
    };
    for (const auto& c : cases) {
        mod_par_qzr.reset();
        mod_alloc::fail_allocation("");
        tolvan::mod_main_normls m;
        if (c.step > 0) m.alloc_all();
        mod_alloc::fail_allocation(c.label);
        const std::string out = test::stop_output([&] {
            if (c.step == 0) m.alloc_all();
            if (c.step == 1) m.resize_mxoph();
            if (c.step == 2) m.resize_mxfi();
        });
        EXPECT_EQ(out, std::string(" !!! ERROR : 5020\n     WHILE ALLOCATING ARRAY : ") + c.label +
                           "\n !!! ERR_ALLOC : STOP ON ERROR\n")
            << c.label;
    }
}

// Every stop: its lines, exit status 1, and no output file.
TEST_F(Normls, EveryStop) {
    struct Case {
        const char* what;
        std::function<void()> setup;
        std::string message;
    };
    const std::string stop = " !!! NORMLS : STOP ON ERROR\n\n";
    auto base = [&]() {
        params_ = {{9, 1.0}, {9, 2.0}};
        write_list();
        write_neq("normal_eq.t", equations({{2, 0}, {0, 2}}, {1, 1}, 10, 1.0));
        write_parameters("Pa_test");
        write_control({{"normal_eq.t", "Pa_test"}});
    };
    auto rewrite_list = [&](const std::string& from, const std::string& to) {
        std::string s = get("CL_nqfrq");
        s.replace(s.find(from), from.size(), to);
        put("CL_nqfrq", s);
    };
    const std::vector<Case> cases = {
        {"no control file", [&]() { base(); fs::remove(dir_ / "control"); },
         " !!! ERROR OPENING CONTROL FILE\n"},
        {"mode in lower case", [&]() { base(); control(kStamp + "\nh\nnormal_eq.t\nPa_test\n"); },
         " !!! INCOMPLETE CONTROL FILE\n"},
        {"no parameter file name", [&]() { base(); control(kStamp + "\nH\nnormal_eq.t\n"); },
         " !!! INCOMPLETE CONTROL FILE\n"},
        {"no list file", [&]() { base(); fs::remove(dir_ / "CL_nqfrq"); }, " !!! ERROR OPENING CL_nqfrq\n"},
        {"no normal-equations file", [&]() { base(); fs::remove(dir_ / "normal_eq.t"); },
         " !!! ERROR OPENING normal_eq.t\n"},
        {"no parameter file", [&]() { base(); fs::remove(dir_ / "Pa_test"); }, " !!! ERROR OPENING Pa_test\n"},
        {"file of other widths",
         [&]() {
             base();
             write_neq("normal_eq.t", equations({{2, 0}, {0, 2}}, {1, 1}, 10, 1.0),
                         param::Shape::of(param::Layout::of(Package::Fenrik)));
         },
         " !!! RECORD 1 OF normal_eq.t : LENGTH 140 INSTEAD OF 112 (FILE OF OTHER TEXT WIDTHS)\n"},
        {"end inside the matrix",
         [&]() {
             base();
             auto recs = param::normal_eq_records(kShape, equations({{2, 0}, {0, 2}}, {1, 1}, 10, 1.0));
             fio::RecordWriter w;
             w.open(path("normal_eq.t"));
             for (std::size_t i = 0; i + 1 < recs.size(); ++i) w.write(recs[i]);
             w.close();
         },
         " !!! UNEXPECTED END OF normal_eq.t AT RECORD 22\n"},
        {"short right-hand side",
         [&]() {
             base();
             auto recs = param::normal_eq_records(kShape, equations({{2, 0}, {0, 2}}, {1, 1}, 10, 1.0));
             recs[19] = fio::RecordBuilder().f64(1.0);
             fio::RecordWriter w;
             w.open(path("normal_eq.t"));
             for (const auto& r : recs) w.write(r);
             w.close();
         },
         " !!! RECORD 20 OF normal_eq.t TOO SHORT\n"},
        {"more parameters than the list",
         [&]() {
             base();
             params_.push_back({9, 3.0});
             write_neq("normal_eq.t", equations({{2, 0, 0}, {0, 2, 0}, {0, 0, 2}}, {1, 1, 1}, 10, 1.0));
             params_.pop_back();
             write_list();
         },
         " !!! NBOPC TOO LARGE\n !!! NBOP   EXCEEDED :        3 >        2\n !!! IN Pa_test\n"},
        {"values differ in the last bit",
         [&]() {
             base();
             params_[1].value = std::nextafter(2.0, 3.0);
             write_neq("second.t", equations({{2, 0}, {0, 2}}, {1, 1}, 10, 1.0));
             write_control({{"normal_eq.t", "Pa_test"}, {"second.t", "Pa_test"}});
         },
         " !!! INCOMPATIBLE PARAMETERS TO FIT IN : " + fio::pad("Pa_test", 120) + "\n"},
        {"no assignment",
         [&]() {
             base();
             write_neq("normal_eq.t", equations({{2, 0}, {0, 2}}, {1, 1}, 0, 1.0));
         },
         " !!! NO ASSIGNMENT IN " + fio::pad("normal_eq.t", 120) + "\n"},
        {"fewer parameters in every file",
         [&]() {
             base();
             params_.push_back({9, 3.0});
             write_list();
         },
         " !!! NBOP :   3 >   2 : MAX NBOP OF NORMAL EQUATIONS\n"},
        {"free parameter without data",
         [&]() {
             base();
             write_neq("normal_eq.t", equations({{2, 0}, {0, 0}}, {1, 0}, 10, 1.0));
         },
         " !!! THE MATRIX IS SINGULAR TO WORKING PRECISION\n"},
        {"singular dependency matrix",
         [&]() {
             params_ = {{1, 1.0, 0, 0, "2.0*2"}, {1, 2.0, 0, 0, "0.5*1"}};
             write_list();
             write_neq("normal_eq.t", equations({{2, 0}, {0, 2}}, {1, 1}, 10, 1.0));
             write_parameters("Pa_test");
             write_control({{"normal_eq.t", "Pa_test"}});
         },
         " !!! THE MATRIX IS SINGULAR TO WORKING PRECISION\n"},
        {"dependency index not in the list",
         [&]() {
             base();
             params_[1] = {1, 2.0, 0, 0, "0.5*7"};
             write_list();
         },
         " !!! DEPENDENCY INDEX 7 IS NO PARAMETER OF THE LIST IN CL_nqfrq LINE 10\n"},
        {"dependency line reaching column 112",
         [&]() {
             base();
             params_[1] = {1, 2.0, 0, 0, std::string(107, ' ') + "0.5*1"};
             write_list();
         },
         " !!! DEPENDENCY LINE REACHES COLUMN 112 IN CL_nqfrq LINE 10\n"},
        {"bound width 0",
         [&]() {
             base();
             params_[1] = {2, 2.0, 1.0, 0.0};
             write_list();
         },
         " !!! BOUND WIDTH 0 FOR PARAMETER :    2 OPERATOR 2\n"},
        {"no degree of freedom",
         [&]() {
             base();
             write_neq("normal_eq.t", equations({{2, 0}, {0, 2}}, {1, 1}, 2, 1.0));
         },
         " !!! NO DEGREE OF FREEDOM : 2 DATA FOR 2 FREE PARAMETERS\n"},
        {"negative diagonal",
         [&]() {
             base();
             write_neq("normal_eq.t", equations({{-2, 0}, {0, 2}}, {1, 1}, 10, 1.0));
         },
         " !!! NEGATIVE VARIANCE OF PARAMETER :    1 OPERATOR 1\n"},
        {"list without its tail",
         [&]() {
             base();
             std::string s = get("CL_nqfrq");
             put("CL_nqfrq", s.substr(0, s.rfind("\n\n") + 1));
         },
         " !!! CL_nqfrq ENDS BEFORE THE EMPTY LINE AFTER THE PARAMETERS FIXED TO 0\n"},
        {"parameter file ends early",
         [&]() {
             base();
             const auto ls = split_lines(get("Pa_test"));
             put("Pa_test", join_lines(std::vector<std::string>(ls.begin(), ls.begin() + 9)));
         },
         " !!! UNEXPECTED END OF Pa_test\n"},
        {"output named like an input",
         [&]() {
             base();
             write_parameters("normal_eq.t_adj");
             write_control({{"normal_eq.t", "normal_eq.t_adj"}});
         },
         " !!! OUTPUT FILE WOULD REPLACE AN INPUT FILE : normal_eq.t_adj\n"},
        {"negative sum of squared residuals in the second file",
         [&]() {
             base();
             write_neq("second.t", equations({{2, 0}, {0, 2}}, {1, 1}, 10, -1.0e-3));
             write_control({{"normal_eq.t", "Pa_test"}, {"second.t", "Pa_test"}});
         },
         " !!! NEGATIVE SUM OF SQUARED RESIDUALS IN second.t\n"},
        {"a dependency line that is done does not run on",
         [&]() {
             base();
             params_[0] = {1, 1.0, 0, 0, "0.5*2"};
             write_list();
             edit_list("0.5*2", "0.5*2\n-0.25*2");
         },
         " !!! ERROR READING CL_nqfrq LINE 10\n"},
        {"unreadable operator number",
         [&]() {
             base();
             rewrite_list("   2 OPERATOR 2", "  x2 OPERATOR 2");
         },
         " !!! ERROR READING CL_nqfrq LINE 9\n"},
    };
    for (const auto& c : cases) {
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
        c.setup();
        const auto before = snapshot();
        EXPECT_EQ(run("normls"), 1) << c.what;
        const auto at = out_.find(" !!! ");
        EXPECT_EQ(at == std::string::npos ? out_ : out_.substr(at), c.message + stop) << c.what;
        EXPECT_EQ(snapshot(), before) << c.what;  // nothing written, nothing replaced
    }
}

}  // namespace
}  // namespace vorn::test
