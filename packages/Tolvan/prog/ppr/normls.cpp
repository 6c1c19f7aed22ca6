// normls: sums the normal equations of one or more runs of the frequency or intensity programs, expressed
// in the variables of the parameter dependencies of the fitted-parameter list, applies the bound and
// damping constraints of the list, solves the summed system by Gauss-Jordan elimination and writes the
// adjusted parameters: the parameter variance file, one adjusted parameter file per normal-equations file
// and the parameter estimates listing.
//
// Control file: title; mode "H" (Hamiltonian parameters, list CL_nqfrq, first section adjusted) or "T"
// (transition parameters, list CL_nqabs, second section adjusted); then pairs of lines, the name of a
// normal-equations file and the name of the parameter file it was built from.
//
// Every text and record is read in the widths of this package (texts of 112, name fields of 55
// characters). Every input is read and checked before the first output is opened, so a run that stops
// leaves the working directory as it was.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "common/fio/format.hpp"
#include "common/fio/records.hpp"
#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/run.hpp"
#include "common/param/arond.hpp"
#include "common/normal/normal_eq.hpp"
#include "common/param/param_file.hpp"
#include "packages/Tolvan/prog/mod/mod_main_normls.hpp"
#include "packages/Tolvan/prog/ssp/gaujd.hpp"

namespace {

using namespace vorn;
using namespace vorn::tolvan;
using fio::ReadStatus;

constexpr int kW = 48;  // descriptor width
constexpr std::string_view kOpFmt = "(A,E18.11,E14.7)";
constexpr std::string_view kListCountFmt = "(////,                 I4,//)";

const param::Layout kLayout = param::Layout::of(Package::Tolvan);
const param::Shape kShape = param::Shape::of(kLayout);

// The nearest integer, halves away from zero, kept inside the range of a 4-byte integer.
std::int32_t nint(double x) {
    const double r = std::round(x);
    if (!(r == r)) return 0;
    return static_cast<std::int32_t>(std::clamp(r, -2147483648.0, 2147483647.0));
}

// The operator number of a name field (columns 1-4, "(I4)"); empty when it does not read.
std::optional<std::int32_t> operator_number(std::string_view field) {
    std::int32_t i = 0;
    if (fio::read_str(field, "(I4)", i) != ReadStatus::Ok) return std::nullopt;
    return i;
}

std::string name48(std::string_view field) { return fio::pad(field, kW); }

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

bool runs_on(std::string_view L) { return scan_terms(L, [](int, int) {}) == LineEnd::RunsOn; }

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

    void control_head() {
        run.start();
        std::string line;
        if (fio::read(run.control(), "(A)", line) != ReadStatus::Ok) run.stop({" !!! INCOMPLETE CONTROL FILE"});
        line = fio::pad(line, kNormlsFileWidth);
        if (line == fio::pad("T", kNormlsFileWidth))
            mode = 'T';
        else if (line == fio::pad("H", kNormlsFileWidth))
            mode = 'H';
        else
            run.stop({" !!! INCOMPLETE CONTROL FILE"});
        list_name = mode == 'T' ? "CL_nqabs" : "CL_nqfrq";
        run.input_file(list_name);
    }

