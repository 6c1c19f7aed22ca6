#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/fio/format.hpp"
#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/run.hpp"
#include "common/frame/stop.hpp"
#include "packages/Fenrik/prog/ssp/listings/fit_report.hpp"

namespace vorn::fenrik {

namespace {

constexpr int kName = 120;  // file names of the fit
constexpr int kLine = 140;  // text lines of a parameter file
constexpr std::string_view kOpenInput = "(' !!! ERROR OPENING PARAMETER FILE : ',A)";
constexpr std::string_view kOpenOutput = "(' !!! ERROR OPENING FITTED PARAMETER FILE : ',A)";
constexpr std::string_view kEof = "(' !!! UNEXPECTED EOF FOR PARAMETER FILE : ',A)";
constexpr std::string_view kRead = "(' !!! ERROR READING ',A,' LINE ',I0)";
constexpr std::string_view kTooMany = "(' !!! MORE OPERATORS THAN IN THE FIT IN PARAMETER FILE : ',A)";
constexpr std::string_view kDataLine = "(I5,' Data ; Jmax ',I3,' ; St Dev ',F8.3)";
constexpr std::string_view kCount = "(I4,A)";
constexpr std::string_view kColumns = "(A,19X,'Hmn  Frdm         Value/cm-1  St.Dev./cm-1')";
constexpr std::string_view kOperator = "(A,2X,I4,1X,E18.11,E14.7)";


class Adjusted {
public:
    explicit Adjusted(mod_main_lsqopt& m)
        : m_(m), xp_(m.xpara), xt_(m.xtran), fit_(report::fitted_numbers(m)), stop_("XWPAFI") {}

    void write() {
        counts();
        for (std::int32_t k = 1; k <= xt_.NTR + xt_.NAD; ++k) {
            if (fio::trim(xt_.FPARA(k).view()).empty()) continue;
            file(k);
        }
    }

private:
    // Data count and Jmax per part: part 0 the frequency data, part t the selected intensity data of the
    // entries of type t; the Jmax of part 0 is then the largest of all.
    void counts() {
        const auto& f = m_.xfonc;
        const auto& a = m_.xassi;
        count_.assign(static_cast<std::size_t>(xt_.NTRT) + 1, 0);
        jmax_.assign(static_cast<std::size_t>(xt_.NTRT) + 1, 0);
        count_[0] = f.NBFOBZ;
        for (std::int32_t k = 1; k <= f.NBFOBZ; ++k) jmax_[0] = std::max(jmax_[0], a.JIOBS(f.INDOBS(k)));
        for (std::int32_t k = f.NBFOBZ + 1; k <= f.NBROBZ; ++k) {
            if (f.SASOZ(k - f.NBFOBZ).view() == "-") continue;
            const std::int32_t obs = f.INDOBS(k);
            const auto t = static_cast<std::size_t>(xt_.INTRT(a.JTR(obs)));
            ++count_[t];
            jmax_[t] = std::max(jmax_[t], a.JIOBS(obs));
        }
        for (std::int32_t j : jmax_) jmax_[0] = std::max(jmax_[0], j);
    }

    // ---- the input parameter file
    std::string next() {
        std::string line;
        if (!in_.next_record(line)) stop_.print(kEof, name_);
        return line;
    }
    template <class... T>
    void read(const std::string& line, std::string_view fmt, T&... t) {
        if (fio::read_str(line, fmt, t...) != fio::ReadStatus::Ok) stop_.print(kRead, fio::trim(name_), in_.line_number());
    }

    // The line as a 140-character variable holds it, without its trailing blanks.
    void copy(const std::string& line) { fio::write(out_, "(A)", fio::trimmed(fio::pad(line, kLine))); }

    // Line 5: the operator count and the rest of the line, rewritten; returns the count.
    std::int32_t count_line() {
        std::int32_t n = 0;
        std::string rest(kLine, ' ');
        read(next(), kCount, n, rest);
        fio::write(out_, kCount, n, fio::trim(rest));
        return n;
    }

