/*
 * Tests WorkerThread's lifetime and the processor-pinning helper. IsAlive holds only between Start
 * and the end of the routine, and a joined worker can start again. RestrictToFirstProcessor,
 * called on the worker thread, leaves that thread with processor 0 alone.
 */
#include "threading/WorkerThread.h"

#include "threading/ThreadAffinity.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#ifndef _WIN32
#include <pthread.h>
#include <sched.h>
#endif

namespace velmora {
namespace {

using namespace std::chrono_literals;

TEST(WorkerThreadTest, IsAliveExactlyWhileTheRoutineRuns) {
    WorkerThread worker;
    EXPECT_FALSE(worker.IsAlive());

    std::atomic<bool> release{false};
    worker.Start([&] {
        // Keeps the routine running until the main thread sets release, so IsAlive can be checked
        // while it is still running.
        while (!release) {
            std::this_thread::sleep_for(1ms);
        }
    });
    EXPECT_TRUE(worker.IsAlive());
    release = true;
    worker.Join();
    EXPECT_FALSE(worker.IsAlive());

    // A second run on the same object.
    int runs = 0;
    worker.Start([&] { ++runs; });
    worker.Join();
    EXPECT_EQ(runs, 1);
}

#ifndef _WIN32
TEST(WorkerThreadTest, RestrictsTheCallingThreadToTheFirstProcessor) {
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
    // The pinning check only makes sense when processor 0 is in this process's allowed set;
    // otherwise the test is skipped rather than failed.
    if (!CPU_ISSET(0, &allowed)) {
        GTEST_SKIP() << "processor 0 is not available to this process";
    }
    WorkerThread worker;
    bool restricted = false;
    int processors = 0;
    worker.Start([&] {
        restricted = RestrictToFirstProcessor();
        cpu_set_t set;
        pthread_getaffinity_np(pthread_self(), sizeof(set), &set);
        processors = CPU_COUNT(&set);
        restricted = restricted && CPU_ISSET(0, &set);
    });
    worker.Join();
    EXPECT_TRUE(restricted);
    EXPECT_EQ(processors, 1);
}
#endif

} // namespace
} // namespace velmora
