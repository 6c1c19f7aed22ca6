// Inputs of nq_abs in a scratch directory: the parameter file and the parameter control file of the
// frequency program's fixture, energy-derivative files (shared D2h writer) with the constants of the
// partition function in their header texts, the transition-moment derivative file (shared writer),
// assignments.t lines carrying intensities, and the line strength recomputed here from its definition.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/fio/format.hpp"
#include "tests/nq_frq/nq_frq_fixture.hpp"
#include "tests/support/normal_eq_files.hpp"
#include "tests/support/td_writer.hpp"

namespace vorn::test {

inline const std::string kAbsTitle = "INTENSITY NORMAL EQUATIONS      ";  // 32 characters
inline const std::string kAbsBanner = "\nNQ_ABS : " + kAbsTitle + "\n";
inline const std::string kAbsStop = " !!! NQ_ABS : STOP ON ERROR\n";

// Header texts of the energy-derivative files: spin weights of A, B1, B2, B3, the ligand spin, A, B, C;
// the twelve harmonic wavenumbers.
inline const std::string kSpinLine = "  1.0 3.0 5.0 7.0  0.5  5.0 4.0 3.0";
inline const std::vector<double> kSpin = {1.0, 3.0, 5.0, 7.0};
inline const std::string kWavenumberLine =
    "  3000.0 2900.0 1500.0 1400.0 1300.0 1200.0 1100.0 1000.0 900.0 800.0 700.0 600.0";

// The partition function from its definition: rotational sum of the asymmetric top with ligand spin
// 0.5 and A, B, C = 5, 4, 3 cm-1, times the product of the twelve harmonic factors (or qvib).
inline double partition_function(double t, double qvib = 0.0) {
    const double c2 = 1.4387751601679206;
    const double pi = std::acos(-1.0);
    const double a = 5.0, b = 4.0, c = 3.0, spiny = 0.5;
    const double nu[12] = {3000, 2900, 1500, 1400, 1300, 1200, 1100, 1000, 900, 800, 700, 600};
    if (qvib == 0.0) {
        qvib = 1.0;
        for (double v : nu) qvib *= 1.0 / (1.0 - std::exp(-c2 * v / t));
    }
    const double h = c2 / t;
    const double g = std::sqrt(b * c);
    const double g2 = (1.0 - g / a) * g * h;
    const double deg = std::pow(2.0 * spiny + 1.0, 4);
    const double qrot = (1.0 + g2 / 12.0 + 7.0 * g2 * g2 / 480.0) * deg / 4.0 * std::exp(g * h / 4.0) *
                        std::sqrt(pi / (h * h * h * a * b * c));
    return qrot * qvib;
}

// The dipole strength per squared moment of a line of wavenumber nu from a lower level of energy el and
// species c (1..4) at temperature t, with partition function q.
inline double dipole_factor(double nu, double el, int c, double t, double q) {
    const double g = kSpin[static_cast<std::size_t>(c - 1)] * std::exp(-std::abs(1.43883 * el / t));
    return (1.0 - std::exp(-1.43883 * nu / t)) * nu * g * 9164.147267762664 / t / q;
}

// The Boltzmann and spin factor of a polarizability line.
inline double polarizability_factor(double el, int c, double t) {
    return kSpin[static_cast<std::size_t>(c - 1)] * std::exp(-std::abs(1.43883 * el / t));
}

struct Line {
    std::string unit = " ", code = "00001";
    double freq = 0;
    std::string fmark = "+";
    double inten = 0;
    std::string smark = "+";
    double fprec = 0.001, sprec = 5.0;
    Level lower, upper;
};

inline std::string intensity_line(const Line& a) {
    return fio::format("(2A,F12.6,1X,A,E11.4,1X,A,F10.6,F6.1,2X,2(I3,1X,2A,I3,1X))", a.unit, a.code, a.freq, a.fmark,
                       a.inten, a.smark, a.fprec, a.sprec, a.lower.j, a.lower.sym, a.lower.par, a.lower.n, a.upper.j,
                       a.upper.sym, a.upper.par, a.upper.n);
}

// An energy-derivative file of one Hamiltonian operator whose header carries the constants above.
inline EdFile abs_ed(std::int32_t nsv = 1) {
    EdFile f = ed_file(levels::kEdFenrik, 1, " 0.001 0");
    f.block.head[1] = kSpinLine;
    f.block.head[3] = kWavenumberLine;
    for (std::int32_t s = 1; s <= nsv; ++s) f.sublevels.push_back(ed_sublevel_text("000000000000", "SUB " + std::to_string(s)));
    return f;
}

// A level with one derivative and the given percentages (100 % in sublevel 1 by default).
inline EdLevel level(double e, std::vector<std::int32_t> icent = {100}) { return {e, {0.0}, std::move(icent), {}}; }

// The transition-moment derivative file of nt transition operators with value `value` each.
inline TdFile abs_td(std::int32_t nt, double value, std::int32_t nsvu = 1, std::int32_t nsvl = 1) {
    TdFile f;
    f.h = abs_ed().block;
    f.t.head = {"Transition parameters", "", "", "", " transition", "Reference", "TEST STAMP"};
    f.t.count = nt;
    for (std::int32_t i = 1; i <= nt; ++i) {
        param::Op op;
        op.name = fio::pad(fio::format("(I4,1X,A,I0)", i, "T OPERATOR ", i), 54) + "     4 ";
        op.value = value;
        op.sdev = 0.0;
        f.t.ops.push_back(op);
    }
    for (std::int32_t s = 1; s <= nsvu; ++s) f.upper.push_back("upper sublevel " + std::to_string(s));
    for (std::int32_t s = 1; s <= nsvl; ++s) f.lower.push_back("lower sublevel " + std::to_string(s));
    f.nbopt = nt;
    return f;
}

class NqAbsRun : public NqFrqRun {
public:
    // control: title, P1, P0, D1, temperature, cut-off, Jmax, Pa_test, CL_test, then the option lines.
    void abs_control(const std::string& options = "", const std::string& temperature = "296.0",
                     const std::string& cutoff = "1.0E-30", const std::string& jmax = "10",
                     const std::string& lower = "P0") {
        control(kAbsTitle + "\nP1\n" + lower + "\nD1\n" + temperature + "\n" + cutoff + "\n" + jmax +
                "\nPa_test\nCL_test\n" + options);
    }

