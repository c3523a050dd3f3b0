#pragma once

// The loader thread: finds the pictures of the folders asked for, reads the
// pictures of the pending list (PictureReads), tells the main window batch
// after batch how many it may show, and prepares the load's completion.
//
// The main window owns everything a run touches and keeps it alive until the
// thread has ended (its closing wait or the next run's start joins it).

#include "collection/CameraOffsets.h"
#include "collection/FolderScan.h"
#include "collection/LoadReports.h"
#include "collection/PictureList.h"
#include "collection/PictureLoading.h"
#include "metadata/CaptureTime.h"
#include "threading/AutoResetEvent.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace velmora {

// A folder a run scans into the pending list before it reads, and what the
// scan found.
struct FolderToLoad {
    std::u16string path;
    SubFolders subFolders = SubFolders::Skip;
    // Written by the loader before it reports FoldersScanned.
    FolderScanResult scan;
};

// A picture of the run as its row shows it: the time is the effective one
// of its camera's offset in force.
struct LoadedPicture {
    const PictureEntry* entry = nullptr;
    CaptureTime shownTime = 0;
};

// Each picture's place in the collection once a load is merged (0 first).
using PicturePlaces = std::unordered_map<const PictureEntry*, std::int64_t>;

// What a run is asked to find besides the pending list: the loader looks at
// the file system for it, so that no choice or drop of many files holds up
// the window.
struct LoadRequest {
    // Scanned in this order.
    std::vector<FolderToLoad> folders;
    // Chosen files, offered as they are, in this order, before the folders.
    std::vector<std::u16string> files;
    // Dropped paths, in drop order, after the folders: a folder among them is
    // scanned with its sub-folders (and joins the job's folders with its
    // scan), a picture or video file (IsPictureFileName) is offered, anything
    // else is left out.
    std::vector<std::u16string> dropped;
};

// What the window asks of a run besides reading the pending list, and what
// the run hands back.
struct LoaderJob {
    // Read only while the run lasts (the window changes neither meanwhile):
    // the loaded pictures, which a scan leaves out as known and the
    // completion is planned against, and the camera offsets in force.
    const PictureList* pictures = nullptr;
    CameraOffsets knownOffsets;
    // Scanned in this order, unless a stop request comes first; the dropped
    // folders are appended as they are scanned.
    std::vector<FolderToLoad> folders;
    // Offered before the folders, and looked at after them (LoadRequest).
    std::vector<std::u16string> files;
    std::vector<std::u16string> dropped;
    // Written with the scan, before FoldersScanned: the paths offered to
    // the duplicate check (chosen, dropped or found in a folder), those that
    // joined the pending list, and the dropped paths that were no folder.
    std::size_t offered = 0;
    std::size_t added = 0;
    std::size_t droppedNonFolders = 0;

    // The run's pictures in the order of the pending list: filled once the
    // scan is done, before the first PicturesLoaded, and never resized
    // after; a picture's shown time is written before the report that counts
    // it. The window reads the reported ones only.
    std::vector<LoadedPicture> pictureRows;
    // The completion planned by the loader (PrepareCompletion) when it read
    // every picture, written before LoadFinished; the window then only
    // has to apply it.
    std::optional<PictureList::MergePlan> completion;
    // With it, the place the plan gives each picture, for ranking the rows.
    PicturePlaces places;
};

// What one loader run works with: references to the main window's members.
struct LoaderRun {
    PictureList& pendingList;
    // The folder that every loaded entry's copy goes to; copied by the window
    // when it starts the run, since its edit is locked while the run lasts.
    std::u16string destinationPath;
    LoadReports& window;
    std::atomic<bool>& loaderRunning;
    std::atomic<bool>& loadStopRequested;
    AutoResetEvent& loadStopEvent;
    AutoResetEvent& loaderStoppedEvent;
    // Written before LoadFinished is reported; the window reads them on that
    // message: the run's duration, and the pictures that could not be read.
    double& elapsedSeconds;
    std::vector<UnreadEntry>& unread;
    // The scan, the rows and the completion; null for a run that only reads.
    LoaderJob* job = nullptr;
};

// Loader thread. Offers the job's files, scans its folders and looks at its
// dropped paths into `pendingList` (leaving out the pictures known already)
// and reports FoldersScanned, while a pool reads
// each picture found (PictureReads, with the destination folder of the run);
// after each batch read from the front of the list reports PicturesLoaded
// with the number of entries read: the window shows their rows, and this
// thread never writes the rows' shown times or the entries' paths again.
// Once every entry is read it plans the completion (PrepareCompletion: it
// may change the entries' times and cameras and relink `pendingList`, which
// the window leaves alone until LoadFinished). Measures its duration
// into `elapsedSeconds`, keeps the entries that could not be read in
// `unread`, and always ends by reporting LoadFinished. Returns 0.
//
// A stop request (`loadStopRequested`, set by the closing window) is honoured
// before the next folder and before the next batch: the thread takes
// `loadStopEvent`, acknowledges with `loaderStoppedEvent`, reports no further
// batch and plans no completion. The window clears `loadStopRequested` before
// it starts a run; this thread never clears it, so a request made before the
// thread got going is not lost.
//
// While the run lasts nobody else changes `pendingList` or walks it; the
// window reads only the job's rows reported read.
int LoaderThread(LoaderRun& run);

} // namespace velmora
