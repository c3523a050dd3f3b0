#include "export/CopyPictureFile.h"

#include "collection/NativePath.h"
#include "export/PartFile.h"
#include "filesystem/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <utility>
#include <vector>

namespace velmora {

namespace fs = std::filesystem;

namespace {

bool IsQuotaExceeded(std::error_code error) {
#ifdef EDQUOT
    return error.category() == std::generic_category() && error.value() == EDQUOT;
#else
    (void)error;
    return false;
#endif
}

// The copy step's own reasons, for failures the operating system reports none of.
class CopyProblemCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "velmora copy"; }
    std::string message(int code) const override {
        switch (code) {
        case NameTaken:
            return "A file of this name was already there; it was left as it is";
        case NameChanged:
            return "another program put a file of this name there meanwhile";
        default:
            return "The source file changed while it was being copied";
        }
    }
    static constexpr int SourceChanged = 1;
    static constexpr int NameTaken = 2;
    static constexpr int NameChanged = 3;
};

const CopyProblemCategory& CopyProblems() {
    static const CopyProblemCategory category;
    return category;
}

bool SameSizeAndTime(const FileStatus& a, const FileStatus& b) {
    return a.size == b.size && a.modified == b.modified;
}

// Copies up to `count` bytes from `source` into `target` inside the kernel, at
// both files' current offsets, which it advances. Adds the bytes copied to
// `copied`; stops early at the end of the source. Returns false when the
// kernel cannot copy between these files, or fails otherwise (the caller then
// goes on by reading and writing, which tells whose fault a failure is), and
// sets `spaceError` only for a full or over-quota destination, which reading
// and writing could not mend.
bool KernelCopy(const SystemFile& source, const SystemFile& target, std::uintmax_t count,
                std::uintmax_t& copied, std::error_code& spaceError) {
    constexpr std::size_t Chunk = 1 << 30;
    while (copied < count) {
        const auto wanted =
            static_cast<std::size_t>(std::min<std::uintmax_t>(count - copied, Chunk));
        std::error_code error;
        const std::optional<std::size_t> done = CopyInKernel(source, target, wanted, error);
        if (!done) {
            if (error == std::errc::no_space_on_device || error == std::errc::file_too_large ||
                IsQuotaExceeded(error)) {
                spaceError = error;
            }
            return false;
        }
        if (*done == 0) {
            return true; // the source ended early: shrunk
        }
        copied += *done;
    }
    return true;
}

// Copies the bytes of `source` (whose status was `sourceStatus` when it was
// opened) into `part`: the kernel copies the size the source had, and reading
// and writing go on from where it stopped, or do it all where the kernel
// cannot. Gives the result code and sets `reason` on failure: a failed read is
// the source's, a failed write the destination's, and a source whose size or
// time changed, or that gave more or fewer bytes than its size, is reported as
// a changed source. With `digest`, every byte is read and written here (no
// kernel copy) and added to it.
CopyResult CopyContents(const SystemFile& source, const FileStatus& sourceStatus,
                        const PartFile& part, std::error_code& reason, Sha256* digest) {
    const std::uintmax_t expected = sourceStatus.size;
    std::uintmax_t copied = 0;
    if (digest == nullptr && !KernelCopy(source, part.file(), expected, copied, reason) && reason) {
        return CopyResultOfDestinationError(reason);
    }

    // What is left, if anything, and the check that the source ends where its
    // size said: a file that grew, or that reports no size (as some virtual
    // files do), gives more bytes here.
    constexpr std::size_t BufferSize = 256 << 10;
    std::vector<char> buffer(copied == expected ? 1 : BufferSize);
    for (;;) {
        const std::size_t count = source.Read(buffer.data(), buffer.size(), reason);
        if (reason) {
            return CopyResultOfSourceError(reason);
        }
        if (count == 0) {
            break;
        }
        copied += count;
        if (copied > expected) {
            break; // grown: no need to read on
        }
        if (digest != nullptr) {
            digest->add(buffer.data(), count);
        }
        reason = part.file().Write(buffer.data(), count);
        if (reason) {
            return CopyResultOfDestinationError(reason);
        }
    }
    std::error_code statusError;
    const std::optional<FileStatus> now = StatusOf(source, statusError);
    if (copied != expected || !now || !SameSizeAndTime(sourceStatus, *now)) {
        reason = SourceChangedError();
        return CopyResult::UnknownFailure;
    }
    return CopyResult::Success;
}

} // namespace

