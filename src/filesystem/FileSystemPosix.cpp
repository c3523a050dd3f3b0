// The POSIX side of the file-system seam (Linux).

#include "filesystem/FileSystem.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace fs = std::filesystem;

namespace {

// The error of the call that just failed; EIO when it left errno at 0.
std::error_code LastError() {
    return {errno != 0 ? errno : EIO, std::generic_category()};
}

FileStatus StatusFrom(const struct ::stat& info) {
    FileStatus status;
    status.type = S_ISREG(info.st_mode)   ? FileStatus::Type::Regular
                  : S_ISDIR(info.st_mode) ? FileStatus::Type::Folder
                                          : FileStatus::Type::Other;
    status.identity = {static_cast<std::uint64_t>(info.st_dev),
                       static_cast<std::uint64_t>(info.st_ino)};
    status.size = static_cast<std::uint64_t>(info.st_size);
    status.modified = std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec;
    status.permissions = static_cast<std::uint32_t>(info.st_mode & 0777);
    return status;
}

// Opens `path` with `flags`, made again when interrupted; the error or none.
std::error_code Open(const fs::path& path, int flags, SystemFile& file, mode_t mode = 0) {
    int opened = -1;
    do {
        opened = ::open(path.c_str(), flags, mode);
    } while (opened < 0 && errno == EINTR);
    if (opened < 0) {
        return LastError();
    }
    file = SystemFile(opened);
    return {};
}

// Keeps `file` open only when it is a regular file; its status goes to
// `status` when one is given.
std::error_code KeepRegular(SystemFile& file, FileStatus* status = nullptr) {
    struct ::stat info {};
    if (::fstat(file.NativeHandle(), &info) != 0 || !S_ISREG(info.st_mode)) {
        file = SystemFile();
        return NotRegularFileError();
    }
    if (status != nullptr) {
        *status = StatusFrom(info);
    }
    return {};
}

// Unnamed files are named through their descriptor's entry in /proc: linking
// one by its descriptor alone takes a privilege the program does not have.
std::string DescriptorPath(const SystemFile& file) {
    return "/proc/self/fd/" + std::to_string(file.NativeHandle());
}

bool Lock(int file, bool wait) {
    int result = 0;
    do {
        result = ::flock(file, wait ? LOCK_EX : LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

} // namespace

SystemFile::~SystemFile() {
    if (file >= 0) {
        ::close(file);
    }
}

SystemFile& SystemFile::operator=(SystemFile&& other) noexcept {
    if (this != &other) {
        if (file >= 0) {
            ::close(file);
        }
        file = other.file;
        other.file = NoHandle;
    }
    return *this;
}

std::size_t SystemFile::Read(void* bytes, std::size_t count, std::error_code& error) const {
    for (;;) {
        const ssize_t got = ::read(file, bytes, count);
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR) {
            error = LastError();
            return 0;
        }
    }
}

std::size_t SystemFile::ReadAt(void* bytes, std::size_t count, std::uint64_t offset,
                               std::error_code& error) const {
    for (;;) {
        const ssize_t got = ::pread(file, bytes, count, static_cast<off_t>(offset));
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR) {
            error = LastError();
            return 0;
        }
    }
}

std::error_code SystemFile::Write(const void* bytes, std::size_t count) const {
    const auto* next = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t written = ::write(file, next, count);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return LastError();
        }
        next += written;
        count -= static_cast<std::size_t>(written);
    }
    return {};
}

std::error_code SystemFile::WriteAt(const void* bytes, std::size_t count,
                                    std::uint64_t offset) const {
    const auto* next = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t written = ::pwrite(file, next, count, static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return written < 0 ? LastError() : std::make_error_code(std::errc::io_error);
        }
        next += written;
        offset += static_cast<std::uint64_t>(written);
        count -= static_cast<std::size_t>(written);
    }
    return {};
}

std::error_code SystemFile::Close() {
    const int closing = file;
    file = NoHandle;
    // A close that reports an error has still released the descriptor.
    if (closing >= 0 && ::close(closing) != 0 && errno != EINTR) {
        return LastError();
    }
    return {};
}

std::error_code OpenForReading(const fs::path& path, SystemFile& file, FileStatus* status) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer; reading a regular
    // file is not affected by the flag, so it stays set.
    if (const std::error_code error =
            Open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, file)) {
        return error;
    }
    return KeepRegular(file, status);
}

std::error_code OpenForReadingAndWriting(const fs::path& path, SystemFile& file) {
    if (const std::error_code error =
            Open(path, O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, file)) {
        return error;
    }
    return KeepRegular(file);
}

std::optional<FileStatus> StatusOf(const SystemFile& file, std::error_code& error) {
    struct ::stat info {};
    if (::fstat(file.NativeHandle(), &info) != 0) {
        error = LastError();
        return std::nullopt;
    }
    return StatusFrom(info);
}

std::optional<FileStatus> StatusOf(const fs::path& path, bool followLinks, std::error_code& error) {
    struct ::stat info {};
    if ((followLinks ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info)) != 0) {
        error = LastError();
        return std::nullopt;
    }
    return StatusFrom(info);
}

