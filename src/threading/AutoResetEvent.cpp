/*
 * Implements events whose signalled flag is guarded by one lock that every event shares. Set wakes
 * the waiters of all events, and each waiter rechecks only the events it was given, under that
 * lock, and takes the first signalled one.
 */
#include "threading/AutoResetEvent.h"

#include <condition_variable>
#include <mutex>

namespace velmora {

namespace {

// These are function-local statics created on first use, so every event in the program shares this
// one lock and condition variable.
std::mutex& EventLock() {
    static std::mutex lock;
    return lock;
}

std::condition_variable& EventChanged() {
    static std::condition_variable changed;
    return changed;
}

} // namespace

void AutoResetEvent::Set() {
    {
        std::lock_guard lock(EventLock());
        signalled = true;
    }
    // The notify comes after the lock is released, and it is notify_all because waiters of
    // different events share this condition variable.
    EventChanged().notify_all();
}

void AutoResetEvent::Reset() {
    std::lock_guard lock(EventLock());
    signalled = false;
}

bool AutoResetEvent::IsSet() const {
    std::lock_guard lock(EventLock());
    return signalled;
}

bool AutoResetEvent::Wait(std::chrono::milliseconds timeout) {
    return WaitForAny({this}, timeout) == 0;
}

int AutoResetEvent::WaitForAny(std::initializer_list<AutoResetEvent*> events,
                               std::chrono::milliseconds timeout) {
    int taken = -1;
    const auto takeFirstSignalled = [&] {
        int position = 0;
        for (AutoResetEvent* event : events) {
            if (event->signalled) {
                event->signalled = false;
                taken = position;
                return true;
            }
            ++position;
        }
        return false;
    };

    std::unique_lock lock(EventLock());
    if (timeout == Infinite) {
        EventChanged().wait(lock, takeFirstSignalled);
    } else {
        // The predicate is checked before any wait, so a zero timeout still takes an event that is
        // already signalled. On timeout, taken stays -1.
        EventChanged().wait_for(lock, timeout, takeFirstSignalled);
    }
    return taken;
}

} // namespace velmora
