#pragma once

// The numbers of the TIFF and EXIF tags Velmora reads or writes, named once
// for the reader, the export's date patch and the test fixtures.

#include <cstdint>

namespace velmora::tag {

// The picture's first directory (and the thumbnail's).
inline constexpr std::uint16_t Make = 0x010F;
inline constexpr std::uint16_t Model = 0x0110;
inline constexpr std::uint16_t Orientation = 0x0112;
inline constexpr std::uint16_t XResolution = 0x011A;
inline constexpr std::uint16_t YResolution = 0x011B;
inline constexpr std::uint16_t Compression = 0x0103;
inline constexpr std::uint16_t ResolutionUnit = 0x0128;
inline constexpr std::uint16_t DateTime = 0x0132;
inline constexpr std::uint16_t ThumbnailOffset = 0x0201;
inline constexpr std::uint16_t ThumbnailLength = 0x0202;
inline constexpr std::uint16_t ExifPointer = 0x8769;
inline constexpr std::uint16_t GpsPointer = 0x8825;

// The EXIF directory.
inline constexpr std::uint16_t ExposureTime = 0x829A;
inline constexpr std::uint16_t FNumber = 0x829D;
inline constexpr std::uint16_t ExposureProgram = 0x8822;
inline constexpr std::uint16_t IsoSpeed = 0x8827;
inline constexpr std::uint16_t ExifVersion = 0x9000;
inline constexpr std::uint16_t DateTimeOriginal = 0x9003;
inline constexpr std::uint16_t DateTimeDigitized = 0x9004;
inline constexpr std::uint16_t OffsetTimeOriginal = 0x9011;
inline constexpr std::uint16_t CompressedBitsPerPixel = 0x9102;
inline constexpr std::uint16_t Brightness = 0x9203;
inline constexpr std::uint16_t ExposureBias = 0x9204;
inline constexpr std::uint16_t SubjectDistance = 0x9206;
inline constexpr std::uint16_t MeteringMode = 0x9207;
inline constexpr std::uint16_t LightSource = 0x9208;
inline constexpr std::uint16_t Flash = 0x9209;
inline constexpr std::uint16_t FocalLength = 0x920A;
inline constexpr std::uint16_t MakerNote = 0x927C;
inline constexpr std::uint16_t UserComment = 0x9286;
inline constexpr std::uint16_t SubSecTimeOriginal = 0x9291;
inline constexpr std::uint16_t PixelXDimension = 0xA002;
inline constexpr std::uint16_t PixelYDimension = 0xA003;
inline constexpr std::uint16_t InteropPointer = 0xA005;
inline constexpr std::uint16_t FocalPlaneXResolution = 0xA20E;
inline constexpr std::uint16_t FocalPlaneYResolution = 0xA20F;
inline constexpr std::uint16_t FocalPlaneResolutionUnit = 0xA210;
inline constexpr std::uint16_t BodySerialNumber = 0xA431;

// The GPS directory: its tag numbers are its own.
inline constexpr std::uint16_t GpsTimeStamp = 0x0007;
inline constexpr std::uint16_t GpsDateStamp = 0x001D;

// The interoperability directory.
inline constexpr std::uint16_t InteropIndex = 0x0001;

} // namespace velmora::tag
