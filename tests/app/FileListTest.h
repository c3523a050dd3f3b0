/*
 * Gives each test a freshly opened main window, with helpers that drive it through its own
 * controls and read back its grid, total and picture list. SetUp installs a menu presenter that
 * records every menu the grid shows and where, then answers with menuAnswer. A test sets
 * menuAnswer before a right click to pick a command. TearDown destroys the window before the base
 * fixture tears down.
 */
#pragma once

// The main window opened and idle, with helpers to load generated pictures
// through its own pickers and to act on its file list grid.

#include "MainWindowTestBase.h"
#include "harness/PlatformClicks.h"
#include "platform/GridWidget.h"
#include "support/PictureFiles.h"

#include <QDir>
#include <QTest>

#include <filesystem>
#include <string_view>
#include <vector>

namespace velmora::testing {

class FileListTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        window = OpenMainWindow();
        window->SetMenuPresenter(
            [this](const ContextMenuTable& table, QPoint point, QWidget* owner) {
                // Menus owned by any other widget are kept apart and answered with 0, so
                // menuAnswer only ever chooses grid commands.
                if (owner != &Grid()) {
                    otherMenus.push_back({table, owner});
                    return std::int32_t{0};
                }
                shownMenus.push_back(table);
                menuPoints.push_back(point);
                return menuAnswer;
            });
    }

    void TearDown() override {
        // The window is destroyed first, while everything the base fixture set up still exists.
        window.reset();
        MainWindowTest::TearDown();
    }

    void WaitForLoad() { MainWindowTest::WaitForLoad(*window); }

    void AddFiles(const QStringList& files) { MainWindowTest::AddFiles(*window, files); }

    // The queued folder answers the picker that the Browse click opens, so it must be queued
    // before the click.
    void BrowseFolder(const QString& folder) {
        prompter.QueueFolder(folder);
        QTest::mouseClick(window->Controls().browseForFolder, Qt::LeftButton);
        WaitForLoad();
    }

    GridWidget& Grid() const { return *window->Controls().grid; }

    QStringList GridColumn(int column) const {
        QStringList texts;
        // Row 0 holds the headers: an empty grid has a row count of 1, and five pictures give rows
        // 1 to 5.
        for (int row = 1; row < Grid().GetRowCount(); ++row) {
            texts << Grid().GetItemText(row, column);
        }
        return texts;
    }

    QStringList ListPaths() const {
        QStringList paths;
        for (const PictureEntry& entry : window->Pictures()) {
            paths << QString::fromStdU16String(entry.sourcePath);
        }
        return paths;
    }

    QString Total() const { return window->Controls().total->text(); }
    // Idle means Add Files is enabled again and no please-wait window remains.
    bool Idle() const {
        return window->Controls().addFiles->isEnabled() && window->PleaseWait() == nullptr;
    }

    // A right click on `row` with the events a real platform sends.
    void RightClick(int row, ContextMenuTrigger trigger = ContextMenuTrigger::OnPress) {
        RightClickAsPlatform(Grid().viewport(),
                             Grid().visualRect(Grid().Model().IndexOf(row, 1)).center(), trigger);
    }
    void LeftClick(int row) {
        QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {},
                          Grid().visualRect(Grid().Model().IndexOf(row, 1)).center());
    }

    std::unique_ptr<CVelmoraDlg> window;
    // The grid's menus as shown, and where.
    std::vector<ContextMenuTable> shownMenus;
    std::vector<QPoint> menuPoints;
    // Every other menu, with its owner.
    std::vector<std::pair<ContextMenuTable, QWidget*>> otherMenus;
    // The answer the grid's menu returns; 0 unless a test sets a command.
    std::int32_t menuAnswer = 0;
};

} // namespace velmora::testing