CopyResult CopyResultOfSourceError(std::error_code error) {
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted) {
        return CopyResult::SourceAccessDenied;
    }
    if (error == std::errc::filename_too_long) {
        return CopyResult::PathTooLong;
    }
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory ||
        error == std::errc::is_a_directory || error == std::errc::invalid_argument ||
        error == std::errc::too_many_symbolic_link_levels ||
        error == std::errc::illegal_byte_sequence) {
        return CopyResult::InvalidPath;
    }
    return CopyResult::UnknownFailure;
}

CopyResult CopyResultOfDestinationError(std::error_code error) {
    if (error == std::errc::filename_too_long) {
        return CopyResult::PathTooLong;
    }
    if (error == std::errc::is_a_directory) {
        return CopyResult::DestinationIsFolder;
    }
    if (error == std::errc::no_space_on_device || error == std::errc::file_too_large ||
        IsQuotaExceeded(error)) {
        return CopyResult::TooLarge;
    }
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory ||
        error == std::errc::file_exists || error == std::errc::invalid_argument ||
        error == std::errc::too_many_symbolic_link_levels ||
        error == std::errc::illegal_byte_sequence) {
        return CopyResult::InvalidPath;
    }
    return CopyResult::DestinationFailure;
}

std::error_code SourceChangedError() {
    return {CopyProblemCategory::SourceChanged, CopyProblems()};
}

std::error_code NameTakenError() {
    return {CopyProblemCategory::NameTaken, CopyProblems()};
}

std::error_code NameChangedError() {
    return {CopyProblemCategory::NameChanged, CopyProblems()};
}

CopyResult CopyPictureFile(const std::u16string& source, const std::u16string& target,
                           std::error_code* reason, const CopyOptions& options,
                           RewriteOutcome* rewrite, CopyRecord* record) {
    const auto from = FileSystemPathOf(source);
    const auto to = FileSystemPathOf(target);
    if (!from || !to) {
        if (reason != nullptr) {
            reason->clear();
        }
        return CopyResult::InvalidPath;
    }
    return CopyPictureFile(*from, *to, reason, options, rewrite, record);
}

