// mod_com_dipomod: levels of the two polyad sets, vibrational and vibronic sublevels of the two top
// polyads, and the final operator codes of the dipole model builder.
#pragma once

#include <cstdint>

#include "common/frame/module.hpp"

namespace vorn::brunzel {

struct mod_com_dipomod : DataModule {
    mod_com_dipomod() : DataModule("DIPOMOD") {}
    // Sublevel codes of all vibrational sublevels of the top lower polyad Pl and of the top upper
    // polyad Pu, level after level. Created under the bare labels "IFFI" and "IFFS".
    GArray<std::int32_t, 2> IFFI{*this, "IFFI", {7, Limit::MXSNV}, "IFFI"};
    GArray<std::int32_t, 2> IFFS{*this, "IFFS", {7, Limit::MXSNV}, "IFFS"};
    // Vibronic sublevel codes int(Ke + 50.5) 10000 + int(K + 50.5) 10 + (Kv + 2) of Pu and of Pl.
    GArray<std::int32_t, 1> ICODES{*this, "ICODES", {Limit::MXSNEV}};
    GArray<std::int32_t, 1> ICODEI{*this, "ICODEI", {Limit::MXSNEV}};
    // For each vibronic sublevel of Pu (Pl), the column of its vibrational sublevel in IFFS (IFFI).
    GArray<std::int32_t, 1> INDS{*this, "INDS", {Limit::MXSNEV}};
    GArray<std::int32_t, 1> INDI{*this, "INDI", {Limit::MXSNEV}};
    // The seven codes of each rovibronic dipole operator, in file order.
    GArray<std::int32_t, 1> ICODVI{*this, "ICODVI", {Limit::MXOPT}};
    GArray<std::int32_t, 1> ICODVC{*this, "ICODVC", {Limit::MXOPT}};
    GArray<std::int32_t, 1> ICODVA{*this, "ICODVA", {Limit::MXOPT}};
    GArray<std::int32_t, 1> ICODSY{*this, "ICODSY", {Limit::MXOPT}};
    GArray<std::int32_t, 1> ICODRO{*this, "ICODRO", {Limit::MXOPT}};
    GArray<std::int32_t, 1> ICODLS{*this, "ICODLS", {Limit::MXOPT}};
    GArray<std::int32_t, 1> ICODLL{*this, "ICODLL", {Limit::MXOPT}};
    // NVIBI(ip, n, m) / NVIBS(ip, n, m): quantum number of mode m of level n of polyad P(ip-1) of the
    // lower / upper set.
    GArray<std::int32_t, 3> NVIBI{*this, "NVIBI", {10, Limit::MXNIV, 6}};
    GArray<std::int32_t, 3> NVIBS{*this, "NVIBS", {10, Limit::MXNIV, 6}};
};

}  // namespace vorn::brunzel
