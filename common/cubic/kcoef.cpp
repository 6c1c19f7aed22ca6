#include "common/cubic/kcoef.hpp"

#include <array>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <vector>

#include "common/coupling/irder.hpp"
#include "common/coupling/tables.hpp"
#include "common/cubic/gcoef.hpp"
#include "common/cubic/octahedral.hpp"
#include "common/fio/format.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/run.hpp"
#include "common/frame/stop.hpp"
#include "common/reduced/oscillator.hpp"

namespace vorn::cubic {

namespace {

constexpr int A1 = 1, A2 = 2, E = 3, F1 = 4, F2 = 5;
constexpr int kMaxJ = 9;              // every field of a table key is one decimal digit
constexpr double kKeepThreshold = 1e-10;

// The table that calkm_ filled last, read by xmkub_ without a table argument.
const mod_com_ckmo* g_last_table = nullptr;

int jkey(int j1, int j2, int j3, int g1, int g2, int g3) {
    return j1 * 100000 + j2 * 10000 + j3 * 1000 + g1 * 100 + g2 * 10 + g3;
}

int ckey(int c1, int c2, int c3, int n1, int n2, int n3) {
    return c1 * 100000 + c2 * 10000 + c3 * 1000 + n1 * 100 + n2 * 10 + n3;
}

// Position (from 1) of key among the ascending keys a(first..last); 0 when absent.
template <class Array>
int bisect(const Array& a, int first, int last, int key) {
    if (last < first || key < a(first) || key > a(last)) return 0;
    if (a(last) == key) return last;
    int lo = first, hi = last;  // a(lo) <= key < a(hi)
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (a(mid) == key) return mid;
        if (a(mid) < key)
            lo = mid;
        else
            hi = mid;
    }
    return a(lo) == key ? lo : 0;
}

// Tables of the factors of the F coefficients (TableMode::off in common/coupling/tables.hpp computes every
// factor afresh): the G coefficients of one (J, N, C, sigma) at every projection, and the 3j coefficients
// of one (J1, J2, J3) at every pair of projections. A K coefficient between two functions of a large J
// sums over O(J) projections, and the same G and 3j coefficients serve every pair of functions of that J,
// so each is computed once and read back. Each value is the one gjcms_ or troij_ returns.
//
// The projections run over |M| <= max(J, 2), the largest that mmaxs_ gives. The tables of the last
// kKeptJ values of J met (and the last kKeptTriples triples) are kept; older ones are dropped, so a run
// that goes through J = 0 .. JMAX holds the tables of the small J of the operators and of the current J.
constexpr int kKeptJ = 16;
constexpr int kKeptTriples = 32;

int half_range(int j) { return std::max(j, 2); }

// G coefficients of (J, N, C, sigma), M = -half_range(J) .. half_range(J), each computed on first use.
class GRow {
public:
    GRow(int j, int n, int c, int s)
        : j_(j), n_(n), c_(c), s_(s), half_(half_range(j)), g_(static_cast<std::size_t>(2 * half_ + 1)) {}
    // gjcms_ at projection m.
    void at(int m, double& g, int& iph) {
        if (m < -half_ || m > half_) {  // beyond |M| <= J, as gjcms_
            g = 0.0;
            iph = -1;
            return;
        }
        Entry& e = g_[static_cast<std::size_t>(m + half_)];
        if (e.iph == kUnknown) {
            gjcms_(j_, m, n_, c_, s_, e.g, e.iph);
            ++computed_;
        }
        g = e.g;
        iph = e.iph;
    }
    std::size_t computed() const { return computed_; }
    std::size_t bytes() const { return g_.size() * sizeof(Entry); }

private:
    static constexpr int kUnknown = -2;  // gjcms_ gives -1, 0 or 1
    struct Entry {
        double g = 0.0;
        int iph = kUnknown;
    };
    int j_, n_, c_, s_, half_;
    std::vector<Entry> g_;
    std::size_t computed_ = 0;
};

// The rows of the last kKeptJ values of J, each row built whole on first use.
class GRows : public coupling::detail::TableBase {
public:
    GRows() : coupling::detail::TableBase("gjcms_") { set_at_.fill(-1); }
    ~GRows() override { report(size()); }

