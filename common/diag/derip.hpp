// derip_: derivatives of one eigenvalue of the current block with respect to every Hamiltonian parameter.
//
// DERI(p), p = 1..nboph, is the expectation value of operator p's matrix in the eigenvector of column ip
// of T: the sum over the operator's elements e = NUMI(p) .. NUMI(p+1)-1 of EL(e) T(LI(e), ip) T(KO(e), ip),
// an element off the diagonal (LI != KO) counted twice for itself and its mirror. Reads EL, LI, KO, NUMI
// and T of mod_com_pgdh; writes DERI(1..nboph) of mod_com_pgde and nothing else.
//
//     vorn::derip_(pgdh, pgde, egvc.K(ip), nboph);
#pragma once

#include <cstdint>

#include "common/diag/mod_com_pgde.hpp"
#include "common/diag/mod_com_pgdh.hpp"

namespace vorn {

void derip_(const mod_com_pgdh& pgdh, mod_com_pgde& pgde, std::int32_t ip, std::int32_t nboph);

}  // namespace vorn
