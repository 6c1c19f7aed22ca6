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
#include "common/param/normal_eq.hpp"
#include "common/param/param_file.hpp"
#include "packages/Tolvan/prog/mod/mod_com_normls.hpp"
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

struct Normls {
    RunFrame& run;
    mod_main_normls& m;
    mod_com_normls& d;
    char mode = 'H';
    std::string list_name;
    param::FittedList list;
    int n = 0;       // fitted parameters of the list
    int mmax = 0;    // largest adjusted-section count met
    int cmax = 0;    // the first file that reached it
    int pfree = 0;
    double sigma2 = 0, previous = 0, predicted = 0;
    std::int32_t ndata = 0, jmax = 0;
    std::vector<std::vector<std::string>> parameter_lines;  // the lines of each parameter file
    std::vector<std::vector<std::pair<int, int>>> correlations;

    Normls(RunFrame& r, mod_main_normls& mm) : run(r), m(mm), d(mm.normls) {}

    int F() const { return static_cast<int>(d.files.size()); }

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
        const auto st = param::read_fitted_list(in, param::ListWidths::of(kLayout), list);
        if (st == ReadStatus::Error) run.stop_read_error(list_name, in.line_number());
        if (st == ReadStatus::End) run.stop({" !!! UNEXPECTED END OF " + list_name});
        if (list.count < 0) run.stop({fio::format("(' !!! NEGATIVE PARAMETER COUNT IN ',A,' : ',I0)", list_name, list.count)});
        if (!list.tail)
            run.stop({" !!! " + list_name + " ENDS BEFORE THE EMPTY LINE AFTER THE PARAMETERS FIXED TO 0"});
        n = list.count;

