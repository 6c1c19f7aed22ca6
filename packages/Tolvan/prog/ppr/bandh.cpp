// bandh: the line list of a C4v molecule from the transition list trans.t, one 160-character database
// line per retained transition.
//
// Control file: title; FMIN; FMAX; TVIB; TROT; RINMI (one free-form real per line); then option lines
// "fpvib" or "abund", each with its value on the next line; the first other line starts the database
// block (MOL, ISO, X1, X2, then the keyword "database"), which ends the reading of the control file.
// Outputs: ruvazi.t (the database lines), pbrw.log (state tables, settings, statistics), warnings
// (references of the parameter files and advice), ruvazi.xy (position and intensity per unit pressure)
// and, with a complete database block, the record file ruvazi.s. Intensities in cm/molecule use the
// rotational temperature in the Boltzmann factor and the partition function at (TROT, TVIB).
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "common/fio/format.hpp"
#include "common/fio/records.hpp"
#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/input_checks.hpp"
#include "common/frame/run.hpp"
#include "common/frame/stop.hpp"
#include "common/names/file_names.hpp"
#include "common/ruvazium/partition_options.hpp"
#include "common/transition/list_header.hpp"
#include "common/param/param_block.hpp"
#include "common/units/constants.hpp"
#include "packages/Tolvan/prog/mod/mod_com_fp.hpp"
#include "packages/Tolvan/prog/mod/mod_com_sy.hpp"
#include "packages/Tolvan/prog/mod/mod_main_bandh.hpp"

namespace {

using namespace vorn;
using namespace vorn::tolvan;
using fio::ReadStatus;
namespace fp = vorn::tolvan::mod_com_fp;


constexpr int kHeaderWidth = 112;
constexpr int kStateWidth = 100;
constexpr std::string_view kBranch[5] = {"O ", "P ", "Q ", "R ", "S "};
constexpr std::string_view kParity = " ";  // the parity label of every level
const std::string kUnit = fio::pad("cm/molecule", 30);

constexpr std::string_view kLineFormat =
    "(I2,I1,F12.6,1P,2E10.3,0P,2F5.4,F10.4,F4.2,F8.6,                 2(3X,6I1,I2,2A),                                                2(I3,1X,2A,I3,A),                                               6I1,6I2,                                                        A,2F7.1                                        )";
constexpr std::string_view kStateColumns =
    "('     #       v1         v2         v3             v',   '4             v5             v6              Cv'            )";
constexpr std::string_view kStateFormat =
    "(13X,                               I2 , 9X,                           I2 , 9X,                           I2 ,13X,                           I2 ,13X,                           I2 ,13X,                           I2 , 9X,A2,A1,2X,A)";
constexpr std::string_view kSums =
    "(' Intensity summations:'            ,/,                 E9.2,1X,A,'with    threshold =',E9.2,/,                 E9.2,1X,A,'without threshold'          )";

// One transition of the C4v layout (64 bytes).
struct Transition {
    std::int32_t jl = 0, cl = 0, nl = 0, isvl = 0, xl = 0;
    double el = 0.0;
    std::int32_t ju = 0, cu = 0, nu = 0, isvu = 0, xu = 0;
    double freq = 0.0, s = 0.0;
};

// One line of the statistics: frequency, intensity, branch, lower J, species and parity.
struct Line {
    double freq = 0.0, inten = 0.0;
    std::string branch = "  ";
    std::int32_t j = 0;
    std::string sym = "  ", par = " ";
};

std::string_view sym(std::int32_t c) { return species::kC4v.label(c); }

// The state tables of one polyad: views on the upper or the lower arrays of mod_com_bandh.
struct States {
    GArray<std::int32_t, 2>& ivib;
    GArray<std::int32_t, 1>& ivibn;
    GText<1>& vibc;
    GText<1>& parc;
    GText<1>& vibct;
    std::int32_t count = 0;
};

class Bandh {
public:
    int run() {
        m_.alloc_all();
        run_.start();
        open_files();
        read_constants();
        fio::write(log_, "(/,                      'POLYAD DEFINITIONS:')");
        states(upper_, "(/,                                               I3,' Upper Vibrational States',/)");
        states(lower_, "(/,                                               I3,' Lower Vibrational States',/)");
        references();
        for (std::int32_t k = 0; k < 2 + upper_.count + lower_.count; ++k) list_.record(false);
        jmax_ = list_.integer();
        idip_ = list_.integer();
        fio::write(log_, "(/,                 'USER SETTINGS:')");
        log_then_console("(/,                             'Maximum J value:       ',I3)", jmax_);
        settings();
        options();
        // A vibrational temperature too high for the product of the modes gives no partition function.
        coef_ = units::kIntensityPerMolecule / check_finite(run_.stopper(), "PARTITION FUNCTION",
                                                            fp::fpart(trot_, tvib_), InputPlace::file("control"));
        log_then_console("('Abundance: ',F9.4)", fp::fp.abund);
        log_then_console("('Vibrational partition function: ',1PE12.4)", fp::fp.fpvib);
        transitions();
        statistics();
        advice();
        list_.file.close();
        rt_.close();
        log_.close();
        warn_.close();
        xy_.close();
        if (database_) rs_.close();
        return run_.finish();
    }

private:
    // --- control file ---------------------------------------------------------------------------------

