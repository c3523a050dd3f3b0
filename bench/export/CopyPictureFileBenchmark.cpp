// CopyPictureFile over 300 pictures of 4 MB each into an empty folder, against
// the system's cp copying the same files in the same run.

#include "collection/NativePath.h"
#include "export/CopyPictureFile.h"
#include "export/RandomPictures.h"
#include "support/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace velmora {
namespace {

namespace fs = std::filesystem;

constexpr int PictureCount = 300;
// 4 << 20 is 4 MiB, so one pass copies 300 × 4 MiB = 1,200 MiB.
constexpr std::size_t PictureBytes = 4 << 20;

// The source pictures, written once for all benchmarks of the run.
const bench::RandomPictureFolder& Sources() {
    // A function-local static, written on first use and shared by both benchmarks; seed 7 and
    // numbers from 1000 give IMG_1000.JPG to IMG_1299.JPG.
    static const bench::RandomPictureFolder folder("velmora-copy-bench", PictureCount, PictureBytes,
                                                   7, 1000);
    return folder;
}

void BM_CopyPictureFile(benchmark::State& state) {
    const bench::RandomPictureFolder& sources = Sources();
    std::vector<std::u16string> names;
    // The source list is built once, outside the timed loop.
    for (const auto& item : fs::directory_iterator(sources.Path())) {
        names.push_back(TextOfFileSystemPath(item.path()));
    }
    int failures = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<fixture::TemporaryFolder>("velmora-copy-bench-out");
        // The empty last component gives a trailing separator, so appending a file name puts the
        // file inside "export".
        const std::u16string folder = TextOfFileSystemPath(*target / "export" / "");
        state.ResumeTiming();
        int index = 0;
        for (const std::u16string& source : names) {
            // Numbers the targets image_0.JPG to image_299.JPG; the digits are ASCII, so widening
            // each char to char16_t keeps them exact.
            const std::string digits = std::to_string(index++);
            // A result other than Success adds 1 to failures.
            failures += CopyPictureFile(source, folder + u"image_" +
                                                    std::u16string(digits.begin(), digits.end()) +
                                                    u".JPG") != CopyResult::Success;
        }
        state.PauseTiming();
        // Removing the copies is kept out of the timing, like creating the folder.
        target.reset();
        state.ResumeTiming();
    }
    if (failures != 0) {
        // The error is raised after the loop, so every iteration still runs.
        state.SkipWithError("some copies failed");
    }
    // The cast to 64 bits keeps iterations × 300 × 4 MiB from overflowing int.
    state.SetBytesProcessed(state.iterations() * PictureCount *
                            static_cast<std::int64_t>(PictureBytes));
}
BENCHMARK(BM_CopyPictureFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_SystemCp(benchmark::State& state) {
    const bench::RandomPictureFolder& sources = Sources();
    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<fixture::TemporaryFolder>("velmora-copy-bench-out");
        // The shell expands the glob; the paths are in single quotes, and cp copies straight into
        // the folder root rather than into "export".
        const std::string command =
            "cp '" + sources.Path().string() + "'/* '" + target->Path().string() + "'";
        state.ResumeTiming();
        // A nonzero exit status marks the error, but the loop goes on.
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("cp failed");
        }
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * PictureCount *
                            static_cast<std::int64_t>(PictureBytes));
}
BENCHMARK(BM_SystemCp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
} // namespace velmora

BENCHMARK_MAIN();
