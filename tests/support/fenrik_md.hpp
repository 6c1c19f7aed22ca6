// Inputs of the D2h Stark dipole program, written from the reader's layout: the dipole model file MD_
// of the D2h package (no program of the suite writes it), and the helpers that build its basis files
// (through the shared FN_ writer, two codes per function, a parity index in each block header) and
// its parameter file (through the shared parameter-file writer).
//
//     vorn::test::FenrikModel md;
//     md.upper = {"   1  0 0 0  Ag"};  md.lower = {"   1  1 0 0  B1u"};
//     md.vib = {{{1, 1, 1.0}}};                        // operator 1: <lower 1| |upper 1> = 1
//     md.ops = {{10, 1002}};                           // ICODR 10, ICODV 1002
//     vorn::test::write_fenrik_md(dir / "MD_P1mP0_D1", md, 1, 1);
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/fio/format.hpp"
#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/profile.hpp"
#include "common/model/fn_file.hpp"
#include "common/param/param_file.hpp"

namespace vorn::test {

struct FenrikReduced {
    int lower = 0, upper = 0;  // sublevel numbers
    double value = 0.0;
};

struct FenrikOperator {
    int icodr = 0, icodv = 0;
};

struct FenrikModel {
    std::vector<std::string> upper;             // upper sublevel lines
    std::vector<std::string> lower;             // lower sublevel lines
    std::vector<std::vector<FenrikReduced>> vib;  // vibrational operators and their reduced elements
    std::vector<FenrikOperator> ops;            // rovibrational operators
};

// The model file: two lines, nu + nl + 4 lines, the upper count and sublevels, the lower count and
// sublevels, three lines, the vibrational operator blocks (a non-blank start line, five lines, the
// element count, one line, the elements, four lines), a blank line ending them, one line, the operator
// count, one line and the operator lines.
inline void write_fenrik_md(const std::filesystem::path& path, const FenrikModel& md, int nu, int nl) {
    fio::TextWriter w;
    w.open(path.string());
    fio::write(w, "(A)", "DIPOLE MODEL OF A D2h MOLECULE");
    fio::write(w, "(A)", "model title");
    for (int k = 0; k < nu + nl + 4; ++k) fio::write(w, "(A)", "level line");
    fio::write(w, "(I4,A)", static_cast<int>(md.upper.size()), " UPPER VIBRATIONAL SUBLEVELS");
    fio::write(w, "(A)", "     #    v1");
    for (const std::string& s : md.upper) fio::write(w, "(A)", s);
    fio::write(w, "(A)", "");
    fio::write(w, "(I4,A)", static_cast<int>(md.lower.size()), " LOWER VIBRATIONAL SUBLEVELS");
    fio::write(w, "(A)", "     #    v1");
    for (const std::string& s : md.lower) fio::write(w, "(A)", s);
    for (int k = 0; k < 3; ++k) fio::write(w, "(A)", "");
    for (std::size_t v = 0; v < md.vib.size(); ++v) {
        fio::write(w, "(A,I0)", "VIBRATIONAL OPERATOR ", static_cast<int>(v + 1));
        for (int k = 0; k < 5; ++k) fio::write(w, "(A)", " text");
        fio::write(w, "(I5,A)", static_cast<int>(md.vib[v].size()), " REDUCED MATRIX ELEMENTS");
        fio::write(w, "(A)", " text");
        for (const FenrikReduced& r : md.vib[v])
            fio::write(w, "(4X,I5,5X,I5,4X,F19.13)", r.lower, r.upper, r.value);
        for (int k = 0; k < 4; ++k) fio::write(w, "(A)", " text");
    }
    fio::write(w, "(A)", "");
    fio::write(w, "(A)", "");
    fio::write(w, "(I4,A)", static_cast<int>(md.ops.size()), " ROVIBRATIONAL OPERATORS");
    fio::write(w, "(A)", "");
    for (std::size_t i = 0; i < md.ops.size(); ++i)
        fio::write(w, "(I4,A,I8,I7)", static_cast<int>(i + 1), std::string(47, '-'), md.ops[i].icodr,
                   md.ops[i].icodv);
    w.close();
}

// A basis file FN_ of the D2h package: each (J, C, P) block lists the given (NVCOD, NRCOD) pairs.
// blocks[J][(C-1)*2 + (P-1)] holds the functions of block (J, C, P).
using FenrikBlocks = std::vector<std::array<std::vector<std::array<std::int32_t, 2>>, 8>>;

// D2 species products and counts of adapted rotational functions, for building basis blocks.
inline int fenrik_d2_product(int a, int b) {
    const int bits[5] = {0, 0, 3, 1, 2};  // A, B1, B2, B3 as elements of the Klein group
    const int species[4] = {1, 3, 4, 2};
    return species[bits[a] ^ bits[b]];
}
inline int fenrik_d2_count(int j, int c) { return c == 1 ? j / 2 - j % 2 + 1 : j / 2 + j % 2; }

// Every adapted function of J = 0..jmax of the given sublevels (NVCOD = 100 s + 10 Gv + g) in its block
// (Gv x Gr, g): NRCOD = 10 n + Gr.
inline FenrikBlocks fenrik_blocks(int jmax, const std::vector<int>& nvcods) {
    FenrikBlocks b(static_cast<std::size_t>(jmax + 1));
    for (int j = 0; j <= jmax; ++j)
        for (int nv : nvcods)
            for (int gr = 1; gr <= 4; ++gr)
                for (int n = 0; n < fenrik_d2_count(j, gr); ++n) {
                    const int c = fenrik_d2_product((nv / 10) % 10, gr);
                    b[static_cast<std::size_t>(j)][static_cast<std::size_t>((c - 1) * 2 + nv % 10 - 1)].push_back({nv, 10 * n + gr});
                }
    return b;
}

inline void write_fenrik_fn(const std::filesystem::path& path, int nsv, int nlev, const FenrikBlocks& blocks) {
    model::FnSettings s = model::FnSettings::for_package(Package::Fenrik, 99);
    model::FnHead h;
    h.header = {"basis header 1", "basis header 2", "basis header 3"};
    h.title = "basis title";
    for (int k = 0; k < nlev + 4; ++k) h.lines.push_back("basis line");
    h.nsv = nsv;
    h.count_text = " VIBRATIONAL SUBLEVELS";
    h.after_count = "after count";
    for (int k = 0; k < nsv; ++k) h.sublevels.push_back("sublevel");
    model::FnWriter w(s);
    w.open(path.string());
    w.head(h);
    for (std::size_t j = 0; j < blocks.size(); ++j)
        for (int c = 1; c <= 4; ++c)
            for (int p = 1; p <= 2; ++p) {
                const auto& f = blocks[j][static_cast<std::size_t>((c - 1) * 2 + (p - 1))];
                model::FnBlock b;
                b.j = static_cast<double>(j);
                b.c = c;
                b.p = p;
                b.n = static_cast<std::int32_t>(f.size());
                b.nelma = b.n * (b.n + 1) / 2;
                for (const auto& x : f) b.codes.push_back({x[0], x[1], 0});
                w.block(b);
            }
    w.close();
}

// A parameter file of the D2h package with `nh` Hamiltonian parameters and the given transition values.
inline void write_fenrik_pa(const std::filesystem::path& path, int nh, const std::vector<double>& t) {
    const param::Layout lay = param::Layout::of(Package::Fenrik);
    param::ParamFile pf;
    auto part = [&](const char* tag, int n, const std::vector<double>& values) {
        param::Part p;
        for (int k = 0; k < 7; ++k) p.head[static_cast<std::size_t>(k)] = std::string(tag) + " header " + std::to_string(k + 1);
        p.head[4] = " OPERATORS";
        p.count = n;
        for (int i = 0; i < n; ++i) {
            param::Op o;
            o.name = fio::pad(std::string(tag) + " operator " + std::to_string(i + 1), lay.name_width());
            o.value = values.empty() ? 1.5 * (i + 1) : values[static_cast<std::size_t>(i)];
            o.sdev = 0.0;
            p.ops.push_back(o);
        }
        return p;
    };
    pf.h = part("H", nh, {});
    pf.t = part("T", static_cast<int>(t.size()), t);
    fio::TextWriter w;
    w.open(path.string());
    param::write_file(w, lay, pf);
    w.close();
}

}  // namespace vorn::test
