/*
 * Shared pieces of the fit listings, built on the polyad matrix-element files, level files, moment
 * files and covariance of the fit tables. read_polyad_head skips fixed records to reach each
 * polyad's sublevel texts and operator count, which write_polyad_blocks copies into every open
 * listing. LevelFile is read in order: head, then per block a J, C, P, N header followed by three
 * records per level. MomentFile gives the count on its first record, then eight-integer pair
 * headers each followed by pair records. ListedCovariance indexes one parameter part once in
 * build, then turns per-parameter derivatives into a variance through the fit's covariance matrix.
 */
#include "packages/Fenrik/prog/ssp/listings/fit_listings.hpp"

#include <cmath>

#include "common/fio/format.hpp"
#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/profile.hpp"
#include "common/frame/run.hpp"
#include "common/fit/fit_tables.hpp"
#include "common/param/param_block.hpp"
#include "common/units/constants.hpp"
#include "packages/Fenrik/prog/ssp/fit/fit_eval.hpp"
#include "packages/Fenrik/prog/ssp/levels/fit_levels.hpp"

namespace vorn::fenrik::listing {

namespace {

// Width of a sublevel text taken from its record.
constexpr std::size_t kSublevelText = 99;
constexpr int kName = 120;
constexpr std::string_view kOpeningElements = "(' !!! ERROR OPENING MATRIX ELEMENT FILE : ',A)";
constexpr std::string_view kOpeningMoments = "(' !!! ERROR OPENING TRANSITION MOMENT FILE : ',A)";
constexpr std::string_view kOpeningParameters = "(' !!! ERROR OPENING PARAMETER FILE : ',A)";
constexpr std::string_view kShort = "(' !!! UNEXPECTED EOF IN ',A)";
constexpr std::string_view kReading = "(' !!! ERROR READING ',A)";

}  // namespace

// Error messages show the file name padded to 120 characters.
std::string name_field(const std::string& name) { return fio::pad(name, kName); }

// Spectrum unit code: 'M' and 'G' take the constants' factors, any other code keeps 1.
double unit_factor(char ispt) {
    if (ispt == 'M') return units::kMhzPerWavenumber;
    if (ispt == 'G') return units::kGhzPerWavenumber;
    return 1.0;
}

// Skips nniv + 8 records, then reads the sublevel count; e.g. nniv = 3 skips 11 and reads the
// count from the 12th. One record more is skipped before the texts and four after them, before the
// operator count.
PolyadHead read_polyad_head(const mod_main_lsqopt& m, std::int32_t p, const Stop& stop) {
    const auto& xp = m.xpoly;
    const std::size_t i = static_cast<std::size_t>(p);
    const std::string name = ha_name(FitPolyad{xp.cpol[i], xp.cdev[i], xp.nniv[i], xp.jmax[i]});
    fio::RecordReader in;
    if (!in.open(name)) stop.print(kOpeningElements, name_field(name));
    fio::Record r;
    // Every read reuses the one record r; an end of file here stops with the unexpected-EOF
    // message.
    auto next = [&]() -> fio::Record& {
        if (!in.next(r)) stop.print(kShort, name);
        return r;
    };
    return reading_or(
        [&] {
            PolyadHead h;
            // The count runs in 64 bits so that nniv + 8 cannot overflow.
            for (std::int64_t k = 0; k < static_cast<std::int64_t>(xp.nniv[i]) + 8; ++k) next();
            h.nsv = next().i32();
            if (h.nsv < 0) stop.print(kReading, name);
            next();
            for (std::int32_t s = 1; s <= h.nsv; ++s) h.texts.push_back(next().text(kSublevelText));
            for (int k = 0; k < 4; ++k) next();
            h.nboph = next().i32();
            return h;
        },
        [&] { stop.print(kReading, name); });
}

void write_polyad_block(fio::TextWriter& w, char cpol, const PolyadHead& h) {
    fio::write(w, "(A)", std::string("P") + cpol + "    POLYAD ***********************************");
    fio::write(w, "()");
    fio::write(w, "(I4,' VIBRATIONAL SUBLEVEL(S)')", h.nsv);
    for (const std::string& t : h.texts) fio::write(w, "(A)", t);
    fio::write(w, "()");
    fio::write(w, "(I4,' HAMILTONIAN OPERATOR(S)')", h.nboph);
    fio::write(w, "()");
}

// One stop labelled XWF, built on first use and shared by every caller.
const Stop& xwf_stop() {
    static const Stop xwf("XWF");
    return xwf;
}

// The name is printed before the open, so it also appears when the open fails and stops.
void open_listing(fio::TextWriter& w, const std::string& name, const Stop& stop) {
    fio::print("(' >> ',A)", name);
    if (!w.open(name)) stop({" !!! ERROR OPENING " + name + " FILE"});
}

void close_listing(fio::TextWriter& w, const Stop& stop) {
    // The name is taken before closing so that the message can still give it.
    const std::string name = w.name();
    if (!w.close()) stop({" !!! ERROR WRITING " + name});
}

void write_polyad_blocks(const mod_main_lsqopt& m, const std::vector<fio::TextWriter*>& ws, const ListingCalls& calls,
                         const Stop& stop) {
    // Per polyad the head is read once and written to every listing before calls.xeigvl(p) runs
    // for that polyad.
    for (std::int32_t p = 1; p <= m.xpoly.nbpol; ++p) {
        const PolyadHead h = read_polyad_head(m, p, stop);
        for (fio::TextWriter* w : ws) write_polyad_block(*w, m.xpoly.cpol[static_cast<std::size_t>(p)], h);
        calls.xeigvl(p);
    }
}

// Fixed-width label: e.g. cpol '2' and '0' with polarizability "R111" give "P2mP0 pol R111";
// without polarizability the last nine characters are blanks.
std::string transition_label(const mod_main_lsqopt& m, std::int32_t t, bool pol, std::string_view polst) {
    const auto& xt = m.xtran;
    std::string s = "P";
    s += m.xpoly.cpol[static_cast<std::size_t>(xt.INPS(t))];
    s += "mP";
    s += m.xpoly.cpol[static_cast<std::size_t>(xt.INPI(t))];
    s += pol ? " pol " : "     ";
    s += pol ? fio::pad(polst, 4) : std::string(4, ' ');
    return s;
}

void write_transition_header(fio::TextWriter& w, const std::string& label, std::int32_t count) {
    fio::write(w, "()");
    fio::write(w, "(A)", label + " TRANSITION **********************");
    fio::write(w, "()");
    fio::write(w, "(I8,' ASSIGNMENTS FOR THIS TRANSITION',/)", count);
}

void write_percentage_count(fio::TextWriter& w, std::int32_t n) {
    fio::write(w, "(I4,' GREATEST VIBRATIONAL PERCENTAGE(S)',/)", n);
}

void write_position_header(fio::TextWriter& w) {
    fio::write(w, "()");
    fio::write(w, "(A)", "* POSITION :");
    fio::write(w, "(A)",
               std::string("      FEXP       CODE   SDEXP  SDTHEO  EXP-CALC      ") +
                   "FCAL      SDCAL  ( J C    N      E  )SUP         ...." + " ASSIGNMENT  ....");
}

// FPARA(entry) trimmed, "_adj" appended, padded to 120; the caller trims again before opening.
std::string adjusted_name(const mod_main_lsqopt& m, std::int32_t entry) {
    return fio::pad(std::string(fio::trim(m.xtran.FPARA(entry).view())) + "_adj", kName);
}

// The adjusted file of entry ITRHT(0) is copied through param::ioaas_; framed puts an empty line
// before it and "(/)" after it.
void copy_adjusted_hamiltonian(const mod_main_lsqopt& m, fio::TextWriter& w, const Stop& stop, bool framed) {
    const std::string name = adjusted_name(m, m.xtran.ITRHT(0));
    fio::TextReader in;
    if (!in.open(std::string(fio::trim(name)))) stop.print(kOpeningParameters, name);
    if (framed) fio::write(w, "()");
    param::ioaas_(in, w, m.xpara, param::Shape::of(param::Layout::of(Package::Fenrik)), xwf_stop());
    in.close();
    if (framed) fio::write(w, "(/)");
}

// n times, the greatest percentage not yet chosen; the >= sends ties to the higher sublevel. E.g.
// pct {40, 60, 40}, n = 2: nusv {2, 3}, ipc {60, 40}. Once every sublevel is chosen, best_s stays
// 0 and both outputs get 0. nusv and ipc must hold n entries.
void greatest(const std::vector<std::int32_t>& pct, std::int32_t n, std::int32_t* nusv, std::int32_t* ipc) {
    const auto nsv = static_cast<std::int32_t>(pct.size());
    std::vector<bool> chosen(pct.size() + 1, false);
    for (std::int32_t e = 0; e < n; ++e) {
        std::int32_t best = 0, best_s = 0;
        for (std::int32_t s = 1; s <= nsv; ++s) {
            if (chosen[static_cast<std::size_t>(s)]) continue;
            if (pct[static_cast<std::size_t>(s - 1)] >= best) {
                best = pct[static_cast<std::size_t>(s - 1)];
                best_s = s;
            }
        }
        chosen[static_cast<std::size_t>(best_s)] = true;
        nusv[e] = best_s;
        ipc[e] = best;
    }
}

// PNEG(t) times J to the power IMEGA(t); IMEGA 0 leaves PNEG alone. E.g. PNEG 0.001, IMEGA 2, J =
// 10 give 0.1.
double theoretical(const mod_main_lsqopt& m, std::int32_t t, std::int32_t j) {
    const std::int32_t imega = m.xtran.IMEGA(t);
    return m.xtran.PNEG(t) * (imega == 0 ? 1.0 : std::pow(static_cast<double>(j), imega));
}

// Twelve characters from columns 12, 19, ..., 89 of the text into the first twelve places of a
// 20-blank key; columns past the text's end stay blank.
std::string band_key(const std::string& text) {
    std::string key(20, ' ');
    for (std::size_t i = 0; i < 12; ++i) {
        const std::size_t pos = 11 + 7 * i;  // columns 12, 19, ..., 89
        if (pos < text.size()) key[i] = text[pos];
    }
    return key;
}

// ---- LevelFile

void LevelFile::open(const std::string& name) {
    name_ = name;
    // An open failure stops with the padded name.
    if (!in_.open(name)) stop_.print(kOpeningElements, name_field(name));
}

void LevelFile::short_header() const { stop_.print(kShort, name_); }
void LevelFile::read_error() const { stop_.print(kReading, name_); }

// The level file's head holds the sublevel count, one text per sublevel and the operator count,
// with nothing skipped; negative counts stop.
void LevelFile::head() {
    reading_or(
        [&] {
            if (!in_.next(rec_)) short_header();
            nsv_ = rec_.i32();
            if (nsv_ < 0) read_error();
            texts_.clear();
            for (std::int32_t s = 1; s <= nsv_; ++s) {
                if (!in_.next(rec_)) short_header();
                texts_.push_back(rec_.text(kSublevelText));
            }
            if (!in_.next(rec_)) short_header();
            nboph_ = rec_.i32();
            if (nboph_ < 0) read_error();
        },
        [&] { read_error(); });
}

// A clean end of file gives false; a negative level count N stops.
bool LevelFile::block(std::int32_t& j, std::int32_t& c, std::int32_t& p, std::int32_t& n) {
    const bool found = reading_or(
        [&] {
            if (!in_.next(rec_)) return false;
            j = rec_.i32();
            c = rec_.i32();
            p = rec_.i32();
            n = rec_.i32();
            return true;
        },
        [&] { read_error(); });
    if (found && n < 0) read_error();
    return found;
}

fio::Record& LevelFile::next_or_eof() {
    // An end of file inside a level stops with the eof_ message.
    if (!reading_or([&] { return in_.next(rec_); }, [&] { read_error(); })) stop_({eof_});
    return rec_;
}

// Three records per level: energy, nboph derivatives, nsv percentages. The derivative record is
// read even when deri is null, so the file position stays right; nboph must be set by head first.
double LevelFile::level(double* deri, std::vector<std::int32_t>& pct) {
    return reading_or(
        [&] {
            const double e = next_or_eof().f64();
            fio::Record& d = next_or_eof();
            if (deri != nullptr)
                for (std::int32_t op = 0; op < nboph_; ++op) deri[op] = d.f64();
            fio::Record& r = next_or_eof();
            pct.resize(static_cast<std::size_t>(nsv_));
            for (std::int32_t s = 0; s < nsv_; ++s) pct[static_cast<std::size_t>(s)] = r.i32();
            return e;
        },
        [&] { read_error(); });
}

void LevelFile::skip_levels(std::int32_t n) {
    // Three records per level; 64-bit count against overflow.
    for (std::int64_t k = 0; k < 3LL * n; ++k) next_or_eof();
}

void LevelFile::back(std::int64_t n) {
    // Steps back n records, e.g. 3 per level to reread levels.
    for (std::int64_t k = 0; k < n; ++k) in_.backspace();
}

// ---- MomentFile

void MomentFile::read_error() const { stop_.print(kReading, name_); }

// Returns the integer on the file's first record; an empty file stops.
std::int32_t MomentFile::open(const std::string& name) {
    name_ = name;
    if (!in_.open(name)) stop_.print(kOpeningMoments, name_field(name));
    return reading_or(
        [&] {
            if (!in_.next(rec_)) stop_.print(kShort, name_);
            return rec_.i32();
        },
        [&] { read_error(); });
}

// Eight integers per header; h[3] and h[7] are the two level counts, and a negative one stops. A
// clean end of file gives false.
bool MomentFile::pair_header(std::int32_t (&h)[8]) {
    const bool found = reading_or(
        [&] {
            if (!in_.next(rec_)) return false;
            for (std::int32_t& v : h) v = rec_.i32();
            return true;
        },
        [&] { read_error(); });
    if (found && (h[3] < 0 || h[7] < 0)) read_error();
    return found;
}

// Within a block pair an end of file always stops.
fio::Record& MomentFile::pair() {
    if (!reading_or([&] { return in_.next(rec_); }, [&] { read_error(); }))
        stop_({" !!! DIPOLE MOMENT FILE => UNEXPECTED EOF"});
    return rec_;
}

// ---- ListedCovariance

void ListedCovariance::build(const mod_main_lsqopt& m, std::int32_t part) {
    // Positions 1..count within the part: ICNTRL above 1 marks a listed parameter, 2 or 4 a fitted
    // one. offset_ places the fitted ones in COV.
    const auto& xp = m.xpara;
    part_ = part;
    count_ = xp.NBOHT.at(part);
    offset_ = xp.INXPHT.at(part);
    const std::int32_t first = xp.INPHT.at(part);
    listed_.clear();
    fitted_.clear();
    for (std::int32_t i = 1; i <= count_; ++i) {
        const std::int32_t s = xp.ICNTRL(first + i);
        if (s > 1) listed_.push_back(i);
        if (s == 2 || s == 4) fitted_.push_back(i);
    }
}

double ListedCovariance::variance(const mod_main_lsqopt& m, const std::vector<double>& d) const {
    // With nothing fitted the variance is 0.
    if (fitted_.empty()) return 0.0;
    std::vector<double> g(static_cast<std::size_t>(count_), 0.0);
    // d holds one derivative per listed parameter, in listing order, and must have that many
    // entries; the rest of g stays 0 before chain_dependents.
    for (std::size_t a = 0; a < listed_.size(); ++a) g[static_cast<std::size_t>(listed_[a] - 1)] = d[a];
    chain_dependents(m, part_, g.data());
    const auto& cov = m.xpara.COV;
    const auto nf = static_cast<std::int32_t>(fitted_.size());
    double q = 0.0;
    // g^T COV g over the fitted parameters, reading only entries with row >= column and doubling
    // the off-diagonal ones. E.g. g = (1, 2), variances 1 and 4, covariance 0.5: 1 + 16 +
    // 2*1*2*0.5 = 19.
    for (std::int32_t r = 1; r <= nf; ++r) {
        const double gr = g[static_cast<std::size_t>(fitted_[static_cast<std::size_t>(r - 1)] - 1)];
        q += gr * gr * cov(offset_ + r, offset_ + r);
        for (std::int32_t s = r + 1; s <= nf; ++s)
            q += 2.0 * gr * g[static_cast<std::size_t>(fitted_[static_cast<std::size_t>(s - 1)] - 1)] * cov(offset_ + s, offset_ + r);
    }
    return q;
}

}  // namespace vorn::fenrik::listing
