// The fit's Levenberg-Marquardt driver against MINPACK's own lmder and lmder1 on the classic test
// problems, its argument checks, its evaluation limit, info 8, the user's break, and the intermediate
// estimates of the trigger file.
#include <gtest/gtest.h>

#include <cminpack.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/fit/lmder.hpp"
#include "tests/lmder/problems.hpp"
#include "tests/support/scratch.hpp"
#include "tests/support/stop_capture.hpp"

namespace {

using vorn::fit::LmFcn;
using vorn::fit::lmder1_;
using vorn::fit::lmder_;
using vorn::test::lsq::Problem;
namespace fs = std::filesystem;

// MINPACK's calling convention around a problem.
int minpack_fcn(void* p, int m, int, const double* x, double* fvec, double* fjac, int ldfjac, int iflag) {
    const auto* pr = static_cast<const Problem*>(p);
    if (iflag == 1) pr->fvec(x, fvec);
    if (iflag == 2) pr->fjac(x, fjac, ldfjac);
    (void)m;
    return 0;
}

LmFcn our_fcn(const Problem& p) {
    return [&p](int, int, double* x, double* fvec, double* fjac, int ldfjac, int& iflag) {
        if (iflag == 1) p.fvec(x, fvec);
        if (iflag == 2) p.fjac(x, fjac, ldfjac);
    };
}

struct Outcome {
    int info = 0, nfev = 0, njev = 0;
    std::vector<double> x;
    double fnorm = 0.0;
};

// lmder with the settings of lmder1 (tolerances sqrt(eps), full evaluation limit, mode 1, factor 100).
Outcome run_lmder(const Problem& p, bool ours, int maxfev = 0) {
    const int m = p.m, n = p.n;
    if (maxfev == 0) maxfev = 100 * (n + 1);
    const double tol = std::sqrt(dpmpar(1));
    Outcome o;
    o.x = p.x0;
    std::vector<double> fvec(m), fjac(std::size_t(m) * n), diag(n), qtf(n), wa1(n), wa2(n), wa3(n), wa4(m);
    std::vector<int> ipvt(n);
    if (ours) {
        lmder_(our_fcn(p), m, n, o.x.data(), fvec.data(), fjac.data(), m, tol, tol, 0.0, maxfev, diag.data(), 1,
               100.0, 0, o.info, o.nfev, o.njev, ipvt.data(), qtf.data(), wa1.data(), wa2.data(), wa3.data(),
               wa4.data());
    } else {
        o.info = lmder(minpack_fcn, const_cast<Problem*>(&p), m, n, o.x.data(), fvec.data(), fjac.data(), m, tol,
                       tol, 0.0, maxfev, diag.data(), 1, 100.0, 0, &o.nfev, &o.njev, ipvt.data(), qtf.data(),
                       wa1.data(), wa2.data(), wa3.data(), wa4.data());
    }
    o.fnorm = enorm(m, fvec.data());
    return o;
}

Outcome run_lmder1(const Problem& p, bool ours) {
    const int m = p.m, n = p.n, lwa = 5 * n + m;
    const double tol = std::sqrt(dpmpar(1));
    Outcome o;
    o.x = p.x0;
    std::vector<double> fvec(m), fjac(std::size_t(m) * n), wa(lwa);
    std::vector<int> ipvt(n);
    if (ours)
        lmder1_(our_fcn(p), m, n, o.x.data(), fvec.data(), fjac.data(), m, tol, o.info, ipvt.data(), wa.data(), lwa,
                0);
    else
        o.info = lmder1(minpack_fcn, const_cast<Problem*>(&p), m, n, o.x.data(), fvec.data(), fjac.data(), m, tol,
                        ipvt.data(), wa.data(), lwa);
    o.fnorm = enorm(m, fvec.data());
    return o;
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void expect_same(const Outcome& ours, const Outcome& ref, const std::string& name) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ours.info, ref.info);
    EXPECT_EQ(ours.nfev, ref.nfev);
    EXPECT_EQ(ours.njev, ref.njev);
    ASSERT_EQ(ours.x.size(), ref.x.size());
    for (std::size_t j = 0; j < ref.x.size(); ++j)
        EXPECT_TRUE(same_bits(ours.x[j], ref.x[j])) << "x(" << j + 1 << ") " << ours.x[j] << " vs " << ref.x[j];
    EXPECT_TRUE(same_bits(ours.fnorm, ref.fnorm)) << ours.fnorm << " vs " << ref.fnorm;
}

