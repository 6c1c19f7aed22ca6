#include "common/levels/level_run.hpp"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "common/diag/derip.hpp"
#include "common/diag/diago.hpp"
#include "common/diag/order.hpp"
#include "common/fio/format.hpp"
#include "common/fio/records.hpp"
#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/input_checks.hpp"
#include "common/frame/run.hpp"
#include "common/frame/stop.hpp"
#include "common/levels/block_matrix.hpp"
#include "common/param/param_file.hpp"

namespace vorn::levels {

namespace {

// Formats of the level programs.
constexpr std::string_view kJmaxTooLargeInt = "(' !!! JMAX TOO LARGE',/,' !!! MXJ+2  EXCEEDED : ',I8,' > ',I8)";
constexpr std::string_view kJmaxTooLargeReal = "(' !!! JMAX TOO LARGE',/,' !!! MXJ+2  EXCEEDED : ',F8.1,' >',I8)";
constexpr std::string_view kUnexpectedTag = "(' !!! UNEXPECTED TAG ON COMMAND LINE : ',A)";
constexpr std::string_view kBadItem = "(' !!! BAD ',A,' IN ',A,' RECORD ',I0,' : ',I0)";
constexpr std::string_view kEof = "(' !!! UNEXPECTED EOF IN ',A,' AT RECORD ',I0)";
constexpr std::string_view kReadError = "(' !!! ERROR READING ',A,' RECORD ',I0)";
constexpr std::string_view kOpening = "(' !!! ERROR OPENING ',A)";

constexpr std::int32_t kMaxJ = 200;
constexpr int kControlWord = 11;    // polyad label, level-count field, order label
constexpr int kControlName = 120;   // parameter file name
constexpr int kTagLength = 8;
constexpr int kTitleLength = 67;    // title record of HA_ (not used)
constexpr int kBlocksPerJ = 3;      // C = 1, 2, 3

class LevelRun {
public:
    LevelRun(const LevelProgram& p, const LevelModules& m)
        : p_(p), prof_(profile(p.package)), m_(m), run_(std::string(p.name)) {}

    int run() {
        run_.follow_stops_with([this] { return j_text(); });
        read_control();
        names();
        check_jmax();
        open_files();
        copy_parameters();
        reading_or([&] {
            head();
            blocks();
        }, [&] { run_.stop_print(kReadError, ha_name_, ha_record_); });
        debug_(run_.padded_name() + " => MXELMD=", mark_elmd_.value);
        if (me_.is_open()) me_.close();
        vp_.close();
        en_.close();
        ha_.close();
        fio::print("(A)", j_text());
        return run_.finish();
    }

private:
    bool half() const { return prof_.half_integer_j; }

    // ---- stop path: messages, stop line, J line, empty line, exit status 1
    std::string j_text() const {
        if (half()) return run_.j_text(last_twice_j_ / 2.0, jmax_real_);
        return run_.j_text(static_cast<std::int32_t>(last_twice_j_ / 2), jmax_int_);
    }

    // ---- control file
    std::string control_text(int width) {
        std::string s(static_cast<std::size_t>(width), ' ');
        run_.read_control("(A)", s);
        return s;
    }

    void read_control() {
        run_.start();
        w1_ = control_text(kControlWord);
        w2_ = control_text(kControlWord);
        w3_ = control_text(kControlWord);
        if (half())
            run_.read_control_list(named("JMAX", jmax_real_));
        else
            run_.read_control_list(jmax_int_);
        param_name_ = control_text(kControlName);
        if (p_.tag_line) {
            std::string tag(kTagLength, ' ');
            const fio::ReadStatus st = fio::read(run_.control(), "(A)", tag);
            if (st != fio::ReadStatus::End) {
                if (tag != "database") run_.stop_print(kUnexpectedTag, tag);
                fractions_ = true;
            }
        }
        run_.close_control();
    }

    void names() {
        ha_name_ = names::hamiltonian_elements(w1_, w3_);
        en_name_ = p_.energy_file(w1_);
        vp_name_ = names::eigenvectors(w1_);
        me_name_ = names::hamiltonian_matrix(w1_);
        run_.input_file(ha_name_);
        run_.input_file(param_name_);
        run_.output_file(en_name_);
        run_.output_file(vp_name_);
        if (p_.matrix_file) run_.output_file(me_name_);
        // Level lines in the header of HA_: characters 2-3 of the level-count field.
        if (fio::read_str(w2_.substr(1, 2), "(I2)", nlev_) != fio::ReadStatus::Ok)
            run_.stop_read_error("control", 3);
    }

