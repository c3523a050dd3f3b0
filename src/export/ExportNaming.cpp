/*
 * Builds the paths of exported copies from folder, prefix, index and extension, and checks the
 * user's prefix. FileExtensionOf searches only the last path component, and CopyExtensionOf uses
 * it while lower-casing every kind except JPEG. CheckPrefix counts and lists the invalid
 * characters it finds, and PrefixProblemText turns that outcome into the box or log message.
 */
#include "export/ExportNaming.h"

#include "collection/AsciiCase.h"
#include "collection/NativePath.h"
#include "collection/PictureFileName.h"

#include <algorithm>
#include <cstdio>

namespace velmora {

namespace {

// '/' separates folders everywhere; Windows also takes its native '\'.
constexpr char16_t SeparatorChars[] = {u'/', NativeSeparator, u'\0'};

// Decimal digits of an ASCII number text, widened.
std::u16string Widened(std::string_view ascii) {
    // Each char is widened as it is, which is correct only for ASCII text such as digits.
    return std::u16string(ascii.begin(), ascii.end());
}

std::u16string DecimalText(std::int64_t value) {
    return Widened(std::to_string(value));
}

} // namespace

std::u16string FileExtensionOf(std::u16string_view sourcePath) {
    // Only the file name is searched: a dot in a folder name must not turn
    // the rest of the path, separators included, into an "extension".
    const std::size_t nameStart = sourcePath.find_last_of(SeparatorChars);
    const std::u16string_view name =
        nameStart == std::u16string_view::npos ? sourcePath : sourcePath.substr(nameStart + 1);
    // A trailing dot gives "", and a name like ".hidden" gives "hidden".
    const std::size_t dot = name.rfind(u'.');
    if (dot == std::u16string_view::npos) {
        return {};
    }
    return std::u16string(name.substr(dot + 1));
}

std::u16string CopyExtensionOf(std::u16string_view sourcePath) {
    if (IsJpegFileName(sourcePath)) {
        return FileExtensionOf(sourcePath);
    }
    return AsciiLowerCase(std::u16string_view(FileExtensionOf(sourcePath)));
}

std::u16string BuildExportName(std::u16string_view destinationFolder, std::u16string_view prefix,
                               std::int64_t index, std::u16string_view extension) {
    char number[32];
    // "%06lld" pads the number to six digits. With folder "D:\\out\\", prefix "IMG_", index 7 and
    // extension "jpg", the result is "D:\\out\\IMG_000007.jpg".
    std::snprintf(number, sizeof number, "%06lld", static_cast<long long>(index));
    const std::u16string digits = Widened(number);
    std::u16string name;
    name.reserve(destinationFolder.size() + prefix.size() + digits.size() + extension.size() + 2);
    name += destinationFolder;
    name += prefix;
    name += digits;
    if (!extension.empty()) {
        name += u'.';
        name += extension;
    }
    return name;
}

bool CheckPrefix(std::u16string_view prefix, int& count, std::u16string& listText) {
    if (prefix.empty()) {
        return false;
    }
    bool usable = true;
    // Each table character is searched for once, so "a**" counts 1 and lists "* ".
    for (const char16_t invalid : InvalidPrefixChars) {
        if (prefix.find(invalid) != std::u16string_view::npos) {
            ++count;
            listText += invalid;
            listText += u' ';
            usable = false;
        }
    }
    // The invalid characters are counted before the PartFileNameStart test, so the message can
    // still list them.
    return usable && !prefix.starts_with(PartFileNameStart);
}

bool IsValidPrefix(std::u16string_view prefix) {
    return !prefix.empty() && !prefix.starts_with(PartFileNameStart) &&
           std::none_of(InvalidPrefixChars.begin(), InvalidPrefixChars.end(), [prefix](char16_t c) {
               return prefix.find(c) != std::u16string_view::npos;
           });
}

std::u16string PrefixProblemText(std::u16string_view prefix, int count,
                                 std::u16string_view listText, PrefixTextForm form) {
    const bool box = form == PrefixTextForm::Box;
    // An empty prefix is reported first, then one or several invalid characters. The
    // PartFileNameStart case is reached only when `count` is 0, and with no problem at all the
    // result is empty.
    std::u16string text = box ? u"" : u"\r\n";
    if (prefix.empty()) {
        text += u"The file prefix is empty. Please complete it in order to continue the export "
                u"process.";
    } else if (count == 1) {
        text += u"Your prefix file name contains one of the next invalid file name char: ";
        text += listText;
        text += box ? u" Please replace it and try again."
                    : u" Please replace in order to continue the export process.";
    } else if (count > 1) {
        text += u"Your prefix file name contains ";
        text += DecimalText(count);
        text += u" invalid file name chars ( ";
        text += listText;
        text += box ? u"). Please replace them and try again."
                    : u"). Please replace them in order to continue the export process.";
    } else if (prefix.starts_with(PartFileNameStart)) {
        text += u"The file prefix cannot begin with \".velmora-\": Velmora gives that name to "
                u"copies it has not finished.";
    } else {
        return {};
    }
    return text;
}

} // namespace velmora
