// Listing the pictures of a camera-card tree for a load: 50 folders holding
// 20,000 pictures (5 cameras with 10 day folders each, 400 pictures per day
// folder), warm. Goal: under 200 ms with a release build. The plain walk of
// the same tree with std::filesystem::recursive_directory_iterator, names
// only, is the floor to compare with.

#include "collection/FolderScan.h"
#include "collection/NativePath.h"
#include "collection/PendingBatch.h"
#include "collection/PictureList.h"
#include "support/PictureFiles.h"
#include "support/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>

namespace velmora {
namespace {

namespace fs = std::filesystem;

constexpr int Cameras = 5;
constexpr int DaysPerCamera = 10;
constexpr int PicturesPerDay = 400;

// Made once per run of the program and removed at its end.
const fixture::TemporaryFolder& CardTree() {
    static const fixture::TemporaryFolder folder("velmora-scan-bench");
    static const bool written = [] {
        const auto picture = fixture::PlainJpeg(64);
        for (int camera = 0; camera < Cameras; ++camera) {
            for (int day = 0; day < DaysPerCamera; ++day) {
                const fs::path dayFolder = folder / ("DCIM-" + std::to_string(camera)) /
                                           (std::to_string(100 + day) + "CANON");
                fs::create_directories(dayFolder);
                for (int i = 0; i < PicturesPerDay; ++i) {
                    fixture::WriteBytes(dayFolder / ("IMG_" + std::to_string(1000 + i) + ".JPG"),
                                        picture);
                }
            }
        }
        return true;
    }();
    benchmark::DoNotOptimize(written);
    return folder;
}

void BM_ScanFolderTree(benchmark::State& state) {
    const std::u16string root = TextOfFileSystemPath(CardTree().Path());
    std::size_t added = 0;
    for (auto _ : state) {
        PictureList pictureList;
        PictureList pendingList;
        PendingBatch batch(pictureList, pendingList);
        added = ScanFolder(root, batch, SubFolders::Include).added;
        benchmark::DoNotOptimize(pendingList.size());
    }
    if (added != Cameras * DaysPerCamera * PicturesPerDay) {
        state.SkipWithError("the scan did not find every picture");
    }
    state.counters["pictures"] = static_cast<double>(added);
}
BENCHMARK(BM_ScanFolderTree)->Unit(benchmark::kMillisecond);

void BM_RecursiveDirectoryIteratorFloor(benchmark::State& state) {
    const fs::path root = CardTree().Path();
    for (auto _ : state) {
        std::size_t names = 0;
        std::error_code error;
        for (fs::recursive_directory_iterator item(root, error), end; !error && item != end;
             item.increment(error)) {
            names += item->path().filename().native().size() > 0 ? 1 : 0;
        }
        benchmark::DoNotOptimize(names);
    }
}
BENCHMARK(BM_RecursiveDirectoryIteratorFloor)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velmora
