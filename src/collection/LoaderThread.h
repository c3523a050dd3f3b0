#pragma once

// The loader thread: reads the capture time of every picture of the pending
// list and reports each one to the main window, which shows its row.
//
// The main window owns everything a run touches and keeps it alive until the
// thread has ended (its closing wait or the next run's start joins it).

#include "collection/PictureList.h"
#include "threading/AutoResetEvent.h"
#include "threading/WindowMessages.h"

#include <atomic>
#include <chrono>
#include <string>

namespace velmora {

// The pause after each picture, so that the window's own work keeps up with a
// fast loader and the progress can be followed.
inline constexpr std::chrono::milliseconds LoaderPausePerPicture{5};

// What one loader run works with: references to the main window's members.
struct LoaderRun {
    PictureList& pendingList;
    // The folder that every loaded entry's copy goes to; copied by the window
    // when it starts the run, since its edit is locked while the run lasts.
    std::u16string destinationPath;
    MessageSink& window;
    std::atomic<bool>& loaderRunning;
    std::atomic<bool>& loadStopRequested;
    AutoResetEvent& loadStopEvent;
    AutoResetEvent& loaderStoppedEvent;
    // Written before UM_LOAD_FINISHED is posted; the window reads it on that message.
    double& elapsedSeconds;
};

// Loader thread. Walks `pendingList` from the front: sets each entry's
// destination folder and capture time, sends UM_PICTURE_LOADED with the
// entry (the window copies it while this thread waits), posts UM_PROGRESS
// with the number handled so far and pauses LoaderPausePerPicture.
// Runs on the first processor only and measures its duration into
// `elapsedSeconds`; always ends by posting UM_LOAD_FINISHED. Returns 0.
//
// A stop request (`loadStopRequested`, set by the closing window) is honoured
// before the next picture: the thread takes `loadStopEvent`, acknowledges with
// `loaderStoppedEvent` and sends nothing more, since the window may be blocked
// in its closing wait. The window clears `loadStopRequested` before it starts
// a run; this thread never clears it, so a request made before the thread got
// going is not lost.
//
// While the run lasts nobody else changes `pendingList`; the window reads an
// entry only inside its UM_PICTURE_LOADED handler.
int LoaderThread(LoaderRun& run);

} // namespace velmora
