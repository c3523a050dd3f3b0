#include "collection/LoaderThread.h"

#include "collection/CaptureOrder.h"
#include "metadata/CaptureTime.h"
#include "support/PictureFiles.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velmora {
namespace {

// What the loader reports, in the order it does.
enum class Report { FoldersScanned, PicturesLoaded, LoadFinished };

// A window stand-in: records what the loader reports, and the entries a
// report says are read, as the main window shows them.
class RecordingWindow final : public LoadReports {
public:
    struct Message {
        Report message;
        std::int64_t count = 0;
    };

    std::function<void()> onPost;
    std::mutex mutex;
    std::vector<Message> messages;

    void FoldersScanned() override { Record({Report::FoldersScanned}); }
    void PicturesLoaded(std::int64_t read) override {
        Record({Report::PicturesLoaded, read});
        if (onPost) {
            onPost();
        }
    }
    void LoadFinished() override { Record({Report::LoadFinished}); }

private:
    void Record(const Message& message) {
        std::lock_guard lock(mutex);
        messages.push_back(message);
    }
};

class LoaderThreadTest : public testing::Test {
protected:
    LoaderRun Run() {
        return {pendingList,   u"/export/here/",   window,         loaderRunning, loadStopRequested,
                loadStopEvent, loaderStoppedEvent, elapsedSeconds, unread};
    }

    void AddPicture(const std::string& name, std::string_view date,
                    std::string_view model = "VX-100") {
        fixture::CameraPicture picture;
        picture.dateTimeOriginal = date;
        picture.model = model;
        picture.byteOrder =
            pendingList.size() % 2 == 0 ? fixture::ByteOrder::Intel : fixture::ByteOrder::Motorola;
        const auto path = folder / name;
        fixture::WriteBytes(path, fixture::CameraJpeg(picture));
        pendingList.append({path.u16string(), path});
    }
    void AddFile(const std::string& name, std::vector<std::uint8_t> bytes) {
        const auto path = folder / name;
        fixture::WriteBytes(path, bytes);
        pendingList.append({path.u16string(), path});
    }

    void RunLoader(LoaderRun& run) {
        std::thread thread([&] { EXPECT_EQ(LoaderThread(run), 0); });
        thread.join();
    }

