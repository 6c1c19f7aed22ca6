/*
 * Builds the weighted normal equations of the fitted parameters from assigned line positions. Each
 * assignment's calculated position is the upper minus the lower level energy from the
 * energy-derivative files, and its derivatives are the matching differences. NqFrq::run keeps a
 * fixed order: control and options, then the file headers, which set the sublevel, band and
 * operator counts, then the assignments, one forward pass over the lower levels and one over the
 * upper levels, and last the sums. The passes fill the module's per-assignment arrays, indexed
 * from 1 by assignment number. sums() reads those arrays to add each usable line to AS and YS and
 * to the per-J, per-band-pair statistics. It also writes prediction.t, prediction_mix.t and
 * statistics.t.
 */
#include "packages/Fenrik/prog/ssp/normal/nq_frq_run.hpp"
#include "packages/Fenrik/prog/ssp/normal/nq_inputs.hpp"
#include "common/normal/sums.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/coupling/species.hpp"
#include "common/fio/format.hpp"
#include "common/fio/records.hpp"
#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/run.hpp"
#include "common/levels/ed_file.hpp"
#include "common/names/file_names.hpp"
#include "common/normal/frequency_listings.hpp"
#include "common/normal/normal_eq.hpp"
#include "common/param/param_block.hpp"
#include "common/param/param_file.hpp"

namespace vorn::fenrik {

namespace {

using fio::ReadStatus;

// The A edits carry no width, so read_assignments sizes each string before the read. The first of
// the two level groups (J, symmetry, parity, rank) is stored as the lower level and matched
// against the lower file; the second is the upper level.
constexpr std::string_view kAssignmentFmt = "(2A,F12.6,1X,A,E11.4,1X,A,F10.6,F6.1,2X,2(I3,1X,2A,I3,1X))";
constexpr std::string_view kDuplicateFmt = "(' WARNING: DUPLICATED TRANSITION',3X,2(I3,1X,2A,I3,1X))";
constexpr std::string_view kNotFoundLowerFmt = "(' !!! NOT FOUND: LOWER LEVEL OF TRANSITION  ',2(I3,1X,2A,I3,1X))";
constexpr std::string_view kNotFoundUpperFmt = "(' !!! NOT FOUND: UPPER LEVEL OF TRANSITION  ',2(I3,1X,2A,I3,1X))";
constexpr std::string_view kProgressFmt = "(' NQ_FRQ -> J = ',I3,'/',I3)";
constexpr std::string_view kTransitionPlaceFmt = "(A,' TRANSITION ',2(I3,1X,2A,I3,1X))";
constexpr std::string_view kFittedCountFmt = "(' NQ_FRQ -> NB ASG+ =',I6)";



// Layout of the Fenrik energy-derivative files. Its text width bounds the precision text read in
// open_upper, and its block shape serves every header block handled in headers().
const levels::EdLayout& kLay = levels::kEdFenrik;

// One run of the position fit. Assignment and level data live in the module arrays of m_. The
// sublevel, band, operator and assignment counts are set by headers() and read_assignments(), and
// every later step relies on them.
class NqFrq : NqRun {
public:
    explicit NqFrq(mod_main_nqfrq& m) : NqRun("NQ_FRQ"), m_(m), nq_(m.nq) {}

    // The reading steps run inside reading_or, whose handler reports the file current_ points at,
    // so each step that reads a level file sets current_ first. lower_pass must come before
    // upper_pass: both reset FOUND, and sums() needs the lower energies and derivatives already
    // stored.
    int run() {
        read_control();
        fit_codes();
        fitted_list();
        options();
        names();
        open_parameter_file();
        open_upper();
        open_lower();
        open_others();
        clear();
        reading_or([&] {
            headers();
            read_assignments();
            duplicates();
            lower_pass();
            upper_pass();
            variances();
            sums();
        }, [&] { record_error(*current_); });
        totals();
        return finish();
    }

private:
    // Hooks for the parameter-block readers. A stop goes through run_, and an operator index past
    // the current MXOPH limit grows that limit first.
    param::Hooks hooks() {
        param::Hooks h;
        h.stop = run_.stopper();
        h.grow = [this](int c) { m_.grow_to(Limit::MXOPH, c); };
        return h;
    }

    // ---- control lines 1 to 6
    void read_control() {
        read_level_tokens();
        control_list(jmax_);
        read_parameter_names();
        check_control({&upper_token_, &lower_token_});
    }

