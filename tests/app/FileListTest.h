#pragma once

// The main window opened and idle, with helpers to load generated pictures
// through its own pickers and to act on its file list grid.

#include "MainWindowTestBase.h"
#include "platform/GridWidget.h"
#include "support/PictureFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>

#include <filesystem>
#include <string_view>
#include <vector>

namespace velmora::testing {

// Waits for the loader's pause and the window's work, then for the completion.
constexpr int LoadTimeoutMs = 20000;

class FileListTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        window = OpenMainWindow();
        WaitForLoad();
        window->showContextMenu = [this](const ContextMenuTable& table, QPoint, QWidget* owner) {
            EXPECT_EQ(owner, &Grid());
            shownMenus.push_back(table);
            return menuAnswer;
        };
    }

    void TearDown() override {
        window.reset();
        MainWindowTest::TearDown();
    }

    // Runs the window's events until the current loader run has completed.
    void WaitForLoad() {
        QElapsedTimer timer;
        timer.start();
        while (window->loaderRunning && timer.elapsed() < LoadTimeoutMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        ProcessEvents();
        ASSERT_FALSE(window->loaderRunning) << "the load did not complete";
    }

    // Writes a camera picture named `name` into `folder` (the working folder
    // when empty); an empty date leaves DateTimeOriginal out.
    QString Picture(const QString& name, std::string_view date, const QString& folder = {}) {
        const std::filesystem::path where =
            (folder.isEmpty() ? WorkFolder() : folder).toStdU16String();
        const auto order =
            name.size() % 2 == 0 ? fixture::ByteOrder::Intel : fixture::ByteOrder::Motorola;
        return QString::fromStdU16String(
            fixture::WritePicture(where, name.toStdString(), date, order).u16string());
    }

    void AddFiles(const QStringList& files) {
        prompter.QueueFilesToOpen(files);
        QTest::mouseClick(window->Controls().addFiles, Qt::LeftButton);
        WaitForLoad();
    }

    void BrowseFolder(const QString& folder) {
        prompter.QueueFolder(folder);
        QTest::mouseClick(window->Controls().browseForFolder, Qt::LeftButton);
        WaitForLoad();
    }

    GridWidget& Grid() const { return *window->Controls().grid; }

    QStringList GridColumn(int column) const {
        QStringList texts;
        for (int row = 1; row < Grid().GetRowCount(); ++row) {
            texts << Grid().GetItemText(row, column);
        }
        return texts;
    }

    QStringList ListPaths() const {
        QStringList paths;
        for (const PictureEntry& entry : window->pictureList) {
            paths << QString::fromStdU16String(entry.sourcePath);
        }
        return paths;
    }

    QString Total() const { return window->Controls().total->text(); }
    bool Idle() const {
        return window->Controls().addFiles->isEnabled() && window->PleaseWait() == nullptr;
    }

    void RightClick(int row) {
        QTest::mouseClick(Grid().viewport(), Qt::RightButton, {},
                          Grid().visualRect(Grid().Model().IndexOf(row, 1)).center());
    }
    void LeftClick(int row) {
        QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {},
                          Grid().visualRect(Grid().Model().IndexOf(row, 1)).center());
    }

    std::unique_ptr<CVelmoraDlg> window;
    std::vector<ContextMenuTable> shownMenus;
    std::int32_t menuAnswer = 0;
};

} // namespace velmora::testing
