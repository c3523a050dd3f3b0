#pragma once

#include <chrono>
#include <initializer_list>

namespace velmora {

// An event that stays signalled until one waiter takes it; taking it resets it.
// Created non-signalled. All members may be called from any thread.
//
// All events share one lock and one condition variable: the program has a
// handful of events that change rarely, and a wait for any of several events
// then needs no registration with each of them.
class AutoResetEvent {
public:
    // Wait time-out meaning "no time-out".
    static constexpr std::chrono::milliseconds Infinite{-1};

    AutoResetEvent() = default;
    AutoResetEvent(const AutoResetEvent&) = delete;
    AutoResetEvent& operator=(const AutoResetEvent&) = delete;

    // Signals the event and wakes the waiters; one of them will take it.
    void Set();

    // Clears the event without waking anyone.
    void Reset();

    // Takes the event if it is signalled, waiting at most `timeout` (zero: do
    // not wait; Infinite: no limit) for it. Returns true when it was taken.
    bool Wait(std::chrono::milliseconds timeout);

    // Waits until one of `events` is signalled and takes only the first
    // signalled one in the given order; the others stay as they are. Returns
    // its position, or -1 when `timeout` passed first.
    static int WaitForAny(std::initializer_list<AutoResetEvent*> events,
                          std::chrono::milliseconds timeout);

    // True while the event is signalled (a snapshot, for tests and diagnostics).
    bool IsSet() const;

private:
    bool signalled = false; // guarded by the shared lock
};

} // namespace velmora
