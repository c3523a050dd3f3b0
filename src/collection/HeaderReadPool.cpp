#include "collection/HeaderReadPool.h"

#include "collection/CameraOffsets.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <iterator>
#include <thread>
#include <utility>

namespace velmora {

namespace {

// Entries taken at once by a thread: few enough that the threads finish
// together, enough that taking them costs nothing beside reading the files.
constexpr std::size_t ChunkSize = 32;

// Below this many entries a second thread costs more than it saves.
constexpr std::size_t ParallelThreshold = 4 * ChunkSize;

// Reads entries [begin, end) and keeps the reasons of those that could not be
// opened, with their indexes.
void ReadRange(std::span<PictureEntry* const> entries, std::size_t begin, std::size_t end,
               std::vector<UnreadablePicture>& unreadable) {
    for (std::size_t index = begin; index < end; ++index) {
        HeaderReading reading = LoadCaptureRecord(*entries[index]);
        if (!reading.opened) {
            unreadable.push_back({index, std::move(reading.openFailure)});
        }
    }
}

} // namespace

unsigned DefaultHeaderReadThreads() {
    // Twice the processors: a thread waiting for the disk (or for its
    // processor, on a virtual machine) leaves work for the others. Over
    // 5,000 cached pictures on two processors, four threads listed in
    // 35-38 ms where two took 42-48 ms and eight no less than four.
    return std::clamp(2 * std::thread::hardware_concurrency(), 1U, 8U);
}

std::vector<UnreadablePicture> ReadCaptureRecords(std::span<PictureEntry* const> entries,
                                                  unsigned threads) {
    const std::size_t wanted = std::max(threads, 1U);
    if (wanted == 1 || entries.size() < ParallelThreshold) {
        std::vector<UnreadablePicture> unreadable;
        ReadRange(entries, 0, entries.size(), unreadable);
        return unreadable;
    }

    // Each thread takes the next chunk until none is left; what it finds
    // unreadable stays in its own list until all have finished.
    const std::size_t count = std::min(wanted, (entries.size() + ChunkSize - 1) / ChunkSize);
    std::atomic<std::size_t> next{0};
    std::vector<std::vector<UnreadablePicture>> found(count);
    const auto work = [&](std::vector<UnreadablePicture>& unreadable) {
        for (;;) {
            const std::size_t begin = next.fetch_add(ChunkSize, std::memory_order_relaxed);
            if (begin >= entries.size()) {
                return;
            }
            ReadRange(entries, begin, std::min(begin + ChunkSize, entries.size()), unreadable);
        }
    };
    {
        std::vector<std::jthread> helpers;
        helpers.reserve(count - 1);
        for (std::size_t i = 1; i < count; ++i) {
            helpers.emplace_back(work, std::ref(found[i]));
        }
        work(found[0]);
    } // joined here

    std::vector<UnreadablePicture> unreadable;
    for (auto& list : found) {
        std::move(list.begin(), list.end(), std::back_inserter(unreadable));
    }
    std::sort(
        unreadable.begin(), unreadable.end(),
        [](const UnreadablePicture& a, const UnreadablePicture& b) { return a.index < b.index; });
    return unreadable;
}

} // namespace velmora
