// velmora-cli: Velmora's collection and export engine without windows.
//
//   velmora-cli list [--recursive] [--offset CAMERA=±HH:MM:SS]... PATH...
//   velmora-cli cameras [--recursive] [--offset CAMERA=±HH:MM:SS]... PATH...
//   velmora-cli export --to DIR [--date-folders] [--prefix TEXT] [--start N]
//                      [--existing replace|continue|fail] [--recursive]
//                      [--offset CAMERA=±HH:MM:SS]... [--write-times] PATH...
//
// A PATH that is a folder stands for its JPEG files (*.jpg, *.jpeg, *.jpe), as
// "Browse for Folder" loads them; with --recursive for those of its whole tree
// (hidden folders left out), as "Include sub-folders" does. A file is taken as
// if chosen with "Add Files...". Paths are taken in argument order and every
// picture is loaded once. The collection is then put into export order
// exactly as the window's load completion does.
//
// Every picture belongs to a camera: "Make Model" plus " #serial" when the
// picture records a body serial number, "(unknown camera)" when it records
// none. --offset shifts the recorded times of one camera by the offset (hours
// may exceed 24; repeatable, the last one for a camera wins); pictures whose
// time is not usable are never shifted. Order, date folders and names use the
// shifted (effective) times.
//
// list prints one line per picture: position, effective capture time as the
// grid shows it (or "Not Available") and path, separated by tabs.
//
// cameras prints a header line and one tab-separated line per camera, most
// pictures first: camera, pictures, first and last effective time
// ("%Y-%m-%d %H:%M:%S", empty without one), zone (OffsetTimeOriginal, e.g.
// "+02:00", or empty), offset (the applied one, "+00:00:00" by default),
// suggested (the offset its shooting activity suggests against the reference
// camera, the one with the most pictures, or the difference of the recorded
// zones; empty when there is none and on the reference's own line) and
// confidence ("0.00" to "1.00"; "0.00" without a suggestion).
//
// export copies the collection into DIR (or, with --date-folders, into DIR's
// date folders), naming the copies prefix + running index + extension, and
// prints each picture's log line and the summary. With --write-times, the
// copies of pictures whose effective time differs from their recorded one
// get the effective time in their EXIF date texts (only those bytes differ
// from the source). Prefix and start index
// default to those of a first start of Velmora ("image_" and 0). Progress goes
// to the standard error stream when that is a terminal. The export is planned
// before anything is copied (ExportPlan); where new names are already taken,
// --existing decides: fail (the default) copies nothing and lists the taken
// names, replace replaces them (never a picture of the collection), continue
// numbers each folder after the copies of the prefix already in it (and moves
// a copy on to the next free index where a name is taken all the same).
//
// A copy that keeps its recorded time although --write-times asked for the
// corrected one (the offset moves it out of range, or the copy holds no
// capture time to rewrite) says why in its line, and a line after the summary
// counts them.
//
// Exit status: 0 when every picture could be read and every copy succeeded,
// 1 when a picture could not be read, some copy failed or kept its recorded
// time against --write-times, or a folder could not be read (nothing is listed
// or copied then; a sub-folder of a --recursive PATH that cannot be read is
// left out instead), 2 for unusable arguments (also a bad offset or an --offset
// for a camera none of the pictures has) and for an export that would replace
// files it may not replace (nothing is copied). The program's settings are
// never read or written.

#include "collection/CameraOffsets.h"
#include "collection/HeaderReadPool.h"
#include "collection/NativePath.h"
#include "collection/OffsetSuggestion.h"
#include "collection/PendingBatch.h"
#include "collection/PictureList.h"
#include "collection/PictureLoading.h"
#include "export/DateFolders.h"
#include "export/ExportLog.h"
#include "export/ExportNaming.h"
#include "export/ExportPlan.h"
#include "export/ExportRun.h"
#include "export/ExportState.h"
#include "metadata/CaptureRecord.h"
#include "metadata/CaptureTime.h"
#include "metadata/ExifInfo.h"
#include "metadata/PictureHeader.h"
#include "metadata/Utf8ToWide.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using namespace velmora;

