/*
 * Converts between UTF-8 and UTF-16 by hand, one code point at a time. Utf8ToWide decodes byte by
 * byte, checks each continuation byte against a range picked by the lead byte, and splits code
 * points above U+FFFF into surrogate pairs. WideToUtf8 is AppendUtf8 into an empty string, and
 * AppendUtf8 joins surrogate pairs and hands each code point to PutUtf8 from the header.
 */
#include "metadata/Utf8ToWide.h"

#include <cstdint>

namespace velmora {

std::u16string Utf8ToWide(std::string_view bytes) {
    constexpr char16_t Replacement = u'\uFFFD';
    // Everything from the first zero byte on is dropped, so "ab\0cd" gives "ab".
    if (const auto zero = bytes.find('\0'); zero != std::string_view::npos) {
        bytes = bytes.substr(0, zero);
    }
    std::u16string text;
    text.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<std::uint8_t>(bytes[i++]);
        if (lead < 0x80) {
            text.push_back(lead);
            continue;
        }
        // The number of continuation bytes and the range allowed for the
        // first of them (which excludes overlong forms, surrogates and values
        // above U+10FFFF).
        int continuation = 0;
        // The first continuation byte is allowed 80..BF unless the lead narrows the range; e.g.
        // "E0 80 80" fails because 0x80 is below the A0 that lead E0 sets.
        std::uint8_t low = 0x80, high = 0xBF;
        std::uint32_t code = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            continuation = 1;
            code = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            continuation = 2;
            code = lead & 0x0Fu;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            continuation = 3;
            code = lead & 0x07u;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            // Leads 80..C1 and F5..FF cannot start a valid sequence, so each gives one U+FFFD on
            // its own.
            text.push_back(Replacement);
            continue;
        }
        bool complete = true;
        for (int k = 0; k < continuation; ++k) {
            const std::uint8_t byte =
                i < bytes.size() ? static_cast<std::uint8_t>(bytes[i]) : std::uint8_t{0};
            if (i >= bytes.size() || byte < low || byte > high) {
                complete = false; // the offending byte starts the next sequence
                break;
            }
            code = code << 6 | (byte & 0x3Fu);
            // Only the first continuation byte has a narrowed range; the later ones are always
            // 80..BF.
            low = 0x80;
            high = 0xBF;
            ++i;
        }
        if (!complete) {
            // Because `i` was not moved past the offending byte, "E2 82 41" gives one U+FFFD
            // followed by 'A'.
            text.push_back(Replacement);
        } else if (code >= 0x10000) {
            // For example U+1F600 becomes 0xF600, which gives the high unit 0xD800 + 0x3D = 0xD83D
            // and the low unit 0xDC00 + 0x200 = 0xDE00.
            code -= 0x10000;
            text.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            text.push_back(static_cast<char16_t>(code));
        }
    }
    return text;
}

std::string WideToUtf8(std::u16string_view text) {
    std::string bytes;
    AppendUtf8(bytes, text);
    return bytes;
}

void AppendUtf8(std::string& bytes, std::u16string_view text) {
    // Each code unit gives at most three bytes (a surrogate pair four for its
    // two), so the bytes are written into room made once and then cut to size.
    const std::size_t start = bytes.size();
    bytes.resize(start + 3 * text.size());
    char* out = bytes.data() + start;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t code = text[i];
        if (code < 0x80) {
            *out++ = static_cast<char>(code);
            continue;
        }
        const bool high = code >= 0xD800 && code <= 0xDBFF;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // A high surrogate followed by a low one forms one code point, and the `++i` consumes
            // the low unit.
            code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00u);
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            // An unpaired surrogate of either kind is written as U+FFFD.
            code = 0xFFFD;
        }
        out = PutUtf8(code, out);
    }
    // The room that was reserved but not used is cut off.
    bytes.resize(static_cast<std::size_t>(out - bytes.data()));
}

} // namespace velmora
