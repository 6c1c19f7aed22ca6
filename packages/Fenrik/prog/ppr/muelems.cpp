// muelems: the dipole part of a Stark ruvazium of a D2h molecule.
//
// Control file: title; upper polyad label; upper level-count word (characters 2-3: NU); lower polyad
// label; lower level-count word (NL); development-order label; JMAX (free form); parameter-file name.
// Inputs: the dipole model file MD_<up>m<low>_<order>, the basis files FN_<up>_ and FN_<low>_, the
// parameter file. Outputs: the header of ruvazi_st.t (both parameter parts, both sublevel lists) and,
// for every element of every transition operator with a non-zero parameter between an upper block
// (J, C, P) and a lower block (J', C, 3-P), J' = J-1..J+1 <= JMAX, its field basis codes and its value
// in DISN_<up>_ (sequential), DISN_<low>_ and DIS_<up>m<low>_<order>_ (direct access, 20 bytes).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/coupling/facto.hpp"
#include "common/elements/ipar.hpp"
#include "common/elements/model_reader.hpp"
#include "common/fio/format.hpp"
#include "common/fio/records.hpp"
#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/input_checks.hpp"
#include "common/frame/run.hpp"
#include "common/frame/stop.hpp"
#include "common/names/file_names.hpp"
#include "common/param/copiers.hpp"
#include "packages/Fenrik/prog/mod/mod_main_muelems.hpp"
#include "packages/Fenrik/prog/ssp/stark/d2h.hpp"
#include "packages/Fenrik/prog/ssp/stark/pair_control.hpp"

namespace {

using namespace vorn;
using namespace vorn::fenrik;
using fio::ReadStatus;

// Number of characters of each sublevel line copied from the model file into ruvazi_st.t.
constexpr int kSublevelWidth = 99;
// Highest JMAX accepted; a larger value stops the run in check_jmax.
constexpr int kMaxJ = 55;
// Highest sublevel label KO or LI an element may carry; it keeps the label within the last two
// digits of a basis code.
constexpr int kMaxLabel = 28;
// Record length, in bytes, of the two direct-access outputs, DISN_<low>_ and
// DIS_<up>m<low>_<order>_.
constexpr std::size_t kDirectLength = 20;
// Column heading written to ruvazi_st.t just before each list of sublevel lines.
constexpr std::string_view kColumns =
    "('     #    v1     v2     v3     v4     v5     v6     v',   '7     v8     v9     v10    v11    v12    Cv'           )";

// "MD_P1mP0_D1 OPERATOR 3 BETWEEN BLOCKS (2,1,1) AND (1,1,2)": where an element came from, blocks as
// (J, C, P); the file is the model file, the parameter file or both ("MD_P1mP0_D1 AND Pa_P1mP0").
constexpr std::string_view kElementPlace =
    "(A,' OPERATOR ',I0,' BETWEEN BLOCKS (',I0,',',I0,',',I0,') AND (',I0,',',I0,',',I0,')')";

// The five integers of a basis-file block header, in the order they are read; n is the number of
// functions whose codes follow in the next record.
struct Block {
    std::int32_t j = 0, c = 0, p = 0, nelma = 0, n = 0;
};

class Muelems {
public:
    // The order matters: the parameter values (PARAT) must be read before any element is weighed,
    // the model file before the basis heads are checked against its sublevel counts, and
    // write_count last, so that record 1 of DIS_ holds the final count.
    int run() {
        m_.alloc_all();
        run_.start();
        read_control();
        check_jmax();
        open_inputs();
        cal6c_();
        facto_();
        write_parameters();
        open_outputs();
        read_model();
        basis_heads();
        for (int j = 0; j <= jmax_; ++j) one_j(j);
        write_count();
        dis_.close();
        disn_low_.close();
        disn_up_.close();
        // The high-water marks gathered while reading and computing are reported before the files
        // close.
        debug_("MUELEMS => MXSNV=", mark_snv_.value);
        debug_("MUELEMS => MXELMT=", mark_elmt_.value);
        debug_("MUELEMS => MXDIMI=", mark_dimi_.value);
        debug_("MUELEMS => MXDIMS=", mark_dims_.value);
        md_.close();
        fn_up_.close();
        fn_low_.close();
        ruv_.close();
        run_.j_line(jmax_, jmax_);
        return run_.finish();
    }

private:
    // --- control file ---------------------------------------------------------------------------------