namespace {

constexpr int ExitSuccess = 0;
constexpr int ExitCopyFailed = 1;
constexpr int ExitUnreadable = 1; // a picture or a folder could not be read
constexpr int ExitUsage = 2;
constexpr int ExitWouldReplace = 2;

constexpr std::string_view Usage =
    "usage: velmora-cli list [--recursive] [--offset CAMERA=+HH:MM:SS]... "
    "PATH...\n"
    "       velmora-cli cameras [--recursive] [--offset CAMERA=+HH:MM:SS]... "
    "PATH...\n"
    "       velmora-cli export --to DIR [--date-folders] [--prefix TEXT] "
    "[--start N]\n"
    "                          [--existing replace|continue|fail] "
    "[--recursive]\n"
    "                          [--offset CAMERA=+HH:MM:SS]... [--write-times] "
    "PATH...\n";

// UTF-8 of a text for the terminal. Paths come from the file system or the
// command line, so they are well-formed and convert unchanged; an unpaired
// surrogate in any other text is shown as U+FFFD.
std::string Printable(std::u16string_view text) {
    return WideToUtf8(text);
}

// A status-log text as a line of its own: without the line break in front
// that each log entry carries, and without "\r".
std::string LogLine(std::u16string_view text) {
    if (text.starts_with(u"\r\n")) {
        text.remove_prefix(2);
    }
    return Printable(text) + "\n";
}

int UsageError(std::string_view message) {
    std::cerr << "velmora-cli: " << message << "\n" << Usage;
    return ExitUsage;
}

// What export does where a new name is already taken.
enum class ExistingChoice { Fail, Replace, Continue };

struct Arguments {
    std::string command;
    std::optional<std::u16string> destination;
    bool dateFolders = false;
    std::u16string prefix = u"image_";
    std::int64_t startIndex = 0;
    ExistingChoice existing = ExistingChoice::Fail;
    SubFolders subFolders = SubFolders::Skip;
    bool writeTimes = false;
    // Offsets by the camera name given (as shown by "cameras").
    std::map<std::u16string, std::int64_t> offsets;
    std::vector<std::u16string> paths;
};

// An argument as text; on Linux bytes outside valid UTF-8 are kept as in a
// file name, so a path given names the same file.
std::u16string TextArgument(const char* argument) {
    return TextOfFileSystemPath(fs::path(argument));
}

// Reads the command line; a text for the user when it is unusable.
std::optional<std::string> ReadArguments(int argc, char** argv, Arguments& arguments) {
    if (argc < 2) {
        return "no command given";
    }
    arguments.command = argv[1];
    if (arguments.command != "list" && arguments.command != "export" &&
        arguments.command != "cameras") {
        return "unknown command: " + arguments.command;
    }
    const bool exporting = arguments.command == "export";
    bool optionsEnded = false;
    for (int i = 2; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const bool takesValue = argument == "--to" || argument == "--prefix" ||
                                argument == "--start" || argument == "--existing";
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
                const auto [end, error] = std::from_chars(digits.begin(), digits.end(), start);
                if (digits.empty() || digits.front() == '-' || error != std::errc() ||
                    end != digits.end()) {
                    return "--start needs a whole number from 0 to 2147483647";
                }
                arguments.startIndex = start;
            }
        } else if (!optionsEnded && exporting && argument == "--date-folders") {
            arguments.dateFolders = true;
        } else if (!optionsEnded && argument == "--recursive") {
            arguments.subFolders = SubFolders::Include;
        } else if (!optionsEnded && exporting && argument == "--write-times") {
            arguments.writeTimes = true;
        } else if (!optionsEnded && argument == "--offset") {
            if (i + 1 >= argc) {
                return "--offset needs a value CAMERA=+HH:MM:SS";
            }
            const std::string_view given = argv[++i];
            const std::u16string value = TextArgument(argv[i]);
            const std::size_t equals = given.rfind('=');
            const auto offset = equals == std::string_view::npos
                                    ? std::nullopt
                                    : ParseClockOffset(given.substr(equals + 1));
            if (equals == 0 || !offset) {
                return "bad offset \"" + std::string(given) +
                       "\": give CAMERA=+HH:MM:SS or CAMERA=-HH:MM:SS (minutes and "
                       "seconds "
                       "00 to 59, hours as many as needed)";
            }
            const std::u16string camera = value.substr(0, value.rfind(u'='));
            arguments.offsets[camera] = *offset;
        } else if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument.starts_with("--")) {
            return "unknown option: " + std::string(argument);
        } else {
            arguments.paths.push_back(TextArgument(argv[i]));
        }
    }
    if (arguments.paths.empty()) {
        return "no PATH given";
    }
    if (exporting && (!arguments.destination || arguments.destination->empty())) {
        return "export needs --to DIR";
    }
    return std::nullopt;
}

