// Test-support builders of the normal-equation road's record files, written through the programs' own
// writers (common/normal/normal_eq.hpp) and kept as record plans so that a test can cut a file after any
// record: the normal-equations file normal_eq.t in the widths of the programs that write it (texts of
// 140, names of 61 characters) and the parameter variance file para_variance.t in the widths of the
// program that writes it (texts of 112, names of 55 characters: the summary line, three texts, the count
// with a text, two texts, one record per parameter, then the rows of the upper triangle of the
// variance-covariance matrix).
//
//     vorn::test::NormalEq f;
//     f.a = part_a;  f.b = part_b;                        // param::Part, the two sections
//     f.nfit = 12;  f.jmax = 10;  f.ss0 = 3.0;  f.ss1 = 0.5;
//     f.y = {1.0, 2.0};  f.matrix = {{4.0, 1.0}, {3.0}};  // column i from the diagonal down
//     vorn::test::write_records(dir / "normal_eq.t", vorn::test::normal_eq_records(f));
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/frame/profile.hpp"
#include "common/normal/normal_eq.hpp"
#include "common/param/param_block.hpp"
#include "tests/support/record_plan.hpp"

namespace vorn::test {

inline param::Shape package_shape(Package p) { return param::Shape::of(param::Layout::of(p)); }

// The records of one parameter block with texts of `text` and names of `name` characters.
inline RecordPlan parameter_block_records(const param::Part& part, std::size_t text, std::size_t name) {
    const int t = static_cast<int>(text);
    return param::block_records(param::Shape{t, t, t, static_cast<int>(name), true}, part);
}

struct NormalEq {
    param::Part a, b;
    std::int32_t nfit = 0, jmax = 0;
    double ss0 = 0, ss1 = 0;
    std::vector<double> y;
    std::vector<std::vector<double>> matrix;  // record i: A(i,i), A(i+1,i), ..
};

// The file in the widths of the package (the writing programs' package by default).
inline RecordPlan normal_eq_records(const NormalEq& f, Package package = Package::Fenrik) {
    param::NormalEq g;
    g.a = f.a;
    g.b = f.b;
    g.sums = {f.nfit, f.jmax, f.ss0, f.ss1, f.y, f.matrix};
    return param::normal_eq_records(package_shape(package), g);
}

struct VarianceParameter {
    std::string name;  // 55 characters: descriptor, freedom, blank
    double value = 0, sdev = 0;
};

struct Variance {
    std::string summary = "   12 Data ; Jmax  10 ; St Dev previous   1.000 , predicted   0.500";
    std::vector<std::string> titles = {"TITLE 1", "TITLE 2", "TITLE 3", "TITLE 4"};  // TITRAJ(1..4)
    std::string count_text = "TITLE 5";                                            // TITRAJ(5)
    std::string stamp = "VARIANCE STAMP";
    std::vector<VarianceParameter> params;
    std::vector<std::vector<double>> rows;  // row k: sigma2 VSTDF(k, j), j = k..n
};

inline RecordPlan variance_records(const Variance& f, Package package = Package::Tolvan) {
    param::VarianceFile v;
    v.block.head = {f.summary, f.titles[0], f.titles[1], f.titles[2], f.titles[3], f.count_text, f.stamp};
    v.block.count = static_cast<int>(f.params.size());
    for (const auto& p : f.params) v.block.ops.push_back({p.name, p.value, p.sdev});
    v.rows = f.rows;
    return param::variance_records(package_shape(package), v);
}

}  // namespace vorn::test
