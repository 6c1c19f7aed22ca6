// Conversion of integers and reals under I, F, E, D, ES and G editing.
//
// Reals are rounded on their exact binary value, half to even, as gfortran does: by the C library's
// correctly rounded printf, or, where no digit is kept, digit-wise on the exact decimal expansion of the
// double (every double has a finite one, at most 767 significant digits). No arithmetic on the value.
#include "common/fio/format_edit.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace fio::detail {

namespace {

// A non-negative decimal 0.dg x 10^e; dg has no leading or trailing zeros and is empty for zero.
struct Dec {
    std::string dg;
    int e = 0;
    bool zero() const { return dg.empty(); }
    char digit(long i) const {
        return i >= 0 && i < static_cast<long>(dg.size()) ? dg[static_cast<std::size_t>(i)] : '0';
    }
};

Dec exact(double a) {
    Dec r;
    if (a == 0.0) return r;
    char buf[900];
    std::snprintf(buf, sizeof buf, "%.800e", a);
    std::string s(buf);
    std::size_t epos = s.find('e');
    r.dg = s.substr(0, 1) + s.substr(2, epos - 2);
    r.e = std::atoi(s.c_str() + epos + 1) + 1;
    while (!r.dg.empty() && r.dg.back() == '0') r.dg.pop_back();
    return r;
}

// Rounds to n significant digits (n may be zero or negative), half to even.
Dec round_sig(const Dec& x, long n) {
    if (x.zero()) return x;
    if (n <= 0) {
        Dec z;
        if (n == 0 && (x.dg[0] > '5' || (x.dg[0] == '5' && x.dg.size() > 1))) {
            z.dg = "1";
            z.e = x.e + 1;
        }
        return z;
    }
    if (static_cast<long>(x.dg.size()) <= n) return x;
    std::string kept = x.dg.substr(0, static_cast<std::size_t>(n));
    char r = x.dg[static_cast<std::size_t>(n)];
    bool tail = static_cast<long>(x.dg.size()) > n + 1;
    bool up = r > '5' || (r == '5' && (tail || ((kept.back() - '0') % 2) == 1));
    Dec out;
    out.e = x.e;
    if (up) {
        long i = n - 1;
        while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9') {
            kept[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i < 0) {
            kept = "1" + kept;
            kept.pop_back();
            ++out.e;
        } else {
            ++kept[static_cast<std::size_t>(i)];
        }
    }
    while (!kept.empty() && kept.back() == '0') kept.pop_back();
    out.dg = kept;
    return out;
}

// Parses printf's "d.ddde+X" into a Dec.
Dec from_printf(const char* buf) {
    Dec r;
    std::string s(buf);
    std::size_t epos = s.find('e');
    r.dg = s.substr(0, 1);
    if (epos > 2) r.dg += s.substr(2, epos - 2);
    r.e = std::atoi(s.c_str() + epos + 1) + 1;
    while (!r.dg.empty() && r.dg.back() == '0') r.dg.pop_back();
    return r;
}

// The decimal exponent e of a > 0 (a = 0.ddd x 10^e with a leading digit that is not 0).
int dec_exponent(double a) {
    if (a == 0.0) return 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.30e", a);
    Dec r = from_printf(buf);
    // "1.000...0" may come from a value just below a power of ten rounded up: ask the exact digits.
    if (r.dg == "1") return exact(a).e;
    return r.e;
}

// a >= 0 rounded to n significant digits, half to even on the exact value. The C library's printf
// rounds exactly that way, so it does the work whenever at least one digit is kept.
Dec rounded(double a, long n) {
    if (a == 0.0 || n <= 0 || n > 780) return round_sig(exact(a), n);
    std::vector<char> buf(static_cast<std::size_t>(n) + 16);
    std::snprintf(buf.data(), buf.size(), "%.*e", static_cast<int>(n - 1), a);
    return from_printf(buf.data());
}

std::string stars(int w) { return std::string(static_cast<std::size_t>(w > 0 ? w : 1), '*'); }

std::string sign_text(bool neg, bool plus) { return neg ? "-" : plus ? "+" : ""; }

// Right-justifies in w columns, or asterisks when it does not fit; w == 0 keeps the text as it is.
std::string fit(const std::string& s, int w) {
    if (w == 0) return s;
    if (static_cast<int>(s.size()) > w) return stars(w);
    return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

// Infinity and NaN under a real edit descriptor of width w.
std::string inf_nan(double x, int w, bool plus) {
    bool neg = std::signbit(x);
    if (std::isnan(x)) {
        if (w == 0) return "NaN";
        if (w < 3) return stars(w);
        return fit("NaN", w);
    }
    bool signed_out = neg || plus;
    std::string sg = neg ? "-" : plus ? "+" : "";
    if (w == 0) return sg + "Inf";
    if (w < 3 || (w == 3 && signed_out)) return stars(w);
    int mark = signed_out ? 8 : 7;
    if (w > mark) return fit(sg + "Infinity", w);
    return fit(sg + "Inf", w);
}

// The fixed-point digits of x * 10^k with d digits after the point: integer part (empty when zero)
// and fraction part.
void fixed_digits(double a, int d, int k, std::string& ip, std::string& fp) {
    Dec r = rounded(a, static_cast<long>(dec_exponent(a)) + k + d);
    long ex = r.zero() ? 0 : static_cast<long>(r.e) + k;
    ip.clear();
    fp.clear();
    for (long i = 0; i < ex; ++i) ip += r.digit(i);
    for (long j = 0; j < d; ++j) fp += r.digit(ex + j);
}

// The exponent part: letter (0 for none), sign, and the magnitude in at least `digits` digits.
std::string exponent_text(char letter, long expo, int digits) {
    std::string out;
    if (letter) out += letter;
    out += expo < 0 ? '-' : '+';
    std::string md = std::to_string(expo < 0 ? -expo : expo);
    if (static_cast<int>(md.size()) < digits) out.append(static_cast<std::size_t>(digits) - md.size(), '0');
    out += md;
    return out;
}

// Exponent of E/D/ES editing: Ee given (e > 0), as short as needed (e == 0), or by default two digits
// after the letter, or three digits without the letter beyond 99. Empty when it does not fit.
std::string exponent_field(char letter, long expo, int e) {
    long mag = expo < 0 ? -expo : expo;
    if (e < 0) {
        if (mag <= 99) return exponent_text(letter, expo, 2);
        if (mag <= 999) return exponent_text(0, expo, 3);
        return std::string();
    }
    if (e == 0) return exponent_text(letter, expo, 1);
    std::string t = exponent_text(letter, expo, e);
    if (static_cast<int>(t.size()) > e + 2) return std::string();
    return t;
}

}  // namespace

std::string edit_int(std::int64_t v, int w, int m, bool plus) {
    bool neg = v < 0;
    std::uint64_t mag = neg ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    std::string digits = std::to_string(mag);
    if (m == 0 && v == 0) digits.clear();
    if (m > 0 && static_cast<int>(digits.size()) < m)
        digits = std::string(static_cast<std::size_t>(m) - digits.size(), '0') + digits;
    std::string s = sign_text(neg, plus) + digits;
    if (w == 0) return s;
    return fit(s, w);
}

std::string edit_int_widened(std::int64_t v, int w, int m, bool plus) {
    const std::string s = edit_int(v, w, m, plus);
    if (w <= 0 || s.find('*') == std::string::npos) return s;
    return edit_int(v, 0, m, plus);
}

std::string edit_f(double x, int w, int d, int k, bool plus) {
    if (!std::isfinite(x)) return inf_nan(x, w, plus);
    std::string ip, fp;
    fixed_digits(std::fabs(x), d, k, ip, fp);
    std::string sg = sign_text(std::signbit(x), plus);
    std::string s = sg + (ip.empty() ? "0" : ip) + "." + fp;
    // The zero before the point is optional: dropped for F0.d, and when the field is too narrow.
    if (ip.empty() && d > 0 && (w == 0 || static_cast<int>(s.size()) > w)) s = sg + "." + fp;
    return fit(s, w);
}

std::string edit_f_kept(double x, int w, int d, int k, bool plus) {
    std::string s = edit_f(x, w, d, k, plus);
    if (w <= 0 || !std::isfinite(x)) return s;
    for (int dd = d - 1; dd >= 0 && s.find('*') != std::string::npos; --dd) s = edit_f(x, w, dd, k, plus);
    return s;
}

std::string edit_f_widened(double x, int w, int d, int k, bool plus) {
    const std::string s = edit_f_kept(x, w, d, k, plus);
    if (w <= 0 || !std::isfinite(x) || s.find('*') == std::string::npos) return s;
    return edit_f(x, 0, 0, k, plus);
}

std::string edit_e(double x, int w, int d, int e, int k, char letter, bool plus) {
    if (!std::isfinite(x)) return inf_nan(x, w, plus);
    if (k <= -d || k > d + 1)
        throw std::logic_error("scale factor " + std::to_string(k) + " out of range for E" + std::to_string(w) +
                               "." + std::to_string(d));
    long nsig = k <= 0 ? d + k : d + 1;
    Dec r = rounded(std::fabs(x), nsig);
    long expo = r.zero() ? 0 : static_cast<long>(r.e) - k;
    std::string mant;
    bool lead_zero = false;
    if (k <= 0) {
        mant = "0.";
        lead_zero = true;
        for (int i = 0; i < -k; ++i) mant += '0';
        for (long i = 0; i < nsig; ++i) mant += r.digit(i);
    } else {
        for (long i = 0; i < k; ++i) mant += r.digit(i);
        mant += '.';
        for (long i = k; i < nsig; ++i) mant += r.digit(i);
    }
    std::string ed = exponent_field(letter, expo, e);
    if (ed.empty()) return stars(w);
    std::string sg = sign_text(std::signbit(x), plus);
    std::string s = sg + mant + ed;
    if (lead_zero && w > 0 && static_cast<int>(s.size()) > w) s = sg + mant.substr(1) + ed;
    return fit(s, w);
}

std::string edit_es(double x, int w, int d, int e, bool plus) {
    if (!std::isfinite(x)) return inf_nan(x, w, plus);
    long nsig = d + 1;
    Dec r = rounded(std::fabs(x), nsig);
    long expo = r.zero() ? 0 : static_cast<long>(r.e) - 1;
    std::string mant(1, r.digit(0));
    mant += '.';
    for (long i = 1; i < nsig; ++i) mant += r.digit(i);
    std::string ed = exponent_field('E', expo, e);
    if (ed.empty()) return stars(w);
    return fit(sign_text(std::signbit(x), plus) + mant + ed, w);
}

std::string edit_g(double x, int w, int d, int e, int k, bool plus) {
    if (!std::isfinite(x)) return inf_nan(x, w, plus);
    int n = (e < 0 ? 2 : e) + 2;  // trailing blanks standing for the exponent
    Dec r = rounded(std::fabs(x), d);
    bool fixed_form = r.zero() ? d >= 1 : r.e >= 0 && r.e <= d;
    if (fixed_form && w > 0 && w <= n) return stars(w);
    if (!fixed_form) return edit_e(x, w, d, e, k, 'E', plus);
    std::string f = edit_f(x, w - n, r.zero() ? d - 1 : d - r.e, 0, plus);
    if (w > 0 && f.find('*') != std::string::npos) return stars(w);
    return f + std::string(static_cast<std::size_t>(n), ' ');
}

std::string edit_g0(double x) {
    if (!std::isfinite(x)) return inf_nan(x, 0, false);
    // 17 significant digits: fixed form where G editing would choose it, else 0.ddd with the shortest
    // exponent; no blanks.
    const int d = 17;
    Dec r = rounded(std::fabs(x), d);
    std::string s;
    if (r.zero()) {
        s = edit_f(x, 40, d - 1, 0, false);
    } else if (r.e >= 0 && r.e <= d) {
        s = edit_f(x, 40, d - r.e, 0, false);
    } else {
        return edit_e(x, 0, d, 0, 0, 'E', false);
    }
    return s.substr(s.find_first_not_of(' '));
}

std::string list_real(double x) {
    if (!std::isfinite(x)) return inf_nan(x, 25, false);
    // G25.17E3 with the exponent form under 1P, as gfortran's list-directed write of a double.
    const int d = 17;
    Dec r = rounded(std::fabs(x), d);
    if (r.zero()) return edit_f(x, 20, d - 1, 0, false) + "     ";
    if (r.e >= 0 && r.e <= d) return edit_f(x, 20, d - r.e, 0, false) + "     ";
    return edit_e(x, 25, d - 1, 3, 1, 'E', false);
}

}  // namespace fio::detail