    void read_control() {
        // JMAX, the polyad labels, level counts, order label and parameter-file name all come from
        // the control file through this one call.
        const PairControl c = read_pair_control(run_, JmaxError::Incomplete);
        nu_ = c.nu;
        nl_ = c.nl;
        jmax_ = c.jmax;
        up_ = c.upper;
        low_ = c.lower;
        order_ = c.order;
        pa_name_ = c.parameters;
        md_name_ = names::moment_model(names::Operator::dipole, up_, low_, order_);
        fn_up_name_ = names::basis(up_);
        fn_low_name_ = names::basis(low_);
        run_.input_file(md_name_);
        run_.input_file(fn_up_name_);
        run_.input_file(fn_low_name_);
    }

    // JMAX must lie in 0..kMaxJ, and the two polyads must differ.
    void check_jmax() {
        if (jmax_ < 0) run_.stop({fio::format("(' !!! INCOMPATIBLE JMAX : ',I3)", jmax_)});
        if (jmax_ > kMaxJ)
            run_.stop({fio::format("(' !!! JMAX TOO LARGE'                ,/,   ' !!! MXJST  EXCEEDED : ',I8,' > ',I8   )",
                                   jmax_, kMaxJ)});
        // One polyad on both sides would open one basis file twice and one code file both sequential
        // and direct.
        if (up_ == low_) run_.stop({" !!! UPPER AND LOWER POLYAD ARE THE SAME : " + up_});
    }

    // A failure to open any of the four inputs stops the run and names the file.
    void open_inputs() {
        if (!md_.open(md_name_)) run_.stop({" !!! ERROR OPENING " + md_name_});
        if (!fn_up_.open(fn_up_name_)) run_.stop({" !!! ERROR OPENING " + fn_up_name_});
        if (!fn_low_.open(fn_low_name_)) run_.stop({" !!! ERROR OPENING " + fn_low_name_});
        if (!pa_.open(pa_name_)) run_.stop({" !!! ERROR OPENING " + pa_name_});
    }

    // The parameter file is read twice through the same copier: pass 0 copies the Hamiltonian part
    // and pass 1 the transition part, both echoed to ruvazi_st.t. The targets receive PARAT and
    // NBOPT; PARAT(op) later weights operator op, or skips it when zero.
    void write_parameters() {
        if (!ruv_.open(std::string(names::kStarkLineList))) run_.stop({" !!! ERROR OPENING ruvazi_st.t"});
        using namespace vorn::param;
        const Copier& c = copier(Member::muelems_iopab);
        const Targets t{&m_, &m_.pa.PARAT, &m_.pa.NBOPT};
        fio::write(ruv_, "('Hamiltonian Parameters in D2h Formalism',/)");
        iopab_(c, pa_, &ruv_, t, 0);
        fio::write(ruv_, "(/,                                                  'Transition Moment Parameters in D2h Formalism',/)");
        iopab_(c, pa_, &ruv_, t, 1);
        pa_.close();
    }

    // DISN_<up>_ is sequential; the other two use 20-byte direct records, with record 1 reserved
    // and elements starting at record 2.
    void open_outputs() {
        disn_up_name_ = names::field_dipole_codes(up_);
        disn_low_name_ = names::field_dipole_codes(low_);
        dis_name_ = names::field_dipole_elements(up_, low_, order_);
        if (!disn_up_.open(disn_up_name_)) run_.stop({" !!! ERROR OPENING " + disn_up_name_});
        if (!disn_low_.open(disn_low_name_, kDirectLength))
            run_.stop({" !!! ERROR OPENING " + disn_low_name_});
        if (!dis_.open(dis_name_, kDirectLength))
            run_.stop({" !!! ERROR OPENING " + dis_name_});
        // Record 1 at once: a run that stops leaves no element count of an earlier run.
        fio::RecordBuilder none;
        // Record 1 of DISN_<low>_ stays empty, and record 1 of DIS_ starts at 1, the value
        // write_count leaves when no element is written.
        disn_low_.write(1, none);
        fio::RecordBuilder one;
        one.i32(1);
        dis_.write(1, one);
        run_.output_file(disn_up_name_);
        run_.output_file(disn_low_name_);
        run_.output_file(dis_name_);
    }

