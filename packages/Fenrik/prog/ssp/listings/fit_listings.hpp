// The prediction and statistics listings that a least-squares fit writes at its end, with the fitted
// parameters:
//
//   xwf_   f_prediction.t, f_statistics.t, f_prediction_mix.t: every selected frequency assignment
//          against the model, standard deviations per pair of vibrational bands and per upper J, and
//          the greatest sublevel percentages of every upper level;
//   xwfa_  f_prediction_dip.t and/or f_prediction_pol.t: every line that the dipole or polarizability
//          selection rules allow, assigned or calculated, with the calculated precision of its position;
//   xws_   s_prediction.t, s_prediction_mix.t, s_statistics.t: the same for the intensity assignments,
//          with the predicted strength of every other line at 296 K.
//
// They rediagonalize every polyad and recompute the moments through the fit-time routines they are
// given (ListingCalls), then read the fit level files XED_P<c>_ and the moment files XMOMC_<ctr> and
// XTRO_<ctr> back.
//
//     vorn::fenrik::ListingCalls calls;
//     calls.xeigvl = [&](std::int32_t p) { ... xeigvl_ of polyad p, XVP_ when m.xfonc.NBSOBZ != 0 ... };
//     calls.xmomc = [&](std::int32_t t) { ... };   // xwfa_
//     calls.xtro = [&](std::int32_t t) { ... };    // xws_
//     if (m.xfonc.NBFOBZ > 0) vorn::fenrik::xwf_(m, calls);
//
// Stops: " !!! ..." lines, then " !!! XWF    : STOP ON ERROR" (" !!! XWFA   : ...", " !!! XWS    : ...")
// and an empty line. Levels within one polyad are read from two readers of the same level file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/fio/records.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/stop.hpp"
#include "packages/Fenrik/prog/mod/mod_main_lsqopt.hpp"

namespace vorn::fenrik {

// The fit-time routines that the listings call; each rewrites its fit file.
struct ListingCalls {
    std::function<void(std::int32_t p)> xeigvl;  // polyad p: XED_P<c>_, and XVP_P<c>_ when NBSOBZ != 0
    std::function<void(std::int32_t t)> xmomc;   // trans entry t: XMOMC_<ctr>
    std::function<void(std::int32_t t)> xtro;    // trans entry t: XTRO_<ctr>
};

void xwf_(mod_main_lsqopt& m, const ListingCalls& calls);
void xwfa_(mod_main_lsqopt& m, const ListingCalls& calls);
void xws_(mod_main_lsqopt& m, const ListingCalls& calls);

namespace listing {

inline constexpr std::string_view kDataLine =
    "(F13.6,2X,2A,2F7.3,F11.3,F13.6,F8.3,I5,1X,2A,I3,F13.6,I3,I4,'%',2X,A,1X,2(I3,1X,2A,I3,1X))";
inline constexpr std::string_view kPairs = "((10X,20(2I4,'%')))";
inline constexpr double kCap = 9999.999;  // thousandths of the unit
inline constexpr double kRelativeCap = 999.999;  // percent

// Printing factor of a unit flag: "M" MHz, "G" GHz, else cm-1.
double unit_factor(char ispt);

// The header of a polyad's Hamiltonian matrix-element file, as the listings print it.
struct PolyadHead {
    std::int32_t nsv = 0;
    std::vector<std::string> texts;  // 99 characters each
    std::int32_t nboph = 0;
};
PolyadHead read_polyad_head(const mod_main_lsqopt& m, std::int32_t p, const Stop& stop);
void write_polyad_block(fio::TextWriter& w, char cpol, const PolyadHead& h);

// A listing opened for writing after its " >> <name>" line; " !!! ERROR OPENING <name> FILE" when it
// cannot be. Closed (it takes its name at the normal end of the run), or " !!! ERROR WRITING <name>".
void open_listing(fio::TextWriter& w, const std::string& name, const Stop& stop);
void close_listing(fio::TextWriter& w, const Stop& stop);

// The polyad blocks of every polyad into each listing, each polyad rediagonalized (calls.xeigvl) after
// its block is written.
void write_polyad_blocks(const mod_main_lsqopt& m, const std::vector<fio::TextWriter*>& ws, const ListingCalls& calls,
                         const Stop& stop);

// "P2mP0 pol R111" or "P2mP0         ".
std::string transition_label(const mod_main_lsqopt& m, std::int32_t t, bool pol, std::string_view polst);
void write_transition_header(fio::TextWriter& w, const std::string& label, std::int32_t count);
void write_percentage_count(fio::TextWriter& w, std::int32_t n);
// An empty line, "* POSITION :", the column-header line.
void write_position_header(fio::TextWriter& w);

// The stop of the frequency listings, " !!! XWF    : STOP ON ERROR". The copy of the adjusted Hamiltonian
// parameter file stops under it whichever listing makes the copy.
const Stop& xwf_stop();

// The adjusted Hamiltonian parameter file copied into a listing: an empty line, its header and fitted
// operators, two empty lines (xws_ writes its own lines around the copy). A file that cannot be opened
// stops through `stop`; a copy that ends early through xwf_stop().
std::string adjusted_name(const mod_main_lsqopt& m, std::int32_t entry);
void copy_adjusted_hamiltonian(const mod_main_lsqopt& m, fio::TextWriter& w, const Stop& stop, bool framed);

// The greatest sublevel percentages of a level: entries 1..n, each the sublevel with the greatest
// percentage not chosen before, ties to the higher sublevel. nusv and ipc receive n values.
void greatest(const std::vector<std::int32_t>& pct, std::int32_t n, std::int32_t* nusv, std::int32_t* ipc);

// Theoretical precision of a position: pneg * J^imega (pneg alone when imega is 0).
double theoretical(const mod_main_lsqopt& m, std::int32_t t, std::int32_t j);

// The minimum of a number of thousandths (or of percent) and its cap; a negative value unchanged.
inline double capped(double v, double cap = kCap) { return v < cap ? v : cap; }

// Level code J*100 + C*10 + P.
inline std::int32_t level_code(std::int32_t j, std::int32_t c, std::int32_t p) { return j * 100 + c * 10 + p; }

// A fit level file XED_P<c>_ read forward: its header, then blocks and their levels.
class LevelFile {
public:
    // eof: the line printed when the file ends inside a level (" !!! UPPER LEVEL FILE => ...").
    LevelFile(const Stop& stop, std::string eof) : stop_(stop), eof_(std::move(eof)) {}
    // " !!! ERROR OPENING MATRIX ELEMENT FILE : <name>" when it cannot be opened.
    void open(const std::string& name);
    void close() { in_.close(); }
    const std::string& name() const { return name_; }
    // NSV, the NSV sublevel texts, the operator count. A short header stops with a line naming the file.
    void head();
    std::int32_t nsv() const { return nsv_; }
    std::int32_t nboph() const { return nboph_; }
    const std::vector<std::string>& texts() const { return texts_; }
    // The next block header; false at the end of the file.
    bool block(std::int32_t& j, std::int32_t& c, std::int32_t& p, std::int32_t& n);
    // One level: its energy, its derivatives (into deri when given, NBOPH values) and its NSV
    // percentages. The end of the file here stops with the eof line.
    double level(double* deri, std::vector<std::int32_t>& pct);
    // Skips n levels (3 records each); the end of the file stops with the eof line.
    void skip_levels(std::int32_t n);
    // Steps back n records.
    void back(std::int64_t n);

private:
    fio::Record& next_or_eof();
    [[noreturn]] void short_header() const;
    [[noreturn]] void read_error() const;

