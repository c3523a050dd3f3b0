// The Windows side of the file-system seam: UTF-16 paths given to the system
// as long paths (\\?\), handles shared for reading, writing and deleting as
// POSIX files are, part files locked on a byte past their end.

#include "filesystem/FileSystem.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include <windows.h>

namespace velmora {

namespace fs = std::filesystem;

namespace {

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// FILETIME counts 100 ns from 1601-01-01; this many of them lie before 1970.
constexpr std::int64_t FileTimeOf1970 = 116444736000000000;
// The byte a part file's lock covers: far past the end of any file, since a
// Windows lock keeps every other handle from the bytes it covers.
constexpr DWORD LockOffsetLow = 0xFFFFFFFE;
constexpr DWORD LockOffsetHigh = 0x7FFFFFFF;

// The error of `code`: a generic one where the failure has one, so that
// callers compare with std::errc and show the same texts as on Linux.
std::error_code ErrorOf(DWORD code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return std::make_error_code(std::errc::no_such_file_or_directory);
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_LOCK_VIOLATION:
        return std::make_error_code(std::errc::permission_denied);
    case ERROR_SHARING_VIOLATION:
        return std::make_error_code(std::errc::device_or_resource_busy);
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return std::make_error_code(std::errc::file_exists);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return std::make_error_code(std::errc::no_space_on_device);
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
        return std::make_error_code(std::errc::filename_too_long);
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_PARAMETER:
        return std::make_error_code(std::errc::invalid_argument);
    case ERROR_DIRECTORY:
        return std::make_error_code(std::errc::not_a_directory);
    case ERROR_DIR_NOT_EMPTY:
        return std::make_error_code(std::errc::directory_not_empty);
    case ERROR_NOT_SAME_DEVICE:
        return std::make_error_code(std::errc::cross_device_link);
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
        return std::make_error_code(std::errc::not_supported);
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return std::make_error_code(std::errc::not_enough_memory);
    case ERROR_SUCCESS:
        return std::make_error_code(std::errc::io_error);
    default:
        return {static_cast<int>(code), std::system_category()};
    }
}

std::error_code LastError() {
    return ErrorOf(GetLastError());
}

bool StartsWith(const std::wstring& text, const wchar_t* start) {
    return text.compare(0, std::wcslen(start), start) == 0;
}

// The full path of `base` (a relative path's start: ".", a drive's root "\\"
// or a drive's current folder "C:") as the system resolves it; empty when it
// cannot.
std::wstring FullPathOf(const std::wstring& base) {
    std::wstring full(MAX_PATH, L'\0');
    DWORD length =
        GetFullPathNameW(base.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length >= full.size()) {
        full.resize(length);
        length =
            GetFullPathNameW(base.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    }
    if (length == 0 || length >= full.size()) {
        return {};
    }
    full.resize(length);
    return full;
}

// `path` as the system takes it whatever its length: absolute, with
// backslashes, and marked as a long path (\\?\, \\?\UNC\ for a share).
// Device paths (\\.\) stay as they are. Only where a relative path starts
// is left to the system's path rules; the names of `path` are kept as they
// stand ("." and ".." resolved by name, as the system does), so that a name
// the system listed leads to that very entry, even one that those rules would
// change: a name ending in a dot or a space, or one like a device's (con.jpg).
std::wstring LongPath(const fs::path& path) {
    const std::wstring& given = path.native();
    if (StartsWith(given, L"\\\\?\\") || StartsWith(given, L"\\\\.\\")) {
        return given;
    }
    fs::path full = path;
    full.make_preferred();
    if (!full.has_root_name() || !full.has_root_directory()) {
        const std::wstring start = full.has_root_name() || full.has_root_directory()
                                       ? (full.root_name() / full.root_directory()).native()
                                       : std::wstring(L".");
        const std::wstring base = FullPathOf(start);
        if (base.empty()) {
            return given; // the system says why when the path is used
        }
        full = fs::path(base) / full.relative_path();
    }
    const std::wstring normal = full.lexically_normal().native();
    if (StartsWith(normal, L"\\\\?\\") || StartsWith(normal, L"\\\\.\\")) {
        return normal;
    }
    if (StartsWith(normal, L"\\\\")) {
        return L"\\\\?\\UNC\\" + normal.substr(2);
    }
    return L"\\\\?\\" + normal;
}

// Opens `path` with CreateFileW; the error or none.
std::error_code Open(const fs::path& path, DWORD access, DWORD disposition, DWORD flags,
                     SystemFile& file) {
    if (path.empty()) {
        return std::make_error_code(std::errc::no_such_file_or_directory);
    }
    const HANDLE opened =
        CreateFileW(LongPath(path).c_str(), access, ShareAll, nullptr, disposition, flags, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        return LastError();
    }
    file = SystemFile(opened);
    return {};
}

std::int64_t NanosecondsOf(const FILETIME& time) {
    const std::int64_t ticks =
        static_cast<std::int64_t>((std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime);
    return (ticks - FileTimeOf1970) * 100;
}

FILETIME FileTimeOf(std::int64_t nanoseconds) {
    const auto ticks = static_cast<std::uint64_t>(nanoseconds / 100 + FileTimeOf1970);
    return {static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
}

OVERLAPPED At(std::uint64_t offset) {
    OVERLAPPED place{};
    place.Offset = static_cast<DWORD>(offset & 0xFFFFFFFF);
    place.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return place;
}

// A read or write at an offset moves the position of a handle opened for
// synchronous use; this object puts it back.
class PositionKeeper {
public:
    explicit PositionKeeper(HANDLE file) : handle(file) {
        kept = SetFilePointerEx(handle, LARGE_INTEGER{}, &position, FILE_CURRENT) != 0;
    }
    ~PositionKeeper() {
        if (kept) {
            SetFilePointerEx(handle, position, nullptr, FILE_BEGIN);
        }
    }
    PositionKeeper(const PositionKeeper&) = delete;
    PositionKeeper& operator=(const PositionKeeper&) = delete;

private:
    HANDLE handle;
    LARGE_INTEGER position{};
    bool kept = false;
};

// At most this much in one call of ReadFile or WriteFile.
constexpr std::size_t CallLimit = std::size_t{1} << 30;

std::size_t ReadAtPlace(HANDLE file, void* bytes, std::size_t count, OVERLAPPED* place,
                        std::error_code& error) {
    DWORD got = 0;
    if (!ReadFile(file, bytes, static_cast<DWORD>(std::min(count, CallLimit)), &got, place)) {
        const DWORD code = GetLastError();
        if (code != ERROR_HANDLE_EOF && code != ERROR_BROKEN_PIPE) {
            error = ErrorOf(code);
        }
        return 0;
    }
    return got;
}

std::error_code WriteAtPlace(HANDLE file, const void* bytes, std::size_t count,
                             std::uint64_t* offset) {
    const auto* next = static_cast<const char*>(bytes);
    while (count > 0) {
        OVERLAPPED place = offset != nullptr ? At(*offset) : OVERLAPPED{};
        DWORD written = 0;
        if (!WriteFile(file, next, static_cast<DWORD>(std::min(count, CallLimit)), &written,
                       offset != nullptr ? &place : nullptr)) {
            return LastError();
        }
        if (written == 0) {
            return std::make_error_code(std::errc::io_error);
        }
        next += written;
        count -= written;
        if (offset != nullptr) {
            *offset += written;
        }
    }
    return {};
}

std::optional<FileStatus> StatusOfHandle(HANDLE file, std::error_code& error) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info)) {
        error = LastError();
        return std::nullopt;
    }
    FileStatus status;
    const bool disk = GetFileType(file) == FILE_TYPE_DISK;
    status.type = !disk || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
                          (info.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0
                      ? FileStatus::Type::Other
                  : (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                      ? FileStatus::Type::Folder
                      : FileStatus::Type::Regular;
    status.identity = {info.dwVolumeSerialNumber,
                       (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
    status.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    status.modified = NanosecondsOf(info.ftLastWriteTime);
    return status;
}

// Keeps `file` open only when it is a regular file.
std::error_code KeepRegular(SystemFile& file, FileStatus* kept = nullptr) {
    std::error_code error;
    const auto status = StatusOfHandle(file.NativeHandle(), error);
    if (!status || status->type != FileStatus::Type::Regular) {
        file = SystemFile();
        return NotRegularFileError();
    }
    if (kept != nullptr) {
        *kept = *status;
    }
    return {};
}

// Renames the file of `file` to `target` through its handle.
std::error_code RenameByHandle(const SystemFile& file, const fs::path& target, bool replace) {
    const std::wstring name = LongPath(target);
    std::vector<std::uint8_t> buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = replace ? TRUE : FALSE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
    std::memcpy(info->FileName, name.c_str(), name.size() * sizeof(wchar_t));
    if (!SetFileInformationByHandle(file.NativeHandle(), FileRenameInfo, info,
                                    static_cast<DWORD>(buffer.size()))) {
        return LastError();
    }
    return {};
}

} // namespace

SystemFile::~SystemFile() {
    if (file != NoHandle) {
        CloseHandle(file);
    }
}

SystemFile& SystemFile::operator=(SystemFile&& other) noexcept {
    if (this != &other) {
        if (file != NoHandle) {
            CloseHandle(file);
        }
        file = other.file;
        other.file = NoHandle;
    }
    return *this;
}

std::size_t SystemFile::Read(void* bytes, std::size_t count, std::error_code& error) const {
    return ReadAtPlace(file, bytes, count, nullptr, error);
}

std::size_t SystemFile::ReadAt(void* bytes, std::size_t count, std::uint64_t offset,
                               std::error_code& error) const {
    const PositionKeeper keeper(file);
    OVERLAPPED place = At(offset);
    return ReadAtPlace(file, bytes, count, &place, error);
}

std::error_code SystemFile::Write(const void* bytes, std::size_t count) const {
    return WriteAtPlace(file, bytes, count, nullptr);
}

std::error_code SystemFile::WriteAt(const void* bytes, std::size_t count,
                                    std::uint64_t offset) const {
    const PositionKeeper keeper(file);
    return WriteAtPlace(file, bytes, count, &offset);
}

std::error_code SystemFile::Close() {
    const HANDLE closing = file;
    file = NoHandle;
    if (closing != NoHandle && !CloseHandle(closing)) {
        return LastError();
    }
    return {};
}

std::error_code OpenForReading(const fs::path& path, SystemFile& file, FileStatus* status) {
    // A folder opens too (and is then refused as not a regular file); a pipe
    // without a server fails at once instead of waiting.
    if (const std::error_code error =
            Open(path, GENERIC_READ, OPEN_EXISTING,
                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, file)) {
        return error;
    }
    return KeepRegular(file, status);
}

std::error_code OpenForReadingAndWriting(const fs::path& path, SystemFile& file) {
    if (const std::error_code error =
            Open(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING,
                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, file)) {
        return error;
    }
    return KeepRegular(file);
}

std::optional<FileStatus> StatusOf(const SystemFile& file, std::error_code& error) {
    return StatusOfHandle(file.NativeHandle(), error);
}

std::optional<FileStatus> StatusOf(const fs::path& path, bool followLinks, std::error_code& error) {
    SystemFile file;
    const DWORD flags =
        FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    error = Open(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING, flags, file);
    if (error) {
        return std::nullopt;
    }
    return StatusOfHandle(file.NativeHandle(), error);
}

std::error_code CreateFolders(const fs::path& path) {
    std::error_code error;
    const auto status = StatusOf(path, true, error);
    if (status) {
        return status->type == FileStatus::Type::Folder
                   ? std::error_code()
                   : std::make_error_code(std::errc::not_a_directory);
    }
    if (error != std::errc::no_such_file_or_directory) {
        return error;
    }
    const fs::path parent = path.parent_path();
    if (!parent.empty() && parent != path) {
        if (const std::error_code parentError = CreateFolders(parent)) {
            return parentError;
        }
    }
    if (!CreateDirectoryW(LongPath(path).c_str(), nullptr) &&
        GetLastError() != ERROR_ALREADY_EXISTS) {
        return LastError();
    }
    return {};
}

bool CanCreateUnnamedFiles() {
    return false;
}

std::error_code CreateUnnamedFile(const fs::path&, SystemFile&) {
    return std::make_error_code(std::errc::not_supported);
}

std::error_code CreateNewFile(const fs::path& path, SystemFile& file) {
    return Open(path, GENERIC_READ | GENERIC_WRITE | DELETE, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                file);
}

bool LockPartFile(const SystemFile& file, bool wait) {
    OVERLAPPED place{};
    place.Offset = LockOffsetLow;
    place.OffsetHigh = LockOffsetHigh;
    const DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
    return LockFileEx(file.NativeHandle(), flags, 0, 1, 0, &place) != 0;
}

bool HasName(const SystemFile& file) {
    FILE_STANDARD_INFO info{};
    return GetFileInformationByHandleEx(file.NativeHandle(), FileStandardInfo, &info,
                                        sizeof info) != 0 &&
           !info.DeletePending && info.NumberOfLinks > 0;
}

std::error_code LinkUnnamedFile(const SystemFile&, const fs::path&) {
    return std::make_error_code(std::errc::not_supported);
}

std::error_code RenameWithoutReplacing(const SystemFile& file, const fs::path& from,
                                       const fs::path& target) {
    const std::error_code error = RenameByHandle(file, target, false);
    if (error != std::errc::not_supported && error != std::errc::invalid_argument) {
        return error;
    }
    // A file system that cannot rename through the handle: by the names,
    // still without replacing.
    if (!MoveFileExW(LongPath(from).c_str(), LongPath(target).c_str(), 0)) {
        return LastError();
    }
    return {};
}

std::error_code RenameReplacingOnly(const SystemFile& file, const fs::path& from,
                                    const fs::path& target, const FileStatus& expected,
                                    const fs::path& holding) {
    // The file at the target is opened, looked at and moved aside through one
    // handle, so the file moved is the very one looked at; the new file then
    // takes the free name without replacing anything, and the old one is
    // removed through its handle. A file that came in the meantime stays, or
    // the old one goes back.
    SystemFile standing;
    if (const std::error_code error = Open(
            target, DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES | SYNCHRONIZE,
            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, standing)) {
        return error == std::errc::no_such_file_or_directory
                   ? RenameWithoutReplacing(file, from, target)
                   : error;
    }
    std::error_code error;
    const auto status = StatusOf(standing, error);
    if (!status) {
        return error;
    }
    if (!IsSameFileAsPlanned(*status, expected)) {
        return std::make_error_code(std::errc::file_exists);
    }
    // A read-only file keeps its protection, and so its place: it is refused
    // as the Linux side refuses a file it may not replace.
    FILE_BASIC_INFO basic{};
    if (GetFileInformationByHandleEx(standing.NativeHandle(), FileBasicInfo, &basic,
                                     sizeof basic) &&
        (basic.FileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return std::make_error_code(std::errc::permission_denied);
    }
    if (const std::error_code moved = RenameByHandle(standing, holding, false)) {
        return moved;
    }
    if (const std::error_code renamed = RenameByHandle(file, target, false)) {
        RenameByHandle(standing, target, false);
        return renamed;
    }
    FILE_DISPOSITION_INFO removal{};
    removal.DeleteFile = TRUE;
    SetFileInformationByHandle(standing.NativeHandle(), FileDispositionInfo, &removal,
                               sizeof removal);
    return {};
}

std::error_code RemoveName(const fs::path& path) {
    if (!DeleteFileW(LongPath(path).c_str())) {
        return LastError();
    }
    return {};
}

bool RemoveUnlockedPartFile(const fs::path& path) {
    SystemFile file;
    if (Open(path, GENERIC_READ | DELETE, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, file)) {
        return false;
    }
    std::error_code error;
    const auto status = StatusOf(file, error);
    // Removed through the handle whose lock is held: the very file that
    // nobody writes, whatever happened to its name meanwhile.
    FILE_DISPOSITION_INFO removal{};
    removal.DeleteFile = TRUE;
    return status && status->type == FileStatus::Type::Regular && LockPartFile(file, false) &&
           SetFileInformationByHandle(file.NativeHandle(), FileDispositionInfo, &removal,
                                      sizeof removal) != 0;
}

std::error_code ConfirmWritten(const SystemFile&) {
    return {}; // StartWriteBack waited for the data and reported its failure
}

std::error_code StartWriteBack(const SystemFile& file) {
    if (!FlushFileBuffers(file.NativeHandle())) {
        const std::error_code error = LastError();
        if (error != std::errc::not_supported) {
            return error;
        }
    }
    return {};
}

void DropCachedPages(const SystemFile&) {
    // Reads through the cache: the system offers no way to drop one file's pages.
}

void CopyPermissionsAndTime(const SystemFile& file, const FileStatus& source) {
    const FILETIME modified = FileTimeOf(source.modified);
    SetFileTime(file.NativeHandle(), nullptr, nullptr, &modified);
}

std::optional<std::size_t> CopyInKernel(const SystemFile&, const SystemFile&, std::size_t,
                                        std::error_code& error) {
    error = std::make_error_code(std::errc::not_supported);
    return std::nullopt;
}

std::error_code OpenFolder(const fs::path& path, SystemFile& folder) {
    // Written to be flushed where the system allows it; read otherwise.
    std::error_code error =
        Open(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, folder);
    if (error == std::errc::permission_denied) {
        error = Open(path, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, folder);
    }
    if (error) {
        return error;
    }
    const auto status = StatusOf(folder, error);
    if (!status || status->type != FileStatus::Type::Folder) {
        folder = SystemFile();
        return error ? error : std::make_error_code(std::errc::not_a_directory);
    }
    return {};
}

std::error_code FlushFileSystem(const SystemFile&) {
    return {}; // each file waited for its data as it was put in place
}

std::error_code FlushFolder(const SystemFile& folder) {
    if (!FlushFileBuffers(folder.NativeHandle())) {
        const std::error_code error = LastError();
        if (error != std::errc::not_supported && error != std::errc::permission_denied &&
            error != std::errc::invalid_argument && GetLastError() != ERROR_INVALID_HANDLE) {
            return error;
        }
    }
    return {};
}

namespace {

// Calls `found` with each entry of `folder` but "." and ".." as the search
// gives it; the reason the folder could not be listed (to its end).
std::error_code Search(const fs::path& folder,
                       const std::function<void(const WIN32_FIND_DATAW&)>& found) {
    if (folder.empty()) {
        return std::make_error_code(std::errc::no_such_file_or_directory);
    }
    std::wstring pattern = LongPath(folder);
    if (pattern.back() != L'\\') {
        pattern += L'\\';
    }
    pattern += L'*';
    WIN32_FIND_DATAW item{};
    const HANDLE search =
        FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &item, FindExSearchNameMatch, nullptr,
                         FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND) {
            return {}; // nothing in it, not even "." (a drive's root)
        }
        // A file where the folder should be is not a folder, as on Linux.
        std::error_code statusError;
        const auto status = StatusOf(folder, true, statusError);
        return status && status->type != FileStatus::Type::Folder
                   ? std::make_error_code(std::errc::not_a_directory)
                   : ErrorOf(code);
    }
    do {
        const FileNameView name = item.cFileName;
        if (name != L"." && name != L"..") {
            found(item);
        }
    } while (FindNextFileW(search, &item));
    std::error_code error;
    if (GetLastError() != ERROR_NO_MORE_FILES) {
        error = LastError();
    }
    FindClose(search);
    return error;
}

} // namespace

std::error_code ListFolder(const fs::path& folder, const std::function<bool(FileNameView)>& wanted,
                           const std::function<void(FileNameView, FileStatus::Type)>& found) {
    return Search(folder, [&](const WIN32_FIND_DATAW& item) {
        const FileNameView name = item.cFileName;
        if (!wanted(name)) {
            return;
        }
        FileStatus::Type type = (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                                    ? FileStatus::Type::Folder
                                    : FileStatus::Type::Regular;
        if ((item.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            // A link or junction counts as what it leads to; a dangling one
            // as neither.
            std::error_code statusError;
            const auto status = StatusOf(folder / name, true, statusError);
            type = status ? status->type : FileStatus::Type::Other;
        } else if ((item.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0) {
            type = FileStatus::Type::Other;
        }
        found(name, type);
    });
}

std::error_code ListNames(const fs::path& folder, const std::function<void(FileNameView)>& found) {
    return Search(folder, [&](const WIN32_FIND_DATAW& item) { found(item.cFileName); });
}

bool NameStartsWith(FileNameView name, FileNameView start) {
    if (start.size() > name.size()) {
        return false;
    }
    if (start.empty()) {
        return true;
    }
    return CompareStringOrdinal(name.data(), static_cast<int>(start.size()), start.data(),
                                static_cast<int>(start.size()), TRUE) == CSTR_EQUAL;
}

} // namespace velmora
