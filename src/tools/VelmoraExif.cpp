// velmora-exif FILE_OR_FOLDER...
//
// Developer tool: prints, for each picture, what Velmora reads from it: the
// capture time, the EXIF flag, the reader's last failure text and the 29 rows
// of the EXIF property listing. A folder stands for its picture and video
// files (IsPictureFileName: *.jpg, *.heic, *.cr3, *.mov, ... in any letter
// case; not recursive), sorted by name. The block format is described
// in the README ("velmora-exif"); it is stable so that scripts and golden
// tests can compare it.
//
// Exit status: 0 when every file could be read, 1 when a file or folder could
// not be opened, 2 for a usage error. Messages about those go to the standard
// error stream, as do the reader's two diagnostic lines.

#include "collection/NativePath.h"
#include "collection/PictureFileName.h"
#include "filesystem/FileSystem.h"
#include "metadata/CaptureTime.h"
#include "metadata/ExifInfo.h"
#include "metadata/ExifPropertyList.h"
#include "metadata/FileNameBytes.h"
#include "metadata/PictureHeader.h"
#include "metadata/Utf8ToWide.h"
#include "tools/EscapedText.h"
#include "tools/ToolConsole.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One field of a tab-separated line, escaped as every line of the tools is
// (tools/EscapedText.h): backslash, tab, line feed, carriage return and other
// control characters, and bytes that are not UTF-8.
std::string Field(std::string_view text) {
    return velmora::cli::EscapedBytes(text);
}

void Line(std::string_view name, std::string_view value) {
    std::cout << name << '\t' << Field(value) << '\n';
}

// The path as the tool prints it: escaped as velmora-cli prints it, so that a
// name that is not UTF-8 shows each such byte as "\xff".
std::string Shown(const fs::path& path) {
    return velmora::cli::Escaped(velmora::TextOfFileSystemPath(path));
}

// Prints the block of one file; false when it could not be opened.
bool PrintFile(const fs::path& path) {
    const std::string shown = Shown(path);
    velmora::ExifInfo info{};
    // Opened by the path as it is: any name the system gives can be read.
    const velmora::HeaderReading reading =
        velmora::ReadPictureHeader(path, info, [&shown](std::string_view line) {
            std::cerr << "velmora-exif: " << shown << ": " << line;
        });
    const velmora::CaptureTime time = reading.opened ? velmora::CaptureTimeOf(info) : 0;

    std::cout << "File\t" << shown << '\n';
    Line("CaptureTime", std::to_string(time));
    Line("Creation Time", velmora::WideToUtf8(velmora::IsCaptureTimeAvailable(time)
                                                  ? velmora::FormatCaptureTime(time)
                                                  : std::u16string(velmora::NotAvailableText)));
    Line("hasExif", info.hasExif ? "true" : "false");
    Line("lastError", reading.lastError);
    if (reading.opened && !info.hasExif) {
        std::cout << velmora::WideToUtf8(velmora::NoExifInformationText) << '\n';
    } else if (reading.opened) {
        velmora::ExifPropertyList rows;
        velmora::AppendExifProperties(info, rows);
        for (const auto& row : rows) {
            Line(velmora::WideToUtf8(row.name), velmora::WideToUtf8(row.value));
        }
    }
    std::cout << '\n';
    if (!reading.opened) {
        std::cerr << "velmora-exif: " << shown << ": cannot open the file ("
                  << (reading.openFailure.empty() ? "not a valid name" : reading.openFailure)
                  << ")\n";
    }
    return reading.opened;
}

// The picture and video files directly inside `folder`, sorted by name;
// nullopt when the folder cannot be read.
std::optional<std::vector<fs::path>> PictureFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    const std::error_code error = velmora::ListFolder(
        folder, [](velmora::FileNameView name) { return velmora::IsPictureFileName(name); },
        [&](velmora::FileNameView name, velmora::FileStatus::Type type) {
            if (type == velmora::FileStatus::Type::Regular) {
                files.push_back(folder / name);
            }
        });
    if (error) {
        return std::nullopt;
    }
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return velmora::TextOfFileSystemPath(a) < velmora::TextOfFileSystemPath(b);
    });
    return files;
}

} // namespace

int main(int programArgc, char** programArgv) {
    const velmora::cli::ToolConsole console(programArgc, programArgv);
    const int argc = console.argc();
    const char* const* argv = console.argv();
    if (argc < 2) {
        std::cerr << "usage: velmora-exif FILE_OR_FOLDER...\n";
        return 2;
    }
    bool allRead = true;
    for (int i = 1; i < argc; ++i) {
#ifdef _WIN32
        // UTF-8 (ToolConsole), whatever the code page.
        const fs::path argument =
            velmora::FileSystemPathOf(velmora::TextOfFileNameBytes(argv[i])).value_or(fs::path());
#else
        const fs::path argument(argv[i]);
#endif
        std::error_code error;
        const auto status =
            argument.empty() ? std::nullopt : velmora::StatusOf(argument, true, error);
        if (!status || status->type != velmora::FileStatus::Type::Folder) {
            allRead = PrintFile(argument) && allRead;
            continue;
        }
        const auto files = PictureFiles(argument);
        if (!files) {
            std::cerr << "velmora-exif: " << Shown(argument) << ": cannot read the folder\n";
            allRead = false;
            continue;
        }
        for (const auto& file : *files) {
            allRead = PrintFile(file) && allRead;
        }
    }
    return allRead ? 0 : 1;
}
