// The copier table of the level, transition and field programs: every member on a parameter file (or
// block) in its own widths, passing over, storing and growing, parts of count 0, the Stark-coefficient
// program's widths, and every member's end-of-file stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include "common/frame/module.hpp"
#include "common/frame/par_qzr.hpp"
#include "common/param/copiers.hpp"
#include "common/param/param_file.hpp"
#include "helpers.hpp"
#include "tests/support/program_run.hpp"
#include "tests/support/stop_capture.hpp"

using namespace vorn;
using namespace vorn::param;

namespace {

// The arrays the copiers store into: PARA sized by MXOPH, PARAT by MXOPT, and the count NBOPT.
struct mod_test_pa : DataModule {
    mod_test_pa() : DataModule("PA") {}
    GArray<double, 1> PARA{*this, "PARA", {Limit::MXOPH}};
    GArray<double, 1> PARAT{*this, "PARAT", {Limit::MXOPT}};
    std::int32_t NBOPT = -99;
};

struct mod_main_test : GrowthModule {
    mod_test_pa pa;
    explicit mod_main_test(Package p) : GrowthModule(p) { add(pa); }
};

// A fresh growth module with every limit at 1.
std::unique_ptr<mod_main_test> fresh_module() {
    mod_par_qzr.reset();
    auto m = std::make_unique<mod_main_test>(Package::Kalt);
    m->alloc_all();
    return m;
}

Targets targets_of(const Copier& c, mod_main_test& m) {
    GArray<double, 1>* values = c.grows == Limit::MXOPH ? &m.pa.PARA : &m.pa.PARAT;
    return Targets{&m, values, &m.pa.NBOPT};
}

bool text_input(const Copier& c) { return c.direction == Direction::TextToText || c.direction == Direction::TextToBlock; }
bool text_output(const Copier& c) { return c.direction == Direction::TextToText || c.direction == Direction::BlockToText; }
bool stores(const Copier& c, int flag) {
    return c.stores == Stores::Always || (c.stores == Stores::WhenAsked && flag == 1);
}

// The layout of the parameter file of the member's package: header width T, name field A.
Layout layout_of(const Copier& c) { return Layout{c.in.header_width, c.in.name_width - 7}; }
// The block of the member's package as the level and transition programs of that package write it.
Shape package_block(const Copier& c) {
    const int t = c.in.header_width;
    return Shape{t, t, t, c.in.name_width, true};
}

double value_of(int part, int k) { return part * 100.0 + k * 1.25; }
double sdev_of(int k) { return k * 0.5e-3; }

// One part in the package's widths: header lines of full width T with a mark in the last column, a line 5
// text of 60 characters, a line 7 that starts with a 32-character stamp, `count` operators.
Part sample_part(const Copier& c, char tag, int count) {
    const int t = c.in.header_width;
    const int a = c.in.name_width;
    auto line = [&](const std::string& start, char fill) {
        std::string s = start + std::string(static_cast<std::size_t>(t) - start.size() - 1, fill) + "Z";
        return s;
    };
    Part p;
    p.head[0] = line(std::string(1, tag) + "1 " + std::string(c.program), ' ');
    p.head[1] = std::string(1, tag) + "2   1.0  2.0";
    p.head[2] = std::string(1, tag) + "3 scheme";
    p.head[3] = line(std::string(1, tag) + "4", '.');
    p.head[4] = " " + std::string(59, 'c');
    p.head[5] = std::string(1, tag) + "6";
    p.head[6] = line(std::string(32, 's') + " Hmn Frdm Value St.Dev.", '-');
    p.count = count;
    for (int k = 1; k <= count; ++k) {
        Op op;
        op.name = std::string(static_cast<std::size_t>(a - 7), static_cast<char>('a' + k)) + "     0 ";
        op.value = value_of(tag == 'H' ? 1 : 2, k);
        op.sdev = sdev_of(k);
        p.ops.push_back(op);
    }
    return p;
}

// Writes the member's input: the parameter file (H part of nh operators, T part of 3) or, for a block
// reader, the two parts as blocks in the package's block shape. Returns the path.
std::string write_input(const vorn::test::ScratchDir& dir, const Copier& c, int nh) {
    ParamFile pf;
    pf.h = sample_part(c, 'H', nh);
    pf.t = sample_part(c, 'T', 3);
    if (text_input(c)) {
        fio::TextWriter w;
        w.open(dir.path("Pa"));
        write_file(w, layout_of(c), pf);
        return dir.path("Pa");
    }
    fio::RecordWriter w;
    w.open(dir.path("blk"));
    write_block(w, package_block(c), pf.h);
    write_block(w, package_block(c), *pf.t);
    return dir.path("blk");
}

// Calls the member on its input with the given output (none when `to` is empty); returns the count read
// and leaves the input positioned after the part, checking that the next part is the T part. The output
// keeps its name from the start (Direct), so that a test sees what the member wrote before a stop.
int call_member(const Copier& c, const std::string& from, const std::string& to, const Targets& t, int flag) {
    int nb = 0;
    if (text_input(c)) {
        fio::TextReader in(from);
        if (c.direction == Direction::TextToBlock) {
            fio::RecordWriter out;
            if (!to.empty()) out.open(to, fio::OpenMode::Direct);
            nb = iopab_(c, in, to.empty() ? nullptr : &out, t, flag);
        } else {
            fio::TextWriter out;
            if (!to.empty()) out.open(to, fio::OpenMode::Direct);
            fio::TextWriter* o = to.empty() ? nullptr : &out;
            nb = c.routine == Routine::iopaa ? iopaa_(c, in, o, t) : iopab_(c, in, o, t, flag);
        }
        Part next;
        EXPECT_EQ(read_part(in, layout_of(c), next), fio::ReadStatus::Ok) << c.program;
        EXPECT_EQ(next.head[0].substr(0, 2), "T1") << c.program;
        return nb;
    }
    fio::RecordReader in;
    in.open(from);
    if (c.direction == Direction::BlockToBlock) {
        fio::RecordWriter out;
        if (!to.empty()) out.open(to, fio::OpenMode::Direct);
        nb = iopbb0_(c, in, to.empty() ? nullptr : &out);
    } else {
        fio::TextWriter out;
        if (!to.empty()) out.open(to, fio::OpenMode::Direct);
        nb = iopba0_(c, in, to.empty() ? nullptr : &out);
    }
    Part next;
    EXPECT_EQ(read_block(in, package_block(c), next), fio::ReadStatus::Ok) << c.program;
    EXPECT_EQ(next.head[0].substr(0, 2), "T1") << c.program;
    return nb;
}

std::string name_of(const Copier& c) {
    const char* r[] = {"iopab_", "iopaa_", "iopba0_", "iopbb0_"};
    return std::string(c.program) + " " + r[static_cast<int>(c.routine)];
}

// Record lengths of a block of `n` operators: header, count, operator record.
std::vector<std::size_t> block_lengths(std::size_t t, std::size_t count_rec, std::size_t op_rec, int n) {
    std::vector<std::size_t> v = {t, t, t, t, count_rec, t, t};
    for (int i = 0; i < n; ++i) v.push_back(op_rec);
    return v;
}

// What each member writes: record lengths (header, count record, operator record) of its block output.
struct BlockOut {
    std::size_t t, count, op;
};
const std::map<Member, BlockOut> kBlockOut = {
    {Member::eigvl_iopab, {112, 116, 70}},   {Member::egv_iopab, {140, 144, 101}},
    {Member::momc_iopab, {112, 116, 70}},    {Member::momc_iopbb0, {112, 116, 70}},
    {Member::linemo_iopab, {140, 144, 77}},  {Member::linemo_iopbb0, {140, 144, 77}},
    {Member::lns_iopbb0, {112, 116, 65}},
    // fzlevs writes a block (when asked) in the shape its iopba0_ reads: count and 41 characters, line 7
    // at 112, name field and value.
    {Member::fzlevs_iopab, {112, 45, 49}},
};

// The text lines a member writes for the sample H part (the input lines, cut to the member's widths).
std::vector<std::string> expected_text(const Copier& c, const std::vector<std::string>& input, int nh) {
    const std::size_t t = static_cast<std::size_t>(c.in.header_width);
    const bool full = c.headers == Headers::FullWidth;
    std::vector<std::string> out;
    for (int i = 0; i < 7; ++i) {
        std::string l = input[static_cast<std::size_t>(i)];
        if (i == 4) {  // the count and the text of the member's line 5 width
            l = l.substr(0, 4 + static_cast<std::size_t>(c.in.line5_width));
            l = full ? fio::pad(l, static_cast<int>(t) + 4) : std::string(fio::trim(l));
        } else {
            l = full ? fio::pad(l, static_cast<int>(t)) : std::string(fio::trim(l));
        }
        out.push_back(l);
    }
    for (int k = 0; k < nh; ++k) {
        const std::string& op = input[static_cast<std::size_t>(7 + k)];
        out.push_back(c.in.with_sdev ? op : op.substr(0, static_cast<std::size_t>(c.in.name_width) + 18));
    }
    return out;
}

// Every member on a parameter file or block in its own widths: the part written (records or lines read
// back), the input left at the next part, the values stored, the limit grown before the operators.
TEST(Copiers, EveryMemberCopiesItsPart) {
    ASSERT_EQ(copiers().size(), 13u);
    for (const Copier& c : copiers()) {
        SCOPED_TRACE(name_of(c));
        EXPECT_EQ(&copier(c.member), &c);
        vorn::test::ScratchDir dir;
        auto m = fresh_module();
        const int nh = 4;
        const std::string in = write_input(dir, c, nh);
        EXPECT_EQ(call_member(c, in, dir.path("out"), targets_of(c, *m), 1), nh);

        if (text_output(c)) {
            ParamFile pf;
            pf.h = sample_part(c, 'H', nh);
            fio::TextWriter w;
            w.open(dir.path("src_lines"));
            write_part(w, layout_of(c), pf.h);
            w.close();
            EXPECT_EQ(ptest::read_lines(dir.path("out")), expected_text(c, ptest::read_lines(dir.path("src_lines")), nh));
        } else {
            const BlockOut& b = kBlockOut.at(c.member);
            EXPECT_EQ(ptest::record_lengths(dir.path("out")), block_lengths(b.t, b.count, b.op, nh));
            fio::RecordReader r;
            r.open(dir.path("out"));
            Part back;
            ASSERT_EQ(read_block(r, c.out, back), fio::ReadStatus::Ok);
            const Part want = sample_part(c, 'H', nh);
            EXPECT_EQ(back.count, nh);
            for (int i : {0, 1, 2, 3, 5})
                EXPECT_EQ(back.head[i], fio::pad(want.head[i], c.out.header_width)) << "line " << i + 1;
            EXPECT_EQ(back.head[4], fio::pad(want.head[4], c.out.line5_width));
            EXPECT_EQ(back.head[6], fio::pad(fio::pad(want.head[6], c.in.line7_width), c.out.line7_width));
            for (int k = 0; k < nh; ++k) {
                EXPECT_EQ(back.ops[k].name, want.ops[k].name);
                EXPECT_EQ(back.ops[k].value, want.ops[k].value);
                EXPECT_EQ(back.ops[k].sdev, c.out.with_sdev ? want.ops[k].sdev : 0.0);
            }
            if (c.direction == Direction::BlockToBlock) {  // a block copy is the block itself
                ptest::copy_records(in, dir.path("h_only"), 7 + nh);
                EXPECT_EQ(vorn::test::slurp(dir.path("out")), vorn::test::slurp(dir.path("h_only")));
            }
        }

        const GArray<double, 1>& values = c.grows == Limit::MXOPH ? m->pa.PARA : m->pa.PARAT;
        for (int k = 1; k <= nh && stores(c, 1); ++k) EXPECT_EQ(values.at(k), value_of(1, k)) << k;
        if (!stores(c, 1)) {
            EXPECT_EQ(m->pa.PARA.at(1), 0.0);
            EXPECT_EQ(m->pa.PARAT.at(1), 0.0);
        }
        EXPECT_EQ(m->pa.NBOPT, c.keeps_count ? nh : -99);
        // Growth by 1.5 n + 1 from 1: 2, 4 (>= 4 operators).
        EXPECT_EQ(mod_par_qzr[Limit::MXOPH], c.grows == Limit::MXOPH ? 4 : 1);
        EXPECT_EQ(mod_par_qzr[Limit::MXOPT], c.grows == Limit::MXOPT ? 4 : 1);
    }
    mod_par_qzr.reset();
}

// Output unit 0: the part is passed over, nothing is written, a storing member still stores (and keeps
// its count), a growing member still grows. eigvl's and egv's iopab_ always write and refuse no output.
TEST(Copiers, OutputZeroPassesOverAndStillStores) {
    for (const Copier& c : copiers()) {
        SCOPED_TRACE(name_of(c));
        vorn::test::ScratchDir dir;
        auto m = fresh_module();
        const std::string in = write_input(dir, c, 2);
        if (c.always_writes) {
            EXPECT_THROW(call_member(c, in, "", targets_of(c, *m), 1), std::logic_error);
            continue;
        }
        for (int flag : {0, 1}) {
            m = fresh_module();
            EXPECT_EQ(call_member(c, in, "", targets_of(c, *m), flag), 2);
            const GArray<double, 1>& values = c.grows == Limit::MXOPH ? m->pa.PARA : m->pa.PARAT;
            if (c.stores != Stores::Nothing) {
                EXPECT_EQ(values.at(2), stores(c, flag) ? value_of(1, 2) : 0.0) << flag;
            }
            EXPECT_EQ(m->pa.NBOPT, c.keeps_count && flag == 1 ? 2 : -99) << flag;
            if (c.grows) {
                EXPECT_EQ(mod_par_qzr[*c.grows], 2);
            }
        }
    }
    mod_par_qzr.reset();
}

// NB = 0 (and a negative count): seven header items and nothing else; a member that keeps a count sets
// it to NB.
TEST(Copiers, CountBelowOneGivesSevenHeaderItems) {
    for (int nb : {0, -3}) {
        for (const Copier& c : copiers()) {
            SCOPED_TRACE(name_of(c) + " NB " + std::to_string(nb));
            vorn::test::ScratchDir dir;
            auto m = fresh_module();
            const std::string in = write_input(dir, c, 0);
            if (nb < 0) {  // the count as the file says it
                if (text_input(c)) {
                    auto lines = ptest::read_lines(in);
                    lines[4].replace(0, 4, fio::format("(I4)", nb));
                    ptest::write_lines(in, lines);
                } else {
                    Part h = sample_part(c, 'H', 0), t = sample_part(c, 'T', 3);
                    h.count = nb;
                    fio::RecordWriter w;
                    w.open(in);
                    write_block(w, package_block(c), h);
                    write_block(w, package_block(c), t);
                }
            }
            EXPECT_EQ(call_member(c, in, dir.path("out"), targets_of(c, *m), 1), nb);
            if (text_output(c))
                EXPECT_EQ(ptest::read_lines(dir.path("out")).size(), 7u);
            else
                EXPECT_EQ(ptest::record_lengths(dir.path("out")).size(), 7u);
            EXPECT_EQ(m->pa.NBOPT, c.keeps_count ? nb : -99);
            EXPECT_EQ(mod_par_qzr[Limit::MXOPH], 1);
            EXPECT_EQ(mod_par_qzr[Limit::MXOPT], 1);
        }
    }
    mod_par_qzr.reset();
}

// fzlevs: a header line 7 of 112 characters comes through iopba0_ and iopaa_ whole (trimmed); line 5
// keeps 41 characters of its text; operator lines end after the value. Its iopab_ (passing over) reads
// line 7 into 41 characters, and a block it writes reads back through its iopba0_.
TEST(Copiers, StarkCoefficientWidths) {
    const std::string line7 = std::string(32, 's') + std::string(79, '-') + "Z";
    const std::string op = std::string(34, 'k') + "     0 " + " 0.25000000000E+01 0.1234567E+01";
    const std::vector<std::string> part = {"h1", "h2", "h3", "h4", "   1 " + std::string(50, 'c'), "h6", line7, op};
    const std::vector<std::string> want = {"h1", "h2", "h3", "h4", "   1 " + std::string(40, 'c'), "h6", line7,
                                           std::string(34, 'k') + "     0 " + " 0.25000000000E+01"};
    vorn::test::ScratchDir dir;
    ptest::write_lines(dir.path("Pa"), part);
    auto m = fresh_module();
    {
        fio::TextReader in(dir.path("Pa"));
        fio::TextWriter out;
        out.open(dir.path("aa"));
        EXPECT_EQ(iopaa_(copier(Member::fzlevs_iopaa), in, &out, targets_of(copier(Member::fzlevs_iopaa), *m)), 1);
    }
    EXPECT_EQ(ptest::read_lines(dir.path("aa")), want);
    EXPECT_EQ(m->pa.PARAT.at(1), 2.5);

    // A Kalt block of 140-character texts and 54-character name fields (with the deviation): fzlevs's
    // iopba0_ takes the first 112 and 41 characters.
    {
        Part p;
        for (int i = 0; i < 7; ++i) p.head[static_cast<std::size_t>(i)] = fio::pad(part[static_cast<std::size_t>(i)], 140);
        p.head[4] = " " + std::string(50, 'c');
        p.head[6] = line7 + std::string(20, 'x');
        p.count = 1;
        p.ops.push_back(Op{std::string(41, 'k'), 2.5, 1.25});
        fio::RecordWriter w;
        w.open(dir.path("blk"));
        write_block(w, Shape{112, 112, 112, 41, true}, p);
        write_block(w, Shape{140, 140, 140, 41, true}, p);
    }
    fio::RecordReader b;
    b.open(dir.path("blk"));
    fio::TextWriter t;
    t.open(dir.path("ba0"));
    EXPECT_EQ(iopba0_(copier(Member::fzlevs_iopba0), b, &t), 1);
    EXPECT_EQ(iopba0_(copier(Member::fzlevs_iopba0), b, &t), 1);
    t.close();
    std::vector<std::string> want2 = want;
    want2[7] = std::string(41, 'k') + " 0.25000000000E+01";
    std::vector<std::string> twice = want2;
    twice.insert(twice.end(), want2.begin(), want2.end());
    EXPECT_EQ(ptest::read_lines(dir.path("ba0")), twice);

    // iopab_ passing over reads line 7 into 41 characters; when it writes, fzlevs's iopba0_ reads it.
    {
        fio::TextReader in(dir.path("Pa"));
        fio::RecordWriter w;
        w.open(dir.path("ab"));
        EXPECT_EQ(iopab_(copier(Member::fzlevs_iopab), in, &w), 1);
    }
    fio::RecordReader ab;
    ab.open(dir.path("ab"));
    fio::TextWriter back;
    back.open(dir.path("ab_back"));
    EXPECT_EQ(iopba0_(copier(Member::fzlevs_iopba0), ab, &back), 1);
    back.close();
    std::vector<std::string> want3 = want;
    want3[6] = line7.substr(0, 41);
    EXPECT_EQ(ptest::read_lines(dir.path("ab_back")), want3);
    mod_par_qzr.reset();
}

// A member grows its limit right after the count, before any operator item: a part cut after its
// header stops with the limit already at least NB.
TEST(Copiers, GrowthBeforeTheOperators) {
    for (Member mb : {Member::eigvl_iopab, Member::momc_iopab, Member::muelems_iopab, Member::fzlevs_iopaa}) {
        const Copier& c = copier(mb);
        SCOPED_TRACE(name_of(c));
        vorn::test::ScratchDir dir;
        auto m = fresh_module();
        const std::string in = write_input(dir, c, 5);
        auto lines = ptest::read_lines(in);
        lines.resize(7);
        ptest::write_lines(in, lines);
        const auto o = vorn::test::capture_stop([&] { call_member(c, in, dir.path("out"), targets_of(c, *m), 1); });
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(mod_par_qzr[*c.grows], 7);  // 1, 2, 4, 7
    }
    mod_par_qzr.reset();
}

// A row called as another routine, or without what it needs, is a programming fault.
TEST(Copiers, RowsRefuseTheWrongCall) {
    vorn::test::ScratchDir dir;
    ptest::write_lines(dir.path("Pa"), {"1", "2", "3", "4", "   0", "6", "7"});
    fio::TextReader in(dir.path("Pa"));
    fio::TextWriter out;
    EXPECT_THROW(iopaa_(copier(Member::muelems_iopab), in, &out), std::logic_error);
    EXPECT_THROW(iopab_(copier(Member::eigvl_iopab), in, static_cast<fio::TextWriter*>(nullptr)), std::logic_error);
    fio::RecordWriter w;
    w.open(dir.path("b"));
    EXPECT_THROW(iopab_(copier(Member::eigvl_iopab), in, &w), std::logic_error);  // no growth module
    auto m = fresh_module();
    EXPECT_THROW(iopab_(copier(Member::momc_iopab), in, &w, Targets{m.get(), nullptr, nullptr}, 1), std::logic_error);
    mod_par_qzr.reset();
}

// Every member's end of file, one row each: the message, the member's stop line, an empty line, exit
// status 1; every item read before the cut is in the output.
TEST(Copiers, EndOfFileStopsWithTheMembersLines) {
    struct Row {
        Member member;
        const char* message;
        const char* stop;
    } rows[] = {
        {Member::muelems_iopab, " !!! UNEXPECTED EOF IN IOPAB", " !!! MUELEMS : STOP ON ERROR"},
        {Member::eigvl_iopab, " !!! UNEXPECTED EOF IN IOPAB", " !!! EIGVL  : STOP ON ERROR"},
        {Member::egv_iopab, " !!! UNEXPECTED EOF IN IOPAB", " !!! EGV    : STOP ON ERROR"},
        {Member::momc_iopba0, " !!! UNEXPECTED EOF IN IOPBA0", " !!! MOMC   : STOP ON ERROR"},
        {Member::momc_iopab, " !!! UNEXPECTED EOF IN IOPAB", " !!! MOMC   : STOP ON ERROR"},
        {Member::momc_iopbb0, " !!! UNEXPECTED EOF IN IOPBB0", " !!! MOMC   : STOP ON ERROR"},
        {Member::linemo_iopba0, " !!! UNEXPECTED EOF IN IOPBA0", " !!! LINEMO : STOP ON ERROR"},
        {Member::linemo_iopab, " !!! UNEXPECTED EOF IN IOPAB", " !!! LINEMO : STOP ON ERROR"},
        {Member::linemo_iopbb0, " !!! UNEXPECTED EOF IN IOPBB0", " !!! LINEMO : STOP ON ERROR"},
        {Member::fzlevs_iopba0, " !!! UNEXPECTED EOF IN IOPBA0", " !!! FZLEVS : STOP ON ERROR"},
        {Member::fzlevs_iopaa, " !!! UNEXPECTED EOF IN IOPAA", " !!! FZLEVS : STOP ON ERROR"},
        {Member::fzlevs_iopab, " !!! UNEXPECTED EOF IN IOPAB", " !!! FZLEVS : STOP ON ERROR"},
        {Member::lns_iopbb0, " !!! UNEXPECTED EOF IN IOPBB0", " !!! LNS    : STOP ON ERROR"},
    };
    ASSERT_EQ(std::size(rows), copiers().size());
    for (const Row& row : rows) {
        const Copier& c = copier(row.member);
        for (std::size_t cut : {0u, 3u, 9u}) {  // items present: none, three header items, 7 + 2 of 4
            SCOPED_TRACE(name_of(c) + " cut after " + std::to_string(cut));
            vorn::test::ScratchDir dir;
            auto m = fresh_module();
            const std::string in = write_input(dir, c, 4);
            if (text_input(c)) {
                auto lines = ptest::read_lines(in);
                lines.resize(cut);
                ptest::write_lines(in, lines);
            } else {
                ptest::copy_records(in, dir.path("cut"), cut);
                std::filesystem::rename(dir.path("cut"), in);
            }
            const auto o = vorn::test::capture_stop([&] { call_member(c, in, dir.path("out"), targets_of(c, *m), 1); });
            EXPECT_EQ(o.status, 1);
            EXPECT_EQ(o.out, std::string(row.message) + "\n" + row.stop + "\n\n");
            const std::size_t written = text_output(c) ? ptest::read_lines(dir.path("out")).size()
                                                       : ptest::record_lengths(dir.path("out")).size();
            EXPECT_EQ(written, cut);
        }
    }
    mod_par_qzr.reset();
}

}  // namespace

