#include "app/ThumbnailPreview.h"

#include "platform/DialogUnits.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <algorithm>

namespace velmora {

namespace {

const QColor PlaceholderFill(181, 181, 221);
const QColor PlaceholderOutline(80, 80, 80);
const QColor PlaceholderText(254, 1, 1);

// Arial, 12 points bold (16 pixels at 96 DPI, like the preview's fixed
// pixel size); the generic sans-serif face where Arial is missing.
QFont PlaceholderFont() {
    return BoldArialFont(16);
}

// Draws `text` centred horizontally on `x`, its line's top at `y`.
void DrawCentredLine(QPainter& painter, int x, int y, const QString& text) {
    constexpr int HalfWidth = 1000; // wide enough for any line: nothing is clipped
    painter.drawText(QRect(x - HalfWidth, y, 2 * HalfWidth, painter.fontMetrics().height()),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, text);
}

} // namespace

QRect ThumbnailPreview::PreviewRect(const QRect& client) {
    const int right = client.x() + client.width();
    const int bottom = client.y() + client.height();
    return {right - RightOffset, bottom - BottomOffset, Width, Height};
}

void ThumbnailPreview::Paint(QPainter& painter, const QRect& client, bool shown,
                             const QString& path) {
    if (shown && !path.isEmpty()) {
        const Thumbnail& thumbnail = Lookup(path);
        if (thumbnail.outcome == Outcome::Decoded) {
            painter.drawImage(PreviewRect(client).topLeft(), thumbnail.image);
            return;
        }
        if (thumbnail.outcome == Outcome::Undecodable) {
            return; // a picture by its header that gave no image: nothing this time
        }
    }
    PaintPlaceholder(painter, client);
}

const ThumbnailPreview::Thumbnail& ThumbnailPreview::Lookup(const QString& path) {
    static const Thumbnail missing;
    const QFileInfo file(path);
    if (!file.isFile()) {
        return missing;
    }
    const QDateTime modified = file.lastModified();
    const qint64 size = file.size();
    const auto kept = std::find_if(cache.begin(), cache.end(), [&](const Thumbnail& entry) {
        return entry.path == path && entry.modified == modified && entry.size == size;
    });
    if (kept != cache.end()) {
        std::rotate(cache.begin(), kept, kept + 1); // now the most recently used
        return cache.front();
    }

    Thumbnail made{path, modified, size, Outcome::NotAPicture, {}};
    QImageReader reader(path);
    reader.setAutoTransform(false); // the stored orientation, as the file holds it
    if (reader.canRead()) {
        // The reader stretches to exactly this size, whatever the proportions.
        reader.setScaledSize(QSize(Width, Height));
        made.image = reader.read();
        made.outcome = made.image.isNull() ? Outcome::Undecodable : Outcome::Decoded;
        if (!made.image.isNull() && made.image.size() != QSize(Width, Height)) {
            made.image =
                made.image.scaled(Width, Height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
    }
    std::erase_if(cache, [&](const Thumbnail& entry) { return entry.path == path; });
    cache.push_front(std::move(made));
    if (cache.size() > CacheLimit) {
        cache.pop_back();
    }
    return cache.front();
}

void ThumbnailPreview::PaintPlaceholder(QPainter& painter, const QRect& client) {
    const QRect preview = PreviewRect(client);
    const int right = client.x() + client.width();
    const int bottom = client.y() + client.height();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(preview, PlaceholderFill);
    // A one-pixel outline of the same rectangle: its right and bottom lines
    // fall one pixel outside the fill, as a stroked rectangle does.
    painter.setPen(QPen(PlaceholderOutline, 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(preview);

    painter.setFont(PlaceholderFont());
    painter.setPen(PlaceholderText);
    DrawCentredLine(painter, right - 75, bottom - 155, QStringLiteral("Picture not"));
    DrawCentredLine(painter, right - 75, bottom - 135, QStringLiteral("Available"));
    painter.restore();
}

} // namespace velmora
