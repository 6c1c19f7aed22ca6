// Writer of the transition list trans.t in the layout of the C4v package (no program of the suite writes
// it; the octahedral package's lns writes the other layout): the Hamiltonian and transition-moment
// parameter blocks, the upper and lower vibrational state lines (100 characters), JMAX, IDIP, then one
// 64-byte record per transition.
//
//   records 1..7+NBh        Hamiltonian parameter block (header texts of 112 characters)
//   next 7+NBt              transition-moment parameter block
//   NSVu; NSVu state lines; NSVl; NSVl state lines; JMAX; IDIP
//   per transition: J", C", n", ISV", one further integer, E" (real), J', C', n', ISV', one further
//   integer, FREQ (real), S (real)
//
// A state line carries v1..v6 (I2) in columns 14-15, 25-26, 36-37, 51-52, 66-67, 81-82, a two-character
// symmetry label in columns 92-93, a one-character label in column 94 and the two-character "Cv" label
// in columns 97-98 (tolvan_state_line builds one).
//
//     vorn::test::TolvanTransList tl;                              // one transition, ready to run
//     tl.lines[0].freq = 1200.0;
//     vorn::test::write_tolvan_trans(dir / "trans.t", tl);
//     vorn::test::write_tolvan_trans(dir / "trans.t", tl, 9);      // cut after 9 records
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/fio/format.hpp"
#include "common/fio/records.hpp"
#include "common/frame/profile.hpp"
#include "common/param/param_block.hpp"

namespace vorn::test {

inline constexpr int kTolvanStateWidth = 100;
inline constexpr int kTolvanTransitionBytes = 64;

// One transition record; xl and xu are the two integers the line-list program does not use.
struct TolvanTransition {
    std::int32_t jl = 1, cl = 1, nl = 1, isvl = 1, xl = 0;
    double el = 0.2;
    std::int32_t ju = 2, cu = 1, nu = 1, isvu = 1, xu = 0;
    double freq = 1000.0;
    double s = 1.0;
};

// A 100-character state line: the state number (I5) and the fields read back by the line-list program.
inline std::string tolvan_state_line(int number, const std::array<int, 6>& v, const std::string& sym,
                                     const std::string& label, const std::string& cv) {
    std::string l = fio::format("(I5,8X,I2,9X,I2,9X,I2,13X,I2,13X,I2,13X,I2,9X,A2,A1,2X,A2)", number, v[0], v[1],
                                v[2], v[3], v[4], v[5], sym, label, cv);
    l.resize(kTolvanStateWidth, ' ');
    return l;
}

// The parameter-block shape of the C4v package.
inline param::Shape tolvan_block_shape() {
    return param::Shape::of(param::Layout::of(Package::Tolvan));
}

struct TolvanTransList {
    // Hamiltonian block: text 2 holds the five spin weights and the spin, text 4 nu1..nu6, B0 and D0,
    // text 6 the reference of the positions.
    param::Part h{{"Hamiltonian parameters", " 1 1 1 1 1 0.5", "H header 3", " 1000 1000 1000 1000 1000 1000 0.1 0",
                   "H operators", "positions: reference H", "H header 7"},
                  1,
                  {{"H operator", 1.0, 0.5}}};
    // Transition-moment block: text 4 the unit code and text, text 6 the reference of the intensities.
    param::Part t{{"Dipole parameters", "T header 2", "T header 3", "   1Debye", "T operators", "intensities: reference T",
                   "T header 7"},
                  1,
                  {{"T operator", 0.1, 0.0}}};
    std::vector<std::string> upper = {tolvan_state_line(1, {0, 0, 1, 0, 0, 0}, "e ", "u", "E ")};
    std::vector<std::string> lower = {tolvan_state_line(1, {0, 0, 0, 0, 0, 0}, "a1", "g", "A1")};
    std::int32_t jmax = 2;
    std::int32_t idip = 1;
    std::vector<TolvanTransition> lines = {TolvanTransition{}};
};

inline fio::RecordBuilder tolvan_transition_record(const TolvanTransition& t) {
    fio::RecordBuilder r;
    r.i32(t.jl).i32(t.cl).i32(t.nl).i32(t.isvl).i32(t.xl).f64(t.el);
    r.i32(t.ju).i32(t.cu).i32(t.nu).i32(t.isvu).i32(t.xu).f64(t.freq).f64(t.s);
    return r;
}

// Every record of the file, in order.
inline std::vector<fio::RecordBuilder> tolvan_trans_records(const TolvanTransList& tl) {
    const param::Shape shape = tolvan_block_shape();
    std::vector<fio::RecordBuilder> recs;
    auto block = [&](const param::Part& p) {
        const auto w = static_cast<std::size_t>(shape.header_width);
        for (int k = 0; k < 4; ++k) recs.push_back(std::move(fio::RecordBuilder().text(p.head[k], w)));
        recs.push_back(std::move(fio::RecordBuilder().i32(p.count).text(p.head[4], w)));
        for (int k = 5; k < 7; ++k) recs.push_back(std::move(fio::RecordBuilder().text(p.head[k], w)));
        for (const auto& op : p.ops)
            recs.push_back(std::move(fio::RecordBuilder()
                                         .text(op.name, static_cast<std::size_t>(shape.name_width))
                                         .f64(op.value)
                                         .f64(op.sdev)));
    };
    block(tl.h);
    block(tl.t);
    auto states = [&](const std::vector<std::string>& lines) {
        recs.push_back(std::move(fio::RecordBuilder().i32(static_cast<std::int32_t>(lines.size()))));
        for (const auto& l : lines) recs.push_back(std::move(fio::RecordBuilder().text(l, kTolvanStateWidth)));
    };
    states(tl.upper);
    states(tl.lower);
    recs.push_back(std::move(fio::RecordBuilder().i32(tl.jmax)));
    recs.push_back(std::move(fio::RecordBuilder().i32(tl.idip)));
    for (const auto& t : tl.lines) recs.push_back(tolvan_transition_record(t));
    return recs;
}

// Writes trans.t; records >= 0 cuts the file after that many records.
inline void write_tolvan_trans(const std::filesystem::path& path, const TolvanTransList& tl, int records = -1) {
    const auto recs = tolvan_trans_records(tl);
    fio::RecordWriter w;
    w.open(path.string());
    const std::size_t n = records < 0 ? recs.size() : static_cast<std::size_t>(records);
    for (std::size_t k = 0; k < n && k < recs.size(); ++k) w.write(recs[k]);
    w.close();
}

}  // namespace vorn::test
