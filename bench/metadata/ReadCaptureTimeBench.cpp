// How fast capture times are read, against the least any reader must do.
//
// Setup writes a folder of camera-like pictures (EXIF header with maker note
// and thumbnail in front of a few hundred KB of scan data), then reads them
// all once so that the measurements run on a warm cache. The engine's cost,
// ReadCaptureTime per file, is set beside opening each file, reading its
// first 20 KiB and closing it. The goal is at most 1.5 times that raw read;
// the program prints the ratio after the table.

#include "metadata/CaptureTime.h"
#include "support/CameraPictures.h"
#include "support/TemporaryFolder.h"
#include "support/TimesReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int PictureCount = 5000;
constexpr std::size_t ScanBytes = 300 * 1024;
constexpr std::size_t RawReadBytes = 20 * 1024;

struct PictureFolder {
    velmora::fixture::TemporaryFolder folder{"velmora-bench"};
    std::vector<std::u16string> widePaths;
    std::vector<std::string> paths;
    std::size_t headerBytes = 0; // bytes in front of the scan data of one picture

    PictureFolder() {
        const auto files =
            velmora::bench::WriteCameraPictures(folder.Path(), PictureCount, ScanBytes);
        paths = files.paths;
        headerBytes = files.headerBytes;
        for (const auto& path : paths) {
            widePaths.push_back(std::filesystem::path(path).u16string());
        }
    }
};

PictureFolder& Pictures() {
    static PictureFolder pictures;
    return pictures;
}

void ReadCaptureTimes(benchmark::State& state) {
    const auto& pictures = Pictures();
    for (auto _ : state) {
        for (const auto& path : pictures.widePaths) {
            benchmark::DoNotOptimize(velmora::ReadCaptureTime(std::filesystem::path(path)));
        }
    }
    state.SetItemsProcessed(state.iterations() * PictureCount);
    state.counters["header_bytes"] = static_cast<double>(pictures.headerBytes);
}

void OpenRead20KiBClose(benchmark::State& state) {
    const auto& pictures = Pictures();
    std::vector<char> buffer(RawReadBytes);
    for (auto _ : state) {
        for (const auto& path : pictures.paths) {
            std::FILE* file = std::fopen(path.c_str(), "rb");
            benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), file));
            std::fclose(file);
        }
    }
    state.SetItemsProcessed(state.iterations() * PictureCount);
}

// The same with the system calls alone, without the C library's stream.
void OpenRead20KiBCloseSystemCalls(benchmark::State& state) {
    const auto& pictures = Pictures();
    std::vector<char> buffer(RawReadBytes);
    for (auto _ : state) {
        velmora::bench::OpenReadClose(pictures.paths, buffer);
    }
    state.SetItemsProcessed(state.iterations() * PictureCount);
}

BENCHMARK(ReadCaptureTimes)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(OpenRead20KiBClose)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(OpenRead20KiBCloseSystemCalls)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    Pictures(); // set up before any timing
    velmora::bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& times = reporter.times;
    const auto engine = times.find("ReadCaptureTimes");
    for (const char* raw : {"OpenRead20KiBClose", "OpenRead20KiBCloseSystemCalls"}) {
        const auto found = times.find(raw);
        if (engine == times.end() || found == times.end()) {
            continue;
        }
        const auto ours = engine->second;
        const auto theirs = found->second;
        std::printf("ReadCaptureTime %.0f files/s, %s %.0f files/s: ratio %.2f wall-clock, "
                    "%.2f CPU\n",
                    PictureCount / ours.real, raw, PictureCount / theirs.real,
                    ours.real / theirs.real, ours.cpu / theirs.cpu);
    }
    benchmark::Shutdown();
    return 0;
}
