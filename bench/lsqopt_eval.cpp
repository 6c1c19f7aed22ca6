// One residual evaluation (xobmca_) and one Jacobian (xfjac_) of the D2h fit on a synthetic two-polyad
// model: P0 (Jmax 31, blocks of 1 to 6 functions, 5 H operators) and P1 (Jmax 30, blocks of 4 to 20
// functions, 20 H operators), the transition P1mP0 with 2,000 frequency data, of which 500 also carry an
// intensity, 20 fitted H parameters and, with intensities, 5 fitted dipole parameters. The "x2" runs double
// the data on the same model.
//
// Targets: a frequency-only Jacobian costs at most 1.5 residual evaluations; with intensities at most
// (fitted H parameters + 2) = 22 evaluations; doubling the data at a fixed model at most doubles an
// evaluation. The figures are the ratios of the median times of this run (closing note of the issue).
//
// The diagonalization is the fit's own (xegv_, xeigvl_ on HA_ files written here). The transition moments
// come from a stand-in producer that writes the moment files of every block pair (N' x N'' level pairs
// with the moment and its derivatives, a closed form of the ranks, J'' and the dipole parameters), so the
// file traffic and the matching of the fit are measured, not the moment transformation itself.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/fio/format.hpp"
#include "common/fio/records.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/par_qzr.hpp"
#include "packages/Fenrik/prog/mod/mod_com_fp.hpp"
#include "packages/Fenrik/prog/ssp/fit/fit_assignments.hpp"
#include "packages/Fenrik/prog/ssp/fit/fit_control.hpp"
#include "packages/Fenrik/prog/ssp/fit/fit_eval.hpp"
#include "packages/Fenrik/prog/ssp/fit/fit_parameters.hpp"
// The writers of the fit's inputs come with the scratch helpers of the tests, which name a data directory.
#ifndef VORN_TEST_DIR
#define VORN_TEST_DIR ""
#endif
#include "tests/lsqopt/fit_files.hpp"
#include "tests/support/assignments_writer.hpp"
#include "tests/support/ha_writer.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vorn;
using test::HaBlock;
using test::HaElement;
using test::HaFile;

constexpr int kJmax1 = 30, kJmax0 = 31;
constexpr int kOps1 = 20, kOps0 = 5, kTops = 5;
const char* const kSym[] = {"A ", "B1", "B2", "B3"};
const char* const kPar[] = {"g", "u"};

int dim0(int j, int c, int p) { return 1 + (j + 2 * c + p) % 6; }
int dim1(int j, int c, int p) { return std::min(20, 4 + (3 * j + 5 * c + 7 * p) % 17); }
double x(int j) { return j * (j + 1.0); }

// Diagonal: rotation (op 1) and sublevel spacing (op 2); further operators: sparse couplings.
HaFile polyad(int jmax, int nops, int (*dim)(int, int, int), double spacing, std::mt19937_64& rng) {
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    HaFile f;
    f.nlev = 1;
    f.nsv = 2;
    f.nboph = nops;
    for (int j = 0; j <= jmax; ++j)
        for (int c = 1; c <= 4; ++c)
            for (int p = 1; p <= 2; ++p) {
                HaBlock& b = f.add_block(j, c, p);
                const int n = dim(j, c, p);
                std::vector<std::array<std::int32_t, 3>> codes;
                std::vector<HaElement> rot, vib;
                for (int i = 1; i <= n; ++i) {
                    codes.push_back({100 * (1 + i % 2), i, 0});
                    rot.push_back({i, i, x(j)});
                    vib.push_back({i, i, spacing * i});
                }
                b.basis(codes).op(1, rot).op(2, vib);
                for (int op = 3; op <= nops; ++op) {
                    std::vector<HaElement> e;
                    for (int li = 1; li <= n; ++li) {
                        const int ko = 1 + static_cast<int>((li * 7 + op * 3) % li);
                        e.push_back({li, ko, 0.05 * u(rng)});
                    }
                    b.op(static_cast<std::size_t>(op), e);
                }
            }
    return f;
}

