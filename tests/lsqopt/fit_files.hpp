// Inputs of the least-squares fit for the tests: D2h parameter files written through the parameter-file
// library, parameter control files, and control files of the fit.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/fio/format.hpp"
#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/profile.hpp"
#include "common/param/param_file.hpp"
#include "tests/support/scratch.hpp"

namespace vorn::test::fit {

inline const param::Layout& layout() {
    static const param::Layout lay = param::Layout::of(Package::Fenrik);
    return lay;
}

// Operator: descriptor (54 characters) and value.
struct Operator {
    std::string descriptor;
    double value = 0.0;
};

// n operators "H<i> ..." (or "T<i> ...") with values base + i.
inline std::vector<Operator> operators(const std::string& stem, int n, double base = 0.0) {
    std::vector<Operator> out;
    for (int i = 1; i <= n; ++i) out.push_back({stem + std::to_string(i) + " operator", base + i});
    return out;
}

inline param::Part part(const std::vector<Operator>& ops, const std::string& line5_text, bool hamiltonian) {
    param::Part p;
    p.head[0] = "header line 1";
    p.head[1] = hamiltonian ? "1.0 3.0 3.0 1.0 0.5 5.25 0.75 0.5" : "header line 2";
    p.head[2] = "header line 3";
    p.head[3] = hamiltonian ? "3000 2000 1500 1000 900 800 700 600 500 400 300 200" : "   1 Debye";
    p.head[4] = line5_text;
    p.head[5] = "header line 6";
    p.head[6] = "header line 7";
    p.count = static_cast<int>(ops.size());
    for (const auto& o : ops) {
        param::Op op;
        op.name = fio::pad(fio::pad(o.descriptor, layout().descriptor_width) + "     0", layout().name_width());
        op.value = o.value;
        op.sdev = 0.0;
        p.ops.push_back(op);
    }
    return p;
}

// A parameter file: the H part with the frequency-uncertainty model (pneg, imega) on line 5, and a T part
// when t is given.
inline void write_parameter_file(const fs::path& path, const std::vector<Operator>& h,
                                 const std::optional<std::vector<Operator>>& t = std::nullopt,
                                 const std::string& model = " 1.0E-03 0") {
    param::ParamFile pf;
    pf.h = part(h, model, true);
    if (t) pf.t = part(*t, " moment part", false);
    fio::TextWriter out;
    out.open(path.string());
    param::write_file(out, layout(), pf, param::Headers::Trimmed);
    out.close();
}

// One operator line of a parameter control file.
struct Control {
    Control(std::string d, char s = '1', double v = 0.0, double sd = 0.0, std::vector<std::string> dep = {})
        : descriptor(std::move(d)), state(s), value(v), sdev(sd), dependency(std::move(dep)) {}
    std::string descriptor;
    char state = '1';
    double value = 0.0, sdev = 0.0;
    std::vector<std::string> dependency;  // lines following the operator line
};

// States "1" for every operator of the list.
inline std::vector<Control> controls(const std::vector<Operator>& ops, char state = '1') {
    std::vector<Control> out;
    for (const auto& o : ops) out.emplace_back(o.descriptor, state);
    return out;
}

// One section of a parameter control file: seven header lines (the count on the fifth), then the lines.
inline std::string control_section(const std::vector<Control>& ops, int count = -1) {
    std::string s = "control header 1\ncontrol header 2\ncontrol header 3\ncontrol header 4\n";
    s += fio::format("(I4,A)", count < 0 ? static_cast<int>(ops.size()) : count, " operators") + "\n";
    s += "control header 6\ncontrol header 7\n";
    for (const auto& c : ops) {
        const std::string name = fio::pad(fio::pad(c.descriptor, 54) + "     " + std::string(1, c.state), 61);
        s += fio::format("(A,E18.11,E14.7)", name, c.value, c.sdev) + "\n";
        for (const auto& d : c.dependency) s += d + "\n";
    }
    return s;
}

// Polyad block of a control file.
inline std::string polyad(int n, const std::string& order, int jmax, int levels = 1) {
    return "polyad\nP" + std::to_string(n) + "\n" + fio::format("('N',I2.2)", levels) + "\nD" + order + "\n" +
           std::to_string(jmax) + "\n";
}

inline std::string trans(const std::string& pair, const std::string& file = "", const std::string& order = "",
                         const std::string& pol = "") {
    std::string s = "trans\n" + pair + "\n";
    if (!file.empty()) s += file + "\n";
    if (!order.empty()) s += "D" + order + "\n";
    if (!pol.empty()) s += pol == "pol" ? std::string("pol\n") : "pol\n" + pol + "\n";
    return s;
}

inline const std::string kStamp = "FIT TEST STAMP                  ";

}  // namespace vorn::test::fit
