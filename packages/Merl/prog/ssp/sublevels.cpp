// Sublevel lists of an octahedral XY6 level and the vibrational reduced matrix element.
#include "packages/Merl/prog/ssp/sublevels.hpp"

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/cubic/octahedral.hpp"
#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/reduced/sigvi.hpp"
#include "packages/Merl/prog/ssp/oscillator.hpp"

namespace vorn::merl {

namespace {

using cubic::mod_com_sy::DC;
using cubic::mod_com_sy::PC;

// The binding made by bind_sigvi_lists, read by both sigvi_ and elmr_. Until it is bound, its
// pointers are null and grow is empty, so sigvi_ throws.
SigviLists g_lists;

using Sublevel = std::array<std::int32_t, 8>;

// One mode's functions as listed by tcube_: words 10000 v + 1000 l + 100 n + 10 C + p, and species C.
struct ModeList {
    // Each tcube_ code is shifted one decimal place and the mode parity is put in the last digit.
    // species keeps the last digit of the code.
    std::vector<std::int32_t> words;
    std::vector<int> species;
    int parity = 1;
};

// Lists the functions of mode k with v quanta. Only the first count entries of codes, as reported
// by tcube_, are used.
ModeList mode_list(int k, int v) {
    ModeList m;
    int count = 0;
    std::vector<int> codes;
    tcube_(k, v, count, codes, m.parity);
    for (int i = 0; i < count; ++i) {
        m.words.push_back(codes[static_cast<std::size_t>(i)] * 10 + m.parity);
        m.species.push_back(codes[static_cast<std::size_t>(i)] % 10);
    }
    return m;
}

// The species of a x b in ascending order.
std::vector<int> product(int a, int b) {
    int n = 0;
    std::array<int, 4> l{};
    cubic::multd_(a, b, n, l);
    // multd_ reports n species. The rest of the four-slot array is dropped.
    return std::vector<int>(l.begin(), l.begin() + n);
}

}  // namespace

void bind_sigvi_lists(const SigviLists& lists) { g_lists = lists; }

void sigvi_(const int* v, std::string_view name, int start, int& count) {
    // count is reset first, so the early return for an out-of-range quantum number leaves it at 0
    // and writes nothing.
    count = 0;
    const std::string_view key = fio::trim(name);
    SublevelTable* list = nullptr;
    // The default limit serves IKVC, IKVA and IPK. IFFS and IFFI switch to MXSNV.
    Limit limit = Limit::MXSNB;
    if (key == "IFFS") {
        list = g_lists.IFFS;
        limit = Limit::MXSNV;
    } else if (key == "IFFI") {
        list = g_lists.IFFI;
        limit = Limit::MXSNV;
    } else if (key == "IKVC") {
        list = g_lists.IKVC;
    } else if (key == "IKVA") {
        list = g_lists.IKVA;
    } else if (key == "IPK") {
        list = g_lists.IPK;
    } else {
        sigvi_unexpected(name);
    }
    // This runs before the quantum-number check, so an unbound call throws even for a level that
    // has no sublevel.
    if (list == nullptr || !g_lists.grow) throw std::logic_error("sigvi_: sublevel lists not bound");
    for (int k = 0; k < 6; ++k)
        if (v[k] < 0 || v[k] > 9) return;

    // Mode 1 has one function; modes 2..6 as listed.
    const std::int32_t w1 = 10000 * v[0] + 11;
    const ModeList m2 = mode_list(2, v[1]), m3 = mode_list(3, v[2]), m4 = mode_list(4, v[3]),
                   m5 = mode_list(5, v[4]), m6 = mode_list(6, v[5]);
    const int p3 = m3.parity, p34 = cubic::mulgu_(p3, m4.parity), p346 = cubic::mulgu_(p34, m6.parity);
    // The parity word takes p3, p34 twice, then p346, all from the running gu products of modes 3,
    // 4 and 6.
    const std::int32_t w8 = 10000 + 1000 * p3 + 100 * p34 + 10 * p34 + p346;

    int pos = start;
    // Positions run from start + 1. The list grows whenever a new position passes the current
    // limit in mod_par_qzr.
    auto store = [&](const Sublevel& s) {
        ++pos;
        if (pos > mod_par_qzr[limit]) g_lists.grow(limit);
        for (int i = 0; i < 8; ++i) (*list).at(i + 1, pos) = s[static_cast<std::size_t>(i)];
    };

    // Every function of every mode is combined with every species of the running coupled product.
    // A product with several species gives one sublevel for each, and word 7 records the chain of
    // species chosen.
    for (std::size_t i2 = 0; i2 < m2.words.size(); ++i2) {
        const int c2 = m2.species[i2];
        for (std::size_t i3 = 0; i3 < m3.words.size(); ++i3) {
            for (const int c123 : product(c2, m3.species[i3])) {
                for (std::size_t i4 = 0; i4 < m4.words.size(); ++i4) {
                    for (const int c1234 : product(c123, m4.species[i4])) {
                        for (std::size_t i5 = 0; i5 < m5.words.size(); ++i5) {
                            for (const int c12345 : product(c1234, m5.species[i5])) {
                                for (std::size_t i6 = 0; i6 < m6.words.size(); ++i6) {
                                    for (const int c123456 : product(c12345, m6.species[i6])) {
                                        store({w1, m2.words[i2], m3.words[i3], m4.words[i4], m5.words[i5],
                                               m6.words[i6],
                                               10000 * c2 + 1000 * c123 + 100 * c1234 + 10 * c12345 + c123456,
                                               w8});
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    // The number added is counted from start, not from 1.
    count = pos - start;
}

double elmr_(const std::int32_t* s1, const std::int32_t* s2, const std::int32_t* s3, const std::int32_t* s4,
             int gamma) {
    // Own copies: listing the intermediate level may grow the list that holds the arguments.
    Sublevel b{}, c{}, a{}, k{};
    for (int i = 0; i < 8; ++i) {
        b[static_cast<std::size_t>(i)] = s1[i];
        c[static_cast<std::size_t>(i)] = s2[i];
        a[static_cast<std::size_t>(i)] = s3[i];
        k[static_cast<std::size_t>(i)] = s4[i];
    }
    // A species outside 1..5 gives 0 without decoding any word.
    if (gamma < 1 || gamma > 5) return 0.0;

    // Every mode function must exist (in its rotation-group species).
    std::array<std::array<int, 6>, 4> v{};
    const std::array<const Sublevel*, 4> subs = {&b, &c, &a, &k};
    for (std::size_t j = 0; j < 4; ++j) {
        for (int m = 0; m < 6; ++m) {
            int vv = 0, l = 0, n = 0, cc = 0, p = 0;
            vlnc_((*subs[j])[static_cast<std::size_t>(m)], vv, l, n, cc, p);
            // Mode 1 is checked as type 1, mode 2 as type 2 and modes 3..6 as type 3.
            const int type = m == 0 ? 1 : (m == 1 ? 2 : 3);
            int cr = cc;
            // For modes 5 and 6 with odd v, ipsi_ receives the first species of C x 2 in place of
            // C.
            if ((m == 4 || m == 5) && vv % 2 != 0 && cc >= 1 && cc <= 5) {
                int cnt = 0;
                std::array<int, 4> lst{};
                cubic::multd_(cc, 2, cnt, lst);
                cr = lst[0];
            }
            if (!ipsi_(type, vv, l, n, cr)) return 0.0;
            v[j][static_cast<std::size_t>(m)] = vv;
        }
    }
    // The intermediate level: reached from the ket by the annihilation part and from the bra by taking
    // the creation part off.
    std::array<int, 6> vk{};
    // The intermediate quanta must agree from both sides: bra minus creation equals ket minus
    // annihilation for each mode. A mismatch or a negative count makes the element 0.
    for (std::size_t m = 0; m < 6; ++m) {
        vk[m] = v[0][m] - v[1][m];
        if (vk[m] != v[3][m] - v[2][m] || vk[m] < 0) return 0.0;
    }
    const int c1 = b[6] % 10, c2 = c[6] % 10, c3 = a[6] % 10, c4 = k[6] % 10;
    for (const int cc : {c1, c2, c3, c4})
        if (cc < 1 || cc > 5) return 0.0;
    // Phase factors of the four sublevel species times sqrt(DC[gamma]). These are constant over
    // the sum below.
    const double f0 = PC[c2] * PC[c3] * PC[c1] * PC[c4] * std::sqrt(DC[gamma]);

    int count = 0;
    // IPK is refilled from position 1, and the loop then reads the freshly listed sublevels from
    // IPK.
    sigvi_(vk.data(), "IPK", 0, count);
    double sum = 0.0;
    for (int i = 1; i <= count; ++i) {
        Sublevel mid{};
        for (int w = 0; w < 8; ++w) mid[static_cast<std::size_t>(w)] = g_lists.IPK->at(w + 1, i);
        const int ck = mid[6] % 10;
        // The intermediate sublevel enters the coefficient only through its species ck. A zero
        // coefficient, or a zero upward element, skips the second e1to6_ call.
        const double six = cubic::sxc_(c2, c3, gamma, c4, c1, ck);
        if (six == 0.0) continue;
        const double up = e1to6_(1, b.data(), c.data(), mid.data());
        if (up == 0.0) continue;
        sum += f0 * six * up * e1to6_(-1, mid.data(), a.data(), k.data());
    }
    return sum;
}

}  // namespace vorn::merl