    void td(const std::string& name, const TdFile& f, std::size_t records = SIZE_MAX) {
        write_records(dir_ / name, td_records(f), records);
    }

    void lines(const std::vector<Line>& v, const std::string& extra = "") {
        std::string s;
        for (const auto& a : v) s += intensity_line(a) + "\n";
        put("assignments.t", s + extra);
    }

    // The variance file of the fitted parameters: one row per parameter.
    void variance(const std::vector<std::vector<double>>& rows) {
        Variance v;
        for (std::size_t k = 0; k < rows.size(); ++k)
            v.params.push_back({fio::pad("   1 T OPERATOR", 54) + "     4 ", 1.0, 0.0});
        v.rows = rows;
        write_records(dir_ / "para_variance.t", variance_records(v, Package::Fenrik));
    }

    // normal_eq.t of an intensity run: the sums after section B.
    param::NormalEq abs_normal_eq() { return normal_eq(true); }

    // The lines of a text file.
    std::vector<std::string> text_lines(const std::string& name) {
        const std::string p = get(name);
        std::vector<std::string> v;
        for (std::size_t a = 0, b; (b = p.find('\n', a)) != std::string::npos; a = b + 1) v.push_back(p.substr(a, b - a));
        return v;
    }

    // The pair lines of prediction.t: the lines after the strength column header and its empty line.
    std::vector<std::string> pair_lines() {
        const std::vector<std::string> all = text_lines("prediction.t");
        std::vector<std::string> v;
        bool in = false;
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (in) v.push_back(all[i]);
            if (all[i].rfind("      SEXP", 0) == 0) {
                in = true;
                ++i;  // its empty line
            }
        }
        return v;
    }
};

}  // namespace vorn::test