        // First pass: the operator number of each fitted line gives its position in the list.
        for (int k = 1; k <= n; ++k) {
            const auto& e = list.fitted[static_cast<std::size_t>(k - 1)];
            const auto i = operator_number(e.line);
            if (!i) run.stop_read_error(list_name, e.number);
            if (*i < 1)
                run.stop({fio::format("(' !!! OPERATOR NUMBER ',I0,' OUT OF RANGE IN ',A,' LINE ',I0)", *i, list_name,
                                      e.number)});
            m.grow_to(Limit::MXOPH, *i);
            d.IXCL(*i) = k;
        }
        m.grow_to(Limit::MXOPH, n);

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
            if (!e.dependency.empty()) dependency_terms(k, e.dependency, e.number + 1);
        }
    }

    // The terms "coefficient*operator number" of the dependency line of parameter k.
    void dependency_terms(int k, const std::string& L, long line_no) {
        const int width = static_cast<int>(L.size());
        const int e = fio::len_trim(L);
        auto bad = [&](std::string_view what) {
            run.stop({fio::format("(' !!! ',A,' IN ',A,' LINE ',I0)", what, list_name, line_no)});
        };
        int a = static_cast<int>(L.find('*')) + 1;  // 1-based column of the first "*"
        int s = 1;
        while (true) {
            double c = 0;
            std::int32_t i = 0;
            fio::StringSource cs(L.substr(static_cast<std::size_t>(s - 1), static_cast<std::size_t>(a - s)));
            if (fio::read_list(cs, c) != ReadStatus::Ok) bad("UNREADABLE DEPENDENCY COEFFICIENT");
            fio::StringSource is(L.substr(static_cast<std::size_t>(a), static_cast<std::size_t>(std::max(e - a, 0))));
            if (fio::read_list(is, i) != ReadStatus::Ok) bad("UNREADABLE DEPENDENCY INDEX");
            if (i < 1 || i > mod_par_qzr.mxoph || d.IXCL(i) == 0)
                bad(fio::format("('DEPENDENCY INDEX ',I0,' IS NO PARAMETER OF THE LIST')", i));
            d.CDEP(k, d.IXCL(i)) = c;
            // The first blank after the "*".
            const auto blank = L.find(' ', static_cast<std::size_t>(a));
            if (blank == std::string::npos || static_cast<int>(blank) >= width)
                bad(fio::format("('DEPENDENCY LINE REACHES COLUMN ',I0)", width));
            s = static_cast<int>(blank) + 1;
            if (s >= e) return;
            const auto star = L.find('*', static_cast<std::size_t>(s - 1));
            if (star == std::string::npos || static_cast<int>(star) >= e) return;
            a = static_cast<int>(star) + 1;
        }
    }

    // The non-zero entries of an n x n matrix, rows ascending, columns ascending within a row.
    std::vector<SparseEntry> entries(const GArray<double, 2>& x) const {
        std::vector<SparseEntry> out;
        for (int r = 1; r <= n; ++r)
            for (int s = 1; s <= n; ++s)
                if (x(r, s) != 0.0) out.push_back({r, s, x(r, s)});
        return out;
    }

    void dependency_matrix() {
        d.D = entries(d.CDEP);
        for (int k = 1; k <= n; ++k) d.YSTDC(k) = 0.0;
        gaujd_(n, d.CDEP, d.YSTDC, d.CDEPM1, d.DPCBN, run.stopper());
        d.M = entries(d.CDEPM1);
    }

    // -----------------------------------------------------------------------------------------------
    // Normal-equations files.

    [[noreturn]] void record_problem(const param::NormalEqReader& r) { run.stop({r.message()}); }

    bool next_pair() {
        std::string neq;
        if (fio::read(run.control(), "(A)", neq) != ReadStatus::Ok) return false;
        NormalEqFile f;
        f.NEQFI = fio::pad(neq, kNormlsFileWidth);
        run.input_file(f.NEQFI);
        fio::RecordReader in;
        if (!in.open(std::string(fio::trim(f.NEQFI)))) run.stop({" !!! ERROR OPENING " + std::string(fio::trim(f.NEQFI))});
        std::string par;
        if (fio::read(run.control(), "(A)", par) != ReadStatus::Ok) run.stop({" !!! INCOMPLETE CONTROL FILE"});
        f.FPARA = fio::pad(par, kNormlsFileWidth);
        run.input_file(f.FPARA);
        d.files.push_back(std::move(f));
        read_file(in, d.files.back(), F());
        return true;
    }

    void read_file(fio::RecordReader& in, NormalEqFile& f, int c) {
        param::NormalEqReader r(in, kShape);
        int count = 0;
        if (mode == 'T' && !r.skip_section(count)) record_problem(r);
        if (!r.section(f.adjusted)) record_problem(r);
        const int nc = std::max(f.adjusted.count, 0);
        if (nc > n)
            run.stop({fio::format("(' !!! NBOPC TOO LARGE'               ,/,   ' !!! NBOP   EXCEEDED : ',I8,' > ',I8,/,   ' !!! IN ',A                            )",
                                  nc, n, fio::trim(f.FPARA))});
        for (int o = 1; o <= nc; ++o) {
            const param::Op& op = f.adjusted.ops[static_cast<std::size_t>(o - 1)];
            if (o > mmax) {
                d.PSTD(o) = op.value;
                d.COPAJS(o) = op.name;
            } else if (op.value != d.PSTD(o) || name48(op.name) != name48(std::string(d.COPAJS(o)))) {
                run.stop({fio::format("(' !!! INCOMPATIBLE PARAMETERS TO FIT IN : ',A)", f.FPARA)});
            }
        }
        if (nc > mmax) {
            mmax = nc;
            cmax = c;
        }
        f.adjusted.count = nc;
        if (mode == 'T') r.rewind();
        if (!r.section(f.fixed)) record_problem(r);
        f.fixed.count = std::max(f.fixed.count, 0);
        if (mode == 'T' && !r.skip_section(count)) record_problem(r);

        for (int k = 1; k <= n; ++k) {
            d.YSTDC(k) = 0.0;
            for (int j = 1; j <= n; ++j) d.ASTDC(j, k) = 0.0;
        }
        param::NormalSums s;
        if (!r.sums(nc, s)) record_problem(r);
        f.NFITC = s.nfit;
        f.JMAXC = s.jmax;
        f.SPOBSC = s.ss0;
        f.SPE2C = s.ss1;
        if (f.NFITC == 0) run.stop({fio::format("(' !!! NO ASSIGNMENT IN ',A)", f.NEQFI)});
        for (int o = 1; o <= nc; ++o) {
            d.YSTDC(o) = s.y[static_cast<std::size_t>(o - 1)];
            const auto& col = s.columns[static_cast<std::size_t>(o - 1)];
            for (int k = o; k <= nc; ++k) {
                d.ASTDC(k, o) = col[static_cast<std::size_t>(k - o)];
                d.ASTDC(o, k) = d.ASTDC(k, o);
            }
        }
        in.close();
        dependency_variables(f);
    }

    // The file's system in dependency variables, M^T A_c M and M^T y_c, added to the sums.
    void dependency_variables(NormalEqFile& f) {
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
        for (const auto& e : d.M)
            for (int i = 1; i <= n; ++i) at(I, e.s, i) += at(A, e.r, i) * e.v;
        for (const auto& e : d.M)
            for (int i = 1; i <= n; ++i) at(C, i, e.s) += at(I, i, e.r) * e.v;
        for (const auto& e : d.M) d.YCBNC(e.s) += d.YSTDC(e.r) * e.v;
        f.POIDS.assign(static_cast<std::size_t>(n) + 1, 0.0);
        for (int j = 1; j <= n; ++j) f.POIDS[static_cast<std::size_t>(j)] = at(C, j, j);
        double* S = d.ACBNS.data();
        for (int k = 1; k <= n; ++k) {
            for (int j = 1; j <= n; ++j) at(S, j, k) += at(C, j, k);
            d.YCBNS(k) += d.YCBNC(k);
        }
    }

    // Every parameter file is read before any output is opened: the parts that the adjusted files copy
    // must be there.
    void read_parameter_files() {
        for (const auto& f : d.files) {
            const std::string name(fio::trim(f.FPARA));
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
        for (const auto& f : d.files) {
            inputs.emplace_back(fio::trim(f.NEQFI));
            inputs.emplace_back(fio::trim(f.FPARA));
        }
        std::vector<std::string> outputs = {"para_variance.t", "para_estimates.t"};
        for (const auto& f : d.files) outputs.push_back(std::string(fio::trim(f.NEQFI)) + "_adj");
        for (const auto& o : outputs) run.check_output_name(o, inputs);
    }

    // -----------------------------------------------------------------------------------------------
    // Solution and statistics.

    void constraints() {
        for (const auto& e : d.D) d.PCBN(e.r) += d.PSTD(e.s) * e.v;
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
                d.SPE2C0 += w * dv * dv;
                d.POIDS0(k) = w;
            } else if (code == 3) {
                d.ACBNS(k, k) *= 1.0 + d.PRAT(k);
                d.POIDS0(k) = d.PRAT(k) * d.ACBNS(k, k);
            }
        }
    }

    [[noreturn]] void negative_variance(int k) {
        run.stop({" !!! NEGATIVE VARIANCE OF PARAMETER : " + std::string(fio::trim(name48(std::string(d.COPAJ(k)))))});
    }

    void solve() {
        gaujd_(n, d.ACBNS, d.YCBNS, d.VCBNS, d.DPCBN, run.stopper());
        for (int k = 1; k <= n; ++k)
            if (d.ICNTRL(k) == 0 || d.ICNTRL(k) == 1) d.VCBNS(k, k) = 0.0;
        for (int k = 1; k <= n; ++k) d.PCBNAJ(k) = d.PCBN(k) + d.DPCBN(k);
        for (const auto& e : d.M) d.PSTDAJ(e.r) += d.PCBNAJ(e.s) * e.v;

        double S = d.SPE2C0;
        for (const auto& f : d.files) {
            S += f.SPE2C;
            ndata += f.NFITC;
            jmax = std::max(jmax, f.JMAXC);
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
        for (const auto& e : d.D)
            for (int i = 1; i <= n; ++i) {
                at(AI, e.s, i) += at(AS, e.r, i) * e.v;
                at(VI, e.s, i) += at(VS, e.r, i) * e.v;
            }
        for (const auto& e : d.D)
            for (int i = 1; i <= n; ++i) {
                at(AF, i, e.s) += at(AI, i, e.r) * e.v;
                at(VF, i, e.s) += at(VI, i, e.r) * e.v;
            }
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
        const auto& head = d.files[static_cast<std::size_t>(cmax - 1)].adjusted.head;
        param::VarianceFile v;
        v.block.head = {summary(), head[0], head[1], head[2], head[3], head[4], mod_com_fdate::FDATE};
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

    void fixed_part(fio::TextWriter& out, const NormalEqFile& f) {
        const auto& h = f.fixed.head;
        for (int i = 0; i < 4; ++i) fio::write(out, "(A)", fio::trim(h[static_cast<std::size_t>(i)]));
        fio::write(out, "(I4,A)", f.fixed.count, fio::trim(h[4]));
        fio::write(out, "(A)", fio::trim(h[5]));
        fio::write(out, "(A)", fio::trim(h[6]));
        for (const auto& op : f.fixed.ops) fio::write(out, kOpFmt, fio::pad(op.name, kNormlsNameWidth), op.value, op.sdev);
    }

    void adjusted_part(fio::TextWriter& out, const NormalEqFile& f, const std::vector<std::string>& lines) {
        const auto& h = f.adjusted.head;
        fio::write(out, "(A)", summary());
        for (int i = 1; i < 4; ++i) fio::write(out, "(A)", fio::trim(h[static_cast<std::size_t>(i)]));
        const std::int32_t np = std::stoi(lines[4]);
        fio::write(out, "(I4,A)", np, fio::trim(h[4]));
        fio::write(out, "(A)", fio::trim(h[5]));
        fio::write(out, "(A,13X,'Hmn  Frdm         Value/cm-1  St.Dev./cm-1')", mod_com_fdate::FDATE);
        std::vector<int> numbers;
        for (int j = 1; j <= f.adjusted.count; ++j)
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
            const NormalEqFile& f = d.files[static_cast<std::size_t>(c - 1)];
            const std::string name = std::string(fio::trim(f.NEQFI)) + "_adj";
            run.output_file(name);
            fio::TextWriter out;
            if (!out.open(name)) run.stop({" !!! ERROR OPENING " + name});
            if (mode == 'T') fixed_part(out, f);
            adjusted_part(out, f, parameter_lines[static_cast<std::size_t>(c - 1)]);
            if (mode == 'H') fixed_part(out, f);
            out.close();
        }
    }

    double share(double poids, int k) const { return 100.0 * poids / d.SOMP(k); }

    void estimates() {
        const std::string name = "para_estimates.t";
        run.output_file(name);
        fio::TextWriter out;
        if (!out.open(name)) run.stop({" !!! ERROR OPENING " + name});
        constexpr std::string_view kData = "(I2,4X,I5,' Data ; Jmax ',I3,' ; R.M.S. =',F8.3,4X,A)";
        fio::write(out, "('DATA DETAILS',/)");
        for (int c = 1; c <= F(); ++c) {
            const auto& f = d.files[static_cast<std::size_t>(c - 1)];
            const double rms = std::sqrt(f.SPE2C / f.NFITC);
            fio::write(out, kData, c, f.NFITC, f.JMAXC, rms, fio::trim(f.NEQFI));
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
            d.SOMP(k) = d.POIDS0(k);
            for (const auto& f : d.files) d.SOMP(k) += f.POIDS[static_cast<std::size_t>(k)];
        }
        for (int k = 1; k <= n; ++k) {
            const std::string nm = name48(std::string(d.COPAJ(k)));
            switch (d.ICNTRL(k)) {
                case 0:
                case 1: fio::write(out, "(A,'     100.0 %   fixed to     ',E18.11)", nm, d.PCBNAJ(k)); break;
                case 2:
                    constrained = true;
                    fio::write(out, "(A,3X,F7.1,' %   bound within ',E18.11,' +/-',E14.7)", nm, share(d.POIDS0(k), k),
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
            for (const auto& f : d.files) shares.push_back(share(f.POIDS[static_cast<std::size_t>(k)], k));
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
            const auto& f = d.files[static_cast<std::size_t>(c - 1)];
            fio::print("(1X,I2,4X,I5,' Data ; Jmax ',I3,' ; R.M.S. =',F8.3,4X,A)", c, f.NFITC, f.JMAXC,
                       std::sqrt(f.SPE2C / f.NFITC), fio::trim(f.NEQFI));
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