    // The row of (j, n, c, s), or nullptr for labels no row is kept for.
    GRow* row(int j, int n, int c, int s) {
        if (j < 0 || j > mod_com_lg::MXJG || n < 0 || n > 99 || c < 1 || c > 5 || s < 1 || s > 3) return nullptr;
        if (loads_ != mod_com_lg::LOADS) {  // new G tables: every row is stale
            for (Set& set : sets_) retire(set);
            set_at_.fill(-1);
            loads_ = mod_com_lg::LOADS;
        }
        Set& set = set_of(j);
        std::unique_ptr<GRow>& r = set.rows[static_cast<std::size_t>((n * 8 + c) * 4 + s)];
        if (!r) r = std::make_unique<GRow>(j, n, c, s);
        return r.get();
    }

    // Entries computed over the run; bytes held now.
    coupling::TableSize size() const override {
        std::size_t computed = retired_, bytes = 0;
        for (const Set& set : sets_)
            for (const auto& r : set.rows)
                if (r) {
                    computed += r->computed();
                    bytes += r->bytes();
                }
        return {name(), computed, bytes};
    }

private:
    static constexpr std::size_t kRows = 100 * 8 * 4;  // (n * 8 + c) * 4 + s
    struct Set {
        int j = -1;
        long used = 0;
        std::vector<std::unique_ptr<GRow>> rows;  // by (n * 8 + c) * 4 + s
    };

    // Drops the rows of a set, keeping their count.
    void retire(Set& set) {
        for (const auto& r : set.rows)
            if (r) retired_ += r->computed();
        set = Set{};
    }

    // The set of j, taking the least recently used one when j has none.
    Set& set_of(int j) {
        int at = set_at_[static_cast<std::size_t>(j)];
        if (at < 0) {
            at = 0;
            for (int k = 1; k < kKeptJ; ++k)
                if (sets_[static_cast<std::size_t>(k)].used < sets_[static_cast<std::size_t>(at)].used) at = k;
            Set& old = sets_[static_cast<std::size_t>(at)];
            if (old.j >= 0) set_at_[static_cast<std::size_t>(old.j)] = -1;
            retire(old);
            old = Set{j, 0, std::vector<std::unique_ptr<GRow>>(kRows)};
            set_at_[static_cast<std::size_t>(j)] = at;
        }
        Set& set = sets_[static_cast<std::size_t>(at)];
        set.used = ++tick_;
        return set;
    }

    std::array<Set, kKeptJ> sets_{};
    std::array<int, mod_com_lg::MXJG + 1> set_at_{};  // position in sets_ of the set of each J, or -1
    long tick_ = 0;
    long loads_ = -1;
    std::size_t retired_ = 0;  // entries computed in the sets dropped
};

// 3j coefficients troij_(j1, j2, j3, m1, m2, -m1 - m2) over |m1|, |m2| within half_range, each computed on
// first use.
class ThreeJ {
public:
    ThreeJ(int j1, int j2, int j3)
        : j1_(j1), j2_(j2), j3_(j3), h1_(half_range(j1)), h2_(half_range(j2)),
          value_(static_cast<std::size_t>((2 * h1_ + 1) * (2 * h2_ + 1))), known_(value_.size(), 0) {}

    double at(int m1, int m2) {
        if (m1 < -h1_ || m1 > h1_ || m2 < -h2_ || m2 > h2_) return troij_(j1_, j2_, j3_, m1, m2, -m1 - m2);
        const std::size_t k = static_cast<std::size_t>((m1 + h1_) * (2 * h2_ + 1) + m2 + h2_);
        if (!known_[k]) {
            value_[k] = troij_(j1_, j2_, j3_, m1, m2, -m1 - m2);
            known_[k] = 1;
            ++computed_;
        }
        return value_[k];
    }
    std::size_t computed() const { return computed_; }
    std::size_t bytes() const { return value_.size() * (sizeof(double) + 1); }

private:
    int j1_, j2_, j3_, h1_, h2_;
    std::vector<double> value_;
    std::vector<char> known_;
    std::size_t computed_ = 0;
};

// The 3j tables of the last kKeptTriples triples.
class ThreeJs : public coupling::detail::TableBase {
public:
    ThreeJs() : coupling::detail::TableBase("troij_") {}
    ~ThreeJs() override { report(size()); }

