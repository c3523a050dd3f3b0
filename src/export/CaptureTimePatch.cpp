/*
 * Corrects a copy's capture time. It reads the time the copy records, then has RewriteCaptureTime
 * shift every matching date text by the difference from the wanted time. Every failure it reports
 * itself shares one error category.
 */
#include "export/CaptureTimePatch.h"

#include "export/CaptureTimeRewrite.h"
#include "metadata/ExifInfo.h"
#include "metadata/ExifReader.h"
#include "metadata/PictureFile.h"

#include <string>

namespace velmora {

namespace {

class PatchProblemCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "velmora capture time"; }
    std::string message(int) const override {
        return "The copy holds no capture time that could be corrected";
    }
};

// The recorded capture time of the file open as `file`, read as local time.
CaptureTime RecordedTime(int file) {
    PictureFile picture(PictureFile::OpenDescriptor{file});
    ExifInfo info{};
    ExifReader reader(info);
    // Sections are read only when the first byte read is 0xFF. Otherwise `info` stays
    // value-initialised and the recorded time comes from that.
    if (picture.Get() == 0xFF) {
        reader.ReadSections(picture);
    }
    return CaptureTimeOf(info);
}

} // namespace

std::error_code CaptureTimePatchError() {
    static const PatchProblemCategory category;
    return {1, category};
}

std::error_code PatchCaptureTime(int file, CaptureTime time) {
    const CaptureTime recorded = RecordedTime(file);
    // A recorded or wanted time that is not positive ends the patch before anything is written.
    if (recorded <= 0 || time <= 0) {
        return CaptureTimePatchError();
    }
    const CaptureTimeRewrite rewrite =
        RewriteCaptureTime(file, {.calendarShift = time - recorded, .setTo = std::nullopt});
    // A rewrite without an I/O error that still did not rewrite becomes the patch error; an I/O
    // error is passed through as it is.
    if (!rewrite.error && rewrite.outcome != RewriteOutcome::Rewritten) {
        return CaptureTimePatchError();
    }
    return rewrite.error;
}

} // namespace velmora
