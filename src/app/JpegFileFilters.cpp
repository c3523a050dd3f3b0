/*
 * Builds a two-part file dialog filter: the first offers `usualName` with *.jpg only, the second a
 * *-pattern for every extension in JpegExtensions, joined by spaces.
 */
#include "app/JpegFileFilters.h"

#include "collection/PictureFileName.h"

#include <QStringList>

#include <string_view>

namespace velmora {

QString JpegFileFilters(const QString& usualName) {
    QStringList patterns;
    for (std::string_view extension : JpegExtensions) {
        patterns << QLatin1Char('*') + QString::fromLatin1(extension.data(), static_cast<qsizetype>(
                                                                                 extension.size()));
    }
    return usualName + QStringLiteral(" (*.jpg);;All JPEG Image Files (") +
           patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

} // namespace velmora
