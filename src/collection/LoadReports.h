#pragma once

// How a loader run reports to the window that started it. The window's side
// queues each report for its own thread and returns at once, so the loader
// never waits for the window.
//
// Any thread (the loader's).

#include <cstdint>

namespace velmora {

class LoadReports {
public:
    virtual ~LoadReports() = default;

    // The run's files and folders are looked at (before the first of its
    // pictures is reported).
    virtual void FoldersScanned() = 0;
    // The first `read` pictures of the run are read; the window shows them.
    virtual void PicturesLoaded(std::int64_t read) = 0;
    // The run has ended.
    virtual void LoadFinished() = 0;
};

} // namespace velmora