    // ---- fit codes from the parameter control file
    void fit_codes() {
        read_control_codes(
            false, [this](std::int32_t n) { m_.grow_to(Limit::MXOPH, n); },
            [this](const std::string& head) {
                run_.stop(
                    {" !!! BAD CONTROL VALUE FOR A PARAMETER WITH DEPENDANCY LINE", "     MUST BE 0 OR 1: " + head});
            });
        // ISFIT holds the fit code of each operator. IXCL maps fitted index k to its operator
        // number, which sums() uses to pick d[k] out of DERV.
        store_fit_codes(nq_.ISFIT, nq_.IXCL, [this](std::int32_t n) { m_.grow_to(Limit::MXOPH, n); });
    }

    // ---- the fitted-parameter list
    void fitted_list() { write_fitted_list(names::kFrequencyFittedList); }

    // ---- options
    void options() {
        // Every control line left after the parameter names must be an option known to
        // common_option, so the options must come last; the control file is then closed.
        for (std::string line; run_.control().next_record(line);) {
            if (!common_option(line)) run_.stop({" !!! BAD OPTION IN CONTROL FILE"});
        }
        run_.close_control();
    }

    // ---- names of the energy-derivative files
    void names() {
        level_names();
    }

    // ---- the parameter file, open until its transition part is copied
    void open_parameter_file() {
        // pa_ stays open while the level files are opened. It is read and closed only in
        // transition_part(), called from headers().
        run_.input_file(param_name_);
        if (!pa_.open(param_name_)) run_.stop({" !!! ERROR OPENING " + param_name_});
    }

    // ---- upper file and the theoretical precision
    void open_upper() {
        open_level_file(upper_, "UPPER");
        current_ = &upper_;
        reading_or([&] {
            // Four records are passed over. The fifth holds a leading integer, then the two
            // theoretical-precision constants, read list-directed from its first text_width
            // characters.
            for (int i = 0; i < 4; ++i) need(upper_);
            fio::Record& r = need(upper_);
            r.i32();
            const std::string text = r.text(static_cast<std::size_t>(kLay.text_width()));
            fio::StringSource src(text);
            if (fio::read_list(src, prec_p_, prec_e_) != ReadStatus::Ok) record_error(upper_);
        }, [&] { record_error(upper_); });
        // The rewind lets headers() read the upper file again from its first record.
        upper_.rewind();
    }

    // ---- lower file, or the scratch copy of the upper one
    void open_lower() {
        if (!same_) {
            open_level_file(lower_, "LOWER");
            return;
        }
        run_.input_file(lower_.name);
        // The copy keeps the operator count and the blocks; the sublevels are passed over.
        copy_lower_levels("nq_frq", hooks(), std::numeric_limits<std::int32_t>::max(), [this](fio::RecordWriter&) {
            // With same_ set, no lower file is opened. While copying, this callback moves the
            // upper file past its nsv sublevel records and grows MXOPH to the NBOPH count it
            // returns.
            const std::int32_t nsv = sublevel_count(upper_);
            for (std::int32_t s = 0; s < nsv; ++s) need(upper_);
            const std::int32_t nboph = derivative_count(upper_, "NBOPH");
            m_.grow_to(Limit::MXOPH, nboph);
            return nboph;
        });
    }

    // ---- the assignments, the variances, the outputs
    void open_others() { open_inputs_and_outputs({}, " !!! ERROR OPENING para_variance.t FILE"); }

    // ---- the per-J statistics and the sums cleared
    void clear() {
        // Index 0 of both band axes holds the all-band totals that sums() adds beside each band
        // pair, so both loops start at 0. J runs only to Jmax because read_assignments drops
        // assignments above it.
        auto& st = m_.statf;
        const std::int32_t niv = mod_par_qzr[Limit::MXNIV];
        for (std::int32_t j = 0; j <= jmax_; ++j)
            for (std::int32_t u = 0; u <= niv; ++u)
                for (std::int32_t l = 0; l <= niv; ++l) {
                    st.NFJ(j, u, l) = 0;
                    st.SMJ(j, u, l) = 0.0;
                    st.SPOI(j, u, l) = 0.0;
                    st.SPROR(j, u, l) = 0.0;
                }
        clear_sums(nq_.AS, nq_.YS);
    }

