#include "export/PartFile.h"

#include "export/SystemError.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view NameStart = ".velmora-";
constexpr std::string_view NameEnd = ".part";
constexpr std::size_t NameDigits = 16;

// A name that no other file in the folder is likely to have; short, so that
// it fits wherever the target's own name fits.
std::string RandomName() {
    thread_local std::mt19937_64 generator{std::random_device{}()};
    char digits[NameDigits + 1];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(generator()));
    return std::string(NameStart) + digits + std::string(NameEnd);
}

// Takes the exclusive lock of `file`, waiting for it when `wait` is set.
bool Lock(int file, bool wait) {
    int result = 0;
    do {
        result = ::flock(file, wait ? LOCK_EX : LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

// Unnamed files are named through their descriptor's entry in /proc: linking
// one by its descriptor alone takes a privilege the program does not have.
bool CanNameUnnamedFiles() {
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

std::string DescriptorPath(int file) {
    return "/proc/self/fd/" + std::to_string(file);
}

} // namespace

PartFile::~PartFile() {
    discard();
}

void PartFile::discard() {
    if (file < 0) {
        return;
    }
    // Removed before the lock goes, so that nobody sees an unlocked part file
    // of ours that is still in use.
    if (!committed && !location.empty()) {
        ::unlink(location.c_str());
    }
    ::close(file);
    file = -1;
}

std::error_code PartFile::create(const fs::path& folder, Naming naming) {
    if (naming == Naming::UnnamedIfPossible && CanNameUnnamedFiles()) {
        const int created =
            ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (created >= 0) {
            file = created;
            committed = false;
            location.clear();
            return {};
        }
        // A file system without unnamed files; any other reason the named
        // file meets again and reports.
    }
    return createNamed(folder);
}

std::error_code PartFile::createNamed(const fs::path& folder) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const fs::path candidate = folder / RandomName();
        const int created =
            ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (created < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return LastSystemError();
        }
        // Between the creation and the lock, RemoveAbandoned may have taken
        // the new file for a leftover; it then is no longer linked, and a new
        // name is tried. A file system without locks leaves the file
        // unlocked, and RemoveAbandoned, which cannot lock it either, keeps it.
        Lock(created, true);
        struct ::stat status {};
        if (::fstat(created, &status) != 0 || status.st_nlink == 0) {
            ::close(created);
            continue;
        }
        file = created;
        committed = false;
        location = candidate;
        return {};
    }
    return std::make_error_code(std::errc::file_exists);
}

std::error_code PartFile::name(const fs::path& folder) {
    // Locked before it has a name, so that RemoveAbandoned never takes it.
    Lock(file, true);
    const std::string unnamed = DescriptorPath(file);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const fs::path candidate = folder / RandomName();
        if (::linkat(AT_FDCWD, unnamed.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) ==
            0) {
            location = candidate;
            return {};
        }
        if (errno != EEXIST) {
            return LastSystemError();
        }
    }
    return std::make_error_code(std::errc::file_exists);
}

std::error_code PartFile::commit(const fs::path& target, Existing existing) {
    if (file < 0) {
        return std::make_error_code(std::errc::bad_file_descriptor);
    }
    // The disk starts writing the bytes now, while the next copy is made;
    // DiskFlush waits for them at the end. A file system that cannot start
    // early writes them then.
    if (::sync_file_range(file, 0, 0, SYNC_FILE_RANGE_WRITE) != 0 && errno != EINVAL &&
        errno != ESPIPE && errno != ENOSYS && errno != EOPNOTSUPP) {
        return LastSystemError();
    }
    if (const std::error_code error =
            existing == Existing::Keep ? linkWithoutReplacing(target) : replace(target)) {
        return error;
    }
    committed = true;
    if (const std::error_code error = close()) {
        // The system could not confirm the file: it does not stay as a copy.
        ::unlink(target.c_str());
        return error;
    }
    return {};
}

