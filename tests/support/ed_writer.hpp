// Test-support writer of energy-derivative files (ED_) in any setting of the layout
// (common/levels/ed_file.hpp): kEdFenrik for the D2h programs that read them (no program of that
// package writes them), kEdPyxane to compare with what eigvl writes.
//
//     vorn::test::EdFile f = vorn::test::ed_file(vorn::levels::kEdFenrik, 1, "  0.001 0");
//     f.sublevels = {vorn::test::ed_sublevel_text("000000000000")};
//     f.blocks.push_back({0, 1, 1, {{0.0, {0.0}, {100}, {}}}});       // J, C, P, levels
//     vorn::test::write_records(dir / "ED_P0_", vorn::test::ed_records(vorn::levels::kEdFenrik, f));
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/fio/text.hpp"
#include "common/levels/ed_file.hpp"
#include "common/param/param_file.hpp"
#include "tests/support/normal_eq_files.hpp"
#include "tests/support/record_plan.hpp"

namespace vorn::test {

struct EdLevel {
    double energy = 0;
    std::vector<double> deri;            // NBOPH derivatives
    std::vector<std::int32_t> icent;     // NSV percentages (ignored when the file holds fractions)
    std::vector<double> fractions;       // NSV fractions (database mode)
};

struct EdBlock {
    std::int32_t j = 0, c = 1, p = 1;    // p not written without parity
    std::vector<EdLevel> levels;         // N = levels.size()
};

struct EdFile {
    param::Part block;                   // the parameter block at the head (its count is NBOPH)
    std::string caption = " VIBRATIONAL SUBLEVEL(S)";
    std::vector<std::string> sublevels;  // NSV texts
    std::int32_t nboph = 0;              // the operator-count record
    bool fractions = false;
    std::vector<EdBlock> blocks;
};

// A sublevel text of the D2h package whose twelve vibrational quantum numbers (`code`, twelve
// characters) stand at columns 12, 19, .., 89; `label` fills columns 1-10.
inline std::string ed_sublevel_text(const std::string& code, const std::string& label = "") {
    std::string s(99, ' ');
    for (std::size_t i = 0; i < label.size() && i < 10; ++i) s[i] = label[i];
    for (std::size_t k = 0; k < 12 && k < code.size(); ++k) s[11 + 7 * k] = code[k];
    return s;
}

// A file head with `nboph` operators named "OPERATOR <i>" (value i, standard deviation i/1000) whose
// count record carries `precision` (the theoretical precision and its J exponent, list-directed).
inline EdFile ed_file(const levels::EdLayout& lay, std::int32_t nboph, const std::string& precision) {
    const param::Layout pl = param::Layout::of(lay.package);
    EdFile f;
    f.block.head = {"Parameters of the effective Hamiltonian", "  1.0 1.0 1.0 1.0  0.5  5.0 4.0 3.0", "P0 D0",
                    "  1000.0 1100.0", precision, "Reference", "TEST STAMP                        Hmn  Code  Value"};
    f.block.count = nboph;
    for (std::int32_t i = 1; i <= nboph; ++i) {
        param::Op op;
        op.name = fio::pad("  " + std::to_string(i) + " OPERATOR " + std::to_string(i), pl.descriptor_width) + "     2 ";
        op.value = i;
        op.sdev = i / 1000.0;
        f.block.ops.push_back(op);
    }
    f.nboph = nboph;
    return f;
}

inline RecordPlan ed_records(const levels::EdLayout& lay, const EdFile& f) {
    const param::Shape sh = lay.block_shape();
    RecordPlan r = parameter_block_records(f.block, static_cast<std::size_t>(sh.header_width),
                                           static_cast<std::size_t>(sh.name_width));
    r.push_back(levels::ed_sublevel_count(lay, static_cast<std::int32_t>(f.sublevels.size()), f.caption));
    for (const auto& s : f.sublevels) r.push_back(levels::ed_sublevel(lay, s));
    r.push_back(levels::ed_operator_count(f.nboph));
    for (const auto& b : f.blocks) {
        r.push_back(levels::ed_block_header(lay, {b.j, b.c, b.p, static_cast<std::int32_t>(b.levels.size())}));
        for (const auto& l : b.levels) {
            if (f.fractions)
                r.push_back(levels::ed_level(l.energy, l.deri, std::span<const double>(l.fractions)));
            else
                r.push_back(levels::ed_level(l.energy, l.deri, std::span<const std::int32_t>(l.icent)));
        }
    }
    return r;
}

}  // namespace vorn::test
