#pragma once

// What the main window shares with its export worker: the three flags, the
// four auto-reset events and the results of the last export. The window's
// export side owns one for the life of the program and lends it to each
// worker. The worker reads and writes the flags without a lock (they are
// atomic); it writes the counts, the duration and the first failures, which
// the window reads only after the worker has reported ExportFinished.
//
// Any thread (each field says who writes it).

#include "threading/AutoResetEvent.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

// A copy that failed: the picture, its new path and why (CopyFailureText).
struct FailedCopy {
    std::u16string source;
    std::u16string newPath;
    std::u16string reason;
};

struct ExportSignals {
    // How many failed copies an export keeps for the window's failure box.
    static constexpr std::size_t KeptFailureCount = 5;

    // The worker has started and not yet ended. Set by the worker on entry,
    // cleared on exit; a confirmed cancel clears it and a declined one sets it.
    std::atomic<bool> exportRunning{false};
    // An export was started and is neither finished nor cancelled.
    std::atomic<bool> exportActive{false};
    // The worker must not begin another picture nor report to the window.
    std::atomic<bool> exportPaused{false};

    // The paused worker waits on these three, in this order.
    AutoResetEvent exportAbortEvent;
    AutoResetEvent exportContinueEvent;
    AutoResetEvent exportCloseEvent;
    // The worker's answer to a close request.
    AutoResetEvent exportStoppedEvent;

    // Written by the worker.
    std::int32_t copiedCount = 0;
    std::int32_t failedCount = 0;
    // Copies that keep their recorded time although corrected times are written.
    std::int32_t timeKeptCount = 0;
    // Sidecars that could not be copied.
    std::int32_t failedSidecarCount = 0;
    double elapsedSeconds = 0.0;
    // The copies were read back (ExportTask::verifyCopies): how many were
    // equal and how many not (counted as failed too).
    bool copiesVerified = false;
    std::int32_t verifiedCount = 0;
    std::int32_t differingCount = 0;
    // The first KeptFailureCount failed copies, in export order.
    std::vector<FailedCopy> firstFailures;

    // Clears every event, so that a signal left over from an earlier export
    // (a cancel answer the worker never waited for) cannot decide a later one.
    // UI thread, while no worker runs.
    void ResetEvents() {
        exportAbortEvent.Reset();
        exportContinueEvent.Reset();
        exportCloseEvent.Reset();
        exportStoppedEvent.Reset();
    }
};

} // namespace velmora
