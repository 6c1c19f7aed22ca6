#include "common/diag/order.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace vorn {

namespace {

// Up to this many values the insertion itself is the quicker way to the same permutation.
constexpr std::int32_t kInsertionUpTo = 16;

// The order by insertion: value i goes to the front when it is not above the first placed value, otherwise
// after the last placed value it is not below (found by binary search), the entries behind it moving one
// place back. About n^2/4 moves, so kept for short lists and for reals with a NaN among them, where it
// alone defines the result.
template <class T>
void order_by_insertion(std::int32_t n, const T* e, std::int32_t* k) {
    // 1-based views: E(i) = e[i-1], K(i) = k[i-1].
    auto E = [e](std::int32_t i) { return e[i - 1]; };
    auto K = [k](std::int32_t i) -> std::int32_t& { return k[i - 1]; };
    K(1) = 1;
    for (std::int32_t i = 2; i <= n; ++i) {
        const T v = E(i);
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

// When every value compares, the insertion keeps its placed list ascending, and value i goes either to
// the front (it is not above the lowest of values 1..i-1) or after every placed value not above it. Among
// equal values x, those sent to the front all come before the first value below x and each lands in front
// of the equals placed before it; every later x follows all placed equals. So equals end up as: those
// sent to the front by descending index, then the others by ascending index. That is the ascending order
// of the pair (value, tie) with tie = -i for a value sent to the front and +i otherwise; the pairs are all
// distinct, so one sort on them gives exactly the insertion's permutation in n log n.
template <class T>
void order_by_sort(std::int32_t n, const T* e, std::int32_t* k) {
    struct Key {
        T value;
        std::int32_t tie;
    };
    std::vector<Key> keys(static_cast<std::size_t>(n));
    T lowest = e[0];
    keys[0] = {e[0], -1};
    for (std::int32_t i = 2; i <= n; ++i) {
        const T v = e[i - 1];
        const bool to_front = v <= lowest;
        if (to_front) lowest = v;
        keys[static_cast<std::size_t>(i - 1)] = {v, to_front ? -i : i};
    }
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        return a.value < b.value || (a.value == b.value && a.tie < b.tie);
    });
    for (std::int32_t i = 0; i < n; ++i) k[i] = std::abs(keys[static_cast<std::size_t>(i)].tie);
}

}  // namespace

void order_(std::int32_t n, const double* e, std::int32_t* k) {
    if (n <= kInsertionUpTo || std::any_of(e, e + n, [](double v) { return std::isnan(v); }))
        order_by_insertion(n, e, k);
    else
        order_by_sort(n, e, k);
}

void order_integers(std::int32_t n, const std::int32_t* e, std::int32_t* k) {
    if (n <= kInsertionUpTo)
        order_by_insertion(n, e, k);
    else
        order_by_sort(n, e, k);
}

}  // namespace vorn
