#pragma once

// The inputs a fuzzer keeps (its seeds, the inputs that once made it fail)
// and what each must give, for the replay tests: every file of a kept folder
// is named in its test's table with its expected outcome, so that no input is
// kept without one.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace velmora::fuzz {

inline std::vector<std::uint8_t> Contents(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// The files of `folder` (none when it does not exist), hidden ones left out,
// sorted by name.
inline std::vector<std::filesystem::path> KeptFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    if (!std::filesystem::is_directory(folder)) {
        return files;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().filename().string().front() != '.') {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// A kept folder's table: file name, expected outcome.
template <typename Outcome>
using KeptTable = std::map<std::string, Outcome>;

// Reads each file of `folder` with `read` and expects the outcome `table`
// names for it; a file the table does not name, or a name without its file,
// fails the test.
template <typename Outcome, typename Read>
void ExpectKeptOutcomes(const std::filesystem::path& folder, const KeptTable<Outcome>& table,
                        Read read) {
    std::size_t found = 0;
    for (const std::filesystem::path& path : KeptFiles(folder)) {
        const std::string name = path.filename().string();
        SCOPED_TRACE(name);
        const auto expected = table.find(name);
        if (expected == table.end()) {
            ADD_FAILURE() << path << " is kept without its expected outcome: name it in the test";
            continue;
        }
        ++found;
        EXPECT_EQ(read(path), expected->second);
    }
    EXPECT_EQ(found, table.size()) << "a name in the table has no file in " << folder;
}

} // namespace velmora::fuzz
