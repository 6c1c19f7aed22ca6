// Every end-of-file and format message of the parameter-file family, on truncated or malformed files:
// the exact console lines and exit status 1.
#include <gtest/gtest.h>

#include "common/frame/alloc.hpp"
#include "common/frame/par_qzr.hpp"
#include "common/param/control_file.hpp"
#include "common/fit/fit_tables.hpp"
#include "common/param/copiers.hpp"
#include "common/param/param_block.hpp"
#include "common/param/param_file.hpp"
#include "helpers.hpp"
#include "tests/support/stop_capture.hpp"

using namespace vorn;
using namespace vorn::param;

namespace {

Layout merl() { return Layout::of(Package::Merl); }
Shape shape_m() { return Shape::of(merl()); }

// The 42 fill characters plus "     0 " make the 49-character Merl name field, with the freedom 0
// at its end. The value field (E18.11) and deviation field (E14.7) follow.
std::string op_line(char c, const char* num) { return std::string(42, c) + "     0 " + num; }

// A parameter file with an H part of two operators and a T part of one (16 lines).
std::vector<std::string> full_file() {
    // Returns 17 lines: the H part is lines[0..8], with its count at lines[4] and operators at
    // lines[7] and lines[8], and the T part is lines[9..16], with its count at lines[13]. Cutting
    // to 8 lines ends inside the H operators, 9 ends the H part exactly, and 12 or 14 ends inside
    // the T header.
    return {"H1", "H2", "H3", "H4", "   2 two", "H6", "H7",
            op_line('a', " 0.10000000000E+01 0.1000000E+00"), op_line('b', " 0.20000000000E+01 0.2000000E+00"),
            "T1", "T2", "T3", "T4", "   1 one", "T6", "T7", op_line('c', " 0.30000000000E+01 0.3000000E+00")};
}

// vector::resize truncates to the first n lines. Every caller passes n no larger than 14, so no
// empty lines are ever appended.
std::vector<std::string> first_lines(std::size_t n) {
    auto all = full_file();
    all.resize(n);
    return all;
}

// The H part of full_file() as a block, cut to n records.
void write_block_cut(const vorn::test::ScratchDir& dir, const std::string& name, std::size_t n) {
    // iopab_ is called only once, so whole_blk holds the H part alone as 9 records: 7 header
    // records and 2 operator records. Asking for n = 9 therefore gives the complete H block.
    ptest::write_lines(dir.path("src"), full_file());
    {
        // The braces end the writer's lifetime before copy_records reopens the same file.
        fio::TextReader in(dir.path("src"));
        fio::RecordWriter out;
        out.open(dir.path("whole_blk"));
        iopab_(in, &out, shape_m(), Hooks{});
    }
    ptest::copy_records(dir.path("whole_blk"), dir.path(name), n);
}

// An empty program name selects the default Stop(), whose stop line is " !!! STOP ON ERROR" with
// no program name.
Hooks with_stop(const std::string& program) {
    Hooks h;
    h.stop = program.empty() ? Stop() : Stop(program);
    return h;
}

// Builds the console text for the stop: the EOF line naming the routine, the stop line, and one
// empty line, which is why the string ends in two newlines.
std::string eof(const char* member, const std::string& stop) {
    return std::string(" !!! UNEXPECTED EOF IN ") + member + "\n" + stop + "\n\n";
}

struct Case {
    const char* what;
    // expect takes the directory because some messages print the input file's full path.
    std::function<void(const vorn::test::ScratchDir&)> run;  // prepares its files and calls the routine
    std::function<std::string(const vorn::test::ScratchDir&)> expect;
};

// A text input cut to n lines, read by a text routine.
template <class F>
std::function<void(const vorn::test::ScratchDir&)> on_text(std::size_t n, F call) {
    // n and call are captured by value because the returned function runs after on_text has
    // returned. The text output is opened for every case, whether or not the routine writes to it.
    return [n, call](const vorn::test::ScratchDir& dir) {
        ptest::write_lines(dir.path("in"), first_lines(n));
        fio::TextReader in(dir.path("in"));
        fio::TextWriter out;
        out.open(dir.path("out"));
        call(in, out, dir);
    };
}

// A block cut to n records, read by a block routine.
template <class F>
std::function<void(const vorn::test::ScratchDir&)> on_block(std::size_t n, F call) {
    // With n = 0, copy_records copies nothing, so the routine sees an empty file. Both a text
    // writer and a record writer are opened so that each block routine can be given the output
    // kind it takes.
    return [n, call](const vorn::test::ScratchDir& dir) {
        write_block_cut(dir, "in", n);
        fio::RecordReader in;
        in.open(dir.path("in"));
        fio::TextWriter out;
        out.open(dir.path("out"));
        fio::RecordWriter bout;
        bout.open(dir.path("bout"));
        call(in, out, bout);
    };
}

// Used for messages that do not depend on the scratch path.
auto fixed(std::string s) {
    return [s](const vorn::test::ScratchDir&) { return s; };
}

// Some lambdas reach the job through this pointer rather than through the return value of
// fresh_job.
mod_main_fitjob* g_job = nullptr;

mod_main_fitjob& fresh_job(const std::string& file) {
    // Clears the shared module state so that each case starts from a fresh parameter table.
    mod_par_qzr.reset();
    // The static pointer keeps the job alive after the case's lambda returns. Assigning a new job
    // destroys the previous case's job.
    static std::unique_ptr<mod_main_fitjob> job;
    job = std::make_unique<mod_main_fitjob>(42);
    job->alloc_all();
    // Only the job carries the parameter-file path, so the setch_ and setct_ cases reach their
    // input through it.
    job->xtran.FPARA(1) = file;
    job->xtran.ITRHT(0) = 1;
    job->xtran.ITRHT(1) = 1;
    g_job = job.get();
    return *job;
}

// Program names are padded to six characters before " : ", so "MOMC" appears as "MOMC   :" and
// "EIGVL" as "EIGVL  :".
const std::string kEigvl = " !!! EIGVL  : STOP ON ERROR";
const std::string kNqAbs = " !!! NQ_ABS : STOP ON ERROR";
const std::string kFitjob = " !!! FITJOB : STOP ON ERROR";

TEST(Messages, TruncatedAndMalformedFiles) {
    const Case cases[] = {
        {"iopab_ text->block, cut inside the operators",
         on_text(8, [](auto& in, auto&, auto& dir) {
             fio::RecordWriter b;
             b.open(dir.path("b"));
             // Eight lines hold the header and only the first of two operators, so the end is met
             // at the second operator.
             iopab_(in, &b, shape_m(), with_stop("EIGVL"));
         }),
         fixed(eof("IOPAB", kEigvl))},
        {"iopab_ text->text (Stark list header), cut in the header",
         on_text(3, [](auto& in, auto& out, auto&) { iopab_(in, &out, shape_m(), with_stop("")); }),
         fixed(eof("IOPAB", " !!! STOP ON ERROR"))},
        {"iopaa_ name field and value only, cut at the count line",
         on_text(4, [](auto& in, auto& out, auto&) { iopaa_(in, &out, copier(Member::fzlevs_iopaa).in, with_stop("FZLEVS")); }),
         fixed(eof("IOPAA", " !!! FZLEVS : STOP ON ERROR"))},
        {"iopaab_, cut after the header",
         on_text(7, [](auto& in, auto& out, auto& dir) {
             fio::RecordWriter b;
             b.open(dir.path("b"));
             // Seven lines hold the whole header, so the end is met at the first operator record.
             iopaab_(in, &out, &b, 2, shape_m(), with_stop("NQ_ABS"));
         }),
         fixed(eof("IOPAAB", kNqAbs))},
        {"iopa0_, cut inside the operators",
         on_text(8, [](auto& in, auto&, auto&) { iopa0_(in, shape_m(), with_stop("NQ_ABS")); }),
         fixed(eof("IOPA0", kNqAbs))},
        {"iopba0_ block->text, cut in the header",
         on_block(3, [](auto& in, auto& out, auto&) { iopba0_(in, &out, shape_m(), Headers::FullWidth, with_stop("MOMC")); }),
         fixed(eof("IOPBA0", " !!! MOMC   : STOP ON ERROR"))},
        {"iopba0_ text->text, cut at line 6",
         on_text(6, [](auto& in, auto& out, auto&) { iopba0_(in, &out, shape_m(), with_stop("BANDSZ")); }),
         fixed(eof("IOPBA0", " !!! BANDSZ : STOP ON ERROR"))},
        {"iopbb0_, cut inside the operators",
         on_block(8, [](auto& in, auto&, auto& bout) { iopbb0_(in, &bout, shape_m(), with_stop("LNS")); }),
         fixed(eof("IOPBB0", " !!! LNS    : STOP ON ERROR"))},
        {"iopbas_ on an empty file",
         on_block(0, [](auto& in, auto& out, auto&) { iopbas_(in, out, shape_m(), with_stop("TVTMOM")); }),
         fixed(eof("IOPBAS", " !!! TVTMOM : STOP ON ERROR"))},
        {"iopbac_, cut after the count record",
         on_block(5, [](auto& in, auto& out, auto&) {
             int n = 0;
             iopbac_(in, out, n, shape_m(), with_stop("TVNEQS"));
         }),
         fixed(eof("IOPBAC", " !!! TVNEQS : STOP ON ERROR"))},
        {"iopba_, cut after record 7",
         on_block(7, [](auto& in, auto& out, auto&) { iopba_(in, out, shape_m(), with_stop("ENTAB")); }),
         fixed(eof("IOPBA", " !!! ENTAB  : STOP ON ERROR"))},
        {"iopbax_, cut after record 6",
         on_block(6, [](auto& in, auto& out, auto&) { iopbax_(in, &out, shape_m(), with_stop("BANDH")); }),
         fixed(eof("IOPBAX", " !!! BANDH  : STOP ON ERROR"))},
        {"ioba0b_ filtering, cut inside the operators",
         on_block(8, [](auto& in, auto& out, auto& bout) { ioba0b_(in, &out, bout, 1, shape_m(), with_stop("NQ_FRQ")); }),
         fixed(eof("IOBA0B", " !!! NQ_FRQ : STOP ON ERROR"))},
        {"ioba0b_ copying, cut in the header",
         on_block(4, [](auto& in, auto& out, auto& bout) { ioba0b_(in, &out, bout, shape_m(), with_stop("NQ_ABS")); }),
         fixed(eof("IOBA0B", kNqAbs))},
        {"ioba0c_, cut inside the operators",
         on_block(8, [](auto& in, auto& out, auto& bout) { ioba0c_(in, &out, bout, 1, shape_m(), with_stop("NQ_ABS")); }),
         fixed(eof("IOBA0C", kNqAbs))},
        {"ioaas_, cut inside the operators",
         on_text(8, [](auto& in, auto& out, auto&) { ioaas_(in, out, 0, shape_m(), with_stop("XWF")); }),
         fixed(eof("IOAAS", " !!! XWF    : STOP ON ERROR"))},
        {"ioaax_, cut inside the H part it reads past",
         on_text(8, [](auto& in, auto& out, auto&) { ioaax_(in, out, 0, shape_m(), with_stop("XWS")); }),
         fixed(eof("IOAAX", " !!! XWS    : STOP ON ERROR"))},
        {"ioaax_, cut inside the T part",
         on_text(14, [](auto& in, auto& out, auto&) { ioaax_(in, out, 0, shape_m(), with_stop("XWS")); }),
         fixed(eof("IOAAX", " !!! XWS    : STOP ON ERROR"))},
        {"ioph_, cut inside the operators",
         on_text(8, [](auto& in, auto&, auto& dir) {
             fresh_job(dir.path("in"));
             ioph_(in, *g_job, Stop("FITJOB"));
         }),
         fixed(" !!! UNEXPECTED EOF IN IOPH\n" + kFitjob + "\n\n")},
        {"iopt_, cut inside the T part",
         on_text(12, [](auto& in, auto&, auto& dir) {
             fresh_job(dir.path("in"));
             // Twelve lines end at T3, inside the T header.
             iopt_(in, 1, *g_job, Stop("FITJOB"));
         }),
         fixed(" !!! UNEXPECTED EOF IN IOPT\n" + kFitjob + "\n\n")},
        {"iopt_, no T part at all",
         on_text(9, [](auto& in, auto&, auto& dir) {
             fresh_job(dir.path("in"));
             // Nine lines hold exactly the H part, so the end is met where the T part should
             // start.
             iopt_(in, 1, *g_job, Stop("FITJOB"));
         }),
         fixed(" !!! UNEXPECTED EOF IN IOPT\n" + kFitjob + "\n\n")},
        {"setch_, parameter file missing",
         [](const vorn::test::ScratchDir& dir) {
             // Nothing is ever written at this path, so opening the parameter file fails.
             auto& m = fresh_job(dir.path("nowhere"));
             fio::TextWriter out;
             out.open(dir.path("ctl"));
             setch_(m, "stamp", out, Stop("FITJOB"));
         },
         fixed(" !!! ERROR OPENING PARAMETER FILE\n" + kFitjob + "\n\n")},
        {"setch_, parameter file cut inside the operators",
         on_text(8, [](auto&, auto& out, auto& dir) { setch_(fresh_job(dir.path("in")), "stamp", out, Stop("FITJOB")); }),
         fixed(" !!! ERROR READING PARAMETER FILE\n" + kFitjob + "\n\n")},
        {"setch_, control file not open for writing",
         [](const vorn::test::ScratchDir& dir) {
             ptest::write_lines(dir.path("in"), full_file());
             // The writer is never opened. The parameter file is complete, so the failure is met
             // only when the control file is written.
             fio::TextWriter out;
             setch_(fresh_job(dir.path("in")), "stamp", out, Stop("FITJOB"));
         },
         fixed(" !!! ERROR WRITING PARAMETER CONTROL FILE\n" + kFitjob + "\n\n")},
        {"setct_, parameter file without a T part",
         on_text(9, [](auto&, auto& out, auto& dir) { setct_(1, fresh_job(dir.path("in")), "stamp", out, Stop("FITJOB")); }),
         fixed(" !!! ERROR READING PARAMETER FILE\n" + kFitjob + "\n\n")},
        {"setct_, count of the T part not a number",
         [](const vorn::test::ScratchDir& dir) {
             auto lines = full_file();
             // lines[13] is the T count line. "  x1" is not an integer.
             lines[13] = "  x1 one";
             ptest::write_lines(dir.path("in"), lines);
             fio::TextWriter out;
             out.open(dir.path("ctl"));
             setct_(1, fresh_job(dir.path("in")), "stamp", out, Stop("FITJOB"));
         },
         fixed(" !!! ERROR READING PARAMETER FILE\n" + kFitjob + "\n\n")},
        {"a value field that is not a number",
         [](const vorn::test::ScratchDir& dir) {
             auto lines = full_file();
             lines[8] = op_line('b', " 0.2000000000OE+01 0.2000000E+00");
             ptest::write_lines(dir.path("in"), lines);
             fio::TextReader in(dir.path("in"));
             iopa0_(in, shape_m(), with_stop("NQ_ABS"));
         },
         [](const vorn::test::ScratchDir& dir) { return " !!! ERROR READING " + dir.path("in") + " LINE 9\n" + kNqAbs + "\n\n"; }},
        {"a count that is not a number",
         [](const vorn::test::ScratchDir& dir) {
             auto lines = full_file();
             lines[4] = "  2x two";
             ptest::write_lines(dir.path("in"), lines);
             fio::TextReader in(dir.path("in"));
             fresh_job(dir.path("in"));
             ioph_(in, *g_job, Stop("FITJOB"));
         },
         [](const vorn::test::ScratchDir& dir) { return " !!! ERROR READING " + dir.path("in") + " LINE 5\n" + kFitjob + "\n\n"; }},
        {"a negative H count, which would put the T parts before the table",
         [](const vorn::test::ScratchDir& dir) {
             auto lines = full_file();
             // -3 reads as a valid integer but is rejected as a count. The message prints the
             // offending value.
             lines[4] = "  -3 two";
             ptest::write_lines(dir.path("in"), lines);
             fio::TextReader in(dir.path("in"));
             fresh_job(dir.path("in"));
             ioph_(in, *g_job, Stop("FITJOB"));
         },
         [](const vorn::test::ScratchDir& dir) {
             return " !!! BAD OPERATOR COUNT IN " + dir.path("in") + " LINE 5 : -3\n" + kFitjob + "\n\n";
         }},
        {"a block of another package's widths (record too short)",
         [](const vorn::test::ScratchDir& dir) {
             write_block_cut(dir, "in", 9);
             fio::RecordReader in;
             in.open(dir.path("in"));
             fio::TextWriter out;
             out.open(dir.path("out"));
             // The block has Merl's 112-byte header records, and the Fenrik shape expects 140-byte
             // records, so the very first record is too short. Its message counts records as
             // lines.
             iopbas_(in, out, Shape::of(Layout::of(Package::Fenrik)), with_stop("TVTMOM"));
         },
         [](const vorn::test::ScratchDir& dir) {
             return " !!! ERROR READING " + dir.path("in") + " LINE 1\n !!! TVTMOM : STOP ON ERROR\n\n";
         }},
        {"an operator record too short for a name field and two reals",
         [](const vorn::test::ScratchDir& dir) {
             write_block_cut(dir, "in", 9);
             fio::RecordReader in;
             in.open(dir.path("in"));
             Shape wide = shape_m();
             // Merl operator records are 65 bytes: 49 for the name and 8 for each of two reals.
             // Widening the name by one makes the first operator record, record 8, one byte short,
             // while the header records still read.
             wide.name_width += 1;
             iopbb0_(in, nullptr, wide, with_stop("LNS"));
         },
         [](const vorn::test::ScratchDir& dir) {
             return " !!! ERROR READING " + dir.path("in") + " LINE 8\n !!! LNS    : STOP ON ERROR\n\n";
         }},
        {"an adjusted-file name that would be the parameter file's own",
         [](const vorn::test::ScratchDir&) { checked_adjusted_name(std::string(120, 'p'), Stop("FITJOB")); },
         fixed(" !!! ADJUSTED FILE NAME EQUALS PARAMETER FILE NAME : " + std::string(120, 'p') + "\n" + kFitjob +
               "\n\n")},
    };
    for (const Case& c : cases) {
        // Each case gets its own scratch directory, so no case sees another's files.
        vorn::test::ScratchDir dir;
        // capture_stop runs the case and collects the exit status and the console text. expect is
        // then given the same directory, so path-bearing messages match.
        const auto o = vorn::test::capture_stop([&] { c.run(dir); });
        EXPECT_EQ(o.status, 1) << c.what;
        EXPECT_EQ(o.out, c.expect(dir)) << c.what;
    }
    // fresh_job filled the module table, so it is cleared here to leave later tests a clean state.
    mod_par_qzr.reset();
}

// What was written before the end of the input reaches the file (one that keeps its name from the start;
// the default, a temporary, is removed by the stop).
TEST(Messages, OutputWrittenBeforeTheEndStays) {
    vorn::test::ScratchDir dir;
    ptest::write_lines(dir.path("in"), first_lines(8));
    const auto o = vorn::test::capture_stop([&] {
        fio::TextReader in(dir.path("in"));
        fio::RecordWriter b;
        // Direct mode gives a file that keeps its name from the start, so the records written
        // before the stop remain.
        b.open(dir.path("b"), fio::OpenMode::Direct);
        iopab_(in, &b, shape_m(), with_stop("EIGVL"));
    });
    EXPECT_EQ(o.status, 1);
    // The expected lengths are four 112-byte header records, a 116-byte count record (a 4-byte
    // count plus 112 characters of text), two more header records, and the single 65-byte operator
    // record read before the end.
    const std::vector<std::size_t> want = {112, 112, 112, 112, 116, 112, 112, 65};
    EXPECT_EQ(ptest::record_lengths(dir.path("b")), want);
}

// A routine that returns prints nothing.
TEST(Messages, CompleteInputPrintsNothing) {
    vorn::test::ScratchDir dir;
    ptest::write_lines(dir.path("in"), full_file());
    const auto o = vorn::test::capture_stop([&] {
        fio::TextReader in(dir.path("in"));
        // The first call consumes the 9-line H part and the second the 8-line T part, so neither
        // meets the end and neither stops.
        iopa0_(in, shape_m(), with_stop("NQ_ABS"));
        iopa0_(in, shape_m(), with_stop("NQ_ABS"));
    });
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "");
}

}  // namespace