    void read_list() {
        fio::TextReader in;
        if (!in.open(list_name)) run.stop({" !!! ERROR OPENING " + list_name});
        const auto st = param::read_fitted_list(in, param::ListWidths::of(kLayout), list, runs_on);
        if (st == ReadStatus::Error) run.stop_read_error(list_name, in.line_number());
        if (st == ReadStatus::End) run.stop({" !!! UNEXPECTED END OF " + list_name});
        if (list.count < 0) run.stop({fio::format("(' !!! NEGATIVE PARAMETER COUNT IN ',A,' : ',I0)", list_name, list.count)});
        if (!list.tail)
            run.stop({" !!! " + list_name + " ENDS BEFORE THE EMPTY LINE AFTER THE PARAMETERS FIXED TO 0"});
        n = list.count;

        // First pass: the operator number of each fitted line gives its position in the list. An operator
        // number only indexes IXCL; the tables are sized by the count of fitted parameters.
        for (int k = 1; k <= n; ++k) {
            const auto& e = list.fitted[static_cast<std::size_t>(k - 1)];
            const auto i = operator_number(e.line);
            if (!i) run.stop_read_error(list_name, e.number);
            if (*i < 1)
                run.stop({fio::format("(' !!! OPERATOR NUMBER ',I0,' OUT OF RANGE IN ',A,' LINE ',I0)", *i, list_name,
                                      e.number)});
            m.number_operators_to(*i);
            d.IXCL(*i) = k;
        }
        m.grow_mxoph_to(n);

        // Second pass: values, widths, fit codes and the dependency matrix.
        for (int k = 1; k <= n; ++k) {
            const auto& e = list.fitted[static_cast<std::size_t>(k - 1)];
            std::string name(kNormlsNameWidth, ' ');
            double value = 0, width = 0;
            if (fio::read_str(e.line, kOpFmt, name, value, width) != ReadStatus::Ok)
                run.stop_read_error(list_name, e.number);
            d.COPAJ(k) = name;
            d.VALAT(k) = value;
            d.PRAT(k) = width;
            std::int32_t code = 0;
            if (fio::read_str(std::string_view(name).substr(53, 1), "(I1)", code) != ReadStatus::Ok)
                run.stop_read_error(list_name, e.number);
            d.ICNTRL(k) = code;
            for (int j = 1; j <= n; ++j) d.CDEP(k, j) = 0.0;
            d.CDEP(k, k) = 1.0;
            if (e.dependency.empty()) continue;
            dependency_terms(k, e.dependency, e.number + 1);
            for (std::size_t j = 0; j < e.more.size(); ++j)
                dependency_terms(k, e.more[j], e.number + 2 + static_cast<long>(j));
        }
    }

    // The terms "coefficient*operator number" of a dependency line of parameter k.
    void dependency_terms(int k, const std::string& L, long line_no) {
        const int e = fio::len_trim(L);
        auto bad = [&](std::string_view what) {
            run.stop({fio::format("(' !!! ',A,' IN ',A,' LINE ',I0)", what, list_name, line_no)});
        };
        const LineEnd end = scan_terms(L, [&](int s, int a) {
            double c = 0;
            std::int32_t i = 0;
            fio::StringSource cs(L.substr(static_cast<std::size_t>(s - 1), static_cast<std::size_t>(a - s)));
            if (fio::read_list(cs, c) != ReadStatus::Ok) bad("UNREADABLE DEPENDENCY COEFFICIENT");
            fio::StringSource is(L.substr(static_cast<std::size_t>(a), static_cast<std::size_t>(std::max(e - a, 0))));
            if (fio::read_list(is, i) != ReadStatus::Ok) bad("UNREADABLE DEPENDENCY INDEX");
            if (i < 1 || i > d.IXCL.extent(1) || d.IXCL(i) == 0)
                bad(fio::format("('DEPENDENCY INDEX ',I0,' IS NO PARAMETER OF THE LIST')", i));
            d.CDEP(k, d.IXCL(i)) = c;
        });
        if (end == LineEnd::ReachesEnd) bad(fio::format("('DEPENDENCY LINE REACHES COLUMN ',I0)", static_cast<int>(L.size())));
    }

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

    void dependency_matrix() {
        d.NNZD = entries(d.CDEP, d.IC, d.JC, d.VC);
        for (int k = 1; k <= n; ++k) d.YSTDC(k) = 0.0;
        gaujd_(n, d.CDEP, d.YSTDC, d.CDEPM1, d.DPCBN, d.AIY, run.stopper());
        d.NNZM = entries(d.CDEPM1, d.ICM1, d.JCM1, d.VCM1);
    }

    // -----------------------------------------------------------------------------------------------
    // Normal-equations files.

