#include "packages/Brunzel/prog/ssp/sigvi_muform.hpp"

#include "common/fio/text.hpp"
#include "common/reduced/sigvi.hpp"

namespace vorn::brunzel {

void sigvi_muform(mod_main_muform& m, const std::array<int, 6>& v, std::string_view name, int start, int& nb) {
    const std::string_view key = fio::trim(name);
    // The shared routine knows one polyad list, "IFF": it is bound to IFFS or IFFI here.
    if (key == "IFFS") {
        sigvi_(v, "IFF", start, nb, m.upper);
    } else if (key == "IFFI") {
        sigvi_(v, "IFF", start, nb, m.lower);
    } else if (key == "IKVA" || key == "IKVC" || key == "IPK") {
        sigvi_(v, key, start, nb, m.upper);
    } else {
        sigvi_unexpected(name);
    }
}

}  // namespace vorn::brunzel
