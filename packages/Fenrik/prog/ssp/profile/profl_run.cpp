#include "packages/Fenrik/prog/ssp/profile/profl_run.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "common/diag/order.hpp"
#include "common/fio/format.hpp"
#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/input_checks.hpp"
#include "common/frame/run.hpp"
#include "common/units/constants.hpp"
#include "packages/Fenrik/prog/mod/mod_main_profl.hpp"
#include "packages/Fenrik/prog/ssp/profile/profile.hpp"

namespace vorn::fenrik {

namespace {

using fio::ReadStatus;

constexpr double kEndMarker = 1.7e38;
constexpr int kNameWidth = 100;
constexpr const char* kXyName = "profl.xy";
constexpr const char* kLogName = "profl.log";



// True when a line file would be one of the outputs.
bool names_an_output(const std::string& name) {
    namespace fs = std::filesystem;
    for (const char* out : {kXyName, kLogName}) {
        if (fs::path(name).lexically_normal() == fs::path(out)) return true;
        std::error_code ec;
        if (fs::equivalent(name, out, ec)) return true;
    }
    return false;
}

class Profl {
public:
    explicit Profl(const ProflSettings& s) : settings_(s), run_(std::string(s.name)) {}

    int run() {
        m_.alloc_all();
        run_.open_control();
        run_.read_title();
        read_control();
        check_window();
        read_line_files();
        if (p_.ntra == 0) run_.stop({" !!! NO LINES"});
        nsub_ = fine_step(step_, res_, p_.pasu);
        apparatus();
        sort_and_report();
        lines_in_scan_order(p_);
        npt_ = static_cast<std::int32_t>((fmax_ - fmin_) / step_) + 1;
        centre_ = (fmin_ + fmax_) / 2;
        profile_extents();
        profile_tables_and_sampling();
        m_.grow_to(Limit::MXNBES, npt_);
        write_log();
        fine_grid_start(p_, fmin_, nmi_, npvmax_);
        ruvazium();
        write_xy();
        return run_.finish();
    }

private:
    // --- control file --------------------------------------------------------------------------------

    // A factor of the absorption of a line file: an amount of gas, a length or a scaling, never
    // negative (a negative one turns absorption into gain and the transmission into infinities).
    double non_negative(std::string_view what) {
        const double x = run_.control_value(what);
        return check_non_negative(run_.stopper(), what, x, InputPlace::line("control", run_.control().line_number()));
    }

