/*
 * Builds thumbnail images of exactly the requested size. File bytes are read by offset and length
 * through the file-system layer; a buffered JPEG or any picture Qt reads is decoded with the
 * reader scaling as it goes, then stretched by Stretched; a video gets a painted film-strip
 * symbol.
 */
#include "app/ThumbnailImages.h"

#include "filesystem/FileSystem.h"
#include "platform/DialogUnits.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <limits>
#include <optional>

namespace velmora {

namespace {

// "0:42", "12:05", "1:02:03".
QString DurationText(double seconds) {
    // Rounded to whole seconds first, then split: 3723.4 gives 3723, so 1 hour, 3723 / 60 % 60 = 2
    // minutes and 3 seconds, shown as 1:02:03; 42.6 gives 0:43.
    const auto total = static_cast<long long>(std::llround(seconds));
    const long long hours = total / 3600;
    const long long minutes = total / 60 % 60;
    const long long rest = total % 60;
    if (hours > 0) {
        return QString::asprintf("%lld:%02lld:%02lld", hours, minutes, rest);
    }
    return QString::asprintf("%lld:%02lld", minutes, rest);
}

} // namespace

QImage Stretched(QImage image, QSize size) {
    // An image already at the size is returned untouched, so no needless smooth rescale is done.
    if (image.isNull() || image.size() == size) {
        return image;
    }
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage ReadStretched(QImageReader& reader, QSize size) {
    reader.setAutoTransform(false); // the stored orientation, as the file holds it
    // Checked before the scaled size is set, so a device with no readable image gives a null
    // image.
    if (!reader.canRead()) {
        return {};
    }
    // The reader scales while it decodes, whatever the proportions.
    reader.setScaledSize(size);
    // Stretched makes the result exactly `size` even when the decoder hands back another size.
    return Stretched(reader.read(), size);
}

QByteArray ReadFileBytes(const std::filesystem::path& file, std::uint64_t offset,
                         std::uint64_t length) {
    SystemFile open;
    if (OpenForReading(file, open)) {
        return {};
    }
    std::error_code error;
    const std::optional<FileStatus> status = StatusOf(open, error);
    // The subtraction size - offset is reached only once offset lies within the size, so it cannot
    // wrap: a 100-byte file at offset 90 allows 10 bytes, and a length of 20 gives empty bytes.
    // The last test keeps length within a QByteArray's range.
    if (!status || offset > status->size || length > status->size - offset ||
        length > static_cast<std::uint64_t>(std::numeric_limits<qsizetype>::max())) {
        return {};
    }
    QByteArray bytes(static_cast<qsizetype>(length), Qt::Uninitialized);
    std::uint64_t got = 0;
    // ReadAt may return fewer bytes than asked, so reading continues at offset + got until all
    // `length` bytes are in.
    while (got < length) {
        const std::size_t read = open.ReadAt(
            bytes.data() + got, static_cast<std::size_t>(length - got), offset + got, error);
        if (read == 0) {
            return {}; // the file shrank, or a read failed
        }
        got += read;
    }
    return bytes;
}

QByteArray ReadWholeFile(const std::filesystem::path& file, std::uint64_t limit) {
    std::error_code error;
    const std::optional<FileStatus> status = StatusOf(file, true, error);
    if (!status || status->type != FileStatus::Type::Regular || status->size > limit) {
        return {};
    }
    return ReadFileBytes(file, 0, status->size);
}

QImage EmbeddedPreview(const std::filesystem::path& file, std::uint64_t offset,
                       std::uint32_t length, QSize size) {
    // The length is checked before reading so that no buffer is allocated for an empty or
    // oversized preview.
    if (length == 0 || length > PreviewByteLimit) {
        return {};
    }
    QByteArray bytes = ReadFileBytes(file, offset, length);
    if (bytes.isEmpty()) {
        return {};
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    return ReadStretched(reader, size);
}

QImage VideoSymbol(double seconds, int frameWidth, int frameHeight, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(32, 32, 36));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // The film strip's perforations down both edges.
    const int hole = std::max(4, size.width() / 16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(225, 225, 225));
    for (int y = hole / 2; y + hole <= size.height(); y += 2 * hole) {
        painter.drawRoundedRect(QRectF(hole / 2.0, y, hole, hole), 1.5, 1.5);
        painter.drawRoundedRect(QRectF(size.width() - 1.5 * hole, y, hole, hole), 1.5, 1.5);
    }

    // A play sign in the middle of the frame area.
    const QPointF centre(size.width() / 2.0, size.height() * 0.4);
    const double radius = size.width() / 6.0;
    QPainterPath play;
    play.moveTo(centre + QPointF(-radius * 0.6, -radius));
    play.lineTo(centre + QPointF(radius, 0));
    play.lineTo(centre + QPointF(-radius * 0.6, radius));
    play.closeSubpath();
    painter.drawPath(play);

    QFont font = DialogFont();
    font.setPixelSize(std::max(9, size.height() / 11));
    painter.setFont(font);
    painter.setPen(QColor(240, 240, 240));
    const QRectF textArea(2.0 * hole, size.height() * 0.62, size.width() - 4.0 * hole,
                          size.height() * 0.36);
    QStringList lines;
    if (seconds > 0) {
        lines << DurationText(seconds);
    }
    if (frameWidth > 0 && frameHeight > 0) {
        lines << QStringLiteral("%1 x %2").arg(frameWidth).arg(frameHeight);
    }
    painter.drawText(textArea, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                     lines.join(QLatin1Char('\n')));
    return image;
}

} // namespace velmora