class Job {
public:
    Job(int nfreq, int ninten, bool intensities) {
        root_ = fs::temp_directory_path() / ("bench_lsqopt_eval_" + std::to_string(::getpid()) + "_" +
                                             std::to_string(nfreq) + (intensities ? "i" : "f"));
        fs::create_directories(root_);
        old_ = fs::current_path();
        fs::current_path(root_);
        write_inputs(nfreq, ninten, intensities);
        load();
    }
    ~Job() {
        ev_.reset();
        run_.reset();
        m_.reset();
        fs::current_path(old_);
        std::error_code ec;
        fs::remove_all(root_, ec);
        mod_par_qzr.reset();
    }
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    void enter() const { fs::current_path(root_); }
    void residuals() {
        auto& f = m_->xfonc;
        fenrik::xobmca_(*ev_, f.NBOBZ, fvec_.data(), 1);
    }
    void jacobian() {
        auto& f = m_->xfonc;
        fenrik::xfjac_(*ev_, f.NBOBZ, m_->xpara.NBXOP, xv_.data(), fvec_.data(), &m_->lsqopt.FJAC(1, 1), m_->x.MXOBZ);
        fenrik::set_parameters(*m_, xv_.data());
    }
    std::int32_t nbxoh() const { return m_->xpara.NBXOHT.at(0); }

private:
    void write_inputs(int nfreq, int ninten, bool intensities) {
        std::mt19937_64 rng(20261214);
        test::write_ha("HA_P0_D0_", test::kFenrikForm, polyad(kJmax0, kOps0, dim0, 7.0, rng));
        test::write_ha("HA_P1_D00_", test::kFenrikForm, polyad(kJmax1, kOps1, dim1, 3.0, rng));
        std::vector<test::fit::Operator> h = test::fit::operators("H", kOps1);
        h[0].value = 0.5;
        h[1].value = 1.0;
        for (int i = 2; i < kOps1; ++i) h[static_cast<std::size_t>(i)].value = 0.1 * (i + 1);
        std::vector<test::fit::Operator> t = test::fit::operators("T", kTops);
        for (auto& o : t) o.value *= 0.01;
        const std::string file = intensities ? "t.par" : "h.par";
        if (intensities)
            test::fit::write_parameter_file(file, h, t);
        else
            test::fit::write_parameter_file(file, h);
        std::string ctl = test::fit::control_section(test::fit::controls(h, '4'));
        if (intensities) ctl += test::fit::control_section(test::fit::controls(t, '4'));
        test::spill("ctl", ctl);
        test::spill("control", test::fit::kStamp + "\n" + test::fit::polyad(0, "0", kJmax0) +
                                   test::fit::polyad(1, "00", kJmax1) +
                                   test::fit::trans("P1mP0", file, intensities ? "00" : "") + "end\nctl\n");
        std::uniform_int_distribution<int> uj(0, kJmax1), uc(1, 4), up(1, 2), ud(-1, 1);
        std::vector<test::Assignment> lines;
        for (int k = 0; k < nfreq; ++k) {
            test::Assignment a;
            a.code = fio::format("('L',I4.4)", k % 10000);
            const int ju = uj(rng), c = uc(rng), p = up(rng);
            const int jl = std::max(0, ju + ud(rng));
            a.upper = {ju, kSym[c - 1], kPar[p - 1], 1 + static_cast<int>(rng() % static_cast<unsigned>(dim1(ju, c, p)))};
            a.lower = {jl, kSym[c - 1], kPar[2 - p], 1 + static_cast<int>(rng() % static_cast<unsigned>(dim0(jl, c, 3 - p)))};
            a.upper_polyad = "1";
            a.lower_polyad = "0";
            a.freq = 1000.0 + k * 1e-3;
            a.smark = intensities && k < ninten ? "+" : " ";
            lines.push_back(a);
        }
        test::spill("assignments.t", test::assignments_text(lines));
    }

