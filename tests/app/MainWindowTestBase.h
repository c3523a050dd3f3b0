#pragma once

#include "app/CVelmoraDlg.h"
#include "harness/WindowTest.h"
#include "platform/FolderBrowseEdit.h"

// The controls every main-window test reaches through Controls().
#include <QCoreApplication>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVariant>

#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora::testing {

// Window tests of the main window: stored settings written and read directly,
// and the window opened (shown and active) on this test's own settings.
class MainWindowTest : public WindowTest {
protected:
    // Writes `value` under `name` into the settings store (the file, or the
    // registry on Windows), as an earlier run (or a damaged file) left it.
    void Store(const QString& name, const QVariant& value) const;
    // The stored value `name`, invalid when there is none.
    QVariant Stored(const QString& name) const;
    // Every stored value by its name.
    QMap<QString, QVariant> AllStored() const;
    // Makes every settings write fail: a file stands where the settings
    // folder would be created (not on Windows, whose settings are no file).
    void BlockSettingsFolder() const;

    // Creates, shows and activates the main window and waits until its
    // start-up (ending with an empty load) has completed.
    std::unique_ptr<CVelmoraDlg> OpenMainWindow();

    // Gives `field` the keyboard focus, then moves the focus on to another
    // control, as a user leaving the field does.
    static void Leave(CVelmoraDlg& window, QWidget* field);

    // Writes a camera picture named `name` into `folder` (the working folder
    // when empty), in the byte order its name length chooses; an empty date
    // leaves DateTimeOriginal out. Returns its path.
    QString Picture(const QString& name, std::string_view date, const QString& folder = {}) const;

    // Runs the window's events until its loader runs have completed, those
    // that waited for an earlier one too.
    static void WaitForLoad(CVelmoraDlg& window);
    // Loads `files` with "Add Files..." (the file dialog answered with them)
    // and waits for the load.
    void AddFiles(CVelmoraDlg& window, const QStringList& files);
    // Writes camera pictures (name, DateTimeOriginal such as "2011:05:07
    // 10:00:00") into `folder`, loads them with "Add Files..." and forgets the
    // prompts shown so far. Returns their paths.
    QStringList LoadPictures(CVelmoraDlg& window,
                             const std::vector<std::pair<QString, std::string_view>>& pictures,
                             const QString& folder);
    // Runs the window's events until its export has ended (FinishExport ran).
    static void WaitForExportEnd(CVelmoraDlg& window);
    // Runs `action` while an export worker is at work (a stand-in that copies
    // nothing), then lets the worker end and the window finish the export.
    static void WhileExporting(CVelmoraDlg& window, const std::function<void()>& action);

    // Runs `action` with the line's number (from 1) each time the status log
    // takes a new "#copy" line, while the worker waits for the window to take it.
    static void OnEachCopyLine(CVelmoraDlg& window, std::function<void(int line)> action);
};

} // namespace velmora::testing
