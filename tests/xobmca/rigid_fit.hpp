// The rigid-rotor fit job of tests/support/rigid_rotor_fit.hpp loaded in process: control file,
// parameter files, parameter control file and assignments written, read by the fit's readers, then the
// observed values set to the closed-form values at the generating parameters (the fixed-column file
// keeps only six decimals). Moment producers that write XMOMC_ and XTRO_ from the closed forms stand in
// for the fit-time transition moments.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/fio/records.hpp"
#include "common/units/constants.hpp"
#include "packages/Fenrik/prog/mod/mod_com_spin.hpp"
#include "packages/Fenrik/prog/ssp/fit/fit_eval.hpp"
#include "tests/lsqopt/fit_files.hpp"
#include "tests/lsqopt/fit_fixture.hpp"
#include "tests/support/assignments_writer.hpp"
#include "tests/support/me_writer.hpp"
#include "tests/support/rigid_rotor_fit.hpp"

namespace vorn::test {

class RigidFit : public FitInProcess {
protected:
    // H run: one transition P1mP0 with the five H parameters in the given states ("44444": all free);
    // deps: the dependency lines of each parameter; a bound parameter is attached to its value + 0.5 with
    // standard deviation 0.25.
    void h_run(const std::string& states, const std::vector<std::vector<std::string>>& deps = {}) {
        rr_.write_ha(dir_->path());
        put("control", fit::kStamp + "\n" + fit::polyad(0, "0", RigidRotor::kJmax0) +
                           fit::polyad(1, "00", RigidRotor::kJmax1) + fit::trans("P1mP0", "h.par") + "end\nctl\n");
        fit::write_parameter_file(path("h.par"), h_operators());
        put("ctl", fit::control_section(h_controls(states, deps)));
        put("assignments.t", assignments_text(lines(true, false, "1")));
        load_and_set();
    }

    // T run: P1mP0 dipole (a.par, two T parameters, type 2) and P1mP0 pol R110 (b.par, one, type 1), with
    // frequency and intensity data; H states as given, T parameters free.
    void t_run(const std::string& states) {
        rr_.write_ha(dir_->path());
        put("control", fit::kStamp + "\n" + fit::polyad(0, "0", RigidRotor::kJmax0) +
                           fit::polyad(1, "00", RigidRotor::kJmax1) + fit::trans("P1mP0", "a.par", "00") +
                           fit::trans("P1mP0", "b.par", "00", "R110") + "end\nctl\n");
        fit::write_parameter_file(path("a.par"), h_operators(), t_dipole_);
        fit::write_parameter_file(path("b.par"), h_operators(), t_pol_);
        put("ctl", fit::control_section(h_controls(states, {})) + fit::control_section(fit::controls(t_pol_, '4')) +
                       fit::control_section(fit::controls(t_dipole_, '4')));
        std::vector<Assignment> all = lines(true, true, "1");
        for (Assignment a : lines(false, true, "0")) {
            a.code = "R" + a.code.substr(1);
            all.push_back(a);
        }
        put("assignments.t", assignments_text(all));
        load_and_set();
    }

    // T run with the dipole entry alone (a.par), H states as given, the dipole parameters free; the
    // moments are left to the fit's own producers, which read the DI_ file written here.
    void dipole_run(const std::string& states) {
        rr_.write_ha(dir_->path());
        write_dipole_elements();
        put("control", fit::kStamp + "\n" + fit::polyad(0, "0", RigidRotor::kJmax0) +
                           fit::polyad(1, "00", RigidRotor::kJmax1) + fit::trans("P1mP0", "a.par", "00") + "end\nctl\n");
        fit::write_parameter_file(path("a.par"), h_operators(), t_dipole_);
        put("ctl", fit::control_section(h_controls(states, {})) + fit::control_section(fit::controls(t_dipole_, '4')));
        put("assignments.t", assignments_text(lines(true, true, "1")));
        load_and_set(false);
    }