    void read_control() {
        const std::string type = fio::pad(run_.control_line(), 5);
        if (type == "trans") p_.trans = 1;
        else if (type == "raman") p_.raman = 1;
        else if (type == "absor") p_.absor = 1;
        else if (type == "coabs") p_.coabs = 1;
        else run_.stop({" !!! WRONG RUVAZIUM TYPE : " + type});
        // A wavenumber (or frequency) below zero has no line and no Doppler width.
        const double fmin = run_.control_value("FMIN");
        fmin_ = check_non_negative(run_.stopper(), "FMIN", fmin,
                                   InputPlace::line("control", run_.control().line_number()));
        fmax_ = run_.control_value("FMAX");
        temp_ = run_.control_value("TEMPERATURE");
        res_ = run_.control_value("RESOLUTION");
        res_place_ = InputPlace::line("control", run_.control().line_number());  // blank lines passed over
        step_ = run_.control_value("DRAWING STEP");
        step_place_ = InputPlace::line("control", run_.control().line_number());
        thresh_ = run_.control_value("INTENSITY THRESHOLD");
        for (;;) {
            if (++p_.nf > mod_par_qzr.mxnlf) m_.resize_mxnlf();
            const std::int32_t i = p_.nf;
            p_.NOM(i) = fio::pad(run_.control_line(), kNameWidth);
            p_.CDAE(i) = run_.control_value("PRESSURE-BROADENING COEFFICIENT");
            cdae_place_.push_back(InputPlace::line("control", run_.control().line_number()));
            p_.RM(i) = run_.control_value("MOLAR MASS");
            p_.UK(i) = non_negative("INTENSITY SCALING FACTOR");
            p_.PTTC(i) = non_negative("TOTAL PRESSURE");
            p_.PTA(i) = p_.PTTC(i) / 760;
            if (p_.raman == 0) {
                p_.PPTC(i) = non_negative("PARTIAL PRESSURE");
                p_.PPA(i) = p_.PPTC(i) / 760;
            }
            if (p_.trans != 0 || p_.absor != 0) p_.CLEN(i) = non_negative("PATH LENGTH");
            p_.CMGHZ(i) = 1.0;
            std::string tag = fio::pad(run_.control_line(), 10);
            if (tag == "MHz       " || tag == "GHz       ") {
                p_.CMGHZ(i) = tag[0] == 'M' ? units::kMhzPerWavenumber : units::kGhzPerWavenumber;
                tag = fio::pad(run_.control_line(), 10);
            }
            if (tag == "end       ") break;
            if (tag != "more      ") run_.stop({" !!! WRONG TAG ON COMMAND LINE: " + tag});
        }
        if (p_.coabs != 0) {
            apparatus_ = Apparatus::dirac;
        } else {
            const std::string a = fio::pad(run_.control_line(), 5);
            if (a == "dirac") apparatus_ = Apparatus::dirac;
            else if (a == "sinc ") apparatus_ = Apparatus::sinc;
            else if (a == "sinc2") apparatus_ = Apparatus::sinc2;
            else if (a == "gauss") apparatus_ = Apparatus::gauss;
            else run_.stop({" !!! WRONG APPARATUS FUNCTION: " + a});
        }
        std::string line;
        if (run_.control().next_record(line)) {
            const std::string unit = fio::pad(line, 10);
            if (unit == "MHz       ") {
                outfac_ = units::kMhzPerWavenumber;
                unit_ = "MHz ";
            } else if (unit == "GHz       ") {
                outfac_ = units::kGhzPerWavenumber;
                unit_ = "GHz ";
            }
        }
        run_.close_control();
        for (std::int32_t i = 1; i <= p_.nf; ++i)
            if (names_an_output(fio::trimmed(p_.NOM(i).view())))
                run_.stop({" !!! LINE FILE NAMED LIKE AN OUTPUT : " + fio::trimmed(p_.NOM(i).view())});
        fmin_ = fmin_ / outfac_;
        fmax_ = fmax_ / outfac_;
        res_ = res_ / outfac_;
        step_ = step_ / outfac_;
    }

    // The window and the drawing step must give a count of drawing points (also catches NaN and Infinity);
    // the apparatus width must be a width.
    void check_window() {
        if (fmax_ < fmin_) run_.stop({" !!! FMAX BELOW FMIN"});
        if (!(step_ > 0.0)) run_.stop({" !!! DRAWING STEP NOT POSITIVE"});
        const double q = (fmax_ - fmin_) / step_;
        if (!(q >= 0.0 && q < static_cast<double>(std::numeric_limits<std::int32_t>::max()) - 1.0))
            run_.stop({" !!! TOO MANY DRAWING POINTS IN THE WINDOW"});
        if (apparatus_ != Apparatus::dirac && !(res_ >= 0.0 && std::isfinite(res_)))
            run_.stop({" !!! RESOLUTION NEGATIVE OR NOT FINITE"});
    }

    // --- line files ----------------------------------------------------------------------------------

