/*
 * Gathers the built-in PNG pictures, one per listed pixel size, into a single multi-size icon.
 */
#include "app/ApplicationIcon.h"

#include <QSize>
#include <QString>

namespace velmora {

QIcon ApplicationIcon() {
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/velmora/velmora-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

} // namespace velmora
