#pragma once

// Reading the capture records of many pictures at once: each entry is filled
// as the loader fills it (LoadCaptureRecord), on several threads, so that a
// list of thousands of pictures is read as fast as the file system hands out
// their headers rather than one file after another.

#include "collection/PictureEntry.h"
#include "metadata/PictureHeader.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velmora {

// An entry whose file could not be read, and why: the system's reason when it
// could not be opened ("Permission denied", "not a regular file"), otherwise
// ReasonNotRead's. Its capture record is that of a file without EXIF data.
struct UnreadablePicture {
    std::size_t index = 0; // in the order the entries were handed over
    std::string reason;
    bool opened = false; // the file was opened, but holds nothing Velmora reads
};

// Why a header reading found nothing to read: the open failure's reason, "the
// file is empty", or "not a picture or video Velmora reads" for a file of no
// kind Velmora knows; empty for a file whose kind was told (whatever its
// walker then found).
std::string ReasonNotRead(const HeaderReading& reading);

// The number of threads a HeaderReadStream uses by default: two per
// processor, at most eight.
unsigned DefaultHeaderReadThreads();

// Reads the entries handed over one at a time, while the owning thread is
// still finding more (a folder scan appending entry after entry): the files
// are read while the scan goes on instead of after it. The result is the same
// for any number of threads: the entries' records, and the unreadable ones in
// the order they were handed over.
//
// Every member runs on the owning thread; the helper threads (up to
// `threads` - 1; 0 counts as 1) start once a list is no longer short and are
// joined by finish() or the destructor, so a short list is read on the owning
// thread alone. After handing an entry over, the owning thread leaves its
// record alone (every field but its source and destination paths) and keeps
// the entry in place until finish() returns; it may append further entries to
// the same list meanwhile.
class HeaderReadStream {
public:
    explicit HeaderReadStream(unsigned threads = DefaultHeaderReadThreads());
    // Reads what is still to be read and joins the helpers, as finish() does.
    ~HeaderReadStream();
    HeaderReadStream(const HeaderReadStream&) = delete;
    HeaderReadStream& operator=(const HeaderReadStream&) = delete;

    // Hands `entry` over to be read.
    void add(PictureEntry& entry);

    // Waits until the first `count` entries handed over (all of them, when
    // fewer were) are read, reading queued ones on the owning thread
    // meanwhile; the others may still be read by the helpers. Those entries'
    // records are then complete and the stream no longer touches them.
    void readThrough(std::size_t count);

    // Drops what is queued and not yet taken (a load stopped on request):
    // finish() then only waits for the entries the helpers are reading.
    void dropQueued();

    // Reads what is left (the owning thread joins in), waits for the helpers
    // and returns the entries that could not be opened, each with its index in
    // the order of add(). Call it once; the stream takes nothing more.
    std::vector<UnreadablePicture> finish();

private:
    // Consecutive entries taken by one thread at a time; `first` is the index
    // of the first of them.
    struct Chunk {
        std::size_t first = 0;
        std::vector<PictureEntry*> entries;
    };

    // Queues the chunk being filled.
    void handOver();
    // Reads chunks until none is left and no more will come.
    void work(std::vector<UnreadablePicture>& unreadable);
    // Reads `chunk` and counts it read.
    void read(Chunk& chunk, std::vector<UnreadablePicture>& unreadable);

    const unsigned threadCount;
    Chunk filling;
    std::size_t addedCount = 0;
    bool finished = false;
    // What each thread found unreadable: [0] the owning thread's, then one per helper.
    std::deque<std::vector<UnreadablePicture>> found;
    std::vector<std::jthread> helpers;

    std::mutex mutex; // guards queue, closed, readFront and chunksRead
    std::condition_variable chunkReady;
    std::condition_variable chunkRead;
    std::deque<Chunk> queue;
    bool closed = false;
    // The entries read from the front, without a gap, and the chunks read
    // behind that front (by the index of their first entry).
    std::size_t readFront = 0;
    std::map<std::size_t, std::size_t> chunksRead; // first -> size
};

} // namespace velmora
