// The list of the run's temporaries, safe to walk from a signal handler.
#include "common/fio/temporaries.hpp"

#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fio {

namespace {

// Plain storage that is never destroyed: a handler running while the program exits still finds it
// whole. Changed only with the stop signals held.
char** g_names = nullptr;
std::size_t g_count = 0;
std::size_t g_capacity = 0;

sigset_t stop_signal_set() {
    sigset_t s;
    sigemptyset(&s);
    for (int sig : kStopSignals) sigaddset(&s, sig);
    return s;
}

std::size_t find(const std::string& path) {
    for (std::size_t i = 0; i < g_count; ++i)
        if (std::strcmp(g_names[i], path.c_str()) == 0) return i;
    return g_count;
}

}  // namespace

StopSignalsHeld::StopSignalsHeld() {
    const sigset_t s = stop_signal_set();
    sigprocmask(SIG_BLOCK, &s, &before_);
}

StopSignalsHeld::~StopSignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }

void list_temporary(const std::string& path) {
    StopSignalsHeld held;
    if (find(path) < g_count) return;
    // Both allocations come before the list changes: when one fails, the list is as it was.
    char* name = new char[path.size() + 1];
    std::memcpy(name, path.c_str(), path.size() + 1);
    if (g_count == g_capacity) {
        const std::size_t capacity = g_capacity == 0 ? 16 : 2 * g_capacity;
        char** grown;
        try {
            grown = new char*[capacity];
        } catch (...) {
            delete[] name;
            throw;
        }
        if (g_count > 0) std::memcpy(grown, g_names, g_count * sizeof(char*));
        char** old = g_names;
        g_names = grown;
        g_capacity = capacity;
        delete[] old;
    }
    g_names[g_count] = name;
    ++g_count;
}

void unlist_temporary(const std::string& path) {
    StopSignalsHeld held;
    const std::size_t i = find(path);
    if (i == g_count) return;
    char* name = g_names[i];
    g_names[i] = g_names[g_count - 1];
    --g_count;
    delete[] name;
}

void remove_temporary(const std::string& path) {
    StopSignalsHeld held;
    ::unlink(path.c_str());
    unlist_temporary(path);
}

bool rename_temporary(const std::string& from, const std::string& to) {
    StopSignalsHeld held;
    if (std::rename(from.c_str(), to.c_str()) != 0) return false;
    unlist_temporary(from);
    return true;
}

void remove_listed_temporaries() noexcept {
    for (std::size_t i = 0; i < g_count; ++i) ::unlink(g_names[i]);
}

TemporaryDirectory temporary_directory() {
    // The same variables, in the same order, as the library's lookup below: a message names the one read.
    std::string named = "/tmp";
    for (const char* var : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"})
        if (const char* value = std::getenv(var)) {
            named = (*value != '\0' ? std::string(value) : std::string("(empty)")) + " (" + var + ")";
            break;
        }
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::temp_directory_path(ec);
    if (!ec) return {p.string(), named, ""};
    return {"", named, named + " : " + ec.message()};
}

}  // namespace fio
