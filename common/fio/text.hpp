// Fortran character assignment on C++ strings: TRIM, LEN_TRIM and the assignment to a CHARACTER*n
// variable (cut or blank-padded to n characters).
//
//     fio::trim("MH_P2  ")      // "MH_P2"   (a view of the argument: keep the argument alive)
//     fio::len_trim("AB  ")     // 2
//     fio::pad("P2", 3)         // "P2 "
//     fio::pad("P2_D4321", 3)   // "P2_"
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

// Length of the text without its trailing blanks.
inline int len_trim(std::string_view s) { return static_cast<int>(trim(s).size()); }

// Text cut or blank-padded to n characters (n below 0 counts as 0).
inline std::string pad(std::string_view s, int n) {
    const std::size_t w = n > 0 ? static_cast<std::size_t>(n) : 0;
    std::string out(s.substr(0, w < s.size() ? w : s.size()));
    out.resize(w, ' ');
    return out;
}

// True when a label that becomes part of a file name could name a file outside the working directory:
// it holds '/', '\\' or "..".
inline bool leaves_directory(std::string_view s) {
    return s.find('/') != std::string_view::npos || s.find('\\') != std::string_view::npos ||
           s.find("..") != std::string_view::npos;
}

}  // namespace fio
