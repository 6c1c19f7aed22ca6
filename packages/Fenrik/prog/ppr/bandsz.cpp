// bandsz: the line list of a Stark ruvazium of a D2h molecule between an upper and a lower polyad.
//
// Control file: title; upper polyad label; an item not used; lower polyad label; an item not used;
// development-order label; JMAX (<= 25); FMIN, FMAX (cm-1), TVIB, TROT (K), RINMI, one number per line;
// then options "fpvib" or "abund", each followed by its value.
// Inputs: the field eigenvector files VPS_<up> and VPS_<low> (levels in the field, expanded over the
// basis functions (J, k) of their block (C, P, |M|)), the field dipole code files DISN_<up>_,
// DISN_<low>_ and DIS_<up>m<low>_<order>_ (dipole elements between upper and lower basis functions
// keyed by their codes), and the header of ruvazi_st.t (both parameter parts, both sublevel lists).
// Outputs: the section of ruvazi_st.t after that header (settings and one line per transition above the
// cut-off) and ruvazi_st.xy (position and intensity).
//
// For every upper level the parallel (dM = 0) and perpendicular (dM = +-1) amplitudes towards each level
// of the lower blocks |M'|-1, |M'|, |M'|+1 are summed over the pairs of basis functions that a dipole
// element connects, with their 3j symbols; the intensity takes the Boltzmann population of the lower
// level, its nuclear-spin weight, the partition function and the abundance.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "common/cubic/octahedral.hpp"
#include "common/fio/format.hpp"
#include "common/fio/output.hpp"
#include "common/fio/records.hpp"
#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/input_checks.hpp"
#include "common/frame/run.hpp"
#include "common/frame/stop.hpp"
#include "common/names/file_names.hpp"
#include "common/ruvazium/partition_options.hpp"
#include "common/param/param_block.hpp"
#include "common/units/constants.hpp"
#include "packages/Fenrik/prog/mod/mod_com_bandsz.hpp"
#include "packages/Fenrik/prog/mod/mod_com_fp.hpp"
#include "packages/Fenrik/prog/mod/mod_com_spin.hpp"

namespace {

using namespace vorn;
using namespace vorn::fenrik;
using fio::ReadStatus;
namespace fp = vorn::fenrik::mod_com_fp;

constexpr std::int32_t kMxmst = 25;                 // largest JMAX
constexpr std::int32_t kMaxJ = 55;
constexpr std::int32_t kMaxK = 28;
constexpr std::size_t kDirectLength = 20;
constexpr double kComponentTolerance = 1e-6;
constexpr int kWordWidth = 11;
constexpr int kColumnWidth = 140;
constexpr int kStateWidth = 99;
constexpr std::string_view kStark = names::kStarkLineList;
constexpr std::string_view kXy = names::kStarkLineColumns;
// The parameter parts of the header, as muelems copies them (D2h widths).
constexpr param::Shape kPart{140, 140, 140, 61, true};

constexpr std::string_view kLineFormat = "(F18.9,1X,1PE9.2,0P,8(1X,I3),1X,F15.9,4(1X,I3))";
// "DIS_P1mP0_D1_ FOR VPS_P1 BLOCK (2,2,0) LEVEL 1 -> VPS_P0 BLOCK (2,1,0) LEVEL 1": where an intensity
// came from, blocks as (C, P, |M|).
constexpr std::string_view kTransitionPlace =
    "(A,' FOR ',A,' BLOCK (',I0,',',I0,',',I0,') LEVEL ',I0,' -> ',A,' BLOCK (',I0,',',I0,',',I0,') LEVEL ',I0)";
constexpr std::string_view kColumns =
    "('       Frequency   Intensity  C\"  P\" |M\"| sig\" C   P  |M|  sig   Lower Energy')";

// Block header of a field eigenvector file: symmetry set (C, P), |M| and number of levels.
struct Header {
    std::int32_t c = 0, p = 0, m = 0, n = 0;
};

// One block of a field eigenvector file: per level its energy and its n components (J, k, coefficient),
// level-major.
struct FieldBlock {
    Header h;
    std::vector<double> e;
    std::vector<std::int32_t> j, k;
    std::vector<double> coef;
    std::size_t at(int level, int comp) const {
        return static_cast<std::size_t>(level) * static_cast<std::size_t>(h.n) + static_cast<std::size_t>(comp);
    }
};

// The dominant pair of basis functions of a lower level: J'' and k'' of the lower function, J' and k' of
// the upper one; zeros when no pair dominated.
struct Label {
    std::int32_t jl = 0, kl = 0, ju = 0, ku = 0;
};

// The amplitudes and labels of the levels of one lower block while one upper level is processed.
struct Accumulators {
    std::vector<double> vpz, vpx;
    std::vector<Label> label;
    void create(int n) {
        vpz.assign(static_cast<std::size_t>(n), 0.0);
        vpx.assign(static_cast<std::size_t>(n), 0.0);
        label.assign(static_cast<std::size_t>(n), Label{});
    }
};

double phase(std::int32_t n) { return n % 2 == 0 ? 1.0 : -1.0; }

class Bandsz {
public:
    int run() {
        read_control();
        open_files();
        read_header();
        write_section_head();
        settings();
        options();
        write_columns();
        partition();
        build_index();
        check_fields();
        upper_loop();
        close_files();
        return run_.finish();
    }

private:
    // --- control file ---------------------------------------------------------------------------------

