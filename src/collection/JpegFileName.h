#pragma once

// Which files Velmora takes for JPEG pictures when it picks them by name: in
// folder scans, and for files dropped on or chosen in the window.
//
// Pure functions; any thread.

#include <array>
#include <filesystem>
#include <string_view>

namespace velmora {

// The extensions of JPEG files, lower case, the usual one first. A file
// dialog's filter can be built from them ("*.jpg *.jpeg *.jpe").
inline constexpr std::array<std::string_view, 3> JpegExtensions = {".jpg", ".jpeg", ".jpe"};

// True when `name` (a file name or a whole path) ends in one of
// JpegExtensions in any letter case of its ASCII letters. Only the name is
// judged: the file's contents and kind are not looked at. A name that is only
// the extension (".jpg") counts too.
bool IsJpegFileName(std::u16string_view name);

// The same for the native text of a file-system name (path.native()), judged
// without converting it, so names that are not valid UTF-8 are judged too.
bool IsJpegFileName(std::basic_string_view<std::filesystem::path::value_type> name);

} // namespace velmora
