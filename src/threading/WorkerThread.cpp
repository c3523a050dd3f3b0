/*
 * Runs each started routine on its own std::thread and clears alive when the routine returns.
 */
#include "threading/WorkerThread.h"

namespace velmora {

WorkerThread::~WorkerThread() {
    Join();
}

void WorkerThread::Start(std::function<void()> routine) {
    // The previous thread must be joined first, because assigning to a joinable std::thread calls
    // std::terminate.
    Join();
    alive = true;
    thread = std::thread([this, routine = std::move(routine)] {
        routine();
        alive = false;
    });
}

void WorkerThread::Join() {
    if (thread.joinable()) {
        thread.join();
    }
}

} // namespace velmora
