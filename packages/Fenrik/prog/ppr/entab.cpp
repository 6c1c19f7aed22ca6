// entab: the level listing of one D2h polyad from its energy-derivative file ED_P<c>_: the parameter
// block as text, the ground-state parameters BETA0, GAMA0, PI0, then every level from JMIN to JMAX with
// its mark, label, energy and its sublevel composition in decreasing order of percentage.
//
// Control file:
//     title stamp
//     polyad label             2 characters; c is the second
//     JMIN                     list-directed
//     JMAX                     list-directed
//     options, one word per line (10 characters):
//       comp       next line: the Hamiltonian model file; after the listing, components_P<c> groups the
//                  sublevel numbers into runs of one vibrational code
//       assign     next line: a mixing listing (prediction_mix.t or the fit's f_prediction_mix.t); its
//                  marks go on the level lines, and the listing is named Ener_assign_P<c> (else Ener_P<c>)
//       database   next line: SPINX; the level database file <listing>.s (levels, fractions, statistical
//                  weights); no option line after it is read
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/coupling/irder.hpp"
#include "common/diag/order.hpp"
#include "common/fio/format.hpp"
#include "common/fio/records.hpp"
#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/input_checks.hpp"
#include "common/frame/run.hpp"
#include "common/levels/ed_file.hpp"
#include "common/model/model_text.hpp"
#include "common/names/file_names.hpp"
#include "common/param/param_block.hpp"
#include "packages/Fenrik/prog/mod/mod_com_spin.hpp"
#include "packages/Fenrik/prog/mod/mod_com_sy.hpp"
#include "packages/Fenrik/prog/mod/mod_main_entab.hpp"

namespace {

using namespace vorn;
using namespace vorn::fenrik;
using fio::ReadStatus;
using fio::trim;

constexpr int kTextWidth = 140;  // header texts of the parameter block and the sublevel count record
constexpr int kNameWidth = 61;   // operator name field
// Width to which file names read from the control file are padded, also in the messages that quote
// them.
constexpr int kNameLength = 120;
// A run of twelve zeros; inbgp_ finds two such runs in the first operator name and asks each
// candidate name for zeros at the same columns.
constexpr std::string_view kZeros = "000000000000";
// A level line: mark, J, symmetry and parity texts, level number in its block, energy.
constexpr std::string_view kLevelFormat = "(1X,A,3X,I3,1X,2A,I3,1X,F15.6)";
// The composition: pairs of sublevel number and integer percentage, twenty pairs per line, the
// format repeating for longer lists.
constexpr std::string_view kCompositionFormat = "((10X,20(2I4,'%')))";

// The integer part of x, when it is a 4-byte integer.
std::optional<std::int32_t> int_part(double x) {
    // The bounds lie one past each end of the 32-bit range because the cast truncates towards
    // zero: -2147483648.9 gives -2147483648, 2147483647.9 gives 2147483647; a NaN fails both
    // comparisons and gives nullopt.
    if (!(x > -2147483649.0 && x < 2147483648.0)) return std::nullopt;
    return static_cast<std::int32_t>(x);
}

// Runs entab once: the option pass fills the assignment table and may open the database before the
// listing reads the energy-derivative file from its start.
class Entab {
public:
    // The arrays exist before any option stores into them; assign and database are read before the
    // listing name and database records are used; the grouping table needs only the model file.
    int run() {
        m_.alloc_all();
        run_.start();
        read_head_of_control();
        read_options();
        write_listing();
        if (comp_) write_components();
        return run_.finish();
    }

private:
    // ---- The energy-derivative file, record by record -------------------------------------------------

