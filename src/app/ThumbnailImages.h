#pragma once

// The thumbnail images of the kinds of file Velmora loads, each stretched to
// exactly the preview's size: a picture Qt reads, the embedded preview JPEG
// of a RAW file, and the film symbol of a video.
//
// Any thread: they touch no widget and no shared state.

#include <QImage>
#include <QSize>

#include <cstdint>
#include <filesystem>

class QImageReader;

namespace velmora {

// The largest embedded preview that is read for a thumbnail.
inline constexpr std::uint32_t PreviewByteLimit = 64u << 20;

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
