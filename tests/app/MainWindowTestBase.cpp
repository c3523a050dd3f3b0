/*
 * Implements the main-window fixture's helpers. They read and write the user settings store
 * directly. They open the window and wait for its loader and export runs by pumping the event loop
 * under deadlines. They write generated pictures and load them through the Add Files button,
 * answering the file dialog from the prompter's queue. They also hook test code into an export
 * worker's run or into each copy line that reaches the status log. Queued answers must be in place
 * before the click that asks, and LoadPictures clears the prompts it caused so later counts start
 * from zero.
 */
#include "MainWindowTestBase.h"

#include "export/ExportSignals.h"
#include "platform/SettingsBacking.h"
#include "support/PictureFiles.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

namespace velmora::testing {

void MainWindowTest::Store(const QString& name, const QVariant& value) const {
    const std::unique_ptr<QSettings> settings = OpenUserSettings();
    settings->setValue(name, value);
    // Flushes to the store now, so status() reports a failed write instead of it being lost later.
    settings->sync();
    ASSERT_EQ(settings->status(), QSettings::NoError);
}

QVariant MainWindowTest::Stored(const QString& name) const {
    const std::unique_ptr<QSettings> settings = OpenUserSettings();
    // A store that does not exist yields an invalid QVariant without reading `name`.
    return UserSettingsExist(*settings) ? settings->value(name) : QVariant();
}

QMap<QString, QVariant> MainWindowTest::AllStored() const {
    const std::unique_ptr<QSettings> settings = OpenUserSettings();
    QMap<QString, QVariant> values;
    // allKeys also lists keys inside groups, in the "group/key" form, so nested values appear in
    // the map too.
    for (const QString& key : settings->allKeys()) {
        values.insert(key, settings->value(key));
    }
    return values;
}

void MainWindowTest::BlockSettingsFolder() const {
    // Opening a plain file for writing creates it under the settings folder's name, so the folder
    // cannot be created there afterwards.
    QFile blocker(QDir(ConfigHome()).filePath(QStringLiteral("Tarnwick")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
}

std::unique_ptr<CVelmoraDlg> MainWindowTest::OpenMainWindow() {
    // Built on the fixture's prompter, so every dialog the window asks for is answered from its
    // queue and recorded in Shown().
    auto window = std::make_unique<CVelmoraDlg>(prompter);
    window->show();
    // Activated and waited for, because key clicks and focus changes in the tests need an active
    // window; a failure is reported but the window is still returned.
    QApplication::setActiveWindow(window.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Start-up ends with the completion of an empty loader run, which the
    // loader thread posts when it gets to it.
    WaitForLoad(*window);
    return window;
}

void MainWindowTest::Leave(CVelmoraDlg& window, QWidget* field) {
    // Tab focus is given as the keyboard would, and the assertion catches a field that refuses
    // focus.
    field->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(field->hasFocus());
    QWidget* other = window.Controls().addFiles;
    // Add Files receives the focus unless it is the field itself or is disabled, as during a load;
    // Exit is used then.
    if (other == field || !other->isEnabled()) {
        other = window.Controls().exit;
    }
    other->setFocus(Qt::TabFocusReason);
}

QString MainWindowTest::Picture(const QString& name, std::string_view date,
                                const QString& folder) const {
    // An empty `folder` means the fixture's working folder.
    const std::filesystem::path where = (folder.isEmpty() ? WorkFolder() : folder).toStdU16String();
    // The parity of the name length picks the byte order: "a.jpg" has 5 characters and is written
    // Motorola, while "ab.jpg" has 6 and is written Intel.
    const auto order =
        name.size() % 2 == 0 ? fixture::ByteOrder::Intel : fixture::ByteOrder::Motorola;
    return QString::fromStdU16String(
        fixture::WritePicture(where, name.toStdString(), date, order).u16string());
}

void MainWindowTest::WaitForLoad(CVelmoraDlg& window) {
    // Long enough for the loader's pause after every picture and the window's work.
    QDeadlineTimer deadline(std::chrono::seconds(20));
    do {
        while (window.Loading().IsRunning() && !deadline.hasExpired()) {
            // Events are handled in 5 ms slices so the loader's posted completion can reach the
            // window.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        // The events left may start a load that waited for this one's end.
        ProcessEvents();
    } while (window.Loading().IsRunning() && !deadline.hasExpired());
    // Fails the calling test when the deadline ended the wait with a load still running.
    ASSERT_FALSE(window.Loading().IsRunning()) << "the load did not complete";
}

void MainWindowTest::AddFiles(CVelmoraDlg& window, const QStringList& files) {
    // Queued before the click, because the click asks the prompter for files at once.
    prompter.QueueFilesToOpen(files);
    QTest::mouseClick(window.Controls().addFiles, Qt::LeftButton);
    WaitForLoad(window);
}

QStringList
MainWindowTest::LoadPictures(CVelmoraDlg& window,
                             const std::vector<std::pair<QString, std::string_view>>& pictures,
                             const QString& folder) {
    QStringList paths;
    for (const auto& [name, dateTime] : pictures) {
        paths << Picture(name, dateTime, folder);
    }
    AddFiles(window, paths);
    // The prompts caused by the load are forgotten, so a test counts only the ones its own actions
    // show.
    prompter.ClearShown();
    return paths;
}

void MainWindowTest::WaitForExportEnd(CVelmoraDlg& window) {
    // The export gets a longer limit than a load.
    QDeadlineTimer deadline(std::chrono::seconds(30));
    while (window.ExportInProgress() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // Events posted while the export finished are handled too before the state is checked.
    ProcessEvents();
    ASSERT_FALSE(window.ExportInProgress()) << "the export did not end";
}

void MainWindowTest::WhileExporting(CVelmoraDlg& window, const std::function<void()>& action) {
    std::atomic<bool> release{false};
    // The window's export worker is replaced by one that spins until `release` is set, so the
    // export stays in progress while `action` runs.
    window.Exporting().StartWorkerWith([&release, &window](ExportSignals&) {
        while (!release) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Reports the end as a finishing worker would, so the window runs its normal completion.
        window.Messages().ExportFinished(); // as a worker ends
    });
    action();
    // Released only after `action` has returned; WaitForExportEnd then pumps events until the
    // window has ended the export.
    release = true;
    WaitForExportEnd(window);
}

void MainWindowTest::OnEachCopyLine(CVelmoraDlg& window, std::function<void(int line)> action) {
    // The worker waits at each of its lines until the window has handled it.
    window.Dispatcher().CopyTextOfCrossThreadSends(UM_APPEND_LOG, false);
    // Shared with the connected lambda, which outlives this call, to remember how many "#copy"
    // lines were already handled.
    auto shownLines = std::make_shared<int>(0);
    QObject::connect(&window.Log(), &StatusLog::TextAppended, &window,
                     [&window, shownLines, action = std::move(action)] {
                         // Counted over the whole log text, so one TextAppended carrying several
                         // lines still yields every number: with 1 shown and 3 counted, `action`
                         // runs with 2 and then 3.
                         const int lines =
                             static_cast<int>(window.StatusLog().count(QStringLiteral("#copy")));
                         while (*shownLines < lines) {
                             action(++*shownLines);
                         }
                     });
}

} // namespace velmora::testing
