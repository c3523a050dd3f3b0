// The buffered picture file: bytes and reads across buffer refills, the end
// of the file, and names that cannot be opened.

#include "metadata/PictureFile.h"

#include "support/PictureFiles.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora {
namespace {

TEST(PictureFile, HandsOutEveryByteInOrderAcrossRefills) {
    fixture::TemporaryFolder folder;
    std::vector<std::uint8_t> bytes(3 * PictureFile::BufferSize + 123);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    }
    fixture::WriteBytes(folder / "data.bin", bytes);

    PictureFile file((folder / "data.bin").u16string());
    ASSERT_TRUE(file.IsOpen());
    std::vector<std::uint8_t> got;
    const auto read = [&](std::size_t count) {
        std::vector<std::uint8_t> part(count);
        part.resize(file.Read(part.data(), count));
        got.insert(got.end(), part.begin(), part.end());
        return part.size();
    };
    got.push_back(static_cast<std::uint8_t>(file.Get()));
    EXPECT_EQ(read(10), 10U);                                                  // from the buffer
    EXPECT_EQ(read(PictureFile::BufferSize + 5), PictureFile::BufferSize + 5); // buffer, then file
    got.push_back(static_cast<std::uint8_t>(file.Get()));                      // refills
    EXPECT_EQ(read(100), 100U);
    EXPECT_EQ(read(0), 0U);
    const std::size_t rest = bytes.size() - got.size();
    EXPECT_EQ(read(rest + 50), rest); // short only at the end
    EXPECT_EQ(got, bytes);
    EXPECT_EQ(file.Position(), bytes.size());
    EXPECT_EQ(file.Get(), EOF);
    file.Close();
    EXPECT_EQ(file.Get(), EOF);
}

TEST(PictureFile, RefusesNamesThatNameNoFile) {
    fixture::TemporaryFolder folder;
    fixture::WriteBytes(folder / "a.jpg", std::vector<std::uint8_t>{1, 2, 3});
    const std::u16string good = (folder / "a.jpg").u16string();
    EXPECT_TRUE(PictureFile(good).IsOpen());
    EXPECT_FALSE(PictureFile(good + u'\0' + u"b").IsOpen());
    EXPECT_FALSE(PictureFile(good + u'\xD800').IsOpen());
    EXPECT_FALSE(PictureFile(u"").IsOpen());
    EXPECT_FALSE(PictureFile((folder / "missing.jpg").u16string()).IsOpen());

    PictureFile empty((folder / "a.jpg").u16string());
    std::uint8_t byte = 0;
    EXPECT_EQ(empty.Read(&byte, 1), 1U);
    EXPECT_EQ(byte, 1);
}

} // namespace
} // namespace velmora
