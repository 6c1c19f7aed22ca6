// The outputs of normls: the parameter variance file, one adjusted parameter file per normal-equations
// file and the parameter estimates listing; and the order of the run's steps.
#include "packages/Tolvan/prog/ssp/normls/normls.hpp"

namespace vorn::tolvan::normls {

// Writes the three outputs of a run once solve has finished: the variance file, one adjusted
// parameter file per normal-equations file, and the estimates listing with data details,
// constraints, estimates and strong correlations. variance_file must run before adjusted_files,
// because it writes LIBSTD into each COPAJS name and adjusted_part copies those names out. Each
// adjusted file merges that file's parameter lines, kept in parameter_lines, with the adjusted
// values. It places the fixed part before them in mode T and after them in mode H. main fixes the
// order of every step of the run, from the control file to these outputs.
void Normls::variance_file() {
    const std::string name(names::kParameterVariance);
    run.output_file(name);
    fio::RecordWriter out;
    if (!out.open(name)) run.stop({" !!! ERROR OPENING " + name});
    // The five title lines all come from column cmax of TITRAJ.
    auto head = [&](int t) { return d.TITRAJ(t, cmax).str(); };
    param::VarianceFile v;
    v.block.head = {summary(), head(1), head(2), head(3), head(4), head(5), mod_com_fdate::FDATE};
    v.block.count = n;
    for (int k = 1; k <= n; ++k) {
        std::string name_k = d.COPAJS(k).str();
        // Offset 50, length 4, takes LIBSTD(k) in I4. A name shorter than 51 characters makes
        // std::string::replace throw std::out_of_range.
        name_k.replace(50, 4, fio::format("(I4)", d.LIBSTD(k)));
        d.COPAJS(k) = name_k;
        v.block.ops.push_back({name_k, d.PSTDAJ(k), d.ETPSTD(k)});
    }
    for (int k = 1; k <= n; ++k) {
        std::vector<double> row;
        // Only the upper triangle is written, scaled by sigma2: row k holds j = k..n, so with n =
        // 3 the rows have 3, 2 and 1 values.
        for (int j = k; j <= n; ++j) row.push_back(sigma2 * d.VSTDF(k, j));
        v.rows.push_back(std::move(row));
    }
    param::write_variance(out, kShape, v);
    out.close();
}

void Normls::fixed_part(fio::TextWriter& out, int c) {
    auto h = [&](int t) { return fio::trim(d.TITRFX(t, c).view()); };
    for (int t = 1; t <= 4; ++t) fio::write(out, "(A)", h(t));
    // The fifth title line follows the count of fixed-part operator lines that the loop below
    // writes.
    fio::write(out, "(I4,A)", d.NBOPFX(c), h(5));
    fio::write(out, "(A)", h(6));
    fio::write(out, "(A)", h(7));
    for (int p = 1; p <= d.NBOPFX(c); ++p) fio::write(out, kOpFmt, d.CHAIFX(p, c).view(), d.PARAFX(p, c), d.PREDFX(p, c));
}

void Normls::adjusted_part(fio::TextWriter& out, int c, const std::vector<std::string>& lines) {
    auto h = [&](int t) { return fio::trim(d.TITRAJ(t, c).view()); };
    // The run summary replaces the first title line, and titles 2-4 follow unchanged.
    fio::write(out, "(A)", summary());
    for (int t = 2; t <= 4; ++t) fio::write(out, "(A)", h(t));
    // lines[4], the fifth line of the file's block, holds its parameter count. std::stoi reads its
    // leading integer and throws std::invalid_argument if none is there.
    const std::int32_t np = std::stoi(lines[4]);
    fio::write(out, "(I4,A)", np, h(5));
    fio::write(out, "(A)", h(6));
    fio::write(out, "(A,13X,'Hmn  Frdm         Value/cm-1  St.Dev./cm-1')", mod_com_fdate::FDATE);
    std::vector<int> numbers;
    // A name whose operator number does not read is kept as the smallest int, so position j - 1 of
    // numbers still matches COPAJS(j).
    for (int j = 1; j <= d.NBOPAJ(c); ++j)
        numbers.push_back(operator_number(std::string(d.COPAJS(j))).value_or(std::numeric_limits<int>::min()));
    // Lines from index 5 on are parameter lines, kept in their own order. Those whose operator
    // number matches an adjusted name are rewritten with its value and deviation, and the others
    // are copied trimmed.
    for (std::size_t l = 5; l < lines.size(); ++l) {
        // The optional is dereferenced unchecked, so every line from index 5 on must carry a
        // readable operator number.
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

void Normls::adjusted_files() {
    // Files are numbered from 1 while parameter_lines is indexed from 0, hence c - 1.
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

void Normls::estimates() {
    const std::string name(names::kParameterEstimates);
    run.output_file(name);
    fio::TextWriter out;
    if (!out.open(name)) run.stop({" !!! ERROR OPENING " + name});
    constexpr std::string_view kData = "(I2,4X,I5,' Data ; Jmax ',I3,' ; R.M.S. =',F8.3,4X,A)";
    fio::write(out, "('DATA DETAILS',/)");
    // One line per file: count of fitted data, highest J, RMS and file name.
    for (int c = 1; c <= F(); ++c) {
        fio::write(out, kData, c, d.NFITC(c), d.JMAXC(c), fio::fitted(rms(c)), neq_name(c));
    }
    fio::write(out, "(/,'PARAMETER CONSTRAINTS')");
    fio::write(out, "(57X,'Constraint')");
    fio::write(out, "(14X,'Parameter',31X,'Weight   Description',/)");
    // Each nonempty group of fixed parameters from the list is followed by one empty line.
    for (const auto& z : list.fixed_zero) fio::write(out, "(A,'     100.0 %   fixed to 0')", name48(z));
    if (!list.fixed_zero.empty()) fio::write(out, "()");
    for (const auto& z : list.fixed_initial) fio::write(out, "(A,'     100.0 %   fixed to inital value')", name48(z));
    if (!list.fixed_initial.empty()) fio::write(out, "()");
    bool constrained = false;
    // For bound and damped parameters, SOMP(k) sums the constraint weight (column 0) and the
    // weight of every file; lower codes leave SOMP untouched.
    for (int k = 1; k <= n; ++k) {
        if (d.ICNTRL(k) < 2) continue;
        d.SOMP(k) = d.POIDS(k, 0);
        for (int c = 1; c <= F(); ++c) d.SOMP(k) += d.POIDS(k, c);
    }
    for (int k = 1; k <= n; ++k) {
        const std::string nm = name48(std::string(d.COPAJ(k)));
        // Codes 0 and 1 are listed as fixed to the adjusted value and code 2 as a bound. Code 3
        // shows its damping factor as a percentage, so PRAT 0.05 shows 5.0 %. Other codes are not
        // listed.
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
    // The deviations keep their width (fio::fitted): a poor start on precise data gives thousands.
    fio::write(out, "(/,I5,' Data fitted : Standard Deviation',F8.3)", ndata, fio::fitted(previous));
    fio::write(out, "(/,'PARAMETER ESTIMATES')");
    fio::write(out, "(14X,'Parameter',42X,'Value(St.Dev)    Variation',10X,'Frdm Relative weights of Data')");
    std::vector<std::int32_t> numbers;
    for (int c = 1; c <= F(); ++c) numbers.push_back(c);
    fio::write(out, "(104X,100I6)", numbers);
    fio::write(out, "()");
    for (int k = 1; k <= n; ++k) {
        const std::string nm = name48(std::string(d.COPAJ(k)));
        const int code = d.ICNTRL(k);
        // Code 0 is left out here; code 1 gets a mantissa and a power of ten instead of a value
        // with its deviation.
        if (code == 0) continue;
        if (code == 1) {
            std::int32_t e = 0;
            const std::string f = fio::format("(E9.2)", d.PCBNAJ(k));
            // The last three characters of the E9.2 text are read as the exponent. 5.25 written as
            // 0.53E+01 gives e = 1, so the mantissa is 5.25 with x10 0. An exponent that does not
            // read falls back to e = 1, which means no scaling.
            if (fio::read_str(f.substr(6, 3), "(I3)", e) != ReadStatus::Ok) e = 1;
            fio::write(out, "(A,'    ( ',F16.10,22X,') x10',I3)", nm, d.PCBNAJ(k) / std::pow(10.0, e - 1), e - 1);
            continue;
        }
        std::string caron(param::mod_com_arond::kCaronLength, ' ');
        // caron receives the text built from the adjusted value, its deviation and the step DPCBN,
        // in a field of kCaronLength.
        param::mod_com_arond::arond(d.PCBNAJ(k), d.ETPCBN(k), d.DPCBN(k), caron, param::mod_com_arond::kCaronLength);
        std::vector<double> shares;
        // One relative weight per file, in the order of the numbered header columns above.
        for (int c = 1; c <= F(); ++c) shares.push_back(share(d.POIDS(k, c), k));
        fio::write(out, "(A,4X,A,I5,100(F6.1))", nm, caron, d.LIBCBN(k), shares);
    }
    fio::write(out, "(/,'Predicted Standard Deviation of the fit',F8.3)", fio::fitted(predicted));
    fio::write(out, "(/,'Correlations ( >85% )',/)");
    // correlations is indexed 1..n, and each pair is written as operator number then percent.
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
    // The same per-file summary goes to the console with a leading blank column.
    for (int c = 1; c <= F(); ++c) {
        fio::print("(1X,I2,4X,I5,' Data ; Jmax ',I3,' ; R.M.S. =',F8.3,4X,A)", c, d.NFITC(c), d.JMAXC(c),
                   fio::fitted(rms(c)), neq_name(c));
    }
}

// Each step reads tables filled by the ones before it, and their checks end the run through
// run.stop.
int Normls::main() {
    control_head();
    read_list();
    dependency_matrix();
    // next_pair is called until it returns false; the loop has no body.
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

}  // namespace vorn::tolvan::normls
