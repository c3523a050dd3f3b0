#include "export/ExportJob.h"

#include "collection/NativePath.h"
#include "export/CopyPictureFile.h"
#include "export/ExportLog.h"
#include "export/ExportNaming.h"

#include <filesystem>
#include <utility>

namespace velmora {

namespace fs = std::filesystem;

ExportJob::ExportJob(const PictureList& pictures, std::u16string filePrefix,
                     std::int64_t firstIndex)
    : pictureList(pictures), prefix(std::move(filePrefix)), numbering(firstIndex) {}

PictureCopy ExportJob::copyPicture(const PictureEntry& picture) {
    PictureCopy copy;
    const std::int64_t index = numbering.next(picture.destinationPath);
    copy.newPath = BuildExportName(picture.destinationPath, prefix, index,
                                   FileExtensionOf(picture.sourcePath));
    copy.result = isOtherPictureSource(copy.newPath, picture)
                      ? CopyResult::DestinationIsFile
                      : CopyPictureFile(picture.sourcePath, copy.newPath);
    copy.logLine = ExportLogLine(picture.sourcePath, copy.newPath, copy.result);
    ++(copy.result == CopyResult::Success ? copied : failed);
    return copy;
}

bool ExportJob::isOtherPictureSource(const std::u16string& newPath, const PictureEntry& picture) {
    const auto target = FileSystemPathOf(newPath);
    if (!target) {
        return false;
    }
    std::error_code error;
    if (!fs::is_regular_file(*target, error)) {
        return false;
    }
    const auto ownSource = FileSystemPathOf(picture.sourcePath);
    if (ownSource && fs::equivalent(*ownSource, *target, error)) {
        return false; // the copy step reports the picture's own file
    }
    const std::uintmax_t targetSize = fs::file_size(*target, error);
    if (error) {
        return false;
    }

    if (!sourcesBySize) {
        sourcesBySize.emplace();
        sourcesBySize->reserve(pictureList.size());
        for (const PictureEntry& entry : pictureList) {
            const auto source = FileSystemPathOf(entry.sourcePath);
            std::error_code sizeError;
            const std::uintmax_t size = source ? fs::file_size(*source, sizeError) : 0;
            if (source && !sizeError) {
                sourcesBySize->emplace(size, &entry.sourcePath);
            }
        }
    }
    const auto [first, last] = sourcesBySize->equal_range(targetSize);
    for (auto candidate = first; candidate != last; ++candidate) {
        const auto source = FileSystemPathOf(*candidate->second);
        if (source && fs::equivalent(*source, *target, error)) {
            return true;
        }
    }
    return false;
}

} // namespace velmora