    void read_line_files() {
        for (std::int32_t i = 1; i <= p_.nf; ++i) {
            const std::string name = fio::trimmed(p_.NOM(i).view());
            fio::TextReader in;
            if (!in.open(name)) run_.stop({" !!! ERROR OPENING LINE FILE : " + name});
            std::string rec;
            while (in.next_record(rec)) {
                double f = 0.0, t = 0.0;
                if (fio::read_str(rec, settings_.line_format, f, t) != ReadStatus::Ok) continue;
                f = f / p_.CMGHZ(i);
                if (!(fmin_ - 1 <= f && f <= fmax_ + 1 && t >= thresh_)) continue;
                // An intensity beyond the range of a real (an exponent of 400) reads as an infinity, which
                // would fill the ruvazium and its report with infinities.
                check_finite(run_.stopper(), "LINE INTENSITY", t, InputPlace::line(name, in.line_number()));
                if (++p_.ntra > mod_par_qzr.mxntra) m_.resize_mxntra();
                p_.FREQ(p_.ntra) = f;
                p_.TINT(p_.ntra) = t;
                p_.INC(p_.ntra) = i;
            }
        }
    }

    // --- grid, apparatus, order ----------------------------------------------------------------------

    void apparatus() {
        if (apparatus_ == Apparatus::dirac) {
            res_ = 0.0;
            nsub_ = 1;
            nmi_ = 0;
            p_.pasu = step_;
            return;
        }
        // The cost of the apparatus function, whatever the window: its table and the window of the latest
        // fine values, before either is allocated. Within the bound NMI keeps 32-bit indices. The stop says
        // the bound in drawing steps per resolution, which any refused resolution passes.
        const double bytes = apparatus_bytes(apparatus_, res_, p_.pasu);
        if (!(bytes <= kMaxApparatusBytes))
            run_.stop({fio::format("(' !!! RESOLUTION TOO LARGE IN ',A,' : ',1PE13.6,' (MORE THAN ',I0,"
                                   "' DRAWING STEPS: APPARATUS TABLE ABOVE ',I0,' MB)')",
                                   res_place_.text(), res_ * outfac_,
                                   static_cast<long long>(apparatus_drawing_steps_inside(apparatus_)),
                                   kMaxApparatusMegabytes)});
        const std::int64_t nmi = apparatus_nmi(apparatus_, res_, p_.pasu);
        nmi_ = static_cast<std::int32_t>(nmi);
        apparatus_table(m_, apparatus_, nmi_, res_, p_.pasu);
    }

    void sort_and_report() {
        ++p_.ntra;  // the end marker: the table holds MXNTRA+1 places
        p_.FREQ(p_.ntra) = kEndMarker;
        p_.TINT(p_.ntra) = 0.0;
        p_.INC(p_.ntra) = 1;
        fio::print("(/,A,/)", "** Wait , Please **");
        order_(p_.ntra, p_.FREQ.data(), p_.K.data());
        std::int32_t i = 1;
        while (i < p_.ntra && p_.FREQ(p_.K(i)) == 0.0) ++i;
        double strongest = 0.0, fstrong = 0.0;
        for (std::int32_t j = 1; j < p_.ntra; ++j) {
            // A scaled intensity beyond the range of a real would be reported, and summed into every point.
            const double v = check_computed(run_.stopper(), "SCALED LINE INTENSITY", p_.UK(p_.INC(j)) * p_.TINT(j),
                                            [&] { return line_file(p_.INC(j)); });
            if (v >= strongest) {
                strongest = v;
                fstrong = p_.FREQ(j);
            }
        }
        fio::print("('First Line      :',F9.2)", p_.FREQ(p_.K(i)));
        fio::print("('Strongest Line  :',F9.2,'  (',E8.2,' cm-2/atm)')", fstrong, strongest);
        fio::print("('Last Line       :',F9.2,/)", p_.FREQ(p_.K(p_.ntra - 1)));
    }

    // --- profiles and sampling -----------------------------------------------------------------------

    Widths file_widths(std::int32_t i) {
        return widths_(temp_, p_.RM(i), centre_, p_.CDAE(i) * p_.PTA(i), res_, p_.raman != 0);
    }

    std::string line_file(std::int32_t i) const { return fio::trimmed(p_.NOM(i).view()); }

    // Fine points of the run: 2*NMI+1 for the first drawing point, NSUB for each later one.
    std::int64_t fine_points() const {
        return 2 * static_cast<std::int64_t>(nmi_) + 1 + static_cast<std::int64_t>(nsub_) * (npt_ - 1);
    }

