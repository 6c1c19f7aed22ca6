// Inputs of nq_frq in a scratch directory: the parameter file (H and T parts), the parameter control
// file with given fit codes and dependency lines, the energy-derivative files (shared D2h writer) and
// assignments.t lines written with the assignment format.
#pragma once

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/fio/format.hpp"
#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/levels/ed_file.hpp"
#include "common/normal/normal_eq.hpp"
#include "common/param/param_file.hpp"
#include "tests/support/ed_writer.hpp"
#include "tests/support/program_run.hpp"

namespace vorn::test {

inline const std::string kNqTitle = "RIGID ROTOR NORMAL EQUATIONS    ";  // 32 characters
inline const std::string kNqBanner = "\nNQ_FRQ : " + kNqTitle + "\n";
inline const std::string kNqStop = " !!! NQ_FRQ : STOP ON ERROR\n";

struct Level {
    std::int32_t j = 0;
    std::string sym = "A ", par = "g";
    std::int32_t n = 1;
};

struct FrequencyLine {
    std::string unit = " ", code = "00001";
    double freq = 0;
    std::string fmark = "+";
    double prec = 0.001;
    Level lower, upper;
    std::string prec_text;  // the precision field (columns 34-43) as written, when given
    std::string freq_text;  // the frequency field (columns 7-18) as written, when given
};

// One line of assignments.t, with the intensity fields blank-valued.
inline std::string frequency_line(const FrequencyLine& a) {
    std::string s = fio::format("(2A,F12.6,1X,A,E11.4,1X,A,F10.6,F6.1,2X,2(I3,1X,2A,I3,1X))", a.unit, a.code, a.freq, a.fmark,
                       0.0, " ", a.prec, 0.0, a.lower.j, a.lower.sym, a.lower.par, a.lower.n, a.upper.j, a.upper.sym,
                       a.upper.par, a.upper.n);
    if (!a.freq_text.empty()) s.replace(6, 12, std::string(12 - a.freq_text.size(), ' ') + a.freq_text);
    if (!a.prec_text.empty()) s.replace(33, 10, std::string(10 - a.prec_text.size(), ' ') + a.prec_text);
    return s;
}

// The R(0)..R(4) lines of the rigid rotor at 2.002 (J''+1), precision 0.001, all selected.
inline std::vector<FrequencyLine> rigid_rotor_lines(double factor = 1.0, std::string unit = " ") {
    std::vector<FrequencyLine> v;
    for (int j = 0; j <= 4; ++j) {
        FrequencyLine a;
        a.unit = unit;
        a.code = fio::format("(I5.5)", j + 1);
        a.freq = 2.002 * (j + 1) * factor;
        a.prec = 0.001 * factor;
        a.lower = {j, "A ", "g", 1};
        a.upper = {j + 1, "A ", "g", 1};
        v.push_back(a);
    }
    return v;
}

// The rigid rotor polyad: one sublevel, one operator, E = J(J+1) and dE/dp = J(J+1) for J = 0..jtop
// (block C = 1, P = 1, one level), theoretical precision `precision` (text of the count record).
inline EdFile rigid_rotor_ed(int jtop, const std::string& precision = " 0.0 0") {
    EdFile f = ed_file(levels::kEdFenrik, 1, precision);
    f.sublevels = {ed_sublevel_text("000000000000", "GROUND")};
    for (int j = 0; j <= jtop; ++j) {
        const double e = j * (j + 1.0);
        f.blocks.push_back({j, 1, 1, {{e, {e}, {100}, {}}}});
    }
    return f;
}

class NqFrqRun : public ProgramRun {
public:
    // control: title, tokens, Jmax, Pa_test, CL_test, then the option lines.
    void control_file(const std::string& upper, const std::string& lower, const std::string& jmax,
                      const std::string& options = "") {
        control(kNqTitle + "\n" + upper + "\n" + lower + "\n" + jmax + "\nPa_test\nCL_test\n" + options);
    }

    // Parameter file with nh Hamiltonian operators (value i) and nt transition operators.
    void parameter_file(int nh, int nt) {
        const param::Layout lay = param::Layout::of(Package::Fenrik);
        auto part = [&](int n, const std::string& what) {
            param::Part p;
            p.head = {what + " parameters", "  1.0 1.0 1.0 1.0  0.5  5.0 4.0 3.0", "P0 D0", "  1000.0",
                      " 0.0 0 " + what, "Reference", "TEST STAMP                        Hmn  Code  Value"};
            p.count = n;
            for (int i = 1; i <= n; ++i) {
                param::Op op;
                op.name = fio::pad(fio::format("(I4,1X,A,I0)", i, what.substr(0, 1) + " OPERATOR ", i), lay.descriptor_width) +
                          "     4 ";
                op.value = i;
                op.sdev = 0.0;
                p.ops.push_back(op);
            }
            return p;
        };
        param::ParamFile pf;
        pf.h = part(nh, "Hamiltonian");
        pf.t = part(nt, "Transition");
        fio::TextWriter w;
        w.open(path("Pa_test"));
        param::write_file(w, lay, pf);
        w.close();
    }

    // Parameter control file: one line per code (descriptor, code digit in column 60, a comment after
    // it), each followed by its dependency line when one is given.
    void control_codes(const std::vector<int>& codes, const std::map<int, std::string>& dependency = {}) {
        std::string s = "CONTROL 1\nCONTROL 2\nCONTROL 3\nCONTROL 4\n" + fio::format("(I4,A)", static_cast<int>(codes.size()), " H operators") +
                        "\nCONTROL 6\nCONTROL 7\n";
        for (std::size_t i = 0; i < codes.size(); ++i) {
            const int op = static_cast<int>(i) + 1;
            s += fio::pad(fio::format("(I4,1X,A,I0)", op, "H OPERATOR ", op), 54) + "     " + std::to_string(codes[i]) +
                 "  comment " + std::to_string(op) + "\n";
            if (auto it = dependency.find(op); it != dependency.end()) s += it->second + "\n";
        }
        put("CL_test", s);
    }

    void ed(const std::string& name, const EdFile& f, std::size_t records = SIZE_MAX) {
        write_records(dir_ / name, ed_records(levels::kEdFenrik, f), records);
    }

    void assignments(const std::vector<FrequencyLine>& v, const std::string& extra = "") {
        std::string s;
        for (const auto& a : v) s += frequency_line(a) + "\n";
        put("assignments.t", s + extra);
    }

    // normal_eq.t: sections A and B, then the sums over the fitted parameters of section A (of section
    // B when `of_b`), and nothing after them.
    param::NormalEq normal_eq(bool of_b = false) {
        fio::RecordReader in;
        EXPECT_TRUE(in.open(path("normal_eq.t")));
        param::NormalEqReader r(in, param::Shape::of(param::Layout::of(Package::Fenrik)));
        param::NormalEq f;
        EXPECT_TRUE(r.section(f.a)) << r.message();
        EXPECT_TRUE(r.section(f.b)) << r.message();
        EXPECT_TRUE(r.sums(of_b ? f.b.count : f.a.count, f.sums)) << r.message();
        fio::Record extra;
        EXPECT_FALSE(in.next(extra)) << "records after the sums";
        return f;
    }
};

}  // namespace vorn::test
