#pragma once

// Reading the capture records of many pictures at once: each entry is filled
// as the loader fills it (LoadCaptureRecord), on several threads, so that a
// list of thousands of pictures is read as fast as the file system hands out
// their headers rather than one file after another.
//
// Called on the thread that owns the entries; it returns when every entry is
// filled. The worker threads touch each entry from one thread only and are
// joined before the call returns.

#include "collection/PictureEntry.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace velmora {

// An entry whose file could not be opened, and why ("Permission denied", "not
// a regular file"). Its capture record is that of a file without EXIF data.
struct UnreadablePicture {
    std::size_t index = 0; // in the span given to ReadCaptureRecords
    std::string reason;
};

// The number of threads ReadCaptureRecords uses by default: two per
// processor, at most eight.
unsigned DefaultHeaderReadThreads();

// Fills the capture record of every entry that `entries` points to (each
// once; the entries may live in any container) from its source file,
// on up to `threads` threads (the calling thread among them; 0 counts as 1).
// A short list is read on the calling thread alone. The result is the same
// for any number of threads: the entries' records, and the unreadable ones in
// the order of `entries`.
std::vector<UnreadablePicture> ReadCaptureRecords(std::span<PictureEntry* const> entries,
                                                  unsigned threads = DefaultHeaderReadThreads());

} // namespace velmora
