// linemo: the transition moments between the levels of an upper and a lower polyad of a D2h molecule,
// and their derivatives with respect to the values of the transition operators.
//
// Control file: title; upper polyad label; upper level-count word (characters 2-3); lower polyad label;
// lower level-count word; order label of the transition operators; JMAX (free form); the parameter-file
// name; "pol" for polarizability moments (any other word: dipole moments); in polarizability mode,
// optionally, the polarization state ("R111" when absent, "R110" or "R001").
// Inputs: the eigenvector files VP_<upper>_ and VP_<lower>_ (one file when the polyads are the same) and
// the matrix-element file DI_<upper>m<lower>_<order>_ (PO_ for "pol"), all in the parity form (blocks J,
// C = 1..4, P = 1..2), and the parameter file, whose transition part weights the operators.
// Output: TD_<upper>m<lower>_<order>_ (TA_ for "pol"): the two parameter blocks, the two sublevel lists,
// the operator count, then per block pair its header and one record (IK, IL, TM, DERITR(1..NBOPT)) per
// level pair: in TD_ the signed moment and its derivatives, in TA_ the moment and the derivatives of its
// square.
#include <cstdint>

#include "common/fio/records.hpp"
#include "common/frame/stop.hpp"
#include "common/transition/mod_main_linemo.hpp"
#include "common/transition/moment_run.hpp"

namespace {

using namespace vorn;

// Cache slot of the lower block (J'', C'', P'') while J' is treated: P'' + 2 ((C'' - 1) + 4 (J'' - J' + dJ)).
int slot(int w, int c, int p) { return p + 2 * ((c - 1) + 4 * w); }

constexpr transition::MomentForm kForm{
    "LINEMO", 4, 2, false, 2, 140, 99, {10, 12}, {40, 40}, names::moment_derivatives, " !!! J,C,P ERROR",
    param::Member::linemo_iopbb0, param::Member::linemo_iopab, param::Member::linemo_iopba0, slot,
};

class Linemo : public transition::MomentRun {
public:
    explicit Linemo(mod_main_linemo& m) : MomentRun(kForm, m, m.momc, m.pa), deritr_(m.linemo.DERITR) {}

private:
    void level_pair(std::int32_t i, std::int32_t j, const transition::PairMoment& m) override {
        const std::int32_t nbopt = pa().NBOPT;
        for (std::int32_t p = 1; p <= nbopt; ++p) deritr_(p) = m.x[p - 1];
        if (polarizability()) {
            // The derivative of TM^2 with respect to the value of operator p.
            const double f_iso = factors().f_iso, f_aniso = factors().f_aniso;
            for (std::int32_t p = 1; p <= nbopt; ++p) {
                if (mc().ICOEFI(p) == 1)
                    deritr_(p) = (deritr_(p) + deritr_(p)) * m.s_iso * f_iso;
                else
                    deritr_(p) = (deritr_(p) + deritr_(p)) * m.s_aniso * f_aniso;
            }
        }
        check_record_value("TRANSITION MOMENT", m.tm, i, j);
        for (std::int32_t p = 1; p <= nbopt; ++p) check_record_value("TRANSITION MOMENT DERIVATIVE", deritr_(p), i, j);
        fio::RecordBuilder r;
        r.i32(i).i32(j).f64(m.tm);
        for (std::int32_t p = 1; p <= nbopt; ++p) r.f64(deritr_(p));
        out().write(r);
    }

    GArray<double, 1>& deritr_;
};

int body() {
    mod_main_linemo m;
    Linemo run(m);
    return run.run();
}

}  // namespace

int main() { return vorn::run_program(body); }
