#include "export/CopyPictureFile.h"

#include "collection/NativePath.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>

namespace velmora {

namespace fs = std::filesystem;

namespace {

struct CodeText {
    int code;
    std::u16string_view text;
};

constexpr CodeText CopyErrorTexts[] = {
    {0x71, u"The source and destination file is the same file."},
    {0x72, u"Multiple file paths were specified in the source buffer, but only one destination "
           u"file path."},
    {0x73, u"Rename operation was specified but the destination path is a different directory. "
           u"Use the move operation instead."},
    {0x74, u"The source is a root directory, which cannot be moved or renamed."},
    {0x75, u"The operation was canceled by the user, or silently canceled if the appropriate "
           u"flags were supplied to SHFileOperation."},
    {0x76, u"The destination is a subtree of the source."},
    {0x78, u"Security settings denied access to the source."},
    {0x79, u"The source or destination path exceeded or would exceed MAX_PATH."},
    {0x7A, u"The operation involved multiple destination paths, which can fail in the case of a "
           u"move operation."},
    {0x7C, u"The path in the source or destination or both was invalid."},
    {0x7D, u"The source and destination have the same parent folder."},
    {0x7E, u"The destination path is an existing file."},
    {0x80, u"The destination path is an existing folder."},
    {0x81, u"The name of the file exceeds MAX_PATH."},
    {0x82, u"The destination is a read-only CD-ROM, possibly unformatted."},
    {0x83, u"The destination is a read-only DVD, possibly unformatted."},
    {0x84, u"The destination is a writable CD-ROM, possibly unformatted."},
    {0x85, u"The file involved in the operation is too large for the destination media or file "
           u"system."},
    {0x86, u"The source is a read-only CD-ROM, possibly unformatted."},
    {0x87, u"The source is a read-only DVD, possibly unformatted."},
    {0x88, u"The source is a writable CD-ROM, possibly unformatted."},
    {0xB7, u"MAX_PATH was exceeded during the operation."},
    {0x402, u"An unknown error occurred. This is typically due to an invalid path in the source "
            u"or destination. This error does not occur on Windows Vista and later."},
    {0x10000, u"An unspecified error occurred on the destination."},
    {0x10074, u"Destination is a root directory and cannot be renamed."},
};

bool IsQuotaExceeded(std::error_code error) {
#ifdef EDQUOT
    return error.category() == std::generic_category() && error.value() == EDQUOT;
#else
    (void)error;
    return false;
#endif
}

// Why the source cannot be read, or nothing when it can be opened.
std::optional<std::error_code> SourceReadError(const fs::path& source) {
    errno = 0;
#ifdef _WIN32
    std::FILE* file = ::_wfopen(source.c_str(), L"rb");
#else
    std::FILE* file = std::fopen(source.c_str(), "rb");
#endif
    if (file == nullptr) {
        return std::error_code(errno != 0 ? errno : EIO, std::generic_category());
    }
    std::fclose(file);
    return std::nullopt;
}

// A name for the temporary copy that no other file in the folder is likely to
// have; short, so that it fits wherever the target's own name fits.
fs::path TemporaryName() {
    thread_local std::mt19937_64 generator{std::random_device{}()};
    char name[40];
    std::snprintf(name, sizeof name, ".velmora-%016llx.part",
                  static_cast<unsigned long long>(generator()));
    return name;
}

} // namespace

int CopyResultOfSourceError(std::error_code error) {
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

int CopyResultOfDestinationError(std::error_code error) {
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

int CopyPictureFile(const std::u16string& source, const std::u16string& target) {
    const auto from = FileSystemPathOf(source);
    const auto to = FileSystemPathOf(target);
    if (source.empty() || target.empty() || !from || !to) {
        return CopyResult::InvalidPath;
    }

    std::error_code error;
    const fs::file_status sourceStatus = fs::status(*from, error);
    if (error) {
        return CopyResultOfSourceError(error);
    }
    if (!fs::is_regular_file(sourceStatus)) {
        return CopyResult::InvalidPath;
    }

    const fs::file_status targetStatus = fs::status(*to, error);
    if (error && targetStatus.type() != fs::file_type::not_found) {
        return CopyResultOfDestinationError(error);
    }
    if (fs::is_directory(targetStatus)) {
        return CopyResult::DestinationIsFolder;
    }
    if (fs::exists(targetStatus) && fs::equivalent(*from, *to, error)) {
        return CopyResult::SameFile;
    }
    // Only a file is ever replaced: never a device, a pipe or a socket.
    if (fs::exists(targetStatus) && !fs::is_regular_file(targetStatus)) {
        return CopyResult::InvalidPath;
    }

    const fs::path folder = to->parent_path();
    if (!folder.empty()) {
        fs::create_directories(folder, error);
        if (error) {
            return CopyResultOfDestinationError(error);
        }
    }

    // copy_file without overwrite creates the temporary file exclusively, so
    // an existing file of that name is never touched; try another name then.
    fs::path temporary;
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = folder / TemporaryName();
        fs::copy_file(*from, temporary, fs::copy_options::none, error);
        if (error != std::errc::file_exists) {
            break;
        }
    }
    if (error) {
        if (error != std::errc::file_exists) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
        }
        if (const auto sourceError = SourceReadError(*from)) {
            return CopyResultOfSourceError(*sourceError);
        }
        return CopyResultOfDestinationError(error);
    }

    // The modification time is kept where the file system allows it; a copy
    // whose bytes are complete is not discarded for want of it.
    std::error_code timeError;
    const fs::file_time_type modified = fs::last_write_time(*from, timeError);
    if (!timeError) {
        fs::last_write_time(temporary, modified, timeError);
    }

    fs::rename(temporary, *to, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return CopyResultOfDestinationError(error);
    }
    return CopyResult::Success;
}

std::u16string_view CopyErrorText(int code) {
    for (const CodeText& entry : CopyErrorTexts) {
        if (entry.code == code) {
            return entry.text;
        }
    }
    return u"Unknown Error.";
}

} // namespace velmora
