#pragma once

// One export: copies the pictures of a collection one after another as its
// ExportPlan says and keeps the counts for the summary. An ExportRun sorts the
// list, creates one job and hands it every picture in list order; pausing,
// cancelling and reporting stay with the run's caller.
//
// When a target folder is first used, the job removes the part files that
// killed copies left in it (PartFile::RemoveAbandoned). For each picture the
// job takes the new path from the plan, then
// - refuses a new path that is the very file of another picture of the
//   collection (result 126, nothing copied), so an export never replaces a
//   picture it has still to copy or has copied already;
// - otherwise copies with CopyPictureFile (which refuses the picture's own
//   source with 113). A file at the new path is replaced only when the plan
//   saw it there and is a plan that replaces (ExistingFiles::Replace), and
//   only that very file (CopyOptions::replacing); any other file there, also
//   one that another program or another export put there after the plan was
//   made, is left as it is: the copy fails (DestinationIsFile,
//   NameTakenError() or NameChangedError()), or, for a plan that continues the
//   numbering, takes the next index that is free in its folder for every file
//   of its shot; the shot's later files then take that index too (and fail
//   like any copy when their name was taken meanwhile).
// A copied picture's sidecars (the plan's) follow under its final index; their
// lines follow the picture's.
// The copies reach the disk by finish(), which waits for them all at once.
// With setVerifyCopies, finish() then reads every copy back and leaves a
// manifest (ExportManifest.h) in each folder it copied into.
//
// The job reads the list's entries and the files; the list must not change
// while the job lives. Used by one thread at a time (the export worker).

#include "collection/PictureList.h"
#include "export/CopyPictureFile.h"
#include "export/DiskFlush.h"
#include "export/ExportLog.h"
#include "export/ExportPlan.h"
#include "filesystem/FileSystem.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace velmora {

struct PictureCopy {
    std::u16string newPath;
    CopyResult result = CopyResult::Success;
    // Why the copy failed, as CopyPictureFile reports it; empty when it has
    // no reason of the system's (success, or a refusal such as 113 or 126).
    std::error_code reason;
    // The picture's status-log line (ExportLogLine), with TimeKeptNote for a
    // copy that keeps its recorded time although corrected times are written,
    // followed by the lines of its sidecars (ExportLogLine each): what the
    // window's log shows.
    std::u16string logLine;
    bool timeKept = false;
    // The same entries one by one, each beginning with "\r\n": the picture's
    // line first, then its sidecars', for callers that write lines of their own.
    std::vector<std::u16string> lines;
};

class ExportJob {
public:
    // The job of `exportPlan`, a plan of `pictures`.
    ExportJob(const PictureList& pictures, ExportPlan exportPlan);
    // The job of a plan made now, replacing existing files (ExistingFiles::Replace).
    ExportJob(const PictureList& pictures, const std::u16string& filePrefix,
              std::int64_t firstIndex);
    ExportJob(const ExportJob&) = delete;
    ExportJob& operator=(const ExportJob&) = delete;

    // Copies `picture`, an entry of the job's list, to its new path in the
    // plan. A picture the plan does not hold (the list changed after the plan
    // was made) is not copied and fails with CopyResult::UnknownFailure.
    PictureCopy copyPicture(const PictureEntry& picture);

    const ExportPlan& plan() const { return exportPlan; }

    // Waits until every copy made so far, and its name, is on the disk
    // (DiskFlush), after the last copy. The copies of a folder for which that
    // fails count as failed; its status-log line (ending in the system's
    // reason) is returned, one per such folder. Call it once, after the last
    // copy and before the summary.
    //
    // When the copies are verified, each copy of a folder that was flushed,
    // picture or sidecar, is then read back from the disk and compared with
    // what it was made of (CheckCopy: its source's bytes as they were copied,
    // with the corrected capture time in its places). A copy that differs or
    // cannot be read back stays where it is, counts as failed (a sidecar as a
    // failed sidecar) and gets its line (VerifyFailureLine). Then each such
    // folder's manifest gets a row for every copy checked (AddToManifest),
    // and the manifests are flushed too; a manifest that could not be written
    // or flushed gets its line (ManifestProblemText) and counts in
    // failedManifestCount. The lines come in that order, after those of the
    // flush.
    std::vector<std::u16string> finish();

    // With `on`, finish() reads every copy back and writes the manifests, as
    // said there; the copies' bytes then pass through the program, which
    // hashes them (CopyRecord). Off by default. Set it before the first copy.
    void setVerifyCopies(bool on) { verifyCopies = on; }

