/*
 * Carries out an export plan picture by picture, then checks what reached the disk. copyPicture
 * finds the planned copy, clears abandoned part files once per folder and refuses a target that is
 * another picture's source. copyToFreeName sets the copy options, picks the index under continued
 * numbering, calls CopyPictureFile until a name is free and copies the sidecars. Counters,
 * per-folder index and copy counts, shot indices, the made copies and the DiskFlush are shared by
 * these steps. finish, called after the last copy, flushes the folders, counts copies in folders
 * that failed to flush as failed and, when verifying, reads copies back and writes manifests.
 */
#include "export/ExportJob.h"

#include "collection/CameraOffsets.h"
#include "collection/NativePath.h"
#include "export/CaptureTimeRewrite.h"
#include "export/CopyCheck.h"
#include "export/CopyPictureFile.h"
#include "export/ExistingCopies.h"
#include "export/ExportLog.h"
#include "export/ExportManifest.h"
#include "export/ExportNaming.h"
#include "export/PartFile.h"
#include "metadata/LocalZoneRules.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>

namespace velmora {

namespace {

// How the copy of `picture` is corrected: by its camera's offset, moving the
// recorded reading by the calendar, or to the reading of a time set by hand.
TimeCorrection CorrectionOf(const PictureEntry& picture) {
    // A time set by hand, or a picture without a clock offset, gets the local reading of its
    // capture time; otherwise the recorded reading moves by the offset. When the capture time
    // cannot be broken down, a calendar shift by the offset is used even for a time set by hand.
    TimeCorrection correction;
    std::tm fields{};
    if ((picture.timeReplaced || picture.clockOffset == 0) &&
        BreakDownCaptureTime(picture.captureTime, fields)) {
        correction.setTo = DateTimeFields{fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday,
                                          fields.tm_hour,        fields.tm_min,     fields.tm_sec};
    } else {
        correction.calendarShift = picture.clockOffset;
    }
    return correction;
}

// Why a copy made with `rewrite` keeps its recorded time (not Rewritten).
TimeKept TimeKeptBy(RewriteOutcome rewrite) {
    // Rewritten, which the one caller never passes here, and any other outcome are read as nothing
    // to rewrite.
    switch (rewrite) {
    case RewriteOutcome::OutOfRange:
        return TimeKept::OutOfRange;
    case RewriteOutcome::KindNotCorrected:
        return TimeKept::KindNotCorrected;
    case RewriteOutcome::LimitReached:
        return TimeKept::LimitReached;
    case RewriteOutcome::NotADate:
        return TimeKept::NotADate;
    default:
        return TimeKept::NothingToRewrite;
    }
}

// The wall-clock reading `picture` records, when it records one.
std::optional<DateTimeFields> RecordedReadingOf(const PictureEntry& picture) {
    // A stored reading is laid out on the calendar from 1970-01-01 00:00:00 by ShiftedByCalendar,
    // and is preferred to breaking down the recorded time.
    if (picture.recordedReading) {
        return ShiftedByCalendar({1970, 1, 1, 0, 0, 0}, *picture.recordedReading);
    }
    std::tm fields{};
    if (picture.recordedTime <= 0 || !BreakDownCaptureTime(picture.recordedTime, fields)) {
        return std::nullopt;
    }
    return DateTimeFields{fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday,
                          fields.tm_hour,        fields.tm_min,     fields.tm_sec};
}

// A reading as EXIF writes it: "2021:03:28 02:30:00".
std::string ExifTextOf(const DateTimeFields& reading) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d:%02d:%02d %02d:%02d:%02d", reading[0], reading[1],
                  reading[2], reading[3], reading[4], reading[5]);
    return text;
}

// The manifest's capture_time and offset of a copy whose reading was moved
// from `recorded` to `written`.
void DescribeMove(const DateTimeFields& recorded, const DateTimeFields& written,
                  std::string& captureTime, std::string& offset) {
    captureTime = ExifTextOf(written);
    // The offset is the written reading minus the recorded one in wall-clock seconds: 10:00:00
    // moved to 11:30:00 gives 5400 for FormatClockOffset.
    offset = FormatClockOffset(WallClockSeconds(written) - WallClockSeconds(recorded));
}

} // namespace

ExportJob::ExportJob(const PictureList& pictures, ExportPlan plan)
    : pictureList(pictures), exportPlan(std::move(plan)) {}