    // The next record of the energy-derivative file; false at its end.
    bool next_ed(fio::Record& r) {
        // A read failure stops with a read error numbered one past ed_rec_; a clean end returns
        // false and leaves the count, so ed_rec_ stays the number of the last record read.
        if (!reading_or([&] { return ed_.next(r); }, [&] { run_.stopper().read_error(ed_name_, ed_rec_ + 1); }))
            return false;
        ++ed_rec_;
        return true;
    }
    // For records that must exist: an end of the file stops the run under eof_where.
    fio::Record need_ed(std::string_view eof_where) {
        fio::Record r;
        if (!next_ed(r)) run_.stop_eof(eof_where);
        return r;
    }
    // The counter follows the reader back to the start so later record numbers stay right.
    void rewind_ed() {
        ed_.rewind();
        ed_rec_ = 0;
    }
    // A record too short for what is read from it.
    [[noreturn]] void ed_short() { run_.stopper().read_error(ed_name_, ed_rec_); }

    // ---- Control file ---------------------------------------------------------------------------------

    void read_head_of_control() {
        // Only the second character of the two-character label names the files: "P3" gives c_ "3",
        // energy_derivatives('3') and the default listing name Ener_P3.
        std::string polyad(2, ' ');
        run_.read_control("(A)", polyad);
        c_ = std::string(1, polyad[1]);
        if (fio::leaves_directory(c_)) run_.stop({" !!! INVALID LABEL IN A FILE NAME : " + std::string(trim(polyad))});
        ed_name_ = names::energy_derivatives(c_[0]);
        run_.input_file(ed_name_);
        if (!ed_.open(ed_name_)) run_.stop({" !!! ERROR OPENING UPPER EIGENVALUES AND EIGENVECTORS FILE"});
        inbgp_();
        jmin_ = read_list_integer();
        jmax_ = read_list_integer();
        out_name_ = "Ener_P" + c_;
    }

    // A missing value closes the control file before stopping; any other failed read stops with
    // the control file's current line number.
    std::int32_t read_list_integer() {
        std::int32_t v = 0;
        const ReadStatus st = fio::read_list(run_.control(), v);
        if (st == ReadStatus::End) {
            run_.close_control();
            run_.stop({" !!! INCOMPLETE CONTROL FILE"});
        }
        if (st != ReadStatus::Ok) run_.stop_read_error("control", run_.control().line_number());
        return v;
    }

    bool control_line(std::string& line) { return run_.control().next_record(line); }

    // Each line is compared after padding to ten characters. assign renames the listing and
    // database builds its file name from the listing name at that moment, so assign must come
    // first for Ener_assign_P<c>.s; database also ends the option pass.
    void read_options() {
        std::string line;
        while (control_line(line)) {
            const std::string word = fio::pad(line, 10);
            if (word == fio::pad("comp", 10)) {
                if (!control_line(line)) run_.stop({" !!! MH_ FILE NAME MISSING AFTER comp OPTION"});
                model_name_ = fio::pad(line, kNameLength);
                // The model file is read only after the listing, by write_components.
                comp_ = true;
            } else if (word == fio::pad("assign", 10)) {
                if (!control_line(line)) run_.stop({" !!! PREDICTION FILE NAME MISSING AFTER assign OPTION"});
                mix_name_ = fio::pad(line, kNameLength);
                // The mixing listing is read at once, so its marks are stored before any level
                // line is written.
                read_assignments();
                out_name_ = "Ener_assign_P" + c_;
            } else if (word == fio::pad("database", 10)) {
                open_database();
                break;  // no option after it is read
            } else {
                run_.stop({" !!! BAD OPTION IN CONTROL FILE: " + word});
            }
        }
    }

    // ---- Ground-state parameters ----------------------------------------------------------------------