    // The settings of the control file: window, temperatures and threshold, each line to pbrw.log, then to
    // the console.
    void settings() {
        fmin_ = run_.control_value("FMIN");
        fmax_ = run_.control_value("FMAX");
        log_then_console("('Frequency Range:',F12.3,' - ',F12.3)", fmin_, fmax_);
        tvib_ = run_.control_temperature("VIBRATIONAL TEMPERATURE");
        log_then_console("('Vibrational Temperature:',F8.2,' Kelvin')", tvib_);
        trot_ = run_.control_temperature("ROTATIONAL TEMPERATURE");
        log_then_console("('Rotational  Temperature:',F8.2,' Kelvin')", trot_);
        rinmi_ = run_.control_value("INTENSITY LOWER LIMIT");
        log_then_console("('Intensity Lower Limit:',E10.2,1X,A)", rinmi_, fio::trim(kUnit));
    }

    // Options, then the database block; the control file is not read past the block.
    void options() {
        if (!read_partition_options(run_.control(), fp::fp.fpvib, fp::fp.abund,
                                    [this](std::string_view what) { return run_.control_value(what); },
                                    [this](std::string_view m) { run_.stop({m}); })) {
            run_.control().backspace();
            database_block();
        }
        run_.close_control();
        if (database_) {
            run_.output_file("ruvazi.s");
            if (!rs_.open("ruvazi.s")) run_.stop({" !!! ERROR OPENING ruvazi.s FILE"});
            rs_.write(fio::RecordBuilder().i32(mol_).i32(iso_));
        }
    }

    // MOL, ISO, X1, X2 and the closing keyword: the values read stay in effect, the mode is switched on
    // only by a complete block.
    void database_block() {
        if (!run_.read_control_list_or_end(mol_) || !run_.read_control_list_or_end(iso_) ||
            !run_.read_control_list_or_end(named("X1", x1_)) || !run_.read_control_list_or_end(named("X2", x2_)))
            return;
        std::string key(10, ' ');
        if (fio::read(run_.control(), "(A)", key) != ReadStatus::Ok) return;
        database_ = key == "database  ";
    }

    // --- files ----------------------------------------------------------------------------------------

    void open_files() {
        run_.input_file(names::kTransitionList);
        if (!list_.file.open(std::string(names::kTransitionList))) run_.stop({" !!! ERROR OPENING trans.t FILE"});
        open_text(rt_, std::string(names::kLineList));
        open_text(log_, "pbrw.log");
        open_text(warn_, "warnings");
        open_text(xy_, std::string(names::kLineColumns));
    }
    void open_text(fio::TextWriter& w, const std::string& name) {
        run_.output_file(name);
        if (!w.open(name)) run_.stop({" !!! ERROR OPENING " + name + " FILE"});
    }

    template <class... A>
    void log_then_console(std::string_view fmt, const A&... a) {
        fio::write(log_, fmt, a...);
        fio::print(fmt, a...);
    }
    template <class... A>
    void console_then_log(std::string_view fmt, const A&... a) {
        fio::print(fmt, a...);
        fio::write(log_, fmt, a...);
    }

    // --- trans.t --------------------------------------------------------------------------------------

    // The block skipper stops with the program's stop line and an empty line after it.
    param::Hooks hooks() const {
        param::Hooks h;
        h.stop = block_stop_;
        return h;
    }

    // The constants of the Hamiltonian block: spin weights and spin from header text 2, wavenumbers, B0 and
    // D0 from header text 4; both blocks read past.
    void read_constants() {
        const transition::ListConstants k = list_.constants(kHeaderWidth);
        spin_ = k.spin;
        fp::fp.spiny = k.spiny;
        fp::fp.vibnu = k.vibnu;
        fp::fp.b0 = k.b0;
        fp::fp.d0 = k.d0;
        param::iopbax_(list_.file, nullptr, shape_, hooks());
        param::iopbax_(list_.file, nullptr, shape_, hooks());
    }

