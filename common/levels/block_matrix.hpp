// The Hamiltonian matrix of one symmetry block of a J, assembled from the operators' element lists of a
// matrix-element file HA_: the level programs (eigvl, egv) and the fit's diagonalizations read their own
// header layouts, and both assemble the block here.
//
// Each operator p = 1..NBOPH of a block has an operator header (its layout is the reader's) and, when
// it holds NBELM > 0 elements, one element record of NBELM triples (LI, KO, value): the lower triangle
// only, 1 <= KO <= LI <= N. The elements are kept operator after operator in LI, KO, EL (operator p at
// NUMI(p) .. NUMI(p+1) - 1, for the eigenvalue derivatives) and summed into H(LI, KO) and its mirror
// H(KO, LI) with the operator's parameter value.
//
//     struct Reader {                                    // the program's view of its HA_
//         std::int32_t operator_header(std::int32_t p);  // reads the header of operator p, returns NBELM >= 0
//         fio::Record& next();                           // the next record (the end of the file stops)
//         void need(const fio::Record& r, std::int64_t bytes);  // a record shorter than bytes stops
//         [[noreturn]] void bad(std::string_view item, std::int64_t value);
//         void grow_elements(std::int32_t held);         // MXELMD grown to hold `held` elements
//         double value(std::int32_t p);                  // the parameter value of operator p
//     };
//     vorn::levels::assemble_block(pgdh, reader, n, nboph, mark);
#pragma once

#include <cstdint>
#include <limits>

#include "common/diag/mod_com_pgdh.hpp"
#include "common/fio/records.hpp"
#include "common/frame/high_water.hpp"

namespace vorn::levels {

// H(1..n, 1..n) of the block of dimension n from the operators 1..nboph; `mark` reaches the element
// count of the block after each operator. An element outside the lower triangle of the block stops
// the run through reader.bad("LI" or "KO", value), an element count whose running total leaves int32
// through reader.bad("NBELM", count).
template <class Reader>
void assemble_block(mod_com_pgdh& g, Reader& reader, std::int32_t n, std::int32_t nboph, HighWater& mark) {
    for (std::int32_t k = 1; k <= n; ++k)
        for (std::int32_t i = 1; i <= n; ++i) g.H(i, k) = 0.0;
    g.NUMI(1) = 1;
    for (std::int32_t p = 1; p <= nboph; ++p) {
        const std::int32_t nbelm = reader.operator_header(p);
        const std::int64_t end = static_cast<std::int64_t>(g.NUMI(p)) + nbelm;
        if (end > std::numeric_limits<std::int32_t>::max()) reader.bad("NBELM", nbelm);
        g.NUMI(p + 1) = static_cast<std::int32_t>(end);
        const std::int32_t held = g.NUMI(p + 1) - 1;
        mark.reach(held);
        if (nbelm == 0) continue;
        fio::Record& el = reader.next();
        reader.need(el, 16LL * nbelm);
        reader.grow_elements(held);
        const double value = reader.value(p);
        for (std::int32_t k = g.NUMI(p); k <= held; ++k) {
            const std::int32_t li = el.i32();
            const std::int32_t ko = el.i32();
            const double x = el.f64();
            if (li < 1 || li > n) reader.bad("LI", li);
            if (ko < 1 || ko > li) reader.bad("KO", ko);
            g.LI(k) = li;
            g.KO(k) = ko;
            g.EL(k) = x;
            g.H(li, ko) += x * value;
            if (li != ko) g.H(ko, li) += x * value;
        }
    }
}

}  // namespace vorn::levels
