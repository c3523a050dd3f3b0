#pragma once

// Which files Velmora takes for pictures and videos when it picks them by
// name: in folder scans, and for files dropped on or chosen in the window.
// What a file then is comes from its contents (DetectFileKind), not from
// its name. Sidecars (".xmp", ".thm", ".wav") are never taken.
//
// Pure functions; any thread.

#include <array>
#include <filesystem>
#include <string_view>

namespace velmora {

// The extensions of JPEG files, lower case, the usual one first. A file
// dialog's filter can be built from them ("*.jpg *.jpeg *.jpe").
inline constexpr std::array<std::string_view, 3> JpegExtensions = {".jpg", ".jpeg", ".jpe"};

// Every extension Velmora loads, lower case: JPEG first, then HEIF, RAW and
// video files. A file dialog's "all supported files" filter is built from it.
inline constexpr auto SupportedExtensions = std::to_array<std::string_view>({
    ".jpg",  ".jpeg", ".jpe",                                                   // JPEG
    ".heic", ".heif", ".hif", ".avif",                                          // HEIF
    ".cr2",  ".cr3",  ".nef", ".nrw",  ".arw", ".sr2",  ".dng", ".pef", ".srw", // RAW
    ".orf",  ".rw2",  ".raf",                                                   //
    ".mp4",  ".mov",  ".m4v", ".3gp",  ".mts", ".m2ts",                         // video
});

// True when `name` (a file name or a whole path) ends in one of
// JpegExtensions in any letter case of its ASCII letters. Only the name is
// judged: the file's contents and kind are not looked at. A name that is only
// the extension (".jpg") counts too.
bool IsJpegFileName(std::u16string_view name);

// The same for the native text of a file-system name (path.native()), judged
// without converting it, so names that are not valid UTF-8 are judged too.
bool IsJpegFileName(std::basic_string_view<std::filesystem::path::value_type> name);

// The same two for SupportedExtensions: the names the folder scan and the
// tools take.
bool IsPictureFileName(std::u16string_view name);
bool IsPictureFileName(std::basic_string_view<std::filesystem::path::value_type> name);

} // namespace velmora
