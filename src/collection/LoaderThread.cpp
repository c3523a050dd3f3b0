#include "collection/LoaderThread.h"

#include "collection/CameraOffsets.h"
#include "threading/ThreadAffinity.h"

#include <cstdint>
#include <thread>

namespace velmora {

int LoaderThread(LoaderRun& run) {
    run.loaderRunning = true;
    RestrictToFirstProcessor();
    const auto start = std::chrono::steady_clock::now();

    std::int64_t handled = 0;
    for (PictureEntry& entry : run.pendingList) {
        ++handled;
        if (run.loadStopRequested) {
            run.loadStopEvent.Wait(std::chrono::milliseconds{0});
            run.loaderStoppedEvent.Set();
            break;
        }
        entry.destinationPath = run.destinationPath;
        LoadCaptureRecord(entry);
        if (!run.loadStopRequested) {
            run.window.PictureLoaded(entry);
            if (!run.loadStopRequested) {
                run.window.Progress(handled);
            }
        }
        std::this_thread::sleep_for(LoaderPausePerPicture);
    }

    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    run.elapsedSeconds = elapsed.count();
    run.window.LoadFinished();
    return 0;
}

} // namespace velmora
