/*
 * Reads and writes the wizard's two user settings. Each call opens the store through
 * OpenUserSettings, and each write calls sync at once.
 */
#include "app/export/WizardSettings.h"

#include "platform/SettingsBacking.h"

namespace velmora {

namespace {

const QString DestinationPathName = QStringLiteral("DestinationPath");
const QString LastExportTypeName = QStringLiteral("LastExportType");
// A stored text holds at most 2000 bytes of UTF-16, its terminating zero included.
constexpr qsizetype TextLimit = 2000 / 2 - 1;

} // namespace

QString ReadDestinationPathSetting() {
    const auto settings = OpenUserSettings();
    const QVariant value = settings->value(DestinationPathName);
    // A missing key gives an empty path.
    if (!value.isValid()) {
        return {};
    }
    const QString text = value.toString();
    // TextLimit is 999 units. A longer text is dropped entirely, not cut short.
    return text.size() > TextLimit ? QString() : text;
}

void WriteDestinationPathSetting(const QString& folder) {
    const auto settings = OpenUserSettings();
    settings->setValue(DestinationPathName, folder);
    settings->sync();
}

std::optional<int> ReadLastExportTypeSetting() {
    const auto settings = OpenUserSettings();
    const QVariant value = settings->value(LastExportTypeName);
    bool isNumber = false;
    const int number = value.toInt(&isNumber);
    // toInt reports through isNumber whether the value converted; a text such as "abc" fails that
    // test and gives nothing.
    if (!value.isValid() || !isNumber) {
        return std::nullopt;
    }
    return number;
}

void WriteLastExportTypeSetting(int exportType) {
    const auto settings = OpenUserSettings();
    settings->setValue(LastExportTypeName, exportType);
    settings->sync();
}

} // namespace velmora
