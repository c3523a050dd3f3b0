#include "MainWindowTestBase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTest>

namespace velmora::testing {

void MainWindowTest::Store(const QString& name, const QVariant& value) const {
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    settings.setValue(name, value);
    settings.sync();
    ASSERT_EQ(settings.status(), QSettings::NoError);
}

QVariant MainWindowTest::Stored(const QString& name) const {
    if (!QFile::exists(SettingsFile())) {
        return {};
    }
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    return settings.value(name);
}

void MainWindowTest::BlockSettingsFolder() const {
    QFile blocker(QDir(ConfigHome()).filePath(QStringLiteral("Tarnwick")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
}

std::unique_ptr<CVelmoraDlg> MainWindowTest::OpenMainWindow() {
    auto window = std::make_unique<CVelmoraDlg>(prompter);
    window->show();
    QApplication::setActiveWindow(window.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ProcessEvents();
    return window;
}

void MainWindowTest::Leave(CVelmoraDlg& window, QWidget* field) {
    field->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(field->hasFocus());
    QWidget* other = window.Controls().addFiles;
    if (other == field || !other->isEnabled()) {
        other = window.Controls().exit;
    }
    other->setFocus(Qt::TabFocusReason);
}

} // namespace velmora::testing