CopyResult CopyPictureFile(const fs::path& from, const fs::path& to, std::error_code* reason,
                           const CopyOptions& options, RewriteOutcome* rewrite,
                           CopyRecord* record) {
    std::error_code unused;
    std::error_code& error = reason != nullptr ? *reason : unused;
    error.clear();
    if (from.empty() || to.empty()) {
        return CopyResult::InvalidPath;
    }

    const std::optional<FileStatus> sourceStatus = StatusOf(from, true, error);
    if (error) {
        return CopyResultOfSourceError(error);
    }
    if (sourceStatus->type != FileStatus::Type::Regular) {
        error = NotRegularFileError();
        return CopyResult::InvalidPath;
    }

    // A target that is missing, or below a name that is no folder, is none.
    const std::optional<FileStatus> targetStatus = StatusOf(to, true, error);
    if (error && error != std::errc::no_such_file_or_directory &&
        error != std::errc::not_a_directory) {
        return CopyResultOfDestinationError(error);
    }
    error.clear();
    if (targetStatus && targetStatus->type == FileStatus::Type::Folder) {
        return CopyResult::DestinationIsFolder;
    }
    if (targetStatus && targetStatus->identity == sourceStatus->identity) {
        return CopyResult::SameFile;
    }
    // Only a file is ever replaced: never a device, a pipe or a socket.
    if (targetStatus && targetStatus->type != FileStatus::Type::Regular) {
        return CopyResult::InvalidPath;
    }
    if (targetStatus && !options.replacing) {
        error = NameTakenError();
        return CopyResult::DestinationIsFile;
    }
    if (targetStatus && options.replacing) {
        // Looked at now to spare the copy's work; the commit looks again at
        // the very file it moves away.
        const std::optional<FileStatus> standing = StatusOf(to, false, error);
        error.clear();
        if (standing && !IsSameFileAsPlanned(*standing, *options.replacing)) {
            error = NameChangedError();
            return CopyResult::DestinationIsFile;
        }
    }

    SystemFile input;
    error = OpenForReading(from, input);
    if (error == NotRegularFileError()) {
        return CopyResult::InvalidPath;
    }
    std::optional<FileStatus> opened;
    if (!error) {
        opened = StatusOf(input, error);
    }
    if (error) {
        return CopyResultOfSourceError(error);
    }

    const fs::path folder = to.parent_path();
    if (!folder.empty()) {
        error = CreateFolders(folder);
        if (error) {
            return CopyResultOfDestinationError(error);
        }
    }

    // The part file is removed again when anything below fails.
    PartFile part;
    error = part.create(folder.empty() ? fs::path(".") : folder);
    if (error) {
        return CopyResultOfDestinationError(error);
    }
    std::optional<Sha256> digest;
    if (record != nullptr) {
        digest.emplace();
    }
    const CopyResult copied =
        CopyContents(input, *opened, part, error, digest ? &*digest : nullptr);
    if (copied != CopyResult::Success) {
        return copied;
    }
    std::optional<RewriteOutcome> rewritten;
    std::vector<DateTextEdit> edits;
    if (options.correction) {
        const CaptureTimeRewrite result = RewriteCaptureTime(part.file(), *options.correction);
        if (result.error) {
            error = result.error;
            return CopyResult::DestinationFailure;
        }
        rewritten = result.outcome;
        edits = result.edits;
    } else if (options.xmpDates) {
        const CaptureTimeRewrite result = RewriteXmpSidecar(part.file(), *options.xmpDates);
        if (result.error) {
            error = result.error;
            return CopyResult::DestinationFailure;
        }
        rewritten = result.outcome;
        edits = result.edits;
    }

    // Permission bits and modification time are kept where the file system
    // allows it; a copy whose bytes are complete is not discarded for want of
    // them.
    CopyPermissionsAndTime(part.file(), *opened);

    error = part.commit(to, options.replacing);
    if (error == std::errc::file_exists) {
        // Another program put a file there while the copy was written.
        error = options.replacing ? NameChangedError() : NameTakenError();
        return CopyResult::DestinationIsFile;
    }
    if (error) {
        return CopyResultOfDestinationError(error);
    }
    if (rewrite != nullptr && rewritten) {
        *rewrite = *rewritten;
    }
    if (record != nullptr) {
        record->sourceDigest = digest->finish();
        record->size = opened->size;
        record->edits = std::move(edits);
    }
    return CopyResult::Success;
}

std::u16string_view CopyErrorText(CopyResult result) {
    switch (result) {
    case CopyResult::Success:
        return {};
    case CopyResult::SameFile:
        return u"The source and destination file is the same file.";
    case CopyResult::SourceAccessDenied:
        return u"Security settings denied access to the source.";
    case CopyResult::PathTooLong:
        return u"The source or destination path exceeded or would exceed MAX_PATH.";
    case CopyResult::InvalidPath:
        return u"The path in the source or destination or both was invalid.";
    case CopyResult::DestinationIsFile:
        return u"The destination path is an existing file.";
    case CopyResult::DestinationIsFolder:
        return u"The destination path is an existing folder.";
    case CopyResult::TooLarge:
        return u"The file involved in the operation is too large for the destination media or "
               u"file system.";
    case CopyResult::DestinationFailure:
        return u"An unspecified error occurred on the destination.";
    case CopyResult::UnknownFailure:
        break;
    }
    return u"Unknown Error.";
}

} // namespace velmora
