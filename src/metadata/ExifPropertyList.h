#pragma once

// The EXIF property listing of one picture: 29 labelled texts in a fixed order.

#include "metadata/ExifInfo.h"
#include "metadata/ExifProperty.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace velmora {

// The text the EXIF window shows in a warning box for a picture without EXIF data.
inline constexpr std::u16string_view NoExifInformationText =
    u"Sorry, EXIF Information is not available in this picture.";

// Told NoExifInformationText when a file that could be opened has no EXIF
// data; the caller shows it (the EXIF window in a warning box with OK).
using ExifUnavailableNotifier = std::function<void(std::u16string_view text)>;

// Reads the picture at `path` and appends its 29 rows to `rows`. A file that
// cannot be opened appends nothing and reports nothing; a file without EXIF
// data (no JPEG, no "Exif" segment, or a first directory that failed) calls
// `notify` with NoExifInformationText and appends nothing. Failures of the
// section scan after the EXIF segment are not reported. Runs on the calling
// thread (the user-interface thread for the EXIF window).
// `path` is a file-system path, opened as it is; a text is no path.
void BuildExifPropertyList(const std::filesystem::path& path, ExifPropertyList& rows,
                           const ExifUnavailableNotifier& notify);
void BuildExifPropertyList(const std::u16string& path, ExifPropertyList& rows,
                           const ExifUnavailableNotifier& notify) = delete;

// Appends the 29 rows of `info` to `rows`, whether or not it has EXIF data.
// Pure apart from `rows`; any thread.
void AppendExifProperties(const ExifInfo& info, ExifPropertyList& rows);

} // namespace velmora