struct LoadProblem {
    std::string message;
    int status = ExitUsage;
};

// Loads every path like the window's loader and completes the load. A
// problem for the user when a path names nothing or a folder cannot be read.
// A picture that cannot be read (a FIFO, a device, a file without read
// permission) is loaded without a capture time, as the window loads it, and a
// sub-folder that cannot be read is left out; the reason goes to the standard
// error stream and `unreadable` is set.
std::optional<LoadProblem> LoadPictures(const Arguments& arguments, PictureList& pictureList,
                                        bool& unreadable) {
    PictureList pendingList;
    PendingBatch batch(pictureList, pendingList);
    // Each picture's header is read while the scan goes on finding the next ones.
    const std::u16string destination = arguments.destination.value_or(u"");
    std::vector<const PictureEntry*> entries;
    HeaderReadStream reads;
    batch.onAdded([&](PictureEntry& entry) {
        entry.destinationPath = destination;
        entries.push_back(&entry);
        reads.add(entry);
    });
    for (const std::u16string& path : arguments.paths) {
        std::error_code error;
        const auto status = fs::status(*FileSystemPathOf(path), error);
        if (fs::is_directory(status)) {
            const FolderScanResult scan = ScanFolder(path, batch, arguments.subFolders);
            if (scan.error) {
                return LoadProblem{"cannot read folder " + Printable(path) + " (" +
                                       scan.error.message() + ")",
                                   ExitUnreadable};
            }
            for (const UnreadableFolder& folder : scan.unreadableFolders) {
                std::cerr << "velmora-cli: cannot read sub-folder " << Printable(folder.path)
                          << " (" << folder.error.message() << ")\n";
                unreadable = true;
            }
        } else if (fs::exists(status)) {
            batch.add(path);
        } else {
            return LoadProblem{"no such file or folder: " + Printable(path)};
        }
    }
    for (const UnreadablePicture& picture : reads.finish()) {
        std::cerr << "velmora-cli: " << Printable(entries[picture.index]->sourcePath)
                  << ": cannot read the file (" << picture.reason << ")\n";
        unreadable = true;
    }
    CompleteLoad(pictureList, pendingList);
    return std::nullopt;
}

std::u16string CameraName(const std::u16string& camera) {
    return camera.empty() ? std::u16string(UnknownCameraName) : camera;
}

