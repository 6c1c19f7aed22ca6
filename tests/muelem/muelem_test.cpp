// muelem on the real chain enform, qnsets, muform: the nesting of DI_, where elements stand, linearity
// in the model's reduced elements, the same-polyad run through the copied lower blocks, every stop, and a
// run stopped by a signal.
#include <gtest/gtest.h>

#include <signal.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "common/fio/format.hpp"
#include "common/fio/records.hpp"
#include "common/model/fn_file.hpp"
#include "common/model/md_file.hpp"
#include "tests/support/element_records.hpp"
#include "tests/support/fingerprint.hpp"
#include "tests/support/program_run.hpp"
#include "tests/support/signal_run.hpp"

namespace vorn {
namespace {

constexpr const char* kEnformP1 = "EXAMPLE\nP1\nN01\nD2\n0\n0\n0\n0\n0\n0\nN01\nD0\n0\n0\n0\n1\n0\n0\n";
constexpr const char* kEnformP0 = "EXAMPLE\nP0\nN01\nD2\n0\n0\n0\n0\n0\n0\n";
constexpr const char* kMuform = "BAND\nP1\nN01\n0\n0\n0\n0\n0\n0\nN01\n0\n0\n0\n1\n0\n0\nP0\nN01\n0\n0\n0\n0\n0\n0\nD2\n";

// A J limit whose run takes seconds (most of it writing DI_), for a run stopped while it writes, and the
// J limit of its basis files.
constexpr const char* kLongJmax = "20.5";
constexpr const char* kLongBasisJmax = "21.0";

using Element = test::ElementTriple;
// One operator record of DI_ with its elements, keyed by (2JS, ICS, 2JI, IOP).
using Key = std::tuple<int, int, int, int>;

struct DiFile {
    int header_records = 0;
    int nbotr = 0;
    std::map<Key, std::vector<Element>> ops;
    std::map<std::pair<int, int>, int> pairs_per_upper;  // (2JS, ICS) -> block-pair records
    std::vector<std::tuple<int, int, int, int>> pair_dims;  // 2JS, ICS, NFBS, NFBI
};

// Follows the nesting: header (to the NBOTR record, 28 bytes), then upper, pair, operator records.
DiFile read_di(const std::string& path) {
    DiFile f;
    fio::RecordReader r;
    EXPECT_TRUE(r.open(path));
    const test::ElementHeadCount head = test::read_element_head(r);
    f.header_records = head.records;
    f.nbotr = head.nbotr;
    fio::Record rec;
    while (r.next(rec)) {
        EXPECT_EQ(rec.size(), 16u);
        const int js2 = static_cast<int>(2 * rec.f64()), ics = rec.i32(), nfbs = rec.i32();
        if (nfbs == 0) continue;
        const int npair = js2 == 1 ? 2 : 3;
        f.pairs_per_upper[{js2, ics}] = npair;
        for (int p = 0; p < npair; ++p) {
            EXPECT_TRUE(r.next(rec));
            EXPECT_EQ(rec.size(), 32u);
            rec.f64();
            EXPECT_EQ(rec.i32(), ics);
            EXPECT_EQ(rec.i32(), nfbs);
            const int ji2 = static_cast<int>(2 * rec.f64());
            EXPECT_EQ(rec.i32(), ics == 1 ? 2 : ics == 2 ? 1 : 3);
            const int nfbi = rec.i32();
            f.pair_dims.emplace_back(js2, ics, nfbs, nfbi);
            if (nfbi == 0) continue;
            for (int o = 1; o <= f.nbotr; ++o) {
                EXPECT_TRUE(r.next(rec));
                EXPECT_EQ(rec.size(), 40u);
                rec.skip(32);
                EXPECT_EQ(rec.i32(), o);
                const int nbelm = rec.i32();
                const std::vector<Element> els = test::read_elements(r, nbelm);
                f.ops[{js2, ics, ji2, o}] = els;
            }
        }
    }
    return f;
}

class Muelem : public test::ProgramRun {
protected:
    void chain(const std::string& jmax) {
        control(kEnformP1);
        ASSERT_EQ(run("enform"), 0) << out_;
        control(kEnformP0);
        ASSERT_EQ(run("enform"), 0) << out_;
        control("T\nP1\nN01\nD20\n" + jmax + "\n");
        ASSERT_EQ(run("qnsets"), 0) << out_;
        control("T\nP0\nN01\nD2\n" + jmax + "\n");
        ASSERT_EQ(run("qnsets"), 0) << out_;
        control(kMuform);
        ASSERT_EQ(run("muform"), 0) << out_;
    }
    int muelem(const std::string& upper, const std::string& lower, const std::string& jmax, const std::string& order = "D2") {
        control("STAMP\n" + upper + "\nN01\n" + lower + "\nN01\n" + order + "\n" + jmax + "\n");
        return run("muelem");
    }
};

TEST_F(Muelem, ChainP1mP0NestingAndFinalLine) {
    chain("11.0");
    ASSERT_EQ(muelem("P1", "P0", "10.0"), 0) << out_;
    EXPECT_NE(out_.find("\nMUELEM : STAMP"), std::string::npos) << out_;
    EXPECT_NE(out_.find(" <  MD_P1mP0_D2\n <  FN_P1_\n <  FN_P0_\n >> DI_P1mP0_D2_\n"), std::string::npos) << out_;
    EXPECT_NE(out_.find(" MUELEM -> J =   9.5/ 10.0\n"), std::string::npos) << out_;
    const DiFile f = read_di(path("DI_P1mP0_D2_"));
    EXPECT_EQ(f.nbotr, 32);
    EXPECT_FALSE(f.ops.empty());
    // Every upper block up to 9.5 that is not empty has 2 (JS = 0.5) or 3 pair records.
    int max_js2 = 0;
    for (const auto& [k, n] : f.pairs_per_upper) max_js2 = std::max(max_js2, k.first);
    EXPECT_EQ(max_js2, 19);
    // Elements only where the model has a non-zero reduced element; some non-zero values.
    int nonzero = 0;
    for (const auto& [k, els] : f.ops)
        for (const Element& e : els) {
            EXPECT_GE(e.li, 1);
            EXPECT_GE(e.ko, 1);
            if (e.h != 0.0) ++nonzero;
        }
    EXPECT_GT(nonzero, 0);
}

// Against the model and basis files themselves: for every operator record of DI_, its elements are
// exactly the (lower function, upper function) pairs, in that nesting, whose sublevels have a non-zero
// reduced element in the model block of the operator's vibrational operator (ICODV / 10000).
TEST_F(Muelem, ElementsExactlyWhereTheModelsVibrationalElementIsNonZero) {
    chain("6.0");
    ASSERT_EQ(muelem("P1", "P0", "5.0"), 0) << out_;
    model::MdFile md;
    std::string err;
    ASSERT_TRUE(model::read_md(path("MD_P1mP0_D2"), md, err)) << err;
    // Non-zero reduced elements of vibrational operator v: (upper sublevel, lower sublevel) -> value.
    std::vector<std::map<std::pair<int, int>, double>> rme(md.blocks.size() + 1);
    for (std::size_t v = 0; v < md.blocks.size(); ++v)
        for (const model::MhElement& e : md.blocks[v].elements)
            if (e.i > 0) rme[v + 1][{e.j, e.i}] = e.value;
    std::map<std::pair<int, int>, std::vector<int>> upper, lower;  // (2J, C) -> sublevel of each function
    for (const auto& [name, side] : {std::pair{"FN_P1_", &upper}, std::pair{"FN_P0_", &lower}}) {
        model::FnFile fn;
        ASSERT_TRUE(model::read_fn(path(name), model::FnSettings::brunzel(), fn, err)) << err;
        for (const model::FnBlock& b : fn.blocks)
            for (const auto& c : b.codes) (*side)[{static_cast<int>(2 * b.j), b.c}].push_back(c[0] / 1000000);
    }
    const DiFile f = read_di(path("DI_P1mP0_D2_"));
    ASSERT_EQ(f.nbotr, static_cast<int>(md.operators.size()));
    int elements = 0, zero_pairs = 0;
    for (const auto& [key, els] : f.ops) {
        const auto [js2, ics, ji2, o] = key;
        const int ici = ics == 1 ? 2 : ics == 2 ? 1 : 3;
        const int iv = md.operators[static_cast<std::size_t>(o - 1)].codes.vib / 10000;
        ASSERT_GE(iv, 1);
        ASSERT_LE(iv, static_cast<int>(md.blocks.size()));
        const std::vector<int>& subs = upper.at({js2, ics});
        const std::vector<int>& subi = lower.at({ji2, ici});
        std::vector<std::pair<int, int>> want;
        for (std::size_t h = 0; h < subi.size(); ++h)
            for (std::size_t k = 0; k < subs.size(); ++k) {
                const auto it = rme[static_cast<std::size_t>(iv)].find({subs[k], subi[h]});
                if (it != rme[static_cast<std::size_t>(iv)].end() && it->second != 0.0)
                    want.emplace_back(static_cast<int>(h + 1), static_cast<int>(k + 1));
                else
                    ++zero_pairs;
            }
        std::vector<std::pair<int, int>> got;
        for (const Element& e : els) got.emplace_back(e.li, e.ko);
        EXPECT_EQ(got, want) << "2JS " << js2 << " C " << ics << " 2JI " << ji2 << " operator " << o;
        elements += static_cast<int>(got.size());
    }
    // Both kinds of pair occur: elements written, and pairs left out for a zero vibrational element.
    EXPECT_GT(elements, 0);
    EXPECT_GT(zero_pairs, 0);
}

TEST_F(Muelem, DoublingTheModelDoublesEveryElement) {
    chain("4.0");
    ASSERT_EQ(muelem("P1", "P0", "3.0"), 0) << out_;
    const DiFile once = read_di(path("DI_P1mP0_D2_"));
    // Every reduced element of the model doubled (the columns of the value on the element lines).
    std::string md = get("MD_P1mP0_D2"), out;
    for (const std::string& l : test::split_lines(md)) {
        std::string line = l;
        if (line.size() >= 42 && line[3] == '<' && line[19] == '>') {
            const double v = std::stod(line.substr(23, 19));
            line = line.substr(0, 23) + fio::format("(F19.13)", 2.0 * v) + line.substr(std::min<std::size_t>(42, line.size()));
        }
        out += line + "\n";
    }
    put("MD_P1mP0_D2", out);
    ASSERT_EQ(muelem("P1", "P0", "3.0"), 0) << out_;
    const DiFile twice = read_di(path("DI_P1mP0_D2_"));
    ASSERT_EQ(once.ops.size(), twice.ops.size());
    for (const auto& [k, els] : once.ops) {
        const auto& t = twice.ops.at(k);
        ASSERT_EQ(els.size(), t.size());
        for (std::size_t i = 0; i < els.size(); ++i) {
            EXPECT_EQ(els[i].li, t[i].li);
            EXPECT_EQ(els[i].ko, t[i].ko);
            EXPECT_NEAR(t[i].h, 2.0 * els[i].h, 1e-12 * (1.0 + std::abs(els[i].h)));
        }
    }
}

// Two upper levels (v3 = 1, v4 = 1) over the ground level at order 3: every rotational label, k sum and
// running sign of the assembly is exercised. The fingerprint is that of the file written when each k sum ran
// over every k = 1/2 .. J term by term; passing over the k that close no triangle must not change a byte.
TEST_F(Muelem, RicherModelKeepsTheFileOfTheFullKSums) {
    const std::string v3v4 = "0\n0\n1\n0\n0\n0\n0\n0\n0\n1\n0\n0\n";
    const std::string ground = "0\n0\n0\n0\n0\n0\n";
    control("RICH\nP1\nN01\nD3\n" + ground + "N02\nD1\n" + v3v4);
    ASSERT_EQ(run("enform"), 0) << out_;
    control("RICH\nP0\nN01\nD3\n" + ground);
    ASSERT_EQ(run("enform"), 0) << out_;
    control("RICH\nP1\nN02\nD31\n7.0\n");
    ASSERT_EQ(run("qnsets"), 0) << out_;
    control("RICH\nP0\nN01\nD3\n7.0\n");
    ASSERT_EQ(run("qnsets"), 0) << out_;
    control("BAND\nP1\nN01\n" + ground + "N02\n" + v3v4 + "P0\nN01\n" + ground + "D3\n");
    ASSERT_EQ(run("muform"), 0) << out_;
    control("STAMP\nP1\nN02\nP0\nN01\nD3\n6.0\n");
    ASSERT_EQ(run("muelem"), 0) << out_;
    EXPECT_EQ(test::fingerprint(get("DI_P1mP0_D3_")), (test::Fingerprint{4366667, 0xb5f5c57d31a51610ULL}));
}

TEST_F(Muelem, SamePolyadThroughTheCopiedLowerBlocksMatchesTwoFiles) {
    chain("6.0");
    control("BAND\nP0\nN01\n0\n0\n0\n0\n0\n0\nP0\nN01\n0\n0\n0\n0\n0\n0\nD2\n");
    ASSERT_EQ(run("muform"), 0) << out_;
    ASSERT_EQ(muelem("P0", "P0", "4.0"), 0) << out_;
    EXPECT_NE(out_.find(" <  MD_P0mP0_D2\n <  FN_P0_\n <  FN_P0_\n >> DI_P0mP0_D2_\n"), std::string::npos) << out_;
    EXPECT_NE(out_.find(" MUELEM -> J =   3.5/  4.0\n"), std::string::npos) << out_;
    const std::string same = get("DI_P0mP0_D2_");
    // The same polyad under a second name: the lower blocks then come from a file of their own.
    put("FN_Q0_", get("FN_P0_"));
    put("MD_P0mQ0_D2", get("MD_P0mP0_D2"));
    ASSERT_EQ(muelem("P0", "Q0", "4.0"), 0) << out_;
    EXPECT_EQ(get("DI_P0mQ0_D2_"), same);
    const DiFile f = read_di(path("DI_P0mP0_D2_"));
    EXPECT_FALSE(f.ops.empty());
}

// Ended from outside once bytes of DI_ are on disk under its hidden name: by Ctrl-C, SIGTERM, Ctrl-\, a
// batch system's SIGUSR1 or SIGALRM, or by the kernel at a CPU-time limit (SIGXCPU) or a file-size limit
// (SIGXFSZ). No hidden file stays, the earlier DI_ keeps its bytes, no other file comes or goes, and the
// run dies of the signal itself.
TEST_F(Muelem, StoppedBySignalWhileWriting) {
    chain(kLongBasisJmax);
    const std::string earlier = "DI_ OF AN EARLIER RUN\n";
    auto names = [this] {
        std::set<std::string> n;
        for (const auto& e : std::filesystem::directory_iterator(dir_)) n.insert(e.path().filename().string());
        return n;
    };
    auto writing = [this] {
        for (const std::string& n : test::hidden_files(dir_))
            if (n.rfind(".DI_P1mP0_D2_.", 0) == 0) {
                // The run may remove the file meanwhile (a limit reached): no size, not yet.
                std::error_code ec;
                const auto size = std::filesystem::file_size(dir_ / n, ec);
                if (!ec && size > 0) return true;
            }
        return false;
    };
    struct Case {
        int sent;    // sent once DI_ is being written; 0: none, the limit ends the run
        int ending;  // the signal the run dies of
        test::SignalRunSetup setup;
    };
    test::SignalRunSetup cpu, fsize;
    cpu.cpu_seconds = 1;
    fsize.file_bytes = 256 * 1024;
    const Case cases[] = {
        {SIGINT, SIGINT, {}},   {SIGTERM, SIGTERM, {}}, {SIGQUIT, SIGQUIT, {}}, {SIGUSR1, SIGUSR1, {}},
        {SIGALRM, SIGALRM, {}}, {0, SIGXCPU, cpu},      {0, SIGXFSZ, fsize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(strsignal(c.ending));
        put("DI_P1mP0_D2_", earlier);
        control("STAMP\nP1\nN01\nP0\nN01\nD2\n" + std::string(kLongJmax) + "\n");
        const std::set<std::string> before = names();
        const test::SignalRun r = test::run_signalled(dir_, "muelem", c.sent, writing, c.setup);
        EXPECT_TRUE(r.reached) << r.out;
        EXPECT_EQ(r.signal, c.ending) << r.out;
        EXPECT_EQ(names(), before);
        EXPECT_EQ(get("DI_P1mP0_D2_"), earlier);
    }
}

TEST_F(Muelem, EveryStop) {
    chain("4.0");
    struct Case {
        std::string what, jmax;
        std::string expect;
        std::string prepare;  // "nsv": a basis file with another sublevel count; "rme": an index beyond
    };
    const Case cases[] = {
        {"negative JMAX", "-1", " !!! INCOMPATIBLE JMAX :  -1.0\n", ""},
        {"JMAX above the limit", "198.5", " !!! JMAX TOO LARGE\n !!! MXJ    EXCEEDED :    198.5 >      198\n", ""},
        {"sublevel count", "3.0", " !!! INCOMPATIBLE FUNCTION FILE AND OPERATOR FILE\n", "nsv"},
        {"element beyond the sublevels", "3.0", " !!! SUBLEVEL INDEX OUT OF RANGE", "rme"},
    };
    const std::string md = get("MD_P1mP0_D2"), fn1 = get("FN_P1_");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put("MD_P1mP0_D2", md);
        put("FN_P1_", fn1);
        if (c.prepare == "nsv") put("FN_P1_", get("FN_P0_"));
        if (c.prepare == "rme") {
            std::string m = md;
            const auto p = m.find("   <    1|   |    1>");
            ASSERT_NE(p, std::string::npos);
            m.replace(p, 20, "   <    1|   |    9>");
            put("MD_P1mP0_D2", m);
        }
        EXPECT_EQ(muelem("P1", "P0", c.jmax), 1);
        EXPECT_NE(out_.find(c.expect), std::string::npos) << out_;
        EXPECT_NE(out_.find(" !!! MUELEM : STOP ON ERROR\n\n"), std::string::npos) << out_;
        EXPECT_FALSE(exists("DI_P1mP0_D2_"));
    }
}

}  // namespace
}  // namespace vorn
