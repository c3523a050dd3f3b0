#include "platform/KnownFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace velmora {

QString PicturesFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty()) {
        folder = QDir::homePath();
    }
    return QDir::toNativeSeparators(QDir::cleanPath(folder));
}

QString DefaultDestinationFolder() {
    const QString pictures = PicturesFolder();
    if (QFileInfo(pictures).isDir()) {
        return pictures;
    }
    return QDir::toNativeSeparators(QDir::cleanPath(QDir::homePath()));
}

} // namespace velmora
