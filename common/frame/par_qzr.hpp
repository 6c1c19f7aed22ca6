// mod_par_qzr: the size limits of the growable array families.
//
// Each limit is the current capacity of the arrays it sizes. It starts at its initial value (1, except
// MXNPV 111 and MXKCO 3) and only grows, through mod_alloc::mxres, by the growth module of the program
// (see common/frame/module.hpp). The limits live in one program-wide object, `mod_par_qzr`.
//
// Which limits a program carries depends on its package: `carries(package, limit)`. The object holds every
// limit so that one layout serves all packages; a growth module bound to a package refuses arrays sized
// by a limit its package does not carry, so a program of package P uses exactly the set of P.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "common/frame/profile.hpp"

namespace vorn {

enum class Limit : int {
    MXSNV,   // vibrational sublevels
    MXSNEV,  // vibronic sublevels (Brunzel)
    MXSNB,   // sublevels of one vibrational level
    MXOPVH,  // vibrational Hamiltonian operators
    MXOPVT,  // vibrational transition operators
    MXOPH,   // Hamiltonian operators (parameters)
    MXOPT,   // transition operators (parameters)
    MXOPR,   // rotational and electronic operator lists of the model builders
    MXOCV,   // operator codes of one pair of vibrational sublevels, before sorting
    MXEMR,   // reduced matrix elements of one vibrational operator
    MXELMH,  // non-zero Hamiltonian matrix elements of one block
    MXELMT,  // non-zero transition-operator elements of one block pair
    MXELMD,  // operator elements read for a diagonalization
    MXDIMS,  // dimension of the upper (or only) block
    MXDIMI,  // dimension of the lower block
    MXNIV,   // vibrational levels of a polyad
    MXNCR,   // rotational labels of one J
    MXENI,   // lower-level energies kept
    MXOBS,   // observations (assignments)
    MXNTRA,  // lines held by the profile program
    MXNPV,   // points of the Voigt profile table (starts at 111)
    MXNMI,   // points of the apparatus function
    MXNLF,   // line files of the profile program
    MXNBES,  // fine-step ruvazium buffer
    MXK,     // rotational coefficient table of enelem
    MXKLI,   // K-coefficient table of alform
    MXKCO,   // K-coefficient table of alform (starts at 3)
    MXODK,   // coefficient table
    MXDK,    // coefficient table
    MXATR,   // transitions of a fit
    MXATRT,  // transition types of a fit
    NBLMAX,  // assignment lines held
};

inline constexpr int kLimitCount = static_cast<int>(Limit::NBLMAX) + 1;

// Upper-case name as used in labels ("MXSNV").
std::string_view limit_name(Limit l);
// Value at program start.
std::int32_t limit_initial(Limit l);
// True when programs of the package carry the limit (false for every limit in Dawmer, whose only program
// carries no limits module).
bool carries(Package p, Limit l);
// The limits of a package, in declaration order.
std::vector<Limit> limits_of(Package p);

// The current values of all limits. Named members for direct use (`mod_par_qzr.mxsnv`), and indexing by
// Limit for generic code (`mod_par_qzr[Limit::MXSNV]`).
struct ParQzr {
    std::int32_t mxsnv = 1, mxsnev = 1, mxsnb = 1, mxopvh = 1, mxopvt = 1, mxoph = 1, mxopt = 1,
                 mxopr = 1, mxocv = 1, mxemr = 1, mxelmh = 1, mxelmt = 1, mxelmd = 1, mxdims = 1,
                 mxdimi = 1, mxniv = 1, mxncr = 1, mxeni = 1, mxobs = 1, mxntra = 1, mxnpv = 111,
                 mxnmi = 1, mxnlf = 1, mxnbes = 1, mxk = 1, mxkli = 1, mxkco = 3, mxodk = 1, mxdk = 1,
                 mxatr = 1, mxatrt = 1, nblmax = 1;

    std::int32_t& operator[](Limit l);
    std::int32_t operator[](Limit l) const;
    // Every limit back to its initial value (a fresh program start; used by tests).
    void reset() { *this = ParQzr{}; }
};

// The program's limits.
inline ParQzr mod_par_qzr;

}  // namespace vorn
