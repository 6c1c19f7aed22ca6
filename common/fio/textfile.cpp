// Sequential text files: the line reader and the line writer.
#include "common/fio/textfile.hpp"

#include <cstdio>

namespace fio {

// ---------------------------------------------------------------------------------------------------
// TextReader

bool TextReader::open(const std::string& path) {
    close();
    name_ = path;
    std::FILE* f = std::fopen(path.c_str(), "rb");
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
    if (!out.f_) {
        out.f_ = stdout;
        out.owned_ = false;
    }
    return out;
}

bool TextWriter::open(const std::string& path, Mode mode) {
    close();
    name_ = path;
    f_ = std::fopen(path.c_str(), mode == Mode::Append ? "ab" : "wb");
    owned_ = f_ != nullptr;
    failed_ = false;
    return f_ != nullptr;
}

void TextWriter::close() {
    if (!f_) return;
    if (owned_) {
        std::fclose(f_);
    } else {
        std::fflush(f_);  // standard output stays open for the rest of the run
        return;
    }
    f_ = nullptr;
    owned_ = false;
}

void TextWriter::flush() {
    if (f_) std::fflush(f_);
}

bool TextWriter::flush_ok() {
    if (!f_) return false;
    if (std::fflush(f_) != 0 || std::ferror(f_)) failed_ = true;
    return !failed_;
}

void TextWriter::write_record(std::string_view rec) {
    if (!f_) return;
    if (std::fwrite(rec.data(), 1, rec.size(), f_) != rec.size() || std::fputc('\n', f_) == EOF) failed_ = true;
}

}  // namespace fio