    // The table of (j1, j2, j3), or nullptr for a triple no table is kept for.
    ThreeJ* of(int j1, int j2, int j3) {
        for (int j : {j1, j2, j3})
            if (j < 0 || j > mod_com_lg::MXJG) return nullptr;
        const std::int64_t key = (static_cast<std::int64_t>(j1) * 1024 + j2) * 1024 + j3;
        // Successive calls mostly ask for the same triple.
        if (last_ != nullptr && last_->key == key) return last_->table.get();
        Slot* pick = &slots_[0];
        for (Slot& slot : slots_) {
            if (slot.table && slot.key == key) {
                pick = &slot;
                break;
            }
            if (slot.used < pick->used) pick = &slot;
        }
        if (!pick->table || pick->key != key) {
            if (pick->table) retired_ += pick->table->computed();
            pick->key = key;
            pick->table = std::make_unique<ThreeJ>(j1, j2, j3);
        }
        pick->used = ++tick_;
        last_ = pick;
        return pick->table.get();
    }

    // Entries computed over the run; bytes held now.
    coupling::TableSize size() const override {
        std::size_t computed = retired_, bytes = 0;
        for (const Slot& slot : slots_)
            if (slot.table) {
                computed += slot.table->computed();
                bytes += slot.table->bytes();
            }
        return {name(), computed, bytes};
    }

private:
    struct Slot {
        std::int64_t key = -1;  // (j1 * 1024 + j2) * 1024 + j3
        long used = 0;
        std::unique_ptr<ThreeJ> table;
    };
    std::array<Slot, kKeptTriples> slots_{};
    Slot* last_ = nullptr;
    long tick_ = 0;
    std::size_t retired_ = 0;
};

// The three G rows of an F coefficient; false when one of them is not tabulated.
bool tabled_rows(const std::array<int, 3>& j, const std::array<int, 3>& n, const std::array<int, 3>& c,
                 const std::array<int, 3>& s, std::array<GRow*, 3>& rows) {
    static thread_local GRows table;
    for (std::size_t i = 0; i < 3; ++i) {
        rows[i] = table.row(j[i], n[i], c[i], s[i]);
        if (rows[i] == nullptr) return false;
    }
    return true;
}

ThreeJ* threej_of(int j1, int j2, int j3) {
    static thread_local ThreeJs table;
    return table.of(j1, j2, j3);
}

}  // namespace

double troij_kept(int j1, int j2, int j3, int m1, int m2, int m3) {
    ThreeJ* t = m1 + m2 + m3 == 0 && coupling::tables_on() ? threej_of(j1, j2, j3) : nullptr;
    return t != nullptr ? t->at(m1, m2) : troij_(j1, j2, j3, m1, m2, m3);
}

int mmaxs_(int j, int c, int s) {
    int cls = -1;  // 0: |M| = 0 mod 4, 2: |M| = 2 mod 4, 1: odd
    if (c == A1) cls = 0;
    else if (c == A2) cls = 2;
    else if (c == E && s == 1) cls = 0;
    else if (c == E && s == 2) cls = 2;
    else if ((c == F1 || c == F2) && (s == 1 || s == 2)) cls = 1;
    else if (c == F1 && s == 3) cls = 0;
    else if (c == F2 && s == 3) cls = 2;
    if (cls < 0) {
        Stop("MMAXS", 0)({fio::format("(' !!! INVALID VALUE FOR J,IC,IS :',3I3)", j, c, s)});
    }
    if (cls == 0) return j < 0 ? 0 : (j / 4) * 4;
    if (cls == 2) {
        if (j < 2) return 2;
        return j - ((j - 2) % 4);
    }
    if (j <= 0) return 1;
    return j % 2 == 1 ? j : j - 1;
}