// Numbers from `firstIndex` and replaces existing files, as a plan made with
// ExistingFiles::Replace does.
ExportJob::ExportJob(const PictureList& pictures, const std::u16string& filePrefix,
                     std::int64_t firstIndex)
    : ExportJob(pictures, ExportPlan(pictures, filePrefix, firstIndex, ExistingFiles::Replace)) {}

PictureCopy ExportJob::copyPicture(const PictureEntry& picture) {
    PictureCopy copy;
    const PlannedCopy* planned = exportPlan.find(picture);
    // A picture the plan does not hold fails with UnknownFailure and an empty new path, and
    // nothing is copied.
    if (planned == nullptr) {
        copy.result = CopyResult::UnknownFailure;
        copy.logLine = ExportLogLine(picture.sourcePath, copy.newPath, copy.result);
        copy.lines.push_back(copy.logLine);
        ++failed;
        return copy;
    }
    copy.newPath = planned->newPath;
    // The new path as the file system takes it, worked out once for the steps
    // below; nothing when the text names no file.
    std::optional<std::filesystem::path> target = FileSystemPathOf(copy.newPath);
    // insert() reports the folder as new only once, so abandoned part files are removed before its
    // first copy and never between two copies of this job; a folder whose text names no file is
    // still marked.
    if (clearedFolders.insert(planned->newPath.substr(0, planned->nameStart)).second && target) {
        PartFile::RemoveAbandoned(target->parent_path());
    }
    std::optional<TimeKept> kept;
    // Replacing a file that is another picture's source would change that picture's source, so
    // such a target is refused before anything is written, and no reason is set.
    if (target && isOtherPictureSource(*target, picture)) {
        copy.result = CopyResult::DestinationIsFile;
    } else {
        kept = copyToFreeName(picture, *planned, std::move(target), copy);
    }
    std::u16string line = ExportLogLine(picture.sourcePath, copy.newPath, copy.result, copy.reason);
    if (kept) {
        line += TimeKeptNote(*kept);
    }
    // The picture's own line goes first, ahead of the sidecar lines that copySidecars appended,
    // and logLine joins them all.
    copy.lines.insert(copy.lines.begin(), std::move(line));
    for (const std::u16string& entry : copy.lines) {
        copy.logLine += entry;
    }
    ++(copy.result == CopyResult::Success ? copied : failed);
    return copy;
}

