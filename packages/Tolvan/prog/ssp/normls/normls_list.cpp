// The control file of normls and its fitted-parameter list: the mode, the parameters of the list, the
// terms of their dependency lines and the dependency matrix with its inverse.
#include "packages/Tolvan/prog/ssp/normls/normls.hpp"

namespace vorn::tolvan::normls {

void Normls::control_head() {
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
    list_name = mode == 'T' ? names::kIntensityFittedList : names::kFrequencyFittedList;
    run.input_file(list_name);
}

void Normls::read_list() {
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
void Normls::dependency_terms(int k, const std::string& L, long line_no) {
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

void Normls::dependency_matrix() {
    d.NNZD = entries(d.CDEP, d.IC, d.JC, d.VC);
    for (int k = 1; k <= n; ++k) d.YSTDC(k) = 0.0;
    gaujd_(n, d.CDEP, d.YSTDC, d.CDEPM1, d.DPCBN, d.AIY, run.stopper());
    d.NNZM = entries(d.CDEPM1, d.ICM1, d.JCM1, d.VCM1);
}

}  // namespace vorn::tolvan::normls