int ipacs_(int c, int s) { return (c == A1 || c == A2 || c == E || s == 3) ? 4 : 2; }

void ug_(int c, int s, int& cp, int& sp, double& t) {
    if (c == E) {
        cp = E;
        if (s == 1) {
            sp = 2;
            t = -1.0;
        } else {
            sp = 1;
            t = 1.0;
        }
        return;
    }
    sp = s;
    t = 1.0;
    switch (c) {
        case A1: cp = A2; break;
        case A2: cp = A1; break;
        case F1: cp = F2; break;
        case F2: cp = F1; break;
        default: cp = c; break;
    }
}

void fcubu_(int j1, int j2, int j3, int g1, int g2, int g3, int n1, int n2, int n3, int c1, int c2, int c3,
            int s1, int s2, int s3, double& f, int& iph) {
    f = 0.0;
    iph = 0;
    if ((g1 + g2 + g3) % 2 == 0) return;  // the product of the three parities is u
    if (!ntr_(j1, j2, j3)) return;

    const std::array<int, 3> g = {g1, g2, g3}, c = {c1, c2, c3}, s = {s1, s2, s3};
    std::array<int, 3> cp{}, sp{};
    std::array<double, 3> t{};
    for (std::size_t i = 0; i < 3; ++i) {
        if (g[i] == 2) {
            ug_(c[i], s[i], cp[i], sp[i], t[i]);
        } else {
            cp[i] = c[i];
            sp[i] = s[i];
            t[i] = 1.0;
        }
    }
    const int m1max = mmaxs_(j1, cp[0], sp[0]);
    const int m2max = mmaxs_(j2, cp[1], sp[1]);
    const int m3max = mmaxs_(j3, cp[2], sp[2]);
    const int st1 = ipacs_(cp[0], sp[0]);
    const int st2 = ipacs_(cp[1], sp[1]);

    // The sum over the projections, its G coefficients and 3j coefficients taken from G and T.
    int ph1 = 0, ph2 = 0, ph3 = 0;
    double sum = 0.0;
    auto project = [&](auto&& G, auto&& T) {
        for (int m1 = -m1max; m1 <= m1max; m1 += st1) {
            double ga = 0.0;
            int pa = 0;
            G(0, m1, ga, pa);
            if (ga != 0.0) ph1 = pa;
            for (int m2 = -m2max; m2 <= m2max; m2 += st2) {
                double gb = 0.0;
                int pb = 0;
                G(1, m2, gb, pb);
                if (gb != 0.0) ph2 = pb;
                const int m3 = -m1 - m2;
                if (std::abs(m3) > m3max) continue;
                double gc = 0.0;
                int pc = 0;
                G(2, m3, gc, pc);
                if (gc != 0.0) ph3 = pc;
                sum = gb * ga * gc * T(m1, m2, m3) + sum;
            }
        }
    };
    const std::array<int, 3> jj = {j1, j2, j3}, nn = {n1, n2, n3};
    std::array<GRow*, 3> rows{};
    ThreeJ* threej = nullptr;
    if (coupling::tables_on() && tabled_rows(jj, nn, cp, sp, rows) && (threej = threej_of(j1, j2, j3)) != nullptr) {
        project([&](int i, int m, double& v, int& p) { rows[static_cast<std::size_t>(i)]->at(m, v, p); },
                [&](int m1, int m2, int) { return threej->at(m1, m2); });
    } else {
        project(
            [&](int i, int m, double& v, int& p) {
                const std::size_t k = static_cast<std::size_t>(i);
                gjcms_(jj[k], m, nn[k], cp[k], sp[k], v, p);
            },
            [&](int m1, int m2, int m3) { return troij_(j1, j2, j3, m1, m2, m3); });
    }
    f = t[0] * sum * t[1] * t[2];
    if (ph1 + ph2 == 2)
        f = -f;
    else
        ph3 += ph1 + ph2;
    if (ph3 == 1)
        iph = 1;
    else if (ph3 == 2)
        f = -f;
}

