// Sequential text files: the line reader and the line writer.
#include "common/fio/textfile.hpp"

#include <cstdio>

namespace fio {

// ---------------------------------------------------------------------------------------------------
// TextReader

bool TextReader::open(const std::string& path) {
    close();
    name_ = path;
    // A file written earlier in the run is read where it waits for the commit.
    std::FILE* f = std::fopen(on_disk(path).c_str(), "rb");
    if (!f) return false;
    std::string all;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) all.append(buf, n);
    const bool failed = std::ferror(f) != 0;  // e.g. a directory
    std::fclose(f);
    if (failed) return false;

    // One line per '\n'; a last line without '\n' still counts. A trailing '\r' (a line written on
    // Windows) is not part of the line.
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find('\n', start);
        const bool last = end == std::string::npos;
        if (last) end = all.size();
        std::size_t len = end - start;
        if (len > 0 && all[start + len - 1] == '\r') --len;
        lines_.emplace_back(all, start, len);
        start = last ? all.size() : end + 1;
    }
    pos_ = 0;
    open_ = true;
    return true;
}

void TextReader::close() {
    lines_.clear();
    pos_ = 0;
    open_ = false;
}

bool TextReader::next_record(std::string& rec) {
    if (!open_ || pos_ >= lines_.size()) return false;
    rec = lines_[pos_++];
    return true;
}

void TextReader::backspace() {
    if (pos_ > 0) --pos_;
}

void TextReader::rewind() { pos_ = 0; }

// ---------------------------------------------------------------------------------------------------
// TextWriter

TextWriter& TextWriter::console() {
    static TextWriter out;
    out.console_ = true;
    return out;
}

bool TextWriter::open(const std::string& path, Mode mode) {
    close();
    name_ = path;
    failed_ = false;
    return file_.open(path, mode);
}

bool TextWriter::close() {
    if (console_) {
        std::fflush(stdout);  // standard output stays open for the rest of the run
        return true;
    }
    if (failed_) file_.mark_failed();
    return file_.close();
}

void TextWriter::flush() {
    if (std::FILE* f = stream()) std::fflush(f);
}

bool TextWriter::flush_ok() {
    std::FILE* f = stream();
    if (!f) return false;
    if (std::fflush(f) != 0 || std::ferror(f)) failed_ = true;
    return !failed_;
}

void TextWriter::write_record(std::string_view rec) {
    std::FILE* f = stream();
    if (!f) return;
    if (!console_) file_.begin_write();
    // An empty record may carry no buffer at all: only its end of line is written.
    if ((!rec.empty() && std::fwrite(rec.data(), 1, rec.size(), f) != rec.size()) || std::fputc('\n', f) == EOF)
        failed_ = true;
}

}  // namespace fio