    // --- model file -----------------------------------------------------------------------------------

    std::int32_t sublevels(std::string_view title) {
        std::int32_t nsv = 0;
        std::string rest(140, ' ');
        md_.read("(I4,A)", nsv, rest);
        if (nsv < 0)
            run_.stop({fio::format("(' !!! NEGATIVE SUBLEVEL COUNT IN ',A,' LINE ',I0)", md_name_, md_.line_number())});
        // The line after the count and one line per sublevel follow.
        check_fits(run_.stopper(), "NUMBER OF SUBLEVELS", nsv, md_.file(), 1);
        fio::write(ruv_, title, nsv);
        m_.grow_to(Limit::MXSNV, nsv);
        fio::write(ruv_, kColumns);
        md_.line(1);
        for (int k = 0; k < nsv; ++k) fio::write(ruv_, "(A)", md_.line(kSublevelWidth));
        return nsv;
    }

    // Walks the model file in a fixed layout. It skips two header lines and nu_ + nl_ + 4 lines,
    // then reads the upper and lower sublevel lists and then the vibrational operator blocks,
    // ending on a line whose first two characters are blank. The operator list comes last.
    void read_model() {
        md_.line(140);
        md_.line(40);
        for (int k = 0; k < nu_ + nl_ + 4; ++k) md_.line(1);
        nsvu_ = sublevels("(/,                                               I3,' Upper Vibrational States',/)");
        md_.line(1);
        nsvl_ = sublevels("(/,                                               I3,' Lower Vibrational States',/)");
        for (int k = 0; k < 3; ++k) md_.line(1);
        mod_com_dipomat& d = m_.dipomat;
        for (;;) {
            // Each pass reads one vibrational operator block, numbered from 1 by nopv_, whose
            // reduced elements go into column nopv_ of LIR, KOR and EMRV.
            if (md_.line(2) == "  ") break;
            ++nopv_;
            while (mod_par_qzr.mxopvt < nopv_) m_.resize_mxopvt();
            std::int32_t nrme = 0;
            md_.read("(/////,                 I5,/  )", nrme);
            if (nrme < 0)
                run_.stop({fio::format("(' !!! NEGATIVE ELEMENT COUNT IN ',A,' LINE ',I0)", md_name_, md_.line_number())});
            // Each reduced element takes one line further on.
            check_fits(run_.stopper(), "NUMBER OF REDUCED MATRIX ELEMENTS", nrme, md_.file(), 1);
            while (mod_par_qzr.mxemr < nrme) m_.resize_mxemr();
            for (int k = 1; k <= nrme; ++k) {
                std::int32_t lir = 0, kor = 0;
                double v = 0.0;
                md_.read("(4X,I5,5X,I5,4X,F19.13)", lir, kor, v);
                // The lower and upper sublevels index EMRD.
                if (lir < 1 || lir > nsvl_ || kor < 1 || kor > nsvu_)
                    run_.stop({fio::format("(' !!! SUBLEVEL INDEX OUT OF RANGE IN ',A,' LINE ',I0,' :',2I6)",
                                           md_name_, md_.line_number(), lir, kor)});
                d.LIR(k, nopv_) = lir;
                d.KOR(k, nopv_) = kor;
                d.EMRV(k, nopv_) = v;
            }
            for (int k = 0; k < 4; ++k) md_.line(1);
        }
        debug_("MUELEMS => MXOPVT=", nopv_);
        md_.read("(/,                   I4,/)", nbop_);
        if (nbop_ < 0)
            run_.stop({fio::format("(' !!! NEGATIVE OPERATOR COUNT IN ',A,' LINE ',I0)", md_name_, md_.line_number())});
        // Each operator takes one line further on.
        check_fits(run_.stopper(), "NUMBER OF OPERATORS", nbop_, md_.file(), 1);
        while (mod_par_qzr.mxopt < nbop_) m_.resize_mxopt();
        // Each operator record gives ICODR and ICODV. ICODV / 1000 selects the vibrational block
        // and ICODV % 10 is passed on to caldi_. For example, ICODV 2013 uses block 2 with last
        // digit 3.
        for (int i = 1; i <= nbop_; ++i) {
            std::int32_t num = 0, icodr = 0, icodv = 0;
            std::string descr(47, ' ');
            md_.read("(I4,A,I8,I7)", num, descr, icodr, icodv);
            // The vibrational operator number names one of the blocks read above.
            const int iv = icodv / 1000;
            if (iv < 1 || iv > nopv_)
                run_.stop({fio::format("(' !!! VIBRATIONAL OPERATOR OUT OF RANGE IN ',A,' LINE ',I0,' :',I8)",
                                       md_name_, md_.line_number(), icodv)});
            d.ICODR(i) = icodr;
            d.ICODV(i) = icodv;
        }
    }