    [[noreturn]] void record_problem(const param::NormalEqReader& r) { run.stop({r.message()}); }

    std::string neq_name(int c) const { return std::string(fio::trim(d.NEQFI(c).view())); }
    std::string par_name(int c) const { return std::string(fio::trim(d.FPARA(c).view())); }

    bool next_pair() {
        std::string neq;
        if (fio::read(run.control(), "(A)", neq) != ReadStatus::Ok) return false;
        const int c = nfiles + 1;
        nfiles = c;
        if (c > d.mxfi) m.resize_mxfi();
        d.NEQFI(c) = neq;
        run.input_file(d.NEQFI(c).str());
        fio::RecordReader in;
        if (!in.open(neq_name(c))) run.stop({" !!! ERROR OPENING " + neq_name(c)});
        std::string par;
        if (fio::read(run.control(), "(A)", par) != ReadStatus::Ok) run.stop({" !!! INCOMPLETE CONTROL FILE"});
        d.FPARA(c) = par;
        run.input_file(d.FPARA(c).str());
        read_file(in, c);
        return true;
    }

    void read_file(fio::RecordReader& in, int c) {
        param::NormalEqReader r(in, kShape);
        int count = 0;
        if (mode == 'T' && !r.skip_section(count)) record_problem(r);
        param::Part adjusted;
        if (!r.section(adjusted)) record_problem(r);
        for (int t = 1; t <= 7; ++t) d.TITRAJ(t, c) = adjusted.head[static_cast<std::size_t>(t - 1)];
        const int nc = std::max(adjusted.count, 0);
        if (nc > n)
            run.stop({fio::format("(' !!! NBOPC TOO LARGE'               ,/,   ' !!! NBOP   EXCEEDED : ',I8,' > ',I8,/,   ' !!! IN ',A                            )",
                                  nc, n, par_name(c))});
        for (int o = 1; o <= nc; ++o) {
            const param::Op& op = adjusted.ops[static_cast<std::size_t>(o - 1)];
            if (o > mmax) {
                d.PSTD(o) = op.value;
                d.COPAJS(o) = op.name;
            } else if (op.value != d.PSTD(o) || name48(op.name) != name48(d.COPAJS(o).view())) {
                run.stop({fio::format("(' !!! INCOMPATIBLE PARAMETERS TO FIT IN : ',A)", d.FPARA(c).view())});
            }
        }
        if (nc > mmax) {
            mmax = nc;
            cmax = c;
        }
        d.NBOPAJ(c) = nc;
        if (mode == 'T') r.rewind();
        param::Part fixed;
        if (!r.section(fixed)) record_problem(r);
        for (int t = 1; t <= 7; ++t) d.TITRFX(t, c) = fixed.head[static_cast<std::size_t>(t - 1)];
        const int nf = std::max(fixed.count, 0);
        d.NBOPFX(c) = nf;
        m.grow_mxoph_to(nf);
        for (int p = 1; p <= nf; ++p) {
            const param::Op& op = fixed.ops[static_cast<std::size_t>(p - 1)];
            d.CHAIFX(p, c) = op.name;
            d.PARAFX(p, c) = op.value;
            d.PREDFX(p, c) = op.sdev;
        }
        if (mode == 'T' && !r.skip_section(count)) record_problem(r);

        for (int k = 1; k <= n; ++k) {
            d.YSTDC(k) = 0.0;
            for (int j = 1; j <= n; ++j) d.ASTDC(j, k) = 0.0;
        }
        param::NormalSums s;
        if (!r.sums(nc, s)) record_problem(r);
        d.NFITC(c) = s.nfit;
        d.JMAXC(c) = s.jmax;
        d.SPOBSC(c) = s.ss0;
        d.SPE2C(c) = s.ss1;
        if (d.NFITC(c) == 0) run.stop({fio::format("(' !!! NO ASSIGNMENT IN ',A)", d.NEQFI(c).view())});
        // Its root is the file's R.M.S. and enters the standard deviation of the fit.
        if (!(d.SPE2C(c) >= 0.0)) run.stop({" !!! NEGATIVE SUM OF SQUARED RESIDUALS IN " + neq_name(c)});
        for (int o = 1; o <= nc; ++o) {
            d.YSTDC(o) = s.y[static_cast<std::size_t>(o - 1)];
            const auto& col = s.columns[static_cast<std::size_t>(o - 1)];
            for (int k = o; k <= nc; ++k) {
                d.ASTDC(k, o) = col[static_cast<std::size_t>(k - o)];
                d.ASTDC(o, k) = d.ASTDC(k, o);
            }
        }
        in.close();
        dependency_variables(c);
    }