    // BETA0, GAMA0 and PI0: the values of the first three operators whose name has "0" in column 9 and
    // zeros in the two runs of twelve zeros of the first operator's name (GAMA0 with the opposite sign).
    void inbgp_() {
        // Records read here, in order: four header records, the operator count nb, two more
        // records, then the nb operator records with name and value.
        const char* where = "INBGP";
        fio::Record r;
        reading_or([&] {
            for (int i = 0; i < 4; ++i) need_ed(where);
            r = need_ed(where);
            const std::int32_t nb = r.i32();
            for (int i = 0; i < 2; ++i) need_ed(where);
            std::vector<double> found;
            // With no operators, or without two runs of zeros in the first name, nothing is found
            // and BETA0, GAMA0 and PI0 keep zero.
            if (nb >= 1) {
                r = need_ed(where);
                const std::string first = r.text(kNameWidth);
                const auto p1 = first.find(kZeros);
                const auto p2 = p1 == std::string::npos ? p1 : first.find(kZeros, p1 + kZeros.size());
                if (p2 != std::string::npos) {
                    // The first operator record is stepped back over so the loop tests it like the
                    // others; ed_rec_ is lowered with it.
                    ed_.backspace();
                    --ed_rec_;
                    // The loop stops after nb names or at the third match; name[8] is column 9 of
                    // the name.
                    for (std::int32_t i = 1; i <= nb && found.size() < 3; ++i) {
                        r = need_ed(where);
                        const std::string name = r.text(kNameWidth);
                        const double value = r.f64();
                        if (name[8] == '0' && name.compare(p1, kZeros.size(), kZeros) == 0 &&
                            name.compare(p2, kZeros.size(), kZeros) == 0)
                            found.push_back(value);
                    }
                }
            }
            if (found.size() > 0) beta0_ = found[0];
            if (found.size() > 1) gama0_ = -found[1];
            if (found.size() > 2) pi0_ = found[2];
        }, [&] { ed_short(); });
        // Rewinding lets the listing and the database option start again from the first record.
        rewind_ed();
    }

    // ---- Mixing listing -------------------------------------------------------------------------------

    [[noreturn]] void mix_read_error() { run_.stopper().read_error(mix_name_, mix_.line_number()); }
    // Every line asked for here must exist: an end stops the run under the trimmed name.
    std::string mix_line() {
        std::string line;
        if (!mix_.next_record(line)) run_.stop_eof(trim(mix_name_));
        return line;
    }
    void mix_skip(std::int64_t n) {
        for (std::int64_t i = 0; i < n; ++i) mix_line();
    }
    // One line read as a count with the given format; a line that does not match stops with its
    // line number.
    std::int32_t mix_count(std::string_view fmt) {
        std::int32_t n = 0;
        if (fio::read_str(mix_line(), fmt, n) != ReadStatus::Ok) mix_read_error();
        return n;
    }

    // The first line picks the form: a leading 'P' marks the fit's listing; an empty file stores
    // no assignments.
    void read_assignments() {
        const std::string name(trim(mix_name_));
        run_.input_file(name);
        if (!mix_.open(name)) run_.stop({" !!! ERROR OPENING PREDICTION FILE: " + mix_name_});
        std::string line;
        if (mix_.next_record(line)) {
            if (!line.empty() && line[0] == 'P')
                read_fit_form();
            else
                read_prediction_form();
        }
        mix_.close();
    }

    // prediction_mix.t: the upper sublevels, the percentage count M, then data lines to the end.
    void read_prediction_form() {
        // The first line, read again after the rewind, gives the number of sublevel lines to pass
        // over; the line after them gives M, then one more line precedes the data.
        mix_.rewind();
        mix_skip(mix_count("(I4)"));
        const std::int32_t mix = mix_count("(I4)");
        mix_skip(1);
        std::string line;
        while (mix_.next_record(line))
            if (!data_line(line, mix)) return;
    }

