// entab on the mixing listing of a fit: lsqopt run as a program on a rigid-rotor frequency fit (ground
// polyad P0, upper polyad P1, lines R(0..4) and P(1..6)), then entab with "assign" on a level file of
// P1 (shared D2h writer) holding the fitted levels (J, A, g, rank 1) and levels no line reaches. The
// marks come from the fit's f_prediction_mix.t sections of transitions whose upper polyad is P1, which
// list the fitted lines only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/fio/format.hpp"
#include "tests/lsqopt/fit_files.hpp"
#include "tests/lsqopt_fit/rotor.hpp"
#include "tests/support/assignments_writer.hpp"
#include "tests/support/ed_writer.hpp"
#include "tests/support/program_run.hpp"

namespace vorn::test {
namespace {

using namespace fit;

class EntabOnFit : public ProgramRun {
protected:
    // The fit's inputs: E'' = B J(J+1), E' = nu0 + (B + dB) J(J+1), the lines at the true constants, the
    // line of upper J `odd_j` with the frequency mark `odd_mark`.
    void fit_inputs(int odd_j, const std::string& odd_mark) {
        Rotor::write_ha(dir_);
        put("control", kStamp + "\n" + polyad(0, "2", 6) + polyad(1, "22", 5) + trans("P1mP0", "h.par") + "end\nctl\n");
        const std::vector<Operator> ops{{"B0 J(J+1)", 0.45}, {"nu0", 999.0}, {"dB J(J+1)", 0.0}};
        write_parameter_file(dir_ / "h.par", ops, std::vector<Operator>{}, " 0.0E+00 0");
        put("ctl", control_section(controls(ops, '4')));
        const Rotor r;
        std::vector<Assignment> as;
        int code = 0;
        for (const auto& l : Rotor::lines()) {
            Assignment a;
            a.code = fio::format("('L',I4.4)", ++code);
            a.freq = r.nu(l, r.truth());
            a.fmark = l.ju == odd_j ? odd_mark : "+";
            a.lower = {l.jl, "A ", "g", 1};
            a.upper = {l.ju, "A ", "g", 1};
            a.upper_polyad = "1";
            a.lower_polyad = "0";
            as.push_back(a);
        }
        put("assignments.t", assignments_text(as));
    }

    // Levels of P1 for entab: per J = 0..5 the fitted level (A, g, rank 1) and a second one (rank 2);
    // for J = 2 a block (B1, u) too.
    void levels_of_p1() {
        EdFile f = ed_file(levels::kEdFenrik, 3, " 0.0 0");
        f.sublevels = {ed_sublevel_text("100000000000", "V1")};
        for (int j = 0; j <= 5; ++j) {
            f.blocks.push_back({j, 1, 1, {{1000.0 + x(j), {x(j), 1.0, x(j)}, {100}, {}}, {1100.0 + x(j), {0, 0, 0}, {100}, {}}}});
            if (j == 2) f.blocks.push_back({j, 2, 2, {{1200.0, {0, 0, 0}, {100}, {}}}});
        }
        write_records(dir_ / "ED_P1_", ed_records(levels::kEdFenrik, f));
    }

    // The marks of the level lines of Ener_assign_P1, in listing order.
    std::string marks() {
        std::string m;
        for (const auto& l : split_lines(get("Ener_assign_P1")))
            if (l.size() == 31 && l[0] == ' ' && l[2] == ' ' && l.substr(24, 1) == ".") m += l.substr(1, 1);
        return m;
    }
};

TEST_F(EntabOnFit, MarksFromTheFitsMixingListing) {
    struct Case {
        std::string odd_mark;
        std::string marks;  // J 0..5: rank 1, rank 2 (and B1u 1 after J 2's pair)
    } cases[] = {
        {"+", "+-+-+--+-+-+-"},
        // The lines reaching upper J 3, R(2) and P(4), marked "a": not fitted, the fit does not list
        // them, and J 3 keeps "-".
        {"a", "+-+-+----+-+-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.odd_mark);
        fit_inputs(3, c.odd_mark);
        const RunResult fit = run_program(dir_, "lsqopt", Stderr::must_be_empty);
        ASSERT_EQ(fit.status, 0) << fit.out;
        ASSERT_TRUE(exists("f_prediction_mix.t"));
        levels_of_p1();
        control("entab chain stamp               \nP1\n0\n5\nassign\nf_prediction_mix.t\n");
        ASSERT_EQ(run("entab"), 0) << out_;
        EXPECT_EQ(out_, "\nENTAB  : entab chain stamp               \n <  ED_P1_\n <  f_prediction_mix.t\n"
                        " >> Ener_assign_P1\n\n");
        EXPECT_EQ(marks(), c.marks);
    }
}

}  // namespace
}  // namespace vorn::test