    // The head of a part: its data line, lines 2-4, the count line, line 6 and the column line (written
    // anew for a part with data, copied otherwise). Returns the operator count.
    std::int32_t head(std::int32_t data, std::int32_t jmax, bool with_data) {
        next();
        fio::write(out_, kDataLine, data, jmax, fio::fitted(m_.postf.stdf));  // a deviation of 10000 keeps its width
        for (int l = 2; l <= 4; ++l) copy(next());
        const std::int32_t n = count_line();
        copy(next());
        const std::string seven = next();
        if (with_data)
            fio::write(out_, kColumns, mod_com_fdate::FDATE);
        else
            copy(seven);
        return n;
    }

    // The line of list entry p with its fitted value, freedom and standard deviation.
    void operator_line(std::int32_t p) {
        const std::int32_t j = fit_[static_cast<std::size_t>(p)];
        const double sd = j > 0 ? std::sqrt(xp_.COV(j, j)) : 0.0;
        fio::write(out_, kOperator, report::descriptor(m_, p), xp_.LIB(p), xp_.PARAR(p), sd);
    }

    // The dependency lines (those with an asterisk) after a dependent parameter, copied; the first line
    // without one is given back. The end of the file ends them too: a dependent last parameter is valid.
    void dependency_lines() {
        std::string line;
        while (in_.next_record(line)) {
            if (line.find('*') == std::string::npos) {
                in_.backspace();
                return;
            }
            copy(line);
        }
    }

    void file(std::int32_t k) {
        name_ = fio::pad(xt_.FPARA(k).view(), kName);
        if (!in_.open(std::string(fio::trim(name_)))) stop_.print(kOpenInput, name_);
        const std::string out = fio::pad(std::string(fio::trim(name_)) + "_adj", kName);
        fio::print("(' >> ',A)", out);
        if (!out_.open(std::string(fio::trim(out)))) stop_.print(kOpenOutput, out);

        // H part.
        const bool freq = m_.xfonc.NBFOBZ > 0;
        std::int32_t n = freq ? head(m_.xfonc.NBROBZ, jmax_[0], true) : head(0, 0, false);
        if (n > xp_.NBOHT(0)) stop_.print(kTooMany, name_);
        for (std::int32_t i = 1; i <= n; ++i) {
            next();
            operator_line(i);
            if (xp_.ICNTRL(i) == 5) dependency_lines();
        }

        // T part, required even without operators.
        const std::int32_t type = xt_.INTRT(k);
        const auto t = static_cast<std::size_t>(type);
        n = type > 0 ? head(count_[t], jmax_[t], true) : head(0, 0, false);
        if (type > 0 && n > xp_.NBOHT(type)) stop_.print(kTooMany, name_);
        for (std::int32_t i = 1; i <= n; ++i) {
            std::string descriptor(kLsqoptDescriptorWidth, ' ');
            std::int32_t number = 0;
            double value = 0.0;
            read(next(), kOperator, descriptor, number, value);
            if (type > 0) {
                const std::int32_t p = xp_.INPHT(type) + i;
                operator_line(p);
                if (xp_.ICNTRL(p) == 5) dependency_lines();
            } else {
                fio::write(out_, kOperator, descriptor, 0, value, 0.0);
            }
        }
        in_.close();
        if (!out_.close()) stop_.print(kOpenOutput, out);
    }

    mod_main_lsqopt& m_;
    param::mod_com_xpara& xp_;
    param::mod_com_xtran& xt_;
    std::vector<std::int32_t> fit_;
    const Stop stop_;
    std::vector<std::int32_t> count_, jmax_;
    std::string name_;
    fio::TextReader in_;
    fio::TextWriter out_;
};

}  // namespace

// One <file>_adj per parameter file named in the control file, with the fitted values.
void xwpafi_(mod_main_lsqopt& m) { Adjusted(m).write(); }

}  // namespace vorn::fenrik
