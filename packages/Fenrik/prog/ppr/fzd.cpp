// fzd: energy levels and eigenvectors of a D2h molecule in a static electric field.
//
// Control file: title; polyad label; JPPOL (largest J of the basis); MST (largest J of the levels written
// and largest M); ELEC (field value). Inputs: the Hamiltonian matrix file ME_<p>_ (field-free blocks
// (J, s1, s2), any order, a later block replacing an earlier one) and the field polarizability matrix file
// P<p>_st. For every block (s1, s2, M), M = 0..JPPOL, whose basis is the union of the blocks (J, s1, s2),
// J = M..JPPOL, the field-dressed matrix is assembled from both files, diagonalized, and its lowest L
// levels (L: its functions with J <= MST) written with their L components to VPS_<p> and, when
// MST = JPPOL, listed in ES_<p>. The field matrix file is deleted at a normal end.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/diag/diago.hpp"
#include "common/diag/dmspr.hpp"
#include "common/diag/order.hpp"
#include "common/fio/format.hpp"
#include "common/fio/output.hpp"
#include "common/fio/records.hpp"
#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/input_checks.hpp"
#include "common/frame/run.hpp"
#include "common/frame/stop.hpp"
#include "common/names/file_names.hpp"

namespace {

using namespace vorn;

constexpr int kWordWidth = 11;
constexpr int kMaxJ = 55;      // MXJST
constexpr int kMaxM = 25;      // MXMST
constexpr int kMaxDim = 700;   // largest (s1, s2, M) block

// One field-free block (J, s1, s2): its dimension and its upper triangle, H(i, j) for i <= j.
struct FreeBlock {
    int n = 0;
    std::vector<double> h;  // n x n, row i, column j, 1-based: h[(i-1)*n + j-1]
    double at(int i, int j) const { return i <= j ? h[static_cast<std::size_t>((i - 1) * n + j - 1)] : 0.0; }
};

// Number of functions of the blocks (J, s1, s2), J = 0..jmax; 0 when jmax < 0.
int stabi_(const std::array<int, kMaxJ + 1>& infb, int jmax) {
    int s = 0;
    for (int j = 0; j <= jmax && j <= kMaxJ; ++j) s += infb[static_cast<std::size_t>(j)];
    return s;
}

class Fzd {
public:
    int run() {
        run_.start();
        read_control();
        open_inputs();
        read_hamiltonian();
        open_outputs();
        const double f = 1.0e7 * elec_;
        for (int s1 = 1; s1 <= 4; ++s1)
            for (int s2 = 1; s2 <= 2; ++s2)
                for (int m = 0; m <= jppol_; ++m) block(s1, s2, m, f);
        if (!vps_.close() || (es_.is_open() && !es_.close())) run_.check_outputs();
        pp_.close();
        // The field matrix is used up: it goes with the normal end of the run.
        fio::remove_at_commit(pp_name_);
        return run_.finish();
    }

private:
    void read_control() {
        const std::string word = fio::pad(run_.control_line(), kWordWidth);
        me_name_ = names::hamiltonian_matrix(word);
        vps_name_ = names::field_eigenvectors(word);
        pp_name_ = names::field_polarizability_matrix(word);
        es_name_ = names::field_energies(word);
        run_.input_file(me_name_);
        run_.input_file(pp_name_);
        run_.output_file(vps_name_);
        run_.output_file(es_name_);
        // fzd deletes a file named from the label.
        if (fio::leaves_directory(word))
            run_.stop({" !!! INVALID LABEL IN A FILE NAME : " + std::string(fio::trim(word))});
        run_.read_control_list(jppol_);
        if (jppol_ > kMaxJ) run_.stop({fio::format("(' !!! MXJST EXCEEDED : ',I8,' > ',I8)", jppol_, kMaxJ)});
        run_.read_control_list(mst_);
        if (mst_ > jppol_) run_.stop({fio::format("(' !!! MST <= JPPOL REQUESTED : ',I8,' > ',I8)", mst_, jppol_)});
        if (mst_ > kMaxM) run_.stop({fio::format("(' !!! MXMST EXCEEDED : ',I8,' > ',I8)", mst_, kMaxM)});
        elec_ = run_.control_value("ELECTRIC FIELD");
        run_.close_control();
    }

