#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace velmora {

// One worker thread of the main window (the loader or the export worker) with
// a liveness mark that other threads can read: the window's closing wait uses
// it to learn that a worker has ended without acknowledging a stop request.
class WorkerThread {
public:
    WorkerThread() = default;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Joins a thread that is still running; the owner must have asked it to
    // stop before (the window's closing protocol does).
    ~WorkerThread();

    // UI thread. Joins the previous run (it has ended, or ends soon), then
    // runs `routine` on a new thread at normal priority with the default
    // stack. IsAlive() is true from here until `routine` has returned.
    void Start(std::function<void()> routine);

    // Any thread. False once the routine has returned (or before any start).
    bool IsAlive() const { return alive.load(); }

    // UI thread. Waits for the current run to end; nothing if none.
    void Join();

private:
    std::thread thread;
    std::atomic<bool> alive{false};
};

} // namespace velmora