    std::string control_word() {
        std::string s(kWordWidth, ' ');
        run_.read_control("(A)", s);
        return s;
    }

    void read_control() {
        run_.start();
        const std::string up = control_word();
        control_word();
        const std::string low = control_word();
        control_word();
        const std::string order = control_word();
        if (fio::read_list(run_.control(), jmax_) != ReadStatus::Ok) run_.stop({" !!! INCOMPLETE CONTROL FILE"});
        if (jmax_ > kMxmst) run_.stop_print("(' !!! MXMST  EXCEEDED : ',I8,' > ',I8)", jmax_, kMxmst);
        for (const std::string* label : {&up, &low, &order})
            if (fio::leaves_directory(*label))
                run_.stop({" !!! INVALID LABEL IN A FILE NAME : " + std::string(fio::trim(*label))});
        vps_up_name_ = names::field_eigenvectors(up);
        vps_low_name_ = names::field_eigenvectors(low);
        disn_up_name_ = names::field_dipole_codes(up);
        disn_low_name_ = names::field_dipole_codes(low);
        dis_name_ = names::field_dipole_elements(up, low, order);
    }

    void options() {
        if (!read_partition_options(run_.control(), fp::fp.fpvib, fp::fp.abund,
                                    [this](std::string_view what) { return run_.control_value(what); },
                                    [this](std::string_view m) { run_.stop({m}); }))
            run_.stop({" !!! BAD OPTION IN CONTROL FILE"});
        run_.close_control();
    }

    // --- files ----------------------------------------------------------------------------------------

    void open_files() {
        if (!vps_up_.open(vps_up_name_)) run_.stop({" !!! ERROR OPENING " + vps_up_name_});
        if (!vps_low_.open(vps_low_name_)) run_.stop({" !!! ERROR OPENING " + vps_low_name_});
        for (const std::string* name : {&disn_up_name_, &disn_low_name_, &vps_low_name_, &vps_up_name_, &dis_name_})
            run_.input_file(*name);
        run_.output_file(kStark);
        run_.output_file(kXy);
        if (!disn_up_.open(disn_up_name_)) run_.stop({" !!! ERROR OPENING " + disn_up_name_});
        if (!disn_low_.open(disn_low_name_, kDirectLength)) run_.stop({" !!! ERROR OPENING " + disn_low_name_});
        if (!dis_.open(dis_name_, kDirectLength)) run_.stop({" !!! ERROR OPENING " + dis_name_});
        if (!head_.open(std::string(kStark))) run_.stop({" !!! ERROR OPENING ruvazi_st.t file"});
        if (!xy_.open(std::string(kXy))) run_.stop({" !!! ERROR OPENING ruvazi_st.xy file"});
    }

    void close_files() {
        vps_up_.close();
        vps_low_.close();
        disn_up_.close();
        disn_low_.close();
        dis_.close();
        if (!rt_.close() || !xy_.close()) run_.check_outputs();
    }

    // --- header of ruvazi_st.t ------------------------------------------------------------------------

    param::Hooks hooks() const {
        param::Hooks h;
        h.stop = kBlockStop;
        return h;
    }

    // Passes over one parameter block of the header: six lines (the block's title, an empty line and the
    // first four header lines of the part), then the rest of the part as the parameter file holds it
    // (count line, two lines, operator lines). An end of the file inside it stops the run.
    void iopba0_() {
        std::string s;
        for (int k = 0; k < 2; ++k)
            if (!head_.next_record(s)) kBlockStop.eof("IOPBA0");
        param::iopba0_(head_, nullptr, kPart, hooks());
    }