TEST(Lmder, SameIterationsAsMinpackOnTheClassicProblems) {
    for (const Problem& p : vorn::test::lsq::problems()) {
        const Outcome ours = run_lmder(p, true), ref = run_lmder(p, false);
        expect_same(ours, ref, p.name);
        EXPECT_GE(ours.info, 1) << p.name;  // converged (Powell's singular problem: info 8)
    }
}

TEST(Lmder, PublishedFinalNorms) {
    for (const Problem& p : vorn::test::lsq::problems()) {
        const Outcome o = run_lmder(p, true);
        if (p.published_norm == 0.0)
            EXPECT_LT(o.fnorm, 1e-6) << p.name;
        else
            EXPECT_NEAR(o.fnorm / p.published_norm, 1.0, 1e-6) << p.name << ": " << o.fnorm;
    }
}

TEST(Lmder1, SameAsMinpackLmder1) {
    for (const Problem& p : vorn::test::lsq::problems()) {
        Outcome ours = run_lmder1(p, true), ref = run_lmder1(p, false);
        ours.nfev = ours.njev = ref.nfev = ref.njev = 0;  // lmder1 does not report them
        expect_same(ours, ref, p.name);
    }
}

// Argument checks of lmder1_: info 0 and not one evaluation.
TEST(Lmder1, InfoZeroWithoutEvaluating) {
    struct Case {
        const char* what;
        int m, n, ldfjac;
        double tol;
        int lwa;
    };
    const Case cases[] = {
        {"n 0", 3, 0, 3, 1e-8, 100},        {"n negative", 3, -1, 3, 1e-8, 100},
        {"m below n", 2, 3, 3, 1e-8, 100},  {"ldfjac below m", 4, 3, 3, 1e-8, 100},
        {"tol negative", 4, 3, 4, -1e-8, 100}, {"lwa below 5n+m", 4, 3, 4, 1e-8, 18},
    };
    for (const Case& c : cases) {
        int calls = 0;
        LmFcn f = [&calls](int, int, double*, double*, double*, int, int&) { ++calls; };
        std::vector<double> x(3, 1.0), fvec(8), fjac(64), wa(100);
        std::vector<int> ipvt(3);
        int info = 99;
        lmder1_(f, c.m, c.n, x.data(), fvec.data(), fjac.data(), c.ldfjac, c.tol, info, ipvt.data(), wa.data(),
                c.lwa, 0);
        EXPECT_EQ(info, 0) << c.what;
        EXPECT_EQ(calls, 0) << c.what;
    }
    // The boundary lwa = 5n + m is accepted.
    Problem p = vorn::test::lsq::detail::rosenbrock();
    std::vector<double> x = p.x0, fvec(2), fjac(4), wa(12);
    std::vector<int> ipvt(2);
    int info = 0;
    lmder1_(our_fcn(p), 2, 2, x.data(), fvec.data(), fjac.data(), 2, 1e-8, info, ipvt.data(), wa.data(), 12, 0);
    EXPECT_NE(info, 0);
}

// f = (x, 1) from x = 1e-17: the gradient is orthogonal to the Jacobian column within machine precision.
// With tolerance 0 no convergence test can pass, and the driver ends with info 8, which lmder1_ reports as 4.
TEST(Lmder1, InfoEightReportedAsFour) {
    Problem p{"orthogonal gradient", 2, 1, {1e-17}, 1.0, {}, {}};
    p.fvec = [](const double* x, double* f) {
        f[0] = x[0];
        f[1] = 1.0;
    };
    p.fjac = [](const double*, double* fj, int) {
        fj[0] = 1.0;
        fj[1] = 0.0;
    };
    std::vector<double> x = p.x0, fvec(2), fjac(2), diag(1), qtf(1), wa1(1), wa2(1), wa3(1), wa4(2), wa(7);
    std::vector<int> ipvt(1);
    int info = 0, nfev = 0, njev = 0;
    lmder_(our_fcn(p), 2, 1, x.data(), fvec.data(), fjac.data(), 2, 0.0, 0.0, 0.0, 200, diag.data(), 1, 100.0, 0,
           info, nfev, njev, ipvt.data(), qtf.data(), wa1.data(), wa2.data(), wa3.data(), wa4.data());
    EXPECT_EQ(info, 8);
    x = p.x0;
    lmder1_(our_fcn(p), 2, 1, x.data(), fvec.data(), fjac.data(), 2, 0.0, info, ipvt.data(), wa.data(), 7, 0);
    EXPECT_EQ(info, 4);
    x = p.x0;
    EXPECT_EQ(lmder1(minpack_fcn, &p, 2, 1, x.data(), fvec.data(), fjac.data(), 2, 0.0, ipvt.data(), wa.data(), 7),
              4);
}

