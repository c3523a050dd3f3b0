/*
 * Holds fuzz inputs in one anonymous in-memory file made at construction. Hold truncates it to
 * zero before writing at offset zero, so a shorter input keeps no tail of the previous one, and
 * Contents reads it back up to its current size. Each failure aborts instead of returning an
 * error.
 */
#include "MemoryFile.h"

#include <cstdlib>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::fuzz {

MemoryFile::MemoryFile() : file(::memfd_create("velmora-fuzz-input", MFD_CLOEXEC)) {
    if (!file.IsOpen()) {
        std::abort();
    }
    path = "/proc/self/fd/" + std::to_string(file.NativeHandle());
}

const std::filesystem::path& MemoryFile::Hold(const std::uint8_t* bytes, std::size_t size) {
    if (::ftruncate(file.NativeHandle(), 0) != 0 || file.WriteAt(bytes, size, 0)) {
        std::abort();
    }
    return path;
}

std::string MemoryFile::Contents() const {
    struct stat status {};
    if (::fstat(file.NativeHandle(), &status) != 0) {
        std::abort();
    }
    std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        std::error_code error;
        const std::size_t done = file.ReadAt(bytes.data() + got, bytes.size() - got, got, error);
        // A zero-byte read before the size is reached would otherwise loop forever.
        if (done == 0) {
            std::abort();
        }
        got += done;
    }
    return bytes;
}

} // namespace velmora::fuzz