    // DI_P1mP0_D00_: the dipole forms of the rigid rotor as elements between the basis functions: operator 1
    // couples upper function 1 to the ground function with 1 + J''/20, operator 2 upper function 2 with 1.
    void write_dipole_elements() const {
        MeFile me;
        me.nlev_up = 1;
        me.nlev_low = 1;
        me.nbotr = 2;
        for (int ju = 0; ju <= RigidRotor::kJmax1; ++ju)
            for (int c = 1; c <= 4; ++c)
                for (int p = 1; p <= 2; ++p) {
                    const bool used = c == 1 && p == 2;
                    MeUpper& u = me.upper(ju, c, p, used ? 2 : 0);
                    if (!used) continue;
                    for (int jl = std::max(ju - 1, 0); jl <= ju + 1; ++jl) {
                        MePair& pr = u.pair(jl, 1, 1, 1);
                        if (jl == ju)
                            pr.op(1, {}).op(2, {});
                        else
                            pr.op(1, {{1, 1, 1.0 + jl / 20.0}}).op(2, {{1, 2, 1.0}});
                    }
                }
        write_me(dir_->path() / "DI_P1mP0_D00_", kFitDi, me);
    }

    std::vector<fit::Operator> h_operators() const {
        std::vector<fit::Operator> ops = fit::operators("H", 5);
        for (std::size_t i = 0; i < 5; ++i) ops[i].value = rr_.h[i];
        return ops;
    }

    static std::vector<fit::Control> h_controls(const std::string& states, const std::vector<std::vector<std::string>>& deps) {
        std::vector<fit::Control> c = fit::controls(fit::operators("H", 5));
        for (std::size_t i = 0; i < 5; ++i) {
            c[i].state = states[i];
            if (i < deps.size()) c[i].dependency = deps[i];
        }
        const std::size_t bound = states.find('2');
        if (bound != std::string::npos) {
            c[bound].value = (bound == 1 ? 1000.0 : 0.0) + 0.5;
            c[bound].sdev = 0.25;
        }
        return c;
    }

    // Lines of P1mP0 from every ground level J'' to both levels of J' = J'' - 1, J'' + 1 within Jmax1;
    // with frequency and / or intensity selected; dipole "1" or polarizability "0" (state R110).
    static std::vector<Assignment> lines(bool freq, bool inten, const std::string& dipole) {
        std::vector<Assignment> out;
        int code = 0;
        for (int jl = 0; jl <= RigidRotor::kJmax0; ++jl)
            for (int ju : {jl - 1, jl + 1}) {
                if (ju < 0 || ju > RigidRotor::kJmax1) continue;
                for (int n = 1; n <= 2; ++n) {
                    Assignment a;
                    a.code = fio::format("('L',I4.4)", ++code);
                    a.freq = 1000.0;
                    a.fmark = freq ? "+" : " ";
                    a.smark = inten ? "+" : " ";
                    a.inten = 1.0e-20;
                    a.lower = {jl, "A ", "g", 1};
                    a.upper = {ju, "A ", "u", n};
                    a.upper_polyad = "1";
                    a.lower_polyad = "0";
                    a.dipole = dipole == "1" ? 1 : 0;
                    a.state = dipole == "1" ? "R111" : "R110";  // a dipole entry carries the default state
                    out.push_back(a);
                }
            }
        return out;
    }

    // stand_in: the moments from the closed forms (write_moments) in place of the fit's own producers.
    void load_and_set(bool stand_in = true) {
        const Captured r = load(true);
        ASSERT_EQ(r.status, 0) << r.out;
        ev_ = std::make_unique<fenrik::FitEval>(*run_);
        if (stand_in) {
            ev_->moments = [this](std::int32_t itr) { write_moments(itr, false); };
            ev_->moment_derivatives = [this](std::int32_t itr) { write_moments(itr, true); };
        }
        auto& a = m().xassi;
        const std::vector<double> h = rr_.hvec();
        for (std::int32_t k = 1; k <= a.NBOBS; ++k) {
            const double el = rr_.ground(a.JIOBS(k), h), eu = rr_.upper(a.JSOBS(k), a.NSOBS(k), h);
            a.FOBS(k) = eu - el;
            if (a.ISOBZ(k) > 0) a.SOBS(k) = intensity(k, el, eu, moment(k, h, t_values(k)));
        }
    }

