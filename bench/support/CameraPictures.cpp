/*
 * Writes synthetic camera JPEGs for the header-reading benchmarks and gives the bare open, read
 * and close loop they are measured against. WriteCameraPictures builds each picture with
 * CameraJpeg and writes it, then reads every file through in 64 KiB reads so that later timing
 * runs on a warm cache. OpenReadClose is the baseline, with one read per file.
 */
#include "support/CameraPictures.h"

#include "support/PictureFiles.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace velmora::bench {

CameraPictureFiles WriteCameraPictures(const std::filesystem::path& folder, int count,
                                       std::size_t scanBytes) {
    CameraPictureFiles files;
    std::filesystem::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        fixture::CameraPicture picture;
        char date[32];
        // For i = 13 this gives "2019:02:14 13:13:31"; the day stays at 28 or below, so every
        // month gives a valid date.
        std::snprintf(date, sizeof date, "2019:%02d:%02d %02d:%02d:%02d", 1 + i % 12, 1 + i % 28,
                      i % 24, i % 60, (i * 7) % 60);
        picture.dateTimeOriginal = date;
        picture.byteOrder = i % 3 == 0 ? fixture::ByteOrder::Motorola : fixture::ByteOrder::Intel;
        picture.scanBytes = scanBytes;
        picture.thumbnailBytes = 12 * 1024;
        picture.seed = static_cast<std::uint32_t>(i + 1);
        const auto bytes = fixture::CameraJpeg(picture);
        // Each picture overwrites this value, so the result is the last picture's estimate.
        files.headerBytes = bytes.size() - scanBytes - scanBytes / 256;
        const auto path = folder / ("IMG_" + std::to_string(10000 + i) + ".jpg");
        fixture::WriteBytes(path, bytes);
        files.paths.push_back(path.string());
    }
    std::vector<char> buffer(1 << 16);
    for (const auto& path : files.paths) {
        const int file = ::open(path.c_str(), O_RDONLY);
        // Reads until end of file or an error; a failed open skips the reading.
        while (file >= 0 && ::read(file, buffer.data(), buffer.size()) > 0) {
        }
        ::close(file);
    }
    return files;
}

void OpenReadClose(const std::vector<std::string>& paths, std::vector<char>& buffer) {
    for (const auto& path : paths) {
        const int file = ::open(path.c_str(), O_RDONLY);
        // One read per file, so at most buffer.size() bytes are read; DoNotOptimize keeps the call
        // from being removed.
        benchmark::DoNotOptimize(::read(file, buffer.data(), buffer.size()));
        ::close(file);
    }
}

} // namespace velmora::bench