    // The state lines of one polyad, decoded into its tables. The tables grow with the
    // states as they are read, to the limit that the count asks for once every line is there.
    void states(States& st, std::string_view title) {
        st.count = list_.integer();
        log_then_console(title, st.count);
        log_then_console(kStateColumns);
        for (std::int32_t k = 1; k <= st.count; ++k) {
            while (mod_par_qzr.mxsnv < k) m_.resize_mxsnv();
            const std::string line = list_.text(false, kStateWidth);
            fio::print("(A)", line);
            decode(st, k, line);
            fio::write(log_, "(A)", line);
        }
        if (st.count < 0) st.count = 0;
    }

    void decode(States& st, std::int32_t k, const std::string& line) {
        std::array<std::int32_t, 6> v{};
        std::string sc(2, ' '), pc(1, ' '), sct(2, ' ');
        if (fio::read_str(line, kStateFormat, v[0], v[1], v[2], v[3], v[4], v[5], sc, pc, sct) != ReadStatus::Ok)
            run_.stop_print("(' !!! ERROR READING trans.t : STATE LINE ',I0)", k);
        for (int i = 0; i < 6; ++i) st.ivib(k, i + 1) = v[static_cast<std::size_t>(i)];
        st.vibc(k) = sc;
        st.parc(k) = pc;
        st.vibct(k) = sct;
        bool same = k > 1;
        if (same) {
            for (int i = 1; i <= 6; ++i) same = same && st.ivib(k, i) == st.ivib(k - 1, i);
            same = same && st.vibc(k).view() == st.vibc(k - 1).view() && st.vibct(k).view() == st.vibct(k - 1).view() &&
                   st.parc(k).view() == st.parc(k - 1).view();
        }
        st.ivibn(k) = same ? st.ivibn(k - 1) + 1 : 1;
    }

    // The references: the reference text of each of the two parameter blocks of trans.t, to warnings.
    void references() {
        list_.file.rewind();
        fio::write(warn_, "(/,                'REFERENCES:',/)");
        fio::write(warn_, "('Analysis of line positions:')");
        param::iopbax_(list_.file, &warn_, shape_, hooks());
        fio::write(warn_, "(/,                                'Analysis of line intensities:')");
        param::iopbax_(list_.file, &warn_, shape_, hooks());
    }

    // --- transitions ----------------------------------------------------------------------------------

    static Transition read_transition(fio::Record& r) {
        Transition t;
        t.jl = r.i32(), t.cl = r.i32(), t.nl = r.i32(), t.isvl = r.i32(), t.xl = r.i32();
        t.el = r.f64();
        t.ju = r.i32(), t.cu = r.i32(), t.nu = r.i32(), t.isvu = r.i32(), t.xu = r.i32();
        t.freq = r.f64();
        t.s = r.f64();
        return t;
    }

    void check(const Transition& t) {
        auto bad = [&](std::string_view what, std::int64_t v) {
            run_.stop_print("(' !!! ',A,' IN trans.t : ',I0)", what, v);
        };
        for (auto c : {t.cl, t.cu})
            if (!species::species_ok(species::kC4v, c)) bad("BAD SYMMETRY INDEX", c);
        if (t.isvl < 1 || t.isvl > lower_.count) bad("BAD LOWER STATE INDEX", t.isvl);
        if (t.isvu < 1 || t.isvu > upper_.count) bad("BAD UPPER STATE INDEX", t.isvu);
        const std::int64_t dj = std::int64_t(t.ju) - t.jl;
        if (dj < -2 || dj > 2) bad("BAD J DIFFERENCE", dj);
    }

    void transitions() {
        while (true) {
            fio::Record rec;
            if (!list_.next(rec)) return;
            const Transition t = list_.fields([&] { return read_transition(rec); });
            check(t);
            line(t);
        }
    }