    // ---- headers of the outputs
    void headers() {
        // Reads the level-file headers in file order: parameter block, sublevels, then operator
        // count. The passes that follow therefore start from the first block header.
        const param::Shape shape = kLay.block_shape();
        pred_.write_record("");
        {
            param::Hooks h = hooks();
            // The keep hook keeps only operators within MXOPH whose fit code is above 1.
            h.keep = [this](int i) { return i <= mod_par_qzr[Limit::MXOPH] && nq_.ISFIT(i) > 1; };
            current_ = &upper_;
            upper_.record = block_records(param::ioba0b_(upper_.in, &pred_, neq_, nbfit_, shape, h));
        }
        // The variance file's header block is read only when precision_ is set, before
        // read_variances() reads the matrix.
        if (precision_) var_.record = block_records(param::iopba0_(var_.in, nullptr, shape, param::Headers::FullWidth, hooks()));
        pred_.write_record("");
        transition_part();
        pred_.write_record("");

        // Upper sublevels and bands.
        nsvu_ = sublevel_count(upper_);
        m_.grow_to(Limit::MXSNV, nsvu_);
        // mix_ is capped at the number of upper sublevels: a requested mix of 5 with 3 sublevels
        // lists 3.
        if (mix_ > nsvu_) mix_ = nsvu_;
        std::vector<std::string> texts = sublevel_texts(upper_, nsvu_);
        for (fio::TextWriter* w : {&pred_, &stat_, &mix_out_}) normal::write_sublevels(*w, normal::kUpperSublevelsFmt, texts);
        nbu_ = assign_bands(texts, nq_.NCODNS, nq_.CODNS);
        for (fio::TextWriter* w : {&pred_, &stat_, &mix_out_}) normal::write_mix_count(*w, mix_);

        // Lower sublevels and bands.
        if (same_) {
            // With one file for both levels, the lower band table is the upper one, copied element
            // by element.
            nsvl_ = nsvu_;
            nbl_ = nbu_;
            for (std::int32_t s = 1; s <= nsvu_; ++s) nq_.NCODNI(s) = nq_.NCODNS(s);
            for (std::int32_t b = 1; b <= nbu_; ++b) nq_.CODNI(b) = nq_.CODNS(b).view();
        } else {
            current_ = &lower_;
            lower_.record = block_records(param::iopba0_(lower_.in, nullptr, shape, param::Headers::FullWidth, hooks()));
            nsvl_ = sublevel_count(lower_);
            m_.grow_to(Limit::MXSNV, nsvl_);
            std::vector<std::string> lower_texts = sublevel_texts(lower_, nsvl_);
            normal::write_sublevels(pred_, normal::kLowerSublevelsFmt, lower_texts);
            nbl_ = assign_bands(lower_texts, nq_.NCODNI, nq_.CODNI);
            stat_.write_record("");
        }
        debug_("NQFRQ  => MXNIV=", nbl_);
        pred_.write_record("");

        // sums() treats operators up to nbophl_ as carried by both levels and those from nbophl_ +
        // 1 to nbophu_ as upper-only.
        nbophu_ = derivative_count(upper_, "NBOPH");
        nbophl_ = derivative_count(lower_, "NBOPH");
        fio::write(pred_, normal::kOperatorCountsFmt, nbophu_, nbophl_);
        m_.grow_to(Limit::MXOPH, nbophu_);
        m_.grow_to(Limit::MXOPH, nbophl_);

        write_dates();
        fio::write(pred_, normal::kPositionFmt);
        fio::write(pred_, normal::kPredictionHeadFmt);
        pred_.write_record("");
    }

    // Section B of normal_eq.t and its text in prediction.t: the transition part of the parameter file.
    void transition_part() {
        const param::Layout lay = param::Layout::of(Package::Fenrik);
        // The Hamiltonian part is passed over first. The transition part then goes to normal_eq.t
        // through neq_, and trimmed to prediction.t.
        pass_hamiltonian_part(pa_);
        param::Part t;
        // An end of file or a read error in the transition part stops the run, naming the
        // parameter file, and for an error its line.
        switch (param::read_part(pa_, lay, t)) {
            case ReadStatus::Ok: break;
            case ReadStatus::End: run_.stop_eof(param_name_);
            case ReadStatus::Error: run_.stop_read_error(param_name_, pa_.line_number());
        }
        param::write_block(neq_, kLay.block_shape(), t);
        param::write_part(pred_, lay, t, param::Headers::Trimmed);
        pa_.close();
    }

    // Bands: a sublevel opens a new band when its twelve vibrational quantum numbers differ from the
    // code of the band opened last. Returns the number of bands.
    std::int32_t assign_bands(const std::vector<std::string>& texts, GArray<std::int32_t, 1>& ncod, GText<1>& cod) {
        // Only the band opened last is compared, so codes A, A, B, A give bands 1, 1, 2, 3. Each
        // text must reach index 88 (11 + 7 x 11). ncod is 1-based: sublevel s of the vector gets
        // its band in ncod(s + 1).
        std::int32_t nb = 0;
        std::string last;
        for (std::size_t s = 0; s < texts.size(); ++s) {
            std::string code(12, ' ');
            for (std::size_t k = 0; k < 12; ++k) code[k] = texts[s][11 + 7 * k];
            if (nb == 0 || code != last) {
                ++nb;
                m_.grow_to(Limit::MXNIV, nb);
                cod(nb) = code;
                last = code;
            }
            ncod(static_cast<std::int32_t>(s) + 1) = nb;
        }
        return nb;
    }

