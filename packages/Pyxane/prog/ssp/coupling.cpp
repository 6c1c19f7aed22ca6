/*
 * Supplies the C3v side of the integer-label coupling chain: the species rule kctr_, the
 * subduction values vkcs_, and isoscalar factors. Each isoscalar factor is a coupling coefficient
 * divided by a 3K or 3C symbol, taken at the first component triple where their product is not
 * negligible. The 6K, 9K, coupling-coefficient and 3C routines hand troik_ and vkcs_ to shared
 * generic code, so every result rests on the table that caltroik_ fills. 3C symbols with small
 * labels and isoscalar factors are kept in caches until clear_coupling_caches runs, which
 * caltroik_ does on each refill.
 */
#include "packages/Pyxane/prog/ssp/coupling.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "common/coupling/c3v.hpp"
#include "common/coupling/facto.hpp"
#include "common/coupling/o2.hpp"
#include "common/coupling/tables.hpp"
#include "packages/Pyxane/prog/ssp/com3k.hpp"

namespace vorn::alelem {

using coupling::nint;

namespace {

// Also right for negative n, where n % 2 is -1.
bool is_odd(int n) { return n % 2 != 0; }

// The 3C symbols and the O(2) > C3v isoscalar factors of this run, each computed once from the 3K table
// and kept until the table is filled again.
struct Saved {
    double value = 0.0;
    int flag = 0;
};
struct Caches {
    // One slot for each c in 0..6 and m in 0..2, 7^3 * 3^3 = 9261 in all; a slot stays empty until
    // it is first asked for.
    std::array<std::optional<Saved>, 7 * 7 * 7 * 3 * 3 * 3> troic;
    std::unordered_map<std::uint64_t, Saved> kiv3c;
};
Caches& caches() {
    static Caches c;
    return c;
}

}  // namespace

void clear_coupling_caches() {
    caches().troic.fill(std::nullopt);
    caches().kiv3c.clear();
}

// A k above J is absent. The labels 0 and -1 carry only A1 for even J and only A2 for odd J. A
// positive k that is a multiple of 3 gives A1 or A2, and any other positive k gives E. So kctr_(4,
// 3, 2) is true and kctr_(4, 3, 3) is false.
bool kctr_(double j, double k, int c) {
    if (k > j) return false;
    if (k == 0.0) return c == 1 && !is_odd(nint(j));
    if (k == -1.0) return c == 2 && is_odd(nint(j));
    if (!(k > 0.0)) return false;
    return nint(k) % 3 == 0 ? (c == 1 || c == 2) : c == 3;
}

void vkcs_(double j, double k, int& n, int c_species, int& c, double& value, int& flag) {
    value = 0.0;
    flag = 0;
    if (k <= 0.0) n = 1;
    if (c_species == 1) c = 1;
    if (c_species == 2) c = 2;
    if (!kctr_(j, k, c_species)) return;
    if (k == 0.0) {
        if (c_species == 1) value = 1.0;
        return;
    }
    if (k == -1.0) {
        if (c_species == 2) value = 1.0;
        return;
    }
    if (n != c || (n != 1 && n != 2)) return;
    // The value follows nint(k) mod 6. For k = 4 with n = c = 1 it is 1.0 with flag 0; with n = c
    // = 2 it is -1.0 with flag 1.
    switch (nint(k) % 6) {
        case 0:
        case 3:
            if (c_species == 1 && n == 1) value = 1.0;
            if (c_species == 2 && n == 2) {
                value = -1.0;
                flag = 1;
            }
            return;
        case 1: value = n == 1 ? -1.0 : 1.0; break;
        case 2: value = 1.0; break;
        case 4: value = n == 1 ? 1.0 : -1.0; break;
        case 5: value = -1.0; break;
        default: return;
    }
    flag = n == 2 ? 1 : 0;
}

void ksu2cv_(double j1, double j2, double j3, double k1, double k2, double k3, double& value, int& flag) {
    value = 0.0;
    flag = 0;
    if (!ktr_(k1, k2, k3)) return;
    // Components are tried in ascending order, and the first triple whose product reaches 1e-6
    // decides the result; if none reaches it, the result stays 0.
    for (int u1 = 1; u1 <= idimk_(k1); ++u1)
        for (int u2 = 1; u2 <= idimk_(k2); ++u2)
            for (int u3 = 1; u3 <= idimk_(k3); ++u3) {
                double v;
                int iv;
                troik_(k1, k2, k3, u1, u2, u3, v, iv);
                const double f = pyxane::fjks_(j1, k1, u1, j2, k2, u2, j3, k3, u3);
                if (std::fabs(v * f) >= 1e-6) {
                    value = f / v;
                    if (iv == 1) {
                        value = -f / v;
                        flag = 1;
                    }
                    return;
                }
            }
}

void six6k_(double k1, double k2, double k3, double k4, double k5, double k6, double& value, int& flag) {
    // Like the 9K and coupling-coefficient routines below, this reads the 3K table through troik_,
    // which gives zeros until caltroik_ has filled it.
    six6k_with(troik_, SixKPhase::zero_minus_as_zero, k1, k2, k3, k4, k5, k6, value, flag);
}

void nf9k_(double k1, double k2, double k3, double k4, double k5, double k6, double k7, double k8, double k9,
           double& value, int& flag) {
    nf9k_with(troik_, k1, k2, k3, k4, k5, k6, k7, k8, k9, value, flag);
}

void fkcl_(double k1, double k2, double k3, int c1, int c2, int c3, int m1, int m2, int m3, double& value,
           int& flag) {
    fkcl_with(troik_, vkcs_, k1, k2, k3, c1, c2, c3, m1, m2, m3, value, flag);
}

void troic_(int c1, int c2, int c3, int m1, int m2, int m3, double& value, int& flag) {
    auto in = [](int x, int hi) { return x >= 0 && x <= hi; };
    // Labels outside the cached ranges are computed again on every call.
    if (!(in(c1, 6) && in(c2, 6) && in(c3, 6) && in(m1, 2) && in(m2, 2) && in(m3, 2))) {
        troic_with(troik_, vkcs_, c1, c2, c3, m1, m2, m3, value, flag);
        return;
    }
    // Mixed-radix index: (3, 3, 3, 1, 1, 1) gives slot 4630.
    auto& slot = caches().troic[static_cast<std::size_t>(((((c1 * 7 + c2) * 7 + c3) * 3 + m1) * 3 + m2) * 3 + m3)];
    if (!slot) {
        Saved v;
        troic_with(troik_, vkcs_, c1, c2, c3, m1, m2, m3, v.value, v.flag);
        slot = v;
    }
    value = slot->value;
    flag = slot->flag;
}

namespace {

// Integer-label variant: F / T carries the F coefficient's flag alone, as alelem's element formula takes it.
void kiv3c_integer_computed(double k1, double k2, double k3, int c1, int c2, int c3, double& value, int& flag) {
    value = 0.0;
    flag = 0;
    if (!kictr_(k1, c1) || !kictr_(k2, c2) || !kictr_(k3, c3)) return;
    int a1, b1, s1, a2, b2, s2, a3, b3, s3;
    limc_(c1, a1, b1, s1);
    limc_(c2, a2, b2, s2);
    limc_(c3, a3, b3, s3);
    for (int m1 = a1; m1 <= b1; ++m1)
        for (int m2 = a2; m2 <= b2; ++m2)
            for (int m3 = a3; m3 <= b3; ++m3) {
                double f, t;
                int ff, ft;
                fkcl_(k1, k2, k3, c1, c2, c3, m1, m2, m3, f, ff);
                troic_(c1, c2, c3, m1, m2, m3, t, ft);
                if (std::fabs(t * f) >= 1e-6) {
                    value = f / t;
                    flag = ff;
                    return;
                }
            }
}

}  // namespace

void kiv3c_(double k1, double k2, double k3, int c1, int c2, int c3, double& value, int& flag) {
    coupling::Key key;
    for (double k : {k1, k2, k3}) key.twice(k, 12);
    for (int c : {c1, c2, c3}) key.index(c, 3);
    // Arguments the key cannot encode are computed on every call and never cached.
    if (!key.ok()) {
        kiv3c_integer_computed(k1, k2, k3, c1, c2, c3, value, flag);
        return;
    }
    auto [it, fresh] = caches().kiv3c.try_emplace(key.value());
    // try_emplace leaves a zero entry that is filled only on first insertion, so a repeated
    // argument set reuses the stored value and flag.
    if (fresh) kiv3c_integer_computed(k1, k2, k3, c1, c2, c3, it->second.value, it->second.flag);
    value = it->second.value;
    flag = it->second.flag;
}

}  // namespace vorn::alelem
