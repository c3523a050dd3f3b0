/*
 * Converts between a file name's raw bytes and UTF-16 text so that every name survives the round
 * trip. SequenceAt decodes one UTF-8 sequence or rejects it. TextOfFileNameBytes walks the bytes
 * and emits UTF-16 for each valid sequence, or the escape unit 0xDC00 + byte for each byte that
 * does not start one. FileNameBytesOf reverses this: it turns escape units back into their bytes
 * and re-encodes everything else as UTF-8. FileSystemPathOf picks one of those routes per
 * platform.
 */
#include "metadata/FileNameBytes.h"

#include "metadata/Utf8ToWide.h"

#include <cstdint>
#include <utility>

namespace velmora {

namespace {

// The length of the valid UTF-8 sequence at the start of `bytes` and its code
// point; a length of zero when it is not one (overlong forms, surrogates,
// values above U+10FFFF, stray continuation bytes and cut sequences are not).
std::pair<std::size_t, std::uint32_t> SequenceAt(std::string_view bytes) {
    // Precondition: `bytes` is not empty; TextOfFileNameBytes only calls this inside its loop over
    // a non-empty view.
    const auto lead = static_cast<unsigned char>(bytes.front());
    if (lead < 0x80) {
        return {1, lead};
    }
    std::size_t length = 0;
    std::uint32_t code = 0;
    std::uint32_t minimum = 0;
    // Leads C0 and C1 could only give overlong two-byte forms, and leads above F4 would exceed
    // U+10FFFF. Those leads, and the continuation bytes 80-BF, fall through to the rejection
    // below.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
        minimum = 0x10000;
    } else {
        return {0, 0};
    }
    // A sequence cut short by the end of the name counts as invalid, so its lead byte gets
    // escaped.
    if (length > bytes.size()) {
        return {0, 0};
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(bytes[k]);
        if ((next & 0xC0) != 0x80) {
            return {0, 0};
        }
        // For example, E2 82 AC builds 0x2, then 0x82, then 0x20AC.
        code = (code << 6) | (next & 0x3Fu);
    }
    // This rejects overlong forms such as E0 80 80, the surrogates that ED A0..BF would give, and
    // F4 90 and up.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return {0, 0};
    }
    return {length, code};
}

} // namespace

std::u16string TextOfFileNameBytes(std::string_view bytes) {
    // Never more code units than bytes: written into room made once, then
    // cut to size.
    std::u16string text(bytes.size(), u'\0');
    char16_t* out = text.data();
    while (!bytes.empty()) {
        const auto [length, code] = SequenceAt(bytes);
        // An invalid byte such as 0xFF becomes U+DCFF, a lone surrogate that decoding valid UTF-8
        // never yields. Each such byte gives one unit, which keeps the room sized above
        // sufficient.
        if (length == 0) {
            // One byte at a time: the next may start a valid sequence.
            *out++ = static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(bytes.front()));
            bytes.remove_prefix(1);
            continue;
        }
        // U+1F600 becomes 0xD83D followed by 0xDE00. Four bytes give two units, so output never
        // outgrows the input.
        if (code >= 0x10000) {
            *out++ = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            *out++ = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            *out++ = static_cast<char16_t>(code);
        }
        bytes.remove_prefix(length);
    }
    text.resize(static_cast<std::size_t>(out - text.data()));
    return text;
}

std::optional<std::string> FileNameBytesOf(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t code = text[i];
        // A high surrogate is accepted only with a low one after it; for example, D83D DE00
        // combines back to 0x1F600.
        if (code >= 0xD800 && code <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) {
                return std::nullopt;
            }
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
            ++i;
        } else if (IsEscapedByte(text[i])) {
            bytes += static_cast<char>(code - 0xDC00);
            continue;
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
            return std::nullopt;
        }
        char encoded[4];
        bytes.append(encoded, PutUtf8(code, encoded));
    }
    return bytes;
}

std::optional<std::filesystem::path> FileSystemPathOf(std::u16string_view text) {
#ifdef _WIN32
    // Windows names are UTF-16 units, so escape units are not turned back into bytes here. Any
    // unpaired surrogate, including U+DC80..U+DCFF, makes the text unusable.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            return std::nullopt;
        }
    }
    // Each code unit is copied as one 16-bit wchar_t.
    return std::filesystem::path(std::wstring(text.begin(), text.end()));
#else
    auto bytes = FileNameBytesOf(text);
    if (!bytes) {
        return std::nullopt;
    }
    return std::filesystem::path(std::move(*bytes));
#endif
}

} // namespace velmora
