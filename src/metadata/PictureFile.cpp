#include "metadata/PictureFile.h"

#include "metadata/FileNameBytes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velmora {

PictureFile::PictureFile(const std::u16string& path)
    : PictureFile(FileSystemPathOf(path).value_or(std::filesystem::path())) {}

PictureFile::PictureFile(const std::filesystem::path& path) {
    const auto& name = path.native();
    if (name.empty() || name.find(std::filesystem::path::value_type{}) != name.npos) {
        openError = ENOENT; // such a path names no file
        return;
    }
#ifdef _WIN32
    descriptor = _wopen(name.c_str(), _O_RDONLY | _O_BINARY);
    struct _stat64 status {};
    const bool regular = descriptor >= 0 && _fstat64(descriptor, &status) == 0 &&
                         (status.st_mode & _S_IFMT) == _S_IFREG;
#else
    // Without O_NONBLOCK, opening a FIFO waits for a writer; reading a regular
    // file is not affected by the flag, so it stays set.
    do {
        descriptor = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (descriptor < 0 && errno == EINTR);
    struct stat status {};
    const bool regular =
        descriptor >= 0 && ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
#endif
    if (descriptor < 0) {
        openError = errno;
    } else if (regular) {
        size = static_cast<std::uint64_t>(status.st_size);
    } else {
        // A folder, FIFO, socket or device is no picture, and reading it could
        // wait for ever.
        Close();
        notRegular = true;
    }
}

PictureFile::PictureFile(OpenDescriptor file) : descriptor(file.descriptor), borrowed(true) {
#ifdef _WIN32
    struct _stat64 status {};
    if (_fstat64(descriptor, &status) == 0) {
        size = static_cast<std::uint64_t>(status.st_size);
    }
#else
    struct stat status {};
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
        size = static_cast<std::uint64_t>(status.st_size);
    }
#endif
}

std::string PictureFile::OpenFailure() const {
    if (notRegular) {
        return "not a regular file";
    }
    return openError != 0 ? std::generic_category().message(openError) : std::string();
}

PictureFile::~PictureFile() {
    Close();
}

void PictureFile::Close() {
    if (descriptor >= 0 && !borrowed) {
#ifdef _WIN32
        _close(descriptor);
#else
        ::close(descriptor);
#endif
    }
    descriptor = -1;
    next = end = 0;
}

std::size_t PictureFile::ReadFromFile(std::uint8_t* bytes, std::size_t count) {
    if (descriptor < 0) {
        return 0;
    }
    for (;;) {
#ifdef _WIN32
        if ((borrowed || repositioned) &&
            _lseeki64(descriptor, static_cast<__int64>(readOffset), SEEK_SET) < 0) {
            return 0;
        }
        repositioned = false;
        const int got =
            _read(descriptor, bytes, static_cast<unsigned>(std::min<std::size_t>(count, 1u << 30)));
#else
        const ssize_t got = borrowed || repositioned
                                ? ::pread(descriptor, bytes, count, static_cast<off_t>(readOffset))
                                : ::read(descriptor, bytes, count);
#endif
        if (got >= 0) {
            readOffset += static_cast<std::uint64_t>(got);
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR) {
            return 0; // a read error ends the file for its reader
        }
    }
}

bool PictureFile::Refill() {
    next = end = 0;
    if (descriptor < 0) {
        return false;
    }
    if (!block || block.use_count() > 1) {
        try {
            block = std::make_shared_for_overwrite<std::uint8_t[]>(BufferSize);
        } catch (const std::bad_alloc&) {
            block.reset();
            blockBytes = nullptr;
            return false; // no memory to read into ends the file for its reader
        }
        blockBytes = block.get();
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
    if (descriptor < 0 || offset > size) {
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