    void check_jmax() {
        if (half()) {
            if (!(jmax_real_ <= kMaxJ)) run_.stop_print(kJmaxTooLargeReal, jmax_real_, kMaxJ);
            top_twice_j_ = jmax_real_ < 0.5 ? -1 : static_cast<int>(2.0 * jmax_real_);
        } else {
            if (jmax_int_ > kMaxJ) run_.stop_print(kJmaxTooLargeInt, jmax_int_, kMaxJ);
            top_twice_j_ = jmax_int_ < 0 ? -1 : 2 * jmax_int_;
        }
    }

    // The inputs first, so that a missing one leaves every earlier output as it was; no output may
    // replace an input.
    void open_files() {
        if (!ha_.open(ha_name_)) run_.stop_print(kOpening, ha_name_);
        const std::string pname = fio::trimmed(param_name_);
        if (!pa_.open(pname)) run_.stop_print(kOpening, pname);
        for (const std::string* out : {&en_name_, &vp_name_, &me_name_}) {
            if (out == &me_name_ && !p_.matrix_file) continue;
            run_.check_output_name(*out, {ha_name_, pname});
        }
        if (!en_.open(en_name_)) run_.stop_print(kOpening, en_name_);
        if (!vp_.open(vp_name_)) run_.stop_print(kOpening, vp_name_);
        if (p_.matrix_file && !me_.open(me_name_)) run_.stop_print(kOpening, me_name_);
    }

    // The Hamiltonian part of the parameter file, as a parameter block at the head of VP_ and of the
    // energy file; the values go to PARA.
    void copy_parameters() {
        const param::Copier& c = param::copier(p_.copier);
        const param::Targets t{&m_.growth, &m_.egvc.PARA};
        param::iopab_(c, pa_, &vp_, t);
        pa_.rewind();
        param::iopab_(c, pa_, &en_, t);
        pa_.close();
    }

    // ---- HA_
    fio::Record& next() {
        ++ha_record_;
        if (!ha_.next(rec_)) run_.stop_print(kEof, ha_name_, ha_record_);
        return rec_;
    }
    void skip(long n) {
        for (long i = 0; i < n; ++i) next();
    }
    [[noreturn]] void bad(std::string_view item, std::int64_t value) {
        run_.stop_print(kBadItem, item, ha_name_, ha_record_, value);
    }
    // A count read from HA_ held against what the whole file can hold (0 .. most).
    void within(std::string_view what, std::int64_t count, std::int64_t most, const InputPlace& where) {
        if (!in_range(count, 0, most)) run_.stop({out_of_range_line(what, count, where)});
    }
    // A record shorter than `bytes` fails as a read past its end does.
    static void need(const fio::Record& r, std::int64_t bytes) {
        if (static_cast<std::int64_t>(r.size()) < bytes) throw fio::RecordError("record too short");
    }
    void write_both(fio::RecordWriter& first, fio::RecordWriter& second, const fio::RecordBuilder& b) {
        first.write(b);
        second.write(b);
    }

    void head() {
        skip(3 + 1 + std::max(0, nlev_ + 4));
        {
            fio::Record& r = next();
            nsv_ = r.i32();
            const std::string caption = r.text(static_cast<std::size_t>(prof_.header_width));
            if (nsv_ < 0) bad("NSV", nsv_);
            // The line after the count and one record per sublevel text follow.
            within("NUMBER OF SUBLEVELS", nsv_, ha_.file_bytes() / (prof_.sublevel_text_width + 8),
                   InputPlace::record(ha_));
            fio::RecordBuilder b;
            b.i32(nsv_).text(caption, static_cast<std::size_t>(prof_.header_width));
            write_both(vp_, en_, b);
        }
        skip(1);
        const std::size_t tw = static_cast<std::size_t>(prof_.sublevel_text_width);
        for (std::int32_t s = 1; s <= nsv_; ++s) {
            const std::string text = next().text(tw);
            fio::RecordBuilder b;
            b.text(text, tw);
            write_both(en_, vp_, b);
        }
        m_.growth.grow_to(Limit::MXSNV, nsv_);
        skip(3);
        next().text(kTitleLength);
        nboph_ = next().i32();
        nboph_record_ = ha_record_;
        if (nboph_ < 0) bad("NBOPH", nboph_);
        fio::RecordBuilder b;
        b.i32(nboph_);
        write_both(en_, vp_, b);
    }

