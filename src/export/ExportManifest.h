#pragma once

// velmora-manifest.csv: the list an export leaves in each folder it copied
// into (each date folder has its own), so that the copies can be checked
// later, by `velmora-cli verify` or by any other tool, after the cards are
// formatted.
//
// The file is CSV as RFC 4180 has it: a header line, then one record per
// copy, fields separated by commas, records ended by CR LF; a field holding a
// comma, a double quote, a CR or a LF is put in double quotes, a double
// quote inside one written twice. The columns, in this order:
//
//   copy          the copy's name in the manifest's folder (no folder part)
//   source        the full path of the file it was copied from
//   size          its size in bytes
//   sha256        its SHA-256, 64 lower-case hexadecimal digits, as sha256sum
//                 prints it; empty when the bytes it should hold are not known
//                 (a corrected copy that did not read back as written)
//   capture_time  the capture time the copy holds, as EXIF writes it
//                 ("2021:03:28 02:30:00"); empty for a copy without one
//   offset        how far the export moved that time ("+01:10:07",
//                 "-00:00:30"); empty when the copy keeps the time its source
//                 records
//
// Texts are UTF-8. A name may hold what UTF-8 cannot: a byte outside valid
// UTF-8 (Linux names are any bytes) is written as '%' and its two hexadecimal
// digits ("%E9"), an unpaired UTF-16 code unit (Windows) as "%u" and four
// ("%uD800"), and a '%' itself as "%25"; every other character is itself. So
// the file is valid UTF-8 for every tool, and a name that is valid Unicode
// without a '%' reads as it is.
//
// Reading is tolerant of other tools: columns are found by their header names
// in any order (copy, size and sha256 must be there), LF alone ends a record
// too, and a '%' not followed by an escape stays a '%'. A record that cannot
// be read (a wrong field count, a size that is no number, a sha256 that is
// neither empty nor 64 digits) is left out and counted.
//
// Pure functions, but ReadManifest and WriteManifest, which use the file
// system. Any thread.

#include "export/Sha256.h"
#include "filesystem/FileSystem.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace velmora {

inline constexpr std::string_view ManifestFileName = "velmora-manifest.csv";
// A manifest larger than this, or of more rows, is not read (ReadManifest
// fails with std::errc::file_too_large): at about 200 bytes a row, room for
// some 300,000 copies in one folder, and a hostile file costs little memory.
inline constexpr std::uint64_t ManifestSizeLimit = std::uint64_t{64} << 20;
inline constexpr std::size_t ManifestRowLimit = 1'000'000;

struct ManifestRow {
    std::u16string copy;
    std::u16string source;
    std::uint64_t size = 0;
    std::optional<Sha256Digest> sha256;
    std::string captureTime;
    std::string offset;
};

// The text of a manifest of `rows`, header first.
std::string ManifestText(const std::vector<ManifestRow>& rows);

struct ManifestReading {
    std::vector<ManifestRow> rows;
    // Records left out because they could not be read.
    std::size_t damagedRows = 0;
    // False when the text has no header with the columns copy, size and
    // sha256 (no row is read then).
    bool headerFound = false;
    // More than ManifestRowLimit rows: only the first ones were read.
    bool tooLarge = false;
};

// The rows of the manifest text `text`.
ManifestReading ReadManifestText(std::string_view text);

// True when `name` is one plain name of a file inside a folder: not empty, no
// separator, no drive or root, not "." or "..", no zero character. A
// manifest's copy names are used only when they are.
bool IsPlainFileName(std::u16string_view name);

// Reads the manifest of `folder` into `reading`. Returns why it could not:
// std::errc::no_such_file_or_directory when there is none,
// NotRegularFileError() for anything but a regular file there (never opened),
// std::errc::file_too_large above ManifestSizeLimit.
std::error_code ReadManifest(const std::filesystem::path& folder, ManifestReading& reading);

// Writes `rows` as the manifest of `folder`: into a part file of the folder,
// put in place of the manifest only when complete (PartFile), so a reader
// finds the old manifest or the new one, never a part. `replacing` is the
// status of the manifest that was read (StatusOf(..., false)), nothing when
// there was none: a manifest that another program wrote or changed meanwhile
// is never replaced, and the write fails with std::errc::file_exists. The
// new manifest reaches the disk with a DiskFlush of the folder.
std::error_code WriteManifest(const std::filesystem::path& folder,
                              const std::vector<ManifestRow>& rows,
                              const std::optional<FileStatus>& replacing);

// Adds `rows`, the copies an export just made in `folder`, to the folder's
// manifest and writes it (WriteManifest): the rows of the manifest found
// there that name other files still in the folder (plain names only) stay, in
// their order, before `rows`; a row of a name in `rows`, or of a copy no
// longer there, goes. A manifest that cannot be read, or a file of its name
// that is no manifest (no header), is never replaced: its error, or
// std::errc::file_exists. Returns why the manifest was not written.
std::error_code AddToManifest(const std::filesystem::path& folder,
                              const std::vector<ManifestRow>& rows);

} // namespace velmora
