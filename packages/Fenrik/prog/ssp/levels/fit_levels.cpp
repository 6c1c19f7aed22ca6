/*
 * Builds and diagonalizes every (J, C, P) block of one polyad's Hamiltonian matrix-element file
 * and writes its level files. FitLevels::run opens HA_ and the outputs, reads the header records
 * (sublevel count and texts, operator count), then walks J = 0..jmax, C = 1..4, P = 1..2 in that
 * order, reading one block header per step. Each non-empty block's basis codes and operator
 * elements are assembled into pgdh with the current parameter values, diagonalized, ranked by
 * energy and written. The derivatives flag, fixed at construction, picks the stop name, the XED_
 * or XEN_ output and whether header records are copied out. record_ counts the records read, so
 * every stop names the failing record.
 */
#include "packages/Fenrik/prog/ssp/levels/fit_levels.hpp"

#include <cstdint>
#include <string>
#include <string_view>

#include "common/diag/derip.hpp"
#include "common/diag/diago.hpp"
#include "common/diag/order.hpp"
#include "common/fio/format.hpp"
#include "common/fio/records.hpp"
#include "common/fio/text.hpp"
#include "common/frame/input_checks.hpp"
#include "common/frame/profile.hpp"
#include "common/frame/run.hpp"
#include "common/frame/stop.hpp"
#include "common/levels/block_matrix.hpp"
#include "common/names/file_names.hpp"

namespace vorn::fenrik {

std::string ha_name(const FitPolyad& p) {
    return names::hamiltonian_elements(p.cpol, names::order_label_from_digits(p.cdev));
}

namespace detail {

namespace {

// Formats in Fortran edit-descriptor style, handed to stop_.print and fio::format.
constexpr std::string_view kMxophExceeded = "(' !!! MXOPH  EXCEEDED : ',I8,' > ',I8)";
constexpr std::string_view kTooManyOperators =
    "(' !!! HAMILTONIAN OPERATORS IN ',A,' : ',I8,' > ',I8,' HAMILTONIAN PARAMETERS')";
constexpr std::string_view kBadItem = "(' !!! BAD ',A,' IN ',A,' RECORD ',I0,' : ',I0)";
constexpr std::string_view kEof = "(' !!! UNEXPECTED EOF IN ',A,' AT RECORD ',I0)";
constexpr std::string_view kReadError = "(' !!! ERROR READING ',A,' RECORD ',I0)";
constexpr std::string_view kOpening = "(' !!! ERROR OPENING ',A)";
constexpr std::string_view kWriting = "(' !!! ERROR WRITING ',A)";
// Names a refused block by the loop's J, C and P, not by values read from the file.
constexpr std::string_view kBlock = "('J = ',I0,' C = ',I0,' P = ',I0)";

constexpr std::int32_t kSymmetries = 4;  // C = 1..4
constexpr std::int32_t kParities = 2;    // P = 1..2

class FitLevels {
public:
    // divisor_ and text_width_ are taken from the package profile once per run: divisor_ turns a
    // vibrational code into its sublevel number, and text_width_ is the length of a sublevel text
    // record.
    FitLevels(const FitPolyad& p, const FitDiag& d, bool derivatives)
        : p_(p),
          d_(d),
          derivatives_(derivatives),
          stop_(derivatives ? "XEIGVL" : "XEGV"),
          divisor_(profile(Package::Fenrik).sublevel_divisor),
          text_width_(static_cast<std::size_t>(profile(Package::Fenrik).sublevel_text_width)) {}

