// How fast the metadata of a folder of mixed files is read, against the
// least any reader must do.
//
// Setup writes 5,000 files (HEIC, TIFF-based RAW, MP4 with `moov` in front
// of its media data and MP4 with `moov` behind it), each as large as such a
// file is, with its media data a hole in the file (sparse), then reads every
// file once so that the measurements run on a warm cache. The engine's cost,
// ReadPictureHeader per file, is set beside opening each file, reading its
// first 64 KiB and closing it. The goal is at most 1.5 times that raw read;
// the program prints the ratio, the bytes the reader asked the system for
// per file (read and pread, from /proc/self/io) and the growth of the
// process's peak memory over the run.

#include "metadata/ExifInfo.h"
#include "metadata/PictureHeader.h"
#include "support/CameraPictures.h"
#include "support/IsoFiles.h"
#include "support/PictureFiles.h"
#include "support/TemporaryFolder.h"
#include "support/TiffBuilder.h"
#include "support/TimesReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using velmora::fixture::Bytes;

constexpr int FileCount = 5000;
constexpr std::size_t RawReadBytes = 64 * 1024;

// Writes `head` at the start of `path`, `tail` at `tailAt`, and makes the
// file `size` bytes long: what lies between is a hole.
void WriteSparse(const std::filesystem::path& path, const Bytes& head, std::uint64_t tailAt,
                 const Bytes& tail, std::uint64_t size) {
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const bool written =
        file >= 0 &&
        ::pwrite(file, head.data(), head.size(), 0) == static_cast<ssize_t>(head.size()) &&
        (tail.empty() || ::pwrite(file, tail.data(), tail.size(), static_cast<off_t>(tailAt)) ==
                             static_cast<ssize_t>(tail.size())) &&
        ::ftruncate(file,
                    static_cast<off_t>(std::max<std::uint64_t>(size, tailAt + tail.size()))) == 0;
    if (file >= 0) {
        ::close(file);
    }
    if (!written) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

Bytes CameraTiff(int i) {
    velmora::fixture::CameraPicture picture;
    picture.byteOrder =
        i % 3 == 0 ? velmora::fixture::ByteOrder::Motorola : velmora::fixture::ByteOrder::Intel;
    picture.subSecTimeOriginal = "302";
    picture.offsetTimeOriginal = "+02:00";
    return velmora::fixture::TiffBuilder(picture.byteOrder)
        .Build(velmora::fixture::CameraDirectory(picture));
}

// A video of `media` bytes of media data: `moov` in front of or behind it.
void WriteVideo(const std::filesystem::path& path, bool moovAtEnd, std::uint64_t media, int i) {
    const Bytes small =
        velmora::fixture::VideoFile({.moovAtEnd = moovAtEnd,
                                     .mediaBytes = 0,
                                     .creation = 3700000000ULL + static_cast<std::uint64_t>(i) * 60,
                                     .creationDate = i % 2 == 0 ? "2021-07-04T18:30:00+0200" : "",
                                     .make = "Apple",
                                     .model = "iPhone 13 Pro"});
    // Move everything behind mdat's header by `media` bytes, and say so in its size.
    const char* found = static_cast<const char*>(memmem(small.data(), small.size(), "mdat", 4));
    const std::size_t mdatEnd =
        static_cast<std::size_t>(found - reinterpret_cast<const char*>(small.data())) + 4;
    Bytes head(small.begin(), small.begin() + static_cast<long>(mdatEnd));
    const std::uint64_t mdatSize = 8 + media;
    for (int b = 0; b < 4; ++b) {
        head[mdatEnd - 8 + static_cast<std::size_t>(b)] =
            static_cast<std::uint8_t>(mdatSize >> (8 * (3 - b)));
    }
    const Bytes tail(small.begin() + static_cast<long>(mdatEnd), small.end());
    WriteSparse(path, head, mdatEnd + media, tail, 0);
}

struct MixedFolder {
    velmora::fixture::TemporaryFolder folder{"velmora-bench"};
    std::vector<std::string> paths;

    MixedFolder() {
        for (int i = 0; i < FileCount; ++i) {
            const std::string stem = std::to_string(10000 + i);
            std::filesystem::path path;
            switch (i % 4) {
            case 0: { // an iPhone HEIC of 2 MB
                path = folder / ("IMG_" + stem + ".HEIC");
                WriteSparse(path, velmora::fixture::HeifFile(CameraTiff(i)), 0, {}, 2 << 20);
                break;
            }
            case 1: { // a RAW file of 25 MB: directories, then the raw data
                path = folder / ("_DSC" + stem + ".NEF");
                WriteSparse(path, CameraTiff(i), 0, {}, 25 << 20);
                break;
            }
            case 2: // a clip of 40 MB with moov first
                path = folder / ("C" + stem + ".MP4");
                WriteVideo(path, false, 40 << 20, i);
                break;
            default: // a phone clip of 40 MB with moov behind the media data
                path = folder / ("IMG_" + stem + ".MOV");
                WriteVideo(path, true, 40 << 20, i);
                break;
            }
            paths.push_back(path.string());
        }
        std::vector<char> buffer(RawReadBytes);
        velmora::bench::OpenReadClose(paths, buffer); // warm the cache
        for (const std::string& path : paths) {
            velmora::ExifInfo info{};
            velmora::ReadPictureHeader(std::filesystem::path(path), info);
            if (!info.hasExif) {
                throw std::runtime_error("no metadata read from " + path);
            }
        }
    }
};

MixedFolder& Files() {
    static MixedFolder files;
    return files;
}

// Bytes this process asked the system for so far (read, pread).
std::uint64_t BytesRead() {
    std::ifstream io("/proc/self/io");
    std::string name;
    std::uint64_t value = 0;
    while (io >> name >> value) {
        if (name == "rchar:") {
            return value;
        }
    }
    return 0;
}

long PeakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void ReadMixedHeaders(benchmark::State& state) {
    const auto& files = Files();
    const std::uint64_t before = BytesRead();
    const long peakBefore = PeakKiB();
    for (auto _ : state) {
        for (const auto& path : files.paths) {
            velmora::ExifInfo info{};
            benchmark::DoNotOptimize(velmora::ReadPictureHeader(std::filesystem::path(path), info));
        }
    }
    state.SetItemsProcessed(state.iterations() * FileCount);
    state.counters["bytes_read_per_file"] = static_cast<double>(BytesRead() - before) /
                                            static_cast<double>(state.iterations() * FileCount);
    state.counters["peak_growth_KiB"] = static_cast<double>(PeakKiB() - peakBefore);
}

void OpenRead64KiBCloseSystemCalls(benchmark::State& state) {
    const auto& files = Files();
    std::vector<char> buffer(RawReadBytes);
    const std::uint64_t before = BytesRead();
    for (auto _ : state) {
        velmora::bench::OpenReadClose(files.paths, buffer);
    }
    state.SetItemsProcessed(state.iterations() * FileCount);
    state.counters["bytes_read_per_file"] = static_cast<double>(BytesRead() - before) /
                                            static_cast<double>(state.iterations() * FileCount);
}

BENCHMARK(ReadMixedHeaders)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(OpenRead64KiBCloseSystemCalls)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    Files(); // set up before any timing
    velmora::bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& times = reporter.times;
    const auto engine = times.find("ReadMixedHeaders");
    const auto raw = times.find("OpenRead64KiBCloseSystemCalls");
    if (engine != times.end() && raw != times.end()) {
        std::printf("ReadPictureHeader %.0f files/s, open + read 64 KiB + close %.0f files/s: "
                    "ratio %.2f wall-clock, %.2f CPU (goal: at most 1.5)\n",
                    FileCount / engine->second.real, FileCount / raw->second.real,
                    engine->second.real / raw->second.real, engine->second.cpu / raw->second.cpu);
    }
    benchmark::Shutdown();
    return 0;
}