    void line(const Transition& t) {
        if (fmin_ > t.freq || t.freq > fmax_) return;
        const double x = std::exp(-units::kC2 * t.freq / trot_);
        if (x >= 1.0) return;
        double inten = spin_[static_cast<std::size_t>(t.cl - 1)] * std::exp(-units::kC2 * t.el / trot_) * t.s;
        if (idip_ != 0) inten = inten * t.freq * coef_ * (1.0 - x);
        inten = inten * fp::fp.abund;
        // Huge moments, energies or positions can overflow the Boltzmann factor and the products.
        computed("INTENSITY", inten);
        sum_all_ += inten;
        computed("INTENSITY SUM", sum_all_);
        if (rinmi_ > inten) return;
        ++count_;
        sum_kept_ += inten;
        computed("INTENSITY SUM", sum_kept_);
        const std::string_view branch = kBranch[t.ju - t.jl + 2];
        const Line l{t.freq, inten, std::string(branch), t.jl, std::string(sym(t.cl)), std::string(kParity)};
        if (t.freq < first_.freq) first_ = l;
        if (t.freq > last_.freq) last_ = l;
        if (inten > strongest_.inten) strongest_ = l;
        if (inten > 0.0) imin_ = imin_ == 0.0 ? inten : std::min(imin_, inten);
        if (t.jl > maxj_) maxj_ = t.jl;
        if (t.ju == jmax_ && inten > at_jmax_.inten) at_jmax_ = l;

        const double g = (2.0 * x1_ + 1.0) * (2.0 * x2_ + 1.0);
        const double gu = static_cast<double>(2 * std::int64_t(t.ju) + 1) * g * spin_[static_cast<std::size_t>(t.cu - 1)];
        const double gl = static_cast<double>(2 * std::int64_t(t.jl) + 1) * g * spin_[static_cast<std::size_t>(t.cl - 1)];
        const double two_jl1 = static_cast<double>(2 * std::int64_t(t.jl) + 1);
        // An upper level of weight 0 has no Einstein coefficient worth a NaN or an infinity.
        const double a = gu == 0.0 ? 0.0 : gl * units::kEinsteinA / gu * t.freq * t.freq * t.freq * (3.0 * t.s / two_jl1);
        const double per_pressure = inten * units::kLoschmidt * units::kT0 / trot_;
        computed("STATISTICAL WEIGHT", gu);
        computed("STATISTICAL WEIGHT", gl);
        computed("EINSTEIN COEFFICIENT", a);
        computed("INTENSITY PER UNIT PRESSURE", per_pressure);
        // The database holds the coefficient in single precision: a finite coefficient beyond its range
        // would be written as an infinity.
        if (database_ && std::fabs(a) > std::numeric_limits<float>::max())
            run_.stop({fio::format("(' !!! EINSTEIN COEFFICIENT TOO LARGE FOR SINGLE PRECISION FROM ',A,' : ',1PE13.6)",
                                   InputPlace::record(list_.file).text(), a)});

        const auto& b = m_.bandh;
        const std::int32_t u = t.isvu, d = t.isvl;
        // The position keeps its columns of the 160-character record (F12.6 after the molecule and isotope).
        fio::write(rt_, kLineFormat, mol_, iso_, fio::fitted(t.freq), inten, a, 0.0, 0.0, t.el, 0.0, 0.0,
                   b.IVIBS(u, 1), b.IVIBS(u, 2), b.IVIBS(u, 3), b.IVIBS(u, 4), b.IVIBS(u, 5), b.IVIBS(u, 6),
                   b.IVIBNS(u), b.VIBSC(u).view(), b.VIBSCT(u).view(),
                   b.IVIBI(d, 1), b.IVIBI(d, 2), b.IVIBI(d, 3), b.IVIBI(d, 4), b.IVIBI(d, 5), b.IVIBI(d, 6),
                   b.IVIBNI(d), b.VIBIC(d).view(), b.VIBICT(d).view(),
                   t.ju, sym(t.cu), kParity, t.nu, "     ", t.jl, sym(t.cl), kParity, t.nl, "     ",
                   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, " ", gu, gl);
        if (database_) {
            const float a4 = static_cast<float>(a);
            fio::RecordBuilder r;
            r.f64(t.freq).f64(per_pressure).f64(inten).bytes(&a4, sizeof a4).f64(t.el);
            r.i32(t.ju).text(std::string(sym(t.cu)) + std::string(kParity), 3).i32(t.nu);
            r.i32(t.jl).text(std::string(sym(t.cl)) + std::string(kParity), 3).i32(t.nl);
            rs_.write(r);
        }
        // The position keeps its column in ruvazi.xy, which profl reads under F12.6, whatever its unit.
        fio::write(xy_, "(F12.6,1PE9.2)", fio::fitted(t.freq), per_pressure);
    }

    // A value computed from the transition read last, before it is written.
    void computed(std::string_view what, double v) {
        check_computed(run_.stopper(), what, v, [&] { return InputPlace::record(list_.file).text(); });
    }

