#include "common/coupling/irder.hpp"

#include <algorithm>

#include "common/coupling/c3v.hpp"
#include "common/diag/order.hpp"
#include "common/fio/format.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/stop.hpp"

namespace vorn {

void irder_(int n, std::span<const int> key, std::span<int> iord) {
    if (iord.empty()) return;
    iord[0] = 1;
    n = std::min({n, static_cast<int>(key.size()), static_cast<int>(iord.size())});
    if (n < 2) return;
    // The binary insertion placed a key not above the smallest so far in front and any other after every
    // placed key not above it: the rule of order_integers, which builds the same permutation in n log n.
    order_integers(n, key.data(), iord.data());
}

std::string kc_(int code) {
    if (code < 1 || code > 50) {
        Stop::message_only()({fio::format("(' !!! WRONG CALLING INTEGER ARGUMENT IN KC: ',I6)", code)});
    }
    if (code <= 9) return std::string(mod_com_sy::LKC[static_cast<std::size_t>(code - 1)]);
    return fio::format("(I3.3)", code);
}

void kc_(std::string& text, int code) { text = kc_(code); }

std::string kce_(int code) {
    if (code < 1 || code > 100) {
        Stop::message_only()({fio::format("(' !!! WRONG CALLING INTEGER ARGUMENT IN KCE: ',I6)", code)});
    }
    if (code <= 50) return kc_(code) + "  ";
    if (code <= 58) return std::string(mod_com_sy::LKCE[static_cast<std::size_t>(code - 51)]);
    return fio::format("(I3.3,'/2')", code - 50);
}

void kce_(std::string& text, int code) { text = kce_(code); }

}  // namespace vorn
