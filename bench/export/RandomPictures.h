#pragma once

// Source files for the export benchmarks: pictures of random bytes, all of one
// size. The copy step never looks inside them.

#include "collection/PictureList.h"
#include "support/TemporaryFolder.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace velmora::bench {

// Writes `count` files of `bytes` random bytes (from `seed`) into `folder`,
// named "IMG_" + a number counting up from `firstNumber` + ".JPG".
void WriteRandomPictures(const std::filesystem::path& folder, int count, std::size_t bytes,
                         std::uint64_t seed, int firstNumber);

// A temporary folder of random pictures (as WriteRandomPictures writes them),
// removed with the object. Benchmarks keep one in a function-local static so
// that it is written once for the whole run.
class RandomPictureFolder {
public:
    RandomPictureFolder(const char* prefix, int count, std::size_t bytes, std::uint64_t seed,
                        int firstNumber);

    const std::filesystem::path& Path() const { return folder.Path(); }

    // Every picture of the folder, one second apart in the order the folder
    // lists them, sorted, each bound for `destination`.
    PictureList Collection(const std::filesystem::path& destination) const;

private:
    fixture::TemporaryFolder folder;
};

} // namespace velmora::bench
