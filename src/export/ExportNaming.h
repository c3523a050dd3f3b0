#pragma once

// The names of exported copies and the check of the user's file prefix.
//
// Pure functions; any thread.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

// Characters a prefix must not contain, in the order in which they are
// searched and listed. The vertical bar and control characters are allowed.
inline constexpr std::array<char16_t, 10> InvalidPrefixChars = {u'<',  u'>', u':', u',', u'\'',
                                                                u'\\', u'"', u'?', u'*', u'/'};

// The start of the names PartFile gives to copies it has not finished; the
// next export removes such files as abandoned, so no prefix may begin with it.
inline constexpr std::u16string_view PartFileNameStart = u".velmora-";

// Everything after the last '.' of the file name of `sourcePath`, letter case
// unchanged ("IMG_0001.JPG" gives "JPG", "a.jpeg" gives "jpeg"). A file name
// without a dot gives "", whatever dots its folders hold.
std::u16string FileExtensionOf(std::u16string_view sourcePath);

// The extension a copy of `sourcePath` gets, so that a copy keeps its kind: a
// JPEG file's as it stands (FileExtensionOf: "a.JPG" gives "JPG", as copies
// have always been named), any other kind's in lower case, ASCII letters only
// ("IMG_0001.CR2" gives "cr2", "clip.MOV" gives "mov").
std::u16string CopyExtensionOf(std::u16string_view sourcePath);

// destinationFolder + prefix + index + "." + extension, the index in decimal
// padded with zeros to at least six digits (7 -> "000007", 1234567 ->
// "1234567"); without an extension the name ends with the index (no dot).
// Nothing else is inserted: the folder must already end with the native
// separator. The path is never shortened.
std::u16string BuildExportName(std::u16string_view destinationFolder, std::u16string_view prefix,
                               std::int64_t index, std::u16string_view extension);

// Adds to `count` the number of distinct InvalidPrefixChars found in `prefix`
// and appends each of them, followed by one space, to `listText`, in table
// order. Callers pass 0 and an empty text. An empty prefix is rejected with
// nothing added, and so is one beginning with PartFileNameStart (after its
// invalid characters are counted). True when the prefix is usable.
bool CheckPrefix(std::u16string_view prefix, int& count, std::u16string& listText);

// The verdict of CheckPrefix alone: false for an empty prefix, one holding
// any of InvalidPrefixChars or one beginning with PartFileNameStart.
bool IsValidPrefix(std::u16string_view prefix);

// Where a prefix problem is reported: in a message box where the user has
// just acted, or in the status log (that form begins with "\r\n").
enum class PrefixTextForm { Box, Log };

// The message for `prefix` rejected, from the outcome of CheckPrefix: `count`
// and `listText`. An empty prefix is said first, then invalid characters,
// then a beginning of PartFileNameStart. Empty when there is no problem.
std::u16string PrefixProblemText(std::u16string_view prefix, int count,
                                 std::u16string_view listText, PrefixTextForm form);

} // namespace velmora