    // A half profile that passes kMaxProfileSteps stops the run, naming what made it that long: the
    // drawing step (which sets the fine step) when the Doppler width alone takes it there, else the
    // pressure-broadening coefficient.
    [[noreturn]] void stop_profile_too_long(std::int32_t i, bool by_the_step) {
        const std::string cause =
            by_the_step ? fio::format("(' !!! DRAWING STEP TOO SMALL FOR THE DOPPLER WIDTH IN ',A,' : ',1PE13.6)",
                                      step_place_.text(), step_ * outfac_)
                        : fio::format("(' !!! PRESSURE-BROADENING COEFFICIENT TOO LARGE FOR THE FINE STEP IN ',A,"
                                      "' : ',1PE13.6)",
                                      cdae_place_[static_cast<std::size_t>(i - 1)].text(), p_.CDAE(i));
        run_.stop({cause,
                   fio::format("(' !!! VOIGT HALF PROFILE OF ',A,' BEYOND ',I0,' FINE STEPS (',1PE13.6,' cm-1)')",
                               line_file(i), static_cast<long long>(kMaxProfileSteps),
                               static_cast<double>(kMaxProfileSteps) * p_.pasu)});
    }

    void profile_extents() {
        npvmax_ = 0;
        for (std::int32_t i = 1; i <= p_.nf; ++i) {
            const std::string name = fio::trimmed(p_.NOM(i).view());
            fio::print("(' LINE FILE : ',A)", name);
            // A Doppler width needs a positive temperature, molar mass and window centre; the profile a
            // pressure width that is not negative.
            if (!(temp_ > 0.0 && std::isfinite(temp_))) run_.stop({" !!! TEMPERATURE NOT POSITIVE, LINE FILE : " + name});
            if (!(p_.RM(i) > 0.0 && std::isfinite(p_.RM(i)))) run_.stop({" !!! MOLAR MASS NOT POSITIVE, LINE FILE : " + name});
            if (!(centre_ > 0.0 && std::isfinite(centre_))) run_.stop({" !!! WINDOW CENTRE NOT POSITIVE, LINE FILE : " + name});
            // The Doppler half width over the line position grows as the thermal speed over the speed of
            // light: from 1 on, the profile reaches below zero wavenumber and has no tabulated end.
            if (!(units::kDopplerPerRootKelvin * std::sqrt(temp_ / p_.RM(i)) < 1.0))
                run_.stop({" !!! DOPPLER WIDTH BEYOND THE LINE POSITION (TEMPERATURE TOO HIGH), LINE FILE : " + name});
            const Widths w = file_widths(i);
            if (!(w.gd > 0.0 && std::isfinite(w.s) && w.gl >= 0.0 && std::isfinite(w.y)))
                run_.stop({" !!! NO USABLE LINE WIDTH, LINE FILE : " + name});
            // The Voigt profile falls to 1e-4 of its peak only beyond 90 pressure widths (at 90 widths a
            // Lorentzian is still at 1.2e-4 of its peak): such a width stops the run before the search.
            if (!(90.0 * w.gl / p_.pasu <= static_cast<double>(kMaxProfileSteps))) stop_profile_too_long(i, false);
            // The table's abscissae are fine steps in Doppler widths: a fine step so much wider than the
            // line that they pass the range of a real leaves the profile without an end to find.
            if (!std::isfinite(100.0 * p_.pasu * w.s))
                run_.stop({fio::format("(' !!! DRAWING STEP TOO LARGE FOR THE LINE WIDTH IN ',A,' : ',1PE13.6)",
                                       step_place_.text(), step_ * outfac_)});
            // Nor does it fall faster than its Gaussian: a fine step so small that the Doppler width alone
            // takes the profile past the longest table stops the run before the search too.
            if (doppler_profile_beyond(p_.pasu, w, kMaxProfileSteps)) stop_profile_too_long(i, true);
            // At the bound the search and the sum of profile_table take about a minute; the console shows
            // the extent before the sum.
            p_.NPV(i) = profile_extent(p_.pasu, w, kMaxProfileSteps);
            if (p_.NPV(i) == 0) stop_profile_too_long(i, false);
            fio::print("('  Voigt half profil extent :',F11.4,5X,' cm-1',/)", (p_.NPV(i) - 1) * p_.pasu);
            if (p_.NPV(i) > npvmax_) npvmax_ = p_.NPV(i);
        }
    }