    // f_prediction_mix.t: polyad sections, then transition sections; only those of polyad c count.
    void read_fit_form() {
        // Each polyad section: a title line, a count line, count plus three lines, then the first
        // line of the next section; the loop ends at a line not starting with 'P', which is
        // stepped back over so it opens the transition sections.
        std::string line;
        do {
            mix_skip(1);
            mix_skip(static_cast<std::int64_t>(mix_count("(I4)")) + 3);
            line = mix_line();
        } while (!line.empty() && line[0] == 'P');
        mix_.backspace();
        for (;;) {
            if (!mix_.next_record(line)) return;  // the empty line that opens a section
            // The second character of the section's polyad label; only sections of polyad c_ give
            // assignments.
            const std::string upper = fio::pad(mix_line(), 2).substr(1, 1);
            mix_skip(1);
            const std::int32_t count = mix_count("(I8)");
            mix_skip(1);
            // A section with no transitions: its next line opens the following section.
            if (count == 0) continue;
            const std::int32_t mix = mix_count("(I4)");
            mix_skip(1);
            for (;;) {
                if (!mix_.next_record(line)) return;
                // A blank line closes the section and is stepped back over so the next pass reads
                // it as the opener.
                if (trim(line).empty()) {
                    mix_.backspace();
                    break;
                }
                // Lines of another polyad's section, percentage lines among them, are passed over
                // one at a time up to the blank line.
                if (upper != c_) continue;
                if (!data_line(line, mix)) return;
            }
        }
    }

    // One data line and its percentage lines; false when the listing ends among them.
    bool data_line(const std::string& line, std::int32_t mix) {
        std::string mark(1, ' '), sym(2, ' '), par(1, ' ');
        std::int32_t j = 0, n = 0;
        if (fio::read_str(line, "(1X,A,61X,I3,1X,2A,I3)", mark, j, sym, par, n) != ReadStatus::Ok) mix_read_error();
        // Percentage lines follow at twenty per line, rounded up: M = 45 gives 3 lines, M = 0
        // none.
        const std::int64_t lines = mix > 0 ? (static_cast<std::int64_t>(mix) + 19) / 20 : 0;
        // Only marked levels are stored; mark_of finds the others unassigned and prints "-".
        if (mark != "-") {
            // The entry goes in the MXOBS-limited arrays at the index nas_ that m_.next sets; the
            // fields are 1-based accessors.
            m_.next(Limit::MXOBS, nas_, mark_obs_);
            e_.FAS(nas_) = mark;
            e_.JS(nas_) = j;
            e_.SYSUP(nas_) = sym;
            e_.PASUP(nas_) = par;
            e_.NSUP(nas_) = n;
        }
        std::string skip;
        for (std::int64_t i = 0; i < lines; ++i)
            if (!mix_.next_record(skip)) return false;
        return true;
    }

    // ---- Level database -------------------------------------------------------------------------------

    void open_database() {
        // SPINX comes from the control line after "database"; an end or a bad value stops the run.
        double spinx = 0.0;
        const ReadStatus st = fio::read_list(run_.control(), spinx);
        if (st == ReadStatus::End) run_.stop({" !!! UNEXPECTED EOF IN control"});
        if (st != ReadStatus::Ok) run_.stop({" !!! ERROR READING SPINX"});
        run_.check_control_real(spinx, "SPINX");
        spinx_ = spinx;
        // SPIN(1..4) from the second text of the parameter block.
        need_ed(ed_name_);
        fio::Record r = need_ed(ed_name_);
        const std::string text = reading_or([&] { return r.text(kTextWidth); }, [&] { ed_short(); });
        auto& s = mod_com_spin::spin;
        fio::StringSource line(text);
        if (fio::read_list(line, s[0], s[1], s[2], s[3]) != ReadStatus::Ok)
            run_.stopper().read_error(ed_name_, 2);
        // Rewound so the listing reads the file from its first record.
        rewind_ed();
        // Built from the listing name as it stands when the option is read.
        db_name_ = out_name_ + ".s";
        run_.check_output_name(db_name_, inputs());
        if (!db_.open(db_name_)) run_.stop({" !!! ERROR OPENING XSAMS FILE: " + db_name_});
        database_ = true;
    }

    // The inputs a new output name is checked against: the energy-derivative file, and the mixing
    // listing and model file when given.
    std::vector<std::string> inputs() const {
        std::vector<std::string> in{ed_name_};
        if (!mix_name_.empty()) in.emplace_back(trim(mix_name_));
        if (comp_) in.emplace_back(trim(model_name_));
        return in;
    }