    // ---- the assignments of upper J up to Jmax, in file order (a line that does not read is passed over)
    void read_assignments() {
        // Fresh variables on each pass keep no value from a line that fails to read. End stops the
        // loop, Error skips the line, and a line whose upper J is above Jmax is dropped before it
        // is counted.
        for (;;) {
            std::string unit(1, ' '), code(5, ' '), fmark(1, ' '), smark(1, ' ');
            std::string ci(2, ' '), pi(1, ' '), cs(2, ' '), ps(1, ' ');
            double freq = 0, inten = 0, fprec = 0, sprec = 0;
            std::int32_t ji = 0, ni = 0, js = 0, ns = 0;
            const ReadStatus st = fio::read(asg_, kAssignmentFmt, unit, code, freq, fmark, inten, smark, fprec, sprec,
                                            ji, ci, pi, ni, js, cs, ps, ns);
            if (st == ReadStatus::End) break;
            if (st == ReadStatus::Error) continue;
            if (js > jmax_) continue;
            // The precision model is checked for this J, with the file and line as the place named
            // in any complaint.
            check_precision_model(js, [&] { return InputPlace::line(kAssignments, asg_.line_number()).text(); });
            ++nobs_;
            m_.grow_to(Limit::MXOBS, nobs_);
            const std::int32_t o = nobs_;
            m_.cas.ISPT(o) = unit;
            m_.cas.NUOT(o) = code;
            m_.cas.FASOT(o) = fmark;
            m_.cas.SASOT(o) = smark;
            nq_.FOBST(o) = freq;
            nq_.SDFOBT(o) = fprec;
            nq_.SOBST(o) = inten;
            nq_.SDSOBT(o) = sprec;
            nq_.JOBST(o) = js;
            nq_.SYOBST(o) = cs;
            nq_.PAOBST(o) = ps;
            nq_.NOBST(o) = ns;
            nq_.JOBS0T(o) = ji;
            nq_.SYOB0T(o) = ci;
            nq_.PAOB0T(o) = pi;
            nq_.NOBS0T(o) = ni;
        }
        asg_.close();
        debug_("NQFRQ  => MXOBS=", nobs_);
    }

    // The eight level fields of assignment o: lower level, then upper level.
    auto levels_of(std::int32_t o) const {
        return std::make_tuple(nq_.JOBS0T(o), nq_.SYOB0T(o).str(), nq_.PAOB0T(o).str(), nq_.NOBS0T(o), nq_.JOBST(o),
                               nq_.SYOBST(o).str(), nq_.PAOBST(o).str(), nq_.NOBST(o));
    }
    std::string level_message(std::string_view fmt, std::int32_t o) const {
        const auto [ji, ci, pi, ni, js, cs, ps, ns] = levels_of(o);
        return fio::format(fmt, ji, ci, pi, ni, js, cs, ps, ns);
    }

    // ---- duplicates: an assignment with the levels of the one before it, a warning on the console
    void duplicates() {
        // Only neighbours are compared, so two equal transitions with another line between them go
        // unreported. A duplicate is kept and used like any other assignment.
        for (std::int32_t o = 2; o <= nobs_; ++o)
            if (levels_of(o) == levels_of(o - 1)) fio::write(fio::TextWriter::console(), "(A)", level_message(kDuplicateFmt, o));
    }

    // ---- band percentages and dominant band of the level just read (ICENT)
    std::int32_t dominant_band(std::int32_t nsv, std::int32_t nb, const GArray<std::int32_t, 1>& ncod,
                               std::string_view message) {
        // Each band's total is the sum of the ICENT percentages of its sublevels. The last
        // sublevel must fall in the last band, or the band table does not match this file. The
        // strictly largest total wins, so a tie goes to the lower band. When no total is above 0,
        // dominant_ keeps its value from the previous level (0 at the start of a pass).
        for (std::int32_t b = 1; b <= nb; ++b) nq_.JCENTT(b) = 0;
        for (std::int32_t s = 1; s <= nsv; ++s) nq_.JCENTT(ncod(s)) += nq_.ICENT(s);
        if (nsv > 0 && ncod(nsv) != nb) run_.stop({message});
        std::int32_t best = 0;
        for (std::int32_t b = 1; b <= nb; ++b)
            if (nq_.JCENTT(b) > best) {
                best = nq_.JCENTT(b);
                dominant_ = b;
            }
        return dominant_;
    }

