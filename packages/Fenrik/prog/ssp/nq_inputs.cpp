#include "packages/Fenrik/prog/ssp/nq_inputs.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <unistd.h>

#include "common/fio/text.hpp"

namespace vorn::fenrik {

namespace {
constexpr int kOpLine = 61;  // descriptor, code field, blank
constexpr int kCodeColumn = 60;
constexpr int kLine = 140;
}  // namespace

NqScratch::~NqScratch() {
    if (!path.empty()) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
}

void NqScratch::name(const std::string& program) {
    path = (std::filesystem::temp_directory_path() / (program + "_lower_" + std::to_string(::getpid()))).string();
}

std::string ed_name(const std::string& token) {
    std::string t;
    for (char c : token)
        if (c != ' ') t += c;
    return "ED_" + t + "_";
}

std::vector<param::ListedOp> read_fit_codes(fio::TextReader& pcf, std::int32_t nbop, const FitCodeHooks& hooks) {
    std::vector<param::ListedOp> ops;
    for (std::int32_t i = 1; i <= nbop; ++i) {
        param::ListedOp op;
        if (!pcf.next_record(op.line)) hooks.end_of_file();
        const std::string head = fio::pad(op.line, kOpLine);
        const char c = head[kCodeColumn - 1];
        if (c == ' ')
            op.code = 0;
        else if (c >= '0' && c <= '9')
            op.code = c - '0';
        else
            hooks.read_error(pcf.line_number());
        std::string next;
        if (pcf.next_record(next)) {
            if (fio::trim(fio::pad(next, kLine)).find('*') != std::string_view::npos) {
                if (op.code > 1) hooks.bad_dependency(std::string(fio::trim(head)));
                op.code = 5;
                op.dependency = next;
            } else {
                pcf.backspace();
            }
        }
        ops.push_back(std::move(op));
    }
    return ops;
}

void largest_percentages(const GArray<std::int32_t, 1>& icent, std::int32_t nsv, std::int32_t mix, TopSublevels& top) {
    const auto n = static_cast<std::size_t>(std::max(mix, 0));
    top.percent.assign(n, 0);
    top.sublevel.assign(n, 0);
    std::vector<char> chosen(static_cast<std::size_t>(std::max(nsv, 0)) + 1, 0);
    for (std::size_t q = 0; q < n; ++q) {
        for (std::int32_t s = 1; s <= nsv; ++s) {
            if (chosen[static_cast<std::size_t>(s)]) continue;
            if (icent(s) >= top.percent[q]) {
                top.percent[q] = icent(s);
                top.sublevel[q] = s;
            }
        }
        if (top.sublevel[q] > 0) chosen[static_cast<std::size_t>(top.sublevel[q])] = 1;
    }
}

double theoretical_precision(double p, std::int32_t e, std::int32_t j) {
    if (e == 0) return p;
    return p * std::pow(static_cast<double>(j), e);
}

}  // namespace vorn::fenrik
