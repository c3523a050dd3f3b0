#include "export/ExportJob.h"

#include "collection/CameraOffsets.h"
#include "collection/NativePath.h"
#include "export/CopyPictureFile.h"
#include "export/ExportLog.h"
#include "export/PartFile.h"

#include <functional>
#include <sys/stat.h>
#include <utility>

namespace velmora {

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
        ++failed;
        return copy;
    }
    copy.newPath = planned->newPath;
    if (clearedFolders.insert(planned->newPath.substr(0, planned->nameStart)).second) {
        if (const auto folder = FileSystemPathOf(copy.newPath)) {
            PartFile::RemoveAbandoned(folder->parent_path());
        }
    }
    copy.result = isOtherPictureSource(copy.newPath, picture)
                      ? CopyResult::DestinationIsFile
                      : CopyPictureFile(picture.sourcePath, copy.newPath, &copy.reason,
                                        writeCorrectedTimes && HasCorrectedTime(picture)
                                            ? std::optional<CaptureTime>(picture.captureTime)
                                            : std::nullopt);
    copy.logLine = ExportLogLine(picture.sourcePath, copy.newPath, copy.result, copy.reason);
    ++(copy.result == CopyResult::Success ? copied : failed);
    return copy;
}

std::size_t ExportJob::FileIdentityHash::operator()(const FileIdentity& identity) const {
    return std::hash<std::uintmax_t>()(identity.inode) ^
           (std::hash<std::uintmax_t>()(identity.device) << 1);
}

std::optional<ExportJob::FileIdentity> ExportJob::RegularFileIdentity(const std::u16string& path) {
    const auto fileSystemPath = FileSystemPathOf(path);
    struct ::stat status {};
    if (!fileSystemPath || ::stat(fileSystemPath->c_str(), &status) != 0 ||
        !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    return FileIdentity{static_cast<std::uintmax_t>(status.st_dev),
                        static_cast<std::uintmax_t>(status.st_ino)};
}

bool ExportJob::isOtherPictureSource(const std::u16string& newPath, const PictureEntry& picture) {
    const auto target = RegularFileIdentity(newPath);
    if (!target) {
        return false;
    }
    if (!sourceIdentities) {
        sourceIdentities.emplace();
        sourceIdentities->reserve(pictureList.size());
        for (const PictureEntry& entry : pictureList) {
            if (const auto source = RegularFileIdentity(entry.sourcePath)) {
                sourceIdentities->insert(*source);
            }
        }
    }
    // The picture's own file is left to the copy step, which reports it.
    return sourceIdentities->contains(*target) && target != RegularFileIdentity(picture.sourcePath);
}

} // namespace velmora
