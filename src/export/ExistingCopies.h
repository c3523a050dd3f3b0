#pragma once

// Copies an earlier export left in a folder: files named prefix + index +
// extension, as BuildExportName writes them. "Continue numbering" starts a
// folder's numbering after the highest such index.
//
// A name is taken for a copy exactly when BuildExportName could have written
// it for the prefix, whatever the extension:
// - the prefix, as the file system compares names (NameStartsWith: exact on
//   Linux, ignoring case on Windows, where "IMG_" and "img_" name one copy);
// - the index: six ASCII digits ("000000" to "999999"), or more digits without
//   a leading zero ("1234567"), since the index is padded to six digits and no
//   further; other digits (Unicode digits, "0001234", "12345") are not ours;
// - then the end of the name, or a dot and any extension.
// Any other name is ignored. Indices above MaxContinuedIndex are ignored too,
// so numbering after the highest one can never overflow.
//
// Pure except HighestCopyIndex, which lists a folder. Any thread.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

inline constexpr std::int64_t MaxContinuedIndex = 999'999'999'999'999'999;

// The index of the copy named `name` (a file name without folder, in the file
// system's encoding) for `prefix`; nothing when the name is not such a copy.
std::optional<std::int64_t>
CopyIndexOfName(std::basic_string_view<std::filesystem::path::value_type> name,
                std::basic_string_view<std::filesystem::path::value_type> prefix);

// The highest index of a copy for `prefix` among the entries of `folder` (a
// destination folder text; entries of any kind count, sub-folders are not
// entered). Nothing when there is none, the folder does not exist or cannot
// be listed, or a text cannot be expressed in the file system's encoding.
std::optional<std::int64_t> HighestCopyIndex(const std::u16string& folder,
                                             const std::u16string& prefix);

} // namespace velmora