std::array<int, 3> kcubu_reference_components(int c1, int c2, int c3) {
    const std::array<int, 3> c = {c1, c2, c3};
    std::array<int, 3> iord{};
    irder_(3, c, iord);
    const int pa = iord[0] - 1, pb = iord[1] - 1, pc = iord[2] - 1;
    const int a = c[static_cast<std::size_t>(pa)], b = c[static_cast<std::size_t>(pb)],
              cc = c[static_cast<std::size_t>(pc)];
    std::array<int, 3> s = {1, 1, 1};
    auto set = [&](int pos, int v) { s[static_cast<std::size_t>(pos)] = v; };
    const bool b_is_f = b == F1 || b == F2;
    if (a == A1 && b_is_f) {
        set(pb, 3);
        set(pc, 3);
    } else if (a == A2) {
        if (b == E) {
            set(pc, 2);
        } else if (b_is_f) {
            set(pb, 3);
            set(pc, 3);
        }
    } else if (a == E && b_is_f) {
        set(pb, 3);
        set(pc, 3);
        if (cc != b) set(pa, 2);
    } else if (a == F1 || a == F2) {
        set(pb, 2);
        set(pc, 3);
    }
    return s;
}

void kcubu_(int j1, int j2, int j3, int g1, int g2, int g3, int n1, int n2, int n3, int c1, int c2, int c3,
            double& k, int& iph) {
    k = 0.0;
    iph = 0;
    const std::array<int, 3> s = kcubu_reference_components(c1, c2, c3);
    double f = 0.0;
    fcubu_(j1, j2, j3, g1, g2, g3, n1, n2, n3, c1, c2, c3, s[0], s[1], s[2], f, iph);
    const double t = troic_(c1, c2, c3, s[0], s[1], s[2]);
    if (t != 0.0) k = f / t;
}

void calkm_(int jmaxk, mod_com_ckmo& ckmo, GrowthModule& growth) {
    if (jmaxk > kMaxJ) {
        Stop("CALKM")({fio::format("(' !!! CALKM  : JMAXK TOO LARGE ',I5,' > ',I5)", jmaxk, kMaxJ)});
    }
    auto& IKINIC = ckmo.IKINIC;
    auto& IKJUG = ckmo.IKJUG;
    auto& VK = ckmo.VK;
    IKINIC(1) = 0;
    int nbkco = 1;
    int nbkli = 0;

    // Stores K under species key c in column nbkli, keeping the species rows sorted and one spare row.
    auto store = [&](int c, double k) {
        if (nbkco == 1) {
            IKINIC(2) = c;
            VK(nbkli, 2) = k;
            nbkco = 2;
            return;
        }
        int row = 0;
        for (int r = 1; r <= nbkco; ++r)
            if (IKINIC(r) >= c) {
                row = r;
                break;
            }
        if (row == 0) {
            IKINIC(nbkco + 1) = c;
            VK(nbkli, nbkco + 1) = k;
            ++nbkco;
        } else if (IKINIC(row) == c) {
            VK(nbkli, row) = k;
        } else {
            if (IKINIC(row - 1) >= c) {
                Stop("CALKM")({fio::format("(' !!! CALKM  : CODING ERROR')")});
            }
            for (int r = nbkco; r >= row; --r) {
                IKINIC(r + 1) = IKINIC(r);
                for (int l = 1; l <= nbkli; ++l) VK(l, r + 1) = VK(l, r);
            }
            IKINIC(row) = c;
            for (int l = 1; l < nbkli; ++l) VK(l, row) = 0.0;
            VK(nbkli, row) = k;
            ++nbkco;
        }
        if (nbkco >= mod_par_qzr.mxkco - 1) growth.resize(Limit::MXKCO);
    };

    for (int j1 = 0; j1 <= jmaxk; ++j1)
        for (int j2 = j1; j2 <= jmaxk; ++j2)
            for (int j3 = j2; j3 <= jmaxk; ++j3) {
                if (!ntr_(j1, j2, j3)) continue;
                for (int g1 = 1; g1 <= 2; ++g1)
                    for (int g2 = 1; g2 <= 2; ++g2)
                        for (int g3 = 1; g3 <= 2; ++g3) {
                            if (!iugtr_(g1, g2, g3)) continue;
                            ++nbkli;
                            if (nbkli > mod_par_qzr.mxkli) growth.resize(Limit::MXKLI);
                            IKJUG(nbkli) = jkey(j1, j2, j3, g1, g2, g3);
                            for (int c1 = 1; c1 <= 5; ++c1)
                                for (int c2 = 1; c2 <= 5; ++c2)
                                    for (int c3 = 1; c3 <= 5; ++c3) {
                                        const int nn1 = vorn::nsym1_(j1, g1, c1);
                                        const int nn2 = vorn::nsym1_(j2, g2, c2);
                                        const int nn3 = vorn::nsym1_(j3, g3, c3);
                                        if (nn1 == 0 || nn2 == 0 || nn3 == 0 || !ctr_(c1, c2, c3)) continue;
                                        for (int n1 = 0; n1 < nn1; ++n1)
                                            for (int n2 = 0; n2 < nn2; ++n2)
                                                for (int n3 = 0; n3 < nn3; ++n3) {
                                                    double k = 0.0;
                                                    int iph = 0;
                                                    kcubu_(j1, j2, j3, g1, g2, g3, n1, n2, n3, c1, c2, c3, k,
                                                           iph);
                                                    if (std::abs(k) >= kKeepThreshold)
                                                        store(ckey(c1, c2, c3, n1, n2, n3), k);
                                                }
                                    }
                        }
            }
    ckmo.NBKLI = nbkli;
    ckmo.NBKCO = nbkco;
    g_last_table = &ckmo;
    debug_("CALKM  => JMAXK=", jmaxk);
    debug_("CALKM  => MXKLI=", nbkli);
    debug_("CALKM  => MXKCO=", nbkco);
}