    void summary_line(std::string_view fmt, const Line& l, std::int32_t j) {
        console_then_log(fmt, l.freq, l.inten, l.branch, j, l.sym, l.par);
    }

    void statistics() {
        fio::TextWriter::console().write_record("");
        fio::write(log_, "(/,              'STATISTICS:')");
        console_then_log("(/,                                            ' Number of Calculated Transitions     ',I9)",
                         count_);
        // Without a retained line there is no first, strongest or last line to report.
        if (count_ == 0) {
            console_then_log("(' No line retained')");
        } else {
            summary_line("(' First Transition      -> ',F15.6,1PE9.2,2X,A,I3,1X,2A)", first_, first_.j);
            summary_line("(' Strongest Transition  -> ',F15.6,1PE9.2,2X,A,I3,1X,2A)", strongest_, strongest_.j);
            summary_line("(' Last Transition       -> ',F15.6,1PE9.2,2X,A,I3,1X,2A)", last_, last_.j);
            if (maxj_ == jmax_)
                summary_line("(' Strongest Tr at Jmax  -> ',F15.6,1PE9.2,2X,A,I3,1X,2A)", at_jmax_, jmax_);
        }
        console_then_log(kSums, sum_kept_, kUnit, rinmi_, sum_all_, kUnit);
    }

    void advice() {
        fio::write(warn_, "(/,                                                '>>>> COMMENTS, WARNINGS AND SUGGESTIONS !!!!:')");
        if (std::int64_t(jmax_) - 1 > maxj_) {
            fio::write(warn_, "('No transition above threshold past J = ',I3)", maxj_);
            fio::write(warn_, "('>>>> Save CPU time and Disk Space by setting JMAX to: ',I3)", std::int64_t(maxj_) + 1);
        } else if (jmax_ <= maxj_) {
            fio::write(warn_, "('Possibly unconsistent prediction due to J Truncation')");
            fio::write(warn_, "('>>>> Increase SMIN or JMAX or both')");
        }
        // No positive intensity retained (or a range beyond any number): the field shows asterisks.
        const double range = imin_ > 0.0 ? std::log10(strongest_.inten / imin_) : 0.0;
        if (imin_ > 0.0 && std::isfinite(range) && std::fabs(range) < 1.0e9)
            fio::write(warn_, "('Intensity Dynamic Range:      10**',I2.2)", static_cast<std::int64_t>(std::lround(range)));
        else
            fio::write(warn_, "('Intensity Dynamic Range:      10**',A)", "**");
        if (sum_kept_ * 1.001 >= sum_all_) fio::write(warn_, "('>>>> Save Disk Space by increasing SMIN')");
        fio::write(warn_, "(/,                                                       'EDIT the job file according to the above suggestions')");
        fio::write(warn_, "('for all polyads and RUN again ...',/)");
    }

    mod_main_bandh m_;
    States upper_{m_.bandh.IVIBS, m_.bandh.IVIBNS, m_.bandh.VIBSC, m_.bandh.PARSC, m_.bandh.VIBSCT};
    States lower_{m_.bandh.IVIBI, m_.bandh.IVIBNI, m_.bandh.VIBIC, m_.bandh.PARIC, m_.bandh.VIBICT};
    RunFrame run_{"BANDH", 6, Stop::End::Bare};  // its own stops: no empty line after the stop line
    // The parameter-block reader's stop: an empty line after it.
    const Stop block_stop_ = run_.stopper(Stop::End::EmptyLine);
    const param::Shape shape_ = param::Shape::of(param::Layout::of(Package::Tolvan));
    transition::ListReader list_{run_.stopper(), block_stop_, " !!! UNEXPECTED EOF IN IOPBAX"};
    fio::TextWriter rt_, log_, warn_, xy_;
    fio::RecordWriter rs_;
    std::array<double, 5> spin_{};
    std::int32_t jmax_ = 0, idip_ = 0;
    double fmin_ = 0.0, fmax_ = 0.0, tvib_ = 0.0, trot_ = 0.0, rinmi_ = 0.0, coef_ = 0.0;
    std::int32_t mol_ = 0, iso_ = 0;
    double x1_ = 0.0, x2_ = 0.0;
    bool database_ = false;
    std::int32_t count_ = 0;
    double sum_all_ = 0.0, sum_kept_ = 0.0, imin_ = 0.0;
    Line first_{1.0e10}, last_{}, strongest_{}, at_jmax_{};
    std::int32_t maxj_ = 0;
};

int body() {
    Bandh p;
    return p.run();
}

}  // namespace

int main() { return vorn::run_program(body); }
