#pragma once

// A fuzz input as a file of the process's own, kept in memory (memfd): opened
// again by its /proc path as the reader opens any picture, or used through
// its descriptor. One per purpose and thread.

#include "filesystem/SystemFile.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace velmora::fuzz {

class MemoryFile {
public:
    MemoryFile(); // aborts without a memfd: no input would reach the code
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // Replaces the file's contents with `bytes` and returns its path.
    const std::filesystem::path& Hold(const std::uint8_t* bytes, std::size_t size);
    // The file's whole contents.
    std::string Contents() const;
    const SystemFile& File() const { return file; }
    const std::filesystem::path& Path() const { return path; }

private:
    SystemFile file;
    std::filesystem::path path;
};

} // namespace velmora::fuzz