std::optional<TimeKept> ExportJob::copyToFreeName(const PictureEntry& picture,
                                                  const PlannedCopy& planned,
                                                  std::optional<std::filesystem::path> target,
                                                  PictureCopy& copy) {
    CopyOptions options;
    // Only Replace mode replaces, and only the file the plan saw; in the other modes any file at
    // the target is kept.
    if (exportPlan.existingFiles() == ExistingFiles::Replace) {
        options.replacing = planned.targetStatus;
    }
    if (writeCorrectedTimes) {
        if (const std::error_code zone = LocalZoneRulesError()) {
            // Without the zone's rules no capture time is known, so no copy
            // can take its corrected time: none is made, rather than one
            // that keeps the time it records.
            copy.result = CopyResult::UnknownFailure;
            copy.reason = zone;
            return std::nullopt;
        }
    }
    std::optional<TimeKept> kept;
    // A correction that would leave the range keeps the recorded time: the copy is made unchanged
    // and marked OutOfRange.
    if (writeCorrectedTimes && IsCorrectionOutOfRange(picture)) {
        kept = TimeKept::OutOfRange;
    } else if (writeCorrectedTimes && HasCorrectedTime(picture)) {
        options.correction = CorrectionOf(picture);
    }
    const std::u16string folder = planned.newPath.substr(0, planned.nameStart);
    FolderCopies& targetFolder = targetFolders[folder];
    const auto folderPath = FileSystemPathOf(folder);
    if (folderPath) {
        // The folder is watched before the copy, so write-back errors from the first write on
        // reach flush(); a folder that does not exist yet is opened after its first copy below.
        diskFlush.watch(folder, *folderPath);
    }
    const bool continuing = exportPlan.existingFiles() == ExistingFiles::ContinueNumbering;
    std::int64_t index = planned.index;
    // A shot's later files take the index its first file took, wherever that
    // moved: a continued numbering never splits a shot.
    const auto shotStarted = shotIndices.find(planned.shot);
    // Under continued numbering, a later file of a shot takes the first file's index unchanged;
    // any other copy moves past the highest index already used in its folder: planned 5 after a
    // copy at 7 becomes 8.
    const bool sibling = continuing && shotStarted != shotIndices.end();
    if (sibling) {
        index = shotStarted->second;
    } else if (continuing && index <= targetFolder.lastIndex) {
        index = targetFolder.lastIndex + 1; // an earlier copy moved on: so does this one
    }
    // Each try that finds its name taken costs a look-up only; the bound keeps
    // a folder that some program fills as fast as we look from holding the
    // export.
    constexpr int MostTries = 10000;
    const std::filesystem::path noFile; // refused by the copy as an invalid path
    CopyRecord record;
    bool rewritten = false;
    for (int tries = 0;; ++tries) {
        if (index != planned.index) {
            copy.newPath = BuildExportName(folder, exportPlan.prefix(), index,
                                           CopyExtensionOf(picture.sourcePath));
            target = FileSystemPathOf(copy.newPath);
        }
        // Before the first file of a shot is copied, every other name of the shot at this index is
        // looked up, so the whole shot moves on together; the bounds stop the look-ups at the
        // index limit and at the try limit.
        if (continuing && !sibling && index < MaxContinuedIndex && tries + 1 < MostTries &&
            shotNameTaken(planned, index)) {
            ++index; // the name of another file of the shot is taken: the shot moves on
            continue;
        }
        RewriteOutcome rewrite = RewriteOutcome::Rewritten;
        // Reset on every try so the hash of an attempt that found the name taken is never kept.
        record = CopyRecord{};
        copy.result = CopyPictureFile(picture.file, target ? *target : noFile, &copy.reason,
                                      options, &rewrite, verifyCopies ? &record : nullptr);
        if (copy.result == CopyResult::Success && rewrite != RewriteOutcome::Rewritten) {
            kept = TimeKeptBy(rewrite);
        }
        rewritten = copy.result == CopyResult::Success && options.correction &&
                    rewrite == RewriteOutcome::Rewritten;
        // Only a name found taken moves a continued numbering on; NameChangedError and other
        // failures end the loop.
        const bool taken =
            copy.result == CopyResult::DestinationIsFile && copy.reason == NameTakenError();
        if (!taken || !continuing || sibling || tries + 1 >= MostTries ||
            index >= MaxContinuedIndex) {
            break;
        }
        ++index;
    }
    // emplace records the index the shot's first file settled on, and the shot's later files then
    // reuse it.
    if (continuing && !sibling) {
        shotIndices.emplace(planned.shot, index);
    }
    copy.timeKept = copy.result == CopyResult::Success && kept.has_value();
    if (copy.timeKept) {
        ++timeKept;
    }
    if (copy.result == CopyResult::Success && verifyCopies && target) {
        MadeCopy made{picture.sourcePath,
                      copy.newPath,
                      planned.nameStart,
                      *target,
                      std::move(record),
                      {},
                      {},
                      false};
        const std::optional<DateTimeFields> recorded = RecordedReadingOf(picture);
        // The written reading is known only when the copy was rewritten and the picture records a
        // reading; a copy made unchanged shows its recorded reading with no offset.
        const std::optional<DateTimeFields> written =
            rewritten && recorded ? CorrectedReadingOf(*recorded, *options.correction)
                                  : std::nullopt;
        if (recorded && written) {
            DescribeMove(*recorded, *written, made.captureTime, made.offset);
        } else if (recorded) {
            made.captureTime = ExifTextOf(*recorded);
        }
        madeCopies.push_back(std::move(made));
    }
    if (copy.result == CopyResult::Success) {
        // Sidecars take the index the picture finally got, so they stay beside it after a move.
        copySidecars(picture, planned, index, copy);
        targetFolder.lastIndex = std::max(targetFolder.lastIndex, index);
        // copied counts successful picture copies; by the folder's first one the folder exists, so
        // watch() can open it if the earlier watch could not.
        if (targetFolder.copied++ == 0 && folderPath) {
            diskFlush.watch(folder, *folderPath); // opened now if it is new
        }
    }
    return copy.timeKept ? kept : std::nullopt;
}

// An entry of any kind counts as taken: each other file of the shot and every sidecar of each
// file, the planned file's own sidecars included, is looked up under this index with its extension
// or sidecar name.
bool ExportJob::shotNameTaken(const PlannedCopy& planned, std::int64_t index) const {
    const std::u16string folder = planned.newPath.substr(0, planned.nameStart);
    const std::vector<PlannedCopy>& copies = exportPlan.copies();
    const auto taken = [&](std::u16string_view extension) {
        const auto path =
            FileSystemPathOf(BuildExportName(folder, exportPlan.prefix(), index, extension));
        std::error_code error;
        return path && StatusOf(*path, false, error).has_value();
    };
    for (std::size_t n = planned.shotStart;
         n < planned.shotStart + planned.shotFiles && n < copies.size(); ++n) {
        if (&copies[n] != &planned && taken(CopyExtensionOf(copies[n].picture->sourcePath))) {
            return true;
        }
        for (const PlannedSidecar& sidecar : copies[n].sidecars) {
            const auto path = FileSystemPathOf(
                SidecarCopyName(folder, exportPlan.prefix(), index, sidecar.source));
            std::error_code error;
            if (path && StatusOf(*path, false, error).has_value()) {
                return true;
            }
        }
    }
    return false;
}

