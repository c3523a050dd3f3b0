/*
 * Gives each window test a private temporary tree with config, home/Pictures and work folders.
 * SetUp points XDG_CONFIG_HOME, HOME, the user paths of QSettings and the current folder into that
 * tree, keeping the old environment values and folder. TearDown first runs pending events and
 * deletions, then puts those back. The path accessors rebuild each folder from the temporary root.
 */
#include "harness/WindowTest.h"

#include "platform/KnownFolders.h"
#include "platform/SettingsBacking.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QSettings>
#include <QWidget>

namespace velmora::testing {

void WindowTest::SetUp() {
    // A fatal failure here ends SetUp, and the test body then does not run.
    ASSERT_TRUE(root.isValid());
    const QDir base(root.path());
    ASSERT_TRUE(base.mkpath(QStringLiteral("config")));
    ASSERT_TRUE(base.mkpath(QStringLiteral("home/Pictures")));
    ASSERT_TRUE(base.mkpath(QStringLiteral("work")));

    // Saved before being overwritten so TearDown can restore them.
    previousConfigHome = qgetenv("XDG_CONFIG_HOME");
    previousHome = qgetenv("HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(base.filePath(QStringLiteral("config"))));
    qputenv("HOME", QFile::encodeName(base.filePath(QStringLiteral("home"))));
    // QSettings takes its folders from the environment once per process; point
    // it at this test's folder explicitly.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       base.filePath(QStringLiteral("config")));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       base.filePath(QStringLiteral("config")));
#ifdef _WIN32
    // Windows keeps the program's settings in the user's registry, which no
    // folder of the test's can stand in for: each test starts without them.
    OpenUserSettings()->clear();
    // Nor does the shell's Pictures folder follow HOME.
    UseHomeFolderForTests(base.filePath(QStringLiteral("home")));
#endif

    // Saved so TearDown can return to it; while the test runs, relative paths resolve under work.
    previousFolder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(base.filePath(QStringLiteral("work"))));
}

void WindowTest::TearDown() {
    // Runs pending events and deferred deletes before the environment and current folder are
    // restored, so whatever they do still happens inside the test's tree.
    ProcessEvents();
    QDir::setCurrent(previousFolder);
    qputenv("XDG_CONFIG_HOME", previousConfigHome);
    qputenv("HOME", previousHome);
#ifdef _WIN32
    UseHomeFolderForTests(QString());
#endif
}

QString WindowTest::ConfigHome() const {
    return QDir::toNativeSeparators(QDir(root.path()).filePath(QStringLiteral("config")));
}

QString WindowTest::HomePath() const {
    return QDir::toNativeSeparators(QDir(root.path()).filePath(QStringLiteral("home")));
}

QString WindowTest::PicturesPath() const {
    return QDir::toNativeSeparators(QDir(root.path()).filePath(QStringLiteral("home/Pictures")));
}

QString WindowTest::WorkFolder() const {
    return QDir::toNativeSeparators(QDir(root.path()).filePath(QStringLiteral("work")));
}

QString WindowTest::SettingsFile() const {
    return QDir(ConfigHome()).filePath(QStringLiteral("Tarnwick/Velmora.conf"));
}

QString WindowTest::MakeFolder(const QString& relative) const {
    QDir work(WorkFolder());
    // This is only a non-fatal expectation: the path is returned even if mkpath failed.
    EXPECT_TRUE(work.mkpath(relative));
    return QDir::toNativeSeparators(work.filePath(relative));
}

void WindowTest::ProcessEvents() {
    QCoreApplication::sendPostedEvents();
    // Deferred deletes from deleteLater are delivered only when asked for by type, so they get
    // their own call; processEvents then handles what is still pending.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

QString RenderToPng(QWidget& window, const QString& name) {
    // The environment variable wins; otherwise the folder compiled in as
    // VELMORA_DEFAULT_RENDER_DIR is used.
    QString folder = qEnvironmentVariable("VELMORA_RENDER_DIR");
    if (folder.isEmpty()) {
        folder = QStringLiteral(VELMORA_DEFAULT_RENDER_DIR);
    }
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    // A failed save fails the test, but the path is still returned.
    EXPECT_TRUE(window.grab().save(path)) << path.toStdString();
    return path;
}

} // namespace velmora::testing