    void skip(int lines) {
        std::string s;
        for (int k = 0; k < lines; ++k)
            if (!head_.next_record(s)) run_.stop_eof(kStark);
    }

    template <class... T>
    void head_read(std::string_view fmt, T&... t) {
        const ReadStatus st = fio::read(head_, fmt, t...);
        if (st == ReadStatus::End) run_.stop_eof(kStark);
        if (st == ReadStatus::Error) run_.stop_read_error(kStark, head_.line_number());
    }
    template <class... T>
    void head_list(T&... t) {
        const ReadStatus st = fio::read_list(head_, t...);
        if (st == ReadStatus::End) run_.stop_eof(kStark);
        if (st == ReadStatus::Error) run_.stop_read_error(kStark, head_.line_number());
    }

    // One sublevel list: its count, then on the console its title, the column line and the state lines.
    void states(std::string_view title) {
        std::int32_t n = 0;
        std::string rest(140, ' ');
        head_read("(I4,A)", n, rest);
        fio::print(title, n);
        skip(1);
        std::string line(kColumnWidth, ' ');
        head_read("(A)", line);
        fio::print("(A)", line);
        for (std::int32_t k = 0; k < n; ++k) {
            std::string s(kStateWidth, ' ');
            head_read("(A)", s);
            fio::print("(A)", s);
        }
    }

    void read_header() {
        skip(3);
        auto& spin = mod_com_spin::spin;
        head_list(spin, fp::fp.spiny, fp::fp.aa, fp::fp.bb, fp::fp.cc);
        skip(1);
        double b0 = 0.0;
        head_list(fp::fp.vibnu, b0);
        head_.rewind();
        iopba0_();
        skip(7);
        std::int32_t nbopt = 0;
        unit_.assign(30, ' ');
        head_read("(I4,A)", nbopt, unit_);
        head_.rewind();
        iopba0_();
        skip(1);
        iopba0_();
        skip(1);
        states("(/,                                               I3,' Upper Vibrational States',/)");
        skip(1);
        states("(/,                                               I3,' Lower Vibrational States',/)");
        header_lines_ = head_.line_number();
        head_.close();
    }

    // The section replaces whatever followed the header: the new file is the header's own bytes, then
    // the section; it takes the place of the old one at the normal end.
    void write_section_head() {
        std::ifstream in{fio::on_disk(std::string(kStark)), std::ios::binary};
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) run_.stop({" !!! ERROR OPENING ruvazi_st.t file"});
        std::size_t end = 0;
        for (long line = 0; line < header_lines_ && end < bytes.size(); ++line) {
            const std::size_t nl = bytes.find('\n', end);
            end = nl == std::string::npos ? bytes.size() : nl + 1;
        }
        if (end > 0 && bytes[end - 1] == '\n') --end;  // written back by the record itself
        if (!rt_.open(std::string(kStark))) run_.stop({" !!! ERROR OPENING ruvazi_st.t file"});
        if (header_lines_ > 0) rt_.write_record(std::string_view(bytes).substr(0, end));
        both("(/,                                                'Ruvazioscopic Data Calculated through J = ',I3)",
             jmax_);
    }

    template <class... A>
    void both(std::string_view fmt, const A&... a) {
        fio::write(rt_, fmt, a...);
        fio::print(fmt, a...);
    }

    void settings() {
        b_.fmin = run_.control_value("FMIN");
        b_.fmax = run_.control_value("FMAX");
        fio::print("('Imposed Frequency Range:',F20.6,' - ',F20.6)", b_.fmin, b_.fmax);
        tvib_ = run_.control_temperature("VIBRATIONAL TEMPERATURE");
        both("('Vibrational Temperature:',F8.2,' Kelvin')", tvib_);
        b_.trot = run_.control_temperature("ROTATIONAL TEMPERATURE");
        both("('Rotational  Temperature:',F8.2,' Kelvin')", b_.trot);
        b_.rinmi = run_.control_value("INTENSITY LOWER LIMIT");
        both("('Intensity Lower Limit:',E10.2,1X,A)", b_.rinmi, fio::trim(unit_));
    }

    void write_columns() {
        fio::write(rt_, "(/,                             '  Calculated Transitions',/)");
        fio::write(rt_, kColumns);
    }

