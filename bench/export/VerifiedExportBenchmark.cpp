// The cost of verifying an export: 300 pictures of 4 MB each exported through
// ExportJob into an empty folder and flushed to the disk (finish()), once as
// an export copies them and once with every copy read back, compared with
// its source's digest and listed in the folder's manifest. The ratio of the
// two is the price of "Verify the copies" (velmora-cli export --verify).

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

constexpr int PictureCount = 300;
constexpr std::size_t PictureBytes = 4 << 20;

const bench::RandomPictureFolder& Sources() {
    static const bench::RandomPictureFolder folder("velmora-verify-bench", PictureCount,
                                                   PictureBytes, 13, 1000);
    return folder;
}

// state.range(0): 1 to verify the copies.
void BM_ExportAndFlush(benchmark::State& state) {
    const bool verify = state.range(0) != 0;
    long failures = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<fixture::TemporaryFolder>("velmora-verify-bench-out");
        const PictureList pictures = Sources().Collection(*target / "export");
        state.ResumeTiming();
        ExportJob job(pictures, u"image_", 0);
        job.setVerifyCopies(verify);
        for (const PictureEntry& picture : pictures) {
            job.copyPicture(picture);
        }
        failures += static_cast<long>(job.finish().size()) + job.failedCount();
        if (verify && job.verifiedCount() != PictureCount) {
            ++failures;
        }
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
    if (failures != 0) {
        state.SkipWithError("some copies failed");
    }
    state.SetBytesProcessed(state.iterations() * PictureCount *
                            static_cast<std::int64_t>(PictureBytes));
}
BENCHMARK(BM_ExportAndFlush)
    ->ArgName("verify")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace
} // namespace velmora
