// muelem: the dipole matrix-element file of a band system of a C3v molecule with half-integer J.
//
// Control file: title; upper polyad label; upper level-count word (characters 2-3); lower polyad label;
// lower level-count word; development-order label; JMAX (free form, a real). Inputs: the dipole model
// file MD_<u>m<l>_<order> and the basis files FN_<u>_ and FN_<l>_ (one file for both sides when the two
// polyads are the same). Output: DI_<u>m<l>_<order>_, for every upper block (JS, ICS) up to JMAX and each
// lower block (JI, ICI) that the dipole reaches from it the elements of every transition operator;
// high-water marks in debug.t.
#include <cmath>
#include <cstdint>
#include <string>

#include "common/coupling/facto.hpp"
#include "common/coupling/muc3vs.hpp"
#include "common/elements/band_elements.hpp"
#include "common/fio/format.hpp"
#include "common/fio/records.hpp"
#include "common/frame/run.hpp"
#include "packages/Brunzel/prog/mod/mod_main_muelem.hpp"
#include "packages/Brunzel/prog/ssp/caldi.hpp"

namespace {

using namespace vorn;
using namespace vorn::brunzel;

constexpr elements::BandLayout kLayout{"MUELEM", names::Operator::dipole, 140, 122, 1000000, false};

class Muelem : elements::BandElements<double, mod_main_muelem> {
public:
    Muelem() : BandElements(kLayout) {}

    int run() {
        m_.alloc_all();
        run_.start();
        read_control();
        check_jmax();
        open_files();
        facto_();
        copy_header();
        read_vibrational_operators();
        read_operators();
        check_basis(jmax_ + 1.0);
        blocks();
        return close_run();
    }

private:
    void read_operators() {
        brunzel::mod_com_dipomat& d = m_.dipomat;
        nbotr_ = read_operator_count();
        m_.grow_to(Limit::MXOPT, nbotr_);
        for (int o = 1; o <= nbotr_; ++o) {
            std::int32_t number = 0, icodr = 0, icodv = 0, icods = 0, icodl = 0;
            std::string text(68, ' ');
            model_.read("(I4,A,I8,I8,I8,I8)", number, text, icodr, icodv, icods, icodl);
            // The vibrational operator named by the code must be one of the model's.
            if (icodv < 0 || icodv / 10000 < 1 || icodv / 10000 > nvib_ || icodr < 0)
                run_.stop({fio::format("(' !!! INVALID ICODV IN ',A,' LINE ',I0,' : ',I0)", model_name_,
                                       model_.line_number(), icodv)});
            d.ICODR(o) = icodr;
            d.ICODV(o) = icodv;
            d.ICODS(o) = icods;
            d.ICODL(o) = icodl;
        }
    }

    // Every upper block (JS, ICS) up to JMAX with the lower blocks JI = |JS - 1| .. JS + 1 of the species
    // the dipole reaches.
    void blocks() {
        mod_com_muelem& u = m_.muelem;
        const int twoj = static_cast<int>(2.0 * jmax_);
        // The lower species: the last one muc3vs_ gives for ICS and species 2.
        auto species = [&u](std::int32_t ics) {
            int count = 0;
            muc3vs_(ics, 2, count, u.ICL);
            return u.ICL[static_cast<std::size_t>(count - 1)];
        };
        auto operators = [this](double js, std::int32_t ics, std::int32_t nfbs, double ji, std::int32_t ici,
                                std::int32_t nfbi) {
            for (int iop = 1; iop <= nbotr_; ++iop) operator_elements(js, ics, nfbs, ji, ici, nfbi, iop);
        };
        for (int kk = 1; kk <= twoj; kk += 2) {
            const double js = kk / 2.0;
            upper_j(js, std::abs(js - 1.0), 1.0, u, species, operators);
        }
    }

    void operator_elements(double js, int ics, std::int32_t nfbs, double ji, std::int32_t ici, std::int32_t nfbi,
                           int iop) {
        brunzel::mod_com_dipomat& d = m_.dipomat;
        const std::int32_t icodv = d.ICODV(iop);
        load_emrd(icodv / 10000);
        std::int32_t n = 0;
        caldi_(m_, js, ics, nfbs, ji, ici, nfbi, d.ICODR(iop), d.ICODL(iop), d.ICODS(iop), n, (icodv / 100) % 10,
               (icodv / 10) % 10, icodv % 10);
        fio::RecordBuilder ob;
        out_.write(ob.f64(js).i32(ics).i32(nfbs).f64(ji).i32(ici).i32(nfbi).i32(iop).i32(d.NBELM));
        write_elements();
    }

    std::int32_t nbotr_ = 0;
};

int body() {
    Muelem program;
    return program.run();
}

}  // namespace

int main() { return vorn::run_program(body); }