    // The file's system in dependency variables, M^T A_c M and M^T y_c, added to the sums.
    void dependency_variables(int c) {
        const std::int64_t ld = d.ASTDC.extent(1);
        const double* A = d.ASTDC.data();
        double* I = d.ACBNI.data();
        double* C = d.ACBNC.data();
        auto at = [ld](auto* p, int r, int c) -> decltype(*p) { return p[(c - 1) * ld + (r - 1)]; };
        for (int k = 1; k <= n; ++k) {
            d.YCBNC(k) = 0.0;
            for (int j = 1; j <= n; ++j) {
                at(I, j, k) = 0.0;
                at(C, j, k) = 0.0;
            }
        }
        each_of_m([&](int r, int s, double v) {
            for (int i = 1; i <= n; ++i) at(I, s, i) += at(A, r, i) * v;
        });
        each_of_m([&](int r, int s, double v) {
            for (int i = 1; i <= n; ++i) at(C, i, s) += at(I, i, r) * v;
        });
        each_of_m([&](int r, int s, double v) { d.YCBNC(s) += d.YSTDC(r) * v; });
        for (int j = 1; j <= n; ++j) d.POIDS(j, c) = at(C, j, j);
        double* S = d.ACBNS.data();
        for (int k = 1; k <= n; ++k) {
            for (int j = 1; j <= n; ++j) at(S, j, k) += at(C, j, k);
            d.YCBNS(k) += d.YCBNC(k);
        }
    }

    // Every parameter file is read before any output is opened: the parts that the adjusted files copy
    // must be there.
    void read_parameter_files() {
        for (int c = 1; c <= F(); ++c) {
            const std::string name = par_name(c);
            fio::TextReader in;
            if (!in.open(name)) run.stop({" !!! ERROR OPENING " + name});
            std::vector<std::string> lines;
            auto part = [&](bool keep) {
                std::string line;
                for (int i = 0; i < 4; ++i) {
                    if (!in.next_record(line)) run.stop({" !!! UNEXPECTED END OF " + name});
                    if (keep) lines.push_back(line);
                }
                std::int32_t np = 0;
                std::string text;
                const auto st = fio::read(in, "(I4,A)", np, text);
                if (st == ReadStatus::End) run.stop({" !!! UNEXPECTED END OF " + name});
                if (st == ReadStatus::Error) run.stop_read_error(name, in.line_number());
                if (keep) lines.push_back(std::to_string(std::max(np, 0)));
                for (int i = 0; i < 2 + std::max(np, 0); ++i) {
                    if (!in.next_record(line)) run.stop({" !!! UNEXPECTED END OF " + name});
                    if (!keep || i < 2) continue;
                    line = fio::pad(line, kNormlsTextWidth);
                    if (!operator_number(line)) run.stop_read_error(name, in.line_number());
                    lines.push_back(line);
                }
            };
            if (mode == 'T') part(false);
            part(true);
            parameter_lines.push_back(std::move(lines));
        }
    }

