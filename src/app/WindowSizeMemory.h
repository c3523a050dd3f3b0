#pragma once

// The size of each resizable window of the program, kept in the settings
// beside the program's other values (group "WindowSizes": the window's
// normal size under its name, and "<name>Maximized"), so that a window opens
// again as large as the user left it.
//
// UI thread only.

#include <QString>

class QWidget;

namespace velmora {

class SettingsStore;

// The names the windows are remembered under.
inline const QString MainWindowSizeName = QStringLiteral("Main");
inline const QString CamerasWindowSizeName = QStringLiteral("Cameras");
inline const QString ExifWindowSizeName = QStringLiteral("Exif");

class WindowSizeMemory {
public:
    // `store` outlives the memory.
    explicit WindowSizeMemory(const SettingsStore& store);

    // Gives `window`, before it is shown, the size remembered under `name`,
    // made no larger than the free area of the screen it opens on, and
    // maximises it when it was left maximised. A window with nothing (or
    // nothing readable) remembered keeps its size and state.
    void Restore(QWidget& window, const QString& name) const;

    // Remembers the size of `window` under `name`: the size it has when not
    // maximised, and whether it is maximised. True when the settings took it.
    bool Remember(const QWidget& window, const QString& name) const;

private:
    const SettingsStore& store;
};

} // namespace velmora
