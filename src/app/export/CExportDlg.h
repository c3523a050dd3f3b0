#pragma once

// The invisible host of the export wizard: it takes the main window's
// destination path as the program's main folder, runs the wizard modally and
// closes without ever appearing.
//
// UI thread only.

#include "app/PictureCollection.h"
#include "app/WindowMessages.h"

#include <QDialog>

#include <cstdint>
#include <string>

namespace velmora {

class Prompter;
struct ExportState;

class CExportDlg final : public QDialog {
    Q_OBJECT

public:
    // `destinationPath` is the main window's destination path text; when it is
    // not empty it becomes the program's main folder (with the separator
    // appended). `mainWindow` receives the wizard's messages.
    CExportDlg(const QString& destinationPath, MessageSink* mainWindow, Prompter& prompts,
               ExportState& state, QWidget* parent);

    void SetCollection(PictureCollection* pictures) { collection = pictures; }
    // The prefix and start index the wizard previews the names with.
    void SetNaming(const QString& prefix, std::int64_t startIndex) {
        filePrefix = prefix.toStdU16String();
        firstIndex = startIndex;
    }

    // Runs the wizard modally; returns when it has closed. The result is of no use.
    int DoModal();

private:
    QString destination;
    MessageSink* window;
    Prompter& prompts;
    ExportState& exportState;
    PictureCollection* collection = nullptr;
    std::u16string filePrefix;
    std::int64_t firstIndex = 0;
};

} // namespace velmora
