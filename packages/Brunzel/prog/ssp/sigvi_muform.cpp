#include "packages/Brunzel/prog/ssp/sigvi_muform.hpp"

#include "common/fio/textfile.hpp"
#include "common/frame/stop.hpp"

namespace vorn::brunzel {

void sigvi_muform(mod_main_muform& m, const std::array<int, 6>& v, std::string_view name, int start, int& nb) {
    std::string_view key = name;
    while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
    // The shared routine knows one polyad list, "IFF": it is bound to IFFS or IFFI here.
    if (key == "IFFS") {
        sigvi_(v, "IFF", start, nb, m.upper);
    } else if (key == "IFFI") {
        sigvi_(v, "IFF", start, nb, m.lower);
    } else if (key == "IKVA" || key == "IKVC" || key == "IPK") {
        sigvi_(v, key, start, nb, m.upper);
    } else {
        fio::print("(' !!! SIGVI  : STOP ON ERROR'   ,/,   '              ',A,' UNEXPECTED'   )", name);
        stop_run();
    }
}

}  // namespace vorn::brunzel
