#pragma once

// What the container fuzzers do with one input: one fuzzer per walker (HEIF,
// TIFF-based RAW, CR3, RAF, video), each handing the bytes straight to its
// walker through the program's own choice of walker (ReadHeaderOfKind),
// whatever they begin with, so that the fuzzer explores the walker rather
// than the test of the kind. Shared by the fuzz targets and by the
// test that reads their kept inputs again.

#include "metadata/FileKind.h"

#include <cstddef>
#include <cstdint>

namespace velmora::fuzz {

// Reads `bytes` as a file of `kind` with that kind's walker, then uses the
// record as the program does (property listing, capture record). True when
// the walker found metadata (info.hasExif).
bool ReadContainerInput(FileKind kind, const std::uint8_t* bytes, std::size_t size);

} // namespace velmora::fuzz
