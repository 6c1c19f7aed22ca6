// bandc: the line list of an octahedral molecule from the transition list trans.t.
//
// Control file: title; FMIN; FMAX; TVIB; TROT; RINMI (one free-form real per line); then option lines
// "fpvib" or "abund", each with its value on the next line. Output: ruvazi.t (the two parameter blocks,
// the sublevel tables, the settings, one line per retained transition and a summary) and ruvazi.xy
// (position and intensity). Intensities use a two-temperature Boltzmann model of the lower level, the
// partition function at (TROT, TVIB), the abundance and the threshold RINMI.
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/coupling/species.hpp"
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
#include "packages/Merl/prog/mod/mod_com_fp.hpp"
#include "packages/Merl/prog/ssp/trans_list.hpp"

namespace {

using namespace vorn;
using namespace vorn::merl;
using fio::ReadStatus;
namespace fp = vorn::merl::mod_com_fp;

constexpr std::string_view kBranch[5] = {"O ", "P ", "Q ", "R ", "S "};

constexpr std::string_view kLineFormat =
    "(F15.6,1PE9.2,0P,2X,A,2(I3,1X,2A,2I3,I4,'% '),                F15.6,1X,E15.6)";
constexpr std::string_view kColumns =
    "('     Frequency  Intensity     J\" C\"  n\" #vib\"    J  C   n  #vib      Lower Energy    Lower Population',/)";
constexpr std::string_view kStateColumns =
    "('     #       v1         v2         v3             v4             v5             v6          Cv')";
constexpr std::string_view kSums =
    "(' Intensity summations:'            ,/,                 E9.2,1X,A,'with    threshold =',E9.2,/,                 E9.2,1X,A,'without threshold'          )";

// One line of the summary: frequency, intensity, branch, lower J, species and parity.
struct Line {
    double freq = 0.0, inten = 0.0;
    std::string branch = "  ";
    std::int32_t j = 0;
    std::string sym = "  ", par = " ";
};

class Bandc {
public:
    int run() {
        run_.start();
        open_files();
        read_constants();
        echo_blocks();
        states("(/,                                               I3,' Upper Vibrational States',/)");
        states("(/,                                               I3,' Lower Vibrational States',/)");
        jmax_ = list_.integer();
        idip_ = list_.integer();
        both("(/,                                                'Ruvazioscopic Data Calculated through J = ',I3)",
             jmax_);
        settings();
        options();
        // A vibrational temperature too high for the product of the modes gives no partition function.
        coef_ = units::kIntensityPerAtm / trot_ / check_finite(run_.stopper(), "PARTITION FUNCTION", fp::fpart(trot_, tvib_),
                                                    InputPlace::file("control"));
        both("('Abundance: ',F9.4)", fp::fp.abund);
        both("('Vibrational partition function: ',1PE12.4)", fp::fp.fpvib);
        fio::write(rt_, "(/,                             '  Calculated Transitions',/)");
        fio::write(rt_, kColumns);
        transitions();
        summary();
        list_.file.close();
        rt_.close();
        xy_.close();
        return run_.finish();
    }

private:
    // --- control file ---------------------------------------------------------------------------------

    // The settings of the control file: window, temperatures and threshold, each line to ruvazi.t, then to
    // the console.
    void settings() {
        fmin_ = run_.control_value("FMIN");
        fmax_ = run_.control_value("FMAX");
        both("('Imposed Frequency Range:',F20.6,' - ',F20.6)", fmin_, fmax_);
        tvib_ = run_.control_temperature("VIBRATIONAL TEMPERATURE");
        both("('Vibrational Temperature:',F8.2,' Kelvin')", tvib_);
        trot_ = run_.control_temperature("ROTATIONAL TEMPERATURE");
        both("('Rotational  Temperature:',F8.2,' Kelvin')", trot_);
        rinmi_ = run_.control_value("INTENSITY LOWER LIMIT");
        both("('Intensity Lower Limit:',E10.2,1X,A)", rinmi_, fio::trim(unit_));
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
        run_.input_file(names::kTransitionList);
        if (!list_.file.open(std::string(names::kTransitionList))) run_.stop({" !!! ERROR OPENING trans.t FILE"});
        run_.output_file(names::kLineList);
        if (!rt_.open(std::string(names::kLineList))) run_.stop({" !!! ERROR OPENING ruvazi.t FILE"});
        run_.output_file(names::kLineColumns);
        if (!xy_.open(std::string(names::kLineColumns))) run_.stop({" !!! ERROR OPENING ruvazi.xy FILE"});
    }