    // No output may replace one of the run's inputs.
    void check_output_names() {
        std::vector<std::string> inputs = {list_name};
        for (int c = 1; c <= F(); ++c) {
            inputs.push_back(neq_name(c));
            inputs.push_back(par_name(c));
        }
        std::vector<std::string> outputs = {"para_variance.t", "para_estimates.t"};
        for (int c = 1; c <= F(); ++c) outputs.push_back(neq_name(c) + "_adj");
        for (const auto& o : outputs) run.check_output_name(o, inputs);
    }

    // -----------------------------------------------------------------------------------------------
    // Solution and statistics.

    void constraints() {
        each_of_d([&](int r, int s, double v) { d.PCBN(r) += d.PSTD(s) * v; });
        pfree = n;
        for (int k = 1; k <= n; ++k) {
            const int code = d.ICNTRL(k);
            if (code == 0 || code == 1) {
                for (int j = 1; j <= n; ++j) d.ACBNS(k, j) = d.ACBNS(j, k) = 0.0;
                d.ACBNS(k, k) = 1.0;
                d.YCBNS(k) = 0.0;
                --pfree;
            } else if (code == 2) {
                if (d.PRAT(k) == 0.0)
                    run.stop({" !!! BOUND WIDTH 0 FOR PARAMETER : " + std::string(fio::trim(name48(std::string(d.COPAJ(k)))))});
                const double w = 1.0 / (d.PRAT(k) * d.PRAT(k));
                const double dv = d.VALAT(k) - d.PCBN(k);
                d.ACBNS(k, k) += w;
                d.YCBNS(k) += w * dv;
                d.SPE2C(0) += w * dv * dv;
                d.POIDS(k, 0) = w;
            } else if (code == 3) {
                d.ACBNS(k, k) *= 1.0 + d.PRAT(k);
                d.POIDS(k, 0) = d.PRAT(k) * d.ACBNS(k, k);
            }
        }
    }

    [[noreturn]] void negative_variance(int k) {
        run.stop({" !!! NEGATIVE VARIANCE OF PARAMETER : " + std::string(fio::trim(name48(std::string(d.COPAJ(k)))))});
    }

