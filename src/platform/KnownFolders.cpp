#include "platform/KnownFolders.h"

#include <QDir>
#include <QStandardPaths>

namespace velmora {

QString PicturesFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty()) {
        folder = QDir::homePath();
    }
    return QDir::toNativeSeparators(QDir::cleanPath(folder));
}

} // namespace velmora