    template <class... A>
    void both(std::string_view fmt, const A&... a) {
        fio::write(rt_, fmt, a...);
        fio::print(fmt, a...);
    }

    // --- trans.t --------------------------------------------------------------------------------------

    // The block copier stops with the program's stop line and an empty line after it.
    param::Hooks hooks() const {
        param::Hooks h;
        h.stop = block_stop_;
        return h;
    }

    // The constants of the Hamiltonian block: spin weights and spin from header text 2, wavenumbers, B0 and
    // D0 from header text 4.
    void read_constants() {
        const transition::ListConstants k = list_.constants(112);
        spin_ = k.spin;
        fp::fp.spiny = k.spiny;
        fp::fp.vibnu = k.vibnu;
        fp::fp.b0 = k.b0;
        fp::fp.d0 = k.d0;
    }

    // The Hamiltonian and transition moment blocks echoed to ruvazi.t, the intensity unit from text 4 of the
    // second.
    void echo_blocks() {
        const param::Shape shape{112, 112, 112, 49, true};
        fio::write(rt_, "('Hamiltonian Parameters in Tetrahedral Formalism',/)");
        param::iopba0_(list_.file, &rt_, shape, param::Headers::Trimmed, hooks());
        for (int k = 0; k < 3; ++k) list_.record(true);
        const std::string t4 = list_.text(true, 112);
        std::int32_t code = 0;
        unit_.assign(30, ' ');
        if (fio::read_str(t4, "(I4,A)", code, unit_) != ReadStatus::Ok)
            run_.stop({" !!! ERROR READING trans.t : UNIT CODE"});
        list_.file.rewind();
        param::iopba0_(list_.file, nullptr, shape, param::Headers::Trimmed, hooks());
        fio::write(rt_,
                   "(/,                                                          'Transition Moment Parameters in "
                   "Tetrahedral Formalism',/)");
        param::iopba0_(list_.file, &rt_, shape, param::Headers::Trimmed, hooks());
    }

    void states(std::string_view title) {
        const std::int32_t n = list_.integer();
        both(title, n);
        both(kStateColumns);
        for (std::int32_t k = 0; k < n; ++k) both("(A)", list_.text(false, kSublevelTextWidth));
    }

    // --- transitions ----------------------------------------------------------------------------------

    void check(const TransitionRecord& t) {
        auto bad = [&](std::string_view what, std::int32_t v) {
            run_.stop_print("(' !!! ',A,' IN trans.t : ',I0)", what, v);
        };
        for (auto c : {t.cl, t.cu})
            if (!species::species_ok(species::kO, c)) bad("BAD SYMMETRY INDEX", c);
        for (auto p : {t.pl, t.pu})
            if (!species::parity_ok(species::kO, p)) bad("BAD PARITY INDEX", p);
        const std::int64_t dj = std::int64_t(t.ju) - t.jl;
        if (dj < -2 || dj > 2) bad("BAD J DIFFERENCE", static_cast<std::int32_t>(dj));
    }

    void transitions() {
        while (true) {
            fio::Record rec;
            if (!list_.next(rec)) return;
            const TransitionRecord t = list_.fields([&] { return read_transition(rec); });
            check(t);
            line(t);
        }
    }