    // Before the operator records of the first block that has any: the operator count held against the
    // whole of HA_ (every non-empty block holds one record of at least 24 bytes per operator, 28 with a
    // half-integer J, framing apart; a file of empty blocks only never uses the count), then the arrays
    // of the operators grown to it. Operators beyond the parameter file's count enter with the value 0.
    void operators_fit() {
        if (operators_grown_) return;
        const long long per_operator = (half() ? 28 : 24) + 8;
        within("NUMBER OF OPERATORS", nboph_, ha_.file_bytes() / per_operator,
               InputPlace::record(ha_name_, nboph_record_));
        m_.growth.grow_to(Limit::MXOPH, nboph_);
        operators_grown_ = true;
    }

    void blocks() {
        for (int twice = half() ? 1 : 0; twice <= top_twice_j_; twice += 2) {
            last_twice_j_ = twice;
            for (std::int32_t c = 1; c <= kBlocksPerJ; ++c) block(twice, c);
        }
    }

    void block(int twice, std::int32_t c) {
        mod_com_egvc& e = m_.egvc;
        mod_com_pgdh& g = m_.pgdh;
        std::int32_t nfb = 0;
        {
            fio::Record& r = next();
            const double aj = half() ? r.f64() : 0.0;
            if (!half()) r.i32();
            const std::int32_t ic = r.i32();
            const std::int32_t nelma = r.i32();
            nfb = r.i32();
            if (p_.matrix_file) {
                fio::RecordBuilder b;
                b.f64(aj).i32(ic).i32(nelma).i32(nfb);
                me_.write(b);
            }
        }
        if (nfb < 0) bad("NFB", nfb);
        if (nfb == 0) return;

        // Basis codes: the record must hold NFB triples before MXDIMS grows to NFB.
        {
            fio::Record& r = next();
            need(r, 12LL * nfb);
            m_.growth.grow_to(Limit::MXDIMS, nfb);
            for (std::int32_t i = 1; i <= nfb; ++i) {
                e.NVCOD(i) = r.i32();
                e.NRCOD(i) = r.i32();
                e.NRVCOD(i) = r.i32();
                const std::int32_t s = e.NVCOD(i) / prof_.sublevel_divisor;
                if (s < 1 || s > nsv_) bad("NVCOD", e.NVCOD(i));
            }
        }
        operators_fit();
        Elements elements{*this, nfb};
        assemble_block(g, elements, nfb, nboph_, mark_elmd_);

        if (p_.matrix_file) {
            for (std::int32_t j = 1; j <= nfb; ++j)
                for (std::int32_t k = j; k <= nfb; ++k) {
                    fio::RecordBuilder b;
                    b.f64(g.H(j, k));
                    me_.write(b);
                }
        }
        if (const JacobiOutcome o = diago_(g, nfb); !o) {
            const std::string block = half() ? fio::format("('J = ',F5.1,' C = ',I0)", twice / 2.0, c)
                                             : fio::format("('J = ',I0,' C = ',I0)", twice / 2, c);
            run_.stop({refused_block(o, block, ha_name_)});
        }
        for (std::int32_t i = 1; i <= nfb; ++i) e.HD(i) = g.H(i, i);
        order_(nfb, e.HD.data(), e.K.data());
        write_block(twice, c, nfb);
    }

    // The header of an operator's records in a block of NFB functions: the count NFB again and the
    // number of elements NBELM, held against what the whole of HA_ could hold (16 bytes an element).
    std::int32_t operator_header(std::int32_t nfb) {
        fio::Record& r = next();
        if (half())
            r.f64();
        else
            r.i32();
        r.i32();  // C
        r.i32();  // NELMA
        const std::int32_t nfb_again = r.i32();
        r.i32();  // operator number: the operator is known by its position
        const std::int32_t nbelm = r.i32();
        if (nfb_again != nfb) bad("NFB", nfb_again);
        if (nbelm < 0) bad("NBELM", nbelm);
        within("NUMBER OF ELEMENTS", nbelm, ha_.file_bytes() / 16, InputPlace::record(ha_));
        return nbelm;
    }

