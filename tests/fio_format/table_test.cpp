// Checks the format library against the tables that gfortran produced (gen_format_table.f90, regen.sh).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/fio/format.hpp"

namespace {

// Splits on a separator that may be several characters long and keeps empty pieces, so an empty
// string gives one empty piece and a trailing separator gives an empty last piece; for example,
// "a\\nb" split on the two-character "\\n" gives {"a", "b"}.
std::vector<std::string> split(const std::string& s, const std::string& sep) {
    std::vector<std::string> out;
    std::size_t a = 0;
    for (;;) {
        std::size_t b = s.find(sep, a);
        if (b == std::string::npos) {
            out.push_back(s.substr(a));
            return out;
        }
        out.push_back(s.substr(a, b - a));
        a = b + sep.size();
    }
}

// "[text]" -> "text"
std::string unbracket(const std::string& s) {
    // A field shorter than two characters cannot hold both brackets, so a lone "[" is rejected
    // here and not read as empty.
    if (s.size() < 2 || s.front() != '[' || s.back() != ']') throw std::runtime_error("bad bracketed field " + s);
    return s.substr(1, s.size() - 2);
}

// "[a\nb]" -> {"a", "b"}; "[]" -> none.
std::vector<std::string> records(const std::string& field) {
    std::string body = unbracket(field);
    // Without this check, split would return one empty string for "[]", and the caller could not
    // tell no records from one empty record.
    if (body.empty()) return {};
    // The separator is a backslash followed by n, written out in the table, and not a real
    // newline, because each row must stay on one line.
    return split(body, "\\n");
}

// With no end pointer, text that does not parse reads as 0.0 and raises no error.
double real_of(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

// Compares bits, so -0.0 and 0.0 differ and a read that loses the sign of zero fails; any two NaNs
// count as equal whatever their payload.
bool same_real(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Rebuilds the bracketed, backslash-n form that records parses, so failure messages look like the
// table; an empty vector shows as "[]".
std::string show(const std::vector<std::string>& recs) {
    std::string s;
    for (std::size_t i = 0; i < recs.size(); ++i) s += (i ? "\\n" : "") + recs[i];
    return "[" + s + "]";
}

// Rows keep their 1-based line number in the file for messages, count the skipped blank and '#'
// lines, and are split on tabs into fields.
std::vector<std::pair<int, std::vector<std::string>>> load(const char* name) {
    std::string path = std::string(VORN_TEST_DIR) + "/" + name;
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::vector<std::pair<int, std::vector<std::string>>> rows;
    std::string line;
    int no = 0;
    while (std::getline(in, line)) {
        ++no;
        if (line.empty() || line[0] == '#') continue;
        rows.push_back({no, split(line, "\t")});
    }
    return rows;
}

TEST(FormatTable, EveryOutputRowMatchesGfortran) {
    auto rows = load("format_table.txt");
    ASSERT_FALSE(rows.empty());
    int failures = 0;
    // Each row holds the format, the expected records, a string with one kind letter per item, and
    // then one value field per letter.
    for (const auto& [no, f] : rows) {
        std::ostringstream why;
        try {
            const std::string& fmt = f.at(0);
            std::vector<std::string> expected = records(f.at(1));
            const std::string kinds = f.at(2);
            std::deque<std::string> texts;  // items refer to these
            std::vector<fio::Item> items;
            for (std::size_t i = 0; i < kinds.size(); ++i) {
                const std::string& v = f.at(3 + i);
                switch (kinds[i]) {
                case 'I':
                case 'K': items.emplace_back(static_cast<long long>(std::strtoll(v.c_str(), nullptr, 10))); break;
                case 'R': items.emplace_back(real_of(v)); break;
                case 'A': texts.push_back(unbracket(v)); items.emplace_back(std::string_view(texts.back())); break;
                // Only the exact text "T" is true; any other field is false.
                case 'L': items.push_back(fio::Item::logical(v == "T")); break;
                default: throw std::runtime_error("bad kind");
                }
            }
            // A format of "*" selects a list-directed write in place of an edited one.
            std::vector<std::string> got = fmt == "*" ? fio::list_records(items) : fio::format_records(fmt, items);
            // A list-directed write with no items writes one empty record, which the table holds as [].
            if (expected.empty()) expected.push_back("");
            if (got != expected) why << "got " << show(got) << " expected " << show(expected);
        } catch (const std::exception& e) {
            why << "exception: " << e.what();
        }
        if (!why.str().empty()) {
            ++failures;
            ADD_FAILURE() << "format_table.txt line " << no << ": " << f.at(0) << "  " << why.str();
        }
    }
    EXPECT_EQ(failures, 0);
}

// Each row holds the format, the input records, the target kinds, the expected status (OK, END or
// ERR), and for OK rows one expected value per target.
TEST(FormatTable, EveryInputRowMatchesGfortran) {
    auto rows = load("input_table.txt");
    ASSERT_FALSE(rows.empty());
    int failures = 0;
    for (const auto& [no, f] : rows) {
        std::ostringstream why;
        try {
            const std::string& fmt = f.at(0);
            std::vector<std::string> recs = records(f.at(1));
            const std::string kinds = f.at(2);
            const std::string& status = f.at(3);
            // Targets, in order, starting from the same values as in the generator.
            std::deque<std::int32_t> ints;
            // The targets refer to these elements, and a deque's push_back leaves earlier elements
            // in place.
            std::deque<std::int64_t> longs;
            std::deque<double> reals;
            std::deque<std::string> texts;
            std::vector<fio::Target> targets;
            std::vector<char> order;
            for (std::size_t i = 0; i < kinds.size(); ++i) {
                char k = kinds[i];
                order.push_back(k);
                if (k == 'I') {
                    // The -999 start value shows up in the comparison when the read leaves a
                    // target unassigned.
                    ints.push_back(-999);
                    targets.emplace_back(ints.back());
                } else if (k == 'K') {
                    longs.push_back(-999);
                    targets.emplace_back(longs.back());
                } else if (k == 'R') {
                    reals.push_back(-999.0);
                    targets.emplace_back(reals.back());
                } else if (k == 'A') {
                    // Digits after A give the length of the text target, so "A3" makes "zzz"; with
                    // no digits it is an empty text. The loop consumes the digits, so they do not
                    // become kinds of their own.
                    std::size_t n = 0;
                    while (i + 1 < kinds.size() && std::isdigit(static_cast<unsigned char>(kinds[i + 1])))
                        n = n * 10 + static_cast<std::size_t>(kinds[++i] - '0');
                    texts.push_back(std::string(n, 'z'));
                    targets.emplace_back(texts.back());
                } else {
                    throw std::runtime_error("bad kind");
                }
            }
            fio::StringSource src(recs);
            // "*" selects a list-directed read here as well.
            fio::ReadStatus st = fmt == "*" ? fio::read_list_items(src, targets) : fio::read_items(src, fmt, targets);
            const char* got = st == fio::ReadStatus::Ok ? "OK" : st == fio::ReadStatus::End ? "END" : "ERR";
            if (status != got) {
                why << "status " << got << " expected " << status;
            } else if (status == "OK") {
                // Each kind has its own cursor into its deque, while j indexes the expected value
                // fields across all kinds in row order.
                std::size_t ii = 0, il = 0, ir = 0, it = 0;
                for (std::size_t j = 0; j < order.size(); ++j) {
                    const std::string& want = f.at(4 + j);
                    switch (order[j]) {
                    case 'I':
                        if (std::to_string(ints[ii]) != want) why << "item " << j + 1 << ": " << ints[ii] << " ";
                        ++ii;
                        break;
                    case 'K':
                        if (std::to_string(longs[il]) != want) why << "item " << j + 1 << ": " << longs[il] << " ";
                        ++il;
                        break;
                    case 'R':
                        if (!same_real(reals[ir], real_of(want)))
                            why << "item " << j + 1 << ": " << std::hexfloat << reals[ir] << " vs "
                                << real_of(want) << std::defaultfloat << " ";
                        ++ir;
                        break;
                    case 'A':
                        // The brackets make trailing blanks of the padded text visible in the
                        // comparison.
                        if ("[" + texts[it] + "]" != want) why << "item " << j + 1 << ": [" << texts[it] << "] ";
                        ++it;
                        break;
                    }
                }
            }
        } catch (const std::exception& e) {
            why << "exception: " << e.what();
        }
        if (!why.str().empty()) {
            ++failures;
            ADD_FAILURE() << "input_table.txt line " << no << ": " << f.at(0) << " " << f.at(1) << "  "
                          << why.str();
        }
    }
    EXPECT_EQ(failures, 0);
}

}  // namespace
