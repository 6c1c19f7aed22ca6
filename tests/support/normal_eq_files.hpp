// Test-support writers of the normal-equation road's record files, until the programs that write them
// are on main: the normal-equations file normal_eq.t (two parameter sections in the D2h widths, texts
// of 140 and names of 61 characters; the sums; the right-hand side; the normal matrix by columns from
// the diagonal down) and the parameter variance file para_variance.t (C4v widths: texts of 112, names of
// 55 characters; the summary line, three texts, the count with a text, two texts, one record per
// parameter, then the rows of the upper triangle of the variance-covariance matrix).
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

#include "common/param/param_block.hpp"
#include "tests/support/record_plan.hpp"

namespace vorn::test {

// The records of one parameter block with texts of `text` and names of `name` characters.
inline RecordPlan parameter_block_records(const param::Part& part, std::size_t text, std::size_t name) {
    RecordPlan r;
    for (int i = 0; i < 7; ++i) {
        const std::string& s = part.head[static_cast<std::size_t>(i)];
        if (i == 4) {
            fio::RecordBuilder b;
            b.i32(part.count).text(s, text);
            r.push_back(b);
        } else {
            r.push_back(rec_text(s, text));
        }
    }
    for (const auto& op : part.ops) {
        fio::RecordBuilder b;
        b.text(op.name, name).f64(op.value).f64(op.sdev);
        r.push_back(b);
    }
    return r;
}

struct NormalEq {
    param::Part a, b;
    std::int32_t nfit = 0, jmax = 0;
    double ss0 = 0, ss1 = 0;
    std::vector<double> y;
    std::vector<std::vector<double>> matrix;  // record i: A(i,i), A(i+1,i), ..
};

inline RecordPlan normal_eq_records(const NormalEq& f) {
    RecordPlan r = parameter_block_records(f.a, 140, 61);
    for (auto& x : parameter_block_records(f.b, 140, 61)) r.push_back(x);
    fio::RecordBuilder s;
    s.i32(f.nfit).i32(f.jmax).f64(f.ss0).f64(f.ss1);
    r.push_back(s);
    r.push_back(rec_reals(f.y));
    for (const auto& row : f.matrix) r.push_back(rec_reals(row));
    return r;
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

inline RecordPlan variance_records(const Variance& f) {
    RecordPlan r;
    r.push_back(rec_text(f.summary, 112));
    for (int i = 0; i < 3; ++i) r.push_back(rec_text(f.titles[static_cast<std::size_t>(i)], 112));
    fio::RecordBuilder c;
    c.i32(static_cast<std::int32_t>(f.params.size())).text(f.titles[3], 112);
    r.push_back(c);
    r.push_back(rec_text(f.count_text, 112));
    r.push_back(rec_text(f.stamp, 112));
    for (const auto& p : f.params) {
        fio::RecordBuilder b;
        b.text(p.name, 55).f64(p.value).f64(p.sdev);
        r.push_back(b);
    }
    for (const auto& row : f.rows) r.push_back(rec_reals(row));
    return r;
}

}  // namespace vorn::test