std::error_code PartFile::linkWithoutReplacing(const fs::path& target) {
    if (location.empty()) {
        if (::linkat(AT_FDCWD, DescriptorPath(file).c_str(), AT_FDCWD, target.c_str(),
                     AT_SYMLINK_FOLLOW) != 0) {
            return LastSystemError();
        }
        return {};
    }
    if (::renameat2(AT_FDCWD, location.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
        location = target;
        return {};
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        return LastSystemError();
    }
    // A file system that cannot rename without replacing: a second link,
    // which the system refuses where a name exists, then the part name goes.
    if (::link(location.c_str(), target.c_str()) == 0) {
        ::unlink(location.c_str());
        location = target;
        return {};
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) {
        return LastSystemError();
    }
    // Neither (no such file system is known to be in use): the name is looked
    // at right before the rename, the best that is left.
    struct ::stat existing {};
    if (::lstat(target.c_str(), &existing) == 0) {
        return std::make_error_code(std::errc::file_exists);
    }
    if (::rename(location.c_str(), target.c_str()) != 0) {
        return LastSystemError();
    }
    location = target;
    return {};
}

std::error_code PartFile::replace(const fs::path& target) {
    if (location.empty()) {
        // An unnamed file gets its first name: the target's, unless a file
        // stands there already.
        if (::linkat(AT_FDCWD, DescriptorPath(file).c_str(), AT_FDCWD, target.c_str(),
                     AT_SYMLINK_FOLLOW) == 0) {
            return {};
        }
        if (errno != EEXIST) {
            return LastSystemError();
        }
        const fs::path folder = target.parent_path();
        if (const std::error_code error = name(folder.empty() ? fs::path(".") : folder)) {
            return error;
        }
    }
    // A file that stands at the target is swapped with the part file and then
    // removed under the part file's name: as atomic as a rename over it, but
    // without the flush of the new file's data that ext4 adds to a rename over
    // an existing file, which made replacing earlier copies twice as slow as
    // writing new ones. Where the file system cannot swap, a rename does it.
    struct ::stat existing {};
    if (::lstat(target.c_str(), &existing) == 0 && !S_ISDIR(existing.st_mode)) {
        if (::renameat2(AT_FDCWD, location.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) ==
            0) {
            ::unlink(location.c_str());
            location = target;
            return {};
        }
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != ENOENT) {
            return LastSystemError();
        }
    }
    if (::rename(location.c_str(), target.c_str()) != 0) {
        return LastSystemError();
    }
    location = target;
    return {};
}

std::error_code PartFile::close() {
    const int closing = file;
    file = -1;
    // A close that reports an error has still released the descriptor.
    if (::close(closing) != 0 && errno != EINTR) {
        return LastSystemError();
    }
    return {};
}

bool PartFile::IsPartFileName(std::string_view name) {
    if (name.size() != NameStart.size() + NameDigits + NameEnd.size() ||
        !name.starts_with(NameStart) || !name.ends_with(NameEnd)) {
        return false;
    }
    for (const char c : name.substr(NameStart.size(), NameDigits)) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

int PartFile::RemoveAbandoned(const fs::path& folder) {
    int removed = 0;
    std::error_code error;
    fs::directory_iterator item(folder, error);
    for (; !error && item != fs::directory_iterator(); item.increment(error)) {
        const fs::path path = item->path();
        if (!IsPartFileName(path.filename().native())) {
            continue;
        }
        const int opened = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (opened < 0) {
            continue;
        }
        struct ::stat held {};
        struct ::stat named {};
        // Locked by nobody, and the name still leads to the very file whose
        // lock is held: a writer that renamed or removed its file under the
        // lock has left, and a name taken anew since belongs to a new file.
        if (::fstat(opened, &held) == 0 && S_ISREG(held.st_mode) && Lock(opened, false) &&
            ::lstat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
            named.st_ino == held.st_ino && ::unlink(path.c_str()) == 0) {
            ++removed;
        }
        ::close(opened);
    }
    return removed;
}

} // namespace velmora
