// The steps of normls (packages/Tolvan/prog/ppr/normls.cpp describes the run): the control file and the
// fitted-parameter list with its dependency matrix (normls_list.cpp), the normal-equations and parameter
// files (normls_files.cpp), the constrained solution and its statistics (normls_solve.cpp) and the output
// files (normls_outputs.cpp), on the state of one run.
//
//     vorn::tolvan::normls::Normls prog(run, m);
//     return prog.main();
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/fio/format.hpp"
#include "common/fio/records.hpp"
#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/run.hpp"
#include "common/names/file_names.hpp"
#include "common/param/arond.hpp"
#include "common/normal/normal_eq.hpp"
#include "common/param/param_file.hpp"
#include "packages/Tolvan/prog/mod/mod_main_normls.hpp"
#include "packages/Tolvan/prog/ssp/gaujd.hpp"

namespace vorn::tolvan::normls {

using fio::ReadStatus;

inline constexpr int kW = 48;  // descriptor width
inline constexpr std::string_view kOpFmt = "(A,E18.11,E14.7)";
inline constexpr std::string_view kListCountFmt = "(////,                 I4,//)";

inline const param::Layout kLayout = param::Layout::of(Package::Tolvan);
inline const param::Shape kShape = param::Shape::of(kLayout);

// The nearest integer, halves away from zero, kept inside the range of a 4-byte integer.
inline std::int32_t nint(double x) {
    const double r = std::round(x);
    if (!(r == r)) return 0;
    return static_cast<std::int32_t>(std::clamp(r, -2147483648.0, 2147483647.0));
}

// The operator number of a name field (columns 1-4, "(I4)"); empty when it does not read.
inline std::optional<std::int32_t> operator_number(std::string_view field) {
    std::int32_t i = 0;
    if (fio::read_str(field, "(I4)", i) != ReadStatus::Ok) return std::nullopt;
    return i;
}

inline std::string name48(std::string_view field) { return fio::pad(field, kW); }

// How a dependency line ends after its last term.
enum class LineEnd { Done, RunsOn, ReachesEnd };

// Walks the terms "coefficient*operator number" of a dependency line L (line width, holding "*"): for each
// term, term(s, a) with s the first column of its coefficient and a the column of its "*" (from 1). A
// term ends at the first blank after its "*". The line is done when that blank lies beyond the last
// non-blank column; when the rest of the line holds no further "*", its terms end before trailing text
// and a following line holding "*" adds more terms to the same parameter. No blank after a "*" up to the
// end of the line: ReachesEnd.
template <class Term>
LineEnd scan_terms(std::string_view L, Term&& term) {
    const int e = fio::len_trim(L);
    int s = 1;
    int a = static_cast<int>(L.find('*')) + 1;
    while (true) {
        term(s, a);
        const auto blank = L.find(' ', static_cast<std::size_t>(a));
        if (blank == std::string_view::npos) return LineEnd::ReachesEnd;
        s = static_cast<int>(blank) + 1;
        if (s >= e) return LineEnd::Done;
        const auto star = L.find('*', static_cast<std::size_t>(s - 1));
        if (star == std::string_view::npos || static_cast<int>(star) >= e) return LineEnd::RunsOn;
        a = static_cast<int>(star) + 1;
    }
}

inline bool runs_on(std::string_view L) { return scan_terms(L, [](int, int) {}) == LineEnd::RunsOn; }

struct Normls {
    RunFrame& run;
    mod_main_normls& m;
    mod_com_normls& d;
    char mode = 'H';
    std::string list_name;
    param::FittedList list;
    int n = 0;       // fitted parameters of the list
    int nfiles = 0;  // F, the normal-equations files read
    int mmax = 0;    // largest adjusted-section count met
    int cmax = 0;    // the first file that reached it
    int pfree = 0;
    double sigma2 = 0, previous = 0, predicted = 0;
    std::int32_t ndata = 0, jmax = 0;
    std::vector<std::vector<std::string>> parameter_lines;  // the lines of each parameter file
    std::vector<std::vector<std::pair<int, int>>> correlations;

    Normls(RunFrame& r, mod_main_normls& mm) : run(r), m(mm), d(mm.normls) {}

    int F() const { return nfiles; }

    // -----------------------------------------------------------------------------------------------
    // Control file and fitted-parameter list.

    void control_head();
    void read_list();
    void dependency_terms(int k, const std::string& L, long line_no);

    // The non-zero entries of an n x n matrix, rows ascending, columns ascending within a row.
    std::int32_t entries(const GArray<double, 2>& x, GArray<std::int32_t, 1>& ic, GArray<std::int32_t, 1>& jc,
                         GArray<double, 1>& vc) const {
        std::int32_t nnz = 0;
        for (int r = 1; r <= n; ++r)
            for (int s = 1; s <= n; ++s)
                if (x(r, s) != 0.0) {
                    ++nnz;
                    ic(nnz) = r;
                    jc(nnz) = s;
                    vc(nnz) = x(r, s);
                }
        return nnz;
    }

    // Each non-zero entry (r, s, v) of D or of M.
    template <class F>
    void each_of_d(F&& f) const {
        for (std::int32_t e = 1; e <= d.NNZD; ++e) f(d.IC(e), d.JC(e), d.VC(e));
    }
    template <class F>
    void each_of_m(F&& f) const {
        for (std::int32_t e = 1; e <= d.NNZM; ++e) f(d.ICM1(e), d.JCM1(e), d.VCM1(e));
    }

    void dependency_matrix();

    // -----------------------------------------------------------------------------------------------
    // Normal-equations files.

    std::string neq_name(int c) const { return std::string(fio::trim(d.NEQFI(c).view())); }
    std::string par_name(int c) const { return std::string(fio::trim(d.FPARA(c).view())); }

    bool next_pair();
    void read_file(fio::RecordReader& in, int c);
    void dependency_variables(int c);
    void read_parameter_files();
    void check_output_names();

    // -----------------------------------------------------------------------------------------------
    // Solution and statistics.

    void constraints();
    [[noreturn]] void negative_variance(int k);
    void solve();

    // -----------------------------------------------------------------------------------------------
    // Outputs.

    std::string summary() const { return param::normal_summary_line(ndata, jmax, previous, predicted); }

    void variance_file();
    void fixed_part(fio::TextWriter& out, int c);
    void adjusted_part(fio::TextWriter& out, int c, const std::vector<std::string>& lines);
    void adjusted_files();

    double share(double poids, int k) const { return 100.0 * poids / d.SOMP(k); }
    double rms(int c) const { return std::sqrt(d.SPE2C(c) / d.NFITC(c)); }

    void estimates();
    int main();
};

}  // namespace vorn::tolvan::normls
