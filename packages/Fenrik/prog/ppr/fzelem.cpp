// fzelem: the field polarizability matrix of one polyad of a D2h molecule, for the field-dressed
// diagonalization.
//
// Control file: title; polyad label; level-count word (characters 2-3: NU); the same polyad label; its
// level-count word (NL); development-order label; JMAX (free form); parameter-file name.
// Inputs: the polarizability matrix-element file PO_<p>m<p>_<order>_, the parameter file (its transition
// values) and the basis file FN_<p>_. Output: P<p>_st, one 8-byte real per record: for every species C,
// parity P and projection M = 0..JMAX, the matrix of the field operator over the functions of the blocks
// (J, C, P), J = M..JMAX, row by row, built from the rank-0 and rank-2 element sums of each block pair.
#include <cstdint>
#include <string>
#include <vector>

#include "common/coupling/facto.hpp"
#include "common/cubic/octahedral.hpp"
#include "common/fio/format.hpp"
#include "common/fio/records.hpp"
#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/input_checks.hpp"
#include "common/frame/run.hpp"
#include "common/frame/stop.hpp"
#include "common/names/file_names.hpp"
#include "common/param/param_file.hpp"
#include "packages/Fenrik/prog/mod/mod_main_fzelem.hpp"
#include "packages/Fenrik/prog/ssp/stark/pair_control.hpp"

namespace {

using namespace vorn;
using namespace vorn::fenrik;
using fio::ReadStatus;

constexpr int kMaxJ = 55;
constexpr int kOperatorInts = 13;
// "PO_P1mP1_D2_ AND Pa_P1 BETWEEN BLOCKS (2,1,1) AND (3,1,1) AT M = 0": where a matrix element came from,
// blocks as (J, C, P). An element sums the products of the elements of every operator and its parameter:
// either file may hold the factor that makes it overflow, so both are named.
constexpr std::string_view kElementPlace =
    "(A,' BETWEEN BLOCKS (',I0,',',I0,',',I0,') AND (',I0,',',I0,',',I0,') AT M = ',I0)";

class Fzelem {
public:
    int run() {
        m_.alloc_all();
        run_.set_j_pad(11);
        run_.open_control();
        run_.read_title();
        fio::print("(/,A,A)", "FZELEM    : ", mod_com_fdate::FDATE);
        read_control();
        check_jmax();
        open_files();
        facto_();
        param_();
        headers();
        for (int j = 0; j <= jmax_; ++j)
            for (int b = 0; b < 8; ++b) block(j);
        write_matrix();
        if (!out_.close()) run_.check_outputs();
        run_.j_line(jmax_, jmax_);
        return run_.finish();
    }

private:
    // --- control file ---------------------------------------------------------------------------------

    void read_control() {
        const PairControl c = read_pair_control(run_, JmaxError::ReadError);
        nu_ = c.nu;
        nl_ = c.nl;
        jmax_ = c.jmax;
        po_name_ = names::moment_elements(names::Operator::polarizability, c.upper, c.lower, c.order);
        pa_name_ = c.parameters;
        fn_name_ = names::basis(c.upper);
        out_name_ = names::field_polarizability_matrix(c.upper);
        run_.input_file(po_name_);
        run_.input_file(pa_name_);
        run_.input_file(fn_name_);
        run_.output_file(out_name_);
    }

    void check_jmax() {
        if (jmax_ > kMaxJ) run_.stop({fio::format("(' !!! MXJST  EXCEEDED : ',I8,' > ',I8)", jmax_, kMaxJ)});
        // Below 0 no block would be read and an earlier matrix file would look like this run's.
        if (jmax_ < 0) run_.stop({fio::format("(' !!! INCOMPATIBLE JMAX : ',I3)", jmax_)});
    }

    // The three inputs are opened and checked before the matrix file is created.
    void open_files() {
        if (!po_.open(po_name_)) run_.stop({" !!! ERROR OPENING " + po_name_});
        if (!pa_.open(pa_name_)) run_.stop({" !!! ERROR OPENING " + pa_name_});
        if (!fn_.open(fn_name_)) run_.stop({" !!! ERROR OPENING " + fn_name_});
        run_.check_output_name(out_name_, {po_name_, pa_name_, fn_name_});
        if (!out_.open(out_name_)) run_.stop({" !!! ERROR OPENING " + out_name_});
    }

    // The transition values of the parameter file; its Hamiltonian part is read past.
    void param_() {
        const param::Layout lay = param::Layout::of(Package::Fenrik);
        param::Part t;
        ReadStatus st = param::skip_part(pa_, lay);
        if (st == ReadStatus::Ok) st = param::read_part(pa_, lay, t);
        if (st == ReadStatus::End) run_.stop({" !!! UNEXPECTED EOF IN " + pa_name_});
        if (st != ReadStatus::Ok) run_.stop_read_error(pa_name_, pa_.line_number());
        pa_.close();
        for (const param::Op& o : t.ops) para_.push_back(o.value);
    }

