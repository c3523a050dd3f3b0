#pragma once

// Ready-made pictures for tests and benchmarks: the EXIF block and the JPEG
// file of a typical camera, and helpers that write them to disk.
//
// Pure functions (apart from the file writes); any thread.

#include "support/ByteOrder.h"
#include "support/TiffDirectory.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

namespace velmora::fixture {

// What goes into a camera-like picture. An empty dateTimeOriginal leaves the tag out.
struct CameraPicture {
    std::string_view dateTimeOriginal = "2011:09:26 16:15:09";
    ByteOrder byteOrder = ByteOrder::Intel;
    std::size_t scanBytes = 4096;      // entropy-coded bytes behind the start of scan
    std::size_t thumbnailBytes = 2048; // scan bytes of the embedded thumbnail JPEG
    std::uint32_t seed = 1;            // varies the scan bytes
    // The camera and the time details; an empty text leaves its tag out.
    std::string_view make = "Velmora Optics";
    std::string_view model = "VX-100";
    std::string_view bodySerialNumber = "";            // 0xA431, EXIF directory
    std::string_view makerNote = "";                   // 0x927C, EXIF directory (its bytes)
    std::string_view subSecTimeOriginal = "";          // 0x9291, EXIF directory
    std::string_view offsetTimeOriginal = "";          // 0x9011, EXIF directory
    std::string_view dateTimeDigitized = "";           // 0x9004, EXIF directory
    std::string_view dateTime = "2011:09:27 08:00:00"; // 0x0132, first directory
    // The GPS directory: GPSDateStamp and GPSTimeStamp (hours, minutes and
    // hundredths of seconds); an empty date leaves the directory out.
    std::string_view gpsDateStamp = "";
    std::array<std::uint32_t, 3> gpsTimeStamp{};
};

// The first directory of a camera's EXIF block: Make "Velmora Optics", Model
// "VX-100", orientation, resolutions, an EXIF sub-directory (exposure data,
// ExifVersion "0230", DateTimeOriginal, pixel dimensions 4000 x 3000, an
// interoperability directory) and a thumbnail directory with a small JPEG.
TiffDirectory CameraDirectory(const CameraPicture& picture = {});

// The whole file: SOI, APP0, APP1 EXIF, DQT, SOF0 3000 x 4000, DHT, SOS, scan, EOI.
std::vector<std::uint8_t> CameraJpeg(const CameraPicture& picture = {});

// A small JPEG file without EXIF data (SOI, APP0, DQT, SOF0, DHT, SOS, scan, EOI).
std::vector<std::uint8_t> PlainJpeg(std::size_t scanBytes = 256);

// Writes `bytes` to `path`, replacing the file; throws std::runtime_error on failure.
void WriteBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// Writes CameraJpeg({dateTimeOriginal}) as `folder` / `name` and returns its path.
std::filesystem::path WritePicture(const std::filesystem::path& folder, std::string_view name,
                                   std::string_view dateTimeOriginal,
                                   ByteOrder byteOrder = ByteOrder::Intel);

} // namespace velmora::fixture
