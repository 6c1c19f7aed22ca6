// mod_com_xvari: the options of a fit run (set from the control file) and the switch of the Jacobian.
//
//     auto& v = m.xvari;   // member of mod_main_lsqopt: v.lpcmax (mix), v.ladip, v.lapol (0/1)
#pragma once

#include <cstdint>

namespace vorn::fenrik::mod_com_xvari {

struct XVari {
    std::int32_t nbiter = 0;  // residual evaluations done by the fit
    std::int32_t lpcmax = 0;  // greatest vibrational percentages shown per level (option mix)
    std::int32_t ladip = 0;   // dipole prediction listing requested (option alldip)
    std::int32_t lapol = 0;   // polarizability prediction listing requested (option allpol)
    std::int32_t ionly = 0;   // switch of the Jacobian routine
};

}  // namespace vorn::fenrik::mod_com_xvari
