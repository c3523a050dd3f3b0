#pragma once

// Conversions between UTF-8 (EXIF texts, file names on Linux) and UTF-16 (the
// program's texts). Pure; any thread.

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

} // namespace velmora
