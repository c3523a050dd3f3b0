// What the two sides of the file-system seam share.

#include "filesystem/FileSystem.h"

#include <string>

namespace velmora {

namespace {

// Every code of this category reads "not a regular file", whatever its value.
class FileSystemCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "velmora file system"; }
    std::string message(int) const override { return "not a regular file"; }
};

} // namespace

std::error_code NotRegularFileError() {
    // One static category object, since error codes compare their categories by address.
    static const FileSystemCategory category;
    return {1, category};
}

bool IsSameFileAsPlanned(const FileStatus& found, const FileStatus& expected) {
    // The identity alone would also match the same file changed after planning, which size and
    // modification time catch.
    return found.identity == expected.identity && found.size == expected.size &&
           found.modified == expected.modified;
}

bool PathExists(const std::filesystem::path& path) {
    std::error_code error;
    // A dangling link counts as absent because links are followed, and the reason for failing is
    // dropped.
    return !path.empty() && StatusOf(path, true, error).has_value();
}

} // namespace velmora