    // HA_ as the block assembly reads it: this layout's operator headers, this run's stops and arrays.
    struct Elements {
        LevelRun& r;
        std::int32_t nfb;
        std::int32_t operator_header(std::int32_t) { return r.operator_header(nfb); }
        fio::Record& next() { return r.next(); }
        static void need(const fio::Record& rec, std::int64_t bytes) { LevelRun::need(rec, bytes); }
        [[noreturn]] void bad(std::string_view item, std::int64_t value) { r.bad(item, value); }
        void grow_elements(std::int32_t held) { r.m_.growth.grow_to(Limit::MXELMD, held); }
        double value(std::int32_t p) const { return r.m_.egvc.PARA(p); }
    };

    // VP_ block header, energy-file block header, VP_ energies and basis rows, the level records.
    void write_block(int twice, std::int32_t c, std::int32_t nfb) {
        mod_com_egvc& e = m_.egvc;
        mod_com_pgdh& g = m_.pgdh;
        fio::RecordBuilder b;
        if (half())
            b.f64(twice / 2.0);
        else
            b.i32(twice / 2);
        b.i32(c).i32(nfb);
        write_both(vp_, en_, b);

        b.clear();
        for (std::int32_t i = 1; i <= nfb; ++i) b.f64(e.HD(e.K(i)));
        vp_.write(b);
        for (std::int32_t i = 1; i <= nfb; ++i) {
            b.clear();
            b.i32(e.NVCOD(i)).i32(e.NRCOD(i)).i32(e.NRVCOD(i));
            for (std::int32_t l = 1; l <= nfb; ++l) b.f64(g.T(i, e.K(l)));
            vp_.write(b);
        }

        for (std::int32_t ip = 1; ip <= nfb; ++ip) {
            const std::int32_t col = e.K(ip);
            for (std::int32_t s = 1; s <= nsv_; ++s) e.PCENT(s) = 0.0;
            for (std::int32_t i = 1; i <= nfb; ++i) {
                const double t = g.T(i, col);
                e.PCENT(e.NVCOD(i) / prof_.sublevel_divisor) += t * t;
            }
            for (std::int32_t s = 1; s <= nsv_; ++s) e.ICENT(s) = static_cast<std::int32_t>(100.0 * e.PCENT(s) + 0.5);
            b.clear();
            b.f64(e.HD(col));
            if (p_.derivatives) {
                derip_(g, *m_.pgde, col, nboph_);
                for (std::int32_t p = 1; p <= nboph_; ++p) b.f64(m_.pgde->DERI(p));
            }
            for (std::int32_t s = 1; s <= nsv_; ++s) {
                if (fractions_)
                    b.f64(e.PCENT(s));
                else
                    b.i32(e.ICENT(s));
            }
            en_.write(b);
        }
    }

    const LevelProgram& p_;
    const Profile& prof_;
    LevelModules m_;
    RunFrame run_;

    std::string w1_, w2_, w3_, param_name_;
    std::int32_t jmax_int_ = 0;
    double jmax_real_ = 0.0;
    bool fractions_ = false;
    std::int32_t nlev_ = 0;
    int top_twice_j_ = -1;
    int last_twice_j_ = -2;  // twice the last J reached: J = -1 before the first block

    std::string ha_name_, en_name_, vp_name_, me_name_;
    fio::RecordReader ha_;
    fio::TextReader pa_;
    fio::RecordWriter en_, vp_, me_;
    fio::Record rec_;
    long ha_record_ = 0;

    std::int32_t nsv_ = 0;
    std::int32_t nboph_ = 0;
    long nboph_record_ = 0;
    bool operators_grown_ = false;
    HighWater mark_elmd_;
};

}  // namespace

int run_levels(const LevelProgram& prog, const LevelModules& m) {
    LevelRun r(prog, m);
    return r.run();
}

}  // namespace vorn::levels
