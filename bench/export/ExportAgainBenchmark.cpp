// A whole export of 3,000 pictures of the same size through ExportJob: into an
// empty folder, and again into the folder that holds the first export's copies.
// Every copy of the second export replaces a file of the same size as every
// source, so a check that compares each target with the sources one by one
// would make it quadratic; the goal is at most 1.2 times the first export.

#include "collection/PictureList.h"
#include "export/ExportJob.h"
#include "export/RandomPictures.h"
#include "support/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace velmora {
namespace {

namespace fs = std::filesystem;

constexpr int PictureCount = 3000;
constexpr std::size_t PictureBytes = 16 << 10;

// The source pictures, written once for both benchmarks.
const bench::RandomPictureFolder& Sources() {
    static const bench::RandomPictureFolder folder("velmora-export-again-bench", PictureCount,
                                                   PictureBytes, 11, 10000);
    return folder;
}

// Exports `pictures` the way the export worker does; the number of failures.
long Export(const PictureList& pictures) {
    ExportJob job(pictures, u"image_", 0);
    for (const PictureEntry& picture : pictures) {
        job.copyPicture(picture);
    }
    return job.failedCount();
}

void ExportBenchmark(benchmark::State& state, bool again) {
    long failures = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<fixture::TemporaryFolder>("velmora-export-again-out");
        const PictureList pictures = Sources().Collection(*target / "export");
        if (again) {
            failures += Export(pictures);
        }
        state.ResumeTiming();
        failures += Export(pictures);
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
    if (failures != 0) {
        state.SkipWithError("some copies failed");
    }
    state.SetItemsProcessed(state.iterations() * PictureCount);
}

void BM_FirstExport(benchmark::State& state) {
    ExportBenchmark(state, false);
}
BENCHMARK(BM_FirstExport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_SecondExportIntoTheSameFolder(benchmark::State& state) {
    ExportBenchmark(state, true);
}
BENCHMARK(BM_SecondExportIntoTheSameFolder)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace
} // namespace velmora
