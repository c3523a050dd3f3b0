/*
 * Builds velmora-cli's help text from two constant tables, one of commands and one of options, and
 * suggests the nearest known name for a mistyped one. Takes decides which options a command
 * accepts. HelpText and NearestOption both filter the option table through it, so the help shown
 * and the suggestions given agree. Nearest ranks candidates by EditDistance, a character edit
 * count kept in one rolling row.
 */
#include "tools/CliHelp.h"

#include "tools/CliArguments.h"

#include <algorithm>
#include <array>
#include <vector>

namespace velmora::cli {

namespace {

// One command's row of the help: the name that IsCommand and HelpText match against, a summary,
// and an example command line.
struct CommandHelp {
    std::string_view name;
    std::string_view summary;
    std::string_view example;
};

constexpr std::array<CommandHelp, 4> Commands{{
    {"list", "one line per picture in export order: position, time, path",
     "velmora-cli list ~/Pictures/wedding"},
    {"cameras", "one line per camera: pictures, times, zone, offset, suggested offset",
     "velmora-cli cameras --recursive /media/card"},
    {"export", "copies named prefix + running number into DIR or its date folders",
     "velmora-cli export --to ~/Pictures/sorted --prefix wedding_ card1 card2"},
    {"verify", "checks the copies in FOLDER (and in its date folders) against velmora-manifest.csv",
     "velmora-cli verify ~/Pictures/sorted"},
}};

struct OptionHelp {
    std::string_view name;
    std::string_view value;
    // Marks an option that only the export command accepts; Takes reads this flag for every
    // command except verify.
    bool exportOnly;
    std::string_view explanation;
    std::string_view example;
};

constexpr std::array<OptionHelp, 10> Options{{
    {"--recursive", "", false, "read every folder PATH with its sub-folders (hidden ones left out)",
     "--recursive"},
    {"--offset", "CAMERA=+HH:MM:SS", false,
     "move one camera's times (name as \"cameras\" shows it; -HH:MM:SS moves back)",
     "--offset \"Canon EOS R6=-00:12:30\""},
    {"--to", "DIR", true, "the folder the copies go into (required)", "--to ~/Pictures/sorted"},
    {"--date-folders", "", true, "put each copy into a folder of its capture day inside DIR",
     "--date-folders"},
    {"--prefix", "TEXT", true, "the start of every copy's name (default image_)",
     "--prefix wedding_"},
    {"--start", "N", true, "the running number of the first copy (default 0)", "--start 100"},
    {"--existing", "replace|continue|fail", true,
     "where a name is taken: replace, number on after it, or copy nothing (default fail)",
     "--existing continue"},
    {"--write-times", "", true, "write the moved capture time into the copies", "--write-times"},
    {"--verify", "", true,
     "read every copy back from the disk, compare it with its source and write\n"
     "      velmora-manifest.csv (name, source, size, SHA-256, time, offset) in each folder",
     "--verify"},
    {"--help", "", false, "print this help (also -h; velmora-cli help COMMAND)", "--help"},
}};

// verify accepts --help alone, whatever the flags say. Every other command takes each option not
// marked exportOnly, and export takes all of them.
bool Takes(std::string_view command, const OptionHelp& option) {
    if (command == "verify") {
        return option.name == "--help";
    }
    return !option.exportOnly || command == "export";
}

// Each option becomes three lines: two spaces, the name and its value placeholder, then the
// explanation and an "e.g." example, both indented six spaces.
void AppendOption(std::string& text, const OptionHelp& option) {
    std::string head = "  " + std::string(option.name);
    if (!option.value.empty()) {
        head += " " + std::string(option.value);
    }
    text += head + "\n      " + std::string(option.explanation) + "\n      e.g. " +
            std::string(option.example) + "\n";
}

// Keeps one row of the distance table: row[j] holds the distance between the first i characters of
// a and the first j of b. diagonal carries the previous row's row[j-1] before it is overwritten.
// For example, "exprt" against "export" gives 1, for one insertion.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] =
                std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// Returns the first name with the smallest distance, so a tie goes to the name earlier in the
// table; an empty list of names gives an empty string.
template <typename Names>
std::string Nearest(const Names& names, std::string_view typed) {
    std::string_view best;
    std::size_t bestDistance = 0;
    for (const std::string_view name : names) {
        const std::size_t distance = EditDistance(typed, name);
        if (best.empty() || distance < bestDistance) {
            best = name;
            bestDistance = distance;
        }
    }
    return std::string(best);
}

} // namespace

bool IsCommand(std::string_view name) {
    return std::ranges::any_of(Commands,
                               [name](const CommandHelp& command) { return command.name == name; });
}

std::string HelpText(std::string_view command) {
    std::string text(UsageText);
    text += "\nCommands:\n";
    for (const CommandHelp& help : Commands) {
        if (command.empty() || help.name == command) {
            std::string name(help.name);
            // Pads the command name to ten characters so the summaries line up; resize would also
            // cut a longer name.
            name.resize(10, ' ');
            text += "  " + name + std::string(help.summary) + "\n            e.g. " +
                    std::string(help.example) + "\n";
        }
    }
    text += "\nA folder PATH stands for the pictures and videos directly inside it,\n"
            "a file PATH for itself.\n\nOptions";
    text += command.empty() ? " (--to to --verify: export only; verify takes none):\n"
                            : " of " + std::string(command) + ":\n";
    for (const OptionHelp& option : Options) {
        if (command.empty() || Takes(command, option)) {
            AppendOption(text, option);
        }
    }
    // The explanation of verify appears both in the whole tool's help and in verify's own help.
    if (command.empty() || command == "verify") {
        text += "\nverify FOLDER reads velmora-manifest.csv in FOLDER and in each folder\n"
                "directly inside it (the date folders of an export), and prints one line\n"
                "per copy listed: ok, changed (another size or SHA-256), missing, or\n"
                "unreadable; then a summary. Names in a manifest are only ever names\n"
                "inside its folder.\n";
    }
    text += "\nExit status: 0 when every picture was read and copied, 1 when a picture\n"
            "could not be read or a copy failed (with --verify also when it did not\n"
            "read back as written), 2 for unusable arguments. verify: 0 only when every\n"
            "copy listed is ok.\n";
    return text;
}

std::string NearestCommand(std::string_view typed) {
    std::vector<std::string_view> names;
    for (const CommandHelp& command : Commands) {
        names.push_back(command.name);
    }
    return Nearest(names, typed);
}

// Only options that Takes allows for the command are candidates, so for verify the suggestion is
// always --help.
std::string NearestOption(std::string_view command, std::string_view typed) {
    std::vector<std::string_view> names;
    for (const OptionHelp& option : Options) {
        if (Takes(command, option)) {
            names.push_back(option.name);
        }
    }
    return Nearest(names, typed);
}

} // namespace velmora::cli