void ExportJob::copySidecars(const PictureEntry& picture, const PlannedCopy& planned,
                             std::int64_t index, PictureCopy& copy) {
    if (planned.sidecars.empty()) {
        return;
    }
    std::optional<XmpSidecarDates> dates;
    std::tm recorded{};
    // Sidecar dates move only when the picture's copy is corrected and in range and its recorded
    // time can be broken down; a correction that yields no reading leaves the sidecar unchanged.
    if (writeCorrectedTimes && HasCorrectedTime(picture) && !IsCorrectionOutOfRange(picture) &&
        BreakDownCaptureTime(picture.recordedTime, recorded)) {
        // The sidecar's dates move as the picture's text does: the recorded
        // reading by the calendar, or to the time set by hand.
        DateTimeFields reading{recorded.tm_year + 1900, recorded.tm_mon + 1, recorded.tm_mday,
                               recorded.tm_hour,        recorded.tm_min,     recorded.tm_sec};
        if (picture.recordedReading) {
            reading = ShiftedByCalendar({1970, 1, 1, 0, 0, 0}, *picture.recordedReading);
        }
        const TimeCorrection correction = CorrectionOf(picture);
        if (const auto corrected = CorrectedReadingOf(reading, correction)) {
            dates = XmpSidecarDates{reading, *corrected};
        }
    }
    const std::u16string folder = planned.newPath.substr(0, planned.nameStart);
    for (const PlannedSidecar& sidecar : planned.sidecars) {
        CopyOptions options;
        // The plan's status of the target belongs to the planned name, so a sidecar moved to
        // another index never replaces.
        if (exportPlan.existingFiles() == ExistingFiles::Replace && index == planned.index) {
            options.replacing = sidecar.targetStatus;
        }
        if (sidecar.source.xmp) {
            // Only XMP sidecars get their dates moved; other sidecars are copied unchanged.
            options.xmpDates = dates;
        }
        const std::u16string newPath =
            SidecarCopyName(folder, exportPlan.prefix(), index, sidecar.source);
        const auto target = FileSystemPathOf(newPath);
        std::error_code reason;
        RewriteOutcome rewrite = RewriteOutcome::Rewritten;
        CopyRecord record;
        const CopyResult result =
            CopyPictureFile(sidecar.source.file, target ? *target : std::filesystem::path(),
                            &reason, options, &rewrite, verifyCopies ? &record : nullptr);
        if (result == CopyResult::Success && verifyCopies && target) {
            MadeCopy made{sidecar.source.sourcePath,
                          newPath,
                          planned.nameStart,
                          *target,
                          std::move(record),
                          {},
                          {},
                          true};
            if (options.xmpDates && rewrite == RewriteOutcome::Rewritten) {
                DescribeMove(options.xmpDates->recorded, options.xmpDates->corrected,
                             made.captureTime, made.offset);
            }
            madeCopies.push_back(std::move(made));
        }
        std::u16string line = ExportLogLine(sidecar.source.sourcePath, newPath, result, reason);
        // A sidecar failure is counted apart and does not fail its picture.
        if (result != CopyResult::Success) {
            ++failedSidecars;
        } else if (options.xmpDates && rewrite == RewriteOutcome::LimitReached) {
            // Its picture is moved; the sidecar keeps the old time and says why.
            line += TimeKeptNote(TimeKept::LimitReached);
            ++timeKept;
        }
        copy.lines.push_back(std::move(line));
    }
}

std::vector<std::u16string> ExportJob::finish() {
    std::vector<std::u16string> problems;
    std::unordered_set<std::u16string> unsynced;
    for (const DiskFlush::Failure& failure : diskFlush.flush()) {
        unsynced.insert(failure.folder);
        FolderCopies& target = targetFolders[failure.folder];
        // A folder with no picture copies left to count has nothing to move between counts.
        if (target.copied == 0) {
            continue;
        }
        copied -= target.copied;
        failed += target.copied;
        problems.push_back(FolderSyncProblemText(failure.folder, target.copied, failure.error));
        // Reset so a later flush failure of the same folder is not counted twice.
        target.copied = 0;
    }
    if (verifyCopies) {
        verify(unsynced, problems);
    }
    return problems;
}

