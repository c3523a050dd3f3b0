#include "export/RandomPictures.h"

#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace velmora::bench {

void WriteRandomPictures(const std::filesystem::path& folder, int count, std::size_t bytes,
                         std::uint64_t seed, int firstNumber) {
    std::mt19937_64 random(seed);
    std::vector<std::uint64_t> words(bytes / sizeof(std::uint64_t));
    for (int i = 0; i < count; ++i) {
        for (std::uint64_t& word : words) {
            word = random();
        }
        std::ofstream(folder / ("IMG_" + std::to_string(firstNumber + i) + ".JPG"),
                      std::ios::binary)
            .write(reinterpret_cast<const char*>(words.data()),
                   static_cast<std::streamsize>(words.size() * sizeof(std::uint64_t)));
    }
}

} // namespace velmora::bench