    // --- basis files ----------------------------------------------------------------------------------

    fio::Record record(fio::RecordReader& f, const std::string& name) {
        fio::Record rec;
        if (!reading_or([&] { return f.next(rec); }, [&] { run_.stop_eof(name); })) run_.stop_eof(name);
        return rec;
    }

    // Reads the head of a basis file for the given level count; its sublevel count must equal the
    // one read from the model file.
    void skip_head(fio::RecordReader& f, const std::string& name, int levels, int want) {
        int nsv = 0;
        if (!reading_or([&] { return ipar_(f, levels, nsv); }, [&] { run_.stop_eof(name); })) run_.stop_eof(name);
        if (nsv != want) run_.stop({" !!! INCOMPATIBLE FUNCTION FILE AND OPERATOR FILE"});
    }

    void basis_heads() {
        skip_head(fn_up_, fn_up_name_, nu_, nsvu_);
        skip_head(fn_low_, fn_low_name_, nl_, nsvl_);
    }

    // Reads one block header. It checks that the code record following it can hold n functions at
    // 8 bytes each.
    Block header(fio::RecordReader& f, const std::string& name) {
        fio::Record rec = record(f, name);
        Block b;
        run_.reading(name, [&] {
            b.j = rec.i32();
            b.c = rec.i32();
            b.p = rec.i32();
            b.nelma = rec.i32();
            b.n = rec.i32();
        });
        if (b.n < 0) run_.stop({fio::format("(' !!! NEGATIVE BLOCK DIMENSION IN ',A,' :',I8)", name, b.n)});
        // The codes of a block follow in one record of two 4-byte codes per function.
        check_fits(run_.stopper(), "NUMBER OF BASIS FUNCTIONS", b.n, f, 8);
        return b;
    }

    // The code record of a block of dimension n into nv(1..n), nr(1..n); sublevels checked against nsv.
    void codes(fio::RecordReader& f, const std::string& name, int n, int nsv, GArray<std::int32_t, 1>& nv,
               GArray<std::int32_t, 1>& nr) {
        fio::Record rec = record(f, name);
        for (int k = 1; k <= n; ++k) {
            run_.reading(name, [&] {
                nv(k) = rec.i32();
                nr(k) = rec.i32();
            });
            const int s = nv(k) / 100;
            if (s < 1 || s > nsv) run_.stop({fio::format("(' !!! SUBLEVEL OUT OF RANGE IN ',A,' :',I8)", name, nv(k))});
        }
    }

    // Cache slot of a lower block while J = j is treated, with jp in j-1..j+1, C in 1..4 and P in
    // 1..2, giving slots 1..24. For jp = j+1, C = 3, P = 2 it is 2 + 4 + 16 = 22.
    static int slot(int jp, int c, int p, int j) { return p + 2 * (c - 1) + 8 * (jp - j + 1); }

