#pragma once

// Conversions between UTF-8 (EXIF texts, file names on Linux) and UTF-16 (the
// program's texts). Pure; any thread.

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

// Converts `bytes` up to its first zero byte (or its end), taken as UTF-8, to
// UTF-16. Every invalid sequence (stray continuation bytes, overlong forms,
// surrogates, values above U+10FFFF, a sequence cut short) becomes one U+FFFD
// per maximal invalid subpart, as Unicode recommends; valid text around it is
// kept. An empty input gives an empty text.
std::u16string Utf8ToWide(std::string_view bytes);

// Converts UTF-16 `text` to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string WideToUtf8(std::u16string_view text);

// The same conversion appended to `bytes` (to build long outputs without a
// string per piece).
void AppendUtf8(std::string& bytes, std::u16string_view text);

// Writes the UTF-8 bytes of the code point `code` (at most U+10FFFF, no
// surrogate) from `out` on, at most four; returns the end of what it wrote.
inline char* PutUtf8(std::uint32_t code, char* out) {
    const auto put = [&out](std::uint32_t byte) { *out++ = static_cast<char>(byte); };
    if (code < 0x80) {
        put(code);
    } else if (code < 0x800) {
        put(0xC0 | code >> 6);
        put(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        put(0xE0 | code >> 12);
        put(0x80 | (code >> 6 & 0x3F));
        put(0x80 | (code & 0x3F));
    } else {
        put(0xF0 | code >> 18);
        put(0x80 | (code >> 12 & 0x3F));
        put(0x80 | (code >> 6 & 0x3F));
        put(0x80 | (code & 0x3F));
    }
    return out;
}

} // namespace velmora
