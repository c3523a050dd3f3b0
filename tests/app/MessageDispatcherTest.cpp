/*
 * Tests MessageDispatcher, which carries window messages from any thread to one handler on the UI
 * thread. Posts are queued and handled in order by the event loop, and sends from the UI thread
 * run at once. Sends from another thread block until the UI thread handles them, unless text
 * copying is on for that message. Refusing cross-thread sends releases waiting senders with 0 and
 * rejects later ones. The fixture's handler records each delivery and returns its id plus its
 * count, so a return value shows whether the handler ran.
 */
#include "app/MessageDispatcher.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace velmora {
namespace {

using namespace std::chrono_literals;

// One handled message as the fixture's handler saw it.
struct Delivered {
    UserMessage message;
    std::int64_t count;
    std::u16string text; // copied inside the handler
    // Whether the handler ran on the thread that built the fixture.
    bool onUiThread;
};

class MessageDispatcherTest : public ::testing::Test {
protected:
    // Runs queued events until `done` holds or two seconds passed.
    template <class Predicate>
    static bool ProcessEventsUntil(Predicate done) {
        // Events are processed in 5 ms slices until `done` holds or 2000 ms pass; `done` is
        // checked once more so a success on the last slice counts.
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 2000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return done();
    }

    std::vector<Delivered> delivered;
    // The fixture is built on the test's main thread, which is the only one calling processEvents
    // here.
    const std::thread::id uiThread = std::this_thread::get_id();
    MessageDispatcher dispatcher{[this](const WindowMessage& message) {
        delivered.push_back({message.id, message.Count(), std::u16string(message.Text()),
                             std::this_thread::get_id() == uiThread});
        // Id plus count: the sends below expect exactly the id back, e.g. UM_START_EXPORT for
        // StartExport, so their count is 0; a refused send returns 0 instead.
        return static_cast<MessageResult>(message.id) + message.Count();
    }};
};

// Pins each message id to a fixed value, so any renumbering fails here.
TEST_F(MessageDispatcherTest, MessagesKeepTheirValues) {
    EXPECT_EQ(UM_APPEND_LOG, 0x800Au);
    EXPECT_EQ(UM_PROGRESS, 0x800Bu);
    EXPECT_EQ(UM_PICTURES_LOADED, 0x800Cu);
    EXPECT_EQ(UM_LOAD_FINISHED, 0x800Du);
    EXPECT_EQ(UM_EXPORT_FINISHED, 0x800Eu);
    EXPECT_EQ(UM_START_EXPORT, 0x800Fu);
    EXPECT_EQ(UM_RELOAD_SETTINGS, 0x8010u);
    EXPECT_EQ(UM_UPDATE_TOTAL, 0x8011u);
}

TEST_F(MessageDispatcherTest, PostedMessagesRunLaterInOrderOnTheUiThread) {
    dispatcher.Progress(1);
    // Posted from another thread that has ended before any event ran, so the order shows in the
    // queue, not in timing.
    std::thread([&] { dispatcher.Progress(2); }).join();
    dispatcher.LoadFinished();
    // Nothing runs before the event loop does.
    EXPECT_TRUE(delivered.empty());

    ASSERT_TRUE(ProcessEventsUntil([&] { return delivered.size() == 3; }));
    EXPECT_EQ(delivered[0].count, 1);
    EXPECT_EQ(delivered[1].count, 2);
    EXPECT_EQ(delivered[2].message, UM_LOAD_FINISHED);
    for (const Delivered& d : delivered) {
        EXPECT_TRUE(d.onUiThread);
    }
}

TEST_F(MessageDispatcherTest, SendFromTheUiThreadRunsAtOnce) {
    // On the UI thread the send runs the handler before returning, with no event processing, and
    // returns its result.
    EXPECT_EQ(dispatcher.StartExport(), UM_START_EXPORT);
    ASSERT_EQ(delivered.size(), 1u);
}

TEST_F(MessageDispatcherTest, SendFromAWorkerBlocksUntilTheUiThreadHandledIt) {
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        // The text lives on the worker's stack: the handler reads it while
        // the worker waits.
        const std::u16string text = u"a line from the worker";
        dispatcher.AppendLog(text);
        returned = true;
    });
    // 30 ms gives the worker time to reach its send; if it has not returned by then, it is waiting
    // for the UI thread.
    std::this_thread::sleep_for(30ms);
    EXPECT_FALSE(returned) << "the sender must wait for the UI thread";
    // Handling events lets the blocked send finish, and only then may the worker go on.
    EXPECT_TRUE(ProcessEventsUntil([&] { return returned.load(); }));
    worker.join();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].message, UM_APPEND_LOG);
    EXPECT_EQ(delivered[0].text, u"a line from the worker");
    EXPECT_TRUE(delivered[0].onUiThread);
}

