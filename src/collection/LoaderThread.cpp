#include "collection/LoaderThread.h"

#include <chrono>
#include <cstdint>
#include <utility>

namespace velmora {

int LoaderThread(LoaderRun& run) {
    run.loaderRunning = true;
    const auto start = std::chrono::steady_clock::now();

    PictureReading reading;
    reading.destinationPath = run.destinationPath;
    reading.stopRequested = [&run] { return run.loadStopRequested.load(); };
    reading.batchRead = [&run](std::size_t read) {
        if (!run.loadStopRequested) {
            run.window.PicturesLoaded(static_cast<std::int64_t>(read));
        }
    };
    ReadOutcome outcome = ReadPictures(run.pendingList, reading);
    if (outcome.stopped) {
        run.loadStopEvent.Wait(std::chrono::milliseconds{0});
        run.loaderStoppedEvent.Set();
    }

    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    run.elapsedSeconds = elapsed.count();
    run.unread = std::move(outcome.unread);
    run.window.LoadFinished();
    return 0;
}

} // namespace velmora
