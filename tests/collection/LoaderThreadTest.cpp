#include "collection/LoaderThread.h"

#include "metadata/CaptureTime.h"
#include "support/PictureFiles.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace velmora {
namespace {

// A window stand-in: records what the loader sends and posts, copying each
// reported entry inside the send, as the main window does.
class RecordingWindow final : public MessageSink {
public:
    struct Message {
        UserMessage message;
        std::int64_t count = 0;
        const PictureEntry* picture = nullptr;
        PictureEntry entry; // the copy made inside a UM_PICTURE_LOADED send
    };

    std::function<void()> onSend;
    std::mutex mutex;
    std::vector<Message> messages;

protected:
    void Post(const WindowMessage& message) override {
        std::lock_guard lock(mutex);
        messages.push_back({message.id, message.Count(), message.Picture(), {}});
    }

    MessageResult Send(const WindowMessage& message) override {
        const PictureEntry copy = *message.Picture();
        {
            std::lock_guard lock(mutex);
            messages.push_back({message.id, message.Count(), message.Picture(), copy});
        }
        if (onSend) {
            onSend();
        }
        return 0;
    }
};

class LoaderThreadTest : public testing::Test {
protected:
    LoaderRun Run() {
        return {pendingList,   u"/export/here/",   window,        loaderRunning, loadStopRequested,
                loadStopEvent, loaderStoppedEvent, elapsedSeconds};
    }

    void AddPicture(const char* name, std::string_view date, fixture::ByteOrder order) {
        const auto path = fixture::WritePicture(folder.Path(), name, date, order);
        pendingList.append({path.u16string(), 0, {}});
    }

    fixture::TemporaryFolder folder;
    PictureList pendingList;
    RecordingWindow window;
    std::atomic<bool> loaderRunning{false};
    std::atomic<bool> loadStopRequested{false};
    AutoResetEvent loadStopEvent;
    AutoResetEvent loaderStoppedEvent;
    double elapsedSeconds = -1;
};

TEST_F(LoaderThreadTest, ReportsEveryPictureInOrderThenFinishes) {
    AddPicture("b.jpg", "2011:09:26 16:15:09", fixture::ByteOrder::Intel);
    AddPicture("a.jpg", "2010:01:02 03:04:05", fixture::ByteOrder::Motorola);
    AddPicture("c.jpg", "", fixture::ByteOrder::Intel); // EXIF without a date
    pendingList.append({(folder / "missing.jpg").u16string(), 7, {}});

    LoaderRun run = Run();
    std::thread thread([&] { EXPECT_EQ(LoaderThread(run), 0); });
    thread.join();

    const std::vector<CaptureTime> expectedTimes = {ParseExifDateTime(u"2011:09:26 16:15:09"),
                                                    ParseExifDateTime(u"2010:01:02 03:04:05"), -1,
                                                    0};
    ASSERT_EQ(window.messages.size(), 2 * expectedTimes.size() + 1);
    auto entry = pendingList.begin();
    for (std::size_t i = 0; i < expectedTimes.size(); ++i, ++entry) {
        SCOPED_TRACE(i);
        const auto& loaded = window.messages[2 * i];
        EXPECT_EQ(loaded.message, UM_PICTURE_LOADED);
        EXPECT_EQ(loaded.picture, &*entry);
        EXPECT_EQ(loaded.entry.sourcePath, entry->sourcePath);
        EXPECT_EQ(loaded.entry.captureTime, expectedTimes[i]);
        EXPECT_EQ(loaded.entry.destinationPath, u"/export/here/");
        EXPECT_EQ(entry->captureTime, expectedTimes[i]);
        EXPECT_EQ(window.messages[2 * i + 1].message, UM_PROGRESS);
        EXPECT_EQ(window.messages[2 * i + 1].count, static_cast<std::int64_t>(i + 1));
    }
    EXPECT_EQ(window.messages.back().message, UM_LOAD_FINISHED);
    EXPECT_EQ(window.messages.back().count, 0);
    EXPECT_TRUE(loaderRunning); // the window clears it at the load completion
    EXPECT_GE(elapsedSeconds, 4 * 0.005);
    EXPECT_FALSE(loaderStoppedEvent.IsSet());
}

TEST_F(LoaderThreadTest, StopsBeforeTheNextPictureAndAcknowledges) {
    for (const char* name : {"1.jpg", "2.jpg", "3.jpg"}) {
        AddPicture(name, "2011:09:26 16:15:09", fixture::ByteOrder::Intel);
    }
    // The window starts closing while it handles the first picture.
    window.onSend = [&] {
        loadStopRequested = true;
        loadStopEvent.Set();
    };
    LoaderRun run = Run();
    std::thread thread([&] { LoaderThread(run); });
    thread.join();

    ASSERT_EQ(window.messages.size(), 2u);
    EXPECT_EQ(window.messages[0].message, UM_PICTURE_LOADED);
    EXPECT_EQ(window.messages[1].message, UM_LOAD_FINISHED); // no progress after the request
    EXPECT_TRUE(loaderStoppedEvent.IsSet());
    EXPECT_FALSE(loadStopEvent.IsSet());
    EXPECT_EQ(std::next(pendingList.begin())->destinationPath, u""); // never touched
}

TEST_F(LoaderThreadTest, AStopRequestedBeforeTheThreadStartsIsKept) {
    AddPicture("1.jpg", "2011:09:26 16:15:09", fixture::ByteOrder::Intel);
    loadStopRequested = true;
    LoaderRun run = Run();
    std::thread thread([&] { LoaderThread(run); });
    thread.join();

    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].message, UM_LOAD_FINISHED);
    EXPECT_TRUE(loaderStoppedEvent.IsSet());
}

TEST_F(LoaderThreadTest, AnEmptyRunOnlyFinishes) {
    LoaderRun run = Run();
    std::thread thread([&] { LoaderThread(run); });
    thread.join();
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].message, UM_LOAD_FINISHED);
}

} // namespace
} // namespace velmora
