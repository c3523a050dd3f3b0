#include "collection/HeaderReadPool.h"

#include "collection/CameraOffsets.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <thread>
#include <utility>

namespace velmora {

namespace {

// Entries taken at once by a thread: few enough that the threads finish
// together, enough that taking them costs nothing beside reading the files.
constexpr std::size_t ChunkSize = 32;

// Below this many entries a second thread costs more than it saves.
constexpr std::size_t ParallelThreshold = 4 * ChunkSize;

// Reads `entries`, the first of which has index `first`, and keeps the
// reasons of those that could not be opened, with their indexes.
void ReadEntries(std::span<PictureEntry* const> entries, std::size_t first,
                 std::vector<UnreadablePicture>& unreadable) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const HeaderReading reading = LoadCaptureRecord(*entries[i]);
        if (std::string reason = ReasonNotRead(reading); !reason.empty()) {
            unreadable.push_back({first + i, std::move(reason), reading.opened});
        }
    }
}

} // namespace

std::string ReasonNotRead(const HeaderReading& reading) {
    if (!reading.opened) {
        return reading.openFailure;
    }
    if (reading.size == 0) {
        return "the file is empty";
    }
    return reading.scanned ? std::string() : "not a picture or video Velmora reads";
}

unsigned DefaultHeaderReadThreads() {
    // Twice the processors: a thread waiting for the disk (or for its
    // processor, on a virtual machine) leaves work for the others. Over
    // 5,000 cached pictures on two processors, four threads listed in
    // 35-38 ms where two took 42-48 ms and eight no less than four.
    return std::clamp(2 * std::thread::hardware_concurrency(), 1U, 8U);
}

HeaderReadStream::HeaderReadStream(unsigned threads)
    : threadCount(std::max(threads, 1U)), found(1) {}

HeaderReadStream::~HeaderReadStream() {
    if (!finished) {
        finish();
    }
}

void HeaderReadStream::add(PictureEntry& entry) {
    if (filling.entries.empty()) {
        filling.first = addedCount;
        filling.entries.reserve(ChunkSize);
    }
    filling.entries.push_back(&entry);
    ++addedCount;
    if (filling.entries.size() == ChunkSize) {
        handOver();
    }
    if (addedCount == ParallelThreshold) {
        // No longer a short list: the helpers start on what is queued.
        for (unsigned i = 1; i < threadCount; ++i) {
            helpers.emplace_back([this, &unreadable = found.emplace_back()] { work(unreadable); });
        }
    }
}

void HeaderReadStream::handOver() {
    {
        std::lock_guard lock(mutex);
        queue.push_back(std::move(filling));
    }
    chunkReady.notify_one();
    filling = {};
}

void HeaderReadStream::work(std::vector<UnreadablePicture>& unreadable) {
    for (;;) {
        Chunk chunk;
        {
            std::unique_lock lock(mutex);
            chunkReady.wait(lock, [this] { return !queue.empty() || closed; });
            if (queue.empty()) {
                return; // closed, and nothing left
            }
            chunk = std::move(queue.front());
            queue.pop_front();
        }
        read(chunk, unreadable);
    }
}

void HeaderReadStream::read(Chunk& chunk, std::vector<UnreadablePicture>& unreadable) {
    ReadEntries(chunk.entries, chunk.first, unreadable);
    {
        std::lock_guard lock(mutex);
        if (chunk.first == readFront) {
            readFront += chunk.entries.size();
            for (auto later = chunksRead.begin();
                 later != chunksRead.end() && later->first == readFront;
                 later = chunksRead.erase(later)) {
                readFront += later->second;
            }
        } else {
            chunksRead.emplace(chunk.first, chunk.entries.size());
        }
    }
    chunkRead.notify_all();
}

void HeaderReadStream::readThrough(std::size_t count) {
    count = std::min(count, addedCount);
    if (!filling.entries.empty() && filling.first < count) {
        handOver();
    }
    std::unique_lock lock(mutex);
    while (readFront < count) {
        if (!queue.empty()) {
            // Rather than wait, the owning thread reads the next chunk itself.
            Chunk chunk = std::move(queue.front());
            queue.pop_front();
            lock.unlock();
            read(chunk, found.front());
            lock.lock();
        } else {
            chunkRead.wait(lock);
        }
    }
}

void HeaderReadStream::dropQueued() {
    filling = {};
    std::lock_guard lock(mutex);
    queue.clear();
}

std::vector<UnreadablePicture> HeaderReadStream::finish() {
    finished = true;
    if (!filling.entries.empty()) {
        handOver();
    }
    {
        std::lock_guard lock(mutex);
        closed = true;
    }
    chunkReady.notify_all();
    work(found.front());
    helpers.clear(); // joins them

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
