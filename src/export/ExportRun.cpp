#include "export/ExportRun.h"

#include <utility>
#include <vector>

namespace velmora {

namespace {

ExportCounts CountsOf(const ExportJob& job) {
    return {job.copiedCount(),        job.failedCount(),   job.timeKeptCount(),
            job.failedSidecarCount(), job.verifiedCount(), job.differingCount(),
            job.failedManifestCount()};
}

} // namespace

ExportRun::ExportRun(const PictureList& pictures)
    : pictureList(pictures), started(std::chrono::steady_clock::now()) {}

ExportRunResult ExportRun::copy(ExportPlan plan, bool writeCorrectedTimes,
                                const BeforePicture& beforePicture,
                                const AfterPicture& afterPicture) {
    ExportRunResult result;
    ExportJob job(pictureList, std::move(plan));
    job.setWriteCorrectedTimes(writeCorrectedTimes);
    job.setVerifyCopies(verifyCopies);
    // The plan's order, a shot's files one after another; then any picture
    // the plan does not hold (the job refuses it).
    std::vector<const PictureEntry*> order;
    order.reserve(pictureList.size());
    for (const PlannedCopy& planned : job.plan().copies()) {
        order.push_back(planned.picture);
    }
    for (const PictureEntry& picture : pictureList) {
        if (job.plan().find(picture) == nullptr) {
            order.push_back(&picture);
        }
    }
    std::int64_t handled = 0;
    for (const PictureEntry* picture : order) {
        const RunAnswer answer = beforePicture();
        if (answer != RunAnswer::Go) {
            result.end = answer == RunAnswer::Abort ? RunEnd::Aborted : RunEnd::Closed;
            break;
        }
        const PictureCopy copy = job.copyPicture(*picture);
        afterPicture(PictureReport{*picture, copy, ++handled, CountsOf(job)});
    }
    // The new names reach the disk before the export says it is done.
    result.endLines = job.finish();
    result.counts = CountsOf(job);
    result.elapsedSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}

} // namespace velmora
