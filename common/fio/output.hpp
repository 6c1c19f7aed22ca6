// Output files that never damage an earlier file.
//
// A file that a program creates or replaces is written under a temporary name in the directory of its
// real name (".<name>.XXXXXX") and takes the real name (a rename over the earlier file) only once it has
// been written completely: when its writer is closed on the normal path, or at the latest when the run
// ends normally. A run that stops removes the temporaries instead, so every earlier file keeps its bytes.
//
// Every temporary of the process is listed in one registry: the stop path discards them all
// (discard_outputs), the normal end commits whatever is still open (commit_outputs). A writer destroyed
// while an exception is unwinding discards its temporary; one destroyed on the normal path commits it.
//
// Some files keep their real name from the start (OpenMode::Direct, OpenMode::Append): files appended to,
// files a program reads back before it ends, and outputs whose partial content is the point of the run.
// Each such use says why where it opens the file.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace fio {

enum class OpenMode {
    Replace,  // under a temporary name, renamed over the real name when complete
    Direct,   // created or truncated under the real name at once
    Append,   // appended to under the real name
    // Under the real name, created when missing; an existing file keeps its bytes until the first write,
    // which cuts it and writes from its start (a run that writes nothing leaves an earlier file as it was).
    Overwrite,
};

// One output file as a C stream, opened in one of the modes above.
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Opens the file for writing. False when it cannot be written: its directory is missing or not
    // writable, the name is a directory, or (Replace) an existing file of that name is not writable.
    bool open(const std::string& path, OpenMode mode);
    bool is_open() const { return f_ != nullptr; }
    std::FILE* stream() const { return f_; }
    // The name the bytes are written under right now: the temporary while a Replace file is open.
    const std::string& disk_name() const { return disk_; }

    // Called before each write: an Overwrite file is cut at its first write.
    void begin_write() {
        if (cut_pending_) cut();
    }

    // Marks a write that did not reach the stream (the file will not replace the earlier one).
    void mark_failed() { failed_ = true; }

    // Closes the file. A Replace file takes its real name unless a write or the rename failed; then
    // the temporary is removed, the earlier file is left as it was, the name is recorded for
    // failed_outputs() and the result is false. Closing a closed file returns true.
    bool close();
    // Closes a Replace file and removes its temporary (the earlier file stays). Direct and Append files
    // are just closed.
    void discard();

private:
    void cut();
    std::FILE* f_ = nullptr;
    bool cut_pending_ = false;
    OpenMode mode_ = OpenMode::Direct;
    bool failed_ = false;
    std::string target_;  // the real name, as the rename will use it
    std::string shown_;   // the name as the program gave it
    std::string disk_;
};

// The stop path: every temporary still open in the process is closed and removed.
void discard_outputs();
// The normal end: every temporary still open is closed and takes its real name.
void commit_outputs();
// The names of the files (as the programs gave them) that could not take their real name since the
// last call; the list is emptied.
std::vector<std::string> failed_outputs();

}  // namespace fio