    void partition() {
        // A vibrational temperature too high for the product of the modes gives no partition function.
        const double q =
            check_finite(run_.stopper(), "PARTITION FUNCTION", fp::fpart(b_.trot, tvib_), InputPlace::file("control"));
        b_.coef = units::kIntensityPerAtm / b_.trot / q;
        both("('Abundance: ',F9.4)", fp::fp.abund);
        both("('Vibrational partition function: ',1PE12.4)", fp::fp.fpvib);
    }

    // --- index of the dipole records ------------------------------------------------------------------

    void build_index() {
        fio::Record rec;
        if (!dis_.read(1, rec)) run_.stop_eof(dis_name_);
        const std::int32_t nrec = run_.reading(dis_name_, [&] { return rec.i32(); });
        if (nrec < 1) run_.stop_print("(' !!! BAD RECORD COUNT IN ',A,' :',I12)", dis_name_, nrec);
        if (dis_.record_count() < nrec) run_.stop_eof(dis_name_);
        if (disn_low_.record_count() < nrec) run_.stop_eof(disn_low_name_);
        for (std::int32_t r = 2; r <= nrec; ++r) {
            const std::int32_t u = run_.reading(disn_up_name_, [&] {
                if (!disn_up_.next(rec)) run_.stop_eof(disn_up_name_);
                return rec.i32();
            });
            if (u > kIcodim) run_.stop_print("(' !!! ICODIM EXCEEDED : ',I8,' > ',I8)", u, kIcodim);
            if (u < 1) run_.stop_print("(' !!! BAD UPPER CODE IN ',A,' :',I12)", disn_up_name_, u);
            const std::int32_t n = index_.add(u, r);
            if (n > kMxisum) run_.stop_print("(' !!! MXISUM EXCEEDED : ',I8,' > ',I8)", n, kMxisum);
        }
        debug_("BANDSZ => MXISUM=", index_.largest());
    }

    std::int32_t lower_code(std::int32_t r) {
        fio::Record rec;
        if (!disn_low_.read(r, rec)) run_.stop_eof(disn_low_name_);
        return rec.i32();
    }
    double element(std::int32_t r) {
        fio::Record rec;
        if (!dis_.read(r, rec)) run_.stop_eof(dis_name_);
        return rec.f64();
    }

    // --- field eigenvector files ----------------------------------------------------------------------

    // The next record; false at a clean end of the file when `at_end` allows it.
    bool next(fio::RecordReader& f, const std::string& name, fio::Record& rec, bool at_end = false) {
        const bool ok = reading_or([&] { return f.next(rec); }, [&] { run_.stop_eof(name); });
        if (!ok && !at_end) run_.stop_eof(name);
        return ok;
    }

    void check_fields() {
        fio::Record rec;
        next(vps_low_, vps_low_name_, rec);
        mstl_ = run_.reading(vps_low_name_, [&] { return rec.i32(); });
        next(vps_low_, vps_low_name_, rec);
        const double fl = run_.reading(vps_low_name_, [&] { return rec.f64(); });
        next(vps_up_, vps_up_name_, rec);
        mstu_ = run_.reading(vps_up_name_, [&] { return rec.i32(); });
        next(vps_up_, vps_up_name_, rec);
        const double fu = run_.reading(vps_up_name_, [&] { return rec.f64(); });
        if (fl != fu) run_.stop({" !!! UPPER AND LOWER ELECTRIC FIELDS DIFFER "});
    }

    // The next block header; false at the end of the file.
    bool header(fio::RecordReader& f, const std::string& name, std::int32_t mst, Header& h) {
        fio::Record rec;
        if (!next(f, name, rec, true)) return false;
        h = run_.reading(name, [&] { return Header{rec.i32(), rec.i32(), rec.i32(), rec.i32()}; });
        if (h.c < 1 || h.c > 4 || h.p < 1 || h.p > 2 || h.m < 0 || h.m > mst || h.n < 0)
            run_.stop_print("(' !!! BAD BLOCK HEADER IN ',A,' :',4I8)", name, h.c, h.p, h.m, h.n);
        return true;
    }

