// alform run end to end in a scratch directory, against the G-coefficient tables of the build: the two
// smallest models checked field by field after reading the written file back, the committed files, the
// console and debug.t, structural truths of larger models, and every stop of the run.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "common/cubic/octahedral.hpp"
#include "common/model/mp_file.hpp"
#include "common/reduced/oscillator.hpp"
#include "tests/support/program_run.hpp"

namespace {

namespace model = vorn::model;
using Level = std::array<int, 6>;
using Set = std::vector<std::vector<Level>>;  // levels of the polyads P0, P1, ...

constexpr int A1 = 1, E = 3, F1 = 4, F2 = 5;

std::string title(const std::string& t) { return t + std::string(32 - t.size(), ' '); }

// A control file: title, upper polyad set, lower polyad set, order line.
std::string control_text(const std::string& t, const std::string& pu, const Set& upper, const std::string& pl,
                         const Set& lower, const std::string& d) {
    std::string s = t + "\n" + pu + "\n";
    // Captures s by reference, so each call appends directly to the text being built; the upper
    // set must therefore be written before the lower polyad name.
    auto set = [&](const Set& ps) {
        for (const auto& levels : ps) {
            // The level count goes on its own "N" line, and each of the six quanta of a level then
            // takes one line.
            s += "N" + std::to_string(levels.size()) + "\n";
            for (const Level& v : levels)
                for (int x : v) s += std::to_string(x) + "\n";
        }
    };
    set(upper);
    s += pl + "\n";
    set(lower);
    return s + d + "\n";
}

// All six quanta zero, so any set that holds only this level is polyad 0.
const Level kGround = {0, 0, 0, 0, 0, 0};

class Alform : public vorn::test::ProgramRun {
protected:
    // Keeps the program's standard error so that run_ok can require it to be empty.
    Alform() { stderr_mode_ = vorn::test::Stderr::kept; }
    // Runs alform on the control text; expects success and the banner, the file line and the empty line.
    model::MpFile run_ok(const std::string& ctl, const std::string& t, const std::string& name) {
        // The console must match exactly: the banner with the title padded to 32 characters, the
        // ">> name" line and one empty line. The file named there is then parsed back for the
        // caller.
        control(ctl);
        EXPECT_EQ(run("alform"), 0) << out_;
        EXPECT_EQ(out_, "\nALFORM : " + title(t) + "\n >> " + name + "\n\n");
        EXPECT_EQ(err_, "");
        return model::read_mp(path(name));
    }
    std::vector<std::string> debug_lines() const {
        std::vector<std::string> v;
        // Splits debug.t at each newline into lines without the newline; a final newline adds no
        // empty entry, because the loop ends once at reaches the size.
        std::string d = get("debug.t");
        for (std::size_t at = 0; at < d.size();) {
            const auto nl = d.find('\n', at);
            v.push_back(d.substr(at, nl - at));
            at = nl + 1;
        }
        return v;
    }
};

std::string committed(const std::string& name) {
    // The reference copy of a model file, kept in the test data directory and compared byte for
    // byte with the file alform writes.
    return vorn::test::slurp(vorn::test::data_path(name));
}

TEST_F(Alform, GroundToGroundIsOneBlockOfElementOne) {
    const auto f = run_ok(control_text("ground", "P0", {{kGround}}, "P0", {{kGround}}, "D0"), "ground",
                          "MP_P0mP0_D0");
    EXPECT_EQ(get("MP_P0mP0_D0"), committed("MP_P0mP0_D0"));
    ASSERT_EQ(f.blocks.size(), 1u);
    const model::MpBlock& b = f.blocks[0];
    EXPECT_EQ(b.sign, '+');
    EXPECT_EQ(b.gamma, A1);
    EXPECT_EQ(b.gamma_parity, 1);
    // A single element, between lower sublevel 1 and upper sublevel 1, with value 1.
    EXPECT_EQ(b.elements, (std::vector<model::MpElement>{{1, 1, 1.0}}));
    EXPECT_EQ(b.mark, ' ');
    EXPECT_EQ(b.rotational_count, 1);
    ASSERT_EQ(f.operators.size(), 1u);
    const model::MpOperatorLine& op = f.operators[0];
    EXPECT_EQ(op.rot_code, 10);
    EXPECT_EQ(op.block_code, 11);
    EXPECT_EQ(op.rank, 0);
    EXPECT_EQ(op.component, A1);
    EXPECT_EQ(f.upper_sublevels, (std::vector<model::MpSublevel>{{11, 11, 11, 11, 11, 11, 11111, 11111}}));
    // All twelve debug lines in their fixed order; the later tests rely on this order when they
    // read lines by index.
    EXPECT_EQ(debug_lines(),
              (std::vector<std::string>{"CAL6C  => NB6C= 681", "CALKM  => JMAXK= 0", "CALKM  => MXKLI= 4",
                                        "CALKM  => MXKCO= 5", "ALFORM => MXOPVT= 1", "ALFORM => MXSNB= 1",
                                        "ALFORM => MXSNV= 1", "ALFORM => MXEMR= 1", "ALFORM => MXOCV= 1",
                                        "ALFORM => MXOPT= 1", "ALFORM => MXOPR= 1", "ALFORM => MXNIV= 1"}));
}

TEST_F(Alform, OneQuantumOfNu5GivesThreeBlocks) {
    const auto f = run_ok(control_text("nu5", "P1", {{kGround}, {{0, 0, 0, 0, 1, 0}}}, "P0", {{kGround}}, "D1"),
                          "nu5", "MP_P1mP0_D1");
    EXPECT_EQ(get("MP_P1mP0_D1"), committed("MP_P1mP0_D1"));
    ASSERT_EQ(f.blocks.size(), 3u);
    // The middle block has the positive sign and element +1; its neighbours have the negative
    // sign, element -1 and the mark I.
    const char signs[] = {'-', '+', '-'};
    const double values[] = {-1.0, 1.0, -1.0};
    for (std::size_t i = 0; i < 3; ++i) {
        const model::MpBlock& b = f.blocks[i];
        EXPECT_EQ(b.number, static_cast<int>(i) + 1);
        EXPECT_EQ(b.sign, signs[i]);
        EXPECT_EQ(b.mark, signs[i] == '-' ? 'I' : ' ');
        EXPECT_EQ(b.gamma, F2);
        EXPECT_EQ(b.creation[6] % 10, A1);
        EXPECT_EQ(b.annihilation[6] % 10, F2);
        EXPECT_EQ(b.annihilation[4], 11051);  // v5 = 1, l = 1, n = 0, species F2, parity g
        EXPECT_EQ(b.elements, (std::vector<model::MpElement>{{1, 1, values[i]}}));
        EXPECT_EQ(b.rotational_count, 1);
    }
    ASSERT_EQ(f.operators.size(), 3u);
    struct Op {
        int rot, block_code, rank, component;
    };
    // A block code is 10 times the block number plus the annihilation species, so 25 is block 2
    // with F2. A rotational code is 1000 Omega + 100 k + 10 times the rotational species + n, so
    // 1140 is Omega 1, k 1, F1, n 0, and 10 is Omega 0, k 0, A1, n 0.
    const Op want[] = {{10, 25, 2, F2}, {1140, 15, 2, E}, {1140, 35, 2, F2}};
    for (std::size_t i = 0; i < 3; ++i) {
        const model::MpOperatorLine& op = f.operators[i];
        EXPECT_EQ(op.rot_code, want[i].rot);
        EXPECT_EQ(op.block_code, want[i].block_code);
        EXPECT_EQ(op.rank, want[i].rank);
        EXPECT_EQ(op.component, want[i].component);
        EXPECT_EQ(op.creation_level, (model::MpLevel{0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(op.annihilation_level, (model::MpLevel{0, 0, 0, 0, 1, 0}));
        EXPECT_EQ(op.gamma, F2);
        EXPECT_EQ(op.annihilation_species, F2);
    }
    EXPECT_EQ(f.operators[1].omega, 1);
    EXPECT_EQ(f.operators[1].k, 1);
    EXPECT_EQ(f.operators[1].rot_species, F1);
    const auto d = debug_lines();
    ASSERT_EQ(d.size(), 12u);
    EXPECT_EQ(d[1], "CALKM  => JMAXK= 1");
    EXPECT_EQ(d[4], "ALFORM => MXOPVT= 3");
    EXPECT_EQ(d[9], "ALFORM => MXOPT= 3");
}

// A blank where the polyad digit stands reads as polyad 0 and is written "0" in the file name.
TEST_F(Alform, BlankPolyadDigitIsPolyadZero) {
    // Upper "P" and lower "P " both read as polyad 0, and both produce the same committed file as
    // the ground test.
    const auto f =
        run_ok(control_text("ground", "P", {{kGround}}, "P ", {{kGround}}, "D0"), "ground", "MP_P0mP0_D0");
    EXPECT_EQ(get("MP_P0mP0_D0"), committed("MP_P0mP0_D0"));
    EXPECT_EQ(f.upper, 0);
}

TEST_F(Alform, OppositeParityLevelsGiveNoOperator) {
    // One quantum of v3 against the ground level: no operator joins them, so both lists are empty.
    const auto f = run_ok(control_text("odd", "P1", {{kGround}, {{0, 0, 1, 0, 0, 0}}}, "P0", {{kGround}}, "D4"), "odd",
                          "MP_P1mP0_D4");
    EXPECT_TRUE(f.blocks.empty());
    EXPECT_TRUE(f.operators.empty());
    const auto d = debug_lines();
    ASSERT_EQ(d.size(), 12u);
    EXPECT_EQ(d[4], "ALFORM => MXOPVT= 0");
    // With nothing counted, these maxima are written as -1, while MXOPVT gives the block count of
    // 0.
    EXPECT_EQ(d[7], "ALFORM => MXEMR= -1");
    EXPECT_EQ(d[8], "ALFORM => MXOCV= -1");
    EXPECT_EQ(d[9], "ALFORM => MXOPT= -1");
    EXPECT_EQ(d[10], "ALFORM => MXOPR= -1");
    EXPECT_EQ(d[5], "ALFORM => MXSNB= 1");
}

// Truths every model must satisfy, checked on the file read back.
void check_structure(const model::MpFile& f, const std::vector<std::string>& debug) {
    const int nb = static_cast<int>(f.blocks.size());
    // Counts the operators that point at each block, indexed by block number from 1; entry 0 is
    // unused.
    std::vector<int> refs(static_cast<std::size_t>(nb) + 1, 0);
    for (const model::MpBlock& b : f.blocks) {
        EXPECT_EQ(b.gamma_parity, 1);
        if (!b.elements.empty()) {
            EXPECT_EQ(b.mark, b.sign == '-' ? 'I' : ' ');
        }
        for (std::size_t i = 0; i < b.elements.size(); ++i) {
            const model::MpElement& e = b.elements[i];
            EXPECT_GE(e.lower, 1);
            EXPECT_LE(e.lower, static_cast<int>(f.lower_sublevels.size()));
            EXPECT_GE(e.upper, 1);
            EXPECT_LE(e.upper, static_cast<int>(f.upper_sublevels.size()));
            if (i > 0) {
                const model::MpElement& p = b.elements[i - 1];
                // Elements within a block are strictly ascending by lower sublevel, then by upper
                // sublevel, so a duplicate pair fails the check.
                EXPECT_TRUE(p.lower < e.lower || (p.lower == e.lower && p.upper < e.upper));
            }
        }
    }
    const model::MpOperatorLine* prev = nullptr;
    int prev_block = 0;
    for (const model::MpOperatorLine& op : f.operators) {
        // The tens and higher digits of the block code give the block number; it must name an
        // existing block before that block is read.
        const int b = op.block_code / 10;
        ASSERT_GE(b, 1);
        ASSERT_LE(b, nb);
        ++refs[static_cast<std::size_t>(b)];
        const model::MpBlock& blk = f.blocks[static_cast<std::size_t>(b - 1)];
        EXPECT_EQ(op.block_code % 10, op.annihilation_species);
        EXPECT_EQ(blk.gamma, op.gamma);
        EXPECT_EQ(blk.creation[6] % 10, op.creation_species);
        EXPECT_EQ(blk.annihilation[6] % 10, op.annihilation_species);
        // An even Omega goes with a '+' block and an odd one with a '-' block, as in the nu5 test.
        EXPECT_EQ(blk.sign, op.omega % 2 == 0 ? '+' : '-');
        EXPECT_EQ(op.rank, op.component == A1 ? 0 : 2);
        EXPECT_TRUE(op.component == A1 || op.component == E || op.component == F2);
        EXPECT_TRUE(vorn::cubic::ctr_(op.component, op.rot_species, op.gamma));
        // k cannot exceed Omega and has the same parity as Omega; for example, Omega 2 allows k 0
        // and k 2.
        EXPECT_TRUE(op.k <= op.omega && (op.omega - op.k) % 2 == 0);
        EXPECT_LT(op.n, vorn::nsym1_(op.k, 1, op.rot_species));
        // The rotational code must match the fields it is made from, with the weights seen in the
        // nu5 test.
        EXPECT_EQ(op.rot_code, 1000 * op.omega + 100 * op.k + 10 * op.rot_species + op.n);
        // Operators of one sublevel pair follow each other in ascending rotational code.
        if (prev != nullptr) {
            const model::MpBlock& pb = f.blocks[static_cast<std::size_t>(prev_block - 1)];
            // The ascending order is checked only between consecutive operators whose blocks have
            // the same sublevels and whose levels are the same.
            if (pb.creation == blk.creation && pb.annihilation == blk.annihilation &&
                prev->creation_level == op.creation_level && prev->annihilation_level == op.annihilation_level) {
                EXPECT_LE(prev->rot_code, op.rot_code);
            }
        }
        prev = &op;
        prev_block = b;
    }
    // Each block's rotational count must equal the number of operator lines that name that block.
    for (int b = 1; b <= nb; ++b)
        EXPECT_EQ(refs[static_cast<std::size_t>(b)], f.blocks[static_cast<std::size_t>(b - 1)].rotational_count) << b;
    // The elements are normalised on the operator's own sublevel pair: where the creation sublevel is a
    // sublevel of Pl and the annihilation sublevel one of Pu, the element between them is +1 (even Omega)
    // or -1 (odd Omega).
    auto without_n = [](model::MpSublevel w) {
        // Clears the hundreds digit of fields 1 to 5 while field 0 is kept, so 11151 becomes
        // 11051.
        for (std::size_t k = 1; k < 6; ++k) w[k] -= ((w[k] / 100) % 10) * 100;
        return w;
    };
    // Returns the index, from 1, of the only listed sublevel whose stripped form equals w. It
    // returns 0 when there is no such sublevel or when there is more than one.
    auto unique_index = [&](const std::vector<model::MpSublevel>& list, const model::MpSublevel& w) {
        int found = 0;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (without_n(list[i]) == w) {
                if (found != 0) return 0;  // two sublevels that differ only by n: not decidable here
                found = static_cast<int>(i) + 1;
            }
        return found;
    };
    int normalised = 0;
    for (const model::MpBlock& b : f.blocks) {
        const int s = unique_index(f.lower_sublevels, b.creation);
        const int t = unique_index(f.upper_sublevels, b.annihilation);
        // Blocks whose sublevels cannot be identified are skipped; normalised counts the blocks
        // that are checked.
        if (s == 0 || t == 0) continue;
        bool seen = false;
        for (const model::MpElement& e : b.elements)
            if (e.lower == s && e.upper == t) {
                EXPECT_NEAR(e.value, b.sign == '+' ? 1.0 : -1.0, 1e-12) << "block " << b.number;
                seen = true;
            }
        EXPECT_TRUE(seen) << "block " << b.number;
        ++normalised;
    }
    if (!f.blocks.empty()) {
        // When there are blocks, at least one of them must be identified, so the normalisation
        // check cannot pass without checking anything.
        EXPECT_GT(normalised, 0);
    }
    ASSERT_EQ(debug.size(), 12u);
    EXPECT_EQ(debug[4], "ALFORM => MXOPVT= " + std::to_string(nb));
    // MXOPT is the operator count, or -1 when there are no operators, as in the opposite-parity
    // test.
    const int nops = f.operators.empty() ? -1 : static_cast<int>(f.operators.size());
    EXPECT_EQ(debug[9], "ALFORM => MXOPT= " + std::to_string(nops));
}

TEST_F(Alform, RamanModelBetweenTwoPolyadSets) {
    const Set upper = {{kGround},
                       {{0, 0, 0, 0, 1, 0}, {0, 1, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}},
                       {{0, 0, 2, 0, 0, 0}, {0, 0, 1, 1, 0, 0}, {0, 0, 0, 0, 2, 0}, {0, 0, 0, 1, 0, 1}}};
    const Set lower = {{kGround}, {{0, 0, 0, 0, 1, 0}, {0, 1, 0, 0, 0, 0}}};
    // "D23" gives one order for each lower polyad: 2 for P0 and 3 for P1.
    const auto f = run_ok(control_text("raman", "P2", upper, "P1", lower, "D23"), "raman", "MP_P2mP1_D23");
    check_structure(f, debug_lines());
    // The level lists hold only the last polyad of each set: the four levels of P2 and the two of
    // P1.
    EXPECT_EQ(f.upper_levels.size(), 4u);
    EXPECT_EQ(f.lower_levels.size(), 2u);
    EXPECT_EQ(f.orders, (std::vector<int>{2, 3}));
    ASSERT_FALSE(f.operators.empty());
    // Omega is bounded by the order less the quanta of the two levels: d0 + 1 - 1 = 2 for the ground
    // creation level (annihilation levels of P1), d1 + 1 - 3 = 1 for the creation levels of P1.
    int top_ground = 0, top_p1 = 0;
    for (const auto& op : f.operators) {
        int q = 0;
        for (int v : op.creation_level) q += v;
        (q == 0 ? top_ground : top_p1) = std::max(q == 0 ? top_ground : top_p1, op.omega);
    }
    EXPECT_EQ(top_ground, 2);
    EXPECT_EQ(top_p1, 1);
    // JMAXK is 2 here, equal to the largest Omega found above.
    EXPECT_EQ(debug_lines()[1], "CALKM  => JMAXK= 2");
}

// u = l: a level is paired only with itself and the levels after it, and with itself only through the
// sublevel pairs j >= i.
TEST_F(Alform, SamePolyadPairsEachLevelPairOnce) {
    // P1 is empty and written as "N0"; P2 has two levels, v2 = 2 and v5 = 2.
    const Set set = {{kGround}, {}, {{0, 2, 0, 0, 0, 0}, {0, 0, 0, 0, 2, 0}}};
    const auto f = run_ok(control_text("same", "P2", set, "P2", set, "D015"), "same", "MP_P2mP2_D015");
    check_structure(f, debug_lines());
    ASSERT_EQ(f.lower_sublevels.size(), 5u);  // v2 = 2: A1, E; v5 = 2: A1, E, F2
    auto quanta = [](const model::MpSublevel& s) {
        model::MpLevel v{};
        // The ten-thousands digit of each sublevel field is read as that mode's quantum number;
        // for example, 11051 gives 1.
        for (std::size_t k = 0; k < 6; ++k) v[k] = s[k] / 10000;
        return v;
    };
    auto level_index = [&](const model::MpLevel& v) {
        for (std::size_t i = 0; i < f.lower_levels.size(); ++i)
            if (f.lower_levels[i] == v) return static_cast<int>(i) + 1;
        return 0;
    };
    auto sublevel_index = [&](const model::MpSublevel& s) {
        for (std::size_t i = 0; i < f.lower_sublevels.size(); ++i)
            if (f.lower_sublevels[i] == s) return static_cast<int>(i) + 1;
        return 0;
    };
    int same_level = 0, same_level_distinct = 0, across = 0;
    for (const auto& b : f.blocks) {
        const model::MpLevel vc = quanta(b.creation), va = quanta(b.annihilation);
        if (vc == kGround && va == kGround) continue;  // the P0 pair
        const int e = level_index(vc), m = level_index(va);
        ASSERT_GT(e, 0);
        ASSERT_GT(m, 0);
        // The creation level never comes after the annihilation level in the level list.
        EXPECT_LE(e, m);
        if (e != m) {
            ++across;
            continue;
        }
        ++same_level;
        const int i = sublevel_index(b.creation), j = sublevel_index(b.annihilation);
        ASSERT_GT(i, 0);
        ASSERT_GT(j, 0);
        // For a level paired with itself, the creation sublevel is never after the annihilation
        // sublevel, and at least one pair has i < j.
        EXPECT_LE(i, j);
        if (i < j) ++same_level_distinct;
    }
    EXPECT_GT(same_level, 0);
    EXPECT_GT(same_level_distinct, 0);
    EXPECT_GT(across, 0);
}

// A lower polyad P7 has eight orders: seven on the order record, the eighth on the next.
TEST_F(Alform, EightOrdersContinueOnASecondRecord) {
    // Polyads P0 to P6 are empty, and P7 holds only the ground level.
    Set set(8);
    set[7] = {kGround};
    const auto f = run_ok(control_text("p7", "P7", set, "P7", set, "D01234567"), "p7", "MP_P7mP7_D01234567");
    // Exactly seven orders fit on the order record; the eighth starts the next record.
    EXPECT_NE(get("MP_P7mP7_D01234567").find("\n POLARIZABILITY DEVELOPMENT ORDER :   0 1 2 3 4 5 6\n 7\n"),
              std::string::npos);
    EXPECT_EQ(f.orders, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    check_structure(f, debug_lines());
    int top = 0;
    for (const auto& op : f.operators) top = std::max(top, op.omega);
    EXPECT_EQ(top, 8);  // d7 + 1 - 0
}

// A model file that cannot be created (a directory of that name) stops the run after the coupling tables.
TEST_F(Alform, ModelFileThatCannotBeCreatedStops) {
    control(control_text("t", "P0", {{kGround}}, "P0", {{kGround}}, "D0"));
    // A directory with the model's name makes the file impossible to create.
    std::filesystem::create_directory(path("MP_P0mP0_D0"));
    EXPECT_EQ(run("alform"), 1);
    // The ">> MP_P0mP0_D0" line is printed before the error, so the failure happens when the file
    // is opened and not earlier.
    EXPECT_EQ(out_, "\nALFORM : " + title("t") + "\n >> MP_P0mP0_D0\n !!! ERROR OPENING MP_P0mP0_D0\n"
                    " !!! ALFORM : STOP ON ERROR\n\n");
    // The run leaves the directory in place and does not replace it.
    EXPECT_TRUE(std::filesystem::is_directory(path("MP_P0mP0_D0")));
}

// Every stop: the console lines, status 1, and nothing written.
TEST_F(Alform, StopsTable) {
    const std::string stop = " !!! ALFORM : STOP ON ERROR\n\n";
    // Cases that stop before the title is read print no banner: no control file and an empty
    // control file.
    auto banner = [](const std::string& t) { return "\nALFORM : " + title(t) + "\n"; };
    const std::string g = control_text("t", "P0", {{kGround}}, "P0", {{kGround}}, "D0");
    struct Case {
        const char* what;
        std::string control;  // "<none>": no control file
        std::string out;
    };
    const std::vector<Case> cases = {
        {"no control file", "<none>", " !!! ERROR OPENING CONTROL FILE\n" + stop},
        {"empty control file", "", " !!! INCOMPLETE CONTROL FILE\n" + stop},
        {"title only", "t\n", banner("t") + " !!! INCOMPLETE CONTROL FILE\n" + stop},
        {"cut inside a level", g.substr(0, g.find("0\n0\n0\n")),
         banner("t") + " !!! INCOMPLETE CONTROL FILE\n" + stop},
        {"no order line", g.substr(0, g.rfind("D0")), banner("t") + " !!! INCOMPLETE CONTROL FILE\n" + stop},
        {"order line too long", g.substr(0, g.rfind("D0")) + "D01\n",
         banner("t") + " !!! INCOMPATIBLE ARGUMENTS\n" + stop},
        {"order line too short", g.substr(0, g.rfind("D0")) + "D\n",
         banner("t") + " !!! INCOMPATIBLE ARGUMENTS\n" + stop},
        {"lower polyad P9", control_text("t", "P9", Set(10), "P9", Set(10), "D0123456789"),
         banner("t") + " !!! INCOMPATIBLE ARGUMENTS\n" + stop},
        {"upper polyad below the lower one", control_text("t", "P0", {{kGround}}, "P1", {{kGround}, {}}, "D00"),
         banner("t") + " !!! INCOMPATIBLE ARGUMENTS\n" + stop},
        {"letter for a quantum number", "t\nP0\nN1\n0\nx\n0\n0\n0\n0\nP0\nN1\n0\n0\n0\n0\n0\n0\nD0\n",
         banner("t") + " !!! ERROR READING control LINE 5\n" + stop},
        {"sign in a level count", "t\nP0\nN-1\n", banner("t") + " !!! ERROR READING control LINE 3\n" + stop},
        {"letter for the polyad", "t\nPx\n", banner("t") + " !!! ERROR READING control LINE 2\n" + stop},
        {"letter for an order", g.substr(0, g.rfind("D0")) + "Dy\n",
         banner("t") + " !!! ERROR READING control LINE 18\n" + stop},
        {"order 9 between ground levels", g.substr(0, g.rfind("D0")) + "D9\n",
         banner("t") + " !!! DEVELOPMENT ORDER TOO LARGE : D0 = 9\n" + stop},
    };
    for (const Case& c : cases) {
        // Each case starts in an empty directory, so a file left by an earlier case cannot count
        // against this one.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        if (c.control != "<none>") control(c.control);
        EXPECT_EQ(run("alform"), 1) << c.what;
        EXPECT_EQ(out_, c.out) << c.what;
        int files = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir_)) {
            const std::string n = e.path().filename().string();
            // Apart from the control file and the captured console files, the directory must stay
            // empty, so a stopped run leaves no model file behind.
            if (n != "control" && n != "stdout.txt" && n != "stderr.txt") ++files;
        }
        EXPECT_EQ(files, 0) << c.what;
    }
}

}  // namespace
