#include "collection/JpegFileName.h"

#include <algorithm>

namespace velmora {

namespace {

// Works on UTF-16 text and on native name bytes alike, since every extension
// is plain ASCII.
template <typename Char>
bool EndsWithJpegExtension(std::basic_string_view<Char> name) {
    const auto lower = [](Char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    return std::any_of(JpegExtensions.begin(), JpegExtensions.end(), [&](std::string_view ext) {
        return name.size() >= ext.size() &&
               std::equal(ext.begin(), ext.end(), name.end() - ext.size(),
                          [&](char e, Char c) { return lower(c) == static_cast<Char>(e); });
    });
}

} // namespace

bool IsJpegFileName(std::u16string_view name) {
    return EndsWithJpegExtension(name);
}

bool IsJpegFileName(std::basic_string_view<std::filesystem::path::value_type> name) {
    return EndsWithJpegExtension(name);
}

} // namespace velmora
