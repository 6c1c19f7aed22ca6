/*
 * Builds and searches the table of O(2) 3K coefficients used by the polarizability elements.
 * caltroik_ walks every label triple from -1 to kmax that ktr_ allows, and each component triple
 * within it, computes the entry with troik1_ and stores it under its key3k key. troik_ then finds
 * an entry by bisection on those keys. The walk runs in the same order as the key's digit groups,
 * so the keys come out ascending, which the bisection needs.
 */
#include "packages/Pyxane/prog/ssp/com3k.hpp"

#include <cmath>

#include "common/coupling/o2.hpp"
#include "common/frame/run.hpp"
#include "packages/Pyxane/prog/ssp/coupling.hpp"

namespace vorn::alelem {

namespace {
constexpr double kSqrt2 = 1.4142135623730951;
}  // namespace

// One table per process, built on first use; caltroik_ refills it in place.
mod_com_com3k& com3k() {
    static mod_com_com3k table;
    return table;
}

// Keys stay ascending in walk order only while each k + 1 is below 1000 and each u below 10; for
// example (1, 1, 2, 1, 1, 1) gives 2002003111.
std::int64_t key3k(double k1, double k2, double k3, int u1, int u2, int u3) {
    return static_cast<std::int64_t>(k1 + 1.0) * 1000000000LL + static_cast<std::int64_t>(k2 + 1.0) * 1000000LL +
           static_cast<std::int64_t>(k3 + 1.0) * 1000LL + u1 * 100LL + u2 * 10LL + u3;
}

void troik1_(double k1, double k2, double k3, int u1, int u2, int u3, double& value, int& flag) {
    value = 0.0;
    flag = 0;
    if (!ktr_(k1, k2, k3)) return;
    const double j1 = std::fabs(k1), j2 = std::fabs(k2), j3 = std::fabs(k3);
    const double f = pyxane::fjks_(j1, k1, u1, j2, k2, u2, j3, k3, u3);
    const double n = pyxane::njk_(j1, k1, j2, k2, j3, k3);
    if (!(n > 0.0)) return;  // no function carries these labels
    value = f / std::sqrt(n);
    if (k3 > 0.0) value *= kSqrt2;
    flag = pyxane::epsjk2_(j1, k1, j2, k2, j3, k3) <= 0.0 ? 1 : 0;
}

// Must visit exactly the triples that caltroik_ visits, because caltroik_ sizes the vectors by
// this count and then writes by index without a bound check.
std::int64_t count3k(int kmax) {
    std::int64_t n = 0;
    for (int k1 = -1; k1 <= kmax; ++k1)
        for (int k2 = -1; k2 <= kmax; ++k2)
            for (int k3 = -1; k3 <= kmax; ++k3)
                if (ktr_(k1, k2, k3)) n += idimk_(k1) * idimk_(k2) * idimk_(k3);
    return n;
}

void caltroik_(int kmax) {
    mod_com_com3k& t = com3k();
    // The cached 3C symbols and isoscalar factors are derived from this table, so they are dropped
    // before it changes.
    clear_coupling_caches();
    t.NB3KK = 0;
    const std::size_t n = static_cast<std::size_t>(count3k(kmax));
    t.I3K.assign(n, 0);
    t.II3K.assign(n, 0);
    t.V3K.assign(n, 0.0);
    for (int k1 = -1; k1 <= kmax; ++k1)
        for (int k2 = -1; k2 <= kmax; ++k2)
            for (int k3 = -1; k3 <= kmax; ++k3) {
                if (!ktr_(k1, k2, k3)) continue;
                for (int u1 = 1; u1 <= idimk_(k1); ++u1)
                    for (int u2 = 1; u2 <= idimk_(k2); ++u2)
                        for (int u3 = 1; u3 <= idimk_(k3); ++u3) {
                            const std::size_t m = static_cast<std::size_t>(t.NB3KK);
                            troik1_(k1, k2, k3, u1, u2, u3, t.V3K[m], t.II3K[m]);
                            t.I3K[m] = key3k(k1, k2, k3, u1, u2, u3);
                            ++t.NB3KK;
                        }
            }
    debug_("CALTROIK  => NB3KK=", t.NB3KK);
}

void troik_(double k1, double k2, double k3, int u1, int u2, int u3, double& value, int& flag) {
    value = 0.0;
    flag = 0;
    const mod_com_com3k& t = com3k();
    if (t.NB3KK < 1) return;
    const std::int64_t key = key3k(k1, k2, k3, u1, u2, u3);
    const std::int64_t* k = t.I3K.data();
    std::int32_t lo = 1, hi = t.NB3KK, m = 0;
    if (key < k[0] || key > k[hi - 1]) return;
    // The bisection's midpoint rounds down and never reaches hi, so the last key is tested here
    // instead.
    if (key == k[hi - 1]) {
        m = hi;
    } else {
        for (;;) {
            const std::int32_t mid = (hi + lo) / 2;
            if (k[mid - 1] == key) {
                m = mid;
                break;
            }
            if (hi - lo == 1) return;
            if (k[mid - 1] > key)
                hi = mid;
            else
                lo = mid;
        }
    }
    value = t.V3K[static_cast<std::size_t>(m - 1)];
    flag = t.II3K[static_cast<std::size_t>(m - 1)];
}

}  // namespace vorn::alelem
