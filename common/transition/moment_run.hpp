// The transition-moment run shared by the moment program of the C3v package and the moment-derivative
// program of the D2h package: the control file, the parameter blocks and sublevel lists copied to the
// output, and the main loop that reads the upper eigenvector file and the matrix-element file in step,
// caches the lower blocks of the J window, and writes one block-pair header and one record per level
// pair.
//
// What the two programs differ in is a MomentForm: the block key (J, C) or (J, C, P), the text widths,
// whether energy records carry level codes, how many integers open a coefficient record and an operator
// record, the cache-slot rule, the file prefixes and messages. The level-pair record itself is the
// program's: a class derived from MomentRun writes it from the operator moments X_p of the pair.
//
//     class Momc : public vorn::transition::MomentRun {
//         ...
//         void level_pair(std::int32_t i, std::int32_t j, const PairMoment& m) override {
//             fio::RecordBuilder r;
//             out().write(r.i32(i).i32(j).i32(...).i32(...).f64(m.tm));
//         }
//     };
//     int body() { mod_main_momc m; Momc run(m); return run.run(); }
//
// Inputs are opened and checked before the output is created, so that a run that fails at an input
// leaves an earlier output file as it was; every index and count read from a file is checked before
// it indexes an array.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/elements/mod_com_pa.hpp"
#include "common/fio/records.hpp"
#include "common/frame/module.hpp"
#include "common/frame/run.hpp"
#include "common/names/file_names.hpp"
#include "common/param/copiers.hpp"
#include "common/transition/blocks.hpp"
#include "common/transition/mod_com_momc.hpp"
#include "common/transition/record_input.hpp"

namespace vorn::transition {

// Polarization state of a polarizability run: the factors of the isotropic and anisotropic sums.
struct Polarization {
    std::string_view state;
    double f_iso;
    double f_aniso;
};

// The three states "R111", "R110", "R001"; nullptr for any other 4-character text.
const Polarization* polarization(std::string_view state);

struct MomentForm {
    std::string_view name;            // upper-case program name: banner, stop line, J line
    int species;                      // symmetry species per J (C = 1..species)
    int parities;                     // parities per species (P = 1..parities); 1: no parity index
    bool level_codes;                 // an energy record holds (energy, level code) pairs
    int coefficient_codes;            // integers that open a coefficient record
    int caption_width;                // text of a sublevel count record of the matrix-element file
    int sublevel_width;               // sublevel texts
    std::array<int, 2> operator_ints; // integers of an operator record: dipole, polarizability
    std::array<int, 2> cleared_slots; // cache slots cleared per upper J: dipole, polarizability
    // The file written: names::transition_moments (TR_, TP_) or names::moment_derivatives (TD_, TA_).
    std::string (*output_file)(names::Operator op, std::string_view upper, std::string_view lower,
                               std::string_view order);
    std::string_view jc_error;        // " !!! J,C ERROR"
    param::Member iopbb0, iopab, iopba0;
    // Cache slot of a lower block: w = J'' - J' + dJ (0..2 dJ), species c, parity p; 1..slots.
    int (*slot)(int w, int c, int p);