    void solve() {
        gaujd_(n, d.ACBNS, d.YCBNS, d.VCBNS, d.DPCBN, d.AIY, run.stopper());
        for (int k = 1; k <= n; ++k)
            if (d.ICNTRL(k) == 0 || d.ICNTRL(k) == 1) d.VCBNS(k, k) = 0.0;
        for (int k = 1; k <= n; ++k) d.PCBNAJ(k) = d.PCBN(k) + d.DPCBN(k);
        each_of_m([&](int r, int s, double v) { d.PSTDAJ(r) += d.PCBNAJ(s) * v; });

        double S = d.SPE2C(0);
        for (int c = 1; c <= F(); ++c) {
            S += d.SPE2C(c);
            ndata += d.NFITC(c);
            jmax = std::max(jmax, d.JMAXC(c));
        }
        const std::int32_t dof = ndata - pfree;
        if (dof <= 0)
            run.stop({fio::format("(' !!! NO DEGREE OF FREEDOM : ',I0,' DATA FOR ',I0,' FREE PARAMETERS')", ndata, pfree)});
        sigma2 = S / static_cast<double>(dof);
        previous = std::sqrt(sigma2);
        double yd = 0.0;
        for (int k = 1; k <= n; ++k) yd += d.YCBNS(k) * d.DPCBN(k);
        // An exact fit leaves a rounding residue of either sign.
        predicted = std::sqrt(std::max(sigma2 - yd / static_cast<double>(dof), 0.0));

        for (int k = 1; k <= n; ++k) {
            if (d.ICNTRL(k) == 0 || d.ICNTRL(k) == 1) {
                d.LIBCBN(k) = 0;
                continue;
            }
            const double v = d.VCBNS(k, k), av = d.ACBNS(k, k) * v;
            if (v < 0.0 || !(av > 0.0)) negative_variance(k);
            d.ETPCBN(k) = std::sqrt(v * sigma2);
            d.LIBCBN(k) = nint(1000.0 / std::sqrt(av));
        }

        const std::int64_t ld = d.ACBNS.extent(1);
        auto at = [ld](auto* p, int r, int c) -> decltype(*p) { return p[(c - 1) * ld + (r - 1)]; };
        double *AI = d.ASTDI.data(), *VI = d.VSTDI.data(), *AF = d.ASTDF.data(), *VF = d.VSTDF.data();
        const double *AS = d.ACBNS.data(), *VS = d.VCBNS.data();
        each_of_d([&](int r, int s, double v) {
            for (int i = 1; i <= n; ++i) {
                at(AI, s, i) += at(AS, r, i) * v;
                at(VI, s, i) += at(VS, r, i) * v;
            }
        });
        each_of_d([&](int r, int s, double v) {
            for (int i = 1; i <= n; ++i) {
                at(AF, i, s) += at(AI, i, r) * v;
                at(VF, i, s) += at(VI, i, r) * v;
            }
        });
        for (int k = 1; k <= n; ++k) {
            const double v = d.VSTDF(k, k);
            if (v == 0.0) {
                d.LIBSTD(k) = 0;
                continue;
            }
            const double av = d.ASTDF(k, k) * v;
            if (v < 0.0 || !(av > 0.0)) negative_variance(k);
            d.ETPSTD(k) = std::sqrt(v * sigma2);
            d.LIBSTD(k) = nint(1000.0 / std::sqrt(av));
        }

        correlations.assign(static_cast<std::size_t>(n) + 1, {});
        for (int k = 1; k <= n; ++k) {
            if (d.ICNTRL(k) <= 2) continue;
            auto& list_k = correlations[static_cast<std::size_t>(k)];
            for (int j = 1; j <= n && list_k.size() < 9; ++j) {
                if (j == k || d.ICNTRL(j) <= 2) continue;
                const int r = nint(100.0 * d.VCBNS(k, j) / std::sqrt(d.VCBNS(k, k) * d.VCBNS(j, j)));
                if (r >= 85 || r <= -85) list_k.push_back({operator_number(std::string(d.COPAJ(j))).value_or(0), r});
            }
        }
    }

    // -----------------------------------------------------------------------------------------------
    // Outputs.

    std::string summary() const { return param::normal_summary_line(ndata, jmax, previous, predicted); }

    void variance_file() {
        const std::string name = "para_variance.t";
        run.output_file(name);
        fio::RecordWriter out;
        if (!out.open(name)) run.stop({" !!! ERROR OPENING " + name});
        auto head = [&](int t) { return d.TITRAJ(t, cmax).str(); };
        param::VarianceFile v;
        v.block.head = {summary(), head(1), head(2), head(3), head(4), head(5), mod_com_fdate::FDATE};
        v.block.count = n;
        for (int k = 1; k <= n; ++k) {
            std::string name_k = d.COPAJS(k).str();
            name_k.replace(50, 4, fio::format("(I4)", d.LIBSTD(k)));
            d.COPAJS(k) = name_k;
            v.block.ops.push_back({name_k, d.PSTDAJ(k), d.ETPSTD(k)});
        }
        for (int k = 1; k <= n; ++k) {
            std::vector<double> row;
            for (int j = k; j <= n; ++j) row.push_back(sigma2 * d.VSTDF(k, j));
            v.rows.push_back(std::move(row));
        }
        param::write_variance(out, kShape, v);
        out.close();
    }

    void fixed_part(fio::TextWriter& out, int c) {
        auto h = [&](int t) { return fio::trim(d.TITRFX(t, c).view()); };
        for (int t = 1; t <= 4; ++t) fio::write(out, "(A)", h(t));
        fio::write(out, "(I4,A)", d.NBOPFX(c), h(5));
        fio::write(out, "(A)", h(6));
        fio::write(out, "(A)", h(7));
        for (int p = 1; p <= d.NBOPFX(c); ++p) fio::write(out, kOpFmt, d.CHAIFX(p, c).view(), d.PARAFX(p, c), d.PREDFX(p, c));
    }

