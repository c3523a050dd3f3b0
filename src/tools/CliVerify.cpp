/*
 * Checks the copies listed in velmora-manifest.csv files against the disk. Verify walks each given
 * folder and every folder directly inside it. CheckManifest reads one manifest and hands each row
 * to CheckRow, which hashes the named file and prints one classified line. A Tally shared by all
 * three counts rows per state and records whether any manifest failed to read, and the exit status
 * is drawn from it at the end.
 */
#include "collection/NativePath.h"
#include "export/CopyCheck.h"
#include "export/ExportManifest.h"
#include "filesystem/FileSystem.h"
#include "tools/CliCommands.h"
#include "tools/CliOutput.h"
#include "tools/EscapedText.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora::cli {

namespace {

// The enumerators' order is the index into StateNames and Tally::rows; Ok must stay first because
// Verify compares rows[0] with the total.
enum class RowState { Ok, Changed, Missing, Unreadable, Refused };
constexpr std::array<const char*, 5> StateNames{"ok", "changed", "missing", "unreadable",
                                                "refused"};

struct Tally {
    std::array<long, 5> rows{};
    long manifests = 0;
    bool complete = true; // every manifest read whole
};

// Checks the copy of `row` in `folder` and prints its line.
void CheckRow(const std::filesystem::path& folder, const std::u16string& folderText,
              const ManifestRow& row, Tally& tally) {
    const std::u16string shown = WithTrailingSeparator(folderText) + row.copy;
    // A row starts as Refused and keeps that state when its name is not a plain file name, so only
    // plain names are opened.
    RowState state = RowState::Refused;
    std::string note;
    if (IsPlainFileName(row.copy)) {
        const FileDigest found = DigestOfFile(folder / *FileSystemPathOf(row.copy));
        if (found.error == std::errc::no_such_file_or_directory ||
            found.error == NotRegularFileError()) {
            state = RowState::Missing;
        } else if (found.error) {
            state = RowState::Unreadable;
            note = " (" + found.error.message() + ")";
        } else {
            // A copy counts as Ok only when both size and SHA-256 match; a row with no recorded
            // SHA-256 is Changed even if the size agrees.
            state = found.size == row.size && row.sha256 && found.digest == *row.sha256
                        ? RowState::Ok
                        : RowState::Changed;
        }
    } else {
        note = " (not a name inside the folder)";
    }
    ++tally.rows[static_cast<std::size_t>(state)];
    std::cout << StateNames[static_cast<std::size_t>(state)] << "\t" << Escaped(shown) << note
              << "\n";
}

// Checks the manifest of `folder`, if it has one; false when it has none.
bool CheckManifest(const std::filesystem::path& folder, const std::u16string& folderText,
                   Tally& tally) {
    ManifestReading reading;
    const std::error_code error = ReadManifest(folder, reading);
    // A folder without a manifest is neither counted nor reported here; Verify decides whether any
    // folder held one.
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) {
        return false;
    }
    ++tally.manifests;
    const std::string name =
        Escaped(WithTrailingSeparator(folderText)) + std::string(ManifestFileName);
    // A manifest that exists but cannot be read, or has no header, is still counted and returns
    // true, but it clears complete so the exit status becomes 1.
    if (error) {
        std::cerr << "velmora-cli: " << name << " could not be read (" << error.message() << ")\n";
        tally.complete = false;
        return true;
    }
    if (!reading.headerFound) {
        std::cerr << "velmora-cli: " << name << " is not a manifest (no header line)\n";
        tally.complete = false;
        return true;
    }
    for (const ManifestRow& row : reading.rows) {
        CheckRow(folder, folderText, row, tally);
    }
    if (reading.damagedRows > 0) {
        std::cerr << "velmora-cli: " << reading.damagedRows << " row(s) of " << name
                  << " could not be read\n";
        tally.complete = false;
    }
    return true;
}

} // namespace

int Verify(const Arguments& arguments) {
    Tally tally;
    bool everyFolderHasOne = true;
    for (const std::u16string& folderText : arguments.paths) {
        const std::optional<std::filesystem::path> folder = FileSystemPathOf(folderText);
        bool found = folder && CheckManifest(*folder, folderText, tally);
        if (folder) {
            // The date folders of an export into FOLDER, in name order.
            std::vector<std::pair<std::u16string, std::filesystem::path>> inside;
            ListFolder(
                *folder, [](FileNameView) { return true; },
                [&](FileNameView name, FileStatus::Type type) {
                    if (type == FileStatus::Type::Folder) {
                        const std::filesystem::path path = *folder / name;
                        inside.emplace_back(TextOfFileSystemPath(path), path);
                    }
                });
            // Sorting the pairs orders the folders by their text, so the output follows name
            // order.
            std::sort(inside.begin(), inside.end());
            for (const auto& [text, path] : inside) {
                // CheckManifest comes before ||, so every date folder is checked even after a
                // manifest has already been found.
                found = CheckManifest(path, text, tally) || found;
            }
        }
        if (!found) {
            std::cerr << "velmora-cli: no " << ManifestFileName << " in " << Escaped(folderText)
                      << " or in the folders directly inside it\n";
            everyFolderHasOne = false;
        }
    }
    long total = 0;
    for (const long count : tally.rows) {
        total += count;
    }
    std::cout << total << (total == 1 ? " copy" : " copies") << " checked in " << tally.manifests
              << (tally.manifests == 1 ? " manifest" : " manifests");
    for (std::size_t state = 0; state < StateNames.size(); ++state) {
        std::cout << (state == 0 ? ": " : ", ") << StateNames[state] << " " << tally.rows[state];
    }
    std::cout << "\n";
    // When no rows were listed at all, rows[0] equals total, so manifests with no rows still pass.
    const bool allOk = tally.rows[0] == total;
    return allOk && tally.complete && everyFolderHasOne ? ExitSuccess : ExitCopyFailed;
}

} // namespace velmora::cli
