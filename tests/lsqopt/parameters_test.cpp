// The parameter list of lsqopt from its parameter files and parameter control file: reference files,
// consistency, control states, dependencies, starting values and the fitted vector.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/par_qzr.hpp"
#include "packages/Fenrik/prog/mod/mod_com_fp.hpp"
#include "packages/Fenrik/prog/mod/mod_com_spin.hpp"
#include "packages/Fenrik/prog/mod/mod_main_lsqopt.hpp"
#include "packages/Fenrik/prog/ssp/fit/fit_control.hpp"
#include "packages/Fenrik/prog/ssp/fit/fit_parameters.hpp"
#include "tests/lsqopt/fit_files.hpp"
#include "tests/support/program_run.hpp"
#include "tests/support/stop_capture.hpp"

namespace vorn::test {
namespace {

using namespace fit;

// Last line printed by every stopped run; each expected tail in EveryStop ends with it.
const std::string kStopLine = " !!! LSQOPT : STOP ON ERROR\n\n";
// File names appear in messages padded to 120 characters.
std::string pad120(const std::string& s) { return fio::pad(s, 120); }

// H run: one polyad, one transition within it, seven H parameters.
const std::string kHControl = kStamp + "\n" + polyad(0, "4", 10) + trans("P0mP0", "h.par") + "end\nctl\n";
// T run: a dipole (code 11) and a polarizability (code 10) transition P1mP0.
const std::string kTControl = kStamp + "\n" + polyad(0, "4", 42) + polyad(1, "46", 40) +
                              trans("P1mP0", "a.par", "46") + trans("P1mP0", "b.par", "46", "R110") + "end\nctl\n";

// Each test gets a scratch directory, reset limits and zeroed constants. load() then rebuilds the
// module and runs the reading steps.
class Parameters : public ::testing::Test {
protected:
    void SetUp() override {
        mod_par_qzr.reset();
        // The constants read from the reference H file are cleared so that a value left by an
        // earlier test cannot pass a check in DependencyRowAndStartingValue.
        fenrik::mod_com_fp::fp = {};
        dir_.emplace(true);
    }
    // run_ is released before m_ because the FitRun was built on *m_. Releasing them the other way
    // round would leave it referring to a destroyed module.
    void TearDown() override {
        run_.reset();
        m_.reset();
        dir_.reset();
        mod_par_qzr.reset();
    }
    void put(const std::string& name, const std::string& text) { spill(dir_->path() / name, text); }
    fs::path path(const std::string& name) const { return dir_->path() / name; }

    // Reads the control file and the parameters as the main program does; what was printed, and the
    // stop status.
    Captured load() {
        // Same ordering as in TearDown: the old run goes before the module it refers to is
        // replaced. This reset does not touch the shared limits; EveryStop resets them itself.
        run_.reset();
        m_ = std::make_unique<fenrik::mod_main_lsqopt>();
        m_->alloc_all();
        run_ = std::make_unique<fenrik::FitRun>(*m_);
        return capture_stop([&] {
            // The first control line is the stamp, read into a 32-character field and dropped
            // before the control reading starts. The parameters are read after the control file
            // because that file names the parameter files.
            fio::TextReader c("control");
            std::string stamp(32, ' ');
            fio::read(c, "(A)", stamp);
            fenrik::read_fit_control(*run_, c);
            fenrik::read_fit_parameters(*run_);
        });
    }

    // The H-run files: seven H parameters, the control lines given.
    void h_run(const std::vector<Control>& ctl, int count = -1) {
        // count lets the control header announce a different number of lines than are written,
        // which is how the count and truncation stops are produced.
        put("control", kHControl);
        write_parameter_file(path("h.par"), operators("H", 7));
        put("ctl", control_section(ctl, count));
    }

