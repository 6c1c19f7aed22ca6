#include "common/diag/derip.hpp"

namespace vorn {

void derip_(const mod_com_pgdh& pgdh, mod_com_pgde& pgde, std::int32_t ip, std::int32_t nboph) {
    auto& deri = pgde.DERI;
    for (std::int32_t p = 1; p <= nboph; ++p) deri(p) = 0.0;
    for (std::int32_t p = 1; p <= nboph; ++p) {
        for (std::int32_t e = pgdh.NUMI(p); e < pgdh.NUMI(p + 1); ++e) {
            const std::int32_t li = pgdh.LI(e), ko = pgdh.KO(e);
            double term = pgdh.EL(e) * pgdh.T(li, ip) * pgdh.T(ko, ip);
            if (li != ko) term = term + term;  // the element and its mirror
            deri(p) = deri(p) + term;
        }
    }
}

}  // namespace vorn
