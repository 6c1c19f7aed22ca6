// The seven codes of a rovibronic operator, as the model builders produce them and the MH_ and MD_
// files list them (MhOperator and MdOperator are this record; the files pack rot and vib differently).
//
//     vorn::model::OperatorCodes op{.rot = 1020, .vib = 10022, .spin = 2, .orb = 2, .crea = 1, .anni = 1,
//                                   .sym = 222};
#pragma once

#include <cstdint>

namespace vorn::model {

struct OperatorCodes {
    std::int32_t rot = 0;   // rotational code
    std::int32_t vib = 0;   // vibronic code
    std::int32_t spin = 0;  // 110 degree + (label + 2)
    std::int32_t orb = 0;   // 110 degree + (label + 2)
    std::int32_t crea = 0;  // quanta code of the creation sublevel or level
    std::int32_t anni = 0;  // quanta code of the annihilation sublevel or level
    std::int32_t sym = 0;   // 100 (KC + 2) + 10 (KA + 2) + (Omega_v + 2); not written itself
    bool operator==(const OperatorCodes&) const = default;
};

}  // namespace vorn::model
