// mod_com_enform: levels of the polyads, sublevels of the top polyad and the final operator codes of the
// Hamiltonian model builder.
#pragma once

#include <cstdint>

#include "common/frame/module.hpp"

namespace vorn::brunzel {

struct mod_com_enform : DataModule {
    mod_com_enform() : DataModule("ENFORM") {}
    // Sublevel codes of all vibrational sublevels of the top polyad.
    GArray<std::int32_t, 2> IFF{*this, "IFF", {7, Limit::MXSNV}};
    // Code of each vibronic sublevel: int(Ke + 50.5) 10000 + int(K + 50.5) 10 + (Kv + 2).
    GArray<std::int32_t, 1> ICODE{*this, "ICODE", {Limit::MXSNEV}};
    // Number in IFF of the vibrational sublevel of each vibronic sublevel.
    GArray<std::int32_t, 1> IND{*this, "IND", {Limit::MXSNEV}};
    // The seven codes of each final rovibronic operator.
    GArray<std::int32_t, 1> ICODLL{*this, "ICODLL", {Limit::MXOPH}};
    GArray<std::int32_t, 1> ICODLS{*this, "ICODLS", {Limit::MXOPH}};
    GArray<std::int32_t, 1> ICODRO{*this, "ICODRO", {Limit::MXOPH}};
    GArray<std::int32_t, 1> ICODSY{*this, "ICODSY", {Limit::MXOPH}};
    GArray<std::int32_t, 1> ICODVA{*this, "ICODVA", {Limit::MXOPH}};
    GArray<std::int32_t, 1> ICODVC{*this, "ICODVC", {Limit::MXOPH}};
    GArray<std::int32_t, 1> ICODVI{*this, "ICODVI", {Limit::MXOPH}};
    // NVIB(p, k, m): quantum number of mode m of level k of polyad index p (P(p-1)).
    GArray<std::int32_t, 3> NVIB{*this, "NVIB", {10, Limit::MXNIV, 6}};
};

}  // namespace vorn::brunzel