TEST(Lmder1, EvaluationLimitRule) {
    struct Case {
        int maxcall, n, limit;
    };
    const Case cases[] = {{0, 10, 1100}, {-3, 10, 1100}, {50, 10, 50},  {5000, 10, 1100},
                          {1100, 10, 1100}, {1099, 10, 1099}, {5, 3, 5}, {1000, 3, 400}, {1, 1, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(vorn::fit::evaluation_limit(c.maxcall, c.n), c.limit) << c.maxcall << " " << c.n;
}

// f_i = exp(-x_i): every Gauss-Newton step is accepted and the fit never converges, so only the limit
// ends it (info 5) after exactly that many residual evaluations.
TEST(Lmder1, EvaluationLimitEndsTheFit) {
    for (int maxcall : {5, 1000, 0}) {
        int evaluations = 0;
        LmFcn f = [&evaluations](int, int n, double* x, double* fvec, double* fjac, int ld, int& iflag) {
            for (int i = 0; i < n; ++i) {
                if (iflag == 1) fvec[i] = std::exp(-x[i]);
                if (iflag == 2)
                    for (int j = 0; j < n; ++j) fjac[i + j * ld] = i == j ? -std::exp(-x[i]) : 0.0;
            }
            if (iflag == 1) ++evaluations;
        };
        std::vector<double> x(3, 0.0), fvec(3), fjac(9), wa(18);
        std::vector<int> ipvt(3);
        int info = 0;
        lmder1_(f, 3, 3, x.data(), fvec.data(), fjac.data(), 3, std::sqrt(dpmpar(1)), info, ipvt.data(), wa.data(),
                18, maxcall);
        EXPECT_EQ(info, 5) << maxcall;
        EXPECT_EQ(evaluations, maxcall == 5 ? 5 : 400) << maxcall;
    }
}

// A negative iflag from the function routine ends the fit with that info, at the starting point, in the
// Jacobian, or at a trial point.
TEST(Lmder, NegativeIflagEndsTheFit) {
    const Problem p = vorn::test::lsq::detail::rosenbrock();
    struct Case {
        int stop_at_call;  // 1-based call of the function routine that sets iflag
        int value;
        int nfev, njev;
    };
    // Calls: 1 start (iflag 1), 2 Jacobian, 3 first trial, ...
    const Case cases[] = {{1, -1, 1, 0}, {2, -7, 1, 1}, {3, -1, 2, 1}};
    for (const Case& c : cases) {
        int calls = 0;
        LmFcn f = [&](int, int, double* x, double* fvec, double* fjac, int ld, int& iflag) {
            if (iflag == 1) p.fvec(x, fvec);
            if (iflag == 2) p.fjac(x, fjac, ld);
            if (++calls == c.stop_at_call) iflag = c.value;
        };
        std::vector<double> x = p.x0, fvec(2), fjac(4), diag(2), qtf(2), wa1(2), wa2(2), wa3(2), wa4(2);
        std::vector<int> ipvt(2);
        int info = 0, nfev = 0, njev = 0;
        lmder_(f, 2, 2, x.data(), fvec.data(), fjac.data(), 2, 1e-8, 1e-8, 0.0, 300, diag.data(), 1, 100.0, 0, info,
               nfev, njev, ipvt.data(), qtf.data(), wa1.data(), wa2.data(), wa3.data(), wa4.data());
        EXPECT_EQ(info, c.value) << c.stop_at_call;
        EXPECT_EQ(nfev, c.nfev) << c.stop_at_call;
        EXPECT_EQ(njev, c.njev) << c.stop_at_call;
        EXPECT_EQ(x, p.x0) << c.stop_at_call;
    }
}

// The trigger file of the intermediate estimates, on Rosenbrock's problem from its standard start.
class Estimates : public ::testing::Test {
protected:
    struct Trial {
        std::vector<double> x;
        bool accepted = false;
    };
    struct Run {
        Outcome o;
        std::vector<Trial> trials;      // residual evaluations after the first, in order
        std::vector<int> estimates_at;  // number of residual evaluations done when the estimates ran
        std::vector<bool> file_gone;    // the trigger file was already deleted then
        std::string out;
        int status = 0;
    };

    // create_at: the trigger file is created during that residual evaluation (1-based; 0 never).
    Run run(int create_at) {
        const Problem p = vorn::test::lsq::detail::rosenbrock();
        Run r;
        int evaluations = 0;
        LmFcn f = [&](int, int, double* x, double* fvec, double* fjac, int ld, int& iflag) {
            if (iflag == 2) {
                if (!r.trials.empty()) r.trials.back().accepted = true;  // a Jacobian follows an accepted step
                p.fjac(x, fjac, ld);
                return;
            }
            p.fvec(x, fvec);
            if (++evaluations > 1) r.trials.push_back({std::vector<double>(x, x + 2), false});
            if (evaluations == create_at) vorn::test::spill(vorn::fit::kParestimFile, "");
        };
        vorn::fit::LmEstimates e = [&](int m, int n, double* fjac, int ld) {
            r.estimates_at.push_back(evaluations);
            r.file_gone.push_back(!fs::exists(vorn::fit::kParestimFile));
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < m; ++i) fjac[i + j * ld] = -1.0;  // the next Jacobian replaces it
        };
        r.o.x = p.x0;
        std::vector<double> fvec(2), fjac(4), diag(2), qtf(2), wa1(2), wa2(2), wa3(2), wa4(2);
        std::vector<int> ipvt(2);
        const double tol = std::sqrt(dpmpar(1));
        vorn::test::Captured c = vorn::test::capture_stop([&] {
            lmder_(f, 2, 2, r.o.x.data(), fvec.data(), fjac.data(), 2, tol, tol, 0.0, 300, diag.data(), 1, 100.0, 0,
                   r.o.info, r.o.nfev, r.o.njev, ipvt.data(), qtf.data(), wa1.data(), wa2.data(), wa3.data(),
                   wa4.data(), e);
        });
        r.out = c.out;
        r.status = c.status;
        r.o.fnorm = enorm(2, fvec.data());
        return r;
    }
    vorn::test::ScratchDir dir_{true};
};

// The two format items of each line: a text, then 33 asterisks.
const std::string kCreating = "\n**** creating intermediate para_estimates.t ****" + std::string(33, '*') + "\n";
const std::string kCreated = "**** intermediate para_estimates.t created  ****" + std::string(33, '*') + "\n\n";

TEST_F(Estimates, NoTriggerNoEstimatesAndTheSameFit) {
    const Run plain = run(0);
    EXPECT_TRUE(plain.estimates_at.empty());
    EXPECT_EQ(plain.out, "");
    expect_same(plain.o, run_lmder(vorn::test::lsq::detail::rosenbrock(), false), "Rosenbrock");
}

TEST_F(Estimates, TriggerAtTheStartActsAfterTheFirstSuccessfulStep) {
    const Run plain = run(0);
    const Run r = run(1);
    ASSERT_EQ(r.estimates_at.size(), 1u);
    EXPECT_TRUE(r.file_gone[0]);
    EXPECT_FALSE(fs::exists(vorn::fit::kParestimFile));
    // The first accepted trial is evaluation number (index + 2).
    std::size_t first = 0;
    while (first < plain.trials.size() && !plain.trials[first].accepted) ++first;
    EXPECT_EQ(r.estimates_at[0], int(first) + 2);
    EXPECT_EQ(r.out, kCreating + kCreated);
    // The fit itself is undisturbed: what the estimates left in fjac is replaced by the next Jacobian.
    expect_same(r.o, plain.o, "with estimates");
}

TEST_F(Estimates, TriggerMadeDuringARejectedTrialActsAfterTheNextSuccess) {
    const Run plain = run(0);
    std::size_t rejected = 0;
    while (rejected < plain.trials.size() && plain.trials[rejected].accepted) ++rejected;
    ASSERT_LT(rejected, plain.trials.size()) << "Rosenbrock's fit rejects at least one trial";
    std::size_t next = rejected;
    while (next < plain.trials.size() && !plain.trials[next].accepted) ++next;
    ASSERT_LT(next, plain.trials.size());
    const Run r = run(int(rejected) + 2);
    ASSERT_EQ(r.estimates_at.size(), 1u) << r.out;
    EXPECT_EQ(r.estimates_at[0], int(next) + 2);
    EXPECT_EQ(r.out, kCreating + kCreated);
}

TEST_F(Estimates, TriggerThatCannotBeDeletedStops) {
    fs::create_directory(vorn::fit::kParestimFile);  // a directory does not open as a file
    const Run r = run(0);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.estimates_at.empty());
    EXPECT_EQ(r.out, " !!! ERROR OPENING  lsqopt_PARESTIM file\n !!! LMDER  : STOP ON ERROR\n\n");
}

}  // namespace
