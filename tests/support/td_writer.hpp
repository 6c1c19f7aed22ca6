// Test-support writer of the transition-moment derivative file (TD_ dipole, TA_ polarizability) in the
// D2h package's layout, as records (record_plan.hpp), until the transition-moment program writes it:
//
//   Hamiltonian parameter block | transition parameter block (texts 140, names 61) | NSV', text (140) |
//   NSV' sublevel texts (99) | NSV'', text (140) | NSV'' sublevel texts (99) | NBOPT, text (24) |
//   per block pair: J', C', P', N', J'', C'', P'', N'' | N'·N'' level pairs (n', n'', M, NBOPT derivatives),
//   upper level outer, lower level inner.
//
//     vorn::test::TdFile f;
//     f.h = ...; f.t = ...;                                 // param::Part, the two parameter parts
//     f.upper = {"sublevel 1"}; f.lower = {"sublevel 1"};
//     f.pairs.push_back({{0, 1, 1, 1, 1, 2, 2, 1}, {{1, 1, 0.5, {0.5}}}});
//     vorn::test::write_records(dir / "TD_P1mP0_D10_", vorn::test::td_records(f));
#pragma once

#include <string>
#include <vector>

#include "common/fio/records.hpp"
#include "common/frame/profile.hpp"
#include "common/param/param_block.hpp"
#include "tests/support/fit_files.hpp"
#include "tests/support/record_plan.hpp"

namespace vorn::test {

struct TdFile {
    param::Part h, t;                 // the Hamiltonian and the transition parameter parts
    std::string upper_caption = " VIBRATIONAL SUBLEVEL(S) : UPPER";
    std::vector<std::string> upper;   // NSV' sublevel texts
    std::string lower_caption = " VIBRATIONAL SUBLEVEL(S) : LOWER";
    std::vector<std::string> lower;   // NSV'' sublevel texts
    std::int32_t nbopt = 0;
    std::vector<MomentBlockPair> pairs;
};

// The records of one parameter block in the D2h widths.
inline RecordPlan fenrik_block_records(const param::Part& part) {
    const auto shape = param::Shape::of(param::Layout::of(Package::Fenrik));
    RecordPlan r;
    for (int i = 0; i < 7; ++i) {
        const std::string& s = part.head[static_cast<std::size_t>(i)];
        if (i == 4) {
            fio::RecordBuilder b;
            b.i32(part.count).text(s, static_cast<std::size_t>(shape.line5_width));
            r.push_back(b);
        } else {
            r.push_back(rec_text(s, static_cast<std::size_t>(shape.header_width)));
        }
    }
    for (const auto& op : part.ops) {
        fio::RecordBuilder b;
        b.text(op.name, static_cast<std::size_t>(shape.name_width)).f64(op.value).f64(op.sdev);
        r.push_back(b);
    }
    return r;
}

inline RecordPlan td_records(const TdFile& f) {
    RecordPlan r = fenrik_block_records(f.h);
    for (auto& x : fenrik_block_records(f.t)) r.push_back(x);
    auto sublevels = [&r](const std::string& caption, const std::vector<std::string>& texts) {
        fio::RecordBuilder b;
        b.i32(static_cast<std::int32_t>(texts.size())).text(caption, 140);
        r.push_back(b);
        for (const auto& s : texts) r.push_back(rec_text(s, 99));
    };
    sublevels(f.upper_caption, f.upper);
    sublevels(f.lower_caption, f.lower);
    fio::RecordBuilder b;
    b.i32(f.nbopt).text(" TRANSITION OPERATORS", 24);
    r.push_back(b);
    append_moment_pairs(r, f.pairs);
    return r;
}

}  // namespace vorn::test