    // One level record and its components, appended to the block.
    void level(fio::RecordReader& f, const std::string& name, FieldBlock& b) {
        fio::Record rec;
        next(f, name, rec);
        b.e.push_back(run_.reading(name, [&] {
            rec.i32();
            return rec.f64();
        }));
        for (std::int32_t i = 0; i < b.h.n; ++i) {
            next(f, name, rec);
            std::int32_t j = 0, k = 0;
            double c = 0.0;
            run_.reading(name, [&] {
                j = rec.i32();
                k = rec.i32();
                c = rec.f64();
                return 0;
            });
            if (j > kMaxJ || k > kMaxK)
                run_.stop_print("(' !!! MXJST  EXCEEDED :',/,' !!!    J   = ',I8,' > ',I8,/,' !!! OR INC = ',I8,' > ',I8)",
                                j, kMaxJ, k, kMaxK);
            if (j < 0 || k < 1) run_.stop_print("(' !!! BAD COMPONENT IN ',A,' :',2I8)", name, j, k);
            // A component of a normalised eigenvector; the tolerance is far above the rounding of the
            // diagonalisation.
            check_magnitude(run_.stopper(), "EIGENVECTOR COMPONENT", c, 1.0 + kComponentTolerance, InputPlace::record(f));
            b.j.push_back(j);
            b.k.push_back(k);
            b.coef.push_back(c);
        }
    }

    FieldBlock lower_block(const Header& h) {
        FieldBlock b;
        b.h = h;
        for (std::int32_t n = 0; n < h.n; ++n) level(vps_low_, vps_low_name_, b);
        return b;
    }

    [[noreturn]] void unexpected(const Header& h, std::int32_t want) {
        run_.stop_print("(' !!! UNEXPECTED BLOCK IN ',A,' :',4I8,' (|M| ',I0,' EXPECTED)')", vps_low_name_, h.c, h.p,
                        h.m, h.n, want);
    }

    // |M'| = 0: the lower blocks |M''| = 0 and 1 of the next lower set. The filling ends, the header
    // pushed back, at a header with |M''| >= 2, at a header of another set, or at the end of the file.
    void fill() {
        m_ = o_ = p_ = FieldBlock{};
        Header h;
        if (!header(vps_low_, vps_low_name_, mstl_, h)) return;
        if (h.m >= 2) {
            vps_low_.backspace();
            return;
        }
        if (h.m != 0) unexpected(h, 0);
        o_ = lower_block(h);
        Header g;
        if (!header(vps_low_, vps_low_name_, mstl_, g)) return;
        if (g.m >= 2 || g.c != h.c || g.p != h.p) {
            vps_low_.backspace();
            return;
        }
        if (g.m != 1) unexpected(g, 1);
        p_ = lower_block(g);
    }

    // At every upper block header: the window of lower blocks |M'|-1, |M'|, |M'|+1.
    void move_window(std::int32_t ms) {
        if (ms == 0) {
            fill();
            return;
        }
        m_ = std::move(o_);
        o_ = std::move(p_);
        p_ = FieldBlock{};
        if (ms < mstu_) {
            Header h;
            if (!header(vps_low_, vps_low_name_, mstl_, h)) run_.stop_eof(vps_low_name_);
            if (h.m != ms + 1) unexpected(h, ms + 1);
            p_ = lower_block(h);
        }
    }

    void upper_loop() {
        Header h;
        while (header(vps_up_, vps_up_name_, mstu_, h)) {
            b_.ics = h.c;
            b_.icps = h.p;
            b_.ims = h.m;
            b_.iligs = h.n;
            move_window(h.m);
            for (std::int32_t n = 1; n <= h.n; ++n) {
                FieldBlock up;
                up.h = h;
                level(vps_up_, vps_up_name_, up);
                b_.ibs = n;
                b_.esup = up.e[0];
                upper_level(up);
            }
        }
    }

    void upper_level(const FieldBlock& up) {
        am_.create(m_.h.n);
        ao_.create(o_.h.n);
        ap_.create(p_.h.n);
        const std::int32_t ms = b_.ims;
        for (std::int32_t i = 1; i <= b_.iligs; ++i) {
            b_.i110 = i;
            const bool last = i == b_.iligs;
            const std::size_t c = static_cast<std::size_t>(i - 1);
            if (up.coef[c] == 0.0 && !last) continue;
            b_.js = up.j[c];
            b_.inct = up.k[c];
            b_.bs = up.coef[c];
            b_.icodes = field_code(b_.ics, b_.icps, b_.js, b_.inct);
            if (index_.isums(b_.icodes) == 0 && !last) continue;
            if (ms >= 1) proba_(ms - 1, m_, am_);
            proba_(ms, o_, ao_);
            if (ms < mstu_) proba_(ms + 1, p_, ap_);
        }
    }

