/*
 * Builds file-dialog filter strings by turning each extension list into space-separated wildcard
 * patterns and joining the filters with ";;".
 */
#include "app/PictureFileFilters.h"

#include "collection/PictureFileName.h"

#include <QStringList>

#include <span>
#include <string_view>

namespace velmora {

namespace {

// "*.jpg *.jpeg ..." for `extensions`.
QString Patterns(std::span<const std::string_view> extensions) {
    QStringList patterns;
    for (std::string_view extension : extensions) {
        // Only a '*' is put in front, so the dot comes from the extension itself: ".jpg" gives
        // "*.jpg". The explicit size means the view need not be zero-terminated.
        patterns << QLatin1Char('*') + QString::fromLatin1(extension.data(), static_cast<qsizetype>(
                                                                                 extension.size()));
    }
    return patterns.join(QLatin1Char(' '));
}

} // namespace

QString PictureFileFilters(const QString& usualName) {
    // For a usual name "JPEG" this yields "JPEG (*.jpg);;All JPEG Image Files (...);;All Supported
    // Files (...)".
    return usualName + QStringLiteral(" (*.jpg);;All JPEG Image Files (") +
           Patterns(JpegExtensions) + QStringLiteral(");;") + AllSupportedFilesFilter();
}

QString AllSupportedFilesFilter() {
    return QStringLiteral("All Supported Files (") + Patterns(SupportedExtensions) +
           QLatin1Char(')');
}

} // namespace velmora
