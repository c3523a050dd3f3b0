#pragma once

// The main window's three settings (destination folder, file prefix, start
// index): loaded at start-up, checked once, saved when the user leaves a
// field and when an export starts, and exchanged with their three fields.
// Beside them, the "Include sub-folders" check box: read at start-up and
// written each time the user changes it.
//
// UI thread only.

#include "app/SettingsStore.h"

#include <QString>

#include <cstdint>

class QObject;
class QWidget;

namespace velmora {

class MessageSink;
class Prompter;
class StatusLog;
struct MainDialogControls;

class SettingsController {
public:
    // Everything given outlives the controller: the window's fields, the
    // prompter, the window (`owner`, parent of the boxes), its status log and
    // its message queue (failed writes are logged through it).
    SettingsController(const MainDialogControls& controls, Prompter& prompter, QWidget& owner,
                       StatusLog& log, MessageSink& messages);

    // Reads the three values; each one the store does not hold usably keeps
    // its value. True when all three were loaded. Shows the values.
    bool Load();
    // Reads the fields and writes the three values, logging each failed
    // write; a prefix the program would refuse is not written.
    void Save();
    // Start-up check: a missing or empty destination becomes the default
    // destination (DefaultDestinationFolder: the Pictures folder, or the home
    // folder when there is no Pictures folder; logged), and a stored prefix
    // the program would refuse is reported in the log.
    void Check();

    // Sets the "Include sub-folders" check box from the store; a missing or
    // unusable value leaves it unchecked.
    void LoadIncludeSubFolders();
    // Writes the check box's state (1 or 0), logging a failed write.
    void SaveIncludeSubFolders();

    // Saves the field `field` the user has just left (prefix, start index or
    // destination), with the box each one shows for a value it refuses.
    // Anything else is ignored, and so is a field left because of a save
    // that is already running (its boxes and focus moves).
    void OnFieldLeft(const QObject* field);

    // Data exchange between the values and the fields. TransferFromControls
    // is false when the start index field does not hold an integer: the user
    // is told "Enter an integer.", the field gets the focus, and the values
    // after it in the exchange order keep what they held.
    bool TransferFromControls();
    void TransferToControls();

    const QString& DestinationPath() const { return destinationPath; }
    const QString& Prefix() const { return prefix; }
    std::int32_t StartIndex() const { return startIndex; }
    const SettingsStore& Store() const { return settingsStore; }

private:
    void OnPrefixLeft();
    void OnStartIndexLeft();
    void OnDestinationLeft();
    void SendLog(const QString& text);

    const MainDialogControls& controls;
    Prompter& prompter;
    QWidget& owner;
    StatusLog& log;
    MessageSink& messages;
    SettingsStore settingsStore;

    QString destinationPath;
    QString prefix = QStringLiteral("image_");
    std::int32_t startIndex = 1;
    // Set while a field-leaving save runs: the focus moves it causes (message
    // boxes, the focus sent back to a wrong field) start no second save.
    bool savingField = false;
};

} // namespace velmora