    // The T-run files, the control sections given in type order (type 1: b.par, type 2: a.par).
    void t_run(const std::string& ctl) {
        // a.par has H values 1..3 and Ta values 11, 12. b.par has the same H values and Tb values
        // 21..23. Both H lists are equal, so a.par, the first file, is the H reference.
        put("control", kTControl);
        write_parameter_file(path("a.par"), operators("H", 3), operators("Ta", 2, 10.0));
        write_parameter_file(path("b.par"), operators("H", 3), operators("Tb", 3, 20.0));
        put("ctl", ctl);
    }
    // The three sections with one state each; a bound (state 2) has a width of 1.
    std::string t_sections(char h = '4', char t1 = '4', char t2 = '4') {
        // A bound (state 2) needs a width, so its sdev is set to 1.0. Other states keep 0.
        auto section = [](const std::vector<Operator>& ops, char state) {
            std::vector<Control> c = controls(ops, state);
            for (Control& k : c)
                if (k.state == '2') k.sdev = 1.0;
            return control_section(c);
        };
        // The sections follow the order the reading expects: H first, then type 1 (b.par), then
        // type 2 (a.par).
        return section(operators("H", 3), h) + section(operators("Tb", 3, 20.0), t1) + section(operators("Ta", 2, 10.0), t2);
    }