TEST_F(MessageDispatcherTest, ACopiedTextIsHandledLaterInOrderWithoutTheSenderWaiting) {
    // Copying is on for UM_APPEND_LOG only; the other messages stay as they were.
    dispatcher.CopyTextOfCrossThreadSends(UM_APPEND_LOG);
    std::thread([&] {
        dispatcher.Progress(1);
        std::u16string text = u"a line from the worker";
        dispatcher.AppendLog(text);
        // Overwritten after AppendLog returned; the handler still reads the original line, so the
        // dispatcher kept its own copy.
        text.assign(text.size(), u'x'); // the sender's text is its own again
        dispatcher.Progress(2);
    }).join(); // returned although the UI thread handled nothing
    EXPECT_TRUE(delivered.empty());

    // The copied send keeps its place between the two posts.
    ASSERT_TRUE(ProcessEventsUntil([&] { return delivered.size() == 3; }));
    EXPECT_EQ(delivered[0].count, 1);
    EXPECT_EQ(delivered[1].message, UM_APPEND_LOG);
    EXPECT_EQ(delivered[1].text, u"a line from the worker");
    EXPECT_TRUE(delivered[1].onUiThread);
    EXPECT_EQ(delivered[2].count, 2);

    // Other sends still wait for their handler, and so does this one once
    // copying is off again; on the UI thread a copied message runs at once.
    for (const bool copyOff : {false, true}) {
        // With copyOff false, copying stays on and StartExport is used, which is not copied; with
        // copyOff true, copying is switched off and AppendLog waits again.
        dispatcher.CopyTextOfCrossThreadSends(UM_APPEND_LOG, !copyOff);
        std::atomic<bool> returned{false};
        std::thread worker([&] {
            if (copyOff) {
                dispatcher.AppendLog(u"waited for");
            } else {
                dispatcher.StartExport();
            }
            returned = true;
        });
        std::this_thread::sleep_for(30ms);
        EXPECT_FALSE(returned) << "copy off: " << copyOff;
        EXPECT_TRUE(ProcessEventsUntil([&] { return returned.load(); }));
        worker.join();
    }
    dispatcher.CopyTextOfCrossThreadSends(UM_APPEND_LOG);
    // Sent from the UI thread with copying on, it is handled before returning, so the sixth
    // delivery is there without processing events; the fourth is the StartExport from the loop.
    dispatcher.AppendLog(u"from the UI thread");
    ASSERT_EQ(delivered.size(), 6u);
    EXPECT_EQ(delivered[4].text, u"waited for");
    EXPECT_EQ(delivered[5].text, u"from the UI thread");

    // Refused like any other send once the window closes.
    dispatcher.RefuseCrossThreadSends();
    // The refused send returns without waiting, which is why the join does not hang.
    std::thread([&] { dispatcher.AppendLog(u"too late"); }).join();
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered.size(), 6u);
}

TEST_F(MessageDispatcherTest, RefusingReleasesWaitingSendersAndRejectsNewOnes) {
    std::atomic<bool> returned{false};
    // Starts at -1 so a 0 afterwards comes from the refused send, not the initial value.
    MessageResult result = -1;
    std::thread worker([&] {
        result = dispatcher.StartExport();
        returned = true;
    });
    // The UI thread is "busy waiting for the worker" and handles nothing.
    while (!returned) {
        std::this_thread::sleep_for(10ms);
        dispatcher.RefuseCrossThreadSends();
    }
    worker.join();
    EXPECT_EQ(result, 0);

    MessageResult later = -1;
    // A send made after refusal returns 0 at once and never reaches the handler.
    std::thread([&] { later = dispatcher.StartExport(); }).join();
    EXPECT_EQ(later, 0);
    // Sends from the UI thread and posts still work.
    EXPECT_EQ(dispatcher.StartExport(), UM_START_EXPORT);
    dispatcher.Progress(4);
    QCoreApplication::processEvents();
    // Two deliveries: the UI-thread StartExport and the posted Progress.
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[1].message, UM_PROGRESS);
}

} // namespace
} // namespace velmora
