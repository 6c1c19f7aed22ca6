// The inputs of normls: each normal-equations file of the control file, its system in the dependency
// variables added to the sums, the parameter files the adjusted files copy, and the output names checked
// against the inputs.
#include "packages/Tolvan/prog/ssp/normls/normls.hpp"

namespace vorn::tolvan::normls {

// Reads one pair of control lines: the normal-equations file, then its parameter file. Returns
// false only when the first line is missing; a missing second line stops the run.
bool Normls::next_pair() {
    std::string neq;
    if (fio::read(run.control(), "(A)", neq) != ReadStatus::Ok) return false;
    const int c = nfiles + 1;
    nfiles = c;
    // The per-file arrays grow before the name is stored, once the file count passes mxfi.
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

// In mode 'T', an extra section is skipped before the adjusted part and another after the fixed
// part, and the reader is rewound in between.
void Normls::read_file(fio::RecordReader& in, int c) {
    param::NormalEqReader r(in, kShape);
    int count = 0;
    if (mode == 'T' && !r.skip_section(count)) run.stop({r.message()});
    param::Part adjusted;
    if (!r.section(adjusted)) run.stop({r.message()});
    for (int t = 1; t <= 7; ++t) d.TITRAJ(t, c) = adjusted.head[static_cast<std::size_t>(t - 1)];
    const int nc = std::max(adjusted.count, 0);
    if (nc > n)
        run.stop({fio::format("(' !!! NBOPC TOO LARGE'               ,/,   ' !!! NBOP   EXCEEDED : ',I8,' > ',I8,/,   ' !!! IN ',A                            )",
                              nc, n, par_name(c))});
    for (int o = 1; o <= nc; ++o) {
        const param::Op& op = adjusted.ops[static_cast<std::size_t>(o - 1)];
        // The first file that lists operator o records its value and name. Every later file
        // listing o must match both, with names compared after padding to 48 characters.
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
    if (!r.section(fixed)) run.stop({r.message()});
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
    if (mode == 'T' && !r.skip_section(count)) run.stop({r.message()});

    // Only the leading n x n block is cleared, because the sums fill at most nc <= n rows and
    // columns.
    for (int k = 1; k <= n; ++k) {
        d.YSTDC(k) = 0.0;
        for (int j = 1; j <= n; ++j) d.ASTDC(j, k) = 0.0;
    }
    param::NormalSums s;
    if (!r.sums(nc, s)) run.stop({r.message()});
    d.NFITC(c) = s.nfit;
    d.JMAXC(c) = s.jmax;
    d.SPOBSC(c) = s.ss0;
    d.SPE2C(c) = s.ss1;
    if (d.NFITC(c) == 0) run.stop({fio::format("(' !!! NO ASSIGNMENT IN ',A)", d.NEQFI(c).view())});
    // Its root is the file's R.M.S. and enters the standard deviation of the fit.
    if (!(d.SPE2C(c) >= 0.0)) run.stop({" !!! NEGATIVE SUM OF SQUARED RESIDUALS IN " + neq_name(c)});
    // The sums give the lower triangle column by column: col[k - o] is A(k, o) for k from o to nc,
    // and each value is mirrored into the upper half.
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
void Normls::dependency_variables(int c) {
    // All four matrices are indexed with the leading dimension of ASTDC, which the lambda turns
    // into column-major offsets counted from 1.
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
    // The diagonal of this file's own M^T A M is kept as the weight of each dependency variable in
    // this file.
    for (int j = 1; j <= n; ++j) d.POIDS(j, c) = at(C, j, j);
    double* S = d.ACBNS.data();
    // ACBNS and YCBNS are not cleared here; they accumulate over every file read.
    for (int k = 1; k <= n; ++k) {
        for (int j = 1; j <= n; ++j) at(S, j, k) += at(C, j, k);
        d.YCBNS(k) += d.YCBNC(k);
    }
}

// Every parameter file is read before any output is opened: the parts that the adjusted files copy
// must be there.
void Normls::read_parameter_files() {
    for (int c = 1; c <= F(); ++c) {
        const std::string name = par_name(c);
        fio::TextReader in;
        if (!in.open(name)) run.stop({" !!! ERROR OPENING " + name});
        std::vector<std::string> lines;
        // A part is four heading records, a count record "(I4,A)", then two more records before np
        // operator lines. A kept part stores the headings, the count as text, and the operator
        // lines padded to kNormlsTextWidth.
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
            // A negative count is treated as 0, both in the stored text and in the number of lines
            // read.
            if (keep) lines.push_back(std::to_string(std::max(np, 0)));
            for (int i = 0; i < 2 + std::max(np, 0); ++i) {
                if (!in.next_record(line)) run.stop({" !!! UNEXPECTED END OF " + name});
                if (!keep || i < 2) continue;
                line = fio::pad(line, kNormlsTextWidth);
                // Each kept operator line must start with an I4 operator number that reads;
                // otherwise the run stops with a read error at that line.
                if (!operator_number(line)) run.stop_read_error(name, in.line_number());
                lines.push_back(line);
            }
        };
        // In mode 'T', the first part is read and dropped, and only the next part is kept.
        if (mode == 'T') part(false);
        part(true);
        parameter_lines.push_back(std::move(lines));
    }
}

// No output may replace one of the run's inputs.
void Normls::check_output_names() {
    std::vector<std::string> inputs = {list_name};
    for (int c = 1; c <= F(); ++c) {
        inputs.push_back(neq_name(c));
        inputs.push_back(par_name(c));
    }
    std::vector<std::string> outputs = {std::string(names::kParameterVariance), std::string(names::kParameterEstimates)};
    // Each adjusted output is named after its normal-equations file with "_adj" appended, so F + 2
    // output names are checked.
    for (int c = 1; c <= F(); ++c) outputs.push_back(neq_name(c) + "_adj");
    for (const auto& o : outputs) run.check_output_name(o, inputs);
}

}  // namespace vorn::tolvan::normls
