#pragma once

// Paths as Velmora keeps them (UTF-16 text) and as the file system takes them.
//
// Pure functions; any thread.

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

// The file-system path of a UTF-16 path text. Empty when the text cannot be
// expressed in the file system's encoding (an unpaired surrogate on Linux,
// where names are UTF-8 bytes); such a path names no file.
std::optional<std::filesystem::path> FileSystemPathOf(std::u16string_view text);

// The UTF-16 text of a file-system path. Empty when its bytes are not valid
// UTF-8 (Linux names are arbitrary bytes): such a name has no faithful text,
// and a replacement character would name a different file.
std::optional<std::u16string> TextOfFileSystemPath(const std::filesystem::path& path);

// The UTF-16 text of a name or path in UTF-8 bytes, as a Linux file system
// gives them; empty when the bytes are not valid UTF-8.
std::optional<std::u16string> TextOfUtf8(std::string_view bytes);

} // namespace velmora
