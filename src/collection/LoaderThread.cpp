/*
 * Carries out one loader run. The entries already pending go to PictureReads first. Then
 * PendingBatch adds the job's files, scanned folders and dropped pictures, and each added entry is
 * handed to the reads at once, so reading overlaps the scan. Each batch report fills in the shown
 * times of the rows counted so far. After the reads finish, the run either acknowledges a stop or
 * plans the completion and each picture's place, and it ends with LoadFinished.
 */
#include "collection/LoaderThread.h"

#include "collection/PendingBatch.h"
#include "collection/PictureFileName.h"
#include "filesystem/FileSystem.h"
#include "metadata/FileNameBytes.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

namespace velmora {

namespace {

// The time a picture's row shows: shifted by its camera's offset in force,
// which the completion then puts it under.
CaptureTime ShownTime(const PictureEntry& entry, const CameraOffsets& offsets) {
    const auto offset = offsets.find(entry.camera);
    // A camera with no offset in force shows the capture time as recorded.
    return offset != offsets.end() ? EffectiveTime(entry, offset->second) : entry.captureTime;
}

// True when `path` leads to a folder (links followed).
bool IsFolder(const std::u16string& path) {
    const std::optional<std::filesystem::path> file = FileSystemPathOf(path);
    std::error_code error;
    // A path that does not convert or whose status cannot be read counts as no folder.
    const auto status = file ? StatusOf(*file, true, error) : std::nullopt;
    return status && status->type == FileStatus::Type::Folder;
}

// Offers the job's files, scans its folders and looks at its dropped paths
// into the pending list, handing each picture added to `reads`. False when a
// stop request came first.
bool ScanFolders(LoaderRun& run, PictureReads& reads) {
    LoaderJob& job = *run.job;
    // `none` is declared before the batch and so outlives it; it stands for the known pictures
    // when the job has none.
    const PictureList none;
    PendingBatch batch(job.pictures != nullptr ? *job.pictures : none, run.pendingList);
    batch.onAdded([&reads](PictureEntry& entry) { reads.add(entry); });
    for (std::u16string& file : job.files) {
        batch.add(std::move(file));
    }
    job.files.clear();
    for (FolderToLoad& folder : job.folders) {
        // Returning here leaves offered and added unwritten and FoldersScanned unreported.
        if (run.loadStopRequested) {
            return false;
        }
        folder.scan = ScanFolder(folder.path, batch, folder.subFolders);
    }
    for (std::u16string& path : job.dropped) {
        if (run.loadStopRequested) {
            return false;
        }
        if (IsFolder(path)) {
            FolderToLoad& folder =
                job.folders.emplace_back(FolderToLoad{std::move(path), SubFolders::Include, {}});
            folder.scan = ScanFolder(folder.path, batch, folder.subFolders);
            continue;
        }
        // This counts every dropped non-folder, including files that are no picture and are left
        // out.
        ++job.droppedNonFolders;
        if (IsPictureFileName(path)) {
            batch.add(std::move(path));
        }
    }
    job.dropped.clear();
    job.offered = batch.offeredCount();
    job.added = batch.addedCount();
    run.window.FoldersScanned();
    return true;
}

bool HasPathsToLook(const LoaderJob* job) {
    return job != nullptr &&
           (!job->folders.empty() || !job->files.empty() || !job->dropped.empty());
}

} // namespace

int LoaderThread(LoaderRun& run) {
    run.loaderRunning = true;
    const auto start = std::chrono::steady_clock::now();
    LoaderJob* const job = run.job;

    PictureReading reading;
    reading.destinationPath = run.destinationPath;
    reading.stopRequested = [&run] { return run.loadStopRequested.load(); };
    std::size_t shown = 0;
    reading.batchRead = [&run, job, &shown](std::size_t read) {
        if (run.loadStopRequested) {
            return;
        }
        if (job != nullptr) {
            // `shown` persists across reports, so each row's time is written once. It is bounded
            // by the rows filled so far, so a report that comes before the rows exist writes none.
            for (; shown < read && shown < job->pictureRows.size(); ++shown) {
                LoadedPicture& row = job->pictureRows[shown];
                row.shownTime = ShownTime(*row.entry, job->knownOffsets);
            }
        }
        run.window.PicturesLoaded(static_cast<std::int64_t>(read));
    };
    PictureReads reads(reading);
    for (PictureEntry& entry : run.pendingList) {
        reads.add(entry);
    }
    if (HasPathsToLook(job)) {
        ScanFolders(run, reads);
    }
    if (job != nullptr) {
        // The rows are filled only after the scan, when the pending list holds every entry of the
        // run, and they keep pointers to those entries.
        job->pictureRows.reserve(run.pendingList.size());
        for (const PictureEntry& entry : run.pendingList) {
            job->pictureRows.push_back({&entry, 0});
        }
    }

    ReadOutcome outcome = reads.finish(run.pendingList);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (outcome.stopped) {
        // A zero wait takes the stop event if it is set, without blocking, before the stop is
        // acknowledged.
        run.loadStopEvent.Wait(std::chrono::milliseconds{0});
        run.loaderStoppedEvent.Set();
    } else if (job != nullptr && job->pictures != nullptr) {
        job->completion = PrepareCompletion(*job->pictures, run.pendingList, job->knownOffsets);
        job->places.reserve(job->completion->order.size());
        std::int64_t place = 0;
        for (const PictureList::const_iterator entry : job->completion->order) {
            // Places count from 0 in the plan's order.
            job->places.emplace(&*entry, place++);
        }
    }

    run.elapsedSeconds = elapsed.count();
    run.unread = std::move(outcome.unread);
    run.window.LoadFinished();
    return 0;
}

} // namespace velmora
