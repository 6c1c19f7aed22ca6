#include "common/diag/order.hpp"

namespace vorn {

void order_(std::int32_t n, const double* e, std::int32_t* k) {
    // 1-based views: E(i) = e[i-1], K(i) = k[i-1].
    auto E = [e](std::int32_t i) { return e[i - 1]; };
    auto K = [k](std::int32_t i) -> std::int32_t& { return k[i - 1]; };
    K(1) = 1;
    for (std::int32_t i = 2; i <= n; ++i) {
        const double v = E(i);
        std::int32_t pos = 1;
        if (!(v <= E(K(1)))) {
            std::int32_t lo = 1, hi = i;
            while (hi - lo != 1) {
                const std::int32_t mid = (lo + hi) / 2;
                if (v >= E(K(mid)))
                    lo = mid;
                else
                    hi = mid;
            }
            pos = hi;
        }
        for (std::int32_t q = i - 1; q >= pos; --q) K(q + 1) = K(q);
        K(pos) = i;
    }
}

}  // namespace vorn
