// Energy-derivative files (ED_ + polyad label + "_"): the levels of one polyad, each with its energy, the
// derivatives of the energy with respect to the Hamiltonian operators and the composition of the level
// in vibrational sublevels. One layout for every package; what differs is a row of settings (EdLayout):
// the widths of the package (parameter block texts and names, sublevel texts) and whether a block is
// labelled by its parity as well.
//
//   parameter block          texts T, names W+7 (param_block.hpp); its count is NBOPH, the text of its
//                            count record begins with the theoretical precision and its J exponent
//   NSV, caption             4-byte integer, T-character text
//   NSV records              one sublevel text each (S characters)
//   NBOPH                    4-byte integer
//   per non-empty block      header (J, C, N), or (J, C, P, N) with parity; then N level records in
//                            ascending energy: E, DERI(1..NBOPH), then NSV sublevel percentages (4-byte
//                            integers) or, in a file written in database mode, NSV fractions (8-byte reals)
//
// Settings: kEdPyxane (eigvl: 112/54, sublevels of 80, header J, IC, NFB), kEdFenrik (the D2h
// package: 140/61, sublevels of 99 with the twelve vibrational quantum numbers as single characters at
// columns 12, 19, .., 89; header J, C, P, N with C = 1..4 and P = 1, 2) and kEdKalt (the spherical-top
// package: 112/41, header J, C, N with C = 1..5).
//
// Writing (a level program, the test-support writer tests/support/ed_writer.hpp):
//
//     const auto& lay = vorn::levels::kEdFenrik;
//     out.write(vorn::levels::ed_sublevel_count(lay, nsv, caption));
//     for (...) out.write(vorn::levels::ed_sublevel(lay, text));
//     out.write(vorn::levels::ed_operator_count(nboph));
//     out.write(vorn::levels::ed_block_header(lay, {j, c, p, n}));
//     out.write(vorn::levels::ed_level(e, deri, icent));
//
// Reading one record (a record too short for its items throws fio::RecordError):
//
//     vorn::levels::EdBlockHeader h = vorn::levels::read_ed_block_header(rec, lay);
//     vorn::levels::read_ed_level(rec, nboph, nsv, &e, deri, icent);
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "common/fio/records.hpp"
#include "common/frame/profile.hpp"
#include "common/param/param_block.hpp"

namespace vorn::levels {

struct EdLayout {
    Package package;     // parameter block and caption widths; sublevel text width
    bool parity;         // block header J, C, P, N (else J, C, N)

    const Profile& prof() const { return profile(package); }
    int text_width() const { return prof().header_width; }
    int sublevel_width() const { return prof().sublevel_text_width; }
    param::Shape block_shape() const { return param::Shape::of(param::Layout::of(package)); }
    int header_items() const { return parity ? 4 : 3; }
};

inline constexpr EdLayout kEdPyxane{Package::Pyxane, false};
inline constexpr EdLayout kEdFenrik{Package::Fenrik, true};
// The spherical-top package: 112/41, header J, C, N with C = 1..5; its readers take only the energy and
// the derivatives of a level record (the percentages after them are not read).
inline constexpr EdLayout kEdKalt{Package::Kalt, false};

// Block header. Without parity p is 1 on reading and not written.
struct EdBlockHeader {
    std::int32_t j = 0, c = 1, p = 1, n = 0;
};

inline fio::RecordBuilder ed_sublevel_count(const EdLayout& lay, std::int32_t nsv, std::string_view caption) {
    fio::RecordBuilder b;
    b.i32(nsv).text(caption, static_cast<std::size_t>(lay.text_width()));
    return b;
}

inline fio::RecordBuilder ed_sublevel(const EdLayout& lay, std::string_view text) {
    fio::RecordBuilder b;
    b.text(text, static_cast<std::size_t>(lay.sublevel_width()));
    return b;
}

inline fio::RecordBuilder ed_operator_count(std::int32_t nboph) {
    fio::RecordBuilder b;
    b.i32(nboph);
    return b;
}

inline fio::RecordBuilder ed_block_header(const EdLayout& lay, const EdBlockHeader& h) {
    fio::RecordBuilder b;
    b.i32(h.j).i32(h.c);
    if (lay.parity) b.i32(h.p);
    b.i32(h.n);
    return b;
}

// A level with sublevel percentages.
inline fio::RecordBuilder ed_level(double e, std::span<const double> deri, std::span<const std::int32_t> icent) {
    fio::RecordBuilder b;
    b.f64(e);
    for (double d : deri) b.f64(d);
    for (std::int32_t i : icent) b.i32(i);
    return b;
}

// A level with sublevel fractions (database mode).
inline fio::RecordBuilder ed_level(double e, std::span<const double> deri, std::span<const double> fractions) {
    fio::RecordBuilder b;
    b.f64(e);
    for (double d : deri) b.f64(d);
    for (double f : fractions) b.f64(f);
    return b;
}

inline EdBlockHeader read_ed_block_header(fio::Record& r, const EdLayout& lay) {
    EdBlockHeader h;
    h.j = r.i32();
    h.c = r.i32();
    if (lay.parity) h.p = r.i32();
    h.n = r.i32();
    return h;
}

// Reads a level record with percentages: the energy, nboph derivatives (into deri[0..nboph-1], or read
// over when deri is null) and nsv percentages (into icent[0..nsv-1], or read over when null).
inline void read_ed_level(fio::Record& r, std::int32_t nboph, std::int32_t nsv, double* e, double* deri,
                          std::int32_t* icent) {
    const double energy = r.f64();
    if (e) *e = energy;
    for (std::int32_t i = 0; i < nboph; ++i) {
        const double d = r.f64();
        if (deri) deri[i] = d;
    }
    for (std::int32_t s = 0; s < nsv; ++s) {
        const std::int32_t p = r.i32();
        if (icent) icent[s] = p;
    }
}

// Reads a level record with fractions (database mode).
inline void read_ed_level_fractions(fio::Record& r, std::int32_t nboph, std::int32_t nsv, double* e, double* deri,
                                    double* fractions) {
    const double energy = r.f64();
    if (e) *e = energy;
    for (std::int32_t i = 0; i < nboph; ++i) {
        const double d = r.f64();
        if (deri) deri[i] = d;
    }
    for (std::int32_t s = 0; s < nsv; ++s) {
        const double f = r.f64();
        if (fractions) fractions[s] = f;
    }
}

}  // namespace vorn::levels
