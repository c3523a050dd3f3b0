/*
 * Decides by extension alone whether a file name is a JPEG or any supported picture or video, for
 * both UTF-16 text and native path text.
 */
#include "collection/PictureFileName.h"

#include "collection/AsciiCase.h"

#include <algorithm>

namespace velmora {

namespace {

// Works on UTF-16 text and on native name bytes alike, since every extension
// is plain ASCII.
template <typename Char, std::size_t Count>
bool EndsWithExtension(std::basic_string_view<Char> name,
                       const std::array<std::string_view, Count>& extensions) {
    // Compares the last ext.size() characters, lowering each with AsciiLower. The extensions must
    // be lower case: "IMG.JPG" matches ".jpg". The size check keeps name.end() - ext.size() from
    // pointing before the start.
    return std::any_of(extensions.begin(), extensions.end(), [&](std::string_view ext) {
        return name.size() >= ext.size() &&
               std::equal(ext.begin(), ext.end(), name.end() - ext.size(),
                          [](char e, Char c) { return AsciiLower(c) == static_cast<Char>(e); });
    });
}

} // namespace

bool IsJpegFileName(std::u16string_view name) {
    return EndsWithExtension(name, JpegExtensions);
}

bool IsJpegFileName(std::basic_string_view<std::filesystem::path::value_type> name) {
    return EndsWithExtension(name, JpegExtensions);
}

bool IsPictureFileName(std::u16string_view name) {
    return EndsWithExtension(name, SupportedExtensions);
}

bool IsPictureFileName(std::basic_string_view<std::filesystem::path::value_type> name) {
    return EndsWithExtension(name, SupportedExtensions);
}

} // namespace velmora