    using Key = std::tuple<std::int32_t, std::string, std::string, std::int32_t>;


    // ---- the lower levels of the assignments from the lower file: energy, derivatives, dominant band
    void lower_pass() {
        // The key is J, symmetry text, parity text and rank within the block. Each lower key maps
        // to every assignment that shares it, in ascending order, so one level record serves all
        // transitions from it. The whole lower file is read, with no J cut.
        std::map<Key, std::vector<std::int32_t>> wanted;
        for (std::int32_t o = 1; o <= nobs_; ++o) {
            nq_.FOUND(o) = 0;
            wanted[{nq_.JOBS0T(o), nq_.SYOB0T(o).str(), nq_.PAOB0T(o).str(), nq_.NOBS0T(o)}].push_back(o);
        }
        dominant_ = 0;
        fio::Record r;
        while (true) {
            current_ = &lower_;
            if (!lower_.next(r)) break;
            const levels::EdBlockHeader h = checked_header(lower_, r);
            // Levels are ranked by position in their block, from 1. The dominant band is computed
            // for every level, so the band check covers the whole file.
            for (std::int32_t k = 1; k <= h.n; ++k) {
                fio::Record& lv = level_record(lower_, " !!! LOWER LEVEL FILE => UNEXPECTED EOF", nbophl_, nsvl_);
                double e = 0;
                levels::read_ed_level(lv, nbophl_, nsvl_, &e, &m_.eqfc.DERIN(1), &nq_.ICENT(1));
                const std::int32_t dom = dominant_band(nsvl_, nbl_, nq_.NCODNI, " !!! WRONG NUMBER OF LOWER BANDS");
                // Symmetry and parity are turned from the block's D2h numbers into text so they
                // compare with the strings read from assignments.t.
                const auto it = wanted.find({h.j, std::string(species::kD2h.label(h.c)), std::string(species::kD2h.parity(h.p)), k});
                if (it == wanted.end()) continue;
                for (std::int32_t o : it->second) {
                    nq_.FOUND(o) = 1;
                    m_.en.ENINF(o) = e;
                    nq_.IPCINF(o) = dom;
                    for (std::int32_t i = 1; i <= nbophl_; ++i) m_.der.DERINF(o, i) = m_.eqfc.DERIN(i);
                }
            }
        }
        report_not_found(kNotFoundLowerFmt);
    }

    // Every unmatched assignment is printed on the console, and the run stops once all are listed.
    // A pass therefore never returns with an unmatched assignment.
    void report_not_found(std::string_view fmt) {
        bool any = false;
        for (std::int32_t o = 1; o <= nobs_; ++o)
            if (nq_.FOUND(o) == 0) {
                fio::write(fio::TextWriter::console(), "(A)", level_message(fmt, o));
                any = true;
            }
        if (any) run_.stop({});
    }

