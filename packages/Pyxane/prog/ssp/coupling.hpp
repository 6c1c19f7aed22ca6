// The integer-label coupling coefficients of the polarizability elements, chain SU(2) > O(2) > C3v:
// isoscalar factors, 6K and 9K symbols and the O(2) > C3v subduction, all built on the 3K table of
// com3k.hpp (caltroik_ must have filled it first).
//
// Labels are reals with integer values (-1 for 0-, 0 for 0+, k > 0 two-dimensional); species 1 A1,
// 2 A2, 3 E. A coefficient that is purely imaginary comes back as V with flag 1.
//
//     vorn::alelem::caltroik_(14);
//     double v; int f;
//     vorn::alelem::ksu2cv_(1, 1, 2, 1, 1, 2, v, f);       // SU(2) > O(2) isoscalar factor
//     vorn::alelem::six6k_(1, 1, 2, 1, 1, 0, v, f);        // {1 1 2; 1 1 0}
//     vorn::alelem::kiv3c_(1, 1, 2, 3, 3, 3, v, f);        // O(2) > C3v isoscalar factor
#pragma once

namespace vorn::alelem {

// Whether species C occurs in the SU(2) functions of integer J with O(2) label k.
bool kctr_(double j, double k, int c);

// Subduction value of the O(2) component (k, n) on the C3v component (C, c), J = |k|. Sets n to 1 when
// k <= 0, and c to 1 when C = 1, to 2 when C = 2, in the caller's variables.
void vkcs_(double j, double k, int& n, int c_species, int& c, double& value, int& flag);

// Isoscalar factor of SU(2) > O(2): F / V at the first component triple where |V F| >= 1e-6 (negated,
// flag 1, when the 3K coefficient V is imaginary).
void ksu2cv_(double j1, double j2, double j3, double k1, double k2, double k3, double& value, int& flag);

// 6K symbol {k1 k2 k3; k4 k5 k6}; a label 0- counts as 0 in the sign.
void six6k_(double k1, double k2, double k3, double k4, double k5, double k6, double& value, int& flag);

// 9K symbol {k1 k2 k3; k4 k5 k6; k7 k8 k9} on the 3K table.
void nf9k_(double k1, double k2, double k3, double k4, double k5, double k6, double k7, double k8, double k9,
           double& value, int& flag);

// O(2) > C3v coupling coefficient and 3C symbol on the 3K table and vkcs_.
void fkcl_(double k1, double k2, double k3, int c1, int c2, int c3, int m1, int m2, int m3, double& value,
           int& flag);
void troic_(int c1, int c2, int c3, int m1, int m2, int m3, double& value, int& flag);

// Forgets the 3C symbols and isoscalar factors kept from earlier calls (caltroik_ calls it when it fills
// the table).
void clear_coupling_caches();

// Isoscalar factor of O(2) > C3v: F / T at the first component triple where |T F| >= 1e-6, with the
// flag of F. Computed once per argument set and table.
void kiv3c_(double k1, double k2, double k3, int c1, int c2, int c3, double& value, int& flag);

}  // namespace vorn::alelem
