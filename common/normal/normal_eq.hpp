// The record and text files of the normal-equation road, in the widths of the package that writes or
// reads them (a file passes only between programs built with the same widths):
//
//   normal_eq.t      two parameter blocks (sections A and B), then the sums of one run:
//                      S        NFIT, JMAX (4-byte integers), SS0, SS1 (reals)              24 bytes
//                      Y        right-hand side y(1..n)                                      8n bytes
//                      R1..Rn   record i: A(i,i), A(i+1,i), .., A(n,i)                       8(n-i+1) bytes
//                    n is the count of the section that holds the fitted parameters: A for line
//                    positions, B for intensities. n = 0: an empty Y record and no R record.
//   para_variance.t  a parameter block of n parameters (summary line, three header texts, the count
//                    with a text, two texts; name field with the freedom, adjusted value, standard
//                    deviation), then the upper triangle of the variance-covariance matrix by rows.
//   CL_nqfrq,        the fitted-parameter list: four empty lines, the count n ("I4"), two empty lines,
//   CL_nqabs         the control line of every fitted parameter (T characters, a dependent one followed
//                    by its dependency line), an empty line, the name fields of code 0, an empty line,
//                    the name fields of code 1.
//
// Writers build whole records; a program that writes section by section (ioba0b_ for section A while
// the headers are read) finishes the file with write_sums. Readers check every record: a parameter
// record whose length is not the package's is another package's file and is refused instead of read
// from the wrong bytes.
//
//     const auto shape = vorn::param::Shape::of(vorn::param::Layout::of(vorn::Package::Tolvan));
//     fio::RecordReader in; in.open("normal_eq.t");
//     vorn::param::NormalEqReader neq(in, shape);
//     vorn::param::Part a, b;  vorn::param::NormalSums s;
//     if (!neq.section(a) || !neq.section(b) || !neq.sums(a.count, s)) stop({neq.message()});
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/fio/records.hpp"
#include "common/fio/textfile.hpp"
#include "common/param/param_block.hpp"
#include "common/param/param_file.hpp"

namespace vorn::param {

// The data count, J limit and weighted sums of one run, and its normal equations.
struct NormalSums {
    std::int32_t nfit = 0;  // data used
    std::int32_t jmax = 0;  // the run's J limit
    double ss0 = 0.0;       // sum of weights
    double ss1 = 0.0;       // weighted sum of squared residuals
    std::vector<double> y;                     // right-hand side, n values
    std::vector<std::vector<double>> columns;  // column i of the lower triangle: A(i,i), A(i+1,i), ..
};

// A whole normal-equations file.
struct NormalEq {
    Part a, b;
    NormalSums sums;
};

// Which section holds the fitted parameters.
enum class Fitted { A, B };

// The records of one parameter block, of the sums, of a whole file.
std::vector<fio::RecordBuilder> block_records(const Shape& shape, const Part& part);
std::vector<fio::RecordBuilder> sums_records(const NormalSums& s);
std::vector<fio::RecordBuilder> normal_eq_records(const Shape& shape, const NormalEq& f);

// Writes the records S, Y, R1..Rn after the two sections.
void write_sums(fio::RecordWriter& out, const NormalSums& s);
// The same from a program's own arrays: y(i) and the element A(k, i), k >= i, 1-based.
void write_sums(fio::RecordWriter& out, std::int32_t nfit, std::int32_t jmax, double ss0, double ss1, int n,
                const std::function<double(int i)>& y, const std::function<double(int k, int i)>& a);
void write_normal_eq(fio::RecordWriter& out, const Shape& shape, const NormalEq& f);

// Reads a record file of the road piece by piece, checking each record. On a failure every call
// returns false and message() is the " !!! " line that names the file and the record.
class NormalEqReader {
public:
    enum class Problem {
        None,
        End,      // the file ends inside a section, the sums or the matrix
        Short,    // a record holds fewer items than are read
        Width,    // a parameter block record whose length is not the package's
    };

    NormalEqReader(fio::RecordReader& in, const Shape& shape) : in_(in), shape_(shape) {}