    // The T values of the generating point for the entry of observation k.
    std::vector<double> t_values(std::int32_t k) const {
        const bool raman = m_->xtran.ISRAM(m_->xassi.JTR(k));
        std::vector<double> t;
        for (const auto& o : raman ? t_pol_ : t_dipole_) t.push_back(o.value);
        return t;
    }

    double moment(std::int32_t k, const std::vector<double>& h, const std::vector<double>& t) const {
        const auto& a = m_->xassi;
        const auto v = rr_.vector(a.JSOBS(k), a.NSOBS(k), h);
        return m_->xtran.ISRAM(a.JTR(k)) ? RigidRotor::polarizability(v, a.JIOBS(k), t)
                                         : RigidRotor::dipole(v, a.JIOBS(k), t);
    }

    // The intensity formula of the fit, lower block symmetry A.
    double intensity(std::int32_t k, double el, double eu, double mu) const {
        const auto& a = m_->xassi;
        const double temp = a.TEMP(k);
        double s = fenrik::mod_com_spin::spin[0] * std::exp(-units::kC2 * el / temp) * mu * mu;
        if (!m_->xtran.ISRAM(a.JTR(k))) {
            const double nu = eu - el;
            s *= a.COEF(k) * nu * (1.0 - std::exp(-units::kC2 * nu / temp));
        }
        return s;
    }

    // XMOMC_<ctr> (or XTRO_<ctr> with the derivatives) of entry itr at the current PARA, from the closed
    // forms. Pairs listed in skip_ (upper J, rank, lower J) get no record: their block pair is cut short.
    void write_moments(std::int32_t itr, bool derivatives) {
        auto& xp = m().xpara;
        const bool raman = m().xtran.ISRAM(itr);
        const std::int32_t b = xp.INPHT(m().xtran.INTRT(itr)), nbt = xp.NBOHT(m().xtran.INTRT(itr));
        std::vector<double> h, t;
        for (std::int32_t i = 1; i <= 5; ++i) h.push_back(xp.PARA(i));
        for (std::int32_t i = 1; i <= nbt; ++i) t.push_back(xp.PARA(b + i));
        fio::RecordWriter w;
        ASSERT_TRUE(w.open((derivatives ? "XTRO_" : "XMOMC_") + m().xtran.CTR(itr).str()));
        fio::RecordBuilder r;
        w.write(r.i32(nbt));
        const int d = raman ? 2 : 1;
        for (int ju = 0; ju <= RigidRotor::kJmax1; ++ju)
            for (int jl = std::max(ju - d, 0); jl <= ju + d; ++jl) {
                if (jl == ju && !raman) continue;
                r.clear();
                w.write(r.i32(ju).i32(1).i32(2).i32(2).i32(jl).i32(1).i32(1).i32(1));
                for (int n = 1; n <= 2; ++n) {
                    const auto v = rr_.vector(ju, n, h);
                    const double mu = mu_override_.count({ju, n, jl}) ? mu_override_.at({ju, n, jl})
                                      : raman                       ? RigidRotor::polarizability(v, jl, t)
                                                                    : RigidRotor::dipole(v, jl, t);
                    r.clear();
                    r.i32(n).i32(1).f64(mu);
                    if (derivatives) {
                        if (raman)
                            r.f64(2 * mu * (v[0] + v[1]) * (1.0 + jl / 10.0));
                        else
                            for (double g : RigidRotor::dipole_derivatives(v, jl)) r.f64(g);
                    }
                    w.write(r);
                }
            }
        w.close();
    }

    RigidRotor rr_;
    std::vector<fit::Operator> t_dipole_{{"Ta1 operator", 0.02}, {"Ta2 operator", -0.015}};
    std::vector<fit::Operator> t_pol_{{"Tb1 operator", 0.5}};
    std::map<std::array<int, 3>, double> mu_override_;  // (upper J, rank, lower J) -> moment
    std::unique_ptr<fenrik::FitEval> ev_;
};

}  // namespace vorn::test
