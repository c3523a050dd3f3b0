#pragma once

// Folders of camera pictures for the benchmarks that read headers, and the
// bare read they are measured against.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace velmora::bench {

struct CameraPictureFiles {
    std::vector<std::string> paths;
    std::size_t headerBytes = 0; // about the bytes in front of the scan data of one picture
};

// Writes `count` camera pictures (CameraJpeg: EXIF header with maker note and a
// 12 KiB thumbnail, dates spread over a year, every third one big-endian) with
// `scanBytes` of scan data as `folder`/IMG_<10000 + i>.jpg, then reads every
// file once, so that measurements run on a warm cache.
CameraPictureFiles WriteCameraPictures(const std::filesystem::path& folder, int count,
                                       std::size_t scanBytes);

// The least any header reader does: for each path, open the file, read up to
// `buffer.size()` bytes into `buffer` and close it, with the system calls alone.
void OpenReadClose(const std::vector<std::string>& paths, std::vector<char>& buffer);

} // namespace velmora::bench
