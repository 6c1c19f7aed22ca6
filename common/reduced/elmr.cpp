#include "common/reduced/elmr.hpp"

#include <cmath>
#include <cstdlib>

#include "common/coupling/o2.hpp"

namespace vorn {

namespace {

// Quanta and angular momentum of every mode are those of an oscillator state.
bool valid(const SublevelCode& s) {
    for (int m = 1; m <= 6; ++m) {
        int v = 0, l = 0;
        vlnc_(s[static_cast<std::size_t>(m - 1)], v, l);
        if (v < 0) return false;
        if (m <= 3) {
            if (l != 0) return false;
        } else if (l < 0 || l > v || (v - l) % 2 != 0) {
            return false;
        }
    }
    return true;
}

int quanta(const SublevelCode& s, int m) { return s[static_cast<std::size_t>(m - 1)] / 10; }

// Total vibrational label K and the units digit K + 2 of code 7.
int units(const SublevelCode& s) { return s[6] % 10; }
int label(const SublevelCode& s) { return units(s) - 2; }

}  // namespace

double elmr_(const SublevelCode& bra, const SublevelCode& c, const SublevelCode& a, const SublevelCode& ket,
             int omega, SigviLists& lists) {
    if (!valid(bra) || !valid(c) || !valid(a) || !valid(ket)) return 0.0;
    std::array<int, 6> w{};
    for (int m = 1; m <= 6; ++m) {
        const int wm = quanta(bra, m) - quanta(c, m);
        if (wm != quanta(ket, m) - quanta(a, m) || wm < 0) return 0.0;
        w[static_cast<std::size_t>(m - 1)] = wm;
    }
    int nk = 0;
    sigvi_(w, "IPK", 0, nk, lists);
    if (nk == 0) return 0.0;
    double phi = (std::abs(units(bra) + units(c) + units(a) + units(ket)) % 2 == 0) ? 1.0 : -1.0;
    if (omega >= 1) phi *= std::sqrt(2.0);
    double sum = 0.0;
    for (int i = 1; i <= nk; ++i) {
        SublevelCode k{};
        for (int p = 0; p < 7; ++p) k[static_cast<std::size_t>(p)] = lists.sigvi.IPK(p + 1, i);
        // The 6K symbol first: an intermediate sublevel that fails its triangle rules adds nothing.
        double wk = 0.0;
        int flag = 0;
        six6k_(label(c), label(a), omega, label(ket), label(bra), label(k), wk, flag);
        if (wk == 0.0) continue;
        const double x = e1to6_(1, bra, c, k);
        const double y = e1to6_(-1, k, a, ket);
        sum += phi * wk * x * y;
    }
    return sum;
}

}  // namespace vorn