    // Both inputs are opened and checked before VPS_ is created.
    void open_inputs() {
        if (!me_.open(me_name_)) run_.stop({" !!! ERROR OPENING " + me_name_});
        if (!pp_.open(pp_name_)) run_.stop({" !!! ERROR OPENING " + pp_name_});
    }

    void open_outputs() {
        run_.check_output_name(vps_name_, {me_name_, pp_name_});
        if (!vps_.open(vps_name_)) run_.stop({" !!! ERROR OPENING " + vps_name_});
        fio::RecordBuilder r;
        vps_.write(r.i32(mst_));
        r.clear();
        vps_.write(r.f64(elec_));
        if (mst_ == jppol_) {
            run_.check_output_name(es_name_, {me_name_, pp_name_});
            if (!es_.open(es_name_)) run_.stop({" !!! ERROR OPENING " + es_name_});
        }
    }

    // Next record of f; at_end: a clean end of file there is allowed (false returned).
    bool next(fio::RecordReader& f, const std::string& name, fio::Record& rec, bool at_end = false) {
        const bool ok = reading_or([&] { return f.next(rec); }, [&] { run_.stop_eof(name); });
        if (!ok && !at_end) run_.stop_eof(name);
        return ok;
    }
    double real(fio::RecordReader& f, const std::string& name) {
        fio::Record rec;
        next(f, name, rec);
        return run_.reading(name, [&] { return rec.f64(); });
    }

    // A file without a single block is damaged: stopped before any output, the field file kept.
    void read_hamiltonian() {
        fio::Record rec;
        if (!next(me_, me_name_, rec, true)) run_.stop({" !!! NO HAMILTONIAN BLOCK IN " + me_name_});
        do {
            std::array<std::int32_t, 5> h{};
            run_.reading(me_name_, [&] {
                for (std::int32_t& x : h) x = rec.i32();
            });
            const int j = h[0], s1 = h[1], s2 = h[2], n = h[4];
            if (j < 0 || j > kMaxJ || s1 < 1 || s1 > 4 || s2 < 1 || s2 > 2 || n < 0 || n > kMaxDim)
                run_.stop({fio::format("(' !!! BLOCK OUT OF RANGE IN ',A,' :',5I8)", me_name_, h[0], h[1], h[2], h[3], h[4])});
            // The upper triangle follows, one element record of 8 bytes (16 with its framing) each.
            check_triangle_fits(run_.stopper(), "BLOCK DIMENSION", n, me_, 16);
            FreeBlock b;
            b.n = n;
            b.h.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0.0);
            for (int i = 1; i <= n; ++i)
                for (int k = i; k <= n; ++k) b.h[static_cast<std::size_t>((i - 1) * n + k - 1)] = real(me_, me_name_);
            infb_[static_cast<std::size_t>(s1 - 1)][static_cast<std::size_t>(s2 - 1)][static_cast<std::size_t>(j)] = n;
            h0_[static_cast<std::size_t>(s1 - 1)][static_cast<std::size_t>(s2 - 1)][static_cast<std::size_t>(j)] = std::move(b);
        } while (next(me_, me_name_, rec, true));
        me_.close();
    }

