// Test-support writer of the Hamiltonian matrix-element file HA_ in the forms that its readers take (no
// program of the suite writes them), with the settings of the reading package — J integer (eigvl, the fit)
// or real (egv), the width of the caption of the sublevel count record and of the sublevel texts, the extra
// integers that close an operator record, a parity index after C in the block and operator headers, and
// the number of codes per basis function. The level programs of the C3v packages (kEigvlForm, kEgvForm)
// read three blocks per J and three codes per basis function; the fit of the D2h package (kFenrikForm)
// reads eight blocks per J (C = 1..4, P = 1..2) with a parity index and two codes per basis function.
//
//     vorn::test::HaFile f;
//     f.nsv = 1;
//     f.nboph = 1;
//     for (int j = 0; j <= 3; ++j)
//         for (int c = 1; c <= 3; ++c) {
//             vorn::test::HaBlock& b = f.add_block(j, c);
//             if (c == 1) b.basis({{10, 0, 0}}).op(1, {{1, 1, j * (j + 1.0)}});
//         }
//     vorn::test::write_ha(dir / "HA_P1_D0_", vorn::test::kEigvlForm, f);
//
// With the parity index, blocks are added as f.add_block(j, c, p) and the codes are pairs:
//
//     vorn::test::HaBlock& b = f.add_block(0, 1, 1);
//     b.basis({{100, 1}, {200, 2}}).op(1, {{1, 1, 1.0}, {2, 2, 3.0}});
//     vorn::test::write_ha(dir / "HA_P0_D0_", vorn::test::kFenrikForm, f);
//
// Record plan: 3 + 1 + (n + 4) header records (texts; n is the number of vibrational levels), the
// sublevel count record (NSV, caption), one record, NSV sublevel texts, 3 records, the title record (67
// characters), the operator count record (NBOPH and a text); then per block in the order given: the block
// header (J, C, [P,] NELMA, NFB) and, when NFB > 0, the codes record (NFB triples NVCOD, NRCOD, NRVCOD, or
// pairs NVCOD, NRCOD) and, per operator, its record (J, C, [P,] NELMA, NFB, operator number, NBELM [,
// extra integers]) followed, when NBELM > 0, by its elements (NBELM triples LI, KO, value).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/fio/records.hpp"

namespace vorn::test {

struct HaForm {
    bool real_j;          // J as an 8-byte real (half-integer J) or a 4-byte integer
    int caption_width;    // text of the sublevel count record
    int sublevel_width;   // sublevel texts
    int op_extra;         // integers after NBELM in an operator record
    bool parity;          // a parity index P after C in block and operator headers
    int codes;            // codes per basis function: 3 (NVCOD, NRCOD, NRVCOD) or 2 (NVCOD, NRCOD)
};

inline constexpr HaForm kEigvlForm{false, 112, 80, 0, false, 3};
inline constexpr HaForm kEgvForm{true, 140, 122, 5, false, 3};
inline constexpr HaForm kFenrikForm{false, 140, 99, 0, true, 2};

struct HaElement {
    std::int32_t li, ko;
    double value;
};

struct HaBlock {
    double j = 0;
    std::int32_t c = 1;
    std::int32_t p = 1;  // parity index, written by forms with one
    std::int32_t nelma = 0;
    std::int32_t nfb = 0;  // as written in the headers (normally codes.size())
    std::vector<std::array<std::int32_t, 3>> codes;  // the first HaForm::codes of each are written
    // Elements of each operator (operator p at p-1); operators not listed have no element.
    std::vector<std::vector<HaElement>> ops;

    HaBlock& basis(std::vector<std::array<std::int32_t, 3>> c) {
        codes = std::move(c);
        nfb = static_cast<std::int32_t>(codes.size());
        return *this;
    }
    // The elements of operator p (1-based).
    HaBlock& op(std::size_t p, std::vector<HaElement> elements) {
        if (ops.size() < p) ops.resize(p);
        ops[p - 1] = std::move(elements);
        return *this;
    }
};

struct HaFile {
    int nlev = 1;                    // n: level lines in the header (characters 2-3 of the control line)
    std::int32_t nsv = 1;
    std::string caption = "  VIBRATIONAL SUBLEVEL(S) :";
    std::vector<std::string> sublevels;  // NSV texts (default: "SUBLEVEL <s>")
    std::int32_t nboph = 1;
    std::vector<HaBlock> blocks;

    HaBlock& add_block(double j, std::int32_t c) {
        blocks.push_back(HaBlock{});
        blocks.back().j = j;
        blocks.back().c = c;
        return blocks.back();
    }
    HaBlock& add_block(double j, std::int32_t c, std::int32_t p) {
        HaBlock& b = add_block(j, c);
        b.p = p;
        return b;
    }
};

inline void write_ha(const std::filesystem::path& path, const HaForm& form, const HaFile& f) {
    fio::RecordWriter w;
    if (!w.open(path.string())) throw std::runtime_error("cannot write " + path.string());
    auto text = [&w](const std::string& s, int width) {
        fio::RecordBuilder b;
        b.text(s, static_cast<std::size_t>(width));
        w.write(b);
    };
    const int nhead = 3 + 1 + (f.nlev + 4);
    for (int i = 1; i <= nhead; ++i) text("HEADER LINE " + std::to_string(i), i == 4 ? 40 : 112);
    {
        fio::RecordBuilder b;
        b.i32(f.nsv).text(f.caption, static_cast<std::size_t>(form.caption_width));
        w.write(b);
    }
    text("  SUBLEVEL LIST", 112);
    for (std::int32_t s = 1; s <= f.nsv; ++s) {
        const std::size_t i = static_cast<std::size_t>(s - 1);
        text(i < f.sublevels.size() ? f.sublevels[i] : "SUBLEVEL " + std::to_string(s), form.sublevel_width);
    }
    for (int i = 1; i <= 3; ++i) text("", 112);
    text(" ROVIBRATIONAL MATRIX ELEMENTS  -  TEST", 67);
    {
        fio::RecordBuilder b;
        b.i32(f.nboph).text(" ROVIBRATIONAL OPERATORS", 24);
        w.write(b);
    }
    auto head = [&form](fio::RecordBuilder& b, const HaBlock& k) {
        if (form.real_j)
            b.f64(k.j);
        else
            b.i32(static_cast<std::int32_t>(k.j));
        b.i32(k.c);
        if (form.parity) b.i32(k.p);
        b.i32(k.nelma).i32(k.nfb);
    };
    for (const HaBlock& k : f.blocks) {
        fio::RecordBuilder b;
        head(b, k);
        w.write(b);
        if (k.nfb <= 0) continue;
        b.clear();
        for (const auto& code : k.codes)
            for (int x = 0; x < form.codes; ++x) b.i32(code[static_cast<std::size_t>(x)]);
        w.write(b);
        for (std::int32_t p = 1; p <= f.nboph; ++p) {
            const std::size_t ip = static_cast<std::size_t>(p - 1);
            static const std::vector<HaElement> none;
            const std::vector<HaElement>& el = ip < k.ops.size() ? k.ops[ip] : none;
            b.clear();
            head(b, k);
            b.i32(p).i32(static_cast<std::int32_t>(el.size()));
            for (int x = 0; x < form.op_extra; ++x) b.i32(0);
            w.write(b);
            if (el.empty()) continue;
            b.clear();
            for (const HaElement& e : el) b.i32(e.li).i32(e.ko).f64(e.value);
            w.write(b);
        }
    }
    w.close();
}

}  // namespace vorn::test
