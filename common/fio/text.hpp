// Fortran character assignment on C++ strings: TRIM, LEN_TRIM and the assignment to a CHARACTER*n
// variable (cut or blank-padded to n characters), and the few text tests and edits that the readers of
// fixed-column records share. A blank is the space character only: a tab is text, as in the files.
//
//     fio::trim("MH_P2  ")      // "MH_P2"   (a view of the argument: keep the argument alive)
//     fio::trimmed("MH_P2  ")   // "MH_P2"   (a copy)
//     fio::len_trim("AB  ")     // 2
//     fio::pad("P2", 3)         // "P2 "
//     fio::pad("P2_D4321", 3)   // "P2_"
//     fio::widen_to("P2_D4321", 3)   // "P2_D4321": blank-extends, never cuts
//     fio::blank("   ")        // true
//     fio::without_blanks(" P 2 ")   // "P2"
//     fio::leaves_directory("../P2")   // true: such a label may not become part of a file name
#pragma once

#include <string>
#include <string_view>

namespace fio {

// Text without its trailing blanks.
inline std::string_view trim(std::string_view s) {
    const auto end = s.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1);
}

// A copy of the text without its trailing blanks.
inline std::string trimmed(std::string_view s) { return std::string(trim(s)); }

// Length of the text without its trailing blanks.
inline int len_trim(std::string_view s) { return static_cast<int>(trim(s).size()); }

// Text cut or blank-padded to n characters (n below 0 counts as 0).
inline std::string pad(std::string_view s, int n) {
    const std::size_t w = n > 0 ? static_cast<std::size_t>(n) : 0;
    std::string out(s.substr(0, w < s.size() ? w : s.size()));
    out.resize(w, ' ');
    return out;
}

// Text blank-extended to at least w characters; longer text is kept whole (unlike pad, which cuts).
inline std::string widen_to(std::string s, std::size_t w) {
    if (s.size() < w) s.resize(w, ' ');
    return s;
}

// n blanks (none when n is 0 or below).
inline std::string blanks(int n) { return std::string(n > 0 ? static_cast<std::size_t>(n) : 0, ' '); }

// True when the text holds nothing but blanks (the empty text included).
inline bool blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// True when t occurs in s (the empty t occurs everywhere).
inline bool contains(std::string_view s, std::string_view t) { return s.find(t) != std::string_view::npos; }

// The text with every blank removed, wherever it stands.
inline std::string without_blanks(std::string_view s) {
    std::string t;
    for (char c : s)
        if (c != ' ') t += c;
    return t;
}

// True when a label that becomes part of a file name could name a file outside the working directory:
// it holds '/', '\\' or "..".
inline bool leaves_directory(std::string_view s) {
    return s.find('/') != std::string_view::npos || s.find('\\') != std::string_view::npos ||
           s.find("..") != std::string_view::npos;
}

}  // namespace fio