    // A reading failure inside the first lambda becomes the kReadError stop with the current
    // record number. The loop order J, C, P must match the block order of HA_, because block()
    // skips the values read and writes the loop's own.
    void run() {
        open_files();
        reading_or(
            [&] {
                head();
                for (std::int32_t j = 0; j <= p_.jmax; ++j)
                    for (std::int32_t c = 1; c <= kSymmetries; ++c)
                        for (std::int32_t par = 1; par <= kParities; ++par) block(j, c, par);
            },
            [&] { stop_.print(kReadError, ha_, record_); });
        // Reached only after every block succeeded: the largest element count any single block
        // held.
        debug_(derivatives_ ? "XEIGVL => MXELMD=" : "XEGV   => MXELMD=", mark_elmd_.value);
        close(vp_);
        close(levels_);
        in_.close();
    }

private:
    void open_files() {
        ha_ = ha_name(p_);
        // Every open failure stops at once, and HA_ is opened first, so no output file is opened
        // unless HA_ opens.
        if (!in_.open(ha_)) stop_.print(kOpening, ha_);
        const std::string name =
            derivatives_ ? names::fit_energy_derivatives(p_.cpol) : names::fit_energies(p_.cpol);
        if (!levels_.open(name)) stop_.print(kOpening, name);
        // XVP_ is opened only with intensity data; later writes test vp_.is_open() rather than
        // nbsobz.
        if (d_.nbsobz != 0) {
            const std::string vp = names::fit_eigenvectors(p_.cpol);
            if (!vp_.open(vp)) stop_.print(kOpening, vp);
        }
    }

    // A complete level file waits for the normal end of the run (the later steps read it where it
    // waits); one that could not be written is reported.
    void close(fio::RecordWriter& w) const {
        // A writer that was never opened, such as XVP_ without intensity data, is left alone.
        if (!w.is_open()) return;
        const std::string name = w.name();
        if (!w.close()) stop_.print(kWriting, name);
    }

    // ---- HA_
    fio::Record& next() {
        // Incremented before the read, so on EOF record_ is the 1-based number of the missing
        // record.
        ++record_;
        if (!in_.next(rec_)) stop_.print(kEof, ha_, record_);
        return rec_;
    }
    void skip(std::int64_t n) {
        for (std::int64_t i = 0; i < n; ++i) next();
    }
    // An item of the record just read that cannot serve.
    [[noreturn]] void bad(std::string_view item, std::int64_t value) const {
        stop_.print(kBadItem, item, ha_, record_, value);
    }
    void need(const fio::Record& r, std::int64_t bytes) const {
        if (static_cast<std::int64_t>(r.size()) < bytes) stop_.print(kReadError, ha_, record_);
    }

    // Header records: NSV, the sublevel texts, NBOPH.
    void head() {
        // Passes over the nniv + 8 leading records, for example 15 records for nniv = 7, to reach
        // the NSV record.
        skip(static_cast<std::int64_t>(p_.nniv) + 8);
        nsv_ = next().i32();
        // A negative count stops. The test that follows bounds NSV by the file size, with each
        // text record taking at least text_width_ + 8 bytes. With a width of 99, a 10,700-byte
        // file admits at most 100 sublevels, and this is checked before MXSNV grows.
        if (nsv_ < 0) bad("NSV", nsv_);
        // One text record per sublevel follows.
        if (nsv_ > in_.file_bytes() / (static_cast<long long>(text_width_) + 8))
            stop_out_of_range(stop_, "NSV", nsv_, InputPlace::record(ha_, record_));
        if (derivatives_) levels_.write(fio::RecordBuilder().i32(nsv_));
        // MXSNV grows only after the size check, so a corrupt count cannot enlarge the sublevel
        // arrays.
        d_.grow_to(Limit::MXSNV, nsv_);
        skip(1);
        for (std::int32_t s = 1; s <= nsv_; ++s) {
            // In XEN_ mode each text is read only to move past it.
            const std::string text = next().text(text_width_);
            if (derivatives_) levels_.write(fio::RecordBuilder().text(text, text_width_));
        }
        skip(4);
        nboph_ = next().i32();
        if (nboph_ < 0) bad("NBOPH", nboph_);
        // NBOPH is checked against MXOPH and against the number of parameter values supplied,
        // because Elements::value indexes para by operator number.
        if (nboph_ > mod_par_qzr.mxoph) stop_.print(kMxophExceeded, nboph_, mod_par_qzr.mxoph);
        const auto nbh = static_cast<std::int64_t>(d_.para.size());
        if (nboph_ > nbh) stop_.print(kTooManyOperators, ha_, nboph_, nbh);
        if (derivatives_) levels_.write(fio::RecordBuilder().i32(nboph_));
    }

