#include "export/ExportJob.h"

#include "collection/CameraOffsets.h"
#include "collection/NativePath.h"
#include "export/CaptureTimeRewrite.h"
#include "export/CopyPictureFile.h"
#include "export/ExistingCopies.h"
#include "export/ExportLog.h"
#include "export/ExportNaming.h"
#include "export/PartFile.h"
#include "metadata/LocalZoneRules.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace velmora {

namespace {

// How the copy of `picture` is corrected: by its camera's offset, moving the
// recorded reading by the calendar, or to the reading of a time set by hand.
TimeCorrection CorrectionOf(const PictureEntry& picture) {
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

} // namespace

ExportJob::ExportJob(const PictureList& pictures, ExportPlan plan)
    : pictureList(pictures), exportPlan(std::move(plan)) {}

ExportJob::ExportJob(const PictureList& pictures, const std::u16string& filePrefix,
                     std::int64_t firstIndex)
    : ExportJob(pictures, ExportPlan(pictures, filePrefix, firstIndex, ExistingFiles::Replace)) {}

PictureCopy ExportJob::copyPicture(const PictureEntry& picture) {
    PictureCopy copy;
    const PlannedCopy* planned = exportPlan.find(picture);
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
    if (clearedFolders.insert(planned->newPath.substr(0, planned->nameStart)).second && target) {
        PartFile::RemoveAbandoned(target->parent_path());
    }
    std::optional<TimeKept> kept;
    if (target && isOtherPictureSource(*target, picture)) {
        copy.result = CopyResult::DestinationIsFile;
    } else {
        kept = copyToFreeName(picture, *planned, std::move(target), copy);
    }
    std::u16string line = ExportLogLine(picture.sourcePath, copy.newPath, copy.result, copy.reason);
    if (kept) {
        line += TimeKeptNote(*kept);
    }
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
    if (writeCorrectedTimes && IsCorrectionOutOfRange(picture)) {
        kept = TimeKept::OutOfRange;
    } else if (writeCorrectedTimes && HasCorrectedTime(picture)) {
        options.correction = CorrectionOf(picture);
    }
    const std::u16string folder = planned.newPath.substr(0, planned.nameStart);
    FolderCopies& targetFolder = targetFolders[folder];
    const auto folderPath = FileSystemPathOf(folder);
    if (folderPath) {
        diskFlush.watch(folder, *folderPath);
    }
    const bool continuing = exportPlan.existingFiles() == ExistingFiles::ContinueNumbering;
    std::int64_t index = planned.index;
    // A shot's later files take the index its first file took, wherever that
    // moved: a continued numbering never splits a shot.
    const auto shotStarted = shotIndices.find(planned.shot);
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
    for (int tries = 0;; ++tries) {
        if (index != planned.index) {
            copy.newPath = BuildExportName(folder, exportPlan.prefix(), index,
                                           CopyExtensionOf(picture.sourcePath));
            target = FileSystemPathOf(copy.newPath);
        }
        if (continuing && !sibling && index < MaxContinuedIndex && tries + 1 < MostTries &&
            shotNameTaken(planned, index)) {
            ++index; // the name of another file of the shot is taken: the shot moves on
            continue;
        }
        RewriteOutcome rewrite = RewriteOutcome::Rewritten;
        copy.result = CopyPictureFile(picture.file, target ? *target : noFile, &copy.reason,
                                      options, &rewrite);
        if (copy.result == CopyResult::Success && rewrite != RewriteOutcome::Rewritten) {
            kept = TimeKeptBy(rewrite);
        }
        const bool taken =
            copy.result == CopyResult::DestinationIsFile && copy.reason == NameTakenError();
        if (!taken || !continuing || sibling || tries + 1 >= MostTries ||
            index >= MaxContinuedIndex) {
            break;
        }
        ++index;
    }
    if (continuing && !sibling) {
        shotIndices.emplace(planned.shot, index);
    }
    copy.timeKept = copy.result == CopyResult::Success && kept.has_value();
    if (copy.timeKept) {
        ++timeKept;
    }
    if (copy.result == CopyResult::Success) {
        copySidecars(picture, planned, index, copy);
        targetFolder.lastIndex = std::max(targetFolder.lastIndex, index);
        if (targetFolder.copied++ == 0 && folderPath) {
            diskFlush.watch(folder, *folderPath); // opened now if it is new
        }
    }
    return copy.timeKept ? kept : std::nullopt;
}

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
        if (exportPlan.existingFiles() == ExistingFiles::Replace && index == planned.index) {
            options.replacing = sidecar.targetStatus;
        }
        if (sidecar.source.xmp) {
            options.xmpDates = dates;
        }
        const std::u16string newPath =
            SidecarCopyName(folder, exportPlan.prefix(), index, sidecar.source);
        const auto target = FileSystemPathOf(newPath);
        std::error_code reason;
        RewriteOutcome rewrite = RewriteOutcome::Rewritten;
        const CopyResult result =
            CopyPictureFile(sidecar.source.file, target ? *target : std::filesystem::path(),
                            &reason, options, &rewrite);
        std::u16string line = ExportLogLine(sidecar.source.sourcePath, newPath, result, reason);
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
    for (const DiskFlush::Failure& failure : diskFlush.flush()) {
        FolderCopies& target = targetFolders[failure.folder];
        if (target.copied == 0) {
            continue;
        }
        copied -= target.copied;
        failed += target.copied;
        problems.push_back(FolderSyncProblemText(failure.folder, target.copied, failure.error));
        target.copied = 0;
    }
    return problems;
}

std::size_t ExportJob::FileIdentityHash::operator()(const FileIdentity& identity) const {
    return std::hash<std::uint64_t>()(identity.file) ^
           (std::hash<std::uint64_t>()(identity.device) << 1);
}

std::optional<FileIdentity> ExportJob::RegularFileIdentity(const std::filesystem::path& path) {
    std::error_code error;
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
