#pragma once

// Whole files as byte strings, for tests that write a file and compare copies.

#include <filesystem>
#include <string>

namespace velmora::fixture {

// Writes `content` to `path`, creating the folders above it.
void WriteFile(const std::filesystem::path& path, const std::string& content);

// The bytes of the file at `path`; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

} // namespace velmora::fixture