    // One lower block read: false when it belongs to a J above j + 1.
    bool lower_block(int j, Block& b) {
        mod_com_dipomat& d = m_.dipomat;
        b = header(fn_low_, fn_low_name_);
        if (b.j > j + 1) return false;
        mark_dimi_.reach(b.n);
        if (b.n > 0) {
            while (mod_par_qzr.mxdimi < b.n) m_.resize_mxdimi();
            codes(fn_low_, fn_low_name_, b.n, nsvl_, d.NVCODI, d.NRCODI);
        }
        return true;
    }

    // Rereads the lower basis file from its head for every j and caches up to 24 blocks (J' =
    // j-1..j+1, C = 1..4, P = 1..2) by slot. Blocks of lower J are skipped. Each block is stored
    // at the slot of its own (J, C, P), and slots left unfilled keep dimension 0.
    void load_lower(int j) {
        fn_low_.rewind();
        skip_head(fn_low_, fn_low_name_, nl_, nsvl_);
        mod_com_muelem& mu = m_.muelem;
        mu.JICDIM.fill(0);
        for (int jp = std::max(j - 1, 0); jp <= j + 1; ++jp)
            for (int c = 1; c <= 4; ++c)
                for (int twice = 0; twice < 2; ++twice) {
                    Block b;
                    if (!lower_block(j, b)) return;
                    while (b.j < jp)
                        if (!lower_block(j, b)) return;
                    if (b.c < 1 || b.c > 4 || b.p < 1 || b.p > 2 || b.j < j - 1)
                        run_.stop({fio::format("(' !!! BLOCK OUT OF RANGE IN ',A,' :',3I4)", fn_low_name_, b.j,
                                               b.c, b.p)});
                    const int s = slot(b.j, b.c, b.p, j);
                    mu.JICDIM[static_cast<std::size_t>(s)] = b.n;
                    for (int k = 1; k <= b.n; ++k) {
                        mu.NVCI(k, s) = m_.dipomat.NVCODI(k);
                        mu.NRCI(k, s) = m_.dipomat.NRCODI(k);
                    }
                }
    }

    // --- elements -------------------------------------------------------------------------------------

    void one_j(int j) {
        load_lower(j);
        mod_com_dipomat& d = m_.dipomat;
        for (int c = 1; c <= 4; ++c)
            for (int p = 1; p <= 2; ++p) {
                const Block b = header(fn_up_, fn_up_name_);
                if (b.n > 0) {
                    while (mod_par_qzr.mxdims < b.n) m_.resize_mxdims();
                    codes(fn_up_, fn_up_name_, b.n, nsvu_, d.NVCODS, d.NRCODS);
                }
                mark_dims_.reach(b.n);
                if (b.n == 0) continue;
                const int pp = 3 - p;
                for (int jp = std::max(j - 1, 0); jp <= j + 1; ++jp) {
                    const int s = slot(jp, c, pp, j);
                    const int ni = m_.muelem.JICDIM[static_cast<std::size_t>(s)];
                    if (ni == 0) continue;
                    for (int k = 1; k <= ni; ++k) {
                        // caldi_ reads the lower codes from NVCODI and NRCODI, so the cached block
                        // for this slot is copied back there.
                        d.NVCODI(k) = m_.muelem.NVCI(k, s);
                        d.NRCODI(k) = m_.muelem.NRCI(k, s);
                    }
                    for (int op = 1; op <= nbop_; ++op) operator_elements(j, c, p, b.n, jp, pp, ni, op);
                }
            }
    }