namespace {

// A program that stops inside a copier leaves no output half written: the earlier file of the output's
// name keeps its bytes and no temporary is left; a complete run replaces it.
TEST(Copiers, AStoppedRunLeavesNoOutputHalfWritten) {
    for (std::size_t r = 0; r < copiers().size(); ++r) {
        const Copier& c = copiers()[r];
        SCOPED_TRACE(name_of(c));
        for (bool cut : {true, false}) {
            vorn::test::ScratchDir dir;
            const std::string in = write_input(dir, c, 4);
            if (cut && text_input(c)) {
                auto lines = ptest::read_lines(in);
                lines.resize(9);
                ptest::write_lines(in, lines);
            } else if (cut) {
                ptest::copy_records(in, dir.path("cut"), 9);
                std::filesystem::rename(dir.path("cut"), in);
            }
            const std::string earlier = "earlier output\n";
            ptest::write_lines(dir.path("out"), {"earlier output"});
            const std::string in_name = std::filesystem::path(in).filename().string();
            ptest::write_lines(dir.path("control"), {"title", fio::format("(I4)", static_cast<int>(r)), in_name, "out"});
            const auto res = vorn::test::run_program(dir.path(), "copier_probe", vorn::test::Stderr::must_be_empty);
            std::vector<std::string> names;
            for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
            std::sort(names.begin(), names.end());
            std::vector<std::string> want_names = {"control", in_name, "out"};
            std::sort(want_names.begin(), want_names.end());
            EXPECT_EQ(names, want_names);
            if (cut) {
                EXPECT_EQ(res.status, 1);
                EXPECT_TRUE(res.out.ends_with(stop(c).line() + "\n\n")) << res.out;
                EXPECT_EQ(vorn::test::slurp(dir.path("out")), earlier);
            } else {
                EXPECT_EQ(res.status, 0) << res.out;
                const std::size_t items = text_output(c) ? ptest::read_lines(dir.path("out")).size()
                                                         : ptest::record_lengths(dir.path("out")).size();
                EXPECT_EQ(items, 11u);
            }
        }
    }
}

}  // namespace
