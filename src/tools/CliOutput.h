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

// UTF-8 of a text for the terminal. Paths come from the file system or the
// command line, so they are well-formed and convert unchanged; an unpaired
// surrogate in any other text is shown as U+FFFD.
std::string Printable(std::u16string_view text);

// A status-log text as a line of its own: without the line break in front
// that each log entry carries, and without "\r".
std::string LogLine(std::u16string_view text);

// The name a camera identity is shown and named by: the identity, or
// "(unknown camera)" for a picture that records none.
std::u16string CameraName(const std::u16string& camera);

// Writes "velmora-cli: " + `message` and the usage text to the standard error
// stream; returns ExitUsage.
int UsageError(std::string_view message);

} // namespace velmora::cli
