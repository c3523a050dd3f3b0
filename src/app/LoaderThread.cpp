/*
 * Runs on the loader thread: walks the pending list in order, gives each entry the destination
 * path and its capture time, sends the entry to the window and posts the count handled so far,
 * pausing after each picture. It then records the elapsed seconds and posts UM_LOAD_FINISHED, also
 * after a stop.
 */
#include "app/LoaderThread.h"

#include "metadata/CaptureTime.h"
#include "platform/ThreadAffinity.h"

#include <thread>

namespace velmora {

int LoaderThread(LoaderRun& run) {
    run.loaderRunning = true;
    RestrictToFirstProcessor();
    const auto start = std::chrono::steady_clock::now();

    MessageParam handled = 0;
    for (PictureEntry& entry : run.pendingList) {
        ++handled;
        // On a stop request the loader sets the stopped event for the waiting window and leaves
        // the loop before touching the entry.
        if (run.loadStopRequested) {
            run.loadStopEvent.Wait(std::chrono::milliseconds{0});
            run.loaderStoppedEvent.Set();
            break;
        }
        entry.destinationPath = run.destinationPath;
        entry.captureTime = ReadCaptureTime(entry.sourcePath);
        if (!run.loadStopRequested) {
            run.window.Send(UM_PICTURE_LOADED, 0, reinterpret_cast<MessageParam>(&entry));
            if (!run.loadStopRequested) {
                run.window.Post(UM_PROGRESS, 0, handled);
            }
        }
        std::this_thread::sleep_for(LoaderPausePerPicture);
    }

    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    run.elapsedSeconds = elapsed.count();
    run.window.Post(UM_LOAD_FINISHED, 0, 0);
    return 0;
}

} // namespace velmora
