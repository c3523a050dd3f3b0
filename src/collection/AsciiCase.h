#pragma once

// Letter case of ASCII letters only, for texts of any character type (UTF-16
// path texts and native file names alike): file extensions and the stems of
// camera file names are ASCII, and no other character is touched.
//
// Pure functions; any thread.

#include <string>
#include <string_view>

namespace velmora {

template <typename Char>
constexpr Char AsciiLower(Char c) {
    return c >= Char('A') && c <= Char('Z') ? static_cast<Char>(c - Char('A') + Char('a')) : c;
}

// `text` with its ASCII letters A-Z in lower case.
template <typename Char>
std::basic_string<Char> AsciiLowerCase(std::basic_string_view<Char> text) {
    std::basic_string<Char> lower(text);
    for (Char& c : lower) {
        c = AsciiLower(c);
    }
    return lower;
}

} // namespace velmora