    // --- record files ---------------------------------------------------------------------------------

    fio::Record record(fio::RecordReader& f, const std::string& name) {
        fio::Record rec;
        if (!reading_or([&] { return f.next(rec); }, [&] { run_.stop_eof(name); })) run_.stop_eof(name);
        return rec;
    }
    void skip(fio::RecordReader& f, const std::string& name, int n) {
        for (int k = 0; k < n; ++k) record(f, name);
    }
    // The first `n` integers of the next record.
    std::vector<std::int32_t> ints(fio::RecordReader& f, const std::string& name, int n) {
        fio::Record rec = record(f, name);
        std::vector<std::int32_t> v(static_cast<std::size_t>(n));
        run_.reading(name, [&] {
            for (std::int32_t& x : v) x = rec.i32();
        });
        return v;
    }
    std::int32_t count(fio::RecordReader& f, const std::string& name) {
        const std::int32_t n = ints(f, name, 1)[0];
        if (n < 0) run_.stop({fio::format("(' !!! NEGATIVE COUNT IN ',A,' :',I12)", name, n)});
        return n;
    }

    void headers() {
        skip(po_, po_name_, 4 + nu_ + nl_ + 4);
        skip(fn_, fn_name_, 4 + nl_ + 4);
        const std::int32_t nsvu = count(po_, po_name_);
        skip(fn_, fn_name_, 2);
        skip(po_, po_name_, nsvu);
        skip(fn_, fn_name_, nsvu);
        const std::int32_t nsvl = count(po_, po_name_);
        skip(po_, po_name_, nsvl + 4);
        nbop_ = count(po_, po_name_);
    }

    // --- accumulation ---------------------------------------------------------------------------------

    [[noreturn]] void out_of_range(const char* what, const std::vector<std::int32_t>& v) {
        std::string s;
        for (std::int32_t x : v) s += fio::format("(I8)", x);
        run_.stop({std::string(" !!! ") + what + " OUT OF RANGE IN " + po_name_ + " :" + s});
    }

    void block(int jloop) {
        mod_com_fzelem& z = m_.fzelem;
        ints(fn_, fn_name_, 5);  // the basis block header: only its place matters
        const std::vector<std::int32_t> h = ints(po_, po_name_, 4);
        const int j = h[0], c = h[1], p = h[2], n = h[3];
        if (j < 0 || j > kMaxJ || c < 1 || c > 4 || p < 1 || p > 2 || n < 0) out_of_range("BLOCK", h);
        infb_[static_cast<std::size_t>(j)][static_cast<std::size_t>(c - 1)][static_cast<std::size_t>(p - 1)] = n;
        if (n == 0) return;
        fio::Record codes = record(fn_, fn_name_);
        if (codes.size() < 8 * static_cast<std::size_t>(n)) run_.stop_short_record(fn_name_);
        m_.grow_to(Limit::MXDIMS, n);
        for (int i = 1; i <= n; ++i) {
            z.NVCOD(i) = codes.i32();
            z.NRCOD(i) = codes.i32();
            z.ICROT(i) = z.NRCOD(i) % 10;
        }
        for (int jp = jloop >= 2 ? jloop - 2 : 0; jp <= jloop + 2; ++jp) {
            const std::vector<std::int32_t> pair = ints(po_, po_name_, 8);
            const int nfbi = pair[7];
            if (nfbi <= 0 || nbop_ <= 0) continue;
            for (int op = 0; op < nbop_; ++op) operator_elements(n, nfbi);
        }
    }

