/*
 * Resolves the Pictures and home folders, either from the system or, once UseHomeFolderForTests
 * has set TestHome, from that test folder.
 */
#include "platform/KnownFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace velmora {

namespace {

QString& TestHome() {
    static QString home;
    return home;
}

QString HomeFolder() {
    return TestHome().isEmpty() ? QDir::homePath() : TestHome();
}

} // namespace

QString PicturesFolder() {
    QString folder = TestHome().isEmpty()
                         ? QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)
                         : QDir(TestHome()).filePath(QStringLiteral("Pictures"));
    // An empty location from the system falls back to home. cleanPath also drops any trailing
    // separator.
    if (folder.isEmpty()) {
        folder = HomeFolder();
    }
    return QDir::toNativeSeparators(QDir::cleanPath(folder));
}

QString DefaultDestinationFolder() {
    const QString pictures = PicturesFolder();
    // isDir is false both for a missing path and for a file of that name, and both fall back to
    // home.
    if (QFileInfo(pictures).isDir()) {
        return pictures;
    }
    return QDir::toNativeSeparators(QDir::cleanPath(HomeFolder()));
}

void UseHomeFolderForTests(const QString& home) {
    TestHome() = home;
}

} // namespace velmora
