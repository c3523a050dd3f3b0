#include "app/ThumbnailPreview.h"

#include "app/MainDialogControls.h"
#include "app/ThumbnailImages.h"
#include "filesystem/FileSystem.h"
#include "metadata/PictureHeader.h"
#include "platform/DialogUnits.h"
#include "platform/HeifThumbnail.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <optional>
#include <utility>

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
    const QSize growth = Growth(client.size());
    return {right - RightOffset - growth.width(), bottom - BottomOffset - growth.height(),
            Width + growth.width(), Height + growth.height()};
}

QSize ThumbnailPreview::Growth(QSize client) {
    const QSize start = DialogSize(MainDialogWidthUnits, MainDialogHeightUnits);
    const int wider = std::max(0, client.width() - start.width());
    const int taller = std::max(0, client.height() - start.height());
    int height = taller / 3;
    int width = height * Width / Height;
    if (width > wider / 2) {
        width = wider / 2;
        height = width * Height / Width;
    }
    return {width, height};
}

ThumbnailPreview::ThumbnailPreview(std::function<void()> onDecodedLater)
    : decodedLater(std::move(onDecodedLater)) {}

void ThumbnailPreview::Paint(QPainter& painter, const QRect& client, bool shown,
                             const std::filesystem::path& file) {
    if (shown && !file.empty()) {
        const QRect preview = PreviewRect(client);
        const Thumbnail& thumbnail = Lookup(file, preview.size());
        if (thumbnail.outcome == Outcome::Decoded) {
            painter.drawImage(preview.topLeft(), thumbnail.image);
            return;
        }
        if (thumbnail.outcome == Outcome::Undecodable || thumbnail.outcome == Outcome::Decoding) {
            return; // a picture by its header that gave no image (yet): nothing this time
        }
    }
    PaintPlaceholder(painter, client);
}

const ThumbnailPreview::Thumbnail& ThumbnailPreview::Lookup(const std::filesystem::path& file,
                                                            QSize size) {
    static const Thumbnail missing;
    // One look at the file on every paint: whether it is there, and whether
    // it changed since its thumbnail was made.
    std::error_code error;
    const std::optional<FileStatus> status = StatusOf(file, true, error);
    if (!status || status->type != FileStatus::Type::Regular) {
        return missing;
    }
    Thumbnail made{file, size, status->modified, status->size, Outcome::NotAPicture, {}};
    const auto kept = std::find_if(cache.begin(), cache.end(),
                                   [&](const Thumbnail& entry) { return entry.SameFile(made); });
    if (kept != cache.end()) {
        std::rotate(cache.begin(), kept, kept + 1); // now the most recently used
        return cache.front();
    }

    Make(made);
    std::erase_if(cache, [&](const Thumbnail& entry) {
        return entry.file == file && entry.size == size; // an older state of the file
    });
    cache.push_front(std::move(made));
    if (cache.size() > CacheLimit) {
        cache.pop_back();
    }
    return cache.front();
}

void ThumbnailPreview::Make(Thumbnail& made) {
    const QSize size = made.size;
    ExifInfo info{};
    ReadPictureHeader(made.file, info);
    switch (info.kind) {
    case FileKind::Heif:
        // Only the latest request is answered: one still waiting never will be.
        std::erase_if(cache,
                      [](const Thumbnail& entry) { return entry.outcome == Outcome::Decoding; });
        made.outcome = Outcome::Decoding;
        decoder.request(
            [file = made.file, size] { return Stretched(DecodeHeifThumbnail(file), size); },
            [this, decoding = made](QImage image) { TakeDecoded(decoding, std::move(image)); });
        return;
    case FileKind::TiffRaw:
    case FileKind::Cr3:
    case FileKind::Raf:
        if (info.previewLength == 0) {
            return; // nothing to show: the placeholder
        }
        made.image = EmbeddedPreview(made.file, info.previewOffset, info.previewLength, size);
        break;
    case FileKind::Video:
        made.image = VideoSymbol(info.duration, info.width, info.height, size);
        break;
    case FileKind::Jpeg:
    case FileKind::Unknown: {
        // Any picture Qt reads, by its contents. The bytes come through the
        // file-system seam: the file's name may be any bytes, which a text
        // for Qt could not name.
        QByteArray bytes = ReadWholeFile(made.file, PictureByteLimit);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        if (bytes.isEmpty() || !reader.canRead()) {
            return;
        }
        made.image = ReadStretched(reader, size);
        break;
    }
    }
    made.outcome = made.image.isNull() ? Outcome::Undecodable : Outcome::Decoded;
}

void ThumbnailPreview::TakeDecoded(const Thumbnail& decoding, QImage image) {
    const auto kept = std::find_if(cache.begin(), cache.end(), [&](const Thumbnail& entry) {
        return entry.SameFile(decoding) && entry.outcome == Outcome::Decoding;
    });
    if (kept == cache.end()) {
        return; // forgotten meanwhile, or the file changed: the next paint asks again
    }
    kept->outcome = image.isNull() ? Outcome::Undecodable : Outcome::Decoded;
    kept->image = std::move(image);
    if (decodedLater) {
        decodedLater();
    }
}

void ThumbnailPreview::PaintPlaceholder(QPainter& painter, const QRect& client) {
    const QRect preview = PreviewRect(client);
    const QSize growth = Growth(client.size());
    // The two lines stand where they stand at the starting size, moved with
    // the preview's centre.
    const int right = client.x() + client.width() - growth.width() / 2;
    const int bottom = client.y() + client.height() - growth.height() / 2;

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
