/*
 * Opens the per-user native settings store and tells whether it already exists.
 */
#include "platform/SettingsBacking.h"

#include "platform/ApplicationName.h"

#include <QFileInfo>

namespace velmora {

std::unique_ptr<QSettings> OpenUserSettings() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       SettingsOrganisation, SettingsApplication);
}

bool UserSettingsExist(const QSettings& settings) {
#ifdef _WIN32
    return !settings.allKeys().isEmpty();
#else
    return QFileInfo(settings.fileName()).isFile();
#endif
}

} // namespace velmora
