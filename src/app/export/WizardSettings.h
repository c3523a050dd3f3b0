#pragma once

// The two settings the export wizard reads and writes itself: the main folder
// (DestinationPath, shared with the main window's destination field) and the
// export type of the last run (LastExportType). Each call is one access to
// the settings store; failures are not reported, as the wizard reports none.
//
// UI thread only.

#include <QString>

#include <optional>

namespace velmora {

// The stored main folder; empty when missing, unreadable or longer than the
// store's text limit.
QString ReadDestinationPathSetting();
void WriteDestinationPathSetting(const QString& folder);

// The stored export type (1 one folder, 0 date folders, or whatever number was
// stored); nothing when it is missing or not a number.
std::optional<int> ReadLastExportTypeSetting();
void WriteLastExportTypeSetting(int exportType);

} // namespace velmora
