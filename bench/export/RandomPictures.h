#pragma once

// Source files for the export benchmarks: pictures of random bytes, all of one
// size. The copy step never looks inside them.

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace velmora::bench {

// Writes `count` files of `bytes` random bytes (from `seed`) into `folder`,
// named "IMG_" + a number counting up from `firstNumber` + ".JPG".
void WriteRandomPictures(const std::filesystem::path& folder, int count, std::size_t bytes,
                         std::uint64_t seed, int firstNumber);

} // namespace velmora::bench