void ExportJob::verify(const std::unordered_set<std::u16string>& unsynced,
                       std::vector<std::u16string>& lines) {
    // The folders in the order of their first copy, with their rows.
    std::vector<std::pair<std::u16string, std::vector<ManifestRow>>> folders;
    std::unordered_map<std::u16string, std::size_t> folderAt;
    for (MadeCopy& made : madeCopies) {
        std::u16string folder = made.newPath.substr(0, made.nameStart);
        if (unsynced.contains(folder)) {
            continue; // counted as failed already
        }
        const CopyCheck check = CheckCopy(made.target, made.record);
        ManifestRow row{made.newPath.substr(made.nameStart),
                        made.source,
                        made.record.size,
                        std::nullopt,
                        std::move(made.captureTime),
                        std::move(made.offset)};
        if (check.outcome == CopyCheckOutcome::Equal) {
            row.sha256 = check.copy.digest;
            ++verified;
        } else {
            // The row says what the copy should hold, where that is known.
            if (made.record.edits.empty()) {
                row.sha256 = made.record.sourceDigest;
            }
            lines.push_back(VerifyFailureLine(made.source, made.newPath,
                                              check.outcome == CopyCheckOutcome::Unreadable,
                                              check.copy.error));
            ++differing;
            // A differing sidecar counts against sidecars; a differing picture moves from copied
            // to failed.
            if (made.sidecar) {
                ++failedSidecars;
            } else {
                --copied;
                ++failed;
            }
        }
        // try_emplace keeps rows grouped per folder, in the order each folder first appears.
        const auto [at, added] = folderAt.try_emplace(folder, folders.size());
        if (added) {
            folders.emplace_back(std::move(folder), std::vector<ManifestRow>());
        }
        folders[at->second].second.push_back(std::move(row));
    }
    // Cleared so a later call does not check the same copies again.
    madeCopies.clear();
    std::unordered_set<std::u16string> written;
    for (const auto& [folder, rows] : folders) {
        const auto path = FileSystemPathOf(folder);
        const std::error_code error =
            path ? AddToManifest(*path, rows) : std::make_error_code(std::errc::invalid_argument);
        if (error) {
            lines.push_back(ManifestProblemText(folder, error));
            ++failedManifests;
        } else {
            written.insert(folder);
        }
    }
    // With no manifest written there is nothing new to flush.
    if (written.empty()) {
        return;
    }
    for (const DiskFlush::Failure& failure : diskFlush.flush()) {
        // Only folders whose manifest was just written report here; their copies were counted
        // already, so only the manifest count grows.
        if (written.contains(failure.folder)) {
            lines.push_back(ManifestProblemText(failure.folder, failure.error));
            ++failedManifests;
        }
    }
}

std::size_t ExportJob::FileIdentityHash::operator()(const FileIdentity& identity) const {
    // The device hash is shifted by one before the XOR, so swapping the file and device numbers
    // generally changes the hash.
    return std::hash<std::uint64_t>()(identity.file) ^
           (std::hash<std::uint64_t>()(identity.device) << 1);
}

std::optional<FileIdentity> ExportJob::RegularFileIdentity(const std::filesystem::path& path) {
    std::error_code error;
    // An empty path, a missing entry or anything but a regular file gives no identity.
    const auto status = path.empty() ? std::nullopt : StatusOf(path, true, error);
    if (!status || status->type != FileStatus::Type::Regular) {
        return std::nullopt;
    }
    return status->identity;
}

bool ExportJob::isOtherPictureSource(const std::filesystem::path& newPath,
                                     const PictureEntry& picture) {
    const auto target = RegularFileIdentity(newPath);
    if (!target) {
        return false;
    }
    // The set of source identities is built once, on the first target that exists, from every
    // picture in the list whose source is a regular file.
    if (!sourceIdentities) {
        sourceIdentities.emplace();
        sourceIdentities->reserve(pictureList.size());
        for (const PictureEntry& entry : pictureList) {
            if (const auto source = RegularFileIdentity(entry.file)) {
                sourceIdentities->insert(*source);
            }
        }
    }
    // The picture's own file is left to the copy step, which reports it.
    return sourceIdentities->contains(*target) && target != RegularFileIdentity(picture.file);
}

} // namespace velmora
