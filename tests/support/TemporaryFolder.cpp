/*
 * Creates a uniquely named folder under the system temporary folder on construction and removes it
 * with its contents on destruction.
 */
#include "support/TemporaryFolder.h"

#include <atomic>
#include <random>
#include <string>
#include <system_error>

namespace velmora::fixture {

TemporaryFolder::TemporaryFolder(std::string_view purpose) {
    static std::atomic<unsigned> created{0};
    std::random_device entropy;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
        const std::string name = std::string(purpose) + "-" + std::to_string(entropy()) + "-" +
                                 std::to_string(created++);
        // create_directory returns false when the name already exists, and the loop then tries a
        // fresh random number and counter.
        if (std::filesystem::create_directory(base / name)) {
            path = base / name;
            return;
        }
    }
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path, ignored);
}

} // namespace velmora::fixture
