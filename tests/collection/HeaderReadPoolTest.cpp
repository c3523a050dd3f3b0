#include "collection/HeaderReadPool.h"

#include "collection/NativePath.h"
#include "support/PictureFiles.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <list>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Pictures of several cameras and times in both byte orders, with files that
// cannot be read among them: a missing one, a folder and a FIFO.
class HeaderReadPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 300; ++i) {
            const std::string name = "IMG_" + std::to_string(1000 + i) + ".JPG";
            fs::path path;
            if (i == 17) {
                path = folder / "missing.jpg";
            } else if (i == 40) {
                path = folder / "empty.jpg";
                fixture::WriteBytes(path, std::vector<std::uint8_t>{});
            } else if (i == 41) {
                path = folder / "notes.jpg";
                fixture::WriteBytes(path, std::vector<std::uint8_t>{'n', 'o', 't', 'e', 's'});
            } else if (i == 150) {
                path = folder / "folder.jpg";
                fs::create_directory(path);
            } else if (i == 299) {
#ifdef _WIN32
                path = LR"(\\.\NUL)"; // a device: Windows has no FIFOs in folders
#else
                path = folder / "pipe.jpg";
                ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
#endif
            } else {
                fixture::CameraPicture picture;
                const std::string date = "2011:05:0" + std::to_string(1 + i % 9) + " 1" +
                                         std::to_string(i % 10) + ":00:0" + std::to_string(i % 7);
                picture.dateTimeOriginal = date;
                picture.byteOrder =
                    i % 2 == 0 ? fixture::ByteOrder::Intel : fixture::ByteOrder::Motorola;
                picture.model = i % 3 == 0 ? "VX-100" : "VX-200";
                picture.subSecTimeOriginal = i % 4 == 0 ? "25" : "";
                path = folder / name;
                fixture::WriteBytes(path, fixture::CameraJpeg(picture));
            }
            paths.push_back(TextOfFileSystemPath(path));
        }
    }

    // Fresh entries for every path, read on `threads` threads the way a
    // folder scan feeds them: each entry is handed over as soon as it is
    // appended, while the helpers already read the earlier ones.
    std::list<PictureEntry> Read(unsigned threads, std::vector<UnreadablePicture>& unreadable) {
        std::list<PictureEntry> entries;
        HeaderReadStream stream(threads);
        for (const std::u16string& path : paths) {
            stream.add(entries.emplace_back(PictureEntry{path, 0, {}}));
        }
        unreadable = stream.finish();
        return entries;
    }

    fixture::TemporaryFolder folder;
    std::vector<std::u16string> paths;
};

TEST_F(HeaderReadPoolTest, ManyThreadsGiveWhatOneThreadGives) {
    std::vector<UnreadablePicture> alone;
    const std::list<PictureEntry> serial = Read(1, alone);
    // Those that could not be opened with the system's reason, those that
    // hold nothing Velmora reads with its own.
    struct Expected {
        std::size_t index;
        const char* reason; // null: the system's text, whatever it is
        bool opened;
    };
    const Expected expected[] = {{17, nullptr, false},
                                 {40, "the file is empty", true},
                                 {41, "not a picture or video Velmora reads", true},
                                 {150, "not a regular file", false},
                                 {299, "not a regular file", false}};
    ASSERT_EQ(alone.size(), std::size(expected));
    for (std::size_t i = 0; i < alone.size(); ++i) {
        EXPECT_EQ(alone[i].index, expected[i].index);
        EXPECT_EQ(alone[i].reason, expected[i].reason ? expected[i].reason : alone[i].reason);
        EXPECT_NE(alone[i].reason, "");
        EXPECT_EQ(alone[i].opened, expected[i].opened);
    }
    EXPECT_GT(serial.front().captureTime, 0);
    EXPECT_EQ(serial.front().captureTime, serial.front().recordedTime);
    EXPECT_EQ(serial.front().camera, u"Velmora Optics VX-100");

    for (const unsigned threads : {2U, 3U, 4U, 8U}) {
        std::vector<UnreadablePicture> together;
        const std::list<PictureEntry> parallel = Read(threads, together);
        EXPECT_TRUE(parallel == serial) << threads << " threads";
        ASSERT_EQ(together.size(), alone.size()) << threads << " threads";
        for (std::size_t i = 0; i < alone.size(); ++i) {
            EXPECT_EQ(together[i].index, alone[i].index) << threads << " threads";
            EXPECT_EQ(together[i].reason, alone[i].reason) << threads << " threads";
        }
    }
}

// A stream left without finish() (its owner gave up part-way) still reads
// what it was handed before it goes.
TEST_F(HeaderReadPoolTest, AStreamLeftUnfinishedReadsWhatItWasHanded) {
    std::list<PictureEntry> entries;
    {
        HeaderReadStream stream(4);
        for (const std::u16string& path : paths) {
            stream.add(entries.emplace_back(PictureEntry{path, 0, {}}));
        }
    }
    EXPECT_GT(entries.front().captureTime, 0);
    EXPECT_GT(std::prev(entries.end(), 2)->captureTime, 0); // the last one is the FIFO
}

// A load reports the entries read from the front while the pool reads on:
// after readThrough(n) the first n records are complete, whatever the
// helpers are busy with; a stop drops the entries nobody took yet.
TEST_F(HeaderReadPoolTest, ReadsThroughTheFrontAndDropsWhatIsQueuedOnAStop) {
    std::vector<UnreadablePicture> alone;
    const std::list<PictureEntry> serial = Read(1, alone);
    for (const unsigned threads : {1U, 4U}) {
        std::list<PictureEntry> entries;
        HeaderReadStream stream(threads);
        for (const std::u16string& path : paths) {
            stream.add(entries.emplace_back(PictureEntry{path, 0, {}}));
        }
        for (const std::size_t front : {std::size_t{1}, std::size_t{33}, std::size_t{200}}) {
            stream.readThrough(front);
            EXPECT_TRUE(
                std::equal(entries.begin(), std::next(entries.begin(), front), serial.begin()))
                << threads << " threads, " << front << " entries";
        }
        stream.dropQueued();
        const std::vector<UnreadablePicture> unreadable = stream.finish();
        ASSERT_GE(unreadable.size(), 4U) << threads << " threads"; // those before 200
        EXPECT_EQ(unreadable[3].index, 150U) << threads << " threads";
        if (threads == 1) {
            // One thread reads nothing past the front it was asked for but
            // the rest of that chunk.
            EXPECT_EQ(unreadable.size(), 4U);
            EXPECT_EQ(std::next(entries.begin(), 250)->captureTime, 0);
        }
    }
}

TEST_F(HeaderReadPoolTest, AnEmptyListReadsNothing) {
    HeaderReadStream stream(4);
    EXPECT_TRUE(stream.finish().empty());
}

} // namespace
} // namespace velmora
