#pragma once

// Positional reads and writes of the small edits a capture-time rewrite makes
// in a copy: all bytes or an error, edits written, read back and put back.
//
// Any thread; calls on different files share nothing.

#include "export/DateText.h"
#include "filesystem/SystemFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <system_error>
#include <vector>

namespace velmora {

// Reads all `size` bytes at `offset` of `file`: the error of a failure, an
// I/O error when the file ends before them.
std::error_code ReadAt(const SystemFile& file, char* bytes, std::size_t size, std::uint64_t offset);

std::error_code WriteAt(const SystemFile& file, std::string_view bytes, std::uint64_t offset);

// Puts back the `before` bytes of every edit; best effort after a failure.
void RestoreEdits(const SystemFile& file, const std::vector<DateTextEdit>& edits);

// Writes the `after` bytes of every edit and reads each back; on a failure or
// a mismatch (CaptureTimeReadBackError) puts the `before` bytes back.
std::error_code WriteAndReadBack(const SystemFile& file, const std::vector<DateTextEdit>& edits);

} // namespace velmora