    void block(int s1, int s2, int m, double f) {
        const auto& infb = infb_[static_cast<std::size_t>(s1 - 1)][static_cast<std::size_t>(s2 - 1)];
        const auto& h0 = h0_[static_cast<std::size_t>(s1 - 1)][static_cast<std::size_t>(s2 - 1)];
        // J and rank within its block of every basis function, in block order.
        std::vector<int> jof, rank;
        for (int j = m; j <= jppol_; ++j)
            for (int i = 1; i <= infb[static_cast<std::size_t>(j)]; ++i) {
                jof.push_back(j);
                rank.push_back(i);
            }
        const int n = static_cast<int>(jof.size());
        if (n > kMaxDim)
            run_.stop({fio::format("(' !!! BLOCK DIMENSION EXCEEDED : ',I8,' > ',I8,' (S1 = ',I0,' S2 = ',I0,' M = ',I0,')')",
                                   n, kMaxDim, s1, s2, m)});
        // The packed upper triangle of the field-dressed matrix, read row by row from the field file.
        std::vector<double> a(static_cast<std::size_t>(n) * static_cast<std::size_t>(n + 1) / 2);
        for (int r = 1; r <= n; ++r)
            for (int c = 1; c <= n; ++c) {
                const double x = real(pp_, pp_name_);
                if (r > c) continue;
                const int j1 = jof[static_cast<std::size_t>(r - 1)], j2 = jof[static_cast<std::size_t>(c - 1)];
                const double v = j1 == j2 ? h0[static_cast<std::size_t>(j1)].at(rank[static_cast<std::size_t>(r - 1)],
                                                                                  rank[static_cast<std::size_t>(c - 1)]) -
                                                ((x * 0.5) * f) * f
                                          : -(((x * 0.5) * f) * f);
                a[static_cast<std::size_t>(r - 1 + c * (c - 1) / 2)] = v;
            }
        if (m > mst_ || n == 0) return;
        std::vector<double> t(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
        if (const JacobiOutcome o = dmspr_(a.data(), t.data(), n, 0, kDiagoThreshold); !o)
            run_.stop({refused_block(o, fio::format("('S1 = ',I0,' S2 = ',I0,' M = ',I0)", s1, s2, m),
                                     me_name_ + " AND " + pp_name_)});
        std::vector<double> hd(static_cast<std::size_t>(n));
        for (int k = 1; k <= n; ++k) hd[static_cast<std::size_t>(k - 1)] = a[static_cast<std::size_t>(k - 1 + k * (k - 1) / 2)];
        std::vector<std::int32_t> order(static_cast<std::size_t>(n));
        order_(n, hd.data(), order.data());
        const int l = stabi_(infb, mst_) - stabi_(infb, m - 1);
        if (l <= 0) return;
        fio::RecordBuilder r;
        vps_.write(r.i32(s1).i32(s2).i32(m).i32(l));
        if (es_.is_open()) fio::write(es_, "(I3,' ',I3,' ',I3,' ',I3)", s1, s2, m, l);
        for (int lv = 1; lv <= l; ++lv) {
            const int k = order[static_cast<std::size_t>(lv - 1)];
            const double e = hd[static_cast<std::size_t>(k - 1)];
            if (es_.is_open()) fio::write(es_, "(I3,' ',F18.12)", m, e);
            r.clear();
            vps_.write(r.i32(m).f64(e));
            for (int c = 1; c <= l; ++c) {
                r.clear();
                vps_.write(r.i32(jof[static_cast<std::size_t>(c - 1)])
                               .i32(rank[static_cast<std::size_t>(c - 1)])
                               .f64(t[static_cast<std::size_t>((c - 1) + (k - 1) * n)]));
            }
        }
    }

    RunFrame run_{"FZD"};
    std::string me_name_, vps_name_, pp_name_, es_name_;
    std::int32_t jppol_ = 0, mst_ = 0;
    double elec_ = 0.0;
    fio::RecordReader me_, pp_;
    fio::RecordWriter vps_;
    fio::TextWriter es_;
    std::array<std::array<std::array<int, kMaxJ + 1>, 2>, 4> infb_{};
    std::array<std::array<std::array<FreeBlock, kMaxJ + 1>, 2>, 4> h0_{};
};

int body() {
    Fzd p;
    return p.run();
}

}  // namespace

int main() { return vorn::run_program(body); }
