#pragma once

// A fresh, empty folder under the system's temporary folder that is removed
// with everything in it when the object is destroyed. Each object gets its own
// folder, so tests running at the same time never share files.
//
// Create and destroy it on one thread; the folder itself may be used by any.

#include <filesystem>
#include <string_view>

namespace velmora::fixture {

class TemporaryFolder {
public:
    explicit TemporaryFolder(std::string_view purpose = "velmora-test");
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }
    // Path() / name.
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path / name; }

private:
    std::filesystem::path path;
};

} // namespace velmora::fixture