    fenrik::mod_main_lsqopt& m() { return *m_; }
    std::optional<ScratchDir> dir_;
    std::unique_ptr<fenrik::mod_main_lsqopt> m_;
    std::unique_ptr<fenrik::FitRun> run_;
};

// The i-th character becomes the state of operator H(i+1). For example, "441" gives H1 and H2
// state 4 and H3 state 1.
std::vector<Control> with_states(const std::string& states) {
    auto c = controls(operators("H", static_cast<int>(states.size())));
    for (std::size_t i = 0; i < states.size(); ++i) c[i].state = states[i];
    return c;
}

// States 4 are fitted (H1, H2, H4, H5), states 1 are fixed (H3, H6), and H7 is state 5, dependent.
// Its terms 0.5·P3 + 0.25·P4, plus the −1 on itself, fill row 7 of CTRIBH with the −1 column left
// at zero. That gives PARAR(7) = 0.5·3 + 0.25·4 = 2.5.
TEST_F(Parameters, DependencyRowAndStartingValue) {
    auto c = with_states("4414415");
    c[6].dependency = {"  0.5*3 0.25*4", " -1.0*7"};
    h_run(c);
    const Captured r = load();
    ASSERT_EQ(r.status, 0) << r.out;
    auto& xp = m().xpara;
    const double row[] = {0, 0, 0.5, 0.25, 0, 0, 0};
    for (int j = 1; j <= 7; ++j) EXPECT_EQ(xp.CTRIBH(7, j), row[j - 1]) << j;
    EXPECT_EQ(xp.PARAR(7), 0.5 * 3.0 + 0.25 * 4.0);
    EXPECT_EQ(xp.PARA(7), xp.PARAR(7));
    EXPECT_EQ(xp.ICNTRL(7), 5);
    EXPECT_EQ(xp.NBOP, 7);
    EXPECT_EQ(xp.NBXOP, 4);
    EXPECT_EQ(xp.NBXOHT(0), 4);
    const double fitted[] = {1, 2, 4, 5};
    for (int j = 1; j <= 4; ++j) EXPECT_EQ(xp.XPARA(j), fitted[j - 1]);
    // The echoes come in this order: the polyad name built from the control file, the H parameter
    // file, then the control file.
    EXPECT_EQ(r.out, " <  HA_P0_D4_\n <  h.par\n <  ctl\n");
    // Constants of the reference H file.
    EXPECT_EQ(fenrik::mod_com_spin::spin[1], 3.0);
    EXPECT_EQ(fenrik::mod_com_fp::fp.spiny, 0.5);
    EXPECT_EQ(fenrik::mod_com_fp::fp.aa, 5.25);
    EXPECT_EQ(fenrik::mod_com_fp::fp.cc, 0.5);
    EXPECT_EQ(fenrik::mod_com_fp::fp.vibnu[11], 200.0);
    EXPECT_EQ(m().xtran.PNEG(1), 1.0e-3);
    EXPECT_EQ(m().xtran.IMEGA(1), 0);
}

// Dependent parameters use the new values of earlier dependent ones; states 0 and 2 give their values.
TEST_F(Parameters, StatesAndChainedDependencies) {
    // H1 has state 0 and takes the control value 0.0, not its file value 1. H2 has state 2 and
    // takes 8.5 with width 0.25. Only H2 and H4 are fitted, so XPARA is (8.5, 4.0).
    auto c = with_states("0214551");
    c[1].value = 8.5;
    c[1].sdev = 0.25;
    c[4].dependency = {"2.0*5 -4.0*3"};   // P5 = 2 P3 = 6
    c[5].dependency = {"1.0*6 -3.0*5"};   // P6 = 3 P5 = 18, with the new P5
    h_run(c);
    const Captured r = load();
    ASSERT_EQ(r.status, 0) << r.out;
    auto& xp = m().xpara;
    EXPECT_EQ(xp.PARAR(1), 0.0);
    EXPECT_EQ(xp.PARAR(2), 8.5);
    EXPECT_EQ(xp.VALAT(2), 8.5);
    EXPECT_EQ(xp.PRAT(2), 0.25);
    EXPECT_EQ(xp.PARAR(3), 3.0);
    EXPECT_EQ(xp.PARAR(5), 6.0);
    EXPECT_EQ(xp.PARAR(6), 18.0);
    EXPECT_EQ(xp.NBXOP, 2);
    EXPECT_EQ(xp.XPARA(1), 8.5);
    EXPECT_EQ(xp.XPARA(2), 4.0);
}

// Five control lines for seven operators: H6 and H7 become fixed (state 1) and keep their file
// values. The warning names the two left over.
TEST_F(Parameters, ShortSectionFixesTheRest) {
    h_run(with_states("44444"));
    const Captured r = load();
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, " <  HA_P0_D4_\n <  h.par\n <  ctl\n WARNING: LAST    2 UNCONTROLED H PARAMETERS\n"
                     "          WILL BE FIXED (type 1) FOR PARAMETER FILE : " + pad120("h.par") + "\n");
    EXPECT_EQ(m().xpara.ICNTRL(6), 1);
    EXPECT_EQ(m().xpara.ICNTRL(7), 1);
    EXPECT_EQ(m().xpara.PARAR(7), 7.0);
    EXPECT_EQ(m().xpara.NBXOP, 5);
}

// H is fixed, Tb is fitted and Ta is bounded. a.par is echoed again as the H reference. The
// parameter list holds H1..3, Tb 21..23 and Ta 11, 12, so NBOP = 8, PARAO(4) = 21 and PARAO(8) =
// 12. INPHT(2) = 3 + 3 is where the Ta block starts.
TEST_F(Parameters, TransitionTypesAndReferences) {
    t_run(t_sections('1', '4', '2'));
    const Captured r = load();
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, " <  HA_P0_D4_\n <  HA_P1_D46_\n <  a.par\n <  b.par\n <  a.par\n <  ctl\n");
    const auto& xt = m().xtran;
    const auto& xp = m().xpara;
    EXPECT_EQ(xt.NTRT, 2);
    EXPECT_EQ(m().lsqopt.KTRT(1), 11);
    EXPECT_EQ(m().lsqopt.KTRT(2), 10);
    EXPECT_EQ(xt.INTRT(1), 2);  // dipole: code 11
    EXPECT_EQ(xt.INTRT(2), 1);  // polarizability: code 10
    EXPECT_EQ(xt.ITRHT(0), 1);
    EXPECT_EQ(xt.ITRHT(1), 2);
    EXPECT_EQ(xt.ITRHT(2), 1);
    EXPECT_EQ(xp.INPHT(1), 3);
    EXPECT_EQ(xp.INPHT(2), 6);
    EXPECT_EQ(xp.NBOP, 8);
    EXPECT_EQ(xp.PARAO(4), 21.0);
    EXPECT_EQ(xp.PARAO(8), 12.0);
    EXPECT_EQ(xp.NBXOHT(0), 0);
    EXPECT_EQ(xp.NBXOHT(1), 3);
    EXPECT_EQ(xp.NBXOHT(2), 2);
    EXPECT_EQ(xp.INXPHT(2), 3);
    EXPECT_EQ(xt.POLST(2).view(), "R110");
    EXPECT_EQ(xt.CTR(2).view(), "002");
    // The run writes the two transition limits to debug.t.
    EXPECT_EQ(slurp("debug.t"), "LSQOPT => MXATR= 2\nLSQOPT => MXATRT= 2\n");
}

