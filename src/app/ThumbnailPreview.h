#pragma once

// The main window's preview of the picture chosen in the grid: the picture
// stretched to exactly 120 x 135 pixels, or a placeholder reading
// "Picture not" / "Available". The preview sits at a fixed offset from the
// bottom-right corner of the window's client area; when the window grows
// beyond its starting size, the preview grows with it (Growth), keeping its
// proportions, and the picture is stretched to the larger rectangle.
//
// What is shown depends on what the file is (by its contents): a JPEG or
// any picture Qt reads, decoded in the JPEG decoder's scaled mode, so even a
// large camera file costs a few milliseconds; a RAW file's embedded preview
// JPEG; a HEIF picture's stored thumbnail (or the picture itself when it has
// none), decoded on the ThumbnailDecoder's thread and shown once it is
// ready; a video's film symbol with its duration and frame size. The last
// few thumbnails are kept, keyed by path, modification time and size: a
// repaint of the same unchanged file decodes nothing, a file that changed on
// disk is decoded again.
//
// UI thread only.

#include "app/ThumbnailDecoder.h"

#include <QImage>
#include <QRect>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>

class QPainter;

namespace velmora {

class ThumbnailPreview {
public:
    static constexpr int Width = 120;
    static constexpr int Height = 135;
    // The preview's offsets from the right and bottom edges of the client area.
    static constexpr int RightOffset = 135;
    static constexpr int BottomOffset = 195;
    // How many decoded thumbnails are kept.
    static constexpr std::size_t CacheLimit = 8;

    // The preview rectangle for a client area `client`: left at right edge
    // - 135, top at bottom edge - 195, 120 x 135 pixels, grown by Growth to
    // the left and upwards.
    static QRect PreviewRect(const QRect& client);
    // How much the preview grows in a main window whose client area is
    // `client` in size: a third of the height the window gained beyond its
    // starting size, at the preview's proportions, and at most half the
    // width it gained. Nothing at the starting size or below it.
    static QSize Growth(QSize client);

    // `decodedLater` runs on the UI thread when a thumbnail decoded on the
    // decoder's thread is ready: the owner paints again.
    explicit ThumbnailPreview(std::function<void()> decodedLater = {});

    // Paints into the client area `client`: the thumbnail of `file` when
    // `shown` is true and the file is a picture or video it can show; the
    // placeholder when it is not (also for an empty or missing path). A file
    // that looks like a picture but cannot be decoded, and one whose decoding
    // has not finished, leave the rectangle unpainted.
    void Paint(QPainter& painter, const QRect& client, bool shown,
               const std::filesystem::path& file);

    // Forgets every kept thumbnail.
    void Clear() { cache.clear(); }

private:
    enum class Outcome { NotAPicture, Undecodable, Decoding, Decoded };

    struct Thumbnail {
        std::filesystem::path file;
        QSize size;                // the preview's, which the image is stretched to
        std::int64_t modified = 0; // nanoseconds since 1970
        std::uint64_t bytes = 0;
        Outcome outcome = Outcome::NotAPicture;
        QImage image;

        bool SameFile(const Thumbnail& other) const {
            return file == other.file && size == other.size && modified == other.modified &&
                   bytes == other.bytes;
        }
    };

    // The thumbnail of `file` at `size`, decoded now, requested from the
    // decoder or taken from the cache.
    const Thumbnail& Lookup(const std::filesystem::path& file, QSize size);
    // Starts the thumbnail of the unchanged file `made` stands for.
    void Make(Thumbnail& made);
    // Takes a decoder's image for `decoding` when it is still kept.
    void TakeDecoded(const Thumbnail& decoding, QImage image);
    static void PaintPlaceholder(QPainter& painter, const QRect& client);

    std::function<void()> decodedLater;
    std::deque<Thumbnail> cache; // most recently used first
    ThumbnailDecoder decoder;
};

} // namespace velmora