    // The current upper component against one lower block of |M''| = mi.
    void proba_(std::int32_t mi, const FieldBlock& low, Accumulators& acc) {
        const std::int32_t ms = b_.ims;
        const auto recs = index_.records(b_.icodes);
        for (std::int32_t l = 0; l < low.h.n; ++l) {
            const double el = low.e[static_cast<std::size_t>(l)];
            const double nu = b_.esup - el;
            if (b_.fmin > nu || nu > b_.fmax) continue;
            const double pop = std::exp(-(units::kC2 * el / b_.trot)) * mod_com_spin::spin[static_cast<std::size_t>(low.h.c - 1)];
            const double x = units::kC2 * nu / b_.trot;
            const std::size_t sl = static_cast<std::size_t>(l);
            for (std::int32_t j = 0; j < low.h.n; ++j) {
                const std::size_t at = low.at(l, j);
                const double ci = low.coef[at];
                const std::int32_t ji = low.j[at];
                if (ci == 0.0 || std::abs(ji - b_.js) > 1) continue;
                const std::int32_t code = field_code(low.h.c, low.h.p, ji, low.k[at]);
                for (const std::int32_t r : recs) {
                    if (lower_code(r) != code) continue;
                    const double d = element(r);
                    // The pair dominates when the product of its coefficients exceeds 0.64 in magnitude:
                    // the signs of eigenvectors are arbitrary.
                    if (std::abs(b_.bs * ci) > 0.64) acc.label[sl] = Label{ji, low.k[at], b_.js, b_.inct};
                    if (mi == ms)
                        acc.vpz[sl] += phase(ji - mi + 1) * cubic::troij_(ji, 1, b_.js, -mi, 0, ms) * b_.bs * ci * d;
                    else
                        acc.vpx[sl] -= phase(ji + mi) * cubic::troij_(ji, 1, b_.js, -mi, mi - ms, ms) * b_.bs * ci * d;
                }
            }
            if (b_.i110 != b_.iligs) continue;
            double inten = 2.0 * (acc.vpz[sl] * acc.vpz[sl] + acc.vpx[sl] * acc.vpx[sl]) * pop * nu * b_.coef *
                           (1.0 - std::exp(-x));
            if (mi == 0 && ms == 0) inten = inten / 2.0;
            inten = inten * fp::fp.abund;
            // Huge elements or energies can overflow the squares and the Boltzmann factor.
            check_computed(run_.stopper(), "INTENSITY", inten, [&] { return transition_place(mi, low, l); });
            if (inten <= b_.rinmi) continue;
            const Label& lb = acc.label[sl];
            fio::write(rt_, kLineFormat, nu, inten, b_.ics, b_.icps, ms, b_.ibs, low.h.c, low.h.p, mi, l + 1, el, lb.jl,
                       lb.kl, lb.ju, lb.ku);
            fio::write(xy_, "(F12.6,1PE11.4)", nu, inten);
        }
    }

    // The dipole file and the two levels of the transition from the current upper level to level l of
    // the lower block `low` (|M''| = mi).
    std::string transition_place(std::int32_t mi, const FieldBlock& low, std::int32_t l) const {
        return fio::format(kTransitionPlace, dis_name_, vps_up_name_, b_.ics, b_.icps, b_.ims, b_.ibs, vps_low_name_,
                           low.h.c, low.h.p, mi, l + 1);
    }

    // Its stops have no name on their stop line; the header's block skipper stops under the name.
    RunFrame run_{"BANDSZ", 9, Stop()};
    const Stop kBlockStop{"BANDSZ"};
    std::string vps_up_name_, vps_low_name_, disn_up_name_, disn_low_name_, dis_name_;
    fio::RecordReader vps_up_, vps_low_, disn_up_;
    fio::DirectFile disn_low_, dis_;
    fio::TextReader head_;
    fio::TextWriter rt_, xy_;
    long header_lines_ = 0;
    std::string unit_ = std::string(30, ' ');
    std::int32_t jmax_ = 0, mstu_ = 0, mstl_ = 0;
    double tvib_ = 0.0;
    mod_com_bandsz b_;
    RecordIndex index_;
    FieldBlock m_, o_, p_;
    Accumulators am_, ao_, ap_;
};

int body() {
    Bandsz p;
    return p.run();
}

}  // namespace

int main() { return vorn::run_program(body); }