    void profile_tables_and_sampling() {
        // Each table holds the points that the window reads, its sum runs over the whole extent.
        const double readable = readable_profile_points(p_, fmin_, nmi_, fine_points());
        std::vector<std::int32_t> held(static_cast<std::size_t>(p_.nf));
        std::int32_t longest_held = 1;
        for (std::int32_t i = 1; i <= p_.nf; ++i) {
            held[static_cast<std::size_t>(i - 1)] =
                readable < p_.NPV(i) ? static_cast<std::int32_t>(readable) : p_.NPV(i);
            longest_held = std::max(longest_held, held[static_cast<std::size_t>(i - 1)]);
        }
        while (mod_par_qzr.mxnpv < longest_held) m_.resize_mxnpv();
        double wsamp = 1.7e38;
        for (std::int32_t i = 1; i <= p_.nf; ++i) {
            const Widths w = file_widths(i);
            profile_table(p_, i, w, held[static_cast<std::size_t>(i - 1)]);
            const double wid = w.gd > w.gl ? w.gd : w.gl;
            if (wid < wsamp) wsamp = wid;
        }
        wsamp = 2 * wsamp;
        if (wsamp < res_ && apparatus_ != Apparatus::dirac) wsamp = res_;
        const double ratio = wsamp / step_;
        // The ratio is for the eye: past seven integer digits it gives up its decimal, past eight it widens
        // its field, rather than print asterisks.
        fio::print("(/,'NUMBER OF DRAWING    STEPS  IN A   FWHM   : ',F9.1)", fio::fitted_or_widened(ratio));
        // Counts for the eye: past seven digits they widen their field rather than print asterisks.
        fio::print("('NUMBER OF DRAWING    POINTS IN THE WINDOW : ',I7)", fio::widened(npt_));
        fio::print("('NUMBER OF CALCULATED POINTS IN THE WINDOW : ',I7)",
                   fio::widened(static_cast<std::int64_t>(npt_) * static_cast<std::int64_t>(nsub_)));
        // Rounded to one decimal as printed; a ratio too large for its field is taken as it is.
        double rounded = ratio;
        if (fio::read_str(fio::format("(F9.1)", ratio), "(F9.1)", rounded) != ReadStatus::Ok) rounded = ratio;
        if (rounded < 3.0)
            run_.stop({" !!! SAMPLING TOO SPARSE", fio::format("(' !!! NUMBER OF DRAWING STEPS IN A FWHM: ',F9.1)", ratio),
                       " !!! MUST BE >=  3."});
        if (rounded >= 20.0) {
            fio::print("(/,' WARNING: SAMPLING TOO DENSE')");
            fio::print("('   NUMBER OF DRAWING STEPS IN A FWHM: ',F9.1)", fio::fitted_or_widened(ratio));
            fio::print("('   SHOULD BE <  20.')");
        }
    }

    // --- the ruvazium ---------------------------------------------------------------------------------

    // The drawing points. A value beyond the range of a real (or no number) is never written: the run
    // stops, naming the line file of the largest line contribution there. Saturated absorbances are counted.
    void ruvazium() {
        const DrawnPoints drawn = drawing_points(p_, npt_, nmi_, nsub_);
        if (drawn.not_finite != 0) {
            const char* what = p_.trans != 0   ? "TRANSMISSION"
                               : p_.absor != 0 ? "ABSORBANCE"
                               : p_.coabs != 0 ? "ABSORPTION COEFFICIENT"
                                               : "RAMAN INTENSITY";
            stop_not_finite(run_.stopper(), what, p_.YCAL(drawn.not_finite), line_file(strongest_file_in_reach(p_, nmi_)));
        }
        if (drawn.saturated != 0)
            fio::print("(' WARNING: TRANSMISSION NOT POSITIVE AT ',I0,' DRAWING POINTS: ABSORBANCE SATURATED')",
                       drawn.saturated);
    }