    // ---- Level listing --------------------------------------------------------------------------------

    void write_listing() {
        run_.check_output_name(out_name_, inputs());
        if (!out_.open(out_name_)) run_.stop({" !!! ERROR OPENING OUTPUT FILE"});
        run_.output_file(out_name_);
        // The control file is closed only here, once every option has been read.
        run_.close_control();

        param::Hooks hooks;
        hooks.stop = run_.stopper();
        // iopba_ reads the parameter block from ed_ directly, so ed_rec_ is set afterwards to 7
        // plus its operator count, the same records inbgp_ counted: with 12 operators the next
        // record read is number 20.
        const int nb = param::iopba_(ed_, out_, param::Shape::of(param::Layout::of(Package::Fenrik)), hooks);
        ed_rec_ = 7 + (nb > 0 ? nb : 0);
        fio::write(out_, "(3(1X,E18.11),4X,'(BETA0,GAMA0,PI0)')", beta0_, gama0_, pi0_);
        // The database opens with one record of the three ground-state parameters.
        if (database_) {
            fio::RecordBuilder b;
            b.f64(beta0_).f64(gama0_).f64(pi0_);
            db_.write(b);
        }
        std::int32_t nsv = 0, nboph = 0;
        reading_or([&] {
            fio::Record r = need_ed(ed_name_);
            nsv = r.i32();
            const std::string text = r.text(kTextWidth);
            if (nsv < 0) run_.stop({fio::format("(' !!! NEGATIVE SUBLEVEL COUNT IN ',A,' : ',I0)", ed_name_, nsv)});
            // One record of a sublevel text follows per sublevel.
            check_fits(run_.stopper(), "NUMBER OF SUBLEVELS", nsv, ed_, levels::kEdFenrik.sublevel_width() + 8);
            // The count and its text are copied to the listing unchanged.
            fio::write(out_, "(I4,A)", nsv, text);
            if (database_) {
                fio::RecordBuilder b;
                b.i32(nsv);
                db_.write(b);
            }
            // The per-sublevel arrays are grown to nsv before list_level indexes them from 1 to
            // nsv.
            m_.grow_to(Limit::MXSNV, nsv);
            // One sublevel text record per sublevel is passed over; the operator count record
            // follows.
            for (std::int32_t i = 0; i < nsv; ++i) need_ed(ed_name_);
            nboph = need_ed(ed_name_).i32();
            if (nboph < 0)
                run_.stop({fio::format("(' !!! NEGATIVE OPERATOR COUNT IN ',A,' : ',I0)", ed_name_, nboph)});
            list_blocks(nsv, nboph);
        }, [&] { ed_short(); });
        if (!out_.close()) run_.stop({" !!! ERROR WRITING " + out_name_});
        if (database_ && !db_.close()) run_.stop({" !!! ERROR WRITING " + db_name_});
    }

    // Blocks come in file order: below JMIN their n level records are read and dropped; empty
    // blocks are skipped; the first nonempty block above JMAX ends the listing; a symmetry or
    // parity not valid for D2h stops the run.
    void list_blocks(std::int32_t nsv, std::int32_t nboph) {
        fio::Record r;
        while (next_ed(r)) {
            const levels::EdBlockHeader h = levels::read_ed_block_header(r, levels::kEdFenrik);
            const std::int32_t j = h.j, c = h.c, p = h.p, n = h.n;
            if (j < jmin_) {
                for (std::int32_t k = 0; k < n; ++k) need_ed(ed_name_);
                continue;
            }
            if (n <= 0) continue;
            if (j > jmax_) return;
            if (!species::species_ok(species::kD2h, c) || !species::parity_ok(species::kD2h, p))
                run_.stop({fio::format("(' !!! BAD BLOCK ',I0,1X,I0,1X,I0,' IN ',A)", j, c, p, ed_name_)});
            for (std::int32_t k = 1; k <= n; ++k) list_level(need_ed(ed_name_), nsv, nboph, j, c, p, k);
        }
    }