    const Stop& stop_;
    std::string eof_;
    std::string name_;
    fio::RecordReader in_;
    fio::Record rec_;
    std::int32_t nsv_ = 0, nboph_ = 0;
    std::vector<std::string> texts_;
};

// The band keys of a polyad's sublevel texts: key[s] of sublevel s (1-based) and band[s] its band
// number; a key that differs from that of the most recent band opens a new band.
std::string band_key(const std::string& text);

// Moment files XMOMC_<ctr> / XTRO_<ctr> read forward.
class MomentFile {
public:
    explicit MomentFile(const Stop& stop) : stop_(stop) {}
    // " !!! ERROR OPENING TRANSITION MOMENT FILE : <name>" when it cannot be opened; the first record
    // (the operator count) is read.
    std::int32_t open(const std::string& name);
    void close() { in_.close(); }
    // The next block-pair header (8 integers); false at the end of the file.
    bool pair_header(std::int32_t (&h)[8]);
    // The next level-pair record; the end of the file stops with " !!! DIPOLE MOMENT FILE => UNEXPECTED EOF".
    fio::Record& pair();

private:
    [[noreturn]] void read_error() const;
    const Stop& stop_;
    std::string name_;
    fio::RecordReader in_;
    fio::Record rec_;
};

// The 120-character name field of the messages.
std::string name_field(const std::string& name);

// Calculated precision of a combination of listed parameters of one part (0: H, t: transition type t):
// the derivatives with respect to the listed parameters (state above 1) carried to the fitted ones by
// the chain rule of the fit's Jacobian (a dependent parameter through its dependency row), then
// q = g' C g with C the rows of cov of the part's fitted parameters (INXPHT(part) + their rank).
class ListedCovariance {
public:
    void build(const mod_main_lsqopt& m, std::int32_t part);
    // The listed parameters, positions within the part (1-based), ascending.
    const std::vector<std::int32_t>& listed() const { return listed_; }
    // q for derivatives d (d[a] of listed parameter a).
    double variance(const mod_main_lsqopt& m, const std::vector<double>& d) const;

private:
    std::int32_t part_ = 0, count_ = 0, offset_ = 0;
    std::vector<std::int32_t> listed_;
    std::vector<std::int32_t> fitted_;  // positions within the part of the fitted parameters, by rank
};

}  // namespace listing

}  // namespace vorn::fenrik