// The offsets of the command line by camera identity, applied to the
// collection (which is re-sorted). A text for the user when a named camera is
// not among the pictures. Without offsets the collection stays as loaded.
std::optional<std::string> ApplyOffsets(const Arguments& arguments, PictureList& pictureList,
                                        CameraOffsets& offsets) {
    if (arguments.offsets.empty()) {
        return std::nullopt;
    }
    const std::vector<CameraGroup> groups = GroupCameras(pictureList);
    for (const auto& [name, offset] : arguments.offsets) {
        const auto group = std::find_if(groups.begin(), groups.end(), [&](const CameraGroup& g) {
            return CameraName(g.camera) == name;
        });
        if (group == groups.end()) {
            std::string known;
            for (const CameraGroup& g : groups) {
                known +=
                    (known.empty() ? "" : ", ") + ("\"" + Printable(CameraName(g.camera)) + "\"");
            }
            return "unknown camera \"" + Printable(name) +
                   "\" in --offset; the pictures' cameras are: " +
                   (known.empty() ? std::string("none") : known);
        }
        offsets[group->camera] = offset;
    }
    ApplyCameraOffsets(pictureList, offsets);
    for (const CameraGroup& group : GroupCameras(pictureList, offsets)) {
        if (group.outOfRange > 0) {
            std::cerr << "velmora-cli: " << Printable(CameraName(group.camera)) << ": "
                      << Printable(OutOfRangeText(group.outOfRange)) << "\n";
        }
    }
    return std::nullopt;
}

std::string TimeText(CaptureTime time, std::size_t timedPictures) {
    return timedPictures == 0 ? std::string() : Printable(FormatCaptureTime(time));
}

int Cameras(const PictureList& pictureList, const CameraOffsets& offsets) {
    const std::vector<CameraGroup> groups = GroupCameras(pictureList, offsets);
    const std::u16string reference = ReferenceCamera(groups);
    std::map<std::u16string, CameraSuggestion> suggestions;
    for (CameraSuggestion& suggestion : SuggestCameraOffsets(pictureList, reference)) {
        suggestions.emplace(suggestion.camera, std::move(suggestion));
    }
    std::cout << "camera\tpictures\tfirst\tlast\tzone\toffset\tsuggested\tconfidence\n";
    for (const CameraGroup& group : groups) {
        const auto suggestion = suggestions.find(group.camera);
        const bool suggested =
            suggestion != suggestions.end() && suggestion->second.source != SuggestionSource::None;
        char confidence[16];
        std::snprintf(confidence, sizeof confidence, "%.2f",
                      suggested ? suggestion->second.confidence : 0.0);
        std::cout << Printable(CameraName(group.camera)) << '\t' << group.pictures << '\t'
                  << TimeText(group.first, group.timedPictures) << '\t'
                  << TimeText(group.last, group.timedPictures) << '\t' << Printable(group.zone)
                  << '\t' << FormatClockOffset(group.offset) << '\t'
                  << (suggested ? FormatClockOffset(suggestion->second.offset) : std::string())
                  << '\t' << confidence << '\n';
    }
    return ExitSuccess;
}

// The lines are gathered and written in large blocks, and the threshold is
// computed once: per line the list then costs little beside the capture time's
// local-time breakdown.
int List(const PictureList& pictureList) {
    constexpr std::size_t BlockSize = 64 * 1024;
    const CaptureTime threshold = CaptureTimeThreshold();
    const std::string notAvailable = Printable(NotAvailableText);
    std::string lines;
    lines.reserve(BlockSize + 4096);
    int position = 0;
    for (const PictureEntry& entry : pictureList) {
        lines += std::to_string(++position);
        lines += '\t';
        // Written straight into the output block: a list of thousands of
        // pictures makes no string per line.
        if (entry.captureTime > threshold) {
            AppendUtf8(lines, FormatCaptureTime(entry.captureTime));
        } else {
            lines += notAvailable;
        }
        lines += '\t';
        AppendUtf8(lines, entry.sourcePath);
        lines += '\n';
        if (lines.size() >= BlockSize) {
            std::cout.write(lines.data(), static_cast<std::streamsize>(lines.size()));
            lines.clear();
        }
    }
    std::cout.write(lines.data(), static_cast<std::streamsize>(lines.size()));
    return ExitSuccess;
}

