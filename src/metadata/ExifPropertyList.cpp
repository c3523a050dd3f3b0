/*
 * Turns one picture's EXIF record into the labelled rows the EXIF window lists.
 * BuildExifPropertyList reads the picture's header into a local record through ReadPictureHeader.
 * It then either stops, notifies the caller that there is no EXIF data, or hands the record to
 * AppendExifProperties. AppendExifProperties appends 29 rows in a fixed order. Text fields are
 * converted from UTF-8, whole numbers become decimal digits, and the remaining fields go through
 * TypeT2WString.
 */
#include "metadata/ExifPropertyList.h"

#include "metadata/PictureHeader.h"
#include "metadata/TypeT2WString.h"
#include "metadata/Utf8ToWide.h"

namespace velmora {

namespace {

template <std::size_t Capacity>
std::u16string Text(const std::array<char, Capacity>& field) {
    // The field's text is taken through TextOf and converted from UTF-8, so multi-byte characters
    // in, for example, a maker name come out as UTF-16.
    return Utf8ToWide(TextOf(field));
}

std::u16string Decimal(std::int32_t value) {
    // std::to_string yields only ASCII digits and a minus sign, so widening each char to char16_t
    // is exact: -12 becomes u"-12".
    const std::string digits = std::to_string(value);
    return {digits.begin(), digits.end()};
}

} // namespace

void AppendExifProperties(const ExifInfo& info, ExifPropertyList& rows) {
    // The label is copied into an owned string, and the formatted value is moved into the row, so
    // rows keep nothing that points at the record.
    const auto add = [&rows](std::u16string_view name, std::u16string value) {
        rows.push_back(ExifProperty{std::u16string(name), std::move(value)});
    };
    add(u"Version", Text(info.version));
    add(u"Camera Maker", Text(info.cameraMaker));
    add(u"Camera Model", Text(info.cameraModel));
    add(u"Original Date Time", Text(info.originalDateTime));
    add(u"Height", Decimal(info.height));
    add(u"Width", Decimal(info.width));
    add(u"Orientation", Decimal(info.orientation));
    add(u"Is Color", Decimal(info.isColor));
    add(u"Process", Decimal(info.process));
    add(u"Flash Used", Decimal(info.flashUsed));
    add(u"Focal Length", TypeT2WString(info.focalLength));
    add(u"Exposure Time", TypeT2WString(info.exposureTime));
    add(u"Aperture Number", TypeT2WString(info.apertureNumber));
    add(u"Distance", TypeT2WString(info.distance));
    add(u"CCD Width", TypeT2WString(info.ccdWidth));
    add(u"Exposure Bias", TypeT2WString(info.exposureBias));
    add(u"Whitebalance", TypeT2WString(info.whitebalance));
    add(u"Metering Mode", TypeT2WString(info.meteringMode));
    add(u"Exposure Program", TypeT2WString(info.exposureProgram));
    add(u"ISO Equivalent", TypeT2WString(info.isoEquivalent));
    add(u"Compression Level", TypeT2WString(info.compressionLevel));
    add(u"Focal plane XRes", TypeT2WString(info.focalPlaneXRes));
    add(u"Focal plane YRes", TypeT2WString(info.focalPlaneYRes));
    add(u"Focal plane Units", TypeT2WString(info.focalPlaneUnits));
    add(u"X resolution", TypeT2WString(info.xResolution));
    add(u"Y resolution", TypeT2WString(info.yResolution));
    add(u"Resolution Unit", TypeT2WString(info.resolutionUnit));
    add(u"Brightness", TypeT2WString(info.brightness));
    add(u"Comments", Text(info.comments));
}

void BuildExifPropertyList(const std::filesystem::path& path, ExifPropertyList& rows,
                           const ExifUnavailableNotifier& notify) {
    // Value-initialised, so any field the read leaves unset shows as zero or an empty text.
    ExifInfo info{};
    // A file that cannot be opened leaves `rows` untouched and reports nothing.
    if (!ReadPictureHeader(path, info).opened) {
        return;
    }
    // The file opened but holds no EXIF data, so the notifier is called if one was given and
    // `rows` stays untouched.
    if (!info.hasExif) {
        if (notify) {
            notify(NoExifInformationText);
        }
        return;
    }
    AppendExifProperties(info, rows);
}

} // namespace velmora