    void adjusted_part(fio::TextWriter& out, int c, const std::vector<std::string>& lines) {
        auto h = [&](int t) { return fio::trim(d.TITRAJ(t, c).view()); };
        fio::write(out, "(A)", summary());
        for (int t = 2; t <= 4; ++t) fio::write(out, "(A)", h(t));
        const std::int32_t np = std::stoi(lines[4]);
        fio::write(out, "(I4,A)", np, h(5));
        fio::write(out, "(A)", h(6));
        fio::write(out, "(A,13X,'Hmn  Frdm         Value/cm-1  St.Dev./cm-1')", mod_com_fdate::FDATE);
        std::vector<int> numbers;
        for (int j = 1; j <= d.NBOPAJ(c); ++j)
            numbers.push_back(operator_number(std::string(d.COPAJS(j))).value_or(std::numeric_limits<int>::min()));
        for (std::size_t l = 5; l < lines.size(); ++l) {
            const int i = *operator_number(lines[l]);
            const auto it = std::find(numbers.begin(), numbers.end(), i);
            if (it == numbers.end()) {
                fio::write(out, "(A)", fio::trim(lines[l]));
            } else {
                const int j = static_cast<int>(it - numbers.begin()) + 1;
                fio::write(out, kOpFmt, std::string(d.COPAJS(j)), d.PSTDAJ(j), d.ETPSTD(j));
            }
        }
    }

    void adjusted_files() {
        for (int c = 1; c <= F(); ++c) {
            const std::string name = neq_name(c) + "_adj";
            run.output_file(name);
            fio::TextWriter out;
            if (!out.open(name)) run.stop({" !!! ERROR OPENING " + name});
            if (mode == 'T') fixed_part(out, c);
            adjusted_part(out, c, parameter_lines[static_cast<std::size_t>(c - 1)]);
            if (mode == 'H') fixed_part(out, c);
            out.close();
        }
    }

    double share(double poids, int k) const { return 100.0 * poids / d.SOMP(k); }
    double rms(int c) const { return std::sqrt(d.SPE2C(c) / d.NFITC(c)); }