    fixture::TemporaryFolder folder;
    PictureList pendingList;
    RecordingWindow window;
    std::atomic<bool> loaderRunning{false};
    std::atomic<bool> loadStopRequested{false};
    AutoResetEvent loadStopEvent;
    AutoResetEvent loaderStoppedEvent;
    double elapsedSeconds = -1;
    std::vector<UnreadEntry> unread;
};

TEST_F(LoaderThreadTest, ReportsBatchesInOrderKeepsReasonsThenFinishes) {
    for (int i = 0; i < 600; ++i) {
        AddPicture("IMG_" + std::to_string(1000 + i) + ".JPG", "2011:09:26 16:15:09");
        if (i == 3) {
            AddPicture("no-date.jpg", ""); // EXIF without a date: read, without a time
            AddFile("empty.jpg", {});
            const auto missing = folder / "missing.jpg";
            pendingList.append({missing.u16string(), missing});
        }
        if (i == 300) {
            AddFile("notes.jpg", {'h', 'e', 'l', 'l', 'o'});
        }
    }
    const std::int64_t total = static_cast<std::int64_t>(pendingList.size());

    LoaderRun run = Run();
    RunLoader(run);

    // One report per batch, each with the entries read from the front so far.
    const std::vector<std::int64_t> reported = {256, 512, total};
    ASSERT_EQ(window.messages.size(), reported.size() + 1);
    for (std::size_t i = 0; i < reported.size(); ++i) {
        EXPECT_EQ(window.messages[i].message, Report::PicturesLoaded);
        EXPECT_EQ(window.messages[i].count, reported[i]);
    }
    EXPECT_EQ(window.messages.back().message, Report::LoadFinished);
    EXPECT_TRUE(loaderRunning); // the window clears it at the load completion
    EXPECT_GE(elapsedSeconds, 0.0);
    EXPECT_FALSE(loaderStoppedEvent.IsSet());

    const CaptureTime time = ParseExifDateTime(u"2011:09:26 16:15:09");
    for (const PictureEntry& entry : pendingList) {
        EXPECT_EQ(entry.destinationPath, u"/export/here/");
    }
    EXPECT_EQ(pendingList.begin()->captureTime, time);
    EXPECT_EQ(std::next(pendingList.begin(), 4)->captureTime, -1);

    // The files that could not be read, in list order, each with its reason.
    struct Expected {
        const char* name;
        const char* reason;
        bool opened;
    };
    const Expected expected[] = {{"empty.jpg", "the file is empty", true},
                                 {"missing.jpg", "No such file or directory", false},
                                 {"notes.jpg", "not a picture or video Velmora reads", true}};
    ASSERT_EQ(unread.size(), std::size(expected));
    for (std::size_t i = 0; i < unread.size(); ++i) {
        EXPECT_EQ(unread[i].entry->file.filename(), expected[i].name);
        EXPECT_EQ(unread[i].reason, expected[i].reason);
        EXPECT_EQ(unread[i].opened, expected[i].opened);
        EXPECT_EQ(unread[i].entry->captureTime, 0);
    }
}

TEST_F(LoaderThreadTest, TheCompletionPutsThePicturesOfKnownCamerasUnderTheirOffsets) {
    AddPicture("a.jpg", "2011:09:26 16:15:09", "VX-100");
    AddPicture("b.jpg", "2011:09:26 16:15:09", "VX-200");
    LoaderRun run = Run();
    RunLoader(run);
    const std::u16string camera = std::next(pendingList.begin())->camera;
    PictureList pictures;
    CompleteLoad(pictures, pendingList, {{camera, -3600}});

    const CaptureTime recorded = ParseExifDateTime(u"2011:09:26 16:15:09");
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_TRUE(pendingList.empty());
    const PictureEntry& shifted = *pictures.begin(); // an hour earlier: first now
    const PictureEntry& plain = *std::next(pictures.begin());
    EXPECT_EQ(plain.captureTime, recorded);
    EXPECT_EQ(plain.clockOffset, 0);
    EXPECT_EQ(shifted.recordedTime, recorded);
    EXPECT_EQ(shifted.captureTime, ParseExifDateTime(u"2011:09:26 15:15:09"));
    EXPECT_EQ(shifted.clockOffset, -3600);
}

TEST_F(LoaderThreadTest, ScansTheFoldersReportsRowsInListOrderAndPlansTheCompletion) {
    // Written in an order other than their names', so that the scan hands
    // them to the pool in an order other than the list's.
    for (int i = 599; i >= 0; --i) {
        AddPicture("IMG_" + std::to_string(1000 + i) + ".JPG",
                   i % 2 == 0 ? "2011:09:26 16:15:09" : "2011:09:26 10:00:00",
                   i % 3 == 0 ? "VX-200" : "VX-100");
    }
    pendingList.clear(); // the scan finds them
    PictureList pictures;
    const auto known = folder / "IMG_1005.JPG";
    pictures.append({known.u16string(), known});

    LoaderJob job;
    job.pictures = &pictures;
    job.folders.push_back({folder.Path().u16string(), SubFolders::Skip, {}});
    LoaderRun run = Run();
    run.job = &job;
    RunLoader(run);
    ASSERT_EQ(job.folders[0].scan.found, 600u);
    EXPECT_EQ(job.folders[0].scan.added, 599u);

    // The scan first, then the batches, then the end.
    const std::vector<std::int64_t> reported = {256, 512, 599};
    ASSERT_EQ(window.messages.size(), reported.size() + 2);
    EXPECT_EQ(window.messages.front().message, Report::FoldersScanned);
    for (std::size_t i = 0; i < reported.size(); ++i) {
        EXPECT_EQ(window.messages[i + 1].message, Report::PicturesLoaded);
        EXPECT_EQ(window.messages[i + 1].count, reported[i]);
    }
    EXPECT_EQ(window.messages.back().message, Report::LoadFinished);

    // The rows in the list's order (by name), each read when reported.
    ASSERT_EQ(job.pictureRows.size(), 599u);
    for (std::size_t i = 0; i + 1 < job.pictureRows.size(); ++i) {
        EXPECT_LT(job.pictureRows[i].entry->sourcePath, job.pictureRows[i + 1].entry->sourcePath);
    }
    for (const LoadedPicture& row : job.pictureRows) {
        EXPECT_GT(row.shownTime, 0) << std::string(row.entry->file.string());
        EXPECT_EQ(row.shownTime, row.entry->captureTime);
        EXPECT_EQ(row.entry->destinationPath, u"/export/here/");
    }

    // The planned completion merges the batch in capture-time order.
    ASSERT_TRUE(job.completion.has_value());
    pictures.applyMerge(pendingList, *job.completion);
    EXPECT_TRUE(pendingList.empty());
    ASSERT_EQ(pictures.size(), 600u);
    EXPECT_EQ(pictures.begin()->sourcePath, known.u16string()); // no time: first
    EXPECT_TRUE(std::is_sorted(pictures.begin(), pictures.end(), CapturedEarlier));
}

TEST_F(LoaderThreadTest, ChosenFilesAndDroppedPathsAreLookedAtByTheLoader) {
    // A card folder with a picture and a note, a loose picture, a text file,
    // a missing folder-like path, and a picture already listed.
    std::filesystem::create_directories(folder / "card" / "sub");
    AddPicture("card/sub/IMG_2.JPG", "2011:09:26 16:15:02");
    AddFile("card/notes.txt", {'h', 'i'});
    AddPicture("loose.jpg", "2011:09:26 16:15:03", "VX-200");
    AddFile("readme.txt", {'h', 'i'});
    AddPicture("known.jpg", "2011:09:26 16:15:04");
    pendingList.clear(); // the loader finds them
    const auto path = [this](const char* name) { return (folder / name).u16string(); };
    PictureList pictures;
    pictures.append({path("known.jpg"), folder / "known.jpg"});

    LoaderJob job;
    job.pictures = &pictures;
    // Chosen files are taken as they are (the known one left out, the text
    // file offered all the same); dropped ones only when pictures or folders.
    job.files = {path("known.jpg"), path("readme.txt")};
    job.dropped = {path("loose.jpg"), path("card"),      path("readme.txt"),
                   path("gone"),      path("known.jpg"), path("loose.jpg")};
    LoaderRun run = Run();
    run.job = &job;
    RunLoader(run);

    ASSERT_EQ(job.folders.size(), 1u);
    EXPECT_EQ(job.folders[0].path, path("card"));
    EXPECT_EQ(job.folders[0].subFolders, SubFolders::Include);
    EXPECT_EQ(job.folders[0].scan.added, 1u);
    EXPECT_EQ(job.droppedNonFolders, 5u);
    EXPECT_EQ(job.offered, 6u); // 2 chosen, 3 dropped pictures, 1 found in the card
    EXPECT_EQ(job.added, 3u);
    // The rows in the order they were offered in.
    std::vector<std::u16string> listed;
    for (const LoadedPicture& row : job.pictureRows) {
        listed.push_back(row.entry->sourcePath);
    }
    EXPECT_EQ(listed,
              (std::vector<std::u16string>{path("readme.txt"), path("loose.jpg"),
                                           (folder / "card" / "sub" / "IMG_2.JPG").u16string()}));
    ASSERT_EQ(unread.size(), 1u);
    EXPECT_EQ(unread[0].entry->sourcePath, path("readme.txt"));
    EXPECT_EQ(window.messages.front().message, Report::FoldersScanned);
    EXPECT_EQ(window.messages.back().message, Report::LoadFinished);
}

TEST_F(LoaderThreadTest, StopsBeforeTheNextBatchAndAcknowledges) {
    for (int i = 0; i < 300; ++i) {
        AddPicture("IMG_" + std::to_string(i) + ".JPG", "2011:09:26 16:15:09");
    }
    // The window starts closing while it shows the first batch.
    window.onPost = [&] {
        loadStopRequested = true;
        loadStopEvent.Set();
    };
    LoaderRun run = Run();
    RunLoader(run);

    ASSERT_EQ(window.messages.size(), 2u);
    EXPECT_EQ(window.messages[0].message, Report::PicturesLoaded);
    EXPECT_EQ(window.messages[1].message, Report::LoadFinished); // no report after the request
    EXPECT_TRUE(loaderStoppedEvent.IsSet());
    EXPECT_FALSE(loadStopEvent.IsSet());
    EXPECT_EQ(std::prev(pendingList.end())->destinationPath, u""); // never touched
}

TEST_F(LoaderThreadTest, AStopRequestedBeforeTheThreadStartsIsKept) {
    AddPicture("1.jpg", "2011:09:26 16:15:09");
    loadStopRequested = true;
    LoaderRun run = Run();
    RunLoader(run);

    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].message, Report::LoadFinished);
    EXPECT_TRUE(loaderStoppedEvent.IsSet());
}

TEST_F(LoaderThreadTest, AnEmptyRunOnlyFinishes) {
    LoaderRun run = Run();
    RunLoader(run);
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].message, Report::LoadFinished);
    EXPECT_TRUE(unread.empty());
}

} // namespace
} // namespace velmora
