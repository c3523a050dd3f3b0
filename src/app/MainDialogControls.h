#pragma once

// The controls of the main window, laid out as its dialog template gives them:
// every control at its position and size in dialog units, with its text, its
// identifier (platform/ControlIds.h) and its tooltip.

#include "app/ResourceIds.h"

#include <array>

class QCheckBox;
class QDialog;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QWidget;

namespace velmora {

class FolderBrowseEdit;
class GridWidget;
class GroupFrame;

// The main window's starting (and smallest) size in dialog units.
inline constexpr int MainDialogWidthUnits = 471;
inline constexpr int MainDialogHeightUnits = 354;

// The controls, created as children of the main window. UI thread only.
struct MainDialogControls {
    // Creates every control on `dialog`, gives the dialog its starting size
    // and keeps the controls in step with the dialog's size as it grows.
    explicit MainDialogControls(QDialog& dialog);

    // The nine controls that the busy state switches off, in a fixed order:
    // 1000, 1017, the sub-folder check box, 1006, 1007, 1008, 1012, 1014, 1018.
    std::array<QWidget*, 9> InputControls() const;

    QPushButton* addFiles;
    QPushButton* browseForFolder;
    // "Include sub-folders": whether "Browse for Folder" reads the whole tree.
    QCheckBox* includeSubFolders;
    QLineEdit* prefix;
    QLineEdit* startIndex;
    FolderBrowseEdit* destination;
    // The file list grid; SetUpGrid gives it its columns and look.
    GridWidget* grid;
    QPushButton* startExport;
    QPushButton* clear;
    QPushButton* pictureInformation;
    // "Cameras...": greyed while busy, like the commands that change the list.
    QPushButton* cameras;
    QPushButton* exit;
    QLineEdit* total;
    QPlainTextEdit* statusLog;
    GroupFrame* thumbnailFrame;
    QProgressBar* progress;
};

} // namespace velmora