    void estimates() {
        const std::string name = "para_estimates.t";
        run.output_file(name);
        fio::TextWriter out;
        if (!out.open(name)) run.stop({" !!! ERROR OPENING " + name});
        constexpr std::string_view kData = "(I2,4X,I5,' Data ; Jmax ',I3,' ; R.M.S. =',F8.3,4X,A)";
        fio::write(out, "('DATA DETAILS',/)");
        for (int c = 1; c <= F(); ++c) {
            fio::write(out, kData, c, d.NFITC(c), d.JMAXC(c), rms(c), neq_name(c));
        }
        fio::write(out, "(/,'PARAMETER CONSTRAINTS')");
        fio::write(out, "(57X,'Constraint')");
        fio::write(out, "(14X,'Parameter',31X,'Weight   Description',/)");
        for (const auto& z : list.fixed_zero) fio::write(out, "(A,'     100.0 %   fixed to 0')", name48(z));
        if (!list.fixed_zero.empty()) fio::write(out, "()");
        for (const auto& z : list.fixed_initial) fio::write(out, "(A,'     100.0 %   fixed to inital value')", name48(z));
        if (!list.fixed_initial.empty()) fio::write(out, "()");
        bool constrained = false;
        for (int k = 1; k <= n; ++k) {
            if (d.ICNTRL(k) < 2) continue;
            d.SOMP(k) = d.POIDS(k, 0);
            for (int c = 1; c <= F(); ++c) d.SOMP(k) += d.POIDS(k, c);
        }
        for (int k = 1; k <= n; ++k) {
            const std::string nm = name48(std::string(d.COPAJ(k)));
            switch (d.ICNTRL(k)) {
                case 0:
                case 1: fio::write(out, "(A,'     100.0 %   fixed to     ',E18.11)", nm, d.PCBNAJ(k)); break;
                case 2:
                    constrained = true;
                    fio::write(out, "(A,3X,F7.1,' %   bound within ',E18.11,' +/-',E14.7)", nm, share(d.POIDS(k, 0), k),
                               d.VALAT(k), d.PRAT(k));
                    break;
                case 3:
                    constrained = true;
                    fio::write(out, "(A,3X,F7.1,' %   damped')", nm, 100.0 * d.PRAT(k));
                    break;
                default: break;
            }
        }
        if (!constrained) fio::write(out, "('No type 2(bound)/3(damped) constraint',/)");
        fio::write(out, "(/,I5,' Data fitted : Standard Deviation',F8.3)", ndata, previous);
        fio::write(out, "(/,'PARAMETER ESTIMATES')");
        fio::write(out, "(14X,'Parameter',42X,'Value(St.Dev)    Variation',10X,'Frdm Relative weights of Data')");
        std::vector<std::int32_t> numbers;
        for (int c = 1; c <= F(); ++c) numbers.push_back(c);
        fio::write(out, "(104X,100I6)", numbers);
        fio::write(out, "()");
        for (int k = 1; k <= n; ++k) {
            const std::string nm = name48(std::string(d.COPAJ(k)));
            const int code = d.ICNTRL(k);
            if (code == 0) continue;
            if (code == 1) {
                std::int32_t e = 0;
                const std::string f = fio::format("(E9.2)", d.PCBNAJ(k));
                if (fio::read_str(f.substr(6, 3), "(I3)", e) != ReadStatus::Ok) e = 1;
                fio::write(out, "(A,'    ( ',F16.10,22X,') x10',I3)", nm, d.PCBNAJ(k) / std::pow(10.0, e - 1), e - 1);
                continue;
            }
            std::string caron(param::mod_com_arond::kCaronLength, ' ');
            param::mod_com_arond::arond(d.PCBNAJ(k), d.ETPCBN(k), d.DPCBN(k), caron, param::mod_com_arond::kCaronLength);
            std::vector<double> shares;
            for (int c = 1; c <= F(); ++c) shares.push_back(share(d.POIDS(k, c), k));
            fio::write(out, "(A,4X,A,I5,100(F6.1))", nm, caron, d.LIBCBN(k), shares);
        }
        fio::write(out, "(/,'Predicted Standard Deviation of the fit',F8.3)", predicted);
        fio::write(out, "(/,'Correlations ( >85% )',/)");
        for (int k = 1; k <= n; ++k) {
            const auto& cl = correlations[static_cast<std::size_t>(k)];
            if (cl.empty()) continue;
            std::vector<std::int32_t> items;
            for (const auto& [num, r] : cl) {
                items.push_back(num);
                items.push_back(r);
            }
            fio::write(out, "(A,7X,9(I5,I4,'%'))", name48(std::string(d.COPAJ(k))), items);
        }
        out.close();
        for (int c = 1; c <= F(); ++c) {
            fio::print("(1X,I2,4X,I5,' Data ; Jmax ',I3,' ; R.M.S. =',F8.3,4X,A)", c, d.NFITC(c), d.JMAXC(c), rms(c),
                       neq_name(c));
        }
    }

    int main() {
        control_head();
        read_list();
        dependency_matrix();
        while (next_pair()) {
        }
        run.close_control();
        if (n != mmax) run.stop({fio::format("(' !!! NBOP : ',I3,' > ',I3,' : MAX NBOP OF NORMAL EQUATIONS')", n, mmax)});
        read_parameter_files();
        check_output_names();
        constraints();
        solve();
        variance_file();
        adjusted_files();
        estimates();
        return run.finish();
    }
};

int body() {
    mod_main_normls m;
    m.alloc_all();
    RunFrame run("NORMLS");
    Normls prog(run, m);
    return prog.main();
}

}  // namespace

int main() { return vorn::run_program(body); }
