// Unformatted record files.
//
// Sequential files: each record is framed by its byte length as a 4-byte little-endian integer before
// and after it. Integers are 4-byte little-endian two's complement, reals IEEE 754 binary64
// little-endian, texts blank-padded bytes. Direct-access files have a fixed record length and no framing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/fio/output.hpp"

namespace fio {

// Raised for a malformed file or a read past the end of a record; what() names the file.
class RecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Builds the bytes of one record.
class RecordBuilder {
public:
    RecordBuilder& i32(std::int32_t v);
    RecordBuilder& f64(double v);
    // The text cut or blank-padded to exactly width bytes.
    RecordBuilder& text(std::string_view s, std::size_t width);
    RecordBuilder& bytes(const void* p, std::size_t n);
    const std::vector<unsigned char>& data() const { return buf_; }
    std::size_t size() const { return buf_.size(); }
    void clear() { buf_.clear(); }

private:
    std::vector<unsigned char> buf_;
};

// The bytes of one record read back, consumed field by field from the start.
class Record {
public:
    Record() = default;
    Record(std::vector<unsigned char> data, std::string file) : buf_(std::move(data)), file_(std::move(file)) {}
    // Each throws RecordError ("record too short" with the file name) when the record has too few bytes.
    std::int32_t i32();
    double f64();
    std::string text(std::size_t width);
    void skip(std::size_t n);
    std::size_t size() const { return buf_.size(); }
    std::size_t remaining() const { return buf_.size() - pos_; }
    const std::vector<unsigned char>& data() const { return buf_; }

private:
    void need(std::size_t n);
    std::vector<unsigned char> buf_;
    std::size_t pos_ = 0;
    std::string file_;
};

// Sequential unformatted writer. A file opened in the default mode is written under a temporary name and
// replaces the earlier file only once closed on the normal path (see output.hpp).
// Noted after anything a record writer of the process does that may change the size of its file, so that
// readers ask the file its size again (RecordReader::file_bytes, RecordReader::next). Writers in this
// header note their own.
void note_record_file_change();

// Notes the closing of a writer's file (destroyed after the file, so after its last bytes reach it).
struct ClosingNote {
    ClosingNote() = default;
    ClosingNote(const ClosingNote&) = delete;
    ClosingNote& operator=(const ClosingNote&) = delete;
    ~ClosingNote() { note_record_file_change(); }
};

class RecordWriter {
public:
    using Mode = OpenMode;
    RecordWriter() = default;
    ~RecordWriter() = default;  // the file closes itself: committed, or discarded while unwinding
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;
    bool open(const std::string& path, Mode mode = Mode::Replace);
    bool is_open() const { return file_.is_open(); }
    // Closes the file; for a Replace file, false when it could not take its real name.
    bool close();
    void write(const RecordBuilder& rec);
    const std::string& name() const { return name_; }
    // The name the records are written under right now (the temporary of a Replace file while open).
    const std::string& disk_name() const { return file_.is_open() ? file_.disk_name() : name_; }

private:
    ClosingNote closing_note_;  // declared before the file: destroyed after it
    OutputFile file_;
    std::string name_;
};

// Sequential unformatted reader with backspace and rewind.
class RecordReader {
public:
    RecordReader() = default;
    ~RecordReader() { close(); }
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;
    bool open(const std::string& path);
    bool is_open() const { return f_ != nullptr; }
    void close();
    // Reads the next record; false at a clean end of file. A broken frame throws RecordError.
    bool next(Record& rec);
    // One record back; at the start it does nothing.
    void backspace();
    void rewind();
    const std::string& name() const { return name_; }
    // The number of the record read last, counted from 1 since the file was opened or rewound (0 before
    // the first read); backspace counts one back.
    long record_number() const { return count_; }
    // The size of the whole file in bytes (0 when it is not open): a count read from the file that would
    // need more than this can not be right, whatever was cut from the file (common/frame/input_checks.hpp).
    long long file_bytes() const { return f_ ? known_size() : 0; }

private:
    void refresh_size() const;
    // The size of the file, asked again only when a record file of the process was written or opened
    // for writing since it was last asked.
    long long known_size() const;
    std::FILE* f_ = nullptr;
    std::string name_;
    long long pos_ = 0;  // offset of the next record
    long count_ = 0;
    mutable long long size_ = 0;
    mutable std::uint64_t size_changes_ = 0;  // the count of record file changes when size_ was taken
};

// Direct-access file of fixed record length (bytes), records numbered from 1, no framing.
class DirectFile {
public:
    DirectFile() = default;
    ~DirectFile() { close(); }
    DirectFile(const DirectFile&) = delete;
    DirectFile& operator=(const DirectFile&) = delete;
    enum class Mode { ReadOnly, ReadWrite, Replace };
    bool open(const std::string& path, std::size_t record_length, Mode mode = Mode::ReadOnly);
    bool is_open() const { return f_ != nullptr; }
    void close();
    // Reads record n into rec; false if the record lies beyond the end of the file.
    bool read(long n, Record& rec);
    void write(long n, const RecordBuilder& rec);  // padded with zero bytes to the record length
    std::size_t record_length() const { return reclen_; }
    long record_count() const;
    const std::string& name() const { return name_; }

private:
    std::FILE* f_ = nullptr;
    std::size_t reclen_ = 0;
    std::string name_;
};

// Direct-access output file of fixed record length (bytes), records numbered from 1, no framing, written
// only. In the default mode it is written under a temporary name and replaces the earlier file only once
// closed on the normal path (see output.hpp), so a run that stops leaves an earlier file as it was.
class DirectWriter {
public:
    using Mode = OpenMode;
    DirectWriter() = default;
    ~DirectWriter() = default;  // the file closes itself: committed, or discarded while unwinding
    DirectWriter(const DirectWriter&) = delete;
    DirectWriter& operator=(const DirectWriter&) = delete;
    bool open(const std::string& path, std::size_t record_length, Mode mode = Mode::Replace);
    bool is_open() const { return file_.is_open(); }
    // Closes the file; for a Replace file, false when it could not take its real name.
    bool close();
    // Record n, padded with zero bytes to the record length; a record beyond the end extends the file
    // and the records skipped over hold zero bytes.
    void write(long n, const RecordBuilder& rec);
    std::size_t record_length() const { return reclen_; }
    const std::string& name() const { return name_; }
    const std::string& disk_name() const { return file_.is_open() ? file_.disk_name() : name_; }

private:
    ClosingNote closing_note_;  // declared before the file: destroyed after it
    OutputFile file_;
    std::size_t reclen_ = 0;
    std::string name_;
};

}  // namespace fio