    void block(std::int32_t j, std::int32_t c, std::int32_t par) {
        fio::Record& h = next();
        h.skip(16);  // J, C, P and a count: the block order is known
        const std::int32_t n = h.i32();
        if (n < 0) bad("N", n);
        fio::RecordBuilder head;
        head.i32(j).i32(c).i32(par).i32(n);
        // Empty blocks write nothing to XED_ or XEN_, so those files carry headers only for
        // non-empty blocks, while XVP_ gets every header.
        if (n == 0) {
            if (vp_.is_open()) vp_.write(head);
            return;
        }
        basis(n);
        Elements elements{*this};
        // mark_elmd_ keeps the largest element count across all blocks; run() prints it.
        levels::assemble_block(d_.pgdh, elements, n, nboph_, mark_elmd_);
        // The code that follows reads the eigenvalues from H's diagonal and level m's coefficients
        // from column m of T. A refused block stops with its J, C and P.
        if (const JacobiOutcome o = diago_(d_.pgdh, n); !o) stop_({refused_block(o, fio::format(kBlock, j, c, par), ha_)});
        mod_com_xegvc& x = d_.xegvc;
        for (std::int32_t i = 1; i <= n; ++i) x.HD(i) = d_.pgdh.H(i, i);
        // K ranks the levels by ascending energy, so HD(K(1)) is the lowest; for example, HD = (5,
        // 2, 9) gives K = (2, 1, 3).
        order_(n, x.HD.data(), x.K.data());
        // The header is written before any level records, so XED_/XEN_ and XVP_ follow the same
        // block order.
        levels_.write(head);
        if (vp_.is_open()) eigenvectors(head, n);
        if (derivatives_)
            levels_with_derivatives(n);
        else
            for (std::int32_t r = 1; r <= n; ++r) levels_.write(fio::RecordBuilder().f64(x.HD(x.K(r))));
    }

    // The basis record: the codes of the N basis functions. The record must hold them before MXDIMS
    // grows to N.
    void basis(std::int32_t n) {
        fio::Record& r = next();
        // Each basis function has two int32 codes, so N functions need 8N bytes. The check comes
        // before MXDIMS grows, so a corrupt N cannot grow the arrays past what the record holds.
        need(r, 8LL * n);
        d_.grow_to(Limit::MXDIMS, n);
        mod_com_xegvc& x = d_.xegvc;
        for (std::int32_t i = 1; i <= n; ++i) {
            x.NVCOD(i) = r.i32();
            x.NRCOD(i) = r.i32();
            // The sublevel of a code is its quotient by divisor_. It must lie in 1..NSV because
            // levels_with_derivatives indexes PCENT by it.
            const std::int32_t s = x.NVCOD(i) / divisor_;
            if (s < 1 || s > nsv_) bad("NVCOD", x.NVCOD(i));
        }
    }

    // The header of an operator's records (J, C, P, a count, N, operator number, NBELM): its count of
    // elements.
    std::int32_t operator_header() {
        fio::Record& h = next();
        // Six int32 items (24 bytes) come before NBELM.
        h.skip(24);
        const std::int32_t nbelm = h.i32();
        if (nbelm < 0) bad("NBELM", nbelm);
        return nbelm;
    }

