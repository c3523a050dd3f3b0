#pragma once

// The core's one door to the operating system for files: everything the
// standard library does not do alike on Linux and Windows goes through here,
// and nothing else in the core calls the system for files. FileSystemPosix.cpp
// and FileSystemWin32.cpp are the two sides; the build takes the one of its
// target.
//
// Paths are std::filesystem paths in their native form: bytes on Linux, UTF-16
// on Windows, where every path is given to the system as a long path (\\?\).
// Failures are error codes: generic ones (std::errc) where the system's
// failure has one (a file that exists, a missing one, no permission, a full
// disk), the system's own otherwise. Nothing throws.
//
// Any thread; calls share nothing but the files they name.

#include "filesystem/SystemFile.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <system_error>

namespace velmora {

// What makes a file the same file, whichever path leads to it: device and
// inode on Linux, volume serial number and file index on Windows.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

struct FileStatus {
    enum class Type { Regular, Folder, Other };
    Type type = Type::Other;
    FileIdentity identity;
    std::uint64_t size = 0;
    // The last modification, in nanoseconds since 1970-01-01 00:00:00 UTC.
    std::int64_t modified = 0;
    // The permission bits (POSIX rwx for owner, group and others); 0 on Windows.
    std::uint32_t permissions = 0;
};

// The reason of an open that found no regular file: "not a regular file".
std::error_code NotRegularFileError();

// Opens the regular file at `path` for reading, without waiting: a folder,
// FIFO, socket or device is closed again at once (NotRegularFileError), so
// that opening never blocks on a FIFO without a writer. `file` must not be
// open; it stays closed on failure. The status the regular file was told by
// goes to `status` when one is given (no second look at the file needed).
std::error_code OpenForReading(const std::filesystem::path& path, SystemFile& file,
                               FileStatus* status = nullptr);
// Opens the existing regular file at `path` for reading and writing.
std::error_code OpenForReadingAndWriting(const std::filesystem::path& path, SystemFile& file);

// The status of an open file.
std::optional<FileStatus> StatusOf(const SystemFile& file, std::error_code& error);
// The status of the file at `path`: of the file a link leads to when
// `followLinks`, of the link itself otherwise.
std::optional<FileStatus> StatusOf(const std::filesystem::path& path, bool followLinks,
                                   std::error_code& error);

// True when something (a file, a folder, anything else) stands at `path`,
// links followed; false for an empty path and whenever its status cannot be had.
bool PathExists(const std::filesystem::path& path);

// Creates the folder `path` and every folder above it that is missing; none
// when it is a folder already. A file in its place fails (not a folder).
std::error_code CreateFolders(const std::filesystem::path& path);

// Part files (export/PartFile.h says how they are used).
//
// True where CreateUnnamedFile can work: unnamed files of a folder that can be
// given a name later (Linux, where /proc lets their descriptor be linked).
bool CanCreateUnnamedFiles();
// A new file without a name in `folder`, for reading and writing, readable and
// writable by its owner only.
std::error_code CreateUnnamedFile(const std::filesystem::path& folder, SystemFile& file);
// A new file at `path` for reading and writing (owner only); fails with
// std::errc::file_exists where a file of that name stands.
std::error_code CreateNewFile(const std::filesystem::path& path, SystemFile& file);
// Takes the exclusive lock of a part file, waiting for it when `wait` is set;
// false when it is held elsewhere (or cannot be had at all). POSIX: flock, an
// advisory lock. Windows: LockFileEx on a byte far past the end, since a
// Windows lock keeps others from the bytes it covers. The lock goes with the
// file's last handle.
bool LockPartFile(const SystemFile& file, bool wait);
// False once the file has lost its last name (it was removed meanwhile).
bool HasName(const SystemFile& file);
// Gives the unnamed `file` the name `target`, unless a file stands there.
std::error_code LinkUnnamedFile(const SystemFile& file, const std::filesystem::path& target);
// Renames the named file `file` (at `from`) to `target` unless a file stands
// there: one step of the file system that fails (std::errc::file_exists) where
// a name exists, wherever the file system offers one.
std::error_code RenameWithoutReplacing(const SystemFile& file, const std::filesystem::path& from,
                                       const std::filesystem::path& target);
// Renames the named file `file` (at `from`) to `target` in the place of the
// file that stands there, but only of the very file `expected` describes (its
// identity, size and modification time as StatusOf(target, false) gave them,
// a link itself and not where it leads). The file that is moved away is the
// one looked at: any other file found there (put there meanwhile by another
// program) stays or is put back at `target`, and the rename fails with
// std::errc::file_exists, `file` still at `from`. The replaced file is then
// removed. Where nothing stands at `target` any more, `file` goes there as
// with RenameWithoutReplacing. `holding` is a free name in the target's
// folder under which the replaced file may lie meanwhile, on a file system
// that cannot exchange two names (Windows always). A read-only file on
// Windows is not replaced (std::errc::permission_denied): its protection is
// never taken away.
std::error_code RenameReplacingOnly(const SystemFile& file, const std::filesystem::path& from,
                                    const std::filesystem::path& target, const FileStatus& expected,
                                    const std::filesystem::path& holding);
// True when `found` is the file `expected` describes: the same identity, size
// and modification time.
bool IsSameFileAsPlanned(const FileStatus& found, const FileStatus& expected);
// Removes the name `path` (never a folder).
std::error_code RemoveName(const std::filesystem::path& path);
// Removes the regular file at `path` (a link is not followed) when its part
// file lock can be taken, and only the very file whose lock was taken. True
// when it was removed.
bool RemoveUnlockedPartFile(const std::filesystem::path& path);

// Asks the system to confirm what was written to `file` so far, as its close
// would (a network share's write-back, a full disk with delayed allocation),
// while `file` stays open and keeps its lock: POSIX closes a duplicate of the
// descriptor; Windows has nothing to confirm beyond StartWriteBack. The
// error of that confirmation, or none.
std::error_code ConfirmWritten(const SystemFile& file);
// Starts writing the file's data to the storage device (Linux: without
// waiting; Windows: waits for it, having nothing else). A file system that
// cannot start early is no failure.
std::error_code StartWriteBack(const SystemFile& file);
// Asks the system to forget the cached pages of `file` that are already on
// the disk, so that the next reads come from the storage device (Linux:
// posix_fadvise DONTNEED; Windows: nothing). Best effort, no failure.
void DropCachedPages(const SystemFile& file);
// Gives `file` the permission bits (POSIX) and modification time of
// `source`, where the file system allows it; failures are not reported.
void CopyPermissionsAndTime(const SystemFile& file, const FileStatus& source);
// Copies up to `count` bytes from `source` into `target` inside the kernel,
// at both files' positions, which it advances: the bytes copied (0 at the end
// of the source), or nothing after a failure, which `error` holds
// (std::errc::not_supported where the system has no such copy).
std::optional<std::size_t> CopyInKernel(const SystemFile& source, const SystemFile& target,
                                        std::size_t count, std::error_code& error);

// A folder opened to wait for what was written into it (export/DiskFlush.h).
std::error_code OpenFolder(const std::filesystem::path& path, SystemFile& folder);
// Waits until the data written to the folder's file system is on the disk
// (Linux: syncfs; Windows: nothing, as StartWriteBack waited for each file).
std::error_code FlushFileSystem(const SystemFile& folder);
// Waits until the folder's entries are on the disk; a file system with
// nothing to flush for a folder is no failure.
std::error_code FlushFolder(const SystemFile& folder);

// Listing a folder.
using FileNameView = std::basic_string_view<std::filesystem::path::value_type>;
// Calls `found` for each entry of `folder` (but "." and "..") that `wanted`
// accepts by its name, with the entry's type, links followed (a dangling link
// is Other). Only the names are looked at for the others: an entry's type is
// found out, where the listing does not give it, for wanted names only.
// Returns why the folder could not be listed (to its end).
std::error_code ListFolder(const std::filesystem::path& folder,
                           const std::function<bool(FileNameView)>& wanted,
                           const std::function<void(FileNameView, FileStatus::Type)>& found);
// Calls `found` with the name of each entry of `folder` (but "." and "..");
// no entry's type is looked at. Returns why the folder could not be listed
// (to its end).
std::error_code ListNames(const std::filesystem::path& folder,
                          const std::function<void(FileNameView)>& found);

// True when `name` begins with `start` as the system's file systems compare
// names: code unit for code unit on Linux; ignoring case on Windows, whose
// file systems take "IMG_0001.JPG" and "img_0001.jpg" for one name.
bool NameStartsWith(FileNameView name, FileNameView start);

} // namespace velmora
