// Output files under a temporary name, renamed over the real name when complete.
#include "common/fio/output.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <system_error>

namespace fio {

namespace {

namespace fs = std::filesystem;

// The files of the process still under a temporary name, in the order they were opened.
std::vector<OutputFile*>& pending() {
    static std::vector<OutputFile*> files;
    return files;
}

std::vector<std::string>& failures() {
    static std::vector<std::string> names;
    return names;
}

void forget(OutputFile* f) {
    auto& p = pending();
    p.erase(std::remove(p.begin(), p.end(), f), p.end());
}

// Permissions of a new file as a plain create would give them (0666 less the umask).
mode_t new_file_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

OutputFile::~OutputFile() {
    if (!f_) return;
    // Unwinding after a failure: the file is not complete. Otherwise the writer went out of scope on
    // the normal path, which closes it.
    if (std::uncaught_exceptions() > 0)
        discard();
    else
        close();
}

bool OutputFile::open(const std::string& path, OpenMode mode) {
    close();
    mode_ = mode;
    failed_ = false;
    shown_ = path;
    target_ = path;
    disk_ = path;
    cut_pending_ = false;
    if (mode == OpenMode::Overwrite) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0666);
        if (fd < 0) return false;
        f_ = ::fdopen(fd, "wb");
        if (!f_) {
            ::close(fd);
            return false;
        }
        cut_pending_ = true;
        return true;
    }
    if (mode != OpenMode::Replace) {
        f_ = std::fopen(path.c_str(), mode == OpenMode::Append ? "ab" : "wb");
        return f_ != nullptr;
    }

    // A name that is a symbolic link is replaced where the link points, as writing through it would.
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(path, ec))) {
        const fs::path real = fs::canonical(path, ec);
        if (!ec) target_ = real.string();
    }
    // What a plain create would refuse is refused here too: a directory of that name, or an existing
    // file that may not be written. An existing file keeps its permissions.
    mode_t perms = new_file_mode();
    struct stat st;
    if (::stat(target_.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode) || ::access(target_.c_str(), W_OK) != 0) return false;
        // A device or a pipe is written into, never replaced.
        if (!S_ISREG(st.st_mode)) {
            mode_ = OpenMode::Direct;
            f_ = std::fopen(path.c_str(), "wb");
            return f_ != nullptr;
        }
        perms = st.st_mode & 07777;
    }

    const fs::path t(target_);
    const std::string base = t.filename().string();
    if (base.empty()) return false;
    const fs::path dir = t.parent_path();
    // A long name takes a short temporary, so that the temporary name stays within the name limit.
    const std::string stem = base.size() <= 200 ? "." + base + "." : ".vorn_output.";
    std::string tmpl = (dir.empty() ? fs::path(stem + "XXXXXX") : dir / (stem + "XXXXXX")).string();
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return false;
    if (::fchmod(fd, perms) != 0 || (f_ = ::fdopen(fd, "wb")) == nullptr) {
        ::close(fd);
        ::unlink(tmpl.c_str());
        f_ = nullptr;
        return false;
    }
    disk_ = tmpl;
    pending().push_back(this);
    return true;
}

void OutputFile::cut() {
    cut_pending_ = false;
    if (!f_) return;
    std::fflush(f_);
    // A file that cannot be cut (a device, a pipe) is simply written into.
    if (::ftruncate(::fileno(f_), 0) != 0) return;
    std::rewind(f_);
}

bool OutputFile::close() {
    if (!f_) return true;
    std::FILE* f = f_;
    f_ = nullptr;
    bool ok = std::fflush(f) == 0 && std::ferror(f) == 0 && !failed_;
    ok = std::fclose(f) == 0 && ok;
    if (mode_ != OpenMode::Replace) return ok;
    forget(this);
    if (ok) ok = std::rename(disk_.c_str(), target_.c_str()) == 0;
    if (!ok) {
        ::unlink(disk_.c_str());
        failures().push_back(shown_);
    }
    disk_ = shown_;
    return ok;
}

void OutputFile::discard() {
    if (!f_) return;
    std::fclose(f_);
    f_ = nullptr;
    if (mode_ != OpenMode::Replace) return;
    forget(this);
    ::unlink(disk_.c_str());
    disk_ = shown_;
}

void discard_outputs() {
    const std::vector<OutputFile*> files = pending();
    for (OutputFile* f : files) f->discard();
    pending().clear();
}

void commit_outputs() {
    const std::vector<OutputFile*> files = pending();
    for (OutputFile* f : files) f->close();
    pending().clear();
}

std::vector<std::string> failed_outputs() {
    std::vector<std::string> out;
    out.swap(failures());
    return out;
}

}  // namespace fio
