// Sequential text files: a line reader with backspace and rewind, and a line writer.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/fio/format.hpp"
#include "common/fio/output.hpp"

namespace fio {

// Reads a text file line by line. A trailing carriage return is dropped, a missing final newline is
// accepted. Short lines are blank-extended by the formatted read itself.
class TextReader : public RecordSource {
public:
    TextReader() = default;
    explicit TextReader(const std::string& path) { open(path); }
    ~TextReader() override { close(); }
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    // Opens an existing file; false if it cannot be opened.
    bool open(const std::string& path);
    bool is_open() const { return open_; }
    void close();

    bool next_record(std::string& rec) override;
    // One record back (Fortran BACKSPACE); at the start it does nothing.
    void backspace();
    void rewind();
    // Number of records read so far (the line number of the last record returned).
    long line_number() const { return static_cast<long>(pos_); }
    // Number of lines of the whole file: a count of lines read from the file is held against it before
    // it sizes anything (vorn::check_fits).
    long line_count() const { return static_cast<long>(lines_.size()); }
    // Number of lines still to be read after the last record returned (0 at the end): a reader about to
    // read a known number of lines learns from it that the file ends before them.
    long lines_left() const { return static_cast<long>(lines_.size() - std::min(pos_, lines_.size())); }
    const std::string& name() const { return name_; }

private:
    std::vector<std::string> lines_;
    std::size_t pos_ = 0;
    std::string name_;
    bool open_ = false;
};

// Writes text records, each followed by '\n'. A file opened in the default mode is written under a
// temporary name and replaces the earlier file only once closed on the normal path (see output.hpp).
class TextWriter {
public:
    using Mode = OpenMode;
    TextWriter() = default;
    ~TextWriter() = default;  // the file closes itself: committed, or discarded while unwinding
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;

    // Standard output.
    static TextWriter& console();

    // Creates or replaces the file (Replace, Direct) or appends to it (Append); false if it cannot be
    // opened.
    bool open(const std::string& path, Mode mode = Mode::Replace);
    bool is_open() const { return stream() != nullptr; }
    // Closes the file; for a Replace file, false when it could not take its real name (the earlier
    // file is then left as it was).
    bool close();
    // Closes the file without keeping it: a Replace file's temporary is removed (the earlier file stays).
    void discard() { file_.discard(); }
    void flush();
    // Flushes the lines written so far; false when a line or the flush could not be written (a full
    // disk, say) or the file is not open: what a program reports as a write error on the file.
    bool flush_ok();
    const std::string& name() const { return name_; }
    // The name the lines are written under right now (the temporary of a Replace file while open).
    const std::string& disk_name() const { return file_.is_open() ? file_.disk_name() : name_; }

    void write_record(std::string_view rec);

private:
    // The stream written to: standard output, or the file while it is open (the registry of output
    // files may close it at a stop or at the normal end).
    std::FILE* stream() const { return console_ ? stdout : file_.stream(); }
    bool console_ = false;
    OutputFile file_;
    bool failed_ = false;
    std::string name_;
};

// Formatted write of one statement: every record the format produces, each as one line.
void write_items(TextWriter& w, std::string_view fmt, std::span<const Item> items);

template <class... A>
void write(TextWriter& w, std::string_view fmt, const A&... a) {
    auto v = items(a...);
    write_items(w, fmt, v);
}

// Formatted write to standard output.
template <class... A>
void print(std::string_view fmt, const A&... a) {
    auto v = items(a...);
    write_items(TextWriter::console(), fmt, v);
}

// List-directed write (WRITE(u,*) list); with no items, one empty line.
void write_list_items(TextWriter& w, std::span<const Item> items);

template <class... A>
void write_list(TextWriter& w, const A&... a) {
    auto v = items(a...);
    write_list_items(w, v);
}

}  // namespace fio
