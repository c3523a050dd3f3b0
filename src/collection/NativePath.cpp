#include "collection/NativePath.h"

#include <cstdint>
#include <type_traits>

namespace velmora {

namespace {

using NativeChar = std::filesystem::path::value_type;

std::optional<std::string> Utf8Of(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t code = text[i];
        if (code >= 0xD800 && code <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) {
                return std::nullopt;
            }
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
            ++i;
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
            return std::nullopt;
        }
        if (code < 0x80) {
            bytes += static_cast<char>(code);
        } else if (code < 0x800) {
            bytes += static_cast<char>(0xC0 | (code >> 6));
            bytes += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            bytes += static_cast<char>(0xE0 | (code >> 12));
            bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            bytes += static_cast<char>(0xF0 | (code >> 18));
            bytes += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return bytes;
}

} // namespace

// Strict decoding: overlong forms, surrogates, values above U+10FFFF and
// truncated sequences are refused.
std::optional<std::u16string> TextOfUtf8(std::string_view bytes) {
    // Never more code units than bytes: written into room made once, then
    // cut to size.
    std::u16string text(bytes.size(), u'\0');
    char16_t* out = text.data();
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            *out++ = lead;
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t code = 0;
        std::uint32_t minimum = 0;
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
            return std::nullopt;
        }
        if (length > bytes.size() - i) {
            return std::nullopt;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) {
                return std::nullopt;
            }
            code = (code << 6) | (next & 0x3Fu);
        }
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return std::nullopt;
        }
        if (code >= 0x10000) {
            *out++ = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            *out++ = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            *out++ = static_cast<char16_t>(code);
        }
        i += length;
    }
    text.resize(static_cast<std::size_t>(out - text.data()));
    return text;
}

std::u16string WithTrailingSeparator(std::u16string folder) {
    if (!folder.empty() && folder.back() != NativeSeparator) {
        folder += NativeSeparator;
    }
    return folder;
}

std::optional<std::filesystem::path> FileSystemPathOf(std::u16string_view text) {
    if constexpr (sizeof(NativeChar) == sizeof(char16_t)) {
        return std::filesystem::path(std::wstring(text.begin(), text.end()));
    } else {
        auto bytes = Utf8Of(text);
        if (!bytes) {
            return std::nullopt;
        }
        return std::filesystem::path(std::move(*bytes));
    }
}

std::optional<std::u16string> TextOfFileSystemPath(const std::filesystem::path& path) {
    const auto& native = path.native();
    if constexpr (sizeof(NativeChar) == sizeof(char16_t)) {
        return std::u16string(native.begin(), native.end());
    } else {
        return TextOfUtf8(native);
    }
}

} // namespace velmora
