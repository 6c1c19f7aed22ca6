// Unformatted record files: little-endian framing and fields, written byte by byte so that the files
// are the same on every host.
#include "common/fio/records.hpp"

#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

namespace fio {

namespace {

void put_le(std::vector<unsigned char>& buf, std::uint64_t v, int nbytes) {
    for (int k = 0; k < nbytes; ++k) buf.push_back(static_cast<unsigned char>((v >> (8 * k)) & 0xFFu));
}

std::uint64_t get_le(const unsigned char* p, int nbytes) {
    std::uint64_t v = 0;
    for (int k = nbytes - 1; k >= 0; --k) v = (v << 8) | p[k];
    return v;
}

std::int32_t to_i32(std::uint32_t u) {
    // Two's complement, without relying on an implementation-defined conversion.
    return u <= 0x7FFFFFFFu ? static_cast<std::int32_t>(u)
                            : static_cast<std::int32_t>(static_cast<std::int64_t>(u) - 0x100000000LL);
}

// Size of the open file in bytes (as written so far: writers flush after each record).
long long file_size(std::FILE* f) {
    struct stat st;
    if (fstat(fileno(f), &st) != 0) return 0;
    return static_cast<long long>(st.st_size);
}

// Counts the changes of size that writers of record files in this process may have made: opening (a cut),
// each write (the stream's buffer may reach the file) and closing (the rest of it does). A reader's size
// of its file is good while this count has not moved: the files read back in the run that writes them
// (under the real name, or under the temporary while the output is pending) only change through these.
std::atomic<std::uint64_t> record_file_changes{0};

}  // namespace

void note_record_file_change() { record_file_changes.fetch_add(1, std::memory_order_relaxed); }

namespace {

bool is_directory(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// RecordBuilder

RecordBuilder& RecordBuilder::i32(std::int32_t v) {
    put_le(buf_, static_cast<std::uint32_t>(v), 4);
    return *this;
}

RecordBuilder& RecordBuilder::f64(double v) {
    std::uint64_t u;
    static_assert(sizeof u == sizeof v);
    std::memcpy(&u, &v, sizeof u);
    put_le(buf_, u, 8);
    return *this;
}

RecordBuilder& RecordBuilder::text(std::string_view s, std::size_t width) {
    const std::size_t n = s.size() < width ? s.size() : width;
    buf_.insert(buf_.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
    buf_.insert(buf_.end(), width - n, static_cast<unsigned char>(' '));
    return *this;
}

RecordBuilder& RecordBuilder::bytes(const void* p, std::size_t n) {
    const auto* c = static_cast<const unsigned char*>(p);
    buf_.insert(buf_.end(), c, c + n);
    return *this;
}

// ---------------------------------------------------------------------------------------------------
// Record

void Record::need(std::size_t n) {
    if (n > remaining()) throw RecordError("record too short: " + file_);
}

std::int32_t Record::i32() {
    need(4);
    const auto u = static_cast<std::uint32_t>(get_le(buf_.data() + pos_, 4));
    pos_ += 4;
    return to_i32(u);
}

double Record::f64() {
    need(8);
    const std::uint64_t u = get_le(buf_.data() + pos_, 8);
    pos_ += 8;
    double v;
    std::memcpy(&v, &u, sizeof v);
    return v;
}

std::string Record::text(std::size_t width) {
    need(width);
    if (width == 0) return {};
    std::string s(reinterpret_cast<const char*>(buf_.data() + pos_), width);
    pos_ += width;
    return s;
}

void Record::skip(std::size_t n) {
    need(n);
    pos_ += n;
}

// ---------------------------------------------------------------------------------------------------
// RecordWriter

bool RecordWriter::open(const std::string& path, Mode mode) {
    file_.close();
    name_ = path;
    const bool ok = file_.open(path, mode);
    note_record_file_change();  // a Direct file was cut to nothing
    return ok;
}

bool RecordWriter::close() {
    const bool ok = file_.close();
    note_record_file_change();  // the last buffered records reached the file
    return ok;
}

void RecordWriter::write(const RecordBuilder& rec) {
    std::FILE* f = file_.stream();
    if (!f) throw RecordError("record file not open: " + name_);
    if (rec.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw RecordError("record too long: " + name_);
    file_.begin_write();
    std::vector<unsigned char> frame;
    put_le(frame, rec.size(), 4);
    const bool ok = std::fwrite(frame.data(), 1, 4, f) == 4 &&
                    (rec.size() == 0 || std::fwrite(rec.data().data(), 1, rec.size(), f) == rec.size()) &&
                    std::fwrite(frame.data(), 1, 4, f) == 4;
    note_record_file_change();  // the file may have been cut and the buffer may have reached it
    if (!ok) file_.mark_failed();
    if (!ok) throw RecordError("error writing record: " + name_);
}

// ---------------------------------------------------------------------------------------------------
// RecordReader

bool RecordReader::open(const std::string& path) {
    close();
    name_ = path;
    // A file written earlier in the run is read where it waits for the commit.
    const std::string disk = on_disk(path);
    if (is_directory(disk)) return false;
    f_ = std::fopen(disk.c_str(), "rb");
    if (!f_) return false;
    refresh_size();
    return true;
}

void RecordReader::close() {
    if (f_) std::fclose(f_);
    f_ = nullptr;
    pos_ = 0;
    size_ = 0;
    count_ = 0;
}

void RecordReader::refresh_size() const {
    size_changes_ = record_file_changes.load(std::memory_order_relaxed);
    size_ = file_size(f_);
}

long long RecordReader::known_size() const {
    if (record_file_changes.load(std::memory_order_relaxed) != size_changes_) refresh_size();
    return size_;
}

bool RecordReader::next(Record& rec) {
    if (!f_) return false;
    const long long start = pos_;
    unsigned char head[4];
    const std::size_t got = std::fread(head, 1, 4, f_);
    if (got == 0 && !std::ferror(f_)) {
        std::clearerr(f_);
        std::fseek(f_, static_cast<long>(start), SEEK_SET);  // stays at the end: a further read finds the end again
        return false;
    }
    auto broken = [&](const char* what) {
        std::clearerr(f_);
        std::fseek(f_, static_cast<long>(start), SEEK_SET);
        return RecordError(std::string("broken record (") + what + ") at byte " + std::to_string(start) +
                           ": " + name_);
    };
    if (got != 4) throw broken("truncated length");
    const std::int32_t len = to_i32(static_cast<std::uint32_t>(get_le(head, 4)));
    if (len < 0) throw broken("negative length");
    // The length is checked against the bytes left before anything is allocated; a record that seems to
    // reach past the end asks the file once more (another process may have written to it).
    const auto fits = [&](long long size) { return static_cast<long long>(len) + 8 <= size - start; };
    if (!fits(known_size())) {
        refresh_size();
        if (!fits(size_)) throw broken("truncated record");
    }
    std::vector<unsigned char> data(static_cast<std::size_t>(len));
    unsigned char tail[4];
    const bool data_ok = len == 0 || std::fread(data.data(), 1, data.size(), f_) == data.size();
    if (!data_ok || std::fread(tail, 1, 4, f_) != 4) throw broken("truncated record");
    if (get_le(tail, 4) != get_le(head, 4)) throw broken("lengths differ");
    pos_ = start + len + 8;
    ++count_;
    rec = Record(std::move(data), name_);
    return true;
}

// The record before the position is found from its trailing length, which next() checked equal to its
// leading one: no offsets need to be kept for it.
void RecordReader::backspace() {
    if (!f_ || count_ == 0) return;
    std::clearerr(f_);
    unsigned char tail[4];
    const bool tail_ok = pos_ >= 8 && std::fseek(f_, static_cast<long>(pos_ - 4), SEEK_SET) == 0 &&
                         std::fread(tail, 1, 4, f_) == 4;
    const long long back = tail_ok ? pos_ - 8 - static_cast<long long>(get_le(tail, 4)) : -1;
    --count_;
    if (back >= 0) {
        pos_ = back;
    } else {
        // The bytes behind the position changed since they were read: the start of the record is found
        // again by walking the frames from the start of the file.
        std::clearerr(f_);
        pos_ = 0;
        for (long k = 0; k < count_; ++k) {
            unsigned char head[4];
            if (std::fseek(f_, static_cast<long>(pos_), SEEK_SET) != 0 || std::fread(head, 1, 4, f_) != 4) break;
            pos_ += static_cast<long long>(get_le(head, 4)) + 8;
        }
        std::clearerr(f_);
    }
    std::fseek(f_, static_cast<long>(pos_), SEEK_SET);
}

void RecordReader::rewind() {
    if (!f_) return;
    std::clearerr(f_);
    std::fseek(f_, 0, SEEK_SET);
    pos_ = 0;
    count_ = 0;
}

// ---------------------------------------------------------------------------------------------------
// DirectFile

namespace {

// Record n of a direct-access file of record length reclen: rec padded with zero bytes. A record beyond
// the end extends the file; the records skipped over read as zero bytes. A file not open, a record
// number below 1 or past the largest offset, or a record longer than reclen throws naming the file;
// false when the seek or the write failed.
bool write_direct(std::FILE* f, const std::string& name, std::size_t reclen, long n, const RecordBuilder& rec) {
    if (!f) throw RecordError("record file not open: " + name);
    if (n < 1) throw RecordError("bad record number " + std::to_string(n) + ": " + name);
    if (rec.size() > reclen) throw RecordError("record too long: " + name);
    if (n - 1 > std::numeric_limits<long>::max() / static_cast<long>(reclen))
        throw RecordError("bad record number " + std::to_string(n) + ": " + name);
    std::vector<unsigned char> data(rec.data());
    data.resize(reclen, 0);
    return std::fseek(f, (n - 1) * static_cast<long>(reclen), SEEK_SET) == 0 &&
           std::fwrite(data.data(), 1, reclen, f) == reclen;
}

}  // namespace

bool DirectFile::open(const std::string& path, std::size_t record_length, Mode mode) {
    close();
    name_ = path;
    reclen_ = record_length;
    // A file written earlier in the run is read (or written on) where it waits for the commit.
    const std::string disk = on_disk(path);
    if (record_length == 0 || is_directory(disk)) return false;
    switch (mode) {
        case Mode::ReadOnly: f_ = std::fopen(disk.c_str(), "rb"); break;
        case Mode::ReadWrite:
            f_ = std::fopen(disk.c_str(), "r+b");
            if (!f_) f_ = std::fopen(disk.c_str(), "w+b");
            break;
        case Mode::Replace: f_ = std::fopen(disk.c_str(), "w+b"); break;
    }
    if (mode != Mode::ReadOnly) note_record_file_change();  // a Replace file was cut to nothing
    return f_ != nullptr;
}

void DirectFile::close() {
    if (f_) std::fclose(f_);
    f_ = nullptr;
}

long DirectFile::record_count() const {
    if (!f_ || reclen_ == 0) return 0;
    return static_cast<long>(file_size(f_) / static_cast<long long>(reclen_));
}

bool DirectFile::read(long n, Record& rec) {
    if (!f_ || n < 1 || n > record_count()) return false;
    std::vector<unsigned char> data(reclen_);
    std::fseek(f_, (n - 1) * static_cast<long>(reclen_), SEEK_SET);
    if (std::fread(data.data(), 1, reclen_, f_) != reclen_) {
        std::clearerr(f_);
        throw RecordError("error reading record " + std::to_string(n) + ": " + name_);
    }
    rec = Record(std::move(data), name_);
    return true;
}

void DirectFile::write(long n, const RecordBuilder& rec) {
    const bool ok = write_direct(f_, name_, reclen_, n, rec) && std::fflush(f_) == 0;
    note_record_file_change();
    if (!ok) throw RecordError("error writing record " + std::to_string(n) + ": " + name_);
}

bool DirectWriter::open(const std::string& path, std::size_t record_length, Mode mode) {
    file_.close();
    name_ = path;
    reclen_ = record_length;
    if (record_length == 0 || mode == Mode::Append || is_directory(path)) return false;
    const bool ok = file_.open(path, mode);
    note_record_file_change();
    return ok;
}

bool DirectWriter::close() {
    const bool ok = file_.close();
    note_record_file_change();
    return ok;
}

void DirectWriter::write(long n, const RecordBuilder& rec) {
    const bool ok = write_direct(file_.stream(), name_, reclen_, n, rec);
    note_record_file_change();
    if (!ok) {
        file_.mark_failed();
        throw RecordError("error writing record " + std::to_string(n) + ": " + name_);
    }
}

}  // namespace fio
