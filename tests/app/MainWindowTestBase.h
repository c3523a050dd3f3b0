#pragma once

#include "app/CVelmoraDlg.h"
#include "harness/WindowTest.h"
#include "platform/FolderBrowseEdit.h"

// The controls every main-window test reaches through Controls().
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVariant>

#include <memory>

namespace velmora::testing {

// Window tests of the main window: stored settings written and read directly,
// and the window opened (shown and active) on this test's own settings.
class MainWindowTest : public WindowTest {
protected:
    // Writes `value` under `name` into the settings file, as an earlier run
    // (or a damaged file) left it.
    void Store(const QString& name, const QVariant& value) const;
    // The stored value `name`, invalid when there is none.
    QVariant Stored(const QString& name) const;
    // Makes every settings write fail: a file stands where the settings
    // folder would be created.
    void BlockSettingsFolder() const;

    // Creates, shows and activates the main window and runs its queued start-up
    // messages.
    std::unique_ptr<CVelmoraDlg> OpenMainWindow();

    // Gives `field` the keyboard focus, then moves the focus on to another
    // control, as a user leaving the field does.
    static void Leave(CVelmoraDlg& window, QWidget* field);
};

} // namespace velmora::testing
