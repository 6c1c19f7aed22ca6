// Damaged inputs of the level and element programs: a count, index or size read from a file or a control
// line, beyond what its whole file could hold or outside its range, stops the run at once, before it
// drives a loop, sizes an allocation or enters int32 arithmetic. One table per kind of damage that used
// to run away: runs that never ended, allocations of many gigabytes, signed integer overflow. Every row
// starts from the worked example's inputs with one number or one record changed; the run must stop within
// seconds with exit status 1 and its message, and every file of the directory (outputs of an earlier run
// included) keeps its bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/earlier_files.hpp"
#include "tests/support/example_run.hpp"
#include "tests/support/program_run.hpp"

namespace vorn::test {
namespace {

// The stop comes before the work that the damaged number drives: within seconds, on a loaded machine and
// in a sanitizer build alike, where such a run took minutes or ran out of memory. A run that never ends
// is killed at kKillSeconds (status 137), so that the row fails by itself instead of holding ctest.
constexpr double kQuickSeconds = 5.0;
constexpr int kKillSeconds = 20;

class Damaged : public ExampleRun {
public:
    // muelem's inputs as the worked example makes them: FN_P0_ and FN_P1_ from enform and qnsets, the
    // dipole model MD_P1mP0_D2 from muform.
    void muelem_chain() {
        control("EXAMPLE\nP0\nN01\nD2\n0\n0\n0\n0\n0\n0\n");
        prepare("enform");
        control("EXAMPLE\nP0\nN01\nD2\n3.5\n");
        prepare("qnsets");
        prepare("enform", "enform/control");
        prepare("qnsets", "qnsets/control");
        prepare("muform", "muform/control");
        example_as("muelem/control", "control");
    }
};

struct Row {
    std::string what;
    std::string program;
    std::vector<std::string> earlier;  // outputs of an earlier run, put there as marker texts
    std::function<void(Damaged&)> setup;
    std::string message;               // the " !!! " line of the stop
    std::string limits = "";           // shell limits of the run (an address-space limit)
};

// An address space of 400 MB: a run that sizes its arrays from a damaged count fails its allocation
// instead of taking the machine's memory. The address sanitizer reserves far more address space than
// any such limit, so its build runs without one.
#if defined(__SANITIZE_ADDRESS__)
const std::string kAddressLimit;
#else
const std::string kAddressLimit = "ulimit -v 400000;";
#endif

void run_rows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Damaged f;
        if (!prepared(row.what, f, row.setup)) continue;
        for (const std::string& name : row.earlier) f.put(name, marker(name));
        const auto before = snapshot(f.dir());
        EXPECT_EQ(f.run_bounded(row.program, kKillSeconds, row.limits), 1);
        EXPECT_LT(f.elapsed_, kQuickSeconds);
        const std::vector<std::string> lines = split_lines(f.out_);
        EXPECT_NE(std::find(lines.begin(), lines.end(), row.message), lines.end()) << f.out_;
        expect_earlier_files_kept(before, snapshot(f.dir()));
    }
}

const std::vector<std::string> kEgv = {"control", "Pa_P1", "HA_P1_D01_"};
const std::vector<std::string> kEigvl = {"control", "Pa_P3", "HA_P3_D4466_"};
const std::vector<std::string> kEnelem = {"control", "MH_P0_D0", "FN_P0_"};
const std::vector<std::string> kAlelem = {"control", "MP_P1mP0_D2", "FN_P1_", "FN_P0_"};
const std::vector<std::string> kMuelems = {"control", "MD_P1mP0_D1", "FN_P1_", "FN_P0_", "Pa_P1mP0"};
const std::vector<std::string> kEntab = {"control", "ED_P1_", "prediction_mix.t"};
const std::vector<std::string> kAccur = {"control", "CL_nqfrq", "prediction.t", "ED_P0_", "para_variance.t"};

