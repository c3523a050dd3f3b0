#pragma once

// The loader thread: reads the pictures of the pending list (ReadPictures)
// and tells the main window, batch after batch, how many it may show.
//
// The main window owns everything a run touches and keeps it alive until the
// thread has ended (its closing wait or the next run's start joins it).

#include "collection/PictureLoading.h"
#include "threading/AutoResetEvent.h"
#include "threading/WindowMessages.h"

#include <atomic>
#include <string>
#include <vector>

namespace velmora {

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
    // Written before UM_LOAD_FINISHED is posted; the window reads them on that
    // message: the run's duration, and the pictures that could not be read.
    double& elapsedSeconds;
    std::vector<UnreadEntry>& unread;
};

// Loader thread. Reads `pendingList` with ReadPictures (with the destination
// folder of the run), and after each batch posts
// UM_PICTURES_LOADED with the number of entries from the front of the list
// that are read: the window shows their rows, and this thread never writes
// them again. Measures its duration into `elapsedSeconds`, keeps the entries
// that could not be read in `unread`, and always ends by posting
// UM_LOAD_FINISHED. Returns 0.
//
// A stop request (`loadStopRequested`, set by the closing window) is honoured
// before the next batch: the thread takes `loadStopEvent`, acknowledges with
// `loaderStoppedEvent` and reports no further batch. The window clears
// `loadStopRequested` before it starts a run; this thread never clears it, so
// a request made before the thread got going is not lost.
//
// While the run lasts nobody else changes `pendingList`; the window reads
// only the entries reported read.
int LoaderThread(LoaderRun& run);

} // namespace velmora
