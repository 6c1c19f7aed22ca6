// alelem: the polarizability matrix-element file of a band system of a C3v molecule with integer J.
//
// Control file: title; upper polyad label; upper level-count word (characters 2-3); lower polyad label;
// lower level-count word; development-order label; JMAX (free form, an integer). Inputs: the
// polarizability model file MP_<u>m<l>_<order> and the basis files FN_<u>_ and FN_<l>_ (one file for both
// sides when the two polyads are the same). Output: PO_<u>m<l>_<order>_, for every upper block (JS, ICS)
// up to JMAX and each lower block (JI = JS - 2 .. JS + 2, ICI = ICS) the elements of every polarizability
// operator; the 3K table size and the high-water marks in debug.t.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "common/coupling/facto.hpp"
#include "common/coupling/muc3vs.hpp"
#include "common/elements/band_elements.hpp"
#include "common/fio/format.hpp"
#include "common/fio/records.hpp"
#include "common/frame/run.hpp"
#include "packages/Pyxane/prog/mod/mod_main_alelem.hpp"
#include "packages/Pyxane/prog/ssp/calpo.hpp"
#include "packages/Pyxane/prog/ssp/com3k.hpp"

namespace {

using namespace vorn;
using namespace vorn::pyxane;

constexpr elements::BandLayout kLayout{"ALELEM", names::Operator::polarizability, 112, 80, 10, true};

class Alelem : elements::BandElements<std::int32_t, mod_main_alelem> {
public:
    Alelem() : BandElements(kLayout) {}

    int run() {
        m_.alloc_all();
        run_.start();
        read_control();
        check_jmax();
        open_files();
        facto_();
        alelem::caltroik_(jmax_ + 12);
        copy_header();
        read_vibrational_operators();
        read_operators();
        // The lower side reads a copy of the blocks up to J = JMAX + 2.
        check_basis(jmax_ + 2, jmax_ + 2);
        blocks();
        return close_run();
    }

private:
    void read_operators() {
        mod_com_dipomat& d = m_.dipomat;
        nbotr_ = read_operator_count();
        while (nbotr_ > mod_par_qzr.mxopt) m_.resize_mxopt();
        for (int o = 1; o <= nbotr_; ++o) {
            std::int32_t number = 0, icodr = 0, icodv = 0, icodpo = 0;
            std::string text(45, ' ');
            model_.read("(I4,A,I7,I8,I6)", number, text, icodr, icodv, icodpo);
            // The vibrational operator named by the code must be one of the model's.
            if (icodv < 0 || icodv / 10000 < 1 || icodv / 10000 > nvib_ || icodr < 0 || icodpo < 0)
                run_.stop({fio::format("(' !!! INVALID OPERATOR CODES IN ',A,' LINE ',I0,' : ',I0,1X,I0,1X,I0)",
                                       model_name_, model_.line_number(), icodr, icodv, icodpo)});
            d.ICODR(o) = icodr;
            d.ICODV(o) = icodv;
            m_.alelem.ICODPO(o) = icodpo;
        }
    }

    // Every upper block (JS, ICS) up to JMAX with the lower blocks JI = max(0, JS - 2) .. JS + 2 of the
    // same species.
    void blocks() {
        mod_com_alelem& u = m_.alelem;
        // Every block pair joins blocks of the same species.
        auto species = [](std::int32_t ics) { return ics; };
        auto operators = [this](std::int32_t js, std::int32_t ics, std::int32_t nfbs, std::int32_t ji, std::int32_t ici,
                                std::int32_t nfbi) {
            for (int iop = 1; iop <= nbotr_; ++iop) operator_elements(js, ics, nfbs, ji, ici, nfbi, iop);
        };
        for (std::int32_t js = 0; js <= jmax_; ++js) upper_j(js, std::max(0, js - 2), 2, u, species, operators);
    }

    void operator_record(std::int32_t js, std::int32_t ics, std::int32_t nfbs, std::int32_t ji, std::int32_t ici,
                         std::int32_t nfbi, std::int32_t iop, std::int32_t nbelm, std::int32_t ilg) {
        fio::RecordBuilder ob;
        out_.write(ob.i32(js).i32(ics).i32(nfbs).i32(ji).i32(ici).i32(nfbi).i32(iop).i32(nbelm).i32(ilg));
    }

    void operator_elements(std::int32_t js, std::int32_t ics, std::int32_t nfbs, std::int32_t ji, std::int32_t ici,
                           std::int32_t nfbi, std::int32_t iop) {
        mod_com_dipomat& d = m_.dipomat;
        d.NBELM = 0;
        const std::int32_t icodpo = m_.alelem.ICODPO(iop);
        const std::int32_t ilg = icodpo / 10000, isym = icodpo % 10;
        // Rank rule: a scalar operator joins equal J only.
        if (ilg == 0 && js != ji) return operator_record(js, ics, nfbs, ji, ici, nfbi, iop, 0, ilg);
        // Symmetry rule: ICI must occur in ICS x ISYM.
        int count = 0;
        std::array<int, 3> species{};
        muc3vs_(ics, isym, count, species);
        if (std::find(species.begin(), species.begin() + count, ici) == species.begin() + count)
            return operator_record(js, ics, nfbs, ji, ici, nfbi, iop, 0, ilg);
        const std::int32_t icodv = d.ICODV(iop);
        load_emrd(icodv / 10000);
        alelem::calpo_(m_, js, ics, nfbs, ji, ici, nfbi, d.ICODR(iop), (icodv / 1000) % 10, (icodv / 100) % 10, ilg,
                       (icodv / 10) % 10, icodv % 10);
        operator_record(js, ics, nfbs, ji, ici, nfbi, iop, d.NBELM, ilg);
        write_elements();
    }

    std::int32_t nbotr_ = 0;
};

int body() {
    Alelem program;
    return program.run();
}

}  // namespace

int main() { return vorn::run_program(body); }
