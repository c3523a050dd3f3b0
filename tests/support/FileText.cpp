/*
 * Writes and reads whole files in binary mode, so bytes pass unchanged with no line-ending
 * translation.
 */
#include "support/FileText.h"

#include <fstream>
#include <iterator>

namespace velmora::fixture {

void WriteFile(const std::filesystem::path& path, const std::string& content) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    // A stream that failed to open reaches end-of-stream at once, which is how an unreadable file
    // becomes an empty string.
    return std::string(std::istreambuf_iterator<char>(file), {});
}

} // namespace velmora::fixture
