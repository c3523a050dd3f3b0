// How long `velmora-cli list FOLDER` takes for 5,000 camera pictures, against
// the least any such tool must do: open each file, read its header, close it.
//
// Setup writes the pictures (EXIF header with thumbnail in front of the scan
// data) into one folder and reads them all once, so every run is on a warm
// cache. The whole tool runs as a process with its output going to /dev/null;
// the bare loop reads the first 20 KiB of each file (more than the header)
// with the system calls alone, over a ready list of paths. The other rows take
// the tool's steps one at a time (the folder scan, the header reads, the load
// completion, the output lines), to show where the time goes. The goal is at
// most 1.3 times the bare loop; the program prints the ratio after the table.

#include "collection/PendingBatch.h"
#include "collection/PictureList.h"
#include "collection/PictureLoading.h"
#include "metadata/CaptureTime.h"
#include "metadata/ExifInfo.h"
#include "metadata/PictureHeader.h"
#include "support/CameraPictures.h"
#include "support/TemporaryFolder.h"
#include "support/TimesReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int PictureCount = 5000;
constexpr std::size_t RawReadBytes = 20 * 1024;

struct PictureFolder {
    velmora::fixture::TemporaryFolder folder{"velmora-bench"};
    std::filesystem::path pictures = folder / "pictures";
    std::vector<std::string> paths =
        velmora::bench::WriteCameraPictures(pictures, PictureCount, 64 * 1024).paths;
};

PictureFolder& Pictures() {
    static PictureFolder pictures;
    return pictures;
}

// Runs the tool on the folder, its output to /dev/null; false when it failed.
bool RunList(const std::string& folder) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // VELMORA_CLI names another build of the tool, to set a change against
    // the build before it.
    const char* other = std::getenv("VELMORA_CLI");
    std::string tool = other != nullptr && *other != '\0' ? other : VELMORA_CLI_PATH;
    std::string command = "list";
    std::string argument = folder;
    char* argv[] = {tool.data(), command.data(), argument.data(), nullptr};
    pid_t child = 0;
    const bool spawned = posix_spawn(&child, tool.c_str(), &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return spawned && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// The processor time (user and system) used by the finished child processes so far.
double ChildSeconds() {
    struct rusage usage {};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The tool's processor time is counted as the child's ("tool_cpu", seconds
// per run), since the benchmark's own CPU column sees only the waiting parent.
void CliList(benchmark::State& state) {
    const std::string folder = Pictures().pictures.string();
    const double before = ChildSeconds();
    for (auto _ : state) {
        if (!RunList(folder)) {
            state.SkipWithError("velmora-cli list failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * PictureCount);
    state.counters["tool_cpu"] = benchmark::Counter(
        (ChildSeconds() - before) /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1)));
}

void BareHeaderReads(benchmark::State& state) {
    const auto& pictures = Pictures();
    std::vector<char> buffer(RawReadBytes);
    for (auto _ : state) {
        velmora::bench::OpenReadClose(pictures.paths, buffer);
    }
    state.SetItemsProcessed(state.iterations() * PictureCount);
}

// The tool's steps, each alone.

void StepScanFolder(benchmark::State& state) {
    const std::u16string folder = Pictures().pictures.u16string();
    for (auto _ : state) {
        velmora::PictureList loaded;
        velmora::PictureList pending;
        velmora::PendingBatch batch(loaded, pending);
        benchmark::DoNotOptimize(velmora::ScanFolder(folder, batch));
    }
    state.SetItemsProcessed(state.iterations() * PictureCount);
}

std::vector<std::u16string> WidePaths() {
    std::vector<std::u16string> paths;
    for (const auto& path : Pictures().paths) {
        paths.push_back(std::filesystem::path(path).u16string());
    }
    return paths;
}

void StepReadHeaders(benchmark::State& state) {
    const std::vector<std::u16string> paths = WidePaths();
    for (auto _ : state) {
        for (const auto& path : paths) {
            velmora::ExifInfo info{};
            benchmark::DoNotOptimize(velmora::ReadPictureHeader(std::filesystem::path(path), info));
            benchmark::DoNotOptimize(velmora::CaptureTimeOf(info));
        }
    }
    state.SetItemsProcessed(state.iterations() * PictureCount);
}

velmora::PictureList LoadedList() {
    velmora::PictureList list;
    for (const auto& path : WidePaths()) {
        velmora::ExifInfo info{};
        velmora::ReadPictureHeader(std::filesystem::path(path), info);
        list.append(velmora::PictureEntry{path, velmora::CaptureTimeOf(info), {}});
    }
    return list;
}

void StepCompleteLoad(benchmark::State& state) {
    const velmora::PictureList loaded = LoadedList();
    for (auto _ : state) {
        state.PauseTiming();
        velmora::PictureList pictureList;
        velmora::PictureList pending;
        for (const auto& entry : loaded) {
            pending.append(entry);
        }
        state.ResumeTiming();
        velmora::CompleteLoad(pictureList, pending);
        benchmark::DoNotOptimize(pictureList);
    }
    state.SetItemsProcessed(state.iterations() * PictureCount);
}

// The text of each line as the tool writes it: the capture time formatted in
// local time and both texts turned into UTF-8.
void StepFormatLines(benchmark::State& state) {
    velmora::PictureList pictureList = LoadedList();
    pictureList.sort();
    std::FILE* null = std::fopen("/dev/null", "w");
    for (auto _ : state) {
        int position = 0;
        for (const auto& entry : pictureList) {
            const std::u16string time = velmora::IsCaptureTimeAvailable(entry.captureTime)
                                            ? velmora::FormatCaptureTime(entry.captureTime)
                                            : std::u16string(velmora::NotAvailableText);
            std::fprintf(null, "%d\t%s\t%s\n", ++position,
                         std::filesystem::path(time).string().c_str(),
                         std::filesystem::path(entry.sourcePath).string().c_str());
        }
    }
    std::fclose(null);
    state.SetItemsProcessed(state.iterations() * PictureCount);
}

BENCHMARK(CliList)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BareHeaderReads)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(StepScanFolder)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(StepReadHeaders)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(StepCompleteLoad)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(StepFormatLines)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    Pictures(); // set up before any timing
    velmora::bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto cli = reporter.times.find("CliList");
    const auto bare = reporter.times.find("BareHeaderReads");
    if (cli != reporter.times.end() && bare != reporter.times.end()) {
        const double toolCpu = cli->second.counters["tool_cpu"];
        std::printf("velmora-cli list %.1f ms, bare header reads %.1f ms for %d pictures: "
                    "ratio %.2f wall-clock (goal: at most 1.3); processor time %.1f ms against "
                    "%.1f ms: ratio %.2f\n",
                    cli->second.real * 1e3, bare->second.real * 1e3, PictureCount,
                    cli->second.real / bare->second.real, toolCpu * 1e3, bare->second.cpu * 1e3,
                    toolCpu / bare->second.cpu);
    }
    benchmark::Shutdown();
    return 0;
}
