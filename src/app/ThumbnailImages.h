#pragma once

// The thumbnail images of the kinds of file Velmora loads, each stretched to
// exactly the preview's size: a picture Qt reads, the embedded preview JPEG
// of a RAW file, and the film symbol of a video.
//
// Any thread: they touch no widget and no shared state.

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <cstdint>
#include <filesystem>

class QImageReader;

namespace velmora {

// The largest embedded preview that is read for a thumbnail.
inline constexpr std::uint32_t PreviewByteLimit = 64u << 20;
// The largest whole picture file that is read for a thumbnail.
inline constexpr std::uint64_t PictureByteLimit = std::uint64_t{256} << 20;

// The `length` bytes at `offset` in the regular file at `file`, read through
// the file-system seam (so a name of any bytes opens, and a FIFO never blocks);
// empty when the file cannot be opened or read, or ends before them.
QByteArray ReadFileBytes(const std::filesystem::path& file, std::uint64_t offset,
                         std::uint64_t length);

// The whole regular file at `file` (ReadFileBytes); empty when it cannot be
// read or is larger than `limit`.
QByteArray ReadWholeFile(const std::filesystem::path& file, std::uint64_t limit);

// `image` stretched to `size` whatever its proportions; a null image stays null.
QImage Stretched(QImage image, QSize size);

// What `reader` decodes, scaled by the decoder to `size` as it reads (JPEG's
// scaled mode) and stretched to it; a null image when it decodes nothing.
QImage ReadStretched(QImageReader& reader, QSize size);

// The JPEG of `length` bytes at `offset` in `file` (a RAW file's embedded
// preview), decoded and stretched to `size`; a null image when it cannot be
// read (also past the file's end, or longer than PreviewByteLimit) or
// decoded.
QImage EmbeddedPreview(const std::filesystem::path& file, std::uint64_t offset,
                       std::uint32_t length, QSize size);

// A video's symbol of `size`: a film strip with the duration ("0:42",
// "1:02:03"; left out when `seconds` is 0) and the frame size
// ("1920 x 1080"; left out when unknown).
QImage VideoSymbol(double seconds, int frameWidth, int frameHeight, QSize size);

} // namespace velmora
