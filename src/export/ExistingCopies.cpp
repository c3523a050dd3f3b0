/*
 * Reads the copy index out of a file name and finds the highest one in a folder. HighestCopyIndex
 * converts both texts to file-system paths, lists the folder and passes every name to
 * CopyIndexOfName, keeping the largest index it returns.
 */
#include "export/ExistingCopies.h"

#include "collection/NativePath.h"
#include "filesystem/FileSystem.h"

#include <algorithm>
#include <system_error>

namespace velmora {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t PaddedDigits = 6;

bool IsAsciiDigit(fs::path::value_type c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<std::int64_t> CopyIndexOfName(std::basic_string_view<fs::path::value_type> name,
                                            std::basic_string_view<fs::path::value_type> prefix) {
    // An empty prefix would take any digit-named file as a copy, so it matches nothing.
    if (prefix.empty() || !NameStartsWith(name, prefix)) {
        return std::nullopt;
    }
    name.remove_prefix(prefix.size());
    const std::size_t digits = static_cast<std::size_t>(
        std::find_if_not(name.begin(), name.end(), IsAsciiDigit) - name.begin());
    // For prefix "IMG_": "IMG_000042.jpg" gives 42 and "IMG_1234567" gives 1234567, while
    // "IMG_12345" and "IMG_0001234" give nothing.
    if (digits < PaddedDigits || (digits > PaddedDigits && name.front() == '0')) {
        return std::nullopt;
    }
    // After the digits only the end of the name or a dot may follow, so "IMG_000042a.jpg" is no
    // copy.
    if (digits < name.size() && name[digits] != '.') {
        return std::nullopt;
    }
    // MaxContinuedIndex has 18 digits: a longer number is above it, and one of
    // at most 18 digits cannot overflow while it is read.
    if (digits > 18) {
        return std::nullopt;
    }
    std::int64_t index = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        index = index * 10 + (name[i] - '0');
    }
    return index;
}

std::optional<std::int64_t> HighestCopyIndex(const std::u16string& folder,
                                             const std::u16string& prefix) {
    const auto folderPath = FileSystemPathOf(folder);
    const auto prefixPath = FileSystemPathOf(prefix);
    if (!folderPath || !prefixPath) {
        return std::nullopt;
    }
    const fs::path::string_type& prefixName = prefixPath->native();
    std::optional<std::int64_t> highest;
    ListNames(*folderPath, [&](FileNameView name) {
        const auto index = CopyIndexOfName(name, prefixName);
        if (index && (!highest || *index > *highest)) {
            highest = index;
        }
    });
    return highest;
}

} // namespace velmora
