#include "common/coupling/irder.hpp"

#include <algorithm>

#include "common/coupling/c3v.hpp"
#include "common/fio/format.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/stop.hpp"

namespace vorn {

void irder_(int n, std::span<const int> key, std::span<int> iord) {
    if (iord.empty()) return;
    iord[0] = 1;
    n = std::min({n, static_cast<int>(key.size()), static_cast<int>(iord.size())});
    if (n < 2) return;
    // KEY(IORD(i)) with 1-based i.
    auto key_at = [&](int i) { return key[static_cast<std::size_t>(iord[static_cast<std::size_t>(i - 1)] - 1)]; };
    for (int m = 2; m <= n; ++m) {
        const int v = key[static_cast<std::size_t>(m - 1)];
        int p;
        if (v <= key_at(1)) {
            p = 1;
        } else {
            // Invariant: KEY(IORD(hi)) <= v < KEY(IORD(lo)), lo = m standing after the last entry.
            int hi = 1, lo = m;
            for (;;) {
                const int mid = (lo + hi) / 2;
                if (v < key_at(mid)) {
                    if (mid == hi + 1) {
                        p = mid;
                        break;
                    }
                    lo = mid;
                } else {
                    if (lo - mid == 1) {
                        p = lo;
                        break;
                    }
                    hi = mid;
                }
            }
        }
        for (int i = m - 1; i >= p; --i) iord[static_cast<std::size_t>(i)] = iord[static_cast<std::size_t>(i - 1)];
        iord[static_cast<std::size_t>(p - 1)] = m;
    }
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
