// The sublevel lists of the dipole model builder: sigvi_ with the five list names of muform. "IFFS" and
// "IFFI" are the polyad lists of the top upper and top lower polyad (mod_com_dipomod, sized by MXSNV);
// "IKVA", "IKVC" and "IPK" the lists of one level (mod_com_sigvi, sized by MXSNB). Any other name stops
// the run with " !!! SIGVI  : STOP ON ERROR" and the name followed by " UNEXPECTED".
//
//     int nb = 0;
//     vorn::brunzel::sigvi_muform(m, {0, 0, 0, 1, 0, 0}, "IFFS", ns, nb);   // appends after entry ns
#pragma once

#include <array>
#include <string_view>

#include "packages/Brunzel/prog/mod/mod_main_muform.hpp"

namespace vorn::brunzel {

void sigvi_muform(mod_main_muform& m, const std::array<int, 6>& v, std::string_view name, int start, int& nb);

}  // namespace vorn::brunzel
