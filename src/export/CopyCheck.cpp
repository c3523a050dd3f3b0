/*
 * Reads files back from the storage device in blocks of BlockSize, either to give one file's size
 * and SHA-256 or to check a copy against its CopyRecord. OpenForCheck refuses anything but a
 * regular file before opening it, then drops its cached pages. CheckCopy hashes each block as
 * read, then puts each edit's `before` bytes back into that block and hashes it again, so a second
 * digest rebuilds the source's bytes without a second pass.
 */
#include "export/CopyCheck.h"

#include "filesystem/FileSystem.h"
#include "filesystem/SystemFile.h"

#include <algorithm>
#include <vector>

namespace velmora {

namespace {

constexpr std::size_t BlockSize = 1 << 20;

// Opens the regular file at `path` (not through a link) for reading, with its
// cached pages dropped.
std::error_code OpenForCheck(const std::filesystem::path& path, SystemFile& file) {
    std::error_code error;
    const std::optional<FileStatus> status = StatusOf(path, false, error);
    if (error) {
        return error;
    }
    // Checked before opening, so a FIFO or device is never opened and a check never waits on it.
    if (status->type != FileStatus::Type::Regular) {
        return NotRegularFileError();
    }
    if ((error = OpenForReading(path, file))) {
        return error;
    }
    DropCachedPages(file);
    return {};
}

// Puts back the `before` bytes of every edit that overlaps the `count` bytes
// of `block`, which start at `offset` of the file. False when an edit's place
// there does not hold its `after` bytes.
bool UndoEdits(char* block, std::size_t count, std::uint64_t offset,
               const std::vector<DateTextEdit>& edits) {
    bool held = true;
    const std::uint64_t end = offset + count;
    for (const DateTextEdit& edit : edits) {
        const std::uint64_t editEnd = edit.offset + edit.after.size();
        // An edit whose texts differ in length cannot be undone in place, so it is passed over.
        if (edit.offset >= end || editEnd <= offset || edit.before.size() != edit.after.size()) {
            continue;
        }
        // For example, a block at offset 1048576 of 1048576 bytes and a 19-byte edit at 1048570
        // give from 1048576 and to 1048589: the edit's last 13 bytes lie in this block.
        const std::uint64_t from = std::max(offset, edit.offset);
        const std::uint64_t to = std::min(end, editEnd);
        for (std::uint64_t at = from; at < to; ++at) {
            char& byte = block[at - offset];
            // Each byte is still put back after a mismatch, so the source digest stays whole.
            held = held && byte == edit.after[at - edit.offset];
            byte = edit.before[at - edit.offset];
        }
    }
    return held;
}

} // namespace

FileDigest DigestOfFile(const std::filesystem::path& path) {
    FileDigest result;
    SystemFile file;
    if ((result.error = OpenForCheck(path, file))) {
        return result;
    }
    Sha256 hash;
    std::vector<char> block(BlockSize);
    for (;;) {
        const std::size_t count = file.Read(block.data(), block.size(), result.error);
        // A read error returns with the outcome still Unreadable.
        if (result.error) {
            return result;
        }
        if (count == 0) {
            break;
        }
        hash.add(block.data(), count);
        result.size += count;
    }
    result.digest = hash.finish();
    return result;
}

CopyCheck CheckCopy(const std::filesystem::path& path, const CopyRecord& record) {
    CopyCheck check;
    SystemFile file;
    if ((check.copy.error = OpenForCheck(path, file))) {
        return check;
    }
    Sha256 copyHash;
    Sha256 sourceHash; // of the bytes with the edits undone
    bool editsHeld = true;
    std::vector<char> block(BlockSize);
    for (;;) {
        const std::size_t count = file.Read(block.data(), block.size(), check.copy.error);
        if (check.copy.error) {
            return check;
        }
        if (count == 0) {
            break;
        }
        copyHash.add(block.data(), count);
        if (!record.edits.empty()) {
            // check.copy.size, not yet increased, is the block's file offset; UndoEdits comes
            // first so it runs for every block even once an edit has failed.
            editsHeld = UndoEdits(block.data(), count, check.copy.size, record.edits) && editsHeld;
            sourceHash.add(block.data(), count);
        }
        check.copy.size += count;
    }
    check.copy.digest = copyHash.finish();
    // Without edits the copy's bytes are meant to be the source's own.
    const Sha256Digest asSource = record.edits.empty() ? check.copy.digest : sourceHash.finish();
    check.outcome = check.copy.size == record.size && editsHeld && asSource == record.sourceDigest
                        ? CopyCheckOutcome::Equal
                        : CopyCheckOutcome::Differs;
    return check;
}

} // namespace velmora
