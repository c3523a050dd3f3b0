#include "metadata/PictureFile.h"

#include "filesystem/FileSystem.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <utility>

namespace velmora {

namespace {

// The size of an open regular file; 0 when it is none or unknown.
std::uint64_t SizeOf(const SystemFile& file) {
    if (!file.IsOpen()) {
        return 0;
    }
    std::error_code error;
    const std::optional<FileStatus> status = StatusOf(file, error);
    return status && status->type == FileStatus::Type::Regular ? status->size : 0;
}

// The read block of the last file this thread closed without sharing it: the
// next file reads into it, so reading file after file allocates nothing.
thread_local std::shared_ptr<std::uint8_t[]> spareBlock;

// This thread's spare block when nobody shares it, else a new one; null when
// there is no memory for one.
std::shared_ptr<std::uint8_t[]> TakeBlock() {
    if (spareBlock && spareBlock.use_count() == 1) {
        return std::move(spareBlock);
    }
    try {
        return std::make_shared_for_overwrite<std::uint8_t[]>(PictureFile::BufferSize);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace

PictureFile::PictureFile(const std::filesystem::path& path) {
    const auto& name = path.native();
    if (name.empty() || name.find(std::filesystem::path::value_type{}) != name.npos) {
        openError = std::make_error_code(std::errc::no_such_file_or_directory);
        return; // such a path names no file
    }
    // A folder, FIFO, socket or device is no picture, and reading it could
    // wait for ever: the seam opens regular files only, without waiting.
    FileStatus status;
    openError = OpenForReading(path, file, &status);
    size = openError ? 0 : status.size; // told by the open: no second look at the file
}

PictureFile::PictureFile(const SystemFile& open) : borrowed(&open), size(SizeOf(open)) {}

std::string PictureFile::OpenFailure() const {
    return openError ? openError.message() : std::string();
}

PictureFile::~PictureFile() {
    Close();
}

void PictureFile::Close() {
    file = SystemFile();
    borrowed = nullptr;
    next = end = 0;
    if (block && block.use_count() == 1) {
        spareBlock = std::move(block); // nobody shares it: the next file reads into it
    }
    block.reset();
    blockBytes = nullptr;
}

std::size_t PictureFile::ReadFromFile(std::uint8_t* bytes, std::size_t count) {
    // A read error ends the file for its reader. Nothing is read past the
    // size the file had when it was opened: a header walker that reaches the
    // end of a small file costs no further system call to learn it.
    if (readOffset >= size) {
        return 0;
    }
    std::error_code error;
    if (borrowed != nullptr || repositioned) {
        const SystemFile& source = borrowed != nullptr ? *borrowed : file;
        const std::size_t got =
            source.IsOpen() ? source.ReadAt(bytes, count, readOffset, error) : 0;
        readOffset += got;
        return got;
    }
    const std::size_t got = file.IsOpen() ? file.Read(bytes, count, error) : 0;
    readOffset += got;
    return got;
}

bool PictureFile::Refill() {
    next = end = 0;
    if (!IsOpen()) {
        return false;
    }
    if (!block || block.use_count() > 1) {
        block = TakeBlock();
        blockBytes = block.get();
        if (!block) {
            return false; // no memory to read into ends the file for its reader
        }
    }
    end = ReadFromFile(blockBytes, BufferSize);
    return end > 0;
}

std::uint8_t* PictureFile::Share(std::size_t back, std::size_t count,
                                 std::shared_ptr<std::uint8_t[]>& storage) {
    if (next < back || count > end - next) {
        return nullptr;
    }
    std::uint8_t* const first = blockBytes + (next - back);
    next += count;
    position += count;
    storage = block;
    return first;
}

bool PictureFile::Seek(std::uint64_t offset) {
    if (!IsOpen() || offset > size) {
        return false;
    }
    // The block holds the bytes from position - next to position + (end - next).
    const std::uint64_t blockStart = position - next;
    if (offset >= blockStart && offset - blockStart <= end) {
        next = static_cast<std::size_t>(offset - blockStart);
    } else {
        next = end = 0;
        readOffset = offset;
        repositioned = true;
    }
    position = offset;
    return true;
}

std::size_t PictureFile::Read(std::uint8_t* bytes, std::size_t count) {
    std::size_t done = std::min(count, end - next);
    if (done > 0) {
        std::memcpy(bytes, blockBytes + next, done);
        next += done;
    }
    while (done < count) {
        const std::size_t missing = count - done;
        std::size_t got = 0;
        if (missing >= BufferSize) {
            got = ReadFromFile(bytes + done, missing);
        } else if (Refill()) {
            got = std::min(missing, end);
            std::memcpy(bytes + done, blockBytes, got);
            next = got;
        }
        if (got == 0) {
            break;
        }
        done += got;
    }
    position += done;
    return done;
}

} // namespace velmora