    void load() {
        mod_par_qzr.reset();
        fenrik::mod_com_fp::fp = {};
        m_ = std::make_unique<fenrik::mod_main_lsqopt>();
        m_->alloc_all();
        run_ = std::make_unique<fenrik::FitRun>(*m_);
        std::fflush(stdout);
        {
            fio::TextReader c("control");
            std::string stamp(32, ' ');
            fio::read(c, "(A)", stamp);
            fenrik::read_fit_control(*run_, c);
            fenrik::read_fit_parameters(*run_);
            fenrik::read_assignments(*run_);
        }
        ev_ = std::make_unique<fenrik::FitEval>(*run_);
        ev_->moments = [this](std::int32_t itr) { moments(itr, false); };
        ev_->moment_derivatives = [this](std::int32_t itr) { moments(itr, true); };
        const auto& xp = m_->xpara;
        xv_.assign(&xp.XPARA(1), &xp.XPARA(1) + xp.NBXOP);
        fvec_.assign(static_cast<std::size_t>(m_->x.MXOBZ), 0.0);
        // Observed intensities 1 % off the calculated ones: every datum within the rejection limit.
        auto& a = m_->xassi;
        auto& f = m_->xfonc;
        if (f.NBSOBZ > 0) {
            a.RMXOMC = 1e300;
            residuals();
            for (std::int32_t i = f.NBFOBZ + 1; i <= f.NBROBZ; ++i) {
                const std::int32_t k = f.INDOBS(i);
                const double s = a.SOBS(k) - fvec_[static_cast<std::size_t>(i - 1)] / f.ZWGT(i);
                a.SOBS(k) = 1.01 * s;
            }
            a.RMXOMC = 50.0;
        }
        residuals();
    }

    // The stand-in moment file of trans entry itr at the current T values.
    void moments(std::int32_t itr, bool derivatives) {
        const auto& xp = m_->xpara;
        const std::int32_t b = xp.INPHT(m_->xtran.INTRT(itr));
        std::array<double, kTops> t{};
        for (int p = 0; p < kTops; ++p) t[static_cast<std::size_t>(p)] = xp.PARA(b + p + 1);
        fio::RecordWriter w;
        w.open((derivatives ? "XTRO_" : "XMOMC_") + m_->xtran.CTR(itr).str());
        fio::RecordBuilder r;
        w.write(r.i32(kTops));
        for (int ju = 0; ju <= kJmax1; ++ju)
            for (int c = 1; c <= 4; ++c)
                for (int p = 1; p <= 2; ++p)
                    for (int jl = std::max(ju - 1, 0); jl <= ju + 1; ++jl) {
                        const int nu = dim1(ju, c, p), nl = dim0(jl, c, 3 - p);
                        r.clear();
                        w.write(r.i32(ju).i32(c).i32(p).i32(nu).i32(jl).i32(c).i32(3 - p).i32(nl));
                        for (int iu = 1; iu <= nu; ++iu)
                            for (int il = 1; il <= nl; ++il) {
                                std::array<double, kTops> g{};
                                double mu = 0;
                                for (int q = 0; q < kTops; ++q) {
                                    g[static_cast<std::size_t>(q)] = 1.0 / (1 + q + iu + il) + 0.01 * jl;
                                    mu += t[static_cast<std::size_t>(q)] * g[static_cast<std::size_t>(q)];
                                }
                                r.clear();
                                r.i32(iu).i32(il).f64(mu);
                                if (derivatives)
                                    for (double v : g) r.f64(v);
                                w.write(r);
                            }
                    }
        w.close();
    }

    fs::path root_, old_;
    std::unique_ptr<fenrik::mod_main_lsqopt> m_;
    std::unique_ptr<fenrik::FitRun> run_;
    std::unique_ptr<fenrik::FitEval> ev_;
    std::vector<double> xv_, fvec_;
};

// Loading prints the fit's console lines: sent to /dev/null while the jobs are built.
std::unique_ptr<Job> make_job(int nfreq, int ninten, bool intensities) {
    fflush(stdout);
    const int saved = dup(1);
    FILE* null = std::fopen("/dev/null", "w");
    dup2(fileno(null), 1);
    auto job = std::make_unique<Job>(nfreq, ninten, intensities);
    fio::TextWriter::console().flush();
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
    std::fclose(null);
    return job;
}

void BM_Residuals(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    const bool inten = state.range(1) != 0;
    auto job = make_job(2000 * scale, 500 * scale, inten);
    for (auto _ : state) job->residuals();
}

void BM_Jacobian(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    const bool inten = state.range(1) != 0;
    auto job = make_job(2000 * scale, 500 * scale, inten);
    for (auto _ : state) job->jacobian();
    state.counters["fitted_H"] = job->nbxoh();
}

BENCHMARK(BM_Residuals)->ArgNames({"x", "intensities"})->Args({1, 0})->Args({2, 0})->Args({1, 1})->Args({2, 1})
    ->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_Jacobian)->ArgNames({"x", "intensities"})->Args({1, 0})->Args({2, 0})->Args({1, 1})
    ->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