// An adj entry takes the type of the first trans entry of its code; one of a code no trans entry has is
// warned about and keeps type 0.
TEST_F(Parameters, AdjEntryTypes) {
    // t_run writes the ctl sections and a.par, b.par; this control file then replaces its control.
    // The adj entry for P2mP1 (c.par) takes type 2 from the first trans entry of its code, a.par.
    // d.par's entry ends with a bare pol line; no trans entry has its code, so it keeps type 0.
    t_run(t_sections());
    write_parameter_file(path("c.par"), operators("H", 3), operators("Ta", 2, 10.0));
    write_parameter_file(path("d.par"), operators("H", 3), operators("Tc", 1));
    put("control", kStamp + "\n" + polyad(0, "4", 42) + polyad(1, "46", 40) + polyad(2, "468", 38) +
                       trans("P1mP0", "a.par", "46") + trans("P1mP0", "b.par", "46", "R110") + trans("P2mP1") +
                       "adj\nP2mP1\nc.par\nadj\nP2mP0\nd.par\npol\nend\nctl\n");
    const Captured r = load();
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(m().xtran.INTRT(4), 2);
    EXPECT_EQ(m().xtran.INTRT(5), 0);
    EXPECT_NE(r.out.find(" WARNING: adj P2mP0 : TRANSITION TYPE NOT DEFINED THROUGH 'trans' TAG\n"
                         "          ONLY H PARAMETERS WILL BE UPDATED IN d.par_adj\n"),
              std::string::npos)
        << r.out;
}

// The first file with the largest H count is the reference.
TEST_F(Parameters, FirstLargestHFileIsTheReference) {
    // b.par has four H operators against a.par's three, so b.par (file 2) is the reference and is
    // echoed again ahead of the ctl sections. The H section therefore has four lines.
    put("control", kTControl);
    write_parameter_file(path("a.par"), operators("H", 3), operators("Ta", 2));
    write_parameter_file(path("b.par"), operators("H", 4), operators("Tb", 2));
    put("ctl", control_section(controls(operators("H", 4))) + control_section(controls(operators("Tb", 2), '4')) +
                   control_section(controls(operators("Ta", 2), '4')));
    const Captured r = load();
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(m().xtran.ITRHT(0), 2);
    EXPECT_NE(r.out.find("\n <  b.par\n <  b.par\n <  a.par\n"), std::string::npos) << r.out;
}

// The expected order message. It names a.par as the H file when T files are given, and separates
// the T files with a blank line.
std::string clord(const std::vector<std::string>& t_files = {}) {
    std::string s = " !!! PARAMETER CONTROL FILE MUST SUCCESSIVELY SET CONTROL STATUS OF :\n     HAMILTONIAN PARAMETERS OF :\n     " +
                    pad120(t_files.empty() ? "h.par" : "a.par") + "\n";
    if (!t_files.empty()) {
        s += "     TRANSITION  PARAMETERS OF :\n";
        for (std::size_t i = 0; i < t_files.size(); ++i) s += std::string(i > 0 ? "\n" : "") + "     " + pad120(t_files[i]) + "\n";
    }
    return s;
}

// The 61-character name form a parameter file writes: the descriptor padded to 54, then "     0".
std::string op_name(const std::string& descriptor) { return fio::pad(fio::pad(descriptor, 54) + "     0", 61); }

