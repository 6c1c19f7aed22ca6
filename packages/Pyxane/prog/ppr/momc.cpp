// momc: the transition moments between the levels of an upper and a lower polyad of a C3v molecule.
//
// Control file: title; upper polyad label; upper level-count word (characters 2-3); lower polyad label;
// lower level-count word; order label of the transition operators; JMAX (free form); the parameter-file
// name; "pol" for polarizability moments (any other word: dipole moments); in polarizability mode,
// optionally, the polarization state ("R111" when absent, "R110" or "R001").
// Inputs: the eigenvector files VP_<upper>_ and VP_<lower>_ (one file when the polyads are the same),
// the parameter file, whose transition part weights the operators, and the matrix-element file
// DI_<upper>m<lower>_<order>_ (PO_ for "pol"). Output: TR_<upper>m<lower>_<order>_ (TP_ for "pol"): the
// two parameter blocks, the two sublevel lists, the operator count, then per block pair its header and
// one record (i', j, upper level code, lower level code, moment) per level pair.
#include <cstdint>

#include "common/fio/records.hpp"
#include "common/frame/stop.hpp"
#include "common/transition/moment_run.hpp"
#include "packages/Pyxane/prog/mod/mod_main_momc.hpp"

namespace {

using namespace vorn;

// Cache slot of the lower block (J'', C'') while J' is treated, w = J'' - J' + dJ: the slot
// w * 50 + C'' of the 250 that the rule addresses, held as slot 3 w + C'' of the 15 it reaches.
int slot(int w, int c, int /*p*/) { return 3 * w + c; }

constexpr transition::MomentForm kForm{
    "MOMC", 3, 1, true, 3, 112, 80, {8, 9}, {9, 15}, names::transition_moments, " !!! J,C ERROR",
    param::Member::momc_iopbb0, param::Member::momc_iopab, param::Member::momc_iopba0, slot,
};

class Momc : public transition::MomentRun {
public:
    explicit Momc(pyxane::mod_main_momc& m) : MomentRun(kForm, m, m.momc, m.pa) {}

private:
    void level_pair(std::int32_t i, std::int32_t j, const transition::PairMoment& m) override {
        check_record_value("TRANSITION MOMENT", m.tm, i, j);
        fio::RecordBuilder r;
        out().write(r.i32(i).i32(j).i32((*mc().NRCODS)(i)).i32((*mc().NRCODI)(j)).f64(m.tm));
    }
};

int body() {
    pyxane::mod_main_momc m;
    Momc run(m);
    return run.run();
}

}  // namespace

int main() { return vorn::run_program(body); }
