// Test-support writer of the eigenvector files VP_ in the forms that the transition programs read (no
// level program of the suite writes them):
//
//   momc   (C3v):  block header (J, C, N); energy record of N pairs (energy, level code); coefficient
//                  records of three integers and N reals; parameter block 112/54.
//   linemo (D2h):  block header (J, C, P, N); energy record of N reals; coefficient records of two
//                  integers and N reals; parameter block 140/61.
//   fzlevs (cubic, tetrahedral formalism): block header (J, C, N); energy record of N reals; coefficient
//                  records of two integers and N reals; parameter block 112 with 41-character names and
//                  values only.
//   fit    (D2h, the fit's XVP_P<n>_): the linemo blocks without any leading record (no parameter block,
//                  no sublevels, no operator count).
//
// Record plan: the parameter block of the H part; one record (NSV, 112-character caption); NSV sublevel
// texts; one record holding the Hamiltonian operator count; then the blocks in the order given: header
// and, when N > 0, the energy record and N coefficient records, record a holding the coefficients of
// basis function a in levels 1..N (row a of the eigenvector matrix).
//
//     vorn::test::VpFile vp;
//     vp.blocks.push_back(vorn::test::VpBlock::identity(1, 1, 1, 2));   // J=1, C=1: two levels, T = 1
//     vorn::test::write_vp(dir / "VP_P1_", vorn::test::kMomcVp, vp);
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/fio/records.hpp"
#include "common/param/param_block.hpp"

namespace vorn::test {

struct VpForm {
    param::Shape shape;     // widths of the parameter block
    bool parity;            // block headers carry the parity index P
    bool level_codes;       // energy records hold (energy, level code) pairs
    int coefficient_codes;  // integers that open a coefficient record
    bool head = true;       // the parameter block, the sublevels and the operator count lead the blocks
};

inline const VpForm kMomcVp{param::Shape{112, 112, 112, 54, true}, false, true, 3};
inline const VpForm kLinemoVp{param::Shape{140, 140, 140, 61, true}, true, false, 2};
inline const VpForm kFzlevsVp{param::Shape{112, 41, 112, 41, false}, false, false, 2};
inline const VpForm kFitVp{param::Shape{140, 140, 140, 61, true}, true, false, 2, false};

struct VpBlock {
    std::int32_t j = 0, c = 1, p = 1;
    std::vector<double> energies;                 // one per level
    std::vector<std::int32_t> codes;              // level codes (momc form); default 1000 J + 10 C + i
    std::vector<std::vector<double>> t;           // t[a-1][i-1]: basis function a in level i
    std::optional<std::int32_t> n;                // the N written in the header; unset: energies.size()
    std::int64_t records = -1;                    // records written after the header; -1: all

    std::int32_t size() const { return static_cast<std::int32_t>(energies.size()); }
    // A block of n levels at energies 10 J + i with the identity as eigenvector matrix.
    static VpBlock identity(std::int32_t j, std::int32_t c, std::int32_t p, std::int32_t n) {
        VpBlock b;
        b.j = j;
        b.c = c;
        b.p = p;
        for (std::int32_t i = 0; i < n; ++i) {
            b.energies.push_back(10.0 * j + i + 1);
            b.t.emplace_back(static_cast<std::size_t>(n), 0.0);
            b.t.back()[static_cast<std::size_t>(i)] = 1.0;
        }
        return b;
    }
};

// A parameter part with the given header texts and operators.
inline param::Part vp_part(std::vector<std::string> head, std::vector<param::Op> ops) {
    param::Part p;
    for (std::size_t i = 0; i < p.head.size(); ++i) p.head[i] = i < head.size() ? head[i] : "";
    p.count = static_cast<int>(ops.size());
    p.ops = std::move(ops);
    return p;
}

struct VpFile {
    param::Part h = vp_part({"H header 1", "H header 2", "H header 3", "H header 4", "H count text",
                             "H reference", "H header 7"},
                            {{"hamiltonian one", 1.25, 0.5}, {"hamiltonian two", -2.5, 0.0}});
    std::vector<std::string> sublevels = {"sublevel one"};
    std::vector<VpBlock> blocks;
};

inline void write_vp(const std::filesystem::path& path, const VpForm& form, const VpFile& vp) {
    fio::RecordWriter w;
    w.open(path.string());
    fio::RecordBuilder r;
    if (form.head) {
        param::write_block(w, form.shape, vp.h);
        w.write(r.i32(static_cast<std::int32_t>(vp.sublevels.size())).text("VIBRATIONAL SUBLEVELS", 112));
        for (const auto& s : vp.sublevels) {
            r.clear();
            w.write(r.text(s, 80));
        }
        r.clear();
        w.write(r.i32(vp.h.count));
    }
    for (const VpBlock& b : vp.blocks) {
        const std::int32_t n = b.size();
        r.clear();
        r.i32(b.j).i32(b.c);
        if (form.parity) r.i32(b.p);
        w.write(r.i32(b.n ? *b.n : n));
        if (n == 0) continue;
        std::int64_t left = b.records < 0 ? n + 1 : b.records;
        if (left-- <= 0) continue;
        r.clear();
        for (std::int32_t i = 0; i < n; ++i) {
            r.f64(b.energies[static_cast<std::size_t>(i)]);
            if (form.level_codes)
                r.i32(b.codes.empty() ? 1000 * b.j + 10 * b.c + i + 1 : b.codes[static_cast<std::size_t>(i)]);
        }
        w.write(r);
        for (std::int32_t a = 0; a < n; ++a) {
            if (left-- <= 0) break;
            r.clear();
            for (int k = 0; k < form.coefficient_codes; ++k) r.i32(100 * (a + 1) + k);
            for (double v : b.t[static_cast<std::size_t>(a)]) r.f64(v);
            w.write(r);
        }
    }
}

}  // namespace vorn::test
