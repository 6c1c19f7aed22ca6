// Output files that never damage an earlier file.
//
// A file that a program creates or replaces is written under a temporary name in the directory of its
// real name (".<name>.XXXXXX"). When it is not written completely (a write failed, the run stops, the
// writer unwinds) the temporary is removed and the earlier file keeps its bytes.
//
// When a complete file takes its real name (a rename over the earlier file) depends on whether a program
// run is going on:
// - During a run (between the start of run_program and its end, see RunOutputs) a closed file keeps its
//   temporary name. Every file of the run takes its real name together at the normal end
//   (commit_outputs, from RunFrame::finish); a run that stops removes them all (discard_outputs, from
//   stop_run), so that every file of an earlier run keeps its bytes. A later step of the same run reads
//   what it wrote: each reader of fio opens the name on_disk() gives, which is the temporary of a file
//   closed earlier in the run. A file written twice in one run: the second complete version replaces the
//   first. A file the run deletes at its normal end is marked with remove_at_commit().
// - Outside a run (library routines called on their own, e.g. by the unit tests) a file takes its real
//   name when its writer is closed on the normal path.
//
// Every temporary of the process is listed in one registry, and its name also where a signal handler
// can reach it (temporaries.hpp): a run stopped by a signal from outside (Ctrl-C, a time limit) removes
// them all too. A writer destroyed while an exception is unwinding discards its temporary; one destroyed
// on the normal path closes it.
//
// Some files keep their real name from the start (OpenMode::Direct, OpenMode::Append,
// OpenMode::Overwrite): files appended to, scratch files, and outputs whose partial content is the point
// of the run. Each such use says why where it opens the file. A file that must be seen while the run goes
// on takes its name at once through commit_output().
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace fio {

enum class OpenMode {
    Replace,  // under a temporary name, renamed over the real name when complete (in a run: at its end)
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

    // Closes the file. A complete Replace file takes its real name: at once outside a run, at the
    // commit during a run. When a write (or, outside a run, the rename) failed, the temporary is removed,
    // the earlier file is left as it was, the name is recorded for failed_outputs() and the result is
    // false. Closing a closed file returns true.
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

// The outputs of one program run: while a value of this type exists, closed Replace files wait for the
// commit (run_program holds one for the whole run). It starts with no failure to report; its end discards
// whatever is still waiting (a run ends through commit_outputs() or the stop path before that).
class RunOutputs {
public:
    RunOutputs();
    ~RunOutputs();
    RunOutputs(const RunOutputs&) = delete;
    RunOutputs& operator=(const RunOutputs&) = delete;
};

// The name under which the bytes of `path` are on disk now: the temporary of a file written completely
// earlier in the run, otherwise `path` itself. Every reader of a file by name opens this name, and so do
// the Direct, Append and Overwrite modes (they write on such a file where it is).
std::string on_disk(const std::string& path);

// The stop path: every temporary of the process is removed (files still open and files waiting for the
// commit); deletions marked with remove_at_commit() are dropped.
void discard_outputs();
// The normal end: every file still open is closed, then every file of the run takes its real name, in
// the order they were completed, and the files marked with remove_at_commit() are deleted. When a write
// failed, or a rename fails part-way, nothing more is renamed or deleted (the rest is discarded). True
// when every file took its name; otherwise the names are listed by failed_outputs().
bool commit_outputs();
// One file of the run takes its real name now (a file to be seen while the run goes on). False when the
// rename failed (the name is then recorded for failed_outputs()); true when nothing of that name waits.
bool commit_output(const std::string& path);
// Deletes `path` at the normal end of the run (at once outside a run). A run that stops leaves it.
void remove_at_commit(const std::string& path);
// The names of the files (as the programs gave them) that could not take their real name since the
// last call; the list is emptied.
std::vector<std::string> failed_outputs();

}  // namespace fio