    // One operator record of a block pair and its elements, added to the sums of its block pair.
    void operator_elements(int nfbs, int nfbi) {
        mod_com_fzelem& z = m_.fzelem;
        const std::vector<std::int32_t> o = ints(po_, po_name_, kOperatorInts);
        const int js = o[0], ics = o[1], icps = o[2], ji = o[4], iop = o[8], nbelm = o[9], ilg = o[10], isel = o[11];
        if (js < 0 || js > kMaxJ || ics < 1 || ics > 4 || icps < 1 || icps > 2 || ji < 0) out_of_range("BLOCK", o);
        if (iop < 1 || iop > static_cast<int>(para_.size())) out_of_range("OPERATOR NUMBER", {iop});
        if (nbelm < 0) out_of_range("ELEMENT COUNT", {nbelm});
        if (ilg == 2 && (isel < 0 || isel > 1)) out_of_range("PART INDEX", {isel});
        if (nbelm == 0) return;
        fio::Record rec = record(po_, po_name_);
        if (rec.size() < 16 * static_cast<std::size_t>(nbelm)) run_.stop_short_record(po_name_);
        m_.grow_to(Limit::MXELMT, nbelm);
        for (int e = 1; e <= nbelm; ++e) {
            z.LI(e) = rec.i32();
            z.KO(e) = rec.i32();
            z.H(e) = rec.f64();
            if (z.LI(e) < 1 || z.LI(e) > nfbi || z.KO(e) < 1 || z.KO(e) > nfbs)
                out_of_range("FUNCTION INDEX", {z.LI(e), z.KO(e)});
        }
        // Blocks above JMAX (up to J + 2) never reach the written matrix.
        if (js > jmax_ || ji > jmax_ || (ilg != 0 && ilg != 2)) return;
        const double par = para_[static_cast<std::size_t>(iop - 1)];
        PairSums& s = sums_.at(js, ji, ics, icps);
        for (int e = 1; e <= nbelm; ++e) {
            if (ilg == 0)
                s.p0(z.LI(e), z.KO(e)) += z.H(e) * par;
            else
                s.p2(isel, z.LI(e), z.KO(e)) += par * z.H(e);
        }
    }

    // --- the matrix file ------------------------------------------------------------------------------

    int dim(int j, int c, int p) const {
        return infb_[static_cast<std::size_t>(j)][static_cast<std::size_t>(c - 1)][static_cast<std::size_t>(p - 1)];
    }

    void write_matrix() {
        const int nj = jmax_ + 1;
        for (int c = 1; c <= 4; ++c)
            for (int p = 1; p <= 2; ++p) {
                // sums of the pair (upper J2, lower J1)
                std::vector<const PairSums*> pair(static_cast<std::size_t>(nj * nj));
                for (int j1 = 0; j1 <= jmax_; ++j1)
                    for (int j2 = 0; j2 <= jmax_; ++j2)
                        pair[static_cast<std::size_t>(j1 * nj + j2)] = sums_.find(j2, j1, c, p);
                for (int m = 0; m <= jmax_; ++m) {
                    std::vector<double> w0(static_cast<std::size_t>(nj * nj)), w2(w0.size());
                    for (int j1 = m; j1 <= jmax_; ++j1)
                        for (int j2 = m; j2 <= jmax_; ++j2) {
                            w0[static_cast<std::size_t>(j1 * nj + j2)] = cubic::troij_(j2, 0, j1, -m, 0, m);
                            w2[static_cast<std::size_t>(j1 * nj + j2)] = cubic::troij_(j2, 2, j1, -m, 0, m);
                        }
                    for (int j1 = m; j1 <= jmax_; ++j1) {
                        const double s = (j1 - m) % 2 == 0 ? 1.0 : -1.0;
                        for (int i = 1; i <= dim(j1, c, p); ++i)
                            for (int j2 = m; j2 <= jmax_; ++j2) {
                                const std::size_t x = static_cast<std::size_t>(j1 * nj + j2);
                                const PairSums* ps = pair[x];
                                for (int k = 1; k <= dim(j2, c, p); ++k) {
                                    const double p0 = ps ? ps->p0_at(i, k) : 0.0;
                                    const double p2 = ps ? ps->p2_at(1, i, k) + ps->p2_at(0, i, k) : 0.0;
                                    const double value =
                                        5.034036e+26 * (s * (0.816496580927726 * w2[x] * p2) -
                                                        s * (p0 * w0[x]) / 1.7320508075688772);
                                    // Huge elements or parameters overflow the sums and the field factor.
                                    check_computed(run_.stopper(), "POLARIZABILITY MATRIX ELEMENT", value, [&] {
                                        return fio::format(kElementPlace, po_name_ + " AND " + pa_name_, j1, c, p,
                                                           j2, c, p, m);
                                    });
                                    fio::RecordBuilder r;
                                    out_.write(r.f64(value));
                                }
                            }
                    }
                }
            }
    }

    mod_main_fzelem m_;
    RunFrame run_{"FZELEM"};
    int nu_ = 0, nl_ = 0;
    std::int32_t jmax_ = 0, nbop_ = 0;
    std::string po_name_, pa_name_, fn_name_, out_name_;
    fio::RecordReader po_, fn_;
    fio::TextReader pa_;
    fio::RecordWriter out_;
    std::vector<double> para_;
    std::int32_t infb_[kMaxJ + 1][4][2] = {};
    FieldSums sums_;
};

int body() {
    Fzelem f;
    return f.run();
}

}  // namespace

int main() { return vorn::run_program(body); }
