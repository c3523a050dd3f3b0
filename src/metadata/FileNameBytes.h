#pragma once

// File names as a Linux file system keeps them (any bytes but '/' and zero)
// and as Velmora keeps them (UTF-16 text), in both directions without loss.
//
// A name's valid UTF-8 becomes its characters; each other byte (0x80-0xFF)
// becomes the lone surrogate U+DC80 + (byte - 0x80), which valid UTF-8 never
// gives, so every name comes back byte for byte. Shown texts turn those code
// units into U+FFFD (WideToUtf8, the toolkit's own conversions).
//
// Pure functions; any thread.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// The text of the name or path `bytes`. Never fails.
std::u16string TextOfFileNameBytes(std::string_view bytes);

// The bytes `text` stands for: UTF-8, with each lone U+DC80..U+DCFF as its
// byte. Empty when the text holds any other unpaired surrogate: such a text
// names no file.
std::optional<std::string> FileNameBytesOf(std::u16string_view text);

// The file-system path of a UTF-16 path text: FileNameBytesOf on Linux, the
// code units themselves on Windows. Empty when the text names no file (an
// unpaired surrogate other than those above; on Windows any unpaired one).
std::optional<std::filesystem::path> FileSystemPathOf(std::u16string_view text);

// True for the code units TextOfFileNameBytes gives to bytes outside valid UTF-8.
constexpr bool IsEscapedByte(char16_t unit) {
    return unit >= 0xDC80 && unit <= 0xDCFF;
}

} // namespace velmora