    // ---- the upper levels of the assignments from the upper file, up to Jmax: the same and the mix
    void upper_pass() {
        // The assignments are examined in file order up to the first whose upper J exceeds the level's J
        // by more than 2: for a level of J, those before limit(J) (prefix maxima of the upper J).
        std::vector<std::int32_t> prefix_max(static_cast<std::size_t>(nobs_));
        std::int32_t mx = std::numeric_limits<std::int32_t>::min();
        std::map<Key, std::vector<std::int32_t>> wanted;
        for (std::int32_t o = 1; o <= nobs_; ++o) {
            nq_.FOUND(o) = 0;
            mx = std::max(mx, nq_.JOBST(o));
            prefix_max[static_cast<std::size_t>(o - 1)] = mx;
            wanted[{nq_.JOBST(o), nq_.SYOBST(o).str(), nq_.PAOBST(o).str(), nq_.NOBST(o)}].push_back(o);
        }
        // Example: upper Js 3, 5, 4, 9, 2 in file order give prefix maxima 3, 5, 5, 9, 9. A level
        // of J 3 looks for the first maximum above 5 and gets limit 3. A level of J 2 gets limit
        // 1, so assignment 5 (J 2) is never matched and is reported as not found.
        auto limit = [&](std::int32_t j) {
            const auto it = std::upper_bound(prefix_max.begin(), prefix_max.end(), j + 2);
            return static_cast<std::int32_t>(it - prefix_max.begin());  // assignments 1..limit examined
        };
        dominant_ = 0;
        std::int32_t last_j = 0;
        fio::Record r;
        while (true) {
            current_ = &upper_;
            if (!upper_.next(r)) break;
            const levels::EdBlockHeader h = checked_header(upper_, r);
            last_j = h.j;
            // Reading stops at the first block above Jmax, so blocks are expected in rising J.
            // When the loop stops there, last_j is that block's J.
            if (h.j > jmax_) break;
            const std::int32_t lim = limit(h.j);
            for (std::int32_t k = 1; k <= h.n; ++k) {
                fio::Record& lv = level_record(upper_, " !!! UPPER LEVEL FILE => UNEXPECTED EOF", nbophu_, nsvu_);
                double e = 0;
                levels::read_ed_level(lv, nbophu_, nsvu_, &e, &m_.eqfc.DERSU(1), &nq_.ICENT(1));
                const std::int32_t dom = dominant_band(nsvu_, nbu_, nq_.NCODNS, " !!! WRONG NUMBER OF UPPER BANDS");
                const auto it = wanted.find({h.j, std::string(species::kD2h.label(h.c)), std::string(species::kD2h.parity(h.p)), k});
                // Each list is ascending, so a first entry past the limit rules the whole level
                // out. The loop below stops at the first entry past it.
                if (it == wanted.end() || it->second.front() > lim) continue;
                // The mix_ largest sublevel percentages of this level go to top_ and are shared by
                // all its assignments.
                largest_percentages(nq_.ICENT, nsvu_, mix_, top_);
                for (std::int32_t o : it->second) {
                    if (o > lim) break;
                    nq_.FOUND(o) = 1;
                    m_.en.ENSUP(o) = e;
                    nq_.IPCSUP(o) = dom;
                    for (std::int32_t i = 1; i <= nbophu_; ++i) m_.der.DERSUP(o, i) = m_.eqfc.DERSU(i);
                    for (std::int32_t q = 1; q <= mix_; ++q) {
                        nq_.IPCSN(q, o) = top_.percent[static_cast<std::size_t>(q - 1)];
                        nq_.NUSVSU(q, o) = top_.sublevel[static_cast<std::size_t>(q - 1)];
                    }
                }
            }
        }
        fio::print(kProgressFmt, last_j, jmax_);
        report_not_found(kNotFoundUpperFmt);
    }

    // ---- variances of the fitted parameters
    void variances() { read_variances(m_.eqfc.VACO); }

    // ---- each retained assignment: prediction, weight, sums
    void sums() {
        auto& st = m_.statf;
        std::vector<double> d(static_cast<std::size_t>(nbfit_) + 1);
        for (std::int32_t o = 1; o <= nobs_; ++o) {
            const std::int32_t js = nq_.JOBST(o), ji = nq_.JOBS0T(o);
            const std::string branch = normal::branch_label(js, ji);
            const double ecalc = m_.en.ENSUP(o) - m_.en.ENINF(o);
            // DERV is the derivative of the position with respect to each operator: upper minus
            // lower where both levels carry the operator, and the upper derivative alone past
            // nbophl_.
            for (std::int32_t i = 1; i <= nbophl_; ++i) m_.derv.DERV(i) = m_.der.DERSUP(o, i) - m_.der.DERINF(o, i);
            for (std::int32_t i = nbophl_ + 1; i <= nbophu_; ++i) m_.derv.DERV(i) = m_.der.DERSUP(o, i);
            for (std::int32_t k = 1; k <= nbfit_; ++k) d[static_cast<std::size_t>(k)] = m_.derv.DERV(nq_.IXCL(k));
            double sdcal = 0.0;
            // v is d^T V d, using the lower triangle of VACO. With d = (1, 2), VACO(1,1) = 0.01,
            // VACO(2,2) = 0.04 and VACO(2,1) = -0.01, v = 0.01 + 0.16 - 0.04 = 0.13 and sdcal is
            // about 0.361.
            if (precision_) {
                double v = 0.0;
                for (std::int32_t k = 1; k <= nbfit_; ++k) {
                    const double dk = d[static_cast<std::size_t>(k)];
                    v += dk * dk * m_.eqfc.VACO(k, k);
                    for (std::int32_t mm = k + 1; mm <= nbfit_; ++mm)
                        v += 2.0 * dk * d[static_cast<std::size_t>(mm)] * m_.eqfc.VACO(mm, k);
                }
                // Huge derivatives or variances overflow the quadratic form.
                computed("VARIANCE OF THE CALCULATED POSITION", v, o);
                // Parameters redundant to working precision can leave the form below zero by rounding:
                // no precision to show then (-1).
                sdcal = v >= 0.0 ? std::sqrt(v) : -1.0;
            }
            const double sdtheo = theoretical_precision(js);
            // The observed value and its precision are divided by b_ into the energies' unit, so r
            // compares like with like. The listings multiply results back by b_.
            const double fobs = nq_.FOBST(o) / b_;
            double sdexp = fobs != 0.0 ? nq_.SDFOBT(o) / b_ : 0.0;
            // Only a '+' line with a nonzero observed value keeps its experimental precision. Any
            // other line is still listed but gets no weight, because used needs sdexp nonzero.
            if (m_.cas.FASOT(o).view() != "+") sdexp = 0.0;
            const double r = fobs - ecalc;
            const bool used = sdtheo * sdtheo + sdexp * sdexp > 1e-16 && sdexp != 0.0;
            if (used) {
                // Example: sdtheo 0.001 and sdexp 0.002 give w = 1/(1e-6 + 4e-6) = 200000. The
                // same weighted residual goes into band pair (u, l) and into the totals at (0, 0).
                const double w = 1.0 / (sdtheo * sdtheo + sdexp * sdexp);
                const std::int32_t u = nq_.IPCSUP(o), l = nq_.IPCINF(o);
                m_.grow_to(Limit::MXNIV, std::max(u, l));
                ++nfit_;
                ss0_ += w;
                ss1_ += w * r * r;
                for (const auto& [bu, bl] : {std::pair{u, l}, std::pair{0, 0}}) {
                    st.NFJ(js, bu, bl) += 1;
                    st.SMJ(js, bu, bl) += w * r;
                    st.SPOI(js, bu, bl) += w;
                    st.SPROR(js, bu, bl) += w * r * r;
                }
                // The fitted derivatives d[1..nbfit_] enter AS and YS with weight w and residual
                // r. check_sums below runs on the updated sums and names this assignment as the
                // place.
                normal::add_datum(nq_.AS, nq_.YS, d.data(), nbfit_, w, r);
            }
            write_listings(o, branch, ecalc, r, used ? sdexp : 0.0, sdtheo, sdcal);
            if (used) check_sums(nq_.AS, nq_.YS, [&] { return assignment_place(o); });
        }
    }