std::error_code CreateFolders(const fs::path& path) {
    std::error_code error;
    fs::create_directories(path, error);
    return error;
}

bool CanCreateUnnamedFiles() {
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

std::error_code CreateUnnamedFile(const fs::path& folder, SystemFile& file) {
    return Open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, file, S_IRUSR | S_IWUSR);
}

std::error_code CreateNewFile(const fs::path& path, SystemFile& file) {
    return Open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, file, S_IRUSR | S_IWUSR);
}

bool LockPartFile(const SystemFile& file, bool wait) {
    return Lock(file.NativeHandle(), wait);
}

bool HasName(const SystemFile& file) {
    struct ::stat info {};
    return ::fstat(file.NativeHandle(), &info) == 0 && info.st_nlink > 0;
}

std::error_code LinkUnnamedFile(const SystemFile& file, const fs::path& target) {
    if (::linkat(AT_FDCWD, DescriptorPath(file).c_str(), AT_FDCWD, target.c_str(),
                 AT_SYMLINK_FOLLOW) != 0) {
        return LastError();
    }
    return {};
}

namespace {

// Renames `from` to `target` unless a file stands there: one step of the file
// system that fails (std::errc::file_exists) where a name exists, wherever the
// file system offers one.
std::error_code MoveWithoutReplacing(const fs::path& from, const fs::path& target) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
        return {};
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        return LastError();
    }
    // A file system that cannot rename without replacing: a second link,
    // which the system refuses where a name exists, then the first name goes.
    if (::link(from.c_str(), target.c_str()) == 0) {
        ::unlink(from.c_str());
        return {};
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) {
        return LastError();
    }
    // Neither (no such file system is known to be in use): the name is looked
    // at right before the rename, the best that is left.
    struct ::stat existing {};
    if (::lstat(target.c_str(), &existing) == 0) {
        return std::make_error_code(std::errc::file_exists);
    }
    if (::rename(from.c_str(), target.c_str()) != 0) {
        return LastError();
    }
    return {};
}

bool SameIdentity(const struct ::stat& a, const struct ::stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

std::error_code RenameWithoutReplacing(const SystemFile&, const fs::path& from,
                                       const fs::path& target) {
    return MoveWithoutReplacing(from, target);
}

std::error_code RenameReplacingOnly(const SystemFile&, const fs::path& from, const fs::path& target,
                                    const FileStatus& expected, const fs::path& holding) {
    struct ::stat standing {};
    if (::lstat(target.c_str(), &standing) != 0) {
        return errno == ENOENT ? MoveWithoutReplacing(from, target) : LastError();
    }
    if (!IsSameFileAsPlanned(StatusFrom(standing), expected)) {
        return std::make_error_code(std::errc::file_exists);
    }
    // The two names are exchanged and the file that came out is looked at:
    // only the file looked at above is removed; one that another program put
    // there in between goes back. An exchange is as atomic as a rename over
    // the file, but without the flush of the new file's data that ext4 adds to
    // a rename over an existing file, which made replacing earlier copies
    // twice as slow as writing new ones.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        struct ::stat out {};
        if (::lstat(from.c_str(), &out) == 0 && SameIdentity(out, standing)) {
            ::unlink(from.c_str());
            return {};
        }
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) {
            return LastError();
        }
        return std::make_error_code(std::errc::file_exists);
    }
    if (errno == ENOENT) {
        return MoveWithoutReplacing(from, target); // gone since it was looked at
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        return LastError();
    }
    // A file system that cannot exchange: the file there moves aside, is
    // looked at there, and the new one takes the free name.
    if (const std::error_code error = MoveWithoutReplacing(target, holding)) {
        return error == std::errc::no_such_file_or_directory ? MoveWithoutReplacing(from, target)
                                                             : error;
    }
    struct ::stat out {};
    if (::lstat(holding.c_str(), &out) != 0 || !SameIdentity(out, standing)) {
        MoveWithoutReplacing(holding, target);
        return std::make_error_code(std::errc::file_exists);
    }
    if (const std::error_code error = MoveWithoutReplacing(from, target)) {
        MoveWithoutReplacing(holding, target);
        return error;
    }
    ::unlink(holding.c_str());
    return {};
}

std::error_code RemoveName(const fs::path& path) {
    if (::unlink(path.c_str()) != 0) {
        return LastError();
    }
    return {};
}

bool RemoveUnlockedPartFile(const fs::path& path) {
    const int opened = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (opened < 0) {
        return false;
    }
    struct ::stat held {};
    struct ::stat named {};
    // Locked by nobody, and the name still leads to the very file whose lock
    // is held: a writer that renamed or removed its file under the lock has
    // left, and a name taken anew since belongs to a new file.
    const bool removed = ::fstat(opened, &held) == 0 && S_ISREG(held.st_mode) &&
                         Lock(opened, false) && ::lstat(path.c_str(), &named) == 0 &&
                         named.st_dev == held.st_dev && named.st_ino == held.st_ino &&
                         ::unlink(path.c_str()) == 0;
    ::close(opened);
    return removed;
}