// Counts that used to drive a loop or a growth for minutes.
TEST(DamagedInputs, RunsThatNeverEnded) {
    run_rows({
        {"egv: a sublevel record of HA_ written twice (the title is then read as the operator count)", "egv",
         {"EN_P1_", "VP_P1_", "ME_P1_"},
         [](Damaged& f) {
             f.example("egv", kEgv);
             f.duplicate_record("HA_P1_D01_", 12);
         },
         " !!! ERROR READING HA_P1_D01_ RECORD 20"},
        {"egv: the operator count of HA_ four blanks read as an integer", "egv", {"EN_P1_", "VP_P1_", "ME_P1_"},
         [](Damaged& f) {
             f.example("egv", kEgv);
             f.set_int("HA_P1_D01_", 18, 0, 538976288);
         },
         " !!! NUMBER OF OPERATORS OUT OF RANGE IN HA_P1_D01_ RECORD 18 : 538976288"},
        {"eigvl: the operator count of HA_", "eigvl", {"ED_P3_", "VP_P3_"},
         [](Damaged& f) {
             f.example("eigvl", kEigvl);
             f.set_int("HA_P3_D4466_", 21, 0, 2147483647);
         },
         " !!! NUMBER OF OPERATORS OUT OF RANGE IN HA_P3_D4466_ RECORD 21 : 2147483647"},
        {"enelem: a negative level count on control line 3", "enelem", {"HA_P0_D0_"},
         [](Damaged& f) {
             f.example("enelem", kEnelem);
             f.edit_line("control", 3, "N-2");
         },
         " !!! NUMBER OF LEVEL LINES OUT OF RANGE IN control LINE 3 : -2"},
        {"enelem: a header record of FN_ written twice (a text then read as a block dimension)", "enelem",
         {"HA_P0_D0_"},
         [](Damaged& f) {
             f.example("enelem", kEnelem);
             f.duplicate_record("FN_P0_", 3);
         },
         " !!! NUMBER OF BASIS FUNCTIONS OUT OF RANGE IN FN_P0_ RECORD 13 : 1818391923"},
        {"muelems: a block dimension of the upper FN_", "muelems", {"DIS_P1mP0_D1_", "DISN_P1_", "DISN_P0_"},
         [](Damaged& f) {
             f.example("muelems", kMuelems);
             f.set_int("FN_P1_", 42, 16, 2147483647);
         },
         " !!! NUMBER OF BASIS FUNCTIONS OUT OF RANGE IN FN_P1_ RECORD 42 : 2147483647"},
    });
}

// Counts that used to size allocations of gigabytes (and end on an uncaught allocation failure).
TEST(DamagedInputs, RunawayAllocations) {
    run_rows({
        {"alelem: a block dimension of the lower FN_ (25 GB of codes asked for)", "alelem", {"PO_P1mP0_D2_"},
         [](Damaged& f) {
             f.example("alelem", kAlelem);
             f.set_int("FN_P0_", 36, 12, 2147483647);
         },
         " !!! NUMBER OF BASIS FUNCTIONS OUT OF RANGE IN FN_P0_ RECORD 36 : 2147483647"},
        {"muelem: a block dimension of the lower FN_", "muelem", {"DI_P1mP0_D2_"},
         [](Damaged& f) {
             f.muelem_chain();
             f.set_int("FN_P0_", 36, 16, 2147483647);
         },
         " !!! NUMBER OF BASIS FUNCTIONS OUT OF RANGE IN FN_P0_ RECORD 36 : 2147483647"},
        {"alelem: the upper sublevel count of the model (a square table of that size)", "alelem", {"PO_P1mP0_D2_"},
         [](Damaged& f) {
             f.example("alelem", kAlelem);
             f.edit_line("MP_P1mP0_D2", 11, "9999 UPPER SUBLEVELS");
         },
         " !!! NUMBER OF SUBLEVELS OUT OF RANGE IN MP_P1mP0_D2 LINE 11 : 9999"},
        {"egv: the sublevel count of HA_", "egv", {"EN_P1_", "VP_P1_", "ME_P1_"},
         [](Damaged& f) {
             f.example("egv", kEgv);
             f.set_int("HA_P1_D01_", 10, 0, 2147483647);
         },
         " !!! NUMBER OF SUBLEVELS OUT OF RANGE IN HA_P1_D01_ RECORD 10 : 2147483647"},
        {"entab: the sublevel count of ED_ (25 GB of sublevel arrays asked for)", "entab", {"Ener_assign_P1"},
         [](Damaged& f) {
             f.example("entab", kEntab);
             f.set_int("ED_P1_", 14, 0, 1545601027);
         },
         " !!! NUMBER OF SUBLEVELS OUT OF RANGE IN ED_P1_ RECORD 14 : 1545601027", kAddressLimit},
        {"accur: the operator count of ED_ (derivative tables of that many operators)", "accur",
         {"prediction.t_SDFCAL"},
         [](Damaged& f) {
             f.example("accur", kAccur);
             f.set_int("ED_P0_", 11, 0, 1545601027);
         },
         " !!! NUMBER OF OPERATORS OUT OF RANGE IN ED_P0_ RECORD 11 : 1545601027", kAddressLimit},
    });
}

// Numbers that used to overflow the int32 arithmetic that follows them.
TEST(DamagedInputs, SignedIntegerOverflow) {
    run_rows({
        {"eigvl: an element count of HA_ at the int32 limit (the running element index)", "eigvl",
         {"ED_P3_", "VP_P3_"},
         [](Damaged& f) {
             f.example("eigvl", kEigvl);
             f.set_int("HA_P3_D4466_", 24, 20, 2147483647);
         },
         " !!! NUMBER OF ELEMENTS OUT OF RANGE IN HA_P3_D4466_ RECORD 24 : 2147483647"},
        {"muelem: the species code of a lower block of FN_ at the int32 limit (the sum that places the block)",
         "muelem",
         {"DI_P1mP0_D2_"},
         [](Damaged& f) {
             f.muelem_chain();
             f.set_int("FN_P0_", 20, 8, 2147483647);
         },
         " !!! UNEXPECTED EOF OR BAD RECORD IN FN_P0_"},
    });
}

}  // namespace
}  // namespace vorn::test
