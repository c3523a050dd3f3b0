// The load completion of a large batch: the duplicate check of every chosen
// path against the loaded pictures, then sorting both lists and merging.

#include "collection/PendingBatch.h"
#include "collection/PictureList.h"
#include "collection/PictureLoading.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace velmora {
namespace {

std::u16string PathOf(std::int64_t number) {
    const std::string digits = std::to_string(number);
    return u"/home/user/Pictures/Wedding 2011/camera-b/IMG_" +
           std::u16string(digits.begin(), digits.end()) + u".JPG";
}

// `count` loaded pictures in capture-time order, and `count` new paths, half
// of which repeat loaded ones; capture times repeat so that ties occur.
struct Collection {
    PictureList pictureList;
    std::vector<std::u16string> chosen;
    std::vector<CaptureTime> times;
};

Collection MakeCollection(std::int64_t count) {
    Collection collection;
    std::mt19937_64 random(42);
    std::uniform_int_distribution<CaptureTime> time(1300000000, 1300000000 + count * 3);
    for (std::int64_t i = 0; i < count; ++i) {
        collection.pictureList.append(PictureEntry{PathOf(i * 2), time(random), {}});
    }
    collection.pictureList.sort();
    for (std::int64_t i = 0; i < count; ++i) {
        collection.chosen.push_back(PathOf(i % 2 == 0 ? i : count * 2 + i));
        collection.times.push_back(time(random));
    }
    return collection;
}

// Duplicate check with PendingBatch, capture times as the loader sets them,
// then CompleteLoad.
void BM_LoadCompletion(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        Collection collection = MakeCollection(count);
        PictureList pendingList;
        state.ResumeTiming();

        {
            PendingBatch batch(collection.pictureList, pendingList);
            for (const std::u16string& path : collection.chosen) {
                batch.add(path);
            }
        }
        std::size_t i = 0;
        for (PictureEntry& entry : pendingList) {
            entry.captureTime = collection.times[i++];
        }
        CompleteLoad(collection.pictureList, pendingList);
        benchmark::DoNotOptimize(collection.pictureList.size());

        state.PauseTiming();
        collection = Collection();
        pendingList.clear();
        state.ResumeTiming();
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_LoadCompletion)
    ->RangeMultiplier(2)
    ->Range(3125, 50000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

// The same duplicate check with one linear contains() per path on each list,
// the way the check reads when written naively: quadratic, so only small sizes.
void BM_DuplicateCheckByLinearScan(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        Collection collection = MakeCollection(count);
        PictureList pendingList;
        state.ResumeTiming();

        for (const std::u16string& path : collection.chosen) {
            const PictureEntry candidate{path, 0, {}};
            if (!collection.pictureList.contains(candidate) && !pendingList.contains(candidate)) {
                pendingList.append(candidate);
            }
        }
        benchmark::DoNotOptimize(pendingList.size());

        state.PauseTiming();
        collection = Collection();
        pendingList.clear();
        state.ResumeTiming();
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_DuplicateCheckByLinearScan)
    ->RangeMultiplier(2)
    ->Range(625, 10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNSquared);

} // namespace
} // namespace velmora

BENCHMARK_MAIN();