// The check of the export start: a rejected prefix gets the text of its box.
bool PrefixAccepted(const std::u16string& prefix) {
    int count = 0;
    std::u16string listText;
    if (CheckPrefix(prefix, count, listText)) {
        return true;
    }
    std::cerr << Printable(PrefixProblemText(prefix, count, listText, PrefixTextForm::Box)) << "\n";
    return false;
}

// Says that the export would replace the `plan`'s taken names, and which.
void ReportTakenNames(const ExportPlan& plan) {
    std::cerr << "velmora-cli: " << plan.existingCount()
              << " file(s) already stand where copies would go; nothing was copied"
                 " (--existing replace replaces them, --existing continue numbers "
                 "after them):\n";
    for (const std::u16string& path : plan.existingPaths(plan.existingCount())) {
        std::cerr << Printable(path) << "\n";
    }
}

int Export(const Arguments& arguments, PictureList& pictureList) {
    if (pictureList.empty()) {
        std::cerr << "You have no files selected. Please, browse for source files "
                     "and try again.\n";
        return ExitUsage;
    }

    // What the export wizard does: every picture goes to the main folder, or
    // to the main folder's date folder of its day.
    SendToMainFolder(pictureList, *arguments.destination);
    if (arguments.dateFolders) {
        ExportState state;
        PlanDateFolders(pictureList, *arguments.destination, state);
    }

    // What the export worker does, without pauses.
    const bool showProgress = ::isatty(STDERR_FILENO) == 1;
    ExportRun run(pictureList);
    ExportPlan plan(pictureList, arguments.prefix, arguments.startIndex,
                    arguments.existing == ExistingChoice::Continue
                        ? ExistingFiles::ContinueNumbering
                        : ExistingFiles::Replace);
    // A continued numbering never refuses: a name taken after the folder was
    // listed (by another export, say) makes its copy move on to a free index.
    if (arguments.existing == ExistingChoice::Fail && plan.existingCount() > 0) {
        ReportTakenNames(plan);
        return ExitWouldReplace;
    }
    const ExportRunResult result = run.copy(
        std::move(plan), arguments.writeTimes, [] { return RunAnswer::Go; },
        [&](const PictureReport& report) {
            std::cout << LogLine(report.copy.logLine) << std::flush;
            if (showProgress) {
                std::cerr << "\r" << report.handled << " of " << pictureList.size() << " pictures"
                          << std::flush;
            }
        });
    if (showProgress) {
        std::cerr << "\r\033[K" << std::flush;
    }
    for (const std::u16string& line : result.unsyncedLines) {
        std::cout << LogLine(line);
    }
    const ExportCounts& counts = result.counts;
    for (const std::u16string& line :
         FinishedSummaryLines(counts.copied, counts.failed, static_cast<long>(pictureList.size()),
                              counts.timeKept, result.elapsedSeconds)) {
        std::cout << LogLine(line);
    }
    return counts.failed == 0 && counts.timeKept == 0 ? ExitSuccess : ExitCopyFailed;
}

} // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    if (const auto problem = ReadArguments(argc, argv, arguments)) {
        return UsageError(*problem);
    }
    if (arguments.command == "export" && !PrefixAccepted(arguments.prefix)) {
        return ExitUsage;
    }
    PictureList pictureList;
    bool unreadable = false;
    if (const auto problem = LoadPictures(arguments, pictureList, unreadable)) {
        if (problem->status == ExitUsage) {
            return UsageError(problem->message);
        }
        std::cerr << "velmora-cli: " << problem->message << "\n";
        return problem->status;
    }
    CameraOffsets offsets;
    if (const auto problem = ApplyOffsets(arguments, pictureList, offsets)) {
        std::cerr << "velmora-cli: " << *problem << "\n";
        return ExitUsage;
    }
    const int status = arguments.command == "list"      ? List(pictureList)
                       : arguments.command == "cameras" ? Cameras(pictureList, offsets)
                                                        : Export(arguments, pictureList);
    return status == ExitSuccess && unreadable ? ExitUnreadable : status;
}
