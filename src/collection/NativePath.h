#pragma once

// Paths as Velmora keeps them (UTF-16 text) and as the file system takes them.
//
// Pure functions; any thread.

#include "metadata/FileNameBytes.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// The separator between a folder and a name: '/' on Linux, '\' on Windows.
inline constexpr char16_t NativeSeparator =
    static_cast<char16_t>(std::filesystem::path::preferred_separator);

// `folder` with NativeSeparator appended when it is not empty and does not end
// with one already.
std::u16string WithTrailingSeparator(std::u16string folder);

// FileSystemPathOf (metadata/FileNameBytes.h) gives the file-system path of a
// UTF-16 path text.

// The UTF-16 text of a file-system path; FileSystemPathOf gives the same path
// back. On Linux each byte that is not part of valid UTF-8 becomes a lone
// U+DC80 + (byte - 0x80), so every name has a text.
std::u16string TextOfFileSystemPath(const std::filesystem::path& path);

// The UTF-16 text of UTF-8 bytes that are not a file name (strict); empty when
// the bytes are not valid UTF-8.
std::optional<std::u16string> TextOfUtf8(std::string_view bytes);

} // namespace velmora
