// The shared reading of the files of the transition programs: the sublevel part of an eigenvector file
// passed over after the parameter block, the scratch copy of the upper blocks that stands for the lower
// file when the two polyads are the same, and the header part of a matrix-element file.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/fio/records.hpp"
#include "common/fio/text.hpp"
#include "common/frame/garray.hpp"
#include "common/frame/module.hpp"
#include "common/frame/par_qzr.hpp"
#include "common/frame/stop.hpp"
#include "common/transition/blocks.hpp"
#include "common/transition/record_input.hpp"
#include "tests/support/me_writer.hpp"
#include "tests/support/scratch.hpp"
#include "tests/support/stop_capture.hpp"
#include "tests/support/vp_writer.hpp"

namespace vorn {
namespace {

using transition::BlockLayout;
using transition::RecordInput;

struct Lower : DataModule {
    Lower() : DataModule("LOWER") {}
    GArray<double, 1> HDL{*this, "HDL", {Limit::MXDIMI}};
    GArray<double, 2> TL{*this, "TL", {Limit::MXDIMI, Limit::MXDIMI}};
    GArray<std::int32_t, 1> CODES{*this, "CODES", {Limit::MXDIMI}};
};

struct Growth : GrowthModule {
    Lower lower;
    Growth() : GrowthModule(Package::Pyxane) { add(lower); }
};

const Stop kStop("MOMC");
const std::string kStopLine = " !!! MOMC   : STOP ON ERROR\n\n";
constexpr const char* kUpperEof = " !!! UPPER LEVEL FILE => UNEXPECTED EOF";

// The three block forms of the transition programs, written without the leading parameter block.
struct Form {
    const char* name;
    test::VpForm vp;
    BlockLayout layout;
};
const Form kForms[] = {
    {"C3v, level codes", {test::kMomcVp.shape, false, true, 3, false}, {3, 1, true, 3}},
    {"D2h, parity", {test::kLinemoVp.shape, true, false, 2, false}, {4, 2, false, 2}},
    {"cubic", {test::kFzlevsVp.shape, false, false, 2, false}, {5, 1, false, 2}},
};

// Every record of a record file, as written.
std::vector<std::vector<unsigned char>> records_of(const test::fs::path& p) {
    fio::RecordReader in;
    EXPECT_TRUE(in.open(p.string()));
    std::vector<std::vector<unsigned char>> out;
    fio::Record r;
    while (in.next(r)) out.push_back(r.data());
    return out;
}

class Blocks : public ::testing::Test {
protected:
    void SetUp() override { mod_par_qzr.reset(); }
    void TearDown() override { mod_par_qzr.reset(); }
    test::ScratchDir dir_;
    std::string path(const std::string& name) const { return (dir_.path() / name).string(); }
};

// A block of n levels (energies 10 J + i) whose vectors are not the identity: t(a, i) = a + i / 10.
test::VpBlock block(std::int32_t j, std::int32_t c, std::int32_t p, std::int32_t n) {
    test::VpBlock b = test::VpBlock::identity(j, c, p, n);
    for (std::int32_t a = 1; a <= n; ++a)
        for (std::int32_t i = 1; i <= n; ++i)
            b.t[static_cast<std::size_t>(a - 1)][static_cast<std::size_t>(i - 1)] = a + i / 10.0;
    return b;
}

// Blocks of J = 0..6 (one empty block among them, dimensions up to 3), JMAX = 2: the copy holds every
// record of the blocks of J <= 4, byte for byte and in order, and nothing after them; the lower arrays
// hold the last block copied as a lower block read would leave them, its dimension within MXDIMI.
TEST_F(Blocks, ScratchCopyHoldsTheBlocksOfTheWindowAsRead) {
    for (const Form& f : kForms) {
        SCOPED_TRACE(f.name);
        mod_par_qzr.reset();
        test::VpFile vp;
        const std::int32_t first[] = {1, 2, 0, 3, 1, 2, 3};  // dimensions of the blocks C = 1
        for (std::int32_t j = 0; j <= 6; ++j) {
            vp.blocks.push_back(block(j, 1, 1, first[j]));
            vp.blocks.push_back(block(j, 2, f.layout.parities, 2));
        }
        test::write_vp(path("VP_P1_"), f.vp, vp);
        Growth g;
        g.alloc_all();
        RecordInput upper(kStop), lower(kStop);
        ASSERT_TRUE(upper.file.open(path("VP_P1_")));
        upper.shown = "VP_P1_";
        lower.shown = "VP_P1_";
        lower.in_memory = true;
        transition::copy_to_scratch(upper, lower, f.layout, kStop, g, 2, kUpperEof,
                                    {g.lower.HDL, g.lower.TL, &g.lower.CODES});

        // The file's records up to the header of the first block of J = 5.
        const auto all = records_of(path("VP_P1_"));
        std::size_t window = 0;
        for (const test::VpBlock& b : vp.blocks) {
            if (b.j > 4) break;
            window += 1 + (b.size() > 0 ? b.size() + 1 : 0);
        }
        ASSERT_EQ(lower.memory.size(), window);
        for (std::size_t k = 0; k < window; ++k) EXPECT_EQ(lower.memory[k].data(), all[k]) << "record " << k + 1;

        // The last block copied: J = 4, C = 2, two levels.
        EXPECT_GE(mod_par_qzr.mxdimi, 3);
        for (std::int32_t i = 1; i <= 2; ++i) {
            EXPECT_EQ(g.lower.HDL(i), 40.0 + i);
            if (f.layout.level_codes) {
                EXPECT_EQ(g.lower.CODES(i), 4000 + 20 + i);
            }
            for (std::int32_t a = 1; a <= 2; ++a) EXPECT_EQ(g.lower.TL(a, i), a + i / 10.0);
        }

        // Read back, the copy gives the blocks of the window with their keys.
        std::vector<std::int32_t> keys;
        transition::BlockKey b;
        while (transition::read_block_header(lower, f.layout, kStop, b)) {
            keys.insert(keys.end(), {b.j, b.c, b.p, b.n});
            lower.skip(b.n > 0 ? b.n + 1 : 0, kUpperEof);
        }
        std::vector<std::int32_t> want;
        for (const test::VpBlock& v : vp.blocks)
            if (v.j <= 4) want.insert(want.end(), {v.j, v.c, f.layout.parities > 1 ? v.p : 1, v.size()});
        EXPECT_EQ(keys, want);
    }
}

// A record of a copied block too short for what a lower block read takes from it stops the run with the
// file's short-record line; a file that ends inside a block stops it with the end-of-file message.
TEST_F(Blocks, ScratchCopyStopsOnADamagedBlock) {
    const Form& f = kForms[0];
    struct Case {
        const char* name;
        test::VpBlock damaged;
        std::string out;
    };
    test::VpBlock short_energies = block(1, 1, 1, 2);
    short_energies.energies.pop_back();  // one level written, the header says two
    short_energies.t.pop_back();
    short_energies.n = 2;
    test::VpBlock cut = block(1, 1, 1, 2);
    cut.records = 2;  // the energy record and one coefficient record of two
    const std::vector<Case> cases = {
        {"short energy record", short_energies, " !!! ERROR READING VP_P1_ : RECORD TOO SHORT\n" + kStopLine},
        {"file ends inside the block", cut, std::string(kUpperEof) + "\n" + kStopLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mod_par_qzr.reset();
        test::VpFile vp;
        vp.blocks = {block(0, 1, 1, 1), c.damaged};
        test::write_vp(path("VP_P1_"), f.vp, vp);
        Growth g;
        g.alloc_all();
        RecordInput upper(kStop), lower(kStop);
        ASSERT_TRUE(upper.file.open(path("VP_P1_")));
        upper.shown = "VP_P1_";
        lower.in_memory = true;
        const std::string out = test::stop_output([&] {
            transition::copy_to_scratch(upper, lower, f.layout, kStop, g, 2, kUpperEof,
                                        {g.lower.HDL, g.lower.TL, &g.lower.CODES});
        });
        EXPECT_EQ(out, c.out);
    }
}

// The sublevel part: NSV, NSV texts and the operator-count record are passed over, whatever NSV; the next
// record read is the first block header. A file that ends inside the part stops the run with `eof`.
TEST_F(Blocks, SublevelPartPassedOver) {
    struct Case {
        std::int32_t nsv;
        int texts_written;
        bool count_written;
    };
    const std::vector<Case> cases = {{0, 0, true}, {1, 1, true}, {3, 3, true}, {3, 2, false}, {2, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nsv);
        SCOPED_TRACE(c.texts_written);
        {
            fio::RecordWriter w;
            ASSERT_TRUE(w.open(path("VP_P2_")));
            fio::RecordBuilder r;
            w.write(r.i32(c.nsv).text("VIBRATIONAL SUBLEVELS", 112));
            for (int k = 0; k < c.texts_written; ++k) {
                r.clear();
                w.write(r.text("sublevel " + std::to_string(k), 80));
            }
            if (c.count_written) {
                r.clear();
                w.write(r.i32(7));
                r.clear();
                w.write(r.i32(4).i32(1).i32(0));  // a block header
            }
            w.close();
        }
        RecordInput in(kStop);
        ASSERT_TRUE(in.file.open(path("VP_P2_")));
        in.shown = "VP_P2_";
        if (c.count_written) {
            transition::skip_sublevel_part(in, kUpperEof);
            fio::Record h = in.record(kUpperEof);
            EXPECT_EQ(h.i32(), 4);
            EXPECT_EQ(h.i32(), 1);
            EXPECT_EQ(h.i32(), 0);
        } else {
            EXPECT_EQ(test::stop_output([&] { transition::skip_sublevel_part(in, kUpperEof); }),
                      std::string(kUpperEof) + "\n" + kStopLine);
        }
    }
}

// The header part of a matrix-element file, in the three forms of the transition programs: the two
// sublevel lists and the operator count with its text are read whatever the level counts that size the
// model lines, and nothing after the header; MXOPT grows to the count.
TEST_F(Blocks, MatrixHeaderRead) {
    struct HeaderForm {
        const char* name;
        test::MeForm me;
        transition::MatrixHeaderForm form;
    };
    const HeaderForm forms[] = {
        {"C3v dipole", test::kMomcDi, {112, 80, 0, 8}},
        {"D2h polarizability", test::kLinemoPo, {140, 99, 0, 12}},
        {"cubic dipole, title read", test::kFzlevsDi, {112, 58, 67, 8}},
    };
    for (const HeaderForm& f : forms) {
        for (const auto& [nup, nlow] : {std::pair{1, 1}, std::pair{0, 3}}) {
            SCOPED_TRACE(f.name);
            SCOPED_TRACE(nup);
            mod_par_qzr.reset();
            test::MeFile me;
            me.nlev_up = nup;
            me.nlev_low = nlow;
            me.upper_sublevels = {"upper one", "upper two"};
            me.lower_sublevels = {};
            me.nbotr = 3;
            test::write_me(path("DI_P1mP1_D1_"), f.me, me);
            Growth g;
            g.alloc_all();
            RecordInput in(kStop);
            ASSERT_TRUE(in.file.open(path("DI_P1mP1_D1_")));
            in.shown = "DI_P1mP1_D1_";
            const transition::MatrixHeader h = transition::read_matrix_header(in, kStop, g, f.form, nup + nlow);
            EXPECT_EQ(h.upper.nsv, 2);
            EXPECT_EQ(h.upper.caption, fio::pad("  UPPER SUBLEVELS", f.me.caption_width));
            EXPECT_EQ(h.upper.texts, (std::vector<std::string>{fio::pad("upper one", f.me.sublevel_width),
                                                                fio::pad("upper two", f.me.sublevel_width)}));
            EXPECT_EQ(h.lower.nsv, 0);
            EXPECT_TRUE(h.lower.texts.empty());
            EXPECT_EQ(h.nbopt, 3);
            EXPECT_EQ(h.operators, " ROVIBRATIONAL OPERATORS");
            EXPECT_GE(mod_par_qzr.mxopt, 3);
            fio::Record rest;
            EXPECT_FALSE(in.next(rest));
        }
    }
}

// A damaged header stops the run: a title record shorter than the title read (where the form reads one),
// an operator count that the file cannot hold, a file that ends inside the header.
TEST_F(Blocks, MatrixHeaderStops) {
    const transition::MatrixHeaderForm unread{112, 58, 0, 8}, read{112, 58, 67, 8};
    test::MeFile me;
    me.nbotr = 2;
    const std::string file = path("DI_P1mP1_D1_");
    test::write_me(file, test::kFzlevsDi, me);
    const auto all = records_of(file);
    const std::size_t title = all.size() - 2, count = all.size() - 1;
    auto rewrite = [&](std::size_t upto, std::size_t changed, const fio::RecordBuilder& with) {
        fio::RecordWriter w;
        ASSERT_TRUE(w.open(file));
        for (std::size_t k = 0; k < upto; ++k) {
            fio::RecordBuilder r;
            if (k == changed)
                r = with;
            else
                r.bytes(all[k].data(), all[k].size());
            w.write(r);
        }
        ASSERT_TRUE(w.close());
    };
    const std::string eof = std::string(" !!! DIPOLE MOMENT FILE => UNEXPECTED EOF\n") + kStopLine;
    const std::string short_record = " !!! ERROR READING DI_P1mP1_D1_ : RECORD TOO SHORT\n" + kStopLine;
    struct Case {
        const char* name;
        std::size_t upto, changed;
        fio::RecordBuilder with;
        transition::MatrixHeaderForm form;
        std::string out;  // empty: the header is read
    };
    const std::vector<Case> cases = {
        {"short title, not read", all.size(), title, fio::RecordBuilder().text("title", 40), unread, ""},
        {"short title, read", all.size(), title, fio::RecordBuilder().text("title", 40), read, short_record},
        {"count record without its text", all.size(), count, fio::RecordBuilder().i32(2), read, short_record},
        {"more operators than the file holds", all.size(), count,
         fio::RecordBuilder().i32(1000000).text(" ROVIBRATIONAL OPERATORS", 24), read, "NUMBER OF OPERATORS"},
        {"negative operator count", all.size(), count,
         fio::RecordBuilder().i32(-1).text(" ROVIBRATIONAL OPERATORS", 24), unread, "NUMBER OF OPERATORS"},
        {"ends inside the upper sublevel list", 11, all.size(), {}, read, eof},
        {"ends before the count", count, all.size(), {}, unread, eof},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mod_par_qzr.reset();
        rewrite(c.upto, c.changed, c.with);
        Growth g;
        g.alloc_all();
        RecordInput in(kStop);
        ASSERT_TRUE(in.file.open(file));
        in.shown = "DI_P1mP1_D1_";
        const test::Captured got = test::capture_stop([&] { transition::read_matrix_header(in, kStop, g, c.form, 2); });
        if (c.out.empty()) {
            EXPECT_EQ(got.status, 0) << got.out;
        } else {
            EXPECT_EQ(got.status, 1);
            EXPECT_NE(got.out.find(c.out), std::string::npos) << got.out;
            EXPECT_TRUE(got.out.ends_with(kStopLine)) << got.out;
        }
    }
}

}  // namespace
}  // namespace vorn
