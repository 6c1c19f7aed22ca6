#include "common/diag/derip.hpp"

namespace vorn {

void derip_(const mod_com_pgdh& pgdh, mod_com_pgde& pgde, std::int32_t ip, std::int32_t nboph) {
    auto& deri = pgde.DERI;
    for (std::int32_t p = 1; p <= nboph; ++p) deri(p) = 0.0;
    if (nboph < 1) return;
    // Column ip of T and the element arrays (0-based); each sum is taken in a local in element order,
    // the same additions as into DERI(p) itself.
    const double* t = &pgdh.T(1, ip);
    const double* el = pgdh.EL.data();
    const std::int32_t* li = pgdh.LI.data();
    const std::int32_t* ko = pgdh.KO.data();
    for (std::int32_t p = 1; p <= nboph; ++p) {
        double sum = 0.0;
        const std::int32_t last = pgdh.NUMI(p + 1);
        for (std::int32_t e = pgdh.NUMI(p) - 1; e < last - 1; ++e) {
            double term = el[e] * t[li[e] - 1] * t[ko[e] - 1];
            if (li[e] != ko[e]) term = term + term;  // the element and its mirror
            sum = sum + term;
        }
        deri(p) = sum;
    }
}

}  // namespace vorn
