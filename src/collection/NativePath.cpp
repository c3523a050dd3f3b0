#include "collection/NativePath.h"

#include "metadata/FileNameBytes.h"

#include <algorithm>

namespace velmora {

std::optional<std::u16string> TextOfUtf8(std::string_view bytes) {
    // Valid UTF-8 never gives a lone surrogate: one in the text marks a byte
    // outside valid UTF-8.
    std::u16string text = TextOfFileNameBytes(bytes);
    if (std::any_of(text.begin(), text.end(), IsEscapedByte)) {
        return std::nullopt;
    }
    return text;
}

std::u16string WithTrailingSeparator(std::u16string folder) {
    if (!folder.empty() && folder.back() != NativeSeparator) {
        folder += NativeSeparator;
    }
    return folder;
}

std::u16string TextOfFileSystemPath(const std::filesystem::path& path) {
    const auto& native = path.native();
#ifdef _WIN32
    return std::u16string(native.begin(), native.end());
#else
    return TextOfFileNameBytes(native);
#endif
}

} // namespace velmora
