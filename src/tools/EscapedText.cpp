/*
 * Escapes UTF-16 text into UTF-8. It scans for units that need an escape and writes each plain run
 * between them with one AppendUtf8 call; Escaped and EscapedBytes build on AppendEscaped.
 */
#include "tools/EscapedText.h"

#include "metadata/FileNameBytes.h"
#include "metadata/Utf8ToWide.h"

#include <cstdint>

namespace velmora::cli {

namespace {

constexpr char Hex[] = "0123456789abcdef";

void AppendHex(std::string& out, std::uint32_t value, int digits) {
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
        out += Hex[(value >> shift) & 0xF];
    }
}

bool IsSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDFFF;
}

} // namespace

void AppendEscaped(std::string& out, std::u16string_view text) {
    std::size_t plain = 0; // the start of the units not yet written
    const auto flush = [&](std::size_t end) { AppendUtf8(out, text.substr(plain, end - plain)); };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0x20 && unit != 0x7F && unit != u'\\' && !IsSurrogate(unit)) {
            continue;
        }
        // A high surrogate followed by a low one is a valid character and stays in the plain run.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            ++i; // a pair: one character
            continue;
        }
        flush(i);
        // The next run starts after the escaped unit, so that unit is never written as text.
        plain = i + 1;
        switch (unit) {
        case u'\\':
            out += "\\\\";
            break;
        case u'\t':
            out += "\\t";
            break;
        case u'\n':
            out += "\\n";
            break;
        case u'\r':
            out += "\\r";
            break;
        default:
            if (IsEscapedByte(unit)) {
                out += "\\x";
                // For a unit that IsEscapedByte accepts, its offset from 0xDC00 is printed, so
                // 0xDCFF becomes \xff.
                AppendHex(out, unit - 0xDC00u, 2);
            } else if (IsSurrogate(unit)) {
                out += "\\u";
                AppendHex(out, unit, 4);
            } else {
                out += "\\x";
                AppendHex(out, unit, 2);
            }
        }
    }
    flush(text.size());
}

std::string Escaped(std::u16string_view text) {
    std::string out;
    // Each unit yields at least one byte, so this reservation is a lower bound for the output.
    out.reserve(text.size());
    AppendEscaped(out, text);
    return out;
}

std::string EscapedBytes(std::string_view bytes) {
    return Escaped(TextOfFileNameBytes(bytes));
}

} // namespace velmora::cli
