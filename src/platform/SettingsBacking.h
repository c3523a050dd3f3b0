#pragma once

// Where the per-user settings are kept: the registry key
// HKEY_CURRENT_USER\Software\Tarnwick\Velmora on Windows, the file
// Tarnwick/Velmora.conf under the user's configuration folder elsewhere
// (XDG_CONFIG_HOME is honoured). The program opens the store for each single
// access and closes it again; one QSettings object is one such access.

#include <QSettings>

#include <memory>

namespace velmora {

// UI thread. A fresh access to the settings store. Creating it creates nothing
// on disk; only a write followed by sync() does.
std::unique_ptr<QSettings> OpenUserSettings();

// UI thread. True when the store `settings` refers to already exists (the key
// or the file), so that a read can find values in it.
bool UserSettingsExist(const QSettings& settings);

} // namespace velmora
