/*
 * Tabulates factorials as a mantissa and a decimal exponent that is a multiple of 4, so that
 * fact[i] * 10^kfac[i] = i!. Large products can then be formed without overflow. The table is
 * built once, on first use, through a function-local static. profb_ multiplies seven factorials,
 * divides by an eighth and returns the same mantissa and exponent pair.
 */
#include "common/coupling/facto.hpp"

namespace vorn {

namespace mod_com_fa {

namespace {
Table make_table() {
    Table t;
    t.fact[0] = 1.0;
    double r = 1.0;
    int e = 0;
    for (int i = 1; i <= kFactExtent; ++i) {
        r *= i;
        // At most one rescale happens per step. For example, 8! = 40320 is stored as r = 4.032
        // with e = 4.
        if (r >= 10000.0) {
            e += 4;
            r /= 10000.0;
        }
        t.fact[static_cast<std::size_t>(i)] = r;
        t.kfac[static_cast<std::size_t>(i)] = e;
    }
    return t;
}
}  // namespace

const Table& table() {
    static const Table t = make_table();
    return t;
}

}  // namespace mod_com_fa

void facto_() { (void)mod_com_fa::table(); }

void profb_(int n1, int n2, int n3, int n4, int n5, int n6, int n7, int& n8, double& r, int& e) {
    const auto& t = mod_com_fa::table();
    r = 1.0;
    e = 0;
    const int num[7] = {n1, n2, n3, n4, n5, n6, n7};
    for (int n : num) {
        // Any argument outside 0..kFactExtent makes the whole product 0.
        if (n < 0 || n > mod_com_fa::kFactExtent) {
            r = 0.0;
            return;
        }
        if (n > 0) {
            r *= t.fact[static_cast<std::size_t>(n)];
            e += t.kfac[static_cast<std::size_t>(n)];
        }
    }
    if (n8 < 0 || n8 > mod_com_fa::kFactExtent) {
        r = 0.0;
        return;
    }
    // A zero divisor is rewritten to 1 in the caller's variable, and the product is returned
    // undivided.
    if (n8 == 0) {
        n8 = 1;
        return;  // divisor 1! = 1
    }
    r /= t.fact[static_cast<std::size_t>(n8)];
    e -= t.kfac[static_cast<std::size_t>(n8)];
}

// n8 is passed by value here, so the rewrite of a zero divisor does not reach the caller.
FactProduct profb(int n1, int n2, int n3, int n4, int n5, int n6, int n7, int n8) {
    FactProduct p;
    profb_(n1, n2, n3, n4, n5, n6, n7, n8, p.r, p.e);
    return p;
}

}  // namespace vorn