    void line(const TransitionRecord& t) {
        if (fmin_ > t.freq || t.freq > fmax_) return;
        const double b0 = fp::fp.b0;
        const double erot_l = b0 * static_cast<double>(std::int64_t(t.jl) * (t.jl + 1));
        const double w = spin_[t.cl - 1] * std::exp(-units::kC2 * ((t.el - erot_l) / tvib_ + erot_l / trot_));
        const double pop = static_cast<double>(2 * std::int64_t(t.jl) + 1) * w / fp::fpart(trot_, tvib_);
        const double derot = b0 * static_cast<double>(std::int64_t(t.ju) * (t.ju + 1)) - erot_l;
        const double x = std::exp(-units::kC2 * ((t.freq - derot) / tvib_ + derot / trot_));
        if (x >= 1.0) return;
        double inten = t.s * w;
        if (idip_ != 0) inten = inten * t.freq * coef_ * (1.0 - x);
        inten = inten * fp::fp.abund;
        // Huge moments, energies or constants can overflow the Boltzmann factor and the products.
        computed("INTENSITY", inten);
        sum_all_ += inten;
        computed("INTENSITY SUM", sum_all_);
        if (rinmi_ > inten) return;
        ++count_;
        sum_kept_ += inten;
        computed("INTENSITY SUM", sum_kept_);
        computed("LOWER POPULATION", pop);
        const std::string_view branch = kBranch[t.ju - t.jl + 2];
        const Line l{t.freq, inten, std::string(branch), t.jl, std::string(species::kO.label(t.cl)),
                     std::string(species::kO.parity(t.pl))};
        if (t.freq < first_.freq) first_ = l;
        if (t.freq > last_.freq) last_ = l;
        if (inten > strongest_.inten) strongest_ = l;
        if (count_ == 1 || t.jl < jmin_) jmin_ = t.jl;
        if (t.jl > jmax_l_) jmax_l_ = t.jl;
        if (t.ju == jmax_ && inten > at_jmax_.inten) at_jmax_ = l;
        fio::write(rt_, kLineFormat, t.freq, inten, branch, t.jl, species::kO.label(t.cl), species::kO.parity(t.pl),
                   t.nl, t.isvl, t.pctl, t.ju, species::kO.label(t.cu), species::kO.parity(t.pu), t.nu, t.isvu, t.pctu,
                   t.el, pop);
        // The position keeps its column in ruvazi.xy, which profl reads under F12.6, whatever its unit.
        fio::write(xy_, "(F12.6,1PE9.2)", fio::fitted(t.freq), inten);
    }

    // A value computed from the transition read last, before it is written.
    void computed(std::string_view what, double v) {
        check_computed(run_.stopper(), what, v, [&] { return InputPlace::record(list_.file).text(); });
    }

    template <class... A>
    void console_then_file(std::string_view fmt, const A&... a) {
        fio::print(fmt, a...);
        fio::write(rt_, fmt, a...);
    }
    void summary_line(std::string_view fmt, const Line& l, std::int32_t j) {
        console_then_file(fmt, l.freq, l.inten, l.branch, j, l.sym, l.par);
    }

    void summary() {
        fio::TextWriter::console().write_record("");
        console_then_file("(/,                                            ' Number of Calculated Transitions     ',I9)",
                          count_);
        // Without a retained line there is no first, strongest or last line and no J range to report.
        if (count_ == 0) {
            console_then_file("(' No line retained')");
        } else {
            summary_line("(' First Transition      -> ',F15.6,1PE9.2,2X,A,I3,1X,2A)", first_, first_.j);
            summary_line("(' Strongest Transition  -> ',F15.6,1PE9.2,2X,A,I3,1X,2A)", strongest_, strongest_.j);
            summary_line("(' Last Transition       -> ',F15.6,1PE9.2,2X,A,I3,1X,2A)", last_, last_.j);
            console_then_file("(' Effective Jo range    -> ',I3,' -',I3)", jmin_, jmax_l_);
        }
        if (at_jmax_.inten != 0.0)
            summary_line("(' Strongest Tr at Jmax  -> ',F15.6,1PE9.2,2X,A,I3,1X,2A)", at_jmax_, jmax_);
        console_then_file(kSums, sum_kept_, unit_, rinmi_, sum_all_, unit_);
    }

    // Its own stops end bare; those of the parameter blocks of trans.t with an empty line.
    RunFrame run_{"BANDC", 6, Stop::End::Bare};
    const Stop block_stop_ = run_.stopper(Stop::End::EmptyLine);
    transition::ListReader list_{run_.stopper(), block_stop_, " !!! UNEXPECTED EOF IN IOPBA0"};
    fio::TextWriter rt_, xy_;
    std::array<double, 5> spin_{};
    std::string unit_ = std::string(30, ' ');
    std::int32_t jmax_ = 0, idip_ = 0;
    double fmin_ = 0.0, fmax_ = 0.0, tvib_ = 0.0, trot_ = 0.0, rinmi_ = 0.0, coef_ = 0.0;
    std::int32_t count_ = 0;
    double sum_all_ = 0.0, sum_kept_ = 0.0;
    Line first_{1.0e10}, last_{}, strongest_{}, at_jmax_{};
    std::int32_t jmin_ = 0, jmax_l_ = 0;  // of the retained lines
};

int body() {
    Bandc p;
    return p.run();
}

}  // namespace

int main() { return vorn::run_program(body); }