    // Where the values of assignment o come from: its transition in assignments.t, lower level first.
    std::string assignment_place(std::int32_t o) const {
        const auto [ji, ci, pi, ni, js, cs, ps, ns] = levels_of(o);
        return std::string(
            fio::trim(fio::format(kTransitionPlaceFmt, kAssignments, ji, ci, pi, ni, js, cs, ps, ns)));
    }
    // A value of assignment o computed from the level files, before it is written.
    void computed(std::string_view what, double v, std::int32_t o) {
        check_computed(run_.stopper(), what, v, [&] { return assignment_place(o); });
    }

    double theoretical_precision(std::int32_t j) const { return fenrik::theoretical_precision(prec_p_, prec_e_, j); }

    normal::LevelLabel label(std::int32_t j, const GText<1>& sym, const GText<1>& par, std::int32_t n,
                             std::int32_t o) const {
        return {j, sym(o).str(), par(o).str(), n};
    }

    // sdcal: the precision of the calculated position, -1 when its variance form has no square root.
    void write_listings(std::int32_t o, const std::string& branch, double ecalc, double r, double sdexp,
                        double sdtheo, double sdcal) {
        const normal::LevelLabel up = label(nq_.JOBST(o), nq_.SYOBST, nq_.PAOBST, nq_.NOBST(o), o);
        const normal::LevelLabel low = label(nq_.JOBS0T(o), nq_.SYOB0T, nq_.PAOB0T, nq_.NOBS0T(o), o);
        normal::PredictionLine p;
        p.fexp = nq_.FOBST(o);
        p.fmark = m_.cas.FASOT(o).str();
        p.unit = m_.cas.ISPT(o).str();
        p.code = m_.cas.NUOT(o).str();
        // Precisions and the residual are listed in thousandths of the file unit (b_ times 1000),
        // and the calculated position in the file unit. An sdcal of -1 is written as kNoPrecision.
        p.sdexp = sdexp * b_ * 1000.0;
        p.sdtheo = sdtheo * b_ * 1000.0;
        p.exp_calc = r * b_ * 1000.0;
        p.fcal = ecalc * b_;
        p.sdcal = sdcal >= 0.0 ? sdcal * b_ * 1000.0 : normal::kNoPrecision;
        // Huge energies overflow their difference; a huge precision overflows its unit.
        computed("CALCULATED POSITION", p.fcal, o);
        computed("OBSERVED MINUS CALCULATED POSITION", p.exp_calc, o);
        computed("THEORETICAL PRECISION", p.sdtheo, o);
        computed("EXPERIMENTAL PRECISION", p.sdexp, o);
        p.upper = up;
        p.eup = m_.en.ENSUP(o);
        p.top_sublevel = nq_.NUSVSU(1, o);
        p.top_percent = nq_.IPCSN(1, o);
        p.branch = branch;
        p.lower = low;
        normal::write_prediction_line(pred_, p);

        normal::MixLine x;
        x.unit = p.unit;
        x.fmark = p.fmark;
        x.fexp = p.fexp;
        x.fcal = p.fcal;
        x.exp_calc = p.exp_calc;
        x.branch = branch;
        x.lower = low;
        x.upper = up;
        normal::write_mix_line(mix_out_, x);
        // The mix listing gives every one of the mix_ kept upper sublevels with its percentage.
        std::vector<std::int32_t> subs, pcts;
        for (std::int32_t q = 1; q <= mix_; ++q) {
            subs.push_back(nq_.NUSVSU(q, o));
            pcts.push_back(nq_.IPCSN(q, o));
        }
        normal::write_percentages(mix_out_, subs, pcts);
    }

