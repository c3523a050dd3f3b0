/*
 * Reads and writes named text and number values in the per-user QSettings store, opening a fresh
 * handle for each access. Reads fail rather than create the store, while writes sync at once and
 * report the store's status.
 */
#include "app/SettingsStore.h"

#include "platform/SettingsBacking.h"

#include <QSettings>
#include <QVariant>

#include <limits>

namespace velmora {

std::unique_ptr<QSettings> SettingsStore::OpenSettingsKey(SettingsAccess access) const {
    auto settings = OpenUserSettings();
    if (access == SettingsAccess::Read &&
        (settings->status() != QSettings::NoError || !UserSettingsExist(*settings))) {
        return nullptr;
    }
    return settings;
}

bool SettingsStore::ReadSettingText(const QString& name, QString& text) const {
    text.clear();
    const auto settings = OpenSettingsKey(SettingsAccess::Read);
    if (!settings) {
        return false;
    }
    const QVariant value = settings->value(name);
    // A list value is refused even where it could convert to text. A stored number passes, since
    // it converts to QString.
    if (!value.isValid() || value.typeId() == QMetaType::QStringList ||
        !value.canConvert<QString>()) {
        return false;
    }
    QString stored = value.toString();
    // With TextLimitBytes at 2000, 999 characters take (999+1)*2 = 2000 bytes and pass, while 1000
    // characters take 2002 and fail.
    if ((stored.size() + 1) * 2 > TextLimitBytes) {
        return false;
    }
    // Everything from the first NUL character on is dropped.
    const qsizetype zero = stored.indexOf(QChar(u'\0'));
    if (zero >= 0) {
        stored.truncate(zero);
    }
    text = stored;
    return true;
}

bool SettingsStore::WriteSettingText(const QString& name, const QString& text) const {
    return Write(name, text);
}

bool SettingsStore::ReadSettingNumber(const QString& name, std::int32_t& number) const {
    number = 0;
    const auto settings = OpenSettingsKey(SettingsAccess::Read);
    if (!settings) {
        return false;
    }
    const QVariant value = settings->value(name);
    if (!value.isValid() || value.typeId() == QMetaType::QStringList) {
        return false;
    }
    bool isNumber = false;
    // The value is read through its text form, so a stored number and a numeric text with
    // surrounding spaces are both accepted.
    const qlonglong stored = value.toString().trimmed().toLongLong(&isNumber);
    // The accepted range runs from INT32_MIN up to UINT32_MAX, so unsigned 32-bit values pass and
    // wrap in the cast below.
    if (!isNumber || stored < std::numeric_limits<std::int32_t>::min() ||
        stored > std::numeric_limits<std::uint32_t>::max()) {
        return false;
    }
    // The four bytes of the value, read as a signed number.
    number = static_cast<std::int32_t>(static_cast<std::uint32_t>(stored));
    return true;
}

bool SettingsStore::WriteSettingNumber(const QString& name, std::int32_t number) const {
    return Write(name, number);
}

bool SettingsStore::Write(const QString& name, const QVariant& value) const {
    const auto settings = OpenSettingsKey(SettingsAccess::Write);
    settings->setValue(name, value);
    // The sync flushes at once, so the status checked next tells whether this value reached the
    // store.
    settings->sync();
    return settings->status() == QSettings::NoError;
}

} // namespace velmora
