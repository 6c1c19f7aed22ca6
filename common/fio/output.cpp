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

#include "common/fio/temporaries.hpp"

namespace fio {

namespace {

namespace fs = std::filesystem;

// A file of the run that waits for the commit: written completely under its temporary name, or to be
// deleted.
struct Waiting {
    enum class Kind { Rename, Remove };
    Kind kind = Kind::Rename;
    std::string disk;    // the temporary (Rename)
    std::string target;  // the real name, as the rename or the deletion uses it
    std::string shown;   // the name as the program gave it
    std::string key;     // the file the real name leads to, for look-ups by any spelling of the name
};

struct Registry {
    std::vector<OutputFile*> open;  // files under a temporary name still being written, in opening order
    std::vector<Waiting> waiting;   // files of the run waiting for the commit, in the order completed
    std::vector<std::string> failures;
    int runs = 0;                   // RunOutputs alive: closed files wait for the commit
};

Registry& registry() {
    static Registry r;
    return r;
}

void forget(OutputFile* f) {
    auto& p = registry().open;
    p.erase(std::remove(p.begin(), p.end(), f), p.end());
}

// The file a name leads to: its absolute form with the symbolic links of the existing part resolved, so
// that "./a", "a" and a link to a lead to the same key.
std::string key_of(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    if (ec) return fs::path(path).lexically_normal().string();
    const fs::path c = fs::weakly_canonical(p, ec);
    return ec ? p.lexically_normal().string() : c.string();
}

// Drops what waits under the key: the temporary of an earlier version is removed, a deletion forgotten.
void drop_waiting(const std::string& key) {
    auto& w = registry().waiting;
    for (const Waiting& e : w)
        if (e.key == key && e.kind == Waiting::Kind::Rename) remove_temporary(e.disk);
    w.erase(std::remove_if(w.begin(), w.end(), [&key](const Waiting& e) { return e.key == key; }), w.end());
}

// Renames a waiting file over its real name; on failure its temporary is removed and its name recorded.
bool take_name(const Waiting& e) {
    if (rename_temporary(e.disk, e.target)) return true;
    remove_temporary(e.disk);
    registry().failures.push_back(e.shown);
    return false;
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
    if (mode != OpenMode::Replace) {
        // A file completed earlier in the run is written on where it is; one marked for deletion is
        // written anew and stays.
        disk_ = on_disk(path);
        if (disk_ == path && !registry().waiting.empty()) drop_waiting(key_of(path));
    }
    if (mode == OpenMode::Overwrite) {
        const int fd = ::open(disk_.c_str(), O_WRONLY | O_CREAT, 0666);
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
        f_ = std::fopen(disk_.c_str(), mode == OpenMode::Append ? "ab" : "wb");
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
    int fd = -1;
    {
        // Created and listed in one hold: a run stopped from outside finds the new file on the list.
        StopSignalsHeld held;
        fd = ::mkstemp(tmpl.data());
        if (fd < 0) return false;
        try {
            list_temporary(tmpl);
        } catch (...) {
            ::close(fd);
            ::unlink(tmpl.c_str());
            throw;
        }
    }
    if (::fchmod(fd, perms) != 0 || (f_ = ::fdopen(fd, "wb")) == nullptr) {
        ::close(fd);
        remove_temporary(tmpl);
        f_ = nullptr;
        return false;
    }
    disk_ = tmpl;
    registry().open.push_back(this);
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
    Registry& r = registry();
    if (ok && r.runs > 0) {
        // Complete: it waits for the commit, in place of an earlier version of this run.
        Waiting w{Waiting::Kind::Rename, disk_, target_, shown_, key_of(target_)};
        drop_waiting(w.key);
        r.waiting.push_back(std::move(w));
    } else if (ok) {
        ok = rename_temporary(disk_, target_);
    }
    if (!ok) {
        remove_temporary(disk_);
        r.failures.push_back(shown_);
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
    remove_temporary(disk_);
    disk_ = shown_;
}

RunOutputs::RunOutputs() {
    Registry& r = registry();
    ++r.runs;
    r.failures.clear();  // a run starts with nothing to report
}

RunOutputs::~RunOutputs() {
    discard_outputs();
    --registry().runs;
}

std::string on_disk(const std::string& path) {
    const auto& w = registry().waiting;
    if (w.empty()) return path;
    const std::string key = key_of(path);
    for (auto e = w.rbegin(); e != w.rend(); ++e)
        if (e->key == key && e->kind == Waiting::Kind::Rename) return e->disk;
    return path;
}

void discard_outputs() {
    Registry& r = registry();
    const std::vector<OutputFile*> files = r.open;
    for (OutputFile* f : files) f->discard();
    r.open.clear();
    for (const Waiting& e : r.waiting)
        if (e.kind == Waiting::Kind::Rename) remove_temporary(e.disk);
    r.waiting.clear();
}

bool commit_outputs() {
    Registry& r = registry();
    const std::vector<OutputFile*> files = r.open;
    for (OutputFile* f : files) f->close();
    r.open.clear();
    const std::vector<Waiting> waiting = std::move(r.waiting);
    r.waiting.clear();
    // A run with a file it could not write ends in a stop: then nothing of it takes its name, and a
    // rename that fails part-way leaves the rest unnamed. The files take their names together: a stop
    // signal that arrives meanwhile waits until the last one has.
    const StopSignalsHeld held;
    bool ok = r.failures.empty();
    for (const Waiting& e : waiting) {
        if (e.kind != Waiting::Kind::Rename) continue;
        if (ok)
            ok = take_name(e);
        else
            remove_temporary(e.disk);
    }
    if (ok) {
        for (const Waiting& e : waiting)
            if (e.kind == Waiting::Kind::Remove) std::remove(e.target.c_str());
    }
    return r.failures.empty();
}

bool commit_output(const std::string& path) {
    auto& w = registry().waiting;
    if (w.empty()) return true;
    const std::string key = key_of(path);
    const auto e = std::find_if(w.begin(), w.end(),
                                [&key](const Waiting& x) { return x.key == key && x.kind == Waiting::Kind::Rename; });
    if (e == w.end()) return true;
    const Waiting one = *e;
    w.erase(e);
    return take_name(one);
}

void remove_at_commit(const std::string& path) {
    Registry& r = registry();
    if (r.runs == 0) {
        std::remove(path.c_str());
        return;
    }
    Waiting d{Waiting::Kind::Remove, "", path, path, key_of(path)};
    drop_waiting(d.key);
    r.waiting.push_back(std::move(d));
}

std::vector<std::string> failed_outputs() {
    std::vector<std::string> out;
    out.swap(registry().failures);
    return out;
}

}  // namespace fio
