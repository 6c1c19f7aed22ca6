// Writers of the energy file EN_ and the transition-moment files TR_ / TP_ in the layouts the
// octahedral package's transition-list program reads (no program of the suite writes them):
//
//   EN_:  parameter block (112/49); (NSV, 112-character text); NSV sublevel texts (C96); one record
//         holding the operator count; per block (J, C, P, N) and N level records (E, NSV percentages).
//   TR_:  H parameter block; T parameter block; (NSVu, text), NSVu texts, (NSVl, text), NSVl texts;
//         one record holding the transition-operator count; per block pair the eight integers
//         (J', C', P', N', J'', C'', P'', N'') and N' x N'' records (i', j, TM), upper level outermost.
//
//     vorn::test::MerlEnergies en;
//     en.sublevels = {"v=0", "v3=1"};
//     en.blocks.push_back({1, 4, 1, {{100.0, {50, 50}}}});   // J=1 F1g, one level at 100 cm-1
//     vorn::test::write_merl_en(dir / "EN_P1_", en);
//     vorn::test::MerlMoments tm;
//     tm.upper_sublevels = 2; tm.lower_sublevels = 1;
//     tm.pairs.push_back({{1, 4, 1, 1}, {0, 1, 1, 1}, {{0.5}}});
//     vorn::test::write_merl_tm(dir / "TR_P1mP0_D10_", tm);
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/fio/records.hpp"
#include "common/param/param_block.hpp"

namespace vorn::test {

// The widths of the octahedral package's parameter blocks: 112-character texts, 49-character names.
inline param::Shape merl_block_shape() { return param::Shape{112, 112, 112, 49, true}; }

// A parameter part with the given header texts and operators (names cut or padded to 49).
inline param::Part merl_part(std::vector<std::string> head, std::vector<param::Op> ops = {}) {
    param::Part p;
    for (std::size_t i = 0; i < p.head.size(); ++i) p.head[i] = i < head.size() ? head[i] : "";
    p.count = static_cast<int>(ops.size());
    p.ops = std::move(ops);
    return p;
}

struct MerlLevel {
    double e = 0.0;
    std::vector<std::int32_t> pct;  // one percentage per sublevel
};

struct MerlBlock {
    MerlBlock(std::int32_t j_, std::int32_t c_, std::int32_t p_, std::vector<MerlLevel> l)
        : j(j_), c(c_), p(p_), levels(std::move(l)) {}
    std::int32_t j = 0, c = 1, p = 1;
    std::vector<MerlLevel> levels;
    std::optional<std::int32_t> n;  // the N written in the header; unset: the number of levels
};

struct MerlEnergies {
    param::Part h = merl_part({"H header 1", "1 1 2 3 3 0.5", "H header 3", "1000 1000 1000 1000 1000 1000 0.1 0",
                               "H count text", "H reference", "H header 7"},
                              {{"operator one", 1.5, 0.0}});
    std::vector<std::string> sublevels;
    std::int32_t nsv = -1;  // the NSV written; -1: the number of sublevel texts
    std::int32_t operators = 1;
    std::vector<MerlBlock> blocks;
};

inline void write_merl_en(const std::filesystem::path& path, const MerlEnergies& en) {
    fio::RecordWriter w;
    w.open(path.string());
    param::write_block(w, merl_block_shape(), en.h);
    fio::RecordBuilder b;
    const auto nsv = en.nsv >= 0 ? en.nsv : static_cast<std::int32_t>(en.sublevels.size());
    b.i32(nsv).text("sublevels", 112);
    w.write(b);
    for (const auto& s : en.sublevels) {
        b.clear();
        w.write(b.text(s, 96));
    }
    b.clear();
    w.write(b.i32(en.operators));
    for (const auto& blk : en.blocks) {
        b.clear();
        const auto n = blk.n ? *blk.n : static_cast<std::int32_t>(blk.levels.size());
        w.write(b.i32(blk.j).i32(blk.c).i32(blk.p).i32(n));
        for (const auto& l : blk.levels) {
            b.clear();
            b.f64(l.e);
            for (auto q : l.pct) b.i32(q);
            w.write(b);
        }
    }
}

struct MerlBlockLabel {
    std::int32_t j = 0, c = 1, p = 1, n = 1;
};

struct MerlBlockPair {
    MerlBlockLabel up, lo;
    std::vector<std::vector<double>> tm;  // tm[i'-1][j-1]; the records written are i', j, tm
    std::int64_t records = -1;            // how many level-pair records to write; -1: all
};

struct MerlMoments {
    param::Part h = MerlEnergies{}.h;
    param::Part t = merl_part({"T header 1", "T header 2", "T header 3", "   1Debye", "T count text", "T reference",
                               "T header 7"},
                              {{"moment one", 0.1, 0.0}});
    std::int32_t upper_sublevels = 1, lower_sublevels = 1;
    std::vector<MerlBlockPair> pairs;
};

inline void write_merl_tm(const std::filesystem::path& path, const MerlMoments& tm) {
    fio::RecordWriter w;
    w.open(path.string());
    param::write_block(w, merl_block_shape(), tm.h);
    param::write_block(w, merl_block_shape(), tm.t);
    fio::RecordBuilder b;
    for (auto n : {tm.upper_sublevels, tm.lower_sublevels}) {
        b.clear();
        w.write(b.i32(n).text("sublevels", 112));
        for (std::int32_t k = 0; k < n; ++k) {
            b.clear();
            w.write(b.text("sublevel " + std::to_string(k + 1), 96));
        }
    }
    b.clear();
    w.write(b.i32(tm.t.count));
    for (const auto& bp : tm.pairs) {
        b.clear();
        w.write(b.i32(bp.up.j).i32(bp.up.c).i32(bp.up.p).i32(bp.up.n).i32(bp.lo.j).i32(bp.lo.c).i32(bp.lo.p).i32(bp.lo.n));
        std::int64_t written = 0;
        for (std::size_t i = 0; i < bp.tm.size(); ++i)
            for (std::size_t j = 0; j < bp.tm[i].size(); ++j) {
                if (bp.records >= 0 && written >= bp.records) return;
                b.clear();
                w.write(b.i32(static_cast<std::int32_t>(i + 1)).i32(static_cast<std::int32_t>(j + 1)).f64(bp.tm[i][j]));
                ++written;
            }
    }
}

}  // namespace vorn::test