std::error_code ConfirmWritten(const SystemFile& file) {
    // Write-back errors show at every close of a descriptor of the file, not
    // only its last; the duplicate goes, the lock stays with the original.
    int duplicate = -1;
    do {
        duplicate = ::fcntl(file.NativeHandle(), F_DUPFD_CLOEXEC, 0);
    } while (duplicate < 0 && errno == EINTR);
    if (duplicate < 0) {
        return LastError();
    }
    SystemFile confirming(duplicate);
    return confirming.Close();
}

std::error_code StartWriteBack(const SystemFile& file) {
    if (::sync_file_range(file.NativeHandle(), 0, 0, SYNC_FILE_RANGE_WRITE) != 0 &&
        errno != EINVAL && errno != ESPIPE && errno != ENOSYS && errno != EOPNOTSUPP) {
        return LastError();
    }
    return {};
}

void DropCachedPages(const SystemFile& file) {
    ::posix_fadvise(file.NativeHandle(), 0, 0, POSIX_FADV_DONTNEED);
}

void CopyPermissionsAndTime(const SystemFile& file, const FileStatus& source) {
    ::fchmod(file.NativeHandle(), static_cast<mode_t>(source.permissions));
    const struct ::timespec times[2] = {{0, UTIME_OMIT},
                                        {static_cast<time_t>(source.modified / 1'000'000'000),
                                         static_cast<long>(source.modified % 1'000'000'000)}};
    ::futimens(file.NativeHandle(), times);
}

std::optional<std::size_t> CopyInKernel(const SystemFile& source, const SystemFile& target,
                                        std::size_t count, std::error_code& error) {
    for (;;) {
        const ssize_t done = ::copy_file_range(source.NativeHandle(), nullptr,
                                               target.NativeHandle(), nullptr, count, 0);
        if (done >= 0) {
            return static_cast<std::size_t>(done);
        }
        if (errno != EINTR) {
            error = LastError();
            return std::nullopt;
        }
    }
}

std::error_code OpenFolder(const fs::path& path, SystemFile& folder) {
    return Open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC, folder);
}

std::error_code FlushFileSystem(const SystemFile& folder) {
    if (::syncfs(folder.NativeHandle()) != 0) {
        return LastError();
    }
    return {};
}

std::error_code FlushFolder(const SystemFile& folder) {
    if (::fsync(folder.NativeHandle()) != 0 && errno != EINVAL && errno != EROFS) {
        return LastError();
    }
    return {};
}

namespace {

// Calls `found` with each entry of `folder` but "." and ".." as the system
// lists it, and the descriptor of the folder; the reason the folder could not
// be listed (to its end).
std::error_code ReadEntries(const fs::path& folder,
                            const std::function<void(const struct dirent&, int)>& found) {
    DIR* const stream = ::opendir(folder.c_str());
    if (stream == nullptr) {
        return LastError();
    }
    const int descriptor = ::dirfd(stream);
    std::error_code error;
    for (;;) {
        errno = 0;
        const struct dirent* const item = ::readdir(stream);
        if (item == nullptr) {
            if (errno != 0) {
                error = LastError();
            }
            break;
        }
        const FileNameView name = item->d_name;
        if (name != "." && name != "..") {
            found(*item, descriptor);
        }
    }
    ::closedir(stream);
    return error;
}

} // namespace

// The folder's entries come straight from the system with their types, so a
// folder of thousands of pictures costs one pass without a path object or a
// status call per file; only links and entries of unknown type are looked at.
std::error_code ListFolder(const fs::path& folder, const std::function<bool(FileNameView)>& wanted,
                           const std::function<void(FileNameView, FileStatus::Type)>& found) {
    return ReadEntries(folder, [&](const struct dirent& item, int descriptor) {
        const FileNameView name = item.d_name;
        if (!wanted(name)) {
            return;
        }
        unsigned char type = item.d_type;
        if (type == DT_LNK || type == DT_UNKNOWN) {
            // The status follows links: a link to a file counts as the file,
            // a dangling link as neither.
            struct ::stat status {};
            type = ::fstatat(descriptor, item.d_name, &status, 0) != 0 ? DT_UNKNOWN
                   : S_ISREG(status.st_mode)                           ? DT_REG
                   : S_ISDIR(status.st_mode)                           ? DT_DIR
                                                                       : DT_UNKNOWN;
        }
        found(name, type == DT_REG   ? FileStatus::Type::Regular
                    : type == DT_DIR ? FileStatus::Type::Folder
                                     : FileStatus::Type::Other);
    });
}

std::error_code ListNames(const fs::path& folder, const std::function<void(FileNameView)>& found) {
    return ReadEntries(folder, [&](const struct dirent& item, int) { found(item.d_name); });
}

bool NameStartsWith(FileNameView name, FileNameView start) {
    return name.starts_with(start);
}

} // namespace velmora
