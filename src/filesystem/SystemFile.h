#pragma once

// An open file (or folder) of the operating system, closed with the object: a
// descriptor on POSIX systems, a handle on Windows. Made by the functions of
// filesystem/FileSystem.h; reads and writes go straight to the system, without
// a buffer of their own.
//
// One object is used by one thread at a time; ReadAt and WriteAt of different
// objects for the same file may run on any threads at once.

#include <cstddef>
#include <cstdint>
#include <system_error>

namespace velmora {

class SystemFile {
public:
#ifdef _WIN32
    using Handle = void*; // a HANDLE; null when there is none
    static constexpr Handle NoHandle = nullptr;
#else
    using Handle = int; // a descriptor; -1 when there is none
    static constexpr Handle NoHandle = -1;
#endif

    SystemFile() = default;
    // Takes over `handle`, which this object closes.
    explicit SystemFile(Handle handle) : file(handle) {}
    // Closes the file; an error of that close is not reported (Close is).
    ~SystemFile();
    SystemFile(SystemFile&& other) noexcept : file(other.file) {
        other.file = NoHandle;
    }
    SystemFile& operator=(SystemFile&& other) noexcept;
    SystemFile(const SystemFile&) = delete;
    SystemFile& operator=(const SystemFile&) = delete;

    bool IsOpen() const {
        return file != NoHandle;
    }
    Handle NativeHandle() const {
        return file;
    }

    // Reads up to `count` bytes at the file's position, which moves past
    // them, in one call of the system (made again when it is interrupted):
    // 0 at the end of the file, or after a failure, which `error` then holds.
    std::size_t Read(void* bytes, std::size_t count, std::error_code& error) const;
    // Writes all `count` bytes at the file's position; the error of a failure.
    std::error_code Write(const void* bytes, std::size_t count) const;
    // The same at `offset` from the file's start; the file's position neither
    // counts nor moves.
    std::size_t ReadAt(void* bytes, std::size_t count, std::uint64_t offset,
                       std::error_code& error) const;
    std::error_code WriteAt(const void* bytes, std::size_t count, std::uint64_t offset) const;

    // Closes the file now and says whether the system confirmed it (a
    // network share's or a full disk's write-back error shows here). The
    // handle is released either way.
    std::error_code Close();

private:
    Handle file = NoHandle;
};

} // namespace velmora
