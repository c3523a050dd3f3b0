#include "MemoryFile.h"

#include <cstdlib>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::fuzz {

MemoryFile::MemoryFile() : descriptor(::memfd_create("velmora-fuzz-input", MFD_CLOEXEC)) {
    if (descriptor < 0) {
        std::abort();
    }
    for (const char c : "/proc/self/fd/" + std::to_string(descriptor)) {
        path.push_back(static_cast<char16_t>(c));
    }
}

MemoryFile::~MemoryFile() {
    ::close(descriptor);
}

const std::u16string& MemoryFile::Hold(const std::uint8_t* bytes, std::size_t size) {
    if (::ftruncate(descriptor, 0) != 0) {
        std::abort();
    }
    std::size_t written = 0;
    while (written < size) {
        const auto done =
            ::pwrite(descriptor, bytes + written, size - written, static_cast<off_t>(written));
        if (done <= 0) {
            std::abort();
        }
        written += static_cast<std::size_t>(done);
    }
    return path;
}

std::string MemoryFile::Contents() const {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        std::abort();
    }
    std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const auto done =
            ::pread(descriptor, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
        if (done <= 0) {
            std::abort();
        }
        got += static_cast<std::size_t>(done);
    }
    return bytes;
}

} // namespace velmora::fuzz