    // HA_ as the block assembly reads it: this layout's operator headers, the fit's stops, arrays and
    // parameter values.
    struct Elements {
        FitLevels& f;
        // The operator number the assembly passes is not compared with the header here.
        std::int32_t operator_header(std::int32_t) { return f.operator_header(); }
        fio::Record& next() { return f.next(); }
        void need(const fio::Record& r, std::int64_t bytes) const { f.need(r, bytes); }
        [[noreturn]] void bad(std::string_view item, std::int64_t value) const { f.bad(item, value); }
        void grow_elements(std::int32_t held) const { f.d_.grow_to(Limit::MXELMD, held); }
        // p is a 1-based operator number; head() keeps NBOPH within para's size.
        double value(std::int32_t p) const { return f.d_.para[static_cast<std::size_t>(p - 1)]; }
    };

    // XVP_: the header, the ordered energies, one row per basis function.
    void eigenvectors(const fio::RecordBuilder& head, std::int32_t n) {
        const mod_com_xegvc& x = d_.xegvc;
        vp_.write(head);
        fio::RecordBuilder b;
        // Energies are written in ranked order, and each row's coefficients follow the same order,
        // with K(r) choosing the column of level r.
        for (std::int32_t r = 1; r <= n; ++r) b.f64(x.HD(x.K(r)));
        vp_.write(b);
        for (std::int32_t i = 1; i <= n; ++i) {
            b.clear();
            b.i32(x.NVCOD(i)).i32(x.NRCOD(i));
            for (std::int32_t r = 1; r <= n; ++r) b.f64(d_.pgdh.T(i, x.K(r)));
            vp_.write(b);
        }
    }

    // XED_: per level by ascending energy, the energy, its derivatives and its sublevel percentages.
    void levels_with_derivatives(std::int32_t n) {
        mod_com_xegvc& x = d_.xegvc;
        fio::RecordBuilder b;
        for (std::int32_t r = 1; r <= n; ++r) {
            const std::int32_t m = x.K(r);
            // PCENT is reset for each level, and the squared coefficients of basis functions that
            // share a sublevel are added together.
            for (std::int32_t s = 1; s <= nsv_; ++s) x.PCENT(s) = 0.0;
            for (std::int32_t i = 1; i <= n; ++i) {
                const double t = d_.pgdh.T(i, m);
                x.PCENT(x.NVCOD(i) / divisor_) += t * t;
            }
            // Rounds to the nearest percent by adding 0.5 and truncating: a fraction of 0.4567
            // gives 45.67 + 0.5 = 46.17, written as 46.
            for (std::int32_t s = 1; s <= nsv_; ++s) x.ICENT(s) = static_cast<std::int32_t>(100.0 * x.PCENT(s) + 0.5);
            // derip_ fills pgde.DERI(1..NBOPH) for level m, and those values are written right
            // after the energy.
            derip_(d_.pgdh, d_.pgde, m, nboph_);
            levels_.write(fio::RecordBuilder().f64(x.HD(m)));
            b.clear();
            for (std::int32_t op = 1; op <= nboph_; ++op) b.f64(d_.pgde.DERI(op));
            levels_.write(b);
            b.clear();
            for (std::int32_t s = 1; s <= nsv_; ++s) b.i32(x.ICENT(s));
            levels_.write(b);
        }
    }

    const FitPolyad& p_;
    const FitDiag& d_;
    const bool derivatives_;
    const Stop stop_;
    const std::int32_t divisor_;
    const std::size_t text_width_;

    std::string ha_;
    fio::RecordReader in_;
    fio::Record rec_;
    // The 1-based number of the last HA_ record read, used in stop messages.
    std::int64_t record_ = 0;
    fio::RecordWriter levels_;  // XED_ or XEN_
    fio::RecordWriter vp_;      // XVP_, with intensity data only
    std::int32_t nsv_ = 0;
    std::int32_t nboph_ = 0;
    HighWater mark_elmd_;
};

}  // namespace

// The whole step runs in one FitLevels, so its file handles and counters exist only for this call.
void fit_levels(const FitPolyad& p, const FitDiag& d, bool derivatives) {
    FitLevels(p, d, derivatives).run();
}

}  // namespace detail

}  // namespace vorn::fenrik
