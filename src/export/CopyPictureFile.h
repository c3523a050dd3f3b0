#pragma once

// The copy step of an export: one picture file copied under its new name, with
// a numeric result code and a fixed text for every code.
//
// Any thread; several copies may run at once as long as they write different
// targets.

#include "export/CaptureTimeRewrite.h"
#include "export/DateText.h"
#include "export/Sha256.h"
#include "filesystem/FileSystem.h"
#include "metadata/CaptureTime.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace velmora {

// The result of a copy. Failures the file system reports are mapped to the
// closest result below; each has the text CopyErrorText gives it.
enum class CopyResult {
    Success,
    SameFile,            // the target is the source file itself
    SourceAccessDenied,  // the source may not be read
    PathTooLong,         // a path the file system refuses as too long
    InvalidPath,         // no such file or folder, not a regular file, and the like
    DestinationIsFile,   // a file stands at the target and is kept
    DestinationIsFolder, // a folder stands at the target
    TooLarge,            // the destination is full or over its quota
    DestinationFailure,  // any other failure of the destination
    UnknownFailure,      // a failure of the source that nothing else describes
};

// What a copy does beyond copying the bytes.
struct CopyOptions {
    // What happens to a file that stands at the target. Without `replacing`
    // it is kept: the copy fails with DestinationIsFile and NameTakenError().
    // With it (the status of the file that stood at the target when the plan
    // was made, StatusOf(target, false)), that very file is replaced; any
    // other file found there, one that another program or another export put
    // there meanwhile, is kept: the copy fails with DestinationIsFile and
    // NameChangedError(). Only a plan that saw the file there and was told
    // to replace it replaces.
    std::optional<FileStatus> replacing;
    // The correction of the capture time written into the copy's date texts
    // (RewriteCaptureTime).
    std::optional<TimeCorrection> correction;
    // For an XMP sidecar instead: the readings its date properties change
    // from and to (RewriteXmpSidecar).
    std::optional<XmpSidecarDates> xmpDates;
};

// What a copy was made of, for reading it back once it is on the disk
// (CopyCheck.h).
struct CopyRecord {
    // The SHA-256 and the size of the source's bytes as they were copied.
    Sha256Digest sourceDigest{};
    std::uint64_t size = 0;
    // The bytes the copy holds in place of the source's (a corrected capture
    // time); empty for a copy identical to its source.
    std::vector<DateTextEdit> edits;
};

// Copies the file `source` to the path `target` (both UTF-16, never shortened):
//
// - creates the missing folders of `target`;
// - writes into a new part file in the target folder (PartFile, locked while
//   it is written) and puts it in place only when the copy is complete, so a
//   failed copy leaves whatever stood at `target` untouched and no partial
//   file behind; the disk starts writing it at once, and the caller waits
//   for that with a DiskFlush of the target's folder;
// - never replaces a file that stands at `target`, or that another program
//   puts there while the copy is written (DestinationIsFile with
//   NameTakenError(), nothing copied), unless `options` say to replace it,
//   and then only the file they name (DestinationIsFile with
//   NameChangedError() for any other);
// - fails when the source changes (its size or modification time) while it is
//   copied, and blames the source for it;
// - gives the copy the source's modification time (and permission bits);
// - refuses, copying nothing, when `target` is the source file itself (113,
//   decided by the file system, not by comparing texts), a folder (128) or
//   anything else that is not a plain file, such as a device (124);
// - refuses a source that is not a regular file (a FIFO, socket, device or
//   folder: 124), checked on the source opened without waiting, so a FIFO
//   without a writer never makes the copy wait.
//
// With a correction, the copy's date texts are corrected in the part file
// (RewriteCaptureTime: the DateTimeOriginal the reader takes, and every EXIF
// and XMP date text holding the same reading), read back, and only then is the
// part file put into place; every other byte is the source's. A copy with
// nothing to correct, or whose corrected time would lie out of range, is made
// unchanged and `rewrite` says so; one whose texts cannot be written or read
// back fails (DestinationFailure, the reason says why) and leaves nothing
// behind. `rewrite` is set to the outcome of the correction when one was
// asked for and the copy was made.
//
// With `record`, the source's bytes pass through the program instead of being
// copied by the kernel, and are hashed on the way (the source is read once);
// a copy that succeeds fills `record`.
//
// Returns CopyResult::Success or the failure's result. When `reason` is given,
// it is set to why the copy failed as the operating system reported it (its
// message is the system's own text, such as "Permission denied"), to
// SourceChangedError() for a source that changed, to NameTakenError() for a
// target that is kept, to NotRegularFileError() for a source that is no
// regular file, and cleared when there is no such reason (success, or a
// refusal of the copy step's own such as 113). Never throws; never changes
// the source. POSIX only.
CopyResult CopyPictureFile(const std::u16string& source, const std::u16string& target,
                           std::error_code* reason = nullptr, const CopyOptions& options = {},
                           RewriteOutcome* rewrite = nullptr, CopyRecord* record = nullptr);
// The same for file-system paths, used as they are (no text conversion); an
// empty path is an invalid one.
CopyResult CopyPictureFile(const std::filesystem::path& source, const std::filesystem::path& target,
                           std::error_code* reason = nullptr, const CopyOptions& options = {},
                           RewriteOutcome* rewrite = nullptr, CopyRecord* record = nullptr);

// The reason of a copy that found a file at its target and kept it.
std::error_code NameTakenError();

// The reason of a copy that was to replace the file its plan saw at its
// target and found another one there, which it kept: "another program put a
// file of this name there meanwhile".
std::error_code NameChangedError();

// The reason of a copy whose source changed (grew, shrank or was rewritten)
// while it was read.
std::error_code SourceChangedError();

// The text of a copy result: "The source and destination file is the same
// file.", "The destination path is an existing file." and so on; "Unknown
// Error." for UnknownFailure, and empty for Success.
std::u16string_view CopyErrorText(CopyResult result);

// How the copy step maps a failure of the operating system: one reported while
// reading the source, and one reported while creating folders or writing the
// target.
CopyResult CopyResultOfSourceError(std::error_code error);
CopyResult CopyResultOfDestinationError(std::error_code error);

} // namespace velmora
