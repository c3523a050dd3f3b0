/*
 * Tests AutoResetEvent. A wait that succeeds consumes the signal, and repeated Sets do not stack.
 * WaitForAny returns the index of the first set event in list order and clears only that one. A
 * signal on an event outside the list neither ends an endless wait nor loses its own signal.
 */
#include "threading/AutoResetEvent.h"

#include <gtest/gtest.h>

#include <thread>

namespace velmora {
namespace {

using namespace std::chrono_literals;

TEST(AutoResetEventTest, TakingTheEventResetsIt) {
    AutoResetEvent event;
    EXPECT_FALSE(event.Wait(0ms));
    EXPECT_FALSE(event.Wait(20ms));

    event.Set();
    event.Set(); // a second signal before any wait is not counted
    EXPECT_TRUE(event.Wait(0ms));
    EXPECT_FALSE(event.Wait(0ms));

    event.Set();
    event.Reset();
    EXPECT_FALSE(event.Wait(0ms));
}

TEST(AutoResetEventTest, WaitForAnyTakesOnlyTheFirstSignalledInOrder) {
    AutoResetEvent first;
    AutoResetEvent second;
    AutoResetEvent third;
    second.Set();
    third.Set();

    EXPECT_EQ(AutoResetEvent::WaitForAny({&first, &second, &third}, 0ms), 1);
    EXPECT_FALSE(second.IsSet());
    EXPECT_TRUE(third.IsSet());
    EXPECT_EQ(AutoResetEvent::WaitForAny({&first, &second, &third}, 0ms), 2);
    // Both signals have now been taken, so nothing is set and the 10 ms wait returns -1.
    EXPECT_EQ(AutoResetEvent::WaitForAny({&first, &second, &third}, 10ms), -1);
}

TEST(AutoResetEventTest, AnEndlessWaitWakesWhenAnotherThreadSignals) {
    AutoResetEvent unrelated;
    AutoResetEvent awaited;
    AutoResetEvent other;
    std::thread signaller([&] {
        std::this_thread::sleep_for(20ms);
        unrelated.Set(); // wakes the waiter, which must go on waiting
        std::this_thread::sleep_for(20ms);
        other.Set();
    });
    EXPECT_EQ(AutoResetEvent::WaitForAny({&awaited, &other}, AutoResetEvent::Infinite), 1);
    signaller.join();
    // The waiter took only `other`, so `unrelated` still holds its signal after the wait.
    EXPECT_TRUE(unrelated.IsSet());
}

} // namespace
} // namespace velmora