    // With `on`, the copy of a picture whose effective time differs from its
    // recorded one (HasCorrectedTime) gets the correction in its date texts
    // (CopyPictureFile's correction: its camera's offset by the calendar, or
    // the time set by hand); other copies stay byte-identical to their
    // sources. A picture whose correction is out of range
    // (IsCorrectionOutOfRange), or whose copy holds nothing to correct, is
    // copied unchanged, and its line says why (timeKeptCount). Off by default.
    void setWriteCorrectedTimes(bool on) { writeCorrectedTimes = on; }

    long copiedCount() const { return copied; }
    long failedCount() const { return failed; }
    // Copies made that keep their recorded time although a corrected one was due.
    long timeKeptCount() const { return timeKept; }
    // Sidecars that could not be copied (their pictures count as copied).
    long failedSidecarCount() const { return failedSidecars; }
    // Copies (sidecars too) read back equal to what they were made of, and
    // those that were not, by finish().
    long verifiedCount() const { return verified; }
    long differingCount() const { return differing; }
    // Folders whose manifest could not be written or flushed.
    long failedManifestCount() const { return failedManifests; }

private:
    struct FileIdentityHash {
        std::size_t operator()(const FileIdentity& identity) const;
    };
    // The identity of the regular file at `path` (links followed); nothing
    // when there is none or it cannot be found out.
    static std::optional<FileIdentity> RegularFileIdentity(const std::filesystem::path& path);

    // True when `newPath` is the file of another picture of the list (by the
    // entries' file-system paths, links followed).
    bool isOtherPictureSource(const std::filesystem::path& newPath, const PictureEntry& picture);
    // Copies `picture` (from its file-system path) as `planned` says, to the
    // next free index of its folder when the plan continues the numbering and
    // the name was taken meanwhile. `target` is planned.newPath as the file
    // system takes it (nothing when the text names no file). Returns why the
    // copy keeps its recorded time, if it was made and does.
    std::optional<TimeKept> copyToFreeName(const PictureEntry& picture, const PlannedCopy& planned,
                                           std::optional<std::filesystem::path> target,
                                           PictureCopy& copy);

    // Copies the sidecars of `planned` (made with `index`) under that index,
    // an XMP sidecar with the picture's corrected reading when corrected
    // times are written (one too large to be rewritten is copied unchanged,
    // its line says why and it counts in timeKeptCount), and adds their lines
    // to copy.lines. A
    // sidecar's failure is its line's alone: the picture counts as copied.
    void copySidecars(const PictureEntry& picture, const PlannedCopy& planned, std::int64_t index,
                      PictureCopy& copy);
    // True when a copy of another file of `planned`'s shot, or of a sidecar of
    // the shot, would find its name with `index` taken (anything standing
    // there).
    bool shotNameTaken(const PlannedCopy& planned, std::int64_t index) const;

    // A copy made, kept for finish() when the copies are verified.
    struct MadeCopy {
        std::u16string source;
        std::u16string newPath;
        // Where the copy's name starts in newPath.
        std::size_t nameStart = 0;
        std::filesystem::path target;
        CopyRecord record;
        // The manifest's capture_time and offset of the copy.
        std::string captureTime;
        std::string offset;
        bool sidecar = false;
    };
    // Reads the copies back and writes the manifests of the folders not in
    // `unsynced`, as finish() says; appends the lines to `lines`.
    void verify(const std::unordered_set<std::u16string>& unsynced,
                std::vector<std::u16string>& lines);

    const PictureList& pictureList;
    ExportPlan exportPlan;
    bool verifyCopies = false;
    std::vector<MadeCopy> madeCopies;
    long verified = 0;
    long differing = 0;
    long failedManifests = 0;
    long copied = 0;
    long failed = 0;
    long timeKept = 0;
    long failedSidecars = 0;
    bool writeCorrectedTimes = false;
    // The identities of the collection's source files, found once, when a
    // new path first names an existing file; each later target is then one
    // look-up, however many sources there are.
    std::optional<std::unordered_set<FileIdentity, FileIdentityHash>> sourceIdentities;
    // The target folders cleared of abandoned part files so far.
    std::unordered_set<std::u16string> clearedFolders;
    struct FolderCopies {
        // The highest index given to a copy in the folder so far.
        std::int64_t lastIndex = -1;
        long copied = 0;
    };
    // Per target folder (ending with its separator).
    std::unordered_map<std::u16string, FolderCopies> targetFolders;
    // The index each shot's first file took, when continuing the numbering.
    std::unordered_map<std::size_t, std::int64_t> shotIndices;
    DiskFlush diskFlush;
};

} // namespace velmora
