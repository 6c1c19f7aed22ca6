// Selection, key comparison, insertion sort and file replacement of lnpick and lnsort.
#include "packages/Fenrik/prog/ssp/line_sort.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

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
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target = path;
    if (fs::is_symlink(target, ec)) {
        const fs::path real = fs::canonical(target, ec);
        if (!ec) target = real;
    }
    struct stat old {};
    const bool existed = ::stat(target.c_str(), &old) == 0;

    // A new name beside the file, created exclusively (permissions as for a new file).
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string tmp;
    int fd = -1;
    for (int n = 0; n < 1000 && fd < 0; ++n) {
        tmp = (dir / (target.filename().string() + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(n))).string();
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    bool ok = !existed || ::fchmod(fd, old.st_mode & 07777) == 0;
    std::FILE* f = ::fdopen(fd, "wb");
    if (f == nullptr) {
        ::close(fd);
        ok = false;
    } else {
        for (std::size_t i = 0; ok && i < lines.size(); ++i) {
            if (i + 1 == fail_at_line) ok = false;
            else if (std::fwrite(lines[i].data(), 1, lines[i].size(), f) != lines[i].size() || std::fputc('\n', f) == EOF)
                ok = false;
        }
        if (std::fflush(f) != 0 || std::ferror(f)) ok = false;
        if (std::fclose(f) != 0) ok = false;
    }
    if (ok && std::rename(tmp.c_str(), target.c_str()) != 0) ok = false;
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

}  // namespace vorn::fenrik
