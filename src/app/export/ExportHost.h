#pragma once

// What the export needs of the main window. The main window implements it;
// ExportCoordinator holds the export's part of the window's behaviour.
//
// UI thread only.

#include "app/PictureCollection.h"
#include "app/WindowMessages.h"

#include <QString>

#include <cstdint>

class QWidget;

namespace velmora {

class Prompter;
struct ExportState;

class ExportHost {
public:
    virtual ~ExportHost() = default;

    // The window itself: parent of its boxes and of the wizard.
    virtual QWidget* Window() = 0;
    virtual Prompter& Prompts() = 0;
    // The window's own message queue (UM_* messages to itself).
    virtual MessageSink& Messages() = 0;
    // The pictures the export copies.
    virtual PictureCollection& Collection() = 0;
    // The main folder and date-folder plan kept for the life of the program.
    virtual ExportState& ProgramExportState() = 0;
    // The number shown in the "Total pictures:" box.
    virtual int ShownPictureCount() = 0;

    // The destination path (edit 1008), the prefix (edit 1006) and the start
    // index (edit 1007) as the window holds them since its last transfer from
    // its controls.
    virtual const QString& DestinationPath() const = 0;
    virtual const QString& Prefix() const = 0;
    virtual std::int32_t StartIndex() const = 0;

    // The window's settings operation: reads the controls, writes the three
    // settings, logs failed writes and shows the values again.
    virtual void SaveSettings() = 0;
    // Clears the loader's stop request (an export start does).
    virtual void ClearLoadStopRequest() = 0;
    // The busy state (false) or the idle state (true) of the input controls.
    virtual void EnableInputControls(bool enable) = 0;
    // Appends `text` to the status log exactly as given and shows it.
    virtual void AppendLog(const QString& text) = 0;
};

} // namespace velmora
