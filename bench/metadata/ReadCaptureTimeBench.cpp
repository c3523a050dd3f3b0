// How fast capture times are read, against the least any reader must do.
//
// Setup writes a folder of camera-like pictures (EXIF header with maker note
// and thumbnail in front of a few hundred KB of scan data), then reads them
// all once so that the measurements run on a warm cache. The engine's cost,
// ReadCaptureTime per file, is set beside opening each file, reading its
// first 20 KiB and closing it. The goal is at most 1.5 times that raw read;
// the program prints the ratio after the table.

#include "metadata/CaptureTime.h"
#include "support/PictureFiles.h"
#include "support/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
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
        for (int i = 0; i < PictureCount; ++i) {
            velmora::fixture::CameraPicture picture;
            char date[32];
            std::snprintf(date, sizeof date, "2019:%02d:%02d %02d:%02d:%02d", 1 + i % 12,
                          1 + i % 28, i % 24, i % 60, (i * 7) % 60);
            picture.dateTimeOriginal = date;
            picture.byteOrder = i % 3 == 0 ? velmora::fixture::ByteOrder::Motorola
                                           : velmora::fixture::ByteOrder::Intel;
            picture.scanBytes = ScanBytes;
            picture.thumbnailBytes = 12 * 1024;
            picture.seed = static_cast<std::uint32_t>(i + 1);
            const auto bytes = velmora::fixture::CameraJpeg(picture);
            headerBytes = bytes.size() - ScanBytes - ScanBytes / 256; // about
            const auto path = folder / ("IMG_" + std::to_string(10000 + i) + ".jpg");
            velmora::fixture::WriteBytes(path, bytes);
            paths.push_back(path.string());
            widePaths.push_back(path.u16string());
        }
        // Warm the cache: read every file once.
        std::vector<char> buffer(1 << 16);
        for (const auto& path : paths) {
            std::FILE* file = std::fopen(path.c_str(), "rb");
            while (file != nullptr && std::fread(buffer.data(), 1, buffer.size(), file) > 0) {
            }
            if (file != nullptr) {
                std::fclose(file);
            }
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
            benchmark::DoNotOptimize(velmora::ReadCaptureTime(path));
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
        for (const auto& path : pictures.paths) {
            const int file = ::open(path.c_str(), O_RDONLY);
            benchmark::DoNotOptimize(::read(file, buffer.data(), buffer.size()));
            ::close(file);
        }
    }
    state.SetItemsProcessed(state.iterations() * PictureCount);
}

BENCHMARK(ReadCaptureTimes)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(OpenRead20KiBClose)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(OpenRead20KiBCloseSystemCalls)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Prints the table as usual and keeps the time per file of each benchmark
// (the median when repetitions are asked for), in wall-clock and CPU time.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct PerFile {
        double real = 0;
        double cpu = 0;
    };

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.iterations > 0;
            if (!median && !(single && !times.contains(run.run_name.function_name))) {
                continue;
            }
            const double files = static_cast<double>(run.iterations) * PictureCount;
            times[run.run_name.function_name] = {run.real_accumulated_time / files,
                                                 run.cpu_accumulated_time / files};
        }
    }

    std::map<std::string, PerFile> times;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    Pictures(); // set up before any timing
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& times = reporter.times;
    const auto engine = times.find("ReadCaptureTimes");
    for (const char* raw : {"OpenRead20KiBClose", "OpenRead20KiBCloseSystemCalls"}) {
        const auto found = times.find(raw);
        if (engine == times.end() || found == times.end()) {
            continue;
        }
        const auto& [ours, theirs] = std::pair(engine->second, found->second);
        std::printf("ReadCaptureTime %.0f files/s, %s %.0f files/s: ratio %.2f wall-clock, "
                    "%.2f CPU\n",
                    1 / ours.real, raw, 1 / theirs.real, ours.real / theirs.real,
                    ours.cpu / theirs.cpu);
    }
    benchmark::Shutdown();
    return 0;
}
