// The buffered picture file: bytes and reads across buffer refills, the end
// of the file, names that cannot be opened and files that are not regular.

#include "metadata/PictureFile.h"

#include "filesystem/FileSystem.h"
#include "metadata/CaptureTime.h"
#include "metadata/JpegWalker.h"
#include "metadata/PictureHeader.h"
#include "support/PictureFiles.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#ifndef _WIN32
#include <chrono>
#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#endif

namespace velmora {
namespace {

TEST(PictureFile, HandsOutEveryByteInOrderAcrossRefills) {
    fixture::TemporaryFolder folder;
    std::vector<std::uint8_t> bytes(3 * PictureFile::BufferSize + 123);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    }
    fixture::WriteBytes(folder / "data.bin", bytes);

    PictureFile file(folder / "data.bin");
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

// A closed file's read block serves the thread's next file, unless bytes of it
// were shared: those stay as they were, whatever the next files read.
TEST(PictureFile, SharedBytesOutliveTheirFileAndTheNextFilesReads) {
    fixture::TemporaryFolder folder;
    const std::vector<std::uint8_t> first(100, 0x11);
    const std::vector<std::uint8_t> second(3 * PictureFile::BufferSize / 2, 0x22);
    fixture::WriteBytes(folder / "first.bin", first);
    fixture::WriteBytes(folder / "second.bin", second);

    std::shared_ptr<std::uint8_t[]> storage;
    const std::uint8_t* shared = nullptr;
    {
        PictureFile file(folder / "first.bin");
        ASSERT_EQ(file.Get(), 0x11);
        shared = file.Share(1, 50, storage);
        ASSERT_NE(shared, nullptr);
    }
    for (int round = 0; round < 2; ++round) { // the second round reads into a spare block
        PictureFile file(folder / "second.bin");
        std::vector<std::uint8_t> got(second.size() + 1);
        got.resize(file.Read(got.data(), got.size()));
        EXPECT_EQ(got, second);
    }
    EXPECT_EQ(std::vector<std::uint8_t>(shared, shared + 51), std::vector<std::uint8_t>(51, 0x11));
}

TEST(PictureFile, RefusesNamesThatNameNoFile) {
    fixture::TemporaryFolder folder;
    fixture::WriteBytes(folder / "a.jpg", std::vector<std::uint8_t>{1, 2, 3});
    EXPECT_TRUE(PictureFile(folder / "a.jpg").IsOpen());
    EXPECT_FALSE(PictureFile(folder / "missing.jpg").IsOpen());

    // A path is opened as it is: a name that is not UTF-8 opens, an empty
    // path or one with a zero byte names no file.
    fixture::WriteBytes(folder / "\xff.jpg", std::vector<std::uint8_t>{4});
    EXPECT_TRUE(PictureFile(folder / "\xff.jpg").IsOpen());
    EXPECT_FALSE(PictureFile(std::filesystem::path()).IsOpen());
    auto withZero = (folder / "a.jpg").native();
    withZero += std::filesystem::path::value_type{};
    EXPECT_FALSE(PictureFile(std::filesystem::path(withZero)).IsOpen());

    PictureFile empty(folder / "a.jpg");
    std::uint8_t byte = 0;
    EXPECT_EQ(empty.Read(&byte, 1), 1U);
    EXPECT_EQ(byte, 1);
}

#ifdef _WIN32
TEST(PictureFile, OpensOnlyRegularFiles) {
    fixture::TemporaryFolder folder;
    struct Case {
        std::filesystem::path path;
        const char* failure;
    };
    const Case cases[] = {
        {u"\\\\.\\NUL", "not a regular file"}, // a device
        {folder.Path(), "not a regular file"},
        {folder / "missing.jpg", "No such file or directory"},
        {u"\\\\.\\pipe\\velmora-nobody-serves-this", "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        PictureFile file(c.path);
        ExifInfo info{};
        const HeaderReading reading = ReadPictureHeader(c.path, info);
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(file.Get(), EOF);
        EXPECT_EQ(file.OpenFailure(), c.failure);
        EXPECT_FALSE(reading.opened);
        EXPECT_EQ(reading.openFailure, c.failure);
        EXPECT_EQ(ReadCaptureTime(c.path), 0);
    }
#else
// Runs `check` in a child process and waits at most 20 seconds for it, so
// that a read that blocks fails the test instead of hanging it. True when the
// child returned and `check` held.
bool HoldsWithoutBlocking(const std::function<bool()>& check) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(check() ? 0 : 1);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            ADD_FAILURE() << "blocked";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(PictureFile, OpensOnlyRegularFilesAndNeverWaitsForAWriter) {
    fixture::TemporaryFolder folder;
    const auto fifo = folder / "pipe.jpg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::filesystem::path path;
        const char* failure;
    };
    const Case cases[] = {
        {fifo, "not a regular file"},         // nobody writes into it: open would wait
        {u"/dev/zero", "not a regular file"}, // endless bytes
        {folder.Path(), "not a regular file"},
        {folder / "missing.jpg", "No such file or directory"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(HoldsWithoutBlocking([&c] {
            PictureFile file(c.path);
            ExifInfo info{};
            const HeaderReading reading = ReadPictureHeader(c.path, info);
            return !file.IsOpen() && file.Get() == EOF && file.OpenFailure() == c.failure &&
                   !reading.opened && reading.openFailure == c.failure &&
                   ReadCaptureTime(c.path) == 0;
        })) << c.path.string();
    }
#endif
    fixture::WriteBytes(folder / "a.jpg", std::vector<std::uint8_t>{1});
    PictureFile regular(folder / "a.jpg");
    EXPECT_TRUE(regular.IsOpen());
    EXPECT_EQ(regular.OpenFailure(), "");
}

// The export reads a copy it holds open for writing: from the start, leaving
// the file's position where it was and the file open.
TEST(PictureFile, ReadsAnOpenFileWithoutMovingOrClosingIt) {
    fixture::TemporaryFolder folder;
    const auto picture = fixture::WritePicture(folder.Path(), "open.jpg", "2011:09:26 16:15:09");
    SystemFile open;
    ASSERT_FALSE(OpenForReadingAndWriting(picture, open));
    std::error_code error;
    char skipped[5];
    ASSERT_EQ(open.Read(skipped, sizeof skipped, error), sizeof skipped);
    {
        PictureFile file(open);
        EXPECT_TRUE(file.IsOpen());
        ExifInfo info{};
        ExifReader reader(info);
        JpegWalker walker(reader);
        ASSERT_EQ(file.Get(), 0xFF);
        EXPECT_TRUE(walker.ReadSections(file));
        EXPECT_EQ(TextOf(info.originalDateTime), "2011:09:26 16:15:09");
    }
    // Still open, and read on from where it was.
    char next = 0;
    ASSERT_EQ(open.Read(&next, 1, error), 1U);
    EXPECT_EQ(static_cast<std::uint8_t>(next), fixture::CameraJpeg()[5]);
    EXPECT_FALSE(open.Close());
}

} // namespace
} // namespace velmora
