#pragma once

// velmora-cli's command line: the command, its options and its paths, read
// into Arguments, or the text that tells the user why they are unusable. The
// commands and their options are described in CliCommands.h.
//
// Pure functions; the main thread of velmora-cli (and the tests).

#include "collection/FolderScan.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::cli {

inline constexpr std::string_view UsageText =
    "usage: velmora-cli list [--recursive] [--offset CAMERA=+HH:MM:SS]... PATH...\n"
    "       velmora-cli cameras [--recursive] [--offset CAMERA=+HH:MM:SS]... PATH...\n"
    "       velmora-cli export --to DIR [--date-folders] [--prefix TEXT] [--start N]\n"
    "                          [--existing replace|continue|fail] [--recursive]\n"
    "                          [--offset CAMERA=+HH:MM:SS]... [--write-times] [--verify]\n"
    "                          PATH...\n"
    "       velmora-cli verify FOLDER...\n";

// What export does where a new name is already taken.
enum class ExistingChoice { Fail, Replace, Continue };

struct Arguments {
    // "list", "cameras", "export" or "verify"; empty for the help of the
    // whole tool.
    std::string command;
    // --help or -h (or "velmora-cli help [COMMAND]"): print the help of the
    // command and nothing else; the rest of the command line is not read.
    bool help = false;
    // --to: set for every accepted export, never empty then.
    std::optional<std::u16string> destination;
    bool dateFolders = false;
    std::u16string prefix = u"image_";
    std::int64_t startIndex = 0;
    ExistingChoice existing = ExistingChoice::Fail;
    SubFolders subFolders = SubFolders::Skip;
    bool writeTimes = false;
    // --verify: read every copy back and write the folders' manifests.
    bool verify = false;
    // Offsets (seconds) by the camera name given (as "cameras" shows it); the
    // last --offset for a name wins.
    std::map<std::u16string, std::int64_t> offsets;
    // In argument order; at least one for every accepted command line.
    std::vector<std::u16string> paths;
};

// Reads the command line `argv[0]` ... `argv[argc - 1]` (argv[0] the program)
// into `arguments`. Returns nothing when it is usable, otherwise the message
// for the user (without the program's name and the usage text). Options may
// stand anywhere among the paths; "--" ends them, and every later argument is
// a path. The options of export (--to, --date-folders, --prefix, --start,
// --existing, --write-times, --verify) are unknown options for the other
// commands, and verify takes no option but --help; an
// unknown option's message names the nearest one the command takes. On
// Linux an argument's bytes outside valid UTF-8 are kept as in a file name,
// so a path given names the same file. The prefix is not checked here
// (CheckPrefix decides, as the export start does).
std::optional<std::string> ReadArguments(int argc, const char* const* argv, Arguments& arguments);

} // namespace velmora::cli
