/*
 * Reads and writes a file's bytes at given offsets, and applies text edits to it. Each edit's
 * after text is written, then every edit is read back and compared. When a write fails or a
 * read-back differs, the before texts are written back.
 */
#include "export/FileEdits.h"

#include "export/CaptureTimeRewrite.h"

#include <string>

namespace velmora {

std::error_code ReadAt(const SystemFile& file, char* bytes, std::size_t size,
                       std::uint64_t offset) {
    std::size_t done = 0;
    // A read may return fewer bytes than asked, so it repeats from where it stopped: a size of 10
    // read as 6 bytes continues with 4 at offset + 6.
    while (done < size) {
        std::error_code error;
        const std::size_t count = file.ReadAt(bytes + done, size - done, offset + done, error);
        if (error) {
            return error;
        }
        // Zero bytes without an error means the file ended early; without this return the loop
        // would never end.
        if (count == 0) {
            return std::make_error_code(std::errc::io_error);
        }
        done += count;
    }
    return {};
}

std::error_code WriteAt(const SystemFile& file, std::string_view bytes, std::uint64_t offset) {
    return file.WriteAt(bytes.data(), bytes.size(), offset);
}

void RestoreEdits(const SystemFile& file, const std::vector<DateTextEdit>& edits) {
    for (const DateTextEdit& edit : edits) {
        WriteAt(file, edit.before, edit.offset);
    }
}

std::error_code WriteAndReadBack(const SystemFile& file, const std::vector<DateTextEdit>& edits) {
    for (const DateTextEdit& edit : edits) {
        if (const std::error_code error = WriteAt(file, edit.after, edit.offset)) {
            // Every edit's before bytes go back, not only those of the edits written so far.
            RestoreEdits(file, edits);
            return error;
        }
    }
    std::string check;
    for (const DateTextEdit& edit : edits) {
        check.resize(edit.after.size());
        if (const std::error_code error = ReadAt(file, check.data(), check.size(), edit.offset)) {
            return error;
        }
        if (check != edit.after) {
            RestoreEdits(file, edits);
            return CaptureTimeReadBackError();
        }
    }
    return {};
}

} // namespace velmora