    // Integers of a block header (J, C [, P], N).
    int header_ints() const { return parities > 1 ? 4 : 3; }
    // The blocks of the eigenvector files.
    BlockLayout blocks() const { return {species, parities, level_codes, coefficient_codes}; }
};

// The moment of one level pair: the operator moments X_p (unweighted, p = 1..NBOPT), the isotropic and
// anisotropic sums and the moment TM (dipole: the signed sum; polarizability: sqrt(S_iso^2 + S_aniso^2)).
struct PairMoment {
    const double* x;  // x[p - 1] = X_p
    double tm = 0.0;
    double s_iso = 0.0;
    double s_aniso = 0.0;
};

// The operator moments of every level pair of a block pair, upper level outermost:
//   X_p(i', j) = sum_b [ sum_a DIP(a, b, q, p) TK(a, i') ] TL(b, j),
// each inner sum over the upper basis index formed once per (b, i') and used for every lower level j;
// sums accumulated from 0 in index order. emit(i', j, x) receives x[p - 1] = X_p.
template <class Emit>
void operator_moments(const mod_com_momc& mc, int q, std::int32_t nu, std::int32_t nl, std::int32_t nbopt,
                      Emit&& emit) {
    const std::int64_t lds = mc.DIP.extent(1), ldi = mc.DIP.extent(2);
    const std::int64_t ldk = mc.TK.extent(1), ldl = mc.TL.extent(1);
    const double* dip = mc.DIP.data();
    const double* tk = mc.TK.data();
    const double* tl = mc.TL.data();
    const std::int64_t ops = nbopt > 0 ? nbopt : 0;
    std::vector<double> u(static_cast<std::size_t>(nl) * static_cast<std::size_t>(ops));
    std::vector<double> x(static_cast<std::size_t>(ops) + 1);
    for (std::int32_t i = 1; i <= nu; ++i) {
        const double* tki = tk + (i - 1) * ldk;
        for (std::int64_t p = 0; p < ops; ++p) {
            const double* dp = dip + ((p * 5 + (q - 1)) * ldi) * lds;
            for (std::int32_t b = 0; b < nl; ++b) {
                const double* col = dp + b * lds;
                double s = 0.0;
                for (std::int32_t a = 0; a < nu; ++a) s += col[a] * tki[a];
                u[static_cast<std::size_t>(p * nl + b)] = s;
            }
        }
        for (std::int32_t j = 1; j <= nl; ++j) {
            const double* tlj = tl + (j - 1) * ldl;
            for (std::int64_t p = 0; p < ops; ++p) {
                const double* up = u.data() + p * nl;
                double s = 0.0;
                for (std::int32_t b = 0; b < nl; ++b) s += up[b] * tlj[b];
                x[static_cast<std::size_t>(p)] = s;
            }
            emit(i, j, x.data());
        }
    }
}

class MomentRun {
public:
    MomentRun(const MomentForm& form, GrowthModule& growth, mod_com_momc& mc, mod_com_pa& pa);
    virtual ~MomentRun() = default;
    MomentRun(const MomentRun&) = delete;
    MomentRun& operator=(const MomentRun&) = delete;

    // The whole run; returns the exit status of a normal end (a stop ends the process through the
    // stop path).
    int run();

protected:
    // Writes the record of level pair (i', j) of the current block pair to out().
    virtual void level_pair(std::int32_t i, std::int32_t j, const PairMoment& m) = 0;

    fio::RecordWriter& out() { return out_; }
    bool polarizability() const { return pol_; }
    const Polarization& factors() const { return *factors_; }
    mod_com_momc& mc() { return mc_; }
    mod_com_pa& pa() { return pa_; }
    // A value of the record of level pair (i', j) that is not finite (huge elements, coefficients or
    // parameters overflow the sums) stops the run, naming the matrix-element file and the two levels.
    void check_record_value(std::string_view what, double value, std::int32_t i, std::int32_t j) const;

private:
    void read_control();
    void name_files();
    void open_files();
    void copy_header();
    void scratch_copy();
    void matrix_header();
    void upper_j(std::int32_t jk);
    void fill_cache(std::int32_t jk);
    void upper_block(std::int32_t jk, std::int32_t ck, std::int32_t pk);
    void block_pair(std::int32_t jk, const BlockKey& up, std::int32_t jl);
    void moments(const BlockKey& up, const BlockKey& lo, int q);

    // Record reading.
    bool block_header(RecordInput& in, BlockKey& b);
    void read_block(RecordInput& in, const BlockKey& b, bool upper, std::string_view eof);

    const MomentForm& form_;
    GrowthModule& growth_;
    mod_com_momc& mc_;
    mod_com_pa& pa_;
    RunFrame run_;

    std::string w1_, w2_, w3_, w4_, w5_;
    std::string param_name_;
    std::int32_t jmax_ = 0;
    bool pol_ = false;
    const Polarization* factors_ = nullptr;
    int dj_ = 1;
    std::int32_t nlev_up_ = 0, nlev_low_ = 0;
    bool intra_ = false;
    std::string lower_name_, upper_name_, matrix_name_, output_name_;

    RecordInput lower_{run_.stopper()}, upper_{run_.stopper()}, matrix_{run_.stopper()};
    BlockKey pair_up_, pair_lo_;  // the block pair whose moments are being written
    fio::TextReader param_;
    fio::RecordWriter out_;
};

}  // namespace vorn::transition