    void list_level(fio::Record r, std::int32_t nsv, std::int32_t nboph, std::int32_t j, std::int32_t c, std::int32_t p,
                    std::int32_t k) {
        double e = 0.0;
        // After the growth in write_listing the arrays hold mod_par_qzr.mxsnv entries, which
        // bounds the spans given to irder_.
        const std::size_t cap = static_cast<std::size_t>(mod_par_qzr.mxsnv);
        if (database_) {
            // With the database, fractions are read and turned into integer percentages: 0.1234
            // gives 12.84, kept as 12; without it, the file's integer percentages are read as they
            // are.
            levels::read_ed_level_fractions(r, nboph, nsv, &e, nullptr, &e_.PCENT(1));
            for (std::int32_t i = 1; i <= nsv; ++i) {
                const auto pc = int_part(100.0 * e_.PCENT(i) + 0.5);
                // A percentage outside the 32-bit range is reported as a short record.
                if (!pc) ed_short();
                e_.ICENT(i) = *pc;
            }
            // The ordering uses the fractions, not the rounded percentages.
            order_(nsv, &e_.PCENT(1), &e_.KCENT(1));
        } else {
            levels::read_ed_level(r, nboph, nsv, &e, nullptr, &e_.ICENT(1));
            irder_(nsv, std::span<const int>(&e_.ICENT(1), cap), std::span<int>(&e_.KCENT(1), cap));
        }
        const std::string sym(mod_com_sy::sym(c)), par(mod_com_sy::par(p));
        const std::string mark = mark_of(j, sym, par, k);
        fio::write(out_, kLevelFormat, mark, j, sym, par, k, e);
        std::vector<std::int32_t> pairs;
        // Pairs run from KCENT(nsv) down to KCENT(1), each sublevel number followed by its integer
        // percentage.
        for (std::int32_t i = nsv; i >= 1; --i) {
            pairs.push_back(e_.KCENT(i));
            pairs.push_back(e_.ICENT(e_.KCENT(i)));
        }
        fio::write(out_, kCompositionFormat, pairs);
        if (database_) write_level_records(nsv, j, c, sym, par, k, e, mark);
    }

    // The mark of the first stored assignment of this level, "-" without one.
    std::string mark_of(std::int32_t j, const std::string& sym, const std::string& par, std::int32_t k) const {
        // The first entry matching J, symmetry, parity and number wins; later duplicates of the
        // same level are ignored.
        for (std::int32_t i = 1; i <= nas_; ++i)
            if (e_.JS(i) == j && e_.SYSUP(i).view() == sym && e_.PASUP(i).view() == par && e_.NSUP(i) == k)
                return e_.FAS(i).str();
        return "-";
    }

    void write_level_records(std::int32_t nsv, std::int32_t j, std::int32_t c, const std::string& sym,
                             const std::string& par, std::int32_t k, double e, const std::string& mark) {
        // Three records per level: identity and energy, the composition, then the statistical
        // weight.
        fio::RecordBuilder level;
        level.text(mark, 1).i32(j).text(sym, 2).text(par, 1).i32(k).f64(e);
        db_.write(level);
        fio::RecordBuilder comp;
        // Same order as the listing, each fraction stored as a 4-byte float.
        for (std::int32_t i = nsv; i >= 1; --i) {
            const float f = static_cast<float>(e_.PCENT(e_.KCENT(i)));
            comp.i32(e_.KCENT(i)).bytes(&f, sizeof f);
        }
        db_.write(comp);
        // (2J + 1) times the square of (2 SPINX + 1) times the spin weight of the species.
        const double s = 2.0 * spinx_ + 1.0;
        const double g = (2.0 * j + 1.0) * (s * s) * mod_com_spin::spin[static_cast<std::size_t>(c - 1)];
        const auto w = int_part(g);
        if (!w) run_.stop({fio::format("(' !!! STATISTICAL WEIGHT OUT OF RANGE IN ',A)", db_name_)});
        fio::RecordBuilder weight;
        weight.i32(*w);
        db_.write(weight);
    }

