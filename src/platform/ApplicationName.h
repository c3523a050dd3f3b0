#pragma once

#include <QString>

namespace velmora {

// The program's name: the executable's file name without its extension. It is
// the title of every message box and the caption of the main window.
inline const QString ApplicationName = QStringLiteral("Velmora");

// Where the per-user settings live (organisation and application names).
inline const QString SettingsOrganisation = QStringLiteral("Tarnwick");
inline const QString SettingsApplication = QStringLiteral("Velmora");

} // namespace velmora