    // Builds the reduced-element table EMRD of the operator's vibrational block and lets caldi_
    // compute NBELM elements H with labels KO and LI. Each element, times the operator's
    // parameter, goes to the three outputs at record nrec_.
    void operator_elements(int j, int c, int p, int ns, int jp, int pp, int ni, int op) {
        mod_com_dipomat& d = m_.dipomat;
        const double par = m_.pa.PARAT(op);
        // An operator whose parameter is zero adds nothing and is skipped before any element is
        // computed.
        if (par == 0.0) return;
        const int v = d.ICODV(op) / 1000;
        m_.matri.clear();
        for (int k = 1; k <= mod_par_qzr.mxemr; ++k) {
            const int lir = d.LIR(k, v);
            // A zero LIR ends the block's elements.
            if (lir == 0) break;
            const int kor = d.KOR(k, v);
            m_.matri.EMRD(kor, lir) = d.EMRV(k, v);
            mark_snv_.reach(lir);
            mark_snv_.reach(kor);
        }
        caldi_(m_, j, c, ns, jp, c, ni, d.ICODR(op), d.ICODV(op) % 10);
        mark_elmt_.reach(d.NBELM);
        // Elements toward J' = JMAX + 1 are computed and counted in the high-water mark, but not
        // written.
        if (d.NBELM <= 0 || jp > jmax_) return;
        for (int e = 1; e <= d.NBELM; ++e) {
            if (d.KO(e) > kMaxLabel || d.LI(e) > kMaxLabel) run_.stop({" !!! MAXIMUM LABEL OF JST EXCEEDED"});
            fio::RecordBuilder up, low, val;
            // Basis code CPJJLL. For C = 2, P = 1, J = 5 and KO = 7 it is 200000 + 10000 + 500 + 7
            // = 210507.
            up.i32(100000 * c + 10000 * p + 100 * j + d.KO(e));
            low.i32(100000 * c + 10000 * pp + 100 * jp + d.LI(e));
            // A huge reduced element or parameter overflows the product. The message names the file whose
            // factor is not finite by itself (the element from the model file, the operator's parameter),
            // and both files when the product of two finite factors overflows.
            const double h = d.H(e);
            val.f64(check_computed(run_.stopper(), "DIPOLE MATRIX ELEMENT", h * par, [&] {
                const bool h_finite = std::isfinite(h), par_finite = std::isfinite(par);
                const std::string from = h_finite == par_finite ? md_name_ + " AND " + pa_name_
                                         : h_finite            ? pa_name_
                                                               : md_name_;
                return fio::format(kElementPlace, from, op, j, c, p, jp, c, pp);
            }));
            // The upper code is appended, while the lower code and the value share the direct
            // record number nrec_.
            disn_up_.write(up);
            disn_low_.write(nrec_, low);
            dis_.write(nrec_, val);
            ++nrec_;
        }
    }

    // Record 1 of DIS_ receives the number of the last record written, the element count plus one.
    // Three elements fill records 2..4, leaving nrec_ at 5 and storing 4.
    void write_count() {
        fio::RecordBuilder r;
        r.i32(nrec_ - 1);
        dis_.write(1, r);
    }

    mod_main_muelems m_;
    RunFrame run_{"MUELEMS"};
    int nu_ = 0, nl_ = 0;
    std::int32_t jmax_ = 0;
    std::string up_, low_, order_, pa_name_, md_name_, fn_up_name_, fn_low_name_;
    std::string disn_up_name_, disn_low_name_, dis_name_;
    elements::ModelReader md_{run_, " !!! UNEXPECTED EOF IN WAVEFUNCTION FILE"};
    fio::TextReader pa_;
    fio::RecordReader fn_up_, fn_low_;
    fio::TextWriter ruv_;
    fio::RecordWriter disn_up_;
    fio::DirectWriter disn_low_, dis_;
    std::int32_t nsvu_ = 0, nsvl_ = 0, nopv_ = 0, nbop_ = 0;
    // Next direct record to write; record 1 holds the count.
    long nrec_ = 2;
    // Largest sublevel index, element count and lower and upper block dimensions met during the
    // run, printed at its end.
    HighWater mark_snv_, mark_elmt_, mark_dimi_, mark_dims_;
};

int body() {
    Muelems p;
    return p.run();
}

}  // namespace

int main() { return vorn::run_program(body); }
