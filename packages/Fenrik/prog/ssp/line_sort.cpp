// Selection, key comparison, insertion sort and file replacement of lnpick and lnsort.
#include "packages/Fenrik/prog/ssp/line_sort.hpp"

#include <stdexcept>

#include "common/fio/textfile.hpp"

namespace vorn::fenrik {

void LineTable::set_fields(std::initializer_list<std::pair<int, int>> fields) {
    if (static_cast<int>(fields.size()) > max_fields) throw std::logic_error("too many key fields");
    int k = 0;
    for (const auto& [first, last] : fields) {
        if (first < 1 || last < first || last > width) throw std::logic_error("key field outside the line");
        pcol[k] = first;
        dcol[k] = last;
        nbcol[k] = last - first + 1;
        ++k;
    }
    nbchps = k;
}

namespace {

std::string_view field(std::string_view line, const LineTable& t, int k) {
    return line.substr(static_cast<std::size_t>(t.pcol[k] - 1), static_cast<std::size_t>(t.nbcol[k]));
}

}  // namespace

bool valide_(const LineTable& t, std::string_view test) {
    for (int k = 0; k < t.nbchps; ++k) {
        const auto n = static_cast<std::size_t>(t.nbcol[k]);
        std::string want(test.substr(0, std::min(n, test.size())));
        want.resize(n, ' ');
        if (field(t.ligne, t, k) != want) return false;
    }
    return true;
}

int comp_(const LineTable& t, std::int32_t a, std::int32_t b) {
    const std::string_view la = t.chaine(a).view(), lb = t.chaine(b).view();
    for (int k = 0; k < t.nbchps; ++k) {
        // Byte order: std::char_traits<char> compares as unsigned char.
        const int c = field(la, t, k).compare(field(lb, t, k));
        if (c < 0) return -1;
        if (c > 0) return 1;
    }
    return 0;
}

void order_(LineTable& t) {
    t.ind(1) = 1;
    for (std::int32_t i = 2; i <= t.nblgn; ++i) {
        std::int32_t at = 1;  // place of line i among the i-1 lines placed so far
        if (comp_(t, i, t.ind(1)) == 1) {
            // First place whose line sorts after line i, in 2..i (i: after all).
            std::int32_t lo = 2, hi = i;
            while (lo < hi) {
                const std::int32_t mid = lo + (hi - lo) / 2;
                if (comp_(t, i, t.ind(mid)) == -1)
                    hi = mid;
                else
                    lo = mid + 1;
            }
            at = lo;
        }
        for (std::int32_t j = i; j > at; --j) t.ind(j) = t.ind(j - 1);
        t.ind(at) = i;
    }
}

bool replace_with_lines(const std::string& path, const std::vector<std::string>& lines, std::size_t fail_at_line) {
    fio::TextWriter w;  // the shared output file: a temporary beside the file, renamed over it when closed
    if (!w.open(path)) return false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i + 1 == fail_at_line) {
            w.discard();
            return false;
        }
        w.write_record(lines[i]);
    }
    if (!w.flush_ok()) {
        w.discard();
        return false;
    }
    return w.close();
}

}  // namespace vorn::fenrik
