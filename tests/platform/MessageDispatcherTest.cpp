/*
 * Checks MessageDispatcher, which hands user messages to the one handler given at construction.
 * Post queues a message that runs only when the event loop processes events, in posting order and
 * from any thread. Send runs the handler at once on the UI thread and, from a worker, blocks until
 * the UI thread has handled it. RefuseCrossThreadSends releases a blocked worker with 0 and turns
 * later worker sends into 0 without running the handler.
 */
#include "platform/MessageDispatcher.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace velmora {
namespace {

using namespace std::chrono_literals;

// One handler call: the message, its lParam, and whether it ran on the thread that built the
// fixture.
struct Delivered {
    UserMessage message;
    MessageParam lParam;
    bool onUiThread;
};

class MessageDispatcherTest : public ::testing::Test {
protected:
    // Runs queued events until `done` holds or two seconds passed.
    template <class Predicate>
    static bool ProcessEventsUntil(Predicate done) {
        // Returns whether done held at the end, so a timeout shows as false instead of hanging the
        // test.
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 2000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return done();
    }

    std::vector<Delivered> delivered;
    // The fixture is built on the test's thread, which is the one running the Qt event loop here.
    const std::thread::id uiThread = std::this_thread::get_id();
    MessageDispatcher dispatcher{[this](UserMessage message, MessageParam, MessageParam lParam) {
        delivered.push_back({message, lParam, std::this_thread::get_id() == uiThread});
        // Returning message plus lParam lets each Send check its own result: UM_RELOAD_SETTINGS
        // with 3 returns UM_RELOAD_SETTINGS + 3.
        return static_cast<MessageResult>(message) + lParam;
    }};
};

TEST_F(MessageDispatcherTest, MessagesKeepTheirValues) {
    // Pins each message constant to an exact value.
    EXPECT_EQ(UM_APPEND_LOG, 0x800Au);
    EXPECT_EQ(UM_PROGRESS, 0x800Bu);
    EXPECT_EQ(UM_PICTURE_LOADED, 0x800Cu);
    EXPECT_EQ(UM_LOAD_FINISHED, 0x800Du);
    EXPECT_EQ(UM_EXPORT_FINISHED, 0x800Eu);
    EXPECT_EQ(UM_START_EXPORT, 0x800Fu);
    EXPECT_EQ(UM_RELOAD_SETTINGS, 0x8010u);
    EXPECT_EQ(UM_UPDATE_TOTAL, 0x8011u);
}

TEST_F(MessageDispatcherTest, PostedMessagesRunLaterInOrderOnTheUiThread) {
    dispatcher.Post(UM_PROGRESS, 0, 1);
    std::thread([&] { dispatcher.Post(UM_PROGRESS, 0, 2); }).join();
    dispatcher.Post(UM_LOAD_FINISHED, 0, 0);
    // Nothing runs before the event loop turns, not even the post from the joined thread.
    EXPECT_TRUE(delivered.empty());

    ASSERT_TRUE(ProcessEventsUntil([&] { return delivered.size() == 3; }));
    EXPECT_EQ(delivered[0].lParam, 1);
    EXPECT_EQ(delivered[1].lParam, 2);
    EXPECT_EQ(delivered[2].message, UM_LOAD_FINISHED);
    for (const Delivered& d : delivered) {
        EXPECT_TRUE(d.onUiThread);
    }
}

TEST_F(MessageDispatcherTest, SendFromTheUiThreadRunsAtOnce) {
    EXPECT_EQ(dispatcher.Send(UM_RELOAD_SETTINGS, 0, 3), UM_RELOAD_SETTINGS + 3);
    ASSERT_EQ(delivered.size(), 1u);
}

TEST_F(MessageDispatcherTest, SendFromAWorkerBlocksUntilTheUiThreadHandledIt) {
    std::atomic<bool> returned{false};
    MessageResult result = 0;
    std::thread worker([&] {
        result = dispatcher.Send(UM_APPEND_LOG, 0, 5);
        returned = true;
    });
    // For 30 ms no events are processed, so the worker must still be inside Send.
    std::this_thread::sleep_for(30ms);
    EXPECT_FALSE(returned) << "the sender must wait for the UI thread";
    EXPECT_TRUE(ProcessEventsUntil([&] { return returned.load(); }));
    worker.join();
    EXPECT_EQ(result, UM_APPEND_LOG + 5);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_TRUE(delivered[0].onUiThread);
}

TEST_F(MessageDispatcherTest, RefusingReleasesWaitingSendersAndRejectsNewOnes) {
    std::atomic<bool> returned{false};
    MessageResult result = -1;
    std::thread worker([&] {
        result = dispatcher.Send(UM_PICTURE_LOADED, 0, 1);
        returned = true;
    });
    // The UI thread is "busy waiting for the worker" and handles nothing.
    while (!returned) {
        std::this_thread::sleep_for(10ms);
        // Called on every pass until the worker has returned, whether or not it had begun waiting
        // yet.
        dispatcher.RefuseCrossThreadSends();
    }
    worker.join();
    // The refused Send returns 0 without the handler running.
    EXPECT_EQ(result, 0);

    MessageResult later = -1;
    std::thread([&] { later = dispatcher.Send(UM_PICTURE_LOADED, 0, 2); }).join();
    EXPECT_EQ(later, 0);
    // Sends from the UI thread and posts still work.
    EXPECT_EQ(dispatcher.Send(UM_UPDATE_TOTAL, 0, 1), UM_UPDATE_TOTAL + 1);
    dispatcher.Post(UM_PROGRESS, 0, 4);
    QCoreApplication::processEvents();
    // Only the UI-thread send and the post reached the handler; the refused sends added nothing.
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[1].message, UM_PROGRESS);
}

} // namespace
} // namespace velmora
