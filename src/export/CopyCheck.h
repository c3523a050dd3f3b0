#pragma once

// Reading a copy back once it is on the disk: its bytes compared with what
// the copy was made of (CopyRecord), that is, its source's bytes with the
// edits of a corrected capture time in their places; and the SHA-256 of a
// file as it reads now, for a later check against a manifest.
//
// Both read from the storage device where the system allows it: the file's
// cached pages are dropped first (DropCachedPages), which only takes pages
// already written, so call them after the copies were flushed (DiskFlush).
// Files are read in blocks of a fixed size, whatever their length. Neither
// function ever writes, renames or removes a file.
//
// Any thread; calls share nothing.

#include "export/CopyPictureFile.h"
#include "export/Sha256.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>

namespace velmora {

struct FileDigest {
    std::uint64_t size = 0;
    Sha256Digest digest{};
    // Why the file could not be read (size and digest then mean nothing);
    // NotRegularFileError() for anything but a regular file, which is never
    // opened (a FIFO never makes a check wait).
    std::error_code error;
};

// The size and SHA-256 of the file at `path`, links not followed.
FileDigest DigestOfFile(const std::filesystem::path& path);

enum class CopyCheckOutcome {
    Equal,      // every byte as it was meant to be
    Differs,    // another size, other bytes, or an edit's place not holding its bytes
    Unreadable, // the copy could not be read (error says why)
};

struct CopyCheck {
    CopyCheckOutcome outcome = CopyCheckOutcome::Unreadable;
    // The size and SHA-256 of the copy as it was read.
    FileDigest copy;
};

// Reads the copy at `path` (links not followed) and compares it with
// `record`: its size, and its bytes with each edit's `after` bytes put back to
// `before` against the source's digest; an edit's place must hold its `after`
// bytes.
CopyCheck CheckCopy(const std::filesystem::path& path, const CopyRecord& record);

} // namespace velmora