    // ---- totals: the sums of normal_eq.t, the count, the partial statistics
    void totals() {
        write_sums(nq_.AS, nq_.YS);
        fio::print(kFittedCountFmt, nfit_);
        statistics();
    }

    void statistics() {
        auto& st = m_.statf;
        fio::write(stat_, normal::kStatisticsTitleFmt);
        // TNEGL holds each J's theoretical precision in the file unit for the listing.
        for (std::int32_t j = 0; j <= jmax_; ++j) st.TNEGL[static_cast<std::size_t>(j)] = theoretical_precision(j) * b_;
        // Band pairs start at 1, so the all-band totals at index 0 are not listed. NCU, SPCU and
        // ECU accumulate count, weight and weighted squared residual over every J up to the one
        // indexed.
        for (std::int32_t k = 1; k <= nbu_; ++k)
            for (std::int32_t l = 1; l <= nbl_; ++l) {
                std::int32_t n = 0;
                double sp = 0.0, ec = 0.0;
                for (std::int32_t j = 0; j <= jmax_; ++j) {
                    const auto u = static_cast<std::size_t>(j);
                    n += st.NFJ(j, k, l);
                    sp += st.SPOI(j, k, l);
                    ec += st.SPROR(j, k, l);
                    st.NCU[u] = n;
                    st.SPCU[u] = sp;
                    st.ECU[u] = ec;
                }
                // A band pair with no used line over all J is left out; the jmax_ < 0 test keeps
                // the index in range.
                if (jmax_ < 0 || st.NCU[static_cast<std::size_t>(jmax_)] == 0) continue;
                normal::write_band_pair(stat_, st.NCU[static_cast<std::size_t>(jmax_)], nq_.CODNS(k).view(),
                                        nq_.CODNI(l).view());
                for (std::int32_t j = 0; j <= jmax_; ++j) {
                    if (st.NFJ(j, k, l) == 0) continue;
                    const auto u = static_cast<std::size_t>(j);
                    normal::StatisticsLine line;
                    line.j = j;
                    line.count = st.NFJ(j, k, l);
                    line.precision = st.TNEGL[u];
                    line.cumulative_count = st.NCU[u];
                    // Example: two lines of weight 1e6 with residuals 0.001 and -0.003 give SPOI
                    // 2e6, SMJ -2000 and SPROR 10. That is a mean of -0.001 and a partial value of
                    // sqrt(5e-6), about 0.00224, before scaling by b_. The cumulative value uses
                    // the same form on the sums up to this J.
                    line.partial = std::sqrt(st.SPROR(j, k, l) / st.SPOI(j, k, l)) * b_;
                    line.mean = st.SMJ(j, k, l) / st.SPOI(j, k, l) * b_;
                    line.cumulative = std::sqrt(st.ECU[u] / st.SPCU[u]) * b_;
                    normal::write_statistics_line(stat_, line);
                }
            }
    }

    // ---- end
    int finish() {
        // Files are closed before run_.finish, whose value is the exit status.
        close_files();
        return run_.finish();
    }

    mod_main_nqfrq& m_;
    mod_com_nqfrq& nq_;

    fio::TextReader pa_;
    // Band counts of the upper and lower sublevels, set in headers().
    std::int32_t nbu_ = 0, nbl_ = 0;
    std::int32_t nobs_ = 0;
    std::int32_t dominant_ = 0;
    // The largest sublevel percentages of the upper level being matched, filled again for each
    // level that has assignments.
    TopSublevels top_;
};

}  // namespace

int run_nq_frq(mod_main_nqfrq& m) {
    NqFrq r(m);
    return r.run();
}

}  // namespace vorn::fenrik
