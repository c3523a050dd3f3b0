#pragma once

// Sony's clip metadata: the NonRealTimeMeta XML a Sony camera writes into an
// XAVC clip (the `xml ` box of a `meta` box) and, for C0001.MP4, beside it as
// C0001M01.XML. Its Device element names the camera:
// <Device manufacturer="Sony" modelName="ILCE-7M3" serialNo="0123456"/>.
//
// Pure functions of their inputs (and, for the sidecar, of the file's bytes);
// any thread.

#include "metadata/ExifInfo.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace velmora {

// The most of a clip's XML file read for its Device element; cameras write a
// few kilobytes.
inline constexpr std::uint64_t ClipXmlLimit = std::uint64_t{1} << 20;

struct ClipDevice {
    std::string manufacturer;
    std::string modelName;
    std::string serialNo;
};

// The attributes of the first Device element of `xml` (each empty when not
// there); entities are left as written. Nothing without a Device element.
ClipDevice DeviceOfNonRealTimeMeta(std::string_view xml);

// The maker's name as the maker's still pictures record it in Make ("Sony"
// is "SONY"); other names as they are.
std::string_view StillsMakerName(std::string_view make);

// The clip's XML file beside `clip` (C0001.MP4 gives C0001M01.XML, its
// letters in either case): its path when such a regular file exists,
// otherwise an empty path.
std::filesystem::path ClipXmlOf(const std::filesystem::path& clip);

// Fills info.cameraMaker, cameraModel and bodySerialNumber from the Device
// element of the XML file `xml` (at most ClipXmlLimit bytes are read). False
// when the file cannot be read or names no camera; `info` is then unchanged.
bool ReadClipXml(const std::filesystem::path& xml, ExifInfo& info);

} // namespace velmora