// Every stop of the parameter reading: the lines printed after the echoes, up to the stop line.
TEST_F(Parameters, EveryStop) {
    struct Case {
        std::string name;
        std::function<void()> files;
        std::string tail;
    };
    // Seven H operators with H7 dependent on the lines given.
    auto dep = [this](std::vector<std::string> lines) {
        auto c = with_states("4444445");
        c[6].dependency = std::move(lines);
        h_run(c);
    };
    // h.par is the reference H file, and x.par is an adj file whose H part must match it.
    const std::string adj_control = kStamp + "\n" + polyad(0, "4", 12) + polyad(1, "46", 10) + trans("P0mP0", "h.par") +
                                    trans("P1mP0") + "adj\nP1mP0\nx.par\nend\nctl\n";
    const std::vector<Case> cases = {
        {"bad state, numbered in the whole list",
         [&] {
             // The state 3 is on Tb2, which is parameter 5 in the whole list (3 H + 2). The stop
             // numbers it that way, not within its section.
             t_run(control_section(controls(operators("H", 3))) +
                   control_section({{"Tb1 operator", '4'}, {"Tb2 operator", '3'}, {"Tb3 operator", '4'}}) +
                   control_section(controls(operators("Ta", 2), '4')));
         },
         " !!! BAD CONTROL STATE FOR PARAMETER #   5\n" + clord({"b.par", "a.par"})},
        {"adj file with another value",
         [&] {
             put("control", adj_control);
             write_parameter_file(path("h.par"), operators("H", 7));
             auto ops = operators("H", 7);
             // H3 becomes 3.5 in x.par against 3.0 in h.par.
             ops[2].value = 3.5;
             write_parameter_file(path("x.par"), ops);
             put("ctl", control_section(controls(operators("H", 7))));
         },
         " !!! INCONSISTENT HAMILTONIAN PARAMETERS :\n" + fio::format("('     ',A,E18.11,' : ',A)", op_name("H3 operator"), 3.5, "x.par") +
             "\n" + fio::format("('     ',A,E18.11,' : ',A)", op_name("H3 operator"), 3.0, "h.par") + "\n"},
        {"adj file with more operators",
         [&] {
             put("control", adj_control);
             write_parameter_file(path("h.par"), operators("H", 7));
             // x.par's eighth operator has no counterpart in h.par, so the reference side prints a
             // blank name and 0.0.
             write_parameter_file(path("x.par"), operators("H", 8));
             put("ctl", control_section(controls(operators("H", 7))));
         },
         " !!! INCONSISTENT HAMILTONIAN PARAMETERS :\n" + fio::format("('     ',A,E18.11,' : ',A)", op_name("H8 operator"), 8.0, "x.par") +
             "\n" + fio::format("('     ',A,E18.11,' : ',A)", std::string(61, ' '), 0.0, "h.par") + "\n"},
        {"T file with another value",
         [&] {
             t_run(t_sections());
             // c.par's Ta values are 10.5 + i, so Ta1 is 11.5 against a.par's 11.0.
             write_parameter_file(path("c.par"), operators("H", 3), operators("Ta", 2, 10.5));
             put("control", kStamp + "\n" + polyad(0, "4", 42) + polyad(1, "46", 40) + polyad(2, "468", 39) +
                                trans("P1mP0", "a.par", "46") + trans("P1mP0", "b.par", "46", "R110") + trans("P2mP1") +
                                "adj\nP2mP1\nc.par\nend\nctl\n");
         },
         " !!! INCONSISTENT TRANSITION  PARAMETERS :\n" + fio::format("('     ',A,E18.11,' : ',A)", op_name("Ta1 operator"), 11.5, "c.par") +
             "\n" + fio::format("('     ',A,E18.11,' : ',A)", op_name("Ta1 operator"), 11.0, "a.par") + "\n"},
        {"dependency without the parameter itself", [&] { dep({"0.5*3"}); }, " !!! BAD CONTRIBUTION LINE FOR PARAMETER #   7\n" + clord()},
        {"dependency on the parameter alone", [&] { dep({"-1.0*7"}); }, " !!! BAD CONTRIBUTION LINE FOR PARAMETER #   7\n" + clord()},
        {"one index twice", [&] { dep({"0.5*3 0.25*3 -1.0*7"}); }, " !!! BAD CONTRIBUTION LINE FOR PARAMETER #   7\n" + clord()},
        {"one index on two lines", [&] { dep({"0.5*3 -1.0*7", "0.5*3"}); }, " !!! BAD CONTRIBUTION LINE FOR PARAMETER #   7\n" + clord()},
        {"control file with more operators than the parameter file", [&] { h_run(controls(operators("H", 7)), 8); },
         " !!! INCOMPATIBLE NUMBER OF H PARAMETERS :        7 <        8\n     FOR PARAMETER FILE : " + pad120("h.par") +
             "\n     AND CONTROL   FILE\n" + clord()},
        {"control line of another operator",
         [&] {
             auto c = controls(operators("H", 7));
             // The second control line names a descriptor that differs from the file's H2.
             c[1].descriptor = "H2 other";
             h_run(c);
         },
         " !!! INCOMPATIBLE H PARAMETERS\n !!! IN  PARA. CONTROL FILE : " + fio::pad("H2 other", 54) +
             "\n !!! AND PARAMETER     FILE : " + fio::pad("H2 operator", 54) + " : " + pad120("h.par") + "\n" + clord()},
        {"parameter file missing", [&] { put("control", kHControl); }, " !!! ERROR OPENING PARAMETER FILE : " + pad120("h.par") + "\n"},
        {"parameter control file missing",
         [&] {
             put("control", kHControl);
             write_parameter_file(path("h.par"), operators("H", 7));
         },
         " !!! ERROR OPENING PARAMETER CONTROL FILE : " + pad120("ctl") + "\n"},
        {"parameter file without a count",
         [&] {
             put("control", kHControl);
             // Four lines with no operator count to read.
             put("h.par", "1\n2\n3\n4\n");
         },
         " !!! ERROR READING PARAMETER FILE : " + pad120("h.par") + "\n"},
        {"reference H file cut in its operators",
         [&] {
             h_run(controls(operators("H", 7)));
             auto lines = split_lines(slurp(path("h.par")));
             // Keeping only the first ten lines cuts the reference file inside its operator list.
             lines.resize(10);
             put("h.par", join_lines(lines));
         },
         " !!! UNEXPECTED EOF IN IOPH\n"},
        {"uncertainty model missing from line 5",
         [&] {
             h_run(controls(operators("H", 7)));
             write_parameter_file(path("h.par"), operators("H", 7), std::nullopt, " no model");
         },
         " !!! ERROR READING PARAMETER FILE : " + pad120("h.par") + "\n"},
        // Left open by the rules; each stops naming the file and line.
        {"control state neither digit nor blank",
         [&] {
             auto c = controls(operators("H", 7));
             c[6].state = 'x';
             h_run(c);
         },
         " !!! ERROR READING ctl LINE 14\n"},
        {"dependency term that does not read", [&] { dep({"0.5*a -1.0*7"}); }, " !!! ERROR READING ctl LINE 15\n"},
        {"dependency index outside the section", [&] { dep({"0.5*8 -1.0*7"}); }, " !!! ERROR READING ctl LINE 15\n"},
        {"control file cut in its operators", [&] { h_run(controls(operators("H", 5)), 7); }, " !!! ERROR READING ctl LINE 13\n"},
        {"constants missing from header line 2",
         [&] {
             h_run(controls(operators("H", 7)));
             auto lines = split_lines(slurp(path("h.par")));
             lines[1] = "1.0 3.0";
             put("h.par", join_lines(lines));
         },
         " !!! ERROR READING h.par LINE 2\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Files from the previous case are removed so a missing-file case really finds nothing.
        for (const auto& e : fs::directory_iterator(dir_->path())) fs::remove(e.path());
        mod_par_qzr.reset();
        c.files();
        const Captured r = load();
        EXPECT_EQ(r.status, 1);
        const std::string tail = c.tail + kStopLine;
        // The min keeps substr in range when the output is shorter than the expected tail; the
        // comparison then fails and shows the output.
        EXPECT_EQ(r.out.substr(r.out.size() - std::min(tail.size(), r.out.size())), tail) << r.out;
    }
}

// A T run without any fitted T parameter stops after the parameter list, naming the control file.
TEST(LsqoptRunKind, TRunWithoutFittedTParameters) {
    ScratchDir dir;
    spill(dir.path() / "control", kTControl);
    write_parameter_file(dir.path() / "a.par", operators("H", 3), operators("Ta", 2));
    write_parameter_file(dir.path() / "b.par", operators("H", 3), operators("Tb", 3));
    spill(dir.path() / "ctl", control_section(controls(operators("H", 3), '4')) + control_section(controls(operators("Tb", 3))) +
                                  control_section(controls(operators("Ta", 2))));
    const RunResult r = run_program(dir.path(), "lsqopt", Stderr::must_be_empty);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "\nLSQOPT : " + kStamp + "\n <  HA_P0_D4_\n <  HA_P1_D46_\n <  a.par\n <  b.par\n <  a.par\n <  ctl\n"
                     " !!! T TYPE TRANSITION(S) AND NO T OPERATORS TO FIT\n     IN CONTROL FILE : ctl\n" + kStopLine);
}

}  // namespace
}  // namespace vorn::test
