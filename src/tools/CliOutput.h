#pragma once

// What velmora-cli's commands share for their output: the exit statuses and
// the texts of the terminal.
//
// The main thread of velmora-cli.

#include <string>
#include <string_view>

namespace velmora::cli {

inline constexpr int ExitSuccess = 0;
inline constexpr int ExitCopyFailed = 1;
inline constexpr int ExitUnreadable = 1; // a picture or a folder could not be read
inline constexpr int ExitUsage = 2;
inline constexpr int ExitWouldReplace = 2;

// UTF-8 of a message for the terminal; an unpaired surrogate is shown as
// U+FFFD. Names and the lines that hold them are written Escaped instead.
std::string Printable(std::u16string_view text);

// One status-log entry (a text that begins with the line break "\r\n" each
// entry carries) as a line of its own: without that line break, Escaped
// (tools/EscapedText.h: a name's bytes that are not UTF-8 as "\xff", control
// characters such as a carriage return as escapes), and ended by "\n".
std::string LogLine(std::u16string_view text);

// The name a camera identity is shown and named by: the identity, or
// "(unknown camera)" for a picture that records none.
std::u16string CameraName(const std::u16string& camera);

// Writes "velmora-cli: " + `message` and the usage text to the standard error
// stream; returns ExitUsage.
int UsageError(std::string_view message);

} // namespace velmora::cli
