#pragma once

// Texts as both command-line tools print them, so that a script reads every
// line as one record and tells any two names apart: UTF-8, with escapes for
// whatever would make a line ambiguous:
// - a backslash as "\\";
// - tab, line feed and carriage return as "\t", "\n" and "\r", any other
//   control character (U+0000 to U+001F, U+007F) as "\x" and two lower-case
//   hexadecimal digits;
// - a byte of a name that is not part of valid UTF-8 (on Linux names are any
//   bytes; TextOfFileNameBytes keeps such a byte as a lone surrogate) as "\x"
//   and its value ("\xff"), so that two such names never print alike;
// - any other unpaired surrogate (a Windows name may hold one) as "\u" and
//   four lower-case hexadecimal digits.
// Everything else is the text's UTF-8.
//
// Pure functions; any thread.

#include <string>
#include <string_view>

namespace velmora::cli {

// Appends the escaped UTF-8 of `text` to `out`.
void AppendEscaped(std::string& out, std::u16string_view text);

// The escaped UTF-8 of `text`.
std::string Escaped(std::u16string_view text);

// The same for bytes taken as UTF-8 (a Linux name as the system gives it, or
// a text already converted).
std::string EscapedBytes(std::string_view bytes);

} // namespace velmora::cli