double xmkub_(const mod_com_ckmo& table, int j1, int j2, int j3, int g1, int g2, int g3, int n1, int n2, int n3,
              int c1, int c2, int c3) {
    // A field outside its digit range could alias another key: such a combination is not in the table.
    for (int j : {j1, j2, j3})
        if (j < 0 || j > kMaxJ) return 0.0;
    for (int g : {g1, g2, g3})
        if (g < 1 || g > 2) return 0.0;
    for (int n : {n1, n2, n3})
        if (n < 0 || n > 9) return 0.0;
    for (int c : {c1, c2, c3})
        if (c < 1 || c > 5) return 0.0;
    // Columns (J, g, n, C), sorted by J.
    std::array<int, 12> a = {j1, g1, n1, c1, j2, g2, n2, c2, j3, g3, n3, c3};
    int sign = 1;
    renge_(a, 3, 4, sign);
    double factor = 1.0;
    if (sign == -1) {
        const int jsum = a[0] + a[4] + a[8];
        factor = (jsum % 2 == 0 ? 1.0 : -1.0);
        for (int col = 0; col < 3; ++col)
            factor *= mod_com_sy::PC[static_cast<std::size_t>(a[static_cast<std::size_t>(col * 4 + 3)])];
    }
    const int l = bisect(table.IKJUG, 1, table.NBKLI, jkey(a[0], a[4], a[8], a[1], a[5], a[9]));
    if (l == 0) return 0.0;
    const int k = bisect(table.IKINIC, 1, table.NBKCO, ckey(a[3], a[7], a[11], a[2], a[6], a[10]));
    if (k == 0) return 0.0;
    return table.VK(l, k) * factor;
}

double xmkub_(int j1, int j2, int j3, int g1, int g2, int g3, int n1, int n2, int n3, int c1, int c2, int c3) {
    if (g_last_table == nullptr) return 0.0;
    return xmkub_(*g_last_table, j1, j2, j3, g1, g2, g3, n1, n2, n3, c1, c2, c3);
}

}  // namespace vorn::cubic
