/*
 * Fills a temporary folder with files of pseudo-random bytes and lists them as a PictureList bound
 * for a destination folder. The constructor writes every file at once, so Collection can be called
 * any number of times afterwards, and the same seed always gives the same bytes.
 */
#include "export/RandomPictures.h"

#include "collection/NativePath.h"

#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace velmora::bench {

void WriteRandomPictures(const std::filesystem::path& folder, int count, std::size_t bytes,
                         std::uint64_t seed, int firstNumber) {
    std::mt19937_64 random(seed);
    // The size is rounded down to whole 64-bit words: 4 MiB gives 524,288 words, and a size that
    // is not a multiple of 8 loses its remainder.
    std::vector<std::uint64_t> words(bytes / sizeof(std::uint64_t));
    for (int i = 0; i < count; ++i) {
        for (std::uint64_t& word : words) {
            word = random();
        }
        // The generator keeps running across files, so each file gets different bytes while the
        // whole sequence stays fixed by the seed.
        std::ofstream(folder / ("IMG_" + std::to_string(firstNumber + i) + ".JPG"),
                      std::ios::binary)
            .write(reinterpret_cast<const char*>(words.data()),
                   static_cast<std::streamsize>(words.size() * sizeof(std::uint64_t)));
    }
}

RandomPictureFolder::RandomPictureFolder(const char* prefix, int count, std::size_t bytes,
                                         std::uint64_t seed, int firstNumber)
    : folder(prefix) {
    WriteRandomPictures(folder.Path(), count, bytes, seed, firstNumber);
}

PictureList RandomPictureFolder::Collection(const std::filesystem::path& destination) const {
    // The empty last component adds a trailing separator, so file names appended later land inside
    // the destination.
    const std::u16string target = TextOfFileSystemPath(destination / "");
    PictureList pictures;
    // Times go up by one second per file in directory order; the sort afterwards sets the final
    // order.
    CaptureTime time = 1'300'000'000;
    for (const auto& item : std::filesystem::directory_iterator(folder.Path())) {
        pictures.append({TextOfFileSystemPath(item.path()), time++, target});
    }
    pictures.sort();
    return pictures;
}

} // namespace velmora::bench
