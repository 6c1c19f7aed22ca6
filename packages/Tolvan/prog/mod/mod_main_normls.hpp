// mod_main_normls: growth module of the normal-equation adjustment. alloc_all creates the arrays of
// mod_com_normls at MXOPH and MXFI; resize_mxoph and resize_mxfi each compute the new limit with the
// growth rule (mxres), grow every array whose extent involves it, then store it.
//
//     vorn::tolvan::mod_main_normls m;
//     m.alloc_all();                                                    // first action of the program
//     m.number_operators_to(i);                                         // operator number i of the list
//     m.grow_mxoph_to(n);                                               // n fitted parameters
//     if (c > m.normls.mxfi) m.resize_mxfi();                           // normal-equations file c
//     m.normls.ACBNS(k, j) += ...;
#pragma once

#include <cstdint>

#include "packages/Tolvan/prog/mod/mod_com_normls.hpp"

namespace vorn::tolvan {

struct mod_main_normls {
    mod_com_normls normls;

    mod_main_normls() = default;
    mod_main_normls(const mod_main_normls&) = delete;
    mod_main_normls& operator=(const mod_main_normls&) = delete;

    void alloc_all();
    void resize_mxoph();
    void resize_mxfi();
    // Repeated resize_mxoph until MXOPH is at least count.
    void grow_mxoph_to(std::int32_t count);
    // IXCL grown by the growth rule, from its extent, until it holds operator number i; MXOPH and the
    // tables it sizes stay as they are.
    void number_operators_to(std::int32_t i);
};

}  // namespace vorn::tolvan
