// Edit-descriptor conversions of single values to text, as gfortran writes them.
#pragma once

#include <cstdint>
#include <string>

namespace fio::detail {

// Iw.m (m < 0: no minimum digits); w == 0 is I0.
std::string edit_int(std::int64_t v, int w, int m, bool plus);
// Iw.m that writes the digits a field of w cannot hold in as many characters as I0.m takes; see fio::widened.
std::string edit_int_widened(std::int64_t v, int w, int m, bool plus);
// Fw.d under scale factor k; w == 0 is F0.d.
std::string edit_f(double x, int w, int d, int k, bool plus);
// Fw.d that gives up decimals, down to none, before it writes asterisks (w > 0); see fio::fitted.
std::string edit_f_kept(double x, int w, int d, int k, bool plus);
// Fw.d as edit_f_kept; where even no decimal fits, the value as F0.0 writes it; see fio::fitted_or_widened.
std::string edit_f_widened(double x, int w, int d, int k, bool plus);
// Ew.d[Ee] / Dw.d under scale factor k (e < 0: no exponent width given, e == 0: as few
// exponent digits as needed); letter 'E' or 'D'.
std::string edit_e(double x, int w, int d, int e, int k, char letter, bool plus);
// ESw.d[Ee].
std::string edit_es(double x, int w, int d, int e, bool plus);
// Gw.d[Ee] for a real.
std::string edit_g(double x, int w, int d, int e, int k, bool plus);
// G0 for a real.
std::string edit_g0(double x);
// The real of a list-directed write (without the separating blank).
std::string list_real(double x);

}  // namespace fio::detail
