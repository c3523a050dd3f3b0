#pragma once

// A picture file opened for reading, with a read block of its own: single
// bytes come from the block, longer reads are served from it and then
// straight from the file. One read of the file brings in the header sections
// of most camera pictures. Nothing is read ahead beyond one block.
//
// Bytes still in the block can be shared instead of copied (Share): the block
// then lives on with its sharers, and the file reads on into a new block. A
// block nobody shares is kept by its thread for the next file it opens.
//
// An object belongs to one thread; objects on different threads share nothing.

#include "filesystem/SystemFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace velmora {

class PictureFile {
public:
    // One read brings in the whole header of a camera picture (EXIF data with
    // its thumbnail and maker notes, some 20 KiB), the open told the size:
    // open, one read and close are all the system calls most pictures cost.
    static constexpr std::size_t BufferSize = 32 * 1024;

    // Opens the file at the file-system path `path` as it is, for reading,
    // without waiting: only a regular file is kept open. A folder, FIFO,
    // socket or device is closed again at once and treated like a file that
    // cannot be opened, so opening never blocks on a FIFO without a writer.
    // An empty path or one holding a zero character names no file. A text is
    // no path (FileSystemPathOf makes one).
    explicit PictureFile(const std::filesystem::path& path);
    explicit PictureFile(const std::u16string& path) = delete;
    explicit PictureFile(const char16_t* path) = delete;

    // A file the caller has open (for reading, maybe also for writing), read
    // from its start at positions of this object's own: the file's position
    // is neither used nor moved, and the file is not closed; it must stay
    // open while this object reads.
    explicit PictureFile(const SystemFile& open);
    ~PictureFile();
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;

    bool IsOpen() const { return borrowed != nullptr || file.IsOpen(); }

    // Why the constructor left the file closed: "not a regular file", or the
    // system's text for the failure of opening it ("Permission denied"). Empty
    // for a file that was opened.
    std::string OpenFailure() const;

    // The next byte (0-255), or EOF at the end of the file, after a read
    // error or once the file is closed.
    int Get() {
        if (next < end) {
            ++position;
            return blockBytes[next++];
        }
        return Refill() ? Get() : EOF;
    }

    // Copies up to `count` bytes into `bytes`; fewer only at the end of the
    // file or after a read error.
    std::size_t Read(std::uint8_t* bytes, std::size_t count);

    // Takes the next `count` bytes without copying them, when they and the
    // `back` bytes handed out just before them all lie in the current block:
    // returns the first of the `back` bytes and gives `storage` a share of the
    // block, which keeps the bytes alive and unchanged by later reads.
    // Otherwise returns null and takes nothing.
    std::uint8_t* Share(std::size_t back, std::size_t count,
                        std::shared_ptr<std::uint8_t[]>& storage);

    // Closes the file now rather than at destruction.
    void Close();

    // The offset in the file of the next byte Get or Read hands out: the
    // bytes handed out so far, counted from where the last Seek put it.
    std::uint64_t Position() const { return position; }

    // The file's size when it was opened (0 for a closed file). Nothing past
    // it is read: bytes a writer adds later are not this file's.
    std::uint64_t Size() const { return size; }

    // Moves the read position to `offset`, for container walkers that jump
    // from box to box: within the read block nothing is read; elsewhere the
    // block is dropped and the next read starts there. False, with the
    // position unchanged, for an offset past the file's size or a closed file.
    bool Seek(std::uint64_t offset);

    // Seek to `offset`, then Read exactly `count` bytes; false when that fails.
    bool ReadAt(std::uint64_t offset, std::uint8_t* bytes, std::size_t count) {
        return Seek(offset) && Read(bytes, count) == count;
    }

private:
    bool Refill();
    std::size_t ReadFromFile(std::uint8_t* bytes, std::size_t count);

    SystemFile file;
    const SystemFile* borrowed = nullptr; // the caller's file: read by position, never closed
    std::uint64_t readOffset = 0;         // where a borrowed or repositioned file is read next
    bool repositioned = false;            // Seek left the block: read by position from now on
    std::error_code openError;            // why the file was not opened
    std::size_t next = 0;
    std::size_t end = 0;
    std::uint64_t position = 0;
    std::uint64_t size = 0;
    // The read block (BufferSize bytes) and its first byte; a new block is
    // made for the next read when the current one is shared.
    std::shared_ptr<std::uint8_t[]> block;
    std::uint8_t* blockBytes = nullptr;
};

} // namespace velmora