    // ---- Sublevel grouping table ----------------------------------------------------------------------

    void write_components() {
        // The model file is searched for the line whose columns 5 to 30 read " VIBRATIONAL
        // SUBLEVEL(S) :"; its first four columns give the sublevel count n.
        const std::string model(trim(model_name_));
        run_.input_file(model);
        std::string error;
        model::text::LineSource src(error);
        if (!src.open(model)) run_.stop({" !!! ERROR OPENING MH_ FILE: " + model_name_});
        const std::string table = "components_P" + c_;
        run_.check_output_name(table, inputs());
        fio::TextWriter out;
        if (!out.open(table)) run_.stop({" !!! ERROR OPENING COMPONENT FILE: " + fio::pad(table, kNameLength)});
        std::string line;
        std::int32_t n = 0;
        for (;;) {
            if (!src.next(line, "THE SUBLEVEL COUNT")) {
                if (!out.close()) run_.stop({" !!! ERROR WRITING " + table});
                return;  // no sublevel header: the table stays empty
            }
            if (fio::pad(line, 30).substr(4, 26) == " VIBRATIONAL SUBLEVEL(S) :") break;
        }
        if (fio::read_str(line, "(I4)", n) != ReadStatus::Ok) run_.stop({" !!! ERROR READING MH_ FILE: " + model_name_});
        // One line after the header is passed over before the n sublevel lines.
        if (!src.next(line, "THE SUBLEVEL LINES")) run_.stop({" !!! " + error});
        std::string previous(12, ' ');
        std::int32_t start = 1;
        for (std::int32_t s = 1; s <= n; ++s) {
            if (!src.next(line, "THE LAST SUBLEVEL LINE")) run_.stop({" !!! " + error});
            const std::string l = fio::pad(line, 89);
            std::string key(12, ' ');
            // The key is the twelve characters in columns 12, 19, ..., 89, seven columns apart.
            for (int q = 0; q < 12; ++q) key[static_cast<std::size_t>(q)] = l[static_cast<std::size_t>(11 + 7 * q)];
            // A new key closes the previous run: keys A, A, B give "1 2" here and "3 3" after the
            // loop.
            if (key != previous) {
                if (s > 1) fio::write(out, "(I4,2X,I4)", start, s - 1);
                start = s;
                previous = key;
            }
        }
        // The last run is written after the loop; n = 0 writes nothing.
        if (n > 0) fio::write(out, "(I4,2X,I4)", start, n);
        if (!out.close()) run_.stop({" !!! ERROR WRITING " + table});
    }

    // m_ is declared first so e_ can refer to its table when the members are built.
    mod_main_entab m_;
    mod_com_entab& e_ = m_.entab;
    RunFrame run_{"ENTAB"};
    std::string c_;
    std::string ed_name_, out_name_, db_name_;
    std::string model_name_, mix_name_;
    fio::RecordReader ed_;
    // Number of the last record read from ed_, used in read-error messages.
    long ed_rec_ = 0;
    fio::TextReader mix_;
    fio::TextWriter out_;
    fio::RecordWriter db_;
    std::int32_t jmin_ = 0, jmax_ = 0;
    double beta0_ = 0.0, gama0_ = 0.0, pi0_ = 0.0, spinx_ = 0.0;
    bool comp_ = false, database_ = false;
    // Count of assignments stored from the mixing listing; mark_of searches entries 1 to nas_.
    std::int32_t nas_ = 0;
    HighWater mark_obs_;
};

int body() {
    Entab e;
    return e.run();
}

}  // namespace

// The value run_program returns for body becomes the exit status.
int main() { return vorn::run_program(body); }
