// Selection, key comparison, key order and file replacement of lnpick and lnsort.
#include "packages/Fenrik/prog/ssp/lines/line_sort.hpp"

#include <algorithm>
#include <cstdlib>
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

namespace {

// Up to this many lines the insertion itself is the quicker way to the same order.
constexpr std::int32_t kInsertionUpTo = 16;

// The order by insertion: each line found its place by binary search among those placed before it, and
// the places after it moved one down (n^2/4 moves).
void order_by_insertion(LineTable& t) {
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

// The fields in use of every line, one after the other, each line's at i * width. The fields have fixed
// widths, so two such texts compare in byte order exactly as comp_ compares the lines field by field.
class JoinedKeys {
public:
    explicit JoinedKeys(const LineTable& t) {
        for (int k = 0; k < t.nbchps; ++k) width_ += static_cast<std::size_t>(t.nbcol[k]);
        text_.reserve(width_ * static_cast<std::size_t>(t.nblgn));
        for (std::int32_t i = 1; i <= t.nblgn; ++i) {
            const std::string_view line = t.chaine(i).view();
            for (int k = 0; k < t.nbchps; ++k) text_ += field(line, t, k);
        }
    }
    // Byte order of the keys of lines a and b (1-based), as comp_: negative, 0 or positive.
    int compare(std::int32_t a, std::int32_t b) const {
        return key(a).compare(key(b));
    }

private:
    std::string_view key(std::int32_t i) const {
        return std::string_view(text_).substr(static_cast<std::size_t>(i - 1) * width_, width_);
    }
    std::string text_;
    std::size_t width_ = 0;
};

}  // namespace

// The insertion keeps its placed lines in key order; line i goes to the front when it does not sort after
// the lowest of lines 1..i-1, otherwise after every placed line it does not sort before. Among lines with
// equal keys, those sent to the front all come before the first line with a lower key and each lands in
// front of the equals placed before it; every later equal follows all placed equals. So equals end up as:
// those sent to the front by descending position, then the others by ascending position, which is the
// ascending order of (key, tie) with tie = -i for a line sent to the front and +i otherwise. The pairs are
// all distinct, so one sort on them gives exactly the insertion's order in n log n comparisons.
void order_(LineTable& t) {
    const std::int32_t n = t.nblgn;
    if (n <= kInsertionUpTo) {
        order_by_insertion(t);
        return;
    }
    const JoinedKeys keys(t);
    std::vector<std::int32_t> tie(static_cast<std::size_t>(n));
    std::int32_t lowest = 1;
    tie[0] = -1;
    for (std::int32_t i = 2; i <= n; ++i) {
        const bool to_front = keys.compare(i, lowest) <= 0;
        if (to_front) lowest = i;
        tie[static_cast<std::size_t>(i - 1)] = to_front ? -i : i;
    }
    std::sort(tie.begin(), tie.end(), [&keys](std::int32_t a, std::int32_t b) {
        const int c = keys.compare(std::abs(a), std::abs(b));
        return c < 0 || (c == 0 && a < b);
    });
    for (std::int32_t i = 1; i <= n; ++i) t.ind(i) = std::abs(tie[static_cast<std::size_t>(i - 1)]);
}

bool replace_with_lines(const std::string& path, const std::vector<std::string>& lines, std::size_t fail_at_line) {
    fio::TextWriter w;  // the shared output file: a temporary beside the file, renamed over it when complete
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
