#pragma once

// velmora-cli's own explanation: the help of the whole tool or of one command
// (every option with a line of explanation and an example), and the known
// name nearest to a mistyped command or option.
//
// Pure functions; the main thread of velmora-cli (and the tests).

#include <string>
#include <string_view>

namespace velmora::cli {

// True for "list", "cameras" and "export".
bool IsCommand(std::string_view name);

// The help of `command` ("list", "cameras" or "export"), or of the whole tool
// when it is empty: the usage, what the command does, and each of its options
// with one line of explanation and an example. Ends with a line break.
std::string HelpText(std::string_view command);

// The known command, or the option `command` takes (--help among them),
// nearest to `typed` by the number of characters added, removed or changed.
std::string NearestCommand(std::string_view typed);
std::string NearestOption(std::string_view command, std::string_view typed);

} // namespace velmora::cli
