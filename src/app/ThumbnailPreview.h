#pragma once

// The main window's preview of the picture chosen in the grid: the picture
// stretched to exactly 120 x 135 pixels, or a placeholder reading
// "Picture not" / "Available". The preview sits at a fixed offset from the
// bottom-right corner of the window's client area.
//
// Decoding uses the JPEG decoder's scaled mode, so even a large camera file
// costs a few milliseconds, and the last few thumbnails are kept, keyed by
// path, modification time and size: a repaint of the same unchanged file
// decodes nothing, a file that changed on disk is decoded again.
//
// UI thread only.

#include <QDateTime>
#include <QImage>
#include <QRect>
#include <QString>

#include <deque>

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
    // - 135, top at bottom edge - 195, 120 x 135 pixels.
    static QRect PreviewRect(const QRect& client);

    // Paints into the client area `client`: the thumbnail of `path` when
    // `shown` is true and the file is a picture Qt can read; the placeholder
    // when it is not (also for an empty or missing path). A file that looks
    // like a picture but cannot be decoded leaves the rectangle unpainted.
    void Paint(QPainter& painter, const QRect& client, bool shown, const QString& path);

    // Forgets every kept thumbnail.
    void Clear() { cache.clear(); }

private:
    enum class Outcome { NotAPicture, Undecodable, Decoded };

    struct Thumbnail {
        QString path;
        QDateTime modified;
        qint64 size = 0;
        Outcome outcome = Outcome::NotAPicture;
        QImage image;
    };

    // The thumbnail of `path`, decoded now or taken from the cache.
    const Thumbnail& Lookup(const QString& path);
    static void PaintPlaceholder(QPainter& painter, const QRect& client);

    std::deque<Thumbnail> cache; // most recently used first
};

} // namespace velmora