    // One parameter block (the count record's count; no operator record for a count below 1).
    bool section(Part& part);
    // Reads past one parameter block; its count in `count`.
    bool skip_section(int& count);
    // The sums of n fitted parameters: S, Y and R1..Rn.
    bool sums(int n, NormalSums& s);
    // Rows of the upper triangle (para_variance.t): n records, record k holding n-k+1 reals.
    bool rows(int n, std::vector<std::vector<double>>& rows);
    // Back to the start of the file.
    void rewind();

    Problem problem() const { return problem_; }
    long record() const { return record_; }  // number of the record read last (or expected)
    // " !!! UNEXPECTED END OF <file> AT RECORD <r>", " !!! RECORD <r> OF <file> TOO SHORT", or
    // " !!! RECORD <r> OF <file> : LENGTH <l> INSTEAD OF <expected> (FILE OF OTHER TEXT WIDTHS)".
    std::string message() const;

private:
    bool next(fio::Record& r);
    bool exact(const fio::Record& r, std::size_t length);
    bool least(const fio::Record& r, std::size_t length);
    bool block(Part* part, int& count);

    fio::RecordReader& in_;
    Shape shape_;
    long record_ = 0;
    Problem problem_ = Problem::None;
    std::size_t length_ = 0, expected_ = 0;
};

// ---------------------------------------------------------------------------------------------------
// The parameter variance file.

struct VarianceFile {
    // block.head[0] the summary line, head[1..3] the three header texts, head[4] the text of the count
    // record, head[5] a text, head[6] the title stamp; block.count = n; block.ops the parameters.
    Part block;
    std::vector<std::vector<double>> rows;  // row k: sigma2 V(k, j), j = k..n
};

std::vector<fio::RecordBuilder> variance_records(const Shape& shape, const VarianceFile& f);
void write_variance(fio::RecordWriter& out, const Shape& shape, const VarianceFile& f);
// Reads a whole variance file.
bool read_variance(NormalEqReader& in, VarianceFile& f);

// ---------------------------------------------------------------------------------------------------
// The fitted-parameter list.

// Widths of the list: control lines of T characters, name fields of N characters.
struct ListWidths {
    int line_width = 112;
    int name_width = 55;
    static ListWidths of(const Layout& lay) { return ListWidths{lay.header_width, lay.name_width()}; }
};

// One operator of the parameter control file part as the list writer takes it.
struct ListedOp {
    std::string line;        // its line of the parameter control file, as read
    int code = 0;            // its fit code; 5 for a dependent parameter
    std::string dependency;  // its dependency line (code 5)
};

// Writes the list: the count of the fitted operators (code above 1), their lines (code 5 followed by
// its dependency line) at the full line width, then the name fields of code 0 and of code 1.
void write_fitted_list(fio::TextWriter& out, const ListWidths& w, const std::vector<ListedOp>& ops);

// The list as read back: the count of line 5; each fitted line (line width) with the dependency line
// holding "*" that follows it (empty when none); the name fields of code 0 (the lines after the empty
// line that follows the fitted lines, up to the first line whose name field is blank) and every
// remaining line as a name field of code 1.
//
// A reader whose dependency lines may run on over further lines passes `continues`: after a dependency
// line for which it is true, the next line, when it holds "*", is a further dependency line of the same
// parameter (kept in `more`, each examined again in the same way); a line without "*" is the next
// parameter's line.
struct FittedList {
    int count = 0;
    struct Entry {
        std::string line;
        std::string dependency;
        std::vector<std::string> more;  // further dependency lines, in order after `dependency`
        long number = 0;  // line number of `line` in the file (its dependency lines follow it)
    };
    std::vector<Entry> fitted;
    std::vector<std::string> fixed_zero, fixed_initial;
    bool tail = false;  // the file holds the empty line that closes the code-0 names
};

// Reads the list. End: the file ends before the count line or a fitted line; Error: the count does not
// read (in.line_number() is the line). A missing tail is not an error: tail stays false.
fio::ReadStatus read_fitted_list(fio::TextReader& in, const ListWidths& w, FittedList& list,
                                 const std::function<bool(std::string_view)>& continues = {});

}  // namespace vorn::param