    // --- outputs -------------------------------------------------------------------------------------

    void open_output(fio::TextWriter& w, const char* name) {
        if (!w.open(name)) run_.stop({std::string(" !!! ERROR OPENING ") + name});
    }

    void write_log() {
        fio::TextWriter log;
        open_output(log, kLogName);
        fio::write(log, "('SIMULATION PARAMETERS',/)");
        fio::write(log, "('Frequency Range        :',F8.1,' to ',F8.1,' cm-1')", fmin_, fmax_);
        fio::write(log, "('Temperature            :',F8.1,12X,' K')", temp_);
        fio::write(log, "('Resolution             :',F12.5,8X,' cm-1')", res_);
        fio::write(log, "('Drawing Steps Size     :',F12.5,8X,' cm-1')", step_);
        fio::write(log, "('Intensity Threshold    :',F11.4,9X,' cm-2/atm',/)", thresh_);
        for (std::int32_t i = 1; i <= p_.nf; ++i) {
            fio::write(log, "(' LINE FILE : ',A)", fio::trimmed(p_.NOM(i).view()));
            fio::write(log, "('  Press Broadening Coeff   :',F10.3,6X,' cm-1.atm-1')", p_.CDAE(i));
            fio::write(log, "('  Molar Mass               :',F8.1)", p_.RM(i));
            fio::write(log, "('  Intensity scaling factor :',E15.4)", p_.UK(i));
            fio::write(log, "('  Total   Pressure         :',F10.3,6X,' Torr')", p_.PTTC(i));
            if (p_.raman == 0) fio::write(log, "('  Partial Pressure         :',F10.3,6X,' Torr')", p_.PPTC(i));
            if (p_.raman == 0 && p_.coabs == 0)
                fio::write(log, "('  Path Length              :',F8.1,8X,' cm')", p_.CLEN(i));
            fio::write(log, "('  Voigt half profil extent :',F11.4,5X,' cm-1',/)", (p_.NPV(i) - 1) * p_.pasu);
        }
        fio::write(log, "(' OUTPUT UNIT               : ',A)", unit_);
        log.close();
    }

    // The abscissa keeps its column in every output unit: from 100,000 (MHz) on it gives up decimals.
    void write_xy() {
        fio::TextWriter xy;
        open_output(xy, kXyName);
        for (std::int32_t pt = 1; pt <= npt_; ++pt)
            fio::write(xy, "(F12.6,1X,E13.5E3)", fio::fitted(((pt - 1) * step_ + fmin_) * outfac_), p_.YCAL(pt));
        xy.close();
    }

    ProflSettings settings_;
    RunFrame run_;
    mod_main_profl m_;
    mod_com_profl& p_ = m_.p;

    double fmin_ = 0.0, fmax_ = 0.0, temp_ = 0.0, res_ = 0.0, step_ = 0.0, thresh_ = 0.0;
    double outfac_ = 1.0;
    std::string unit_ = "cm-1";
    Apparatus apparatus_ = Apparatus::dirac;
    std::int32_t nsub_ = 1, nmi_ = 0, npt_ = 0, npvmax_ = 0;
    // The control lines the resolution and the drawing step were read from (set as they are read).
    InputPlace res_place_ = InputPlace::file("control"), step_place_ = InputPlace::file("control");
    std::vector<InputPlace> cdae_place_;  // where each pressure-broadening coefficient was read
    double centre_ = 0.0;
};

}  // namespace

int profl_run(const ProflSettings& settings) {
    Profl p(settings);
    return p.run();
}

}  // namespace vorn::fenrik
