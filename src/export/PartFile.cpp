#include "export/PartFile.h"

#include "filesystem/FileSystem.h"

#include <cstdio>
#include <random>
#include <string>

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

// The name `name` as bytes when it is ASCII, as every part file's name is;
// empty otherwise.
std::string AsciiName(FileNameView name) {
    std::string bytes;
    for (const auto unit : name) {
        if (unit < 0x20 || unit > 0x7e) {
            return {};
        }
        bytes += static_cast<char>(unit);
    }
    return bytes;
}

} // namespace

PartFile::~PartFile() {
    discard();
}

void PartFile::discard() {
    if (!part.IsOpen()) {
        return;
    }
    // Removed before the lock goes, so that nobody sees an unlocked part file
    // of ours that is still in use.
    if (!committed && !location.empty()) {
        RemoveName(location);
    }
    part = SystemFile();
}

std::error_code PartFile::create(const fs::path& folder, Naming naming) {
    if (naming == Naming::UnnamedIfPossible && CanCreateUnnamedFiles()) {
        SystemFile created;
        if (!CreateUnnamedFile(folder, created)) {
            part = std::move(created);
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
        SystemFile created;
        if (const std::error_code error = CreateNewFile(candidate, created)) {
            if (error == std::errc::file_exists) {
                continue;
            }
            return error;
        }
        // Between the creation and the lock, RemoveAbandoned may have taken
        // the new file for a leftover; it then has no name any more, and a
        // new name is tried. A file system without locks leaves the file
        // unlocked, and RemoveAbandoned, which cannot lock it either, keeps it.
        LockPartFile(created, true);
        if (!HasName(created)) {
            continue;
        }
        part = std::move(created);
        committed = false;
        location = candidate;
        return {};
    }
    return std::make_error_code(std::errc::file_exists);
}

std::error_code PartFile::name(const fs::path& folder) {
    // Locked before it has a name, so that RemoveAbandoned never takes it.
    LockPartFile(part, true);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const fs::path candidate = folder / RandomName();
        const std::error_code error = LinkUnnamedFile(part, candidate);
        if (!error) {
            location = candidate;
            return {};
        }
        if (error != std::errc::file_exists) {
            return error;
        }
    }
    return std::make_error_code(std::errc::file_exists);
}

std::error_code PartFile::commit(const fs::path& target,
                                 const std::optional<FileStatus>& replacing) {
    if (!part.IsOpen()) {
        return std::make_error_code(std::errc::bad_file_descriptor);
    }
    // The disk starts writing the bytes now, while the next copy is made;
    // DiskFlush waits for them at the end. A file system that cannot start
    // early writes them then.
    if (const std::error_code error = StartWriteBack(part)) {
        return error;
    }
    // Confirmed before the file takes the target's place: a failure found
    // only by the close after a replacing rename would leave neither the old
    // file nor the new one.
    if (const std::error_code error = ConfirmWritten(part)) {
        return error;
    }
    if (const std::error_code error =
            replacing ? replace(target, *replacing) : linkWithoutReplacing(target)) {
        return error;
    }
    committed = true;
    if (const std::error_code error = close()) {
        // The system could not confirm the file: it does not stay as a copy.
        RemoveName(target);
        return error;
    }
    return {};
}

std::error_code PartFile::linkWithoutReplacing(const fs::path& target) {
    if (location.empty()) {
        return LinkUnnamedFile(part, target);
    }
    if (const std::error_code error = RenameWithoutReplacing(part, location, target)) {
        return error;
    }
    location = target;
    return {};
}

std::error_code PartFile::replace(const fs::path& target, const FileStatus& planned) {
    const fs::path given = target.parent_path();
    const fs::path folder = given.empty() ? fs::path(".") : given;
    if (location.empty()) {
        // An unnamed file gets its first name: the target's, unless a file
        // stands there already.
        const std::error_code error = LinkUnnamedFile(part, target);
        if (error != std::errc::file_exists) {
            return error;
        }
        if (const std::error_code named = name(folder)) {
            return named;
        }
    }
    if (const std::error_code error =
            RenameReplacingOnly(part, location, target, planned, folder / RandomName())) {
        return error;
    }
    location = target;
    return {};
}

std::error_code PartFile::close() {
    return part.Close();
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
    ListNames(folder, [&](FileNameView name) {
        if (IsPartFileName(AsciiName(name)) && RemoveUnlockedPartFile(folder / name)) {
            ++removed;
        }
    });
    return removed;
}

} // namespace velmora
