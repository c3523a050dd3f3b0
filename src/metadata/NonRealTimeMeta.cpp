/*
 * Finds the camera named by a Sony clip's NonRealTimeMeta XML by plain text search rather than a
 * full XML parse. DeviceOfNonRealTimeMeta locates the first Device element and AttributeOf pulls
 * each attribute out of that element's text. ClipXmlOf finds the sidecar file beside a clip, and
 * ReadClipXml reads it and copies the three names into the record's fixed-size fields.
 */
#include "metadata/NonRealTimeMeta.h"

#include "filesystem/FileSystem.h"
#include "metadata/PictureFile.h"

#include <algorithm>
#include <optional>
#include <system_error>
#include <vector>

namespace velmora {

namespace {

// The value of attribute `name` inside the element text `element`.
std::string AttributeOf(std::string_view element, std::string_view name) {
    // Every occurrence of the name is tried, since it can also sit inside a longer attribute name
    // or a value; for ` modelName="ILCE-7M3"` the match has a space before it and '=' after it, so
    // the loop returns ILCE-7M3.
    for (std::size_t at = element.find(name); at != std::string_view::npos;
         at = element.find(name, at + 1)) {
        // The name must stand on its own: white space before, '=' after.
        const bool starts = at > 0 && (element[at - 1] == ' ' || element[at - 1] == '\t' ||
                                       element[at - 1] == '\n' || element[at - 1] == '\r');
        std::size_t after = at + name.size();
        while (after < element.size() && element[after] == ' ') {
            ++after;
        }
        if (!starts || after >= element.size() || element[after] != '=') {
            continue;
        }
        ++after;
        while (after < element.size() && element[after] == ' ') {
            ++after;
        }
        if (after >= element.size() || (element[after] != '"' && element[after] != '\'')) {
            continue;
        }
        const char quote = element[after];
        const std::size_t end = element.find(quote, after + 1);
        // An unclosed quote ends the search with an empty value; later occurrences are not tried.
        if (end == std::string_view::npos) {
            return {};
        }
        return std::string(element.substr(after + 1, end - after - 1));
    }
    return {};
}

template <std::size_t Capacity>
void CopyText(std::array<char, Capacity>& field, std::string_view text) {
    // Keeps one place for the terminating zero, so longer text is cut: with Capacity 8, "ILCE-7M3"
    // is stored as "ILCE-7M".
    const std::size_t length = std::min(text.size(), Capacity - 1);
    std::copy_n(text.begin(), length, field.begin());
    field[length] = '\0';
}

bool IsRegularFile(const std::filesystem::path& path) {
    std::error_code error;
    // Any error is dropped, and a path whose status cannot be read counts as no regular file.
    const std::optional<FileStatus> status = StatusOf(path, true, error);
    return status && status->type == FileStatus::Type::Regular;
}

} // namespace

ClipDevice DeviceOfNonRealTimeMeta(std::string_view xml) {
    for (std::size_t at = xml.find("<Device"); at != std::string_view::npos;
         at = xml.find("<Device", at + 1)) {
        // 7 is the length of "<Device", so nameEnd is the first character after the element's
        // name.
        const std::size_t nameEnd = at + 7;
        if (nameEnd < xml.size() && xml[nameEnd] != ' ' && xml[nameEnd] != '\t' &&
            xml[nameEnd] != '\n' && xml[nameEnd] != '\r' && xml[nameEnd] != '/') {
            continue; // another element whose name begins with "Device"
        }
        const std::size_t end = xml.find('>', nameEnd);
        // With no closing '>', the element runs to the end of the text, so a file cut short still
        // gives its attributes.
        const std::string_view element = xml.substr(
            nameEnd, end == std::string_view::npos ? xml.size() - nameEnd : end - nameEnd);
        return {AttributeOf(element, "manufacturer"), AttributeOf(element, "modelName"),
                AttributeOf(element, "serialNo")};
    }
    return {};
}

std::string_view StillsMakerName(std::string_view make) {
    const auto equalsIgnoringCase = [](std::string_view a, std::string_view b) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   const auto lower = [](char c) {
                       return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
                   };
                   return lower(x) == lower(y);
               });
    };
    return equalsIgnoringCase(make, "sony") ? std::string_view("SONY") : make;
}

std::filesystem::path ClipXmlOf(const std::filesystem::path& clip) {
    if (!clip.has_stem()) {
        return {};
    }
    // Both spellings are tried because the file system may tell case apart; the upper-case name
    // wins when both exist.
    for (const char* tail : {"M01.XML", "M01.xml"}) {
        std::filesystem::path xml = clip;
        xml.replace_filename(clip.stem().native() + std::filesystem::path(tail).native());
        if (IsRegularFile(xml)) {
            return xml;
        }
    }
    return {};
}

bool ReadClipXml(const std::filesystem::path& xml, ExifInfo& info) {
    PictureFile file(xml);
    if (!file.IsOpen()) {
        return false;
    }
    // A file larger than ClipXmlLimit has only its first ClipXmlLimit bytes searched.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min(file.Size(), ClipXmlLimit)));
    if (!file.ReadAt(0, bytes.data(), bytes.size())) {
        return false;
    }
    const ClipDevice device = DeviceOfNonRealTimeMeta(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // Returning here before any copy leaves `info` unchanged when no camera is named.
    if (device.manufacturer.empty() && device.modelName.empty() && device.serialNo.empty()) {
        return false;
    }
    CopyText(info.cameraMaker, StillsMakerName(device.manufacturer));
    CopyText(info.cameraModel, device.modelName);
    CopyText(info.bodySerialNumber, device.serialNo);
    return true;
}

} // namespace velmora
