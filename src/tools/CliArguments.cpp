/*
 * Turns velmora-cli's argv into Arguments in one pass from left to right. The first argument
 * chooses help or a command. Each later one is matched against the options that command accepts
 * until "--", and anything else becomes a path. The first problem found returns its message at
 * once and leaves arguments partly filled. The checks for a path and for --to run only after the
 * pass.
 */
#include "tools/CliArguments.h"

#include "collection/CameraOffsets.h"
#include "collection/NativePath.h"
#include "tools/CliHelp.h"

#include <charconv>
#include <filesystem>
#include <system_error>

namespace velmora::cli {

namespace {

// Off Windows the bytes are read as a file-system path, so bytes that are not valid UTF-8 survive
// as they would in a file name.
std::u16string TextArgument(const char* argument) {
#ifdef _WIN32
    return TextOfFileNameBytes(argument); // UTF-8 (ToolConsole)
#else
    return TextOfFileSystemPath(std::filesystem::path(argument));
#endif
}

} // namespace

std::optional<std::string> ReadArguments(int argc, const char* const* argv, Arguments& arguments) {
    if (argc < 2) {
        return "no command given";
    }
    const std::string_view first = argv[1];
    // Arguments after --help or -h are ignored. Only "help COMMAND" reads one more argument, and
    // it must be a known command.
    if (first == "--help" || first == "-h" || first == "help") {
        arguments.help = true;
        if (first == "help" && argc > 2) {
            arguments.command = argv[2];
            if (!IsCommand(arguments.command)) {
                return "unknown command: " + arguments.command;
            }
        }
        return std::nullopt;
    }
    arguments.command = first;
    if (!IsCommand(arguments.command)) {
        return "unknown command: " + arguments.command;
    }
    const bool exporting = arguments.command == "export";
    const bool verifying = arguments.command == "verify";
    bool optionsEnded = false;
    // The loop starts at 2 because argv[0] is the program and argv[1] the command.
    for (int i = 2; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const bool takesValue = argument == "--to" || argument == "--prefix" ||
                                argument == "--start" || argument == "--existing";
        // An option that takes a value consumes the next argument. For --existing and --start that
        // value is also read as raw bytes.
        if (!optionsEnded && exporting && takesValue) {
            if (i + 1 >= argc) {
                return std::string(argument) + " needs a value";
            }
            const std::u16string value = TextArgument(argv[++i]);
            if (argument == "--to") {
                arguments.destination = value;
            } else if (argument == "--prefix") {
                arguments.prefix = value;
            } else if (argument == "--existing") {
                const std::string_view choice = argv[i];
                if (choice == "fail") {
                    arguments.existing = ExistingChoice::Fail;
                } else if (choice == "replace") {
                    arguments.existing = ExistingChoice::Replace;
                } else if (choice == "continue") {
                    arguments.existing = ExistingChoice::Continue;
                } else {
                    return "--existing needs replace, continue or fail";
                }
            } else {
                const std::string_view digits = argv[i];
                std::int32_t start = 0;
                // Parsing into int32 makes anything past 2147483647 an out-of-range error. A
                // leading '-' is refused separately because from_chars would accept it. For
                // example, "12x" stops at 'x', so end differs from the end of the digits and the
                // value is refused.
                const auto [end, error] = std::from_chars(digits.begin(), digits.end(), start);
                if (digits.empty() || digits.front() == '-' || error != std::errc() ||
                    end != digits.end()) {
                    return "--start needs a whole number from 0 to 2147483647";
                }
                arguments.startIndex = start;
            }
        } else if (!optionsEnded && exporting && argument == "--date-folders") {
            arguments.dateFolders = true;
        } else if (!optionsEnded && exporting && argument == "--verify") {
            arguments.verify = true;
        } else if (!optionsEnded && !verifying && argument == "--recursive") {
            arguments.subFolders = SubFolders::Include;
        } else if (!optionsEnded && exporting && argument == "--write-times") {
            arguments.writeTimes = true;
        } else if (!optionsEnded && !verifying && argument == "--offset") {
            if (i + 1 >= argc) {
                return "--offset needs a value CAMERA=+HH:MM:SS";
            }
            const std::string_view given = argv[++i];
            const std::u16string value = TextArgument(argv[i]);
            // The last '=' separates the camera from the offset, so a camera name may itself
            // contain '='. An equals position of 0 means an empty name, as in "=+01:00:00".
            const std::size_t equals = given.rfind('=');
            const auto offset = equals == std::string_view::npos
                                    ? std::nullopt
                                    : ParseClockOffset(given.substr(equals + 1));
            if (equals == 0 || !offset) {
                return "bad offset \"" + std::string(given) +
                       "\": give CAMERA=+HH:MM:SS or CAMERA=-HH:MM:SS (hours 0 to " +
                       std::to_string(LargestClockOffset / 3600) +
                       ", minutes and seconds 00 to 59)";
            }
            const std::u16string camera = value.substr(0, value.rfind(u'='));
            arguments.offsets[camera] = *offset;
        } else if (!optionsEnded && (argument == "--help" || argument == "-h")) {
            arguments.help = true;
            return std::nullopt;
        } else if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument.starts_with("--")) {
            return "unknown option: " + std::string(argument) + " (did you mean " +
                   NearestOption(arguments.command, argument) + "?)";
        } else {
            arguments.paths.push_back(TextArgument(argv[i]));
        }
    }
    if (arguments.paths.empty()) {
        return "no PATH given";
    }
    // An empty value given to --to passes the loop, so emptiness is checked here.
    if (exporting && (!arguments.destination || arguments.destination->empty())) {
        return "export needs --to DIR";
    }
    return std::nullopt;
}

} // namespace velmora::cli
