// fdump: prints a sequential unformatted record file record by record, for debugging and tests.
//
//   fdump FILE                       record number and length of every record
//   fdump FILE --fields LIST         ... and each record decoded with LIST
//   fdump FILE --record N [...]      only record N (the count at the end is still of all records)
//
// LIST is a comma-separated list of fields: i (4-byte integer), d (8-byte real), aN (text of N bytes),
// xN (N bytes passed over), each optionally preceded by a repeat count (3d = d,d,d). The last field is
// repeated while the record holds enough bytes for it; bytes left over are counted.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "common/fio/records.hpp"
#include "common/fio/textfile.hpp"

namespace {

const char* const usage =
    "usage: fdump FILE [--fields LIST] [--record N]\n"
    "Prints a sequential unformatted file (4-byte little-endian length before and after each record)\n"
    "record by record: 'record N  length L'.\n"
    "  --fields LIST  decode each record: comma-separated i (int32), d (float64), aN (N-byte text),\n"
    "                 xN (skip N bytes), each with an optional repeat count (3d); the last field\n"
    "                 repeats while the record has room for it; leftover bytes are reported\n"
    "  --record N     print only record N\n"
    "Exit status: 0 on success, 1 on an unreadable or broken file, 2 on bad usage.\n";

struct Field {
    char kind;          // 'i', 'd', 'a', 'x'
    std::size_t width;  // bytes
};

bool parse_count(const std::string& s, std::size_t& v) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    v = static_cast<std::size_t>(std::stoul(s));
    return true;
}

bool parse_fields(const std::string& list, std::vector<Field>& out) {
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        const std::string tok = list.substr(start, end - start);
        std::size_t k = 0;
        while (k < tok.size() && tok[k] >= '0' && tok[k] <= '9') ++k;
        std::size_t repeat = 1;
        if (k > 0 && (!parse_count(tok.substr(0, k), repeat) || repeat == 0 || repeat > 100000)) return false;
        if (k >= tok.size()) return false;
        const char kind = tok[k];
        const std::string rest = tok.substr(k + 1);
        Field f{kind, 0};
        if (kind == 'i' && rest.empty()) {
            f.width = 4;
        } else if (kind == 'd' && rest.empty()) {
            f.width = 8;
        } else if ((kind == 'a' || kind == 'x') && parse_count(rest, f.width) && f.width > 0) {
        } else {
            return false;
        }
        out.insert(out.end(), repeat, f);
        start = end + 1;
    }
    return !out.empty();
}

void dump_fields(fio::Record& rec, const std::vector<Field>& fields) {
    std::size_t k = 0;
    while (rec.remaining() > 0) {
        const Field& f = fields[k < fields.size() ? k : fields.size() - 1];
        if (f.width > rec.remaining()) break;
        switch (f.kind) {
            case 'i': fio::print("('  i ',I0)", rec.i32()); break;
            case 'd': fio::print("('  d ',1PE25.16E3)", rec.f64()); break;
            case 'a': {
                std::string s = rec.text(f.width);
                for (char& c : s)
                    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '.';
                fio::print("('  a',I0,' ''',A,'''')", static_cast<long long>(f.width), s);
                break;
            }
            default: rec.skip(f.width); break;
        }
        ++k;
    }
    if (rec.remaining() > 0) fio::print("('  ',I0,' bytes left')", static_cast<long long>(rec.remaining()));
}

}  // namespace

int main(int argc, char** argv) {
    std::string file;
    std::vector<Field> fields;
    long only = 0;
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        if (arg == "--help" || arg == "-h") {
            std::cout << usage;
            return 0;
        } else if (arg == "--fields" && a + 1 < argc) {
            if (!parse_fields(argv[++a], fields)) {
                std::cerr << "fdump: bad field list: " << argv[a] << "\n" << usage;
                return 2;
            }
        } else if (arg == "--record" && a + 1 < argc) {
            std::size_t n = 0;
            if (!parse_count(argv[++a], n) || n == 0) {
                std::cerr << "fdump: bad record number: " << argv[a] << "\n" << usage;
                return 2;
            }
            only = static_cast<long>(n);
        } else if (file.empty() && !arg.empty() && arg[0] != '-') {
            file = arg;
        } else {
            std::cerr << "fdump: unexpected argument: " << arg << "\n" << usage;
            return 2;
        }
    }
    if (file.empty()) {
        std::cerr << usage;
        return 2;
    }

    fio::RecordReader in;
    if (!in.open(file)) {
        std::cerr << "fdump: cannot open " << file << "\n";
        return 1;
    }
    long n = 0;
    try {
        fio::Record rec;
        while (in.next(rec)) {
            ++n;
            if (only != 0 && n != only) continue;
            fio::print("('record ',I0,'  length ',I0)", n, static_cast<long long>(rec.size()));
            if (!fields.empty()) dump_fields(rec, fields);
        }
    } catch (const fio::RecordError& e) {
        fio::TextWriter::console().flush();
        std::cerr << "fdump: " << e.what() << "\n";
        return 1;
    }
    fio::print("(I0,' records')", n);
    fio::TextWriter::console().flush();
    return 0;
}
