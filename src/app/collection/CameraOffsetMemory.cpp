/*
 * Keeps per-camera clock offsets and the user's camera choices in the settings that SettingsStore
 * opens, under the groups "CameraOffsets", "CameraReference" and "CameraSplits". Each camera
 * identity becomes a hexadecimal key through KeyOf and is read back through CameraOf. The two
 * reading methods open the settings for reading and return an empty result when that fails. The
 * two writing methods open them for writing, sync, and report the settings status. An offset of 0
 * is never kept: writing one removes its key, and reading one skips it.
 */
#include "app/collection/CameraOffsetMemory.h"

#include "app/SettingsStore.h"

#include <QByteArray>
#include <QSettings>
#include <QString>

namespace velmora {

namespace {

const QString GroupName = QStringLiteral("CameraOffsets");
const QString ReferenceGroup = QStringLiteral("CameraReference");
const QString SplitsGroup = QStringLiteral("CameraSplits");
const QString ReferenceKey = QStringLiteral("Camera");

// A camera's identity may hold any character, "/" and "\" included, which the
// settings would take for groups: the key is its UTF-8 in hexadecimal.
QString KeyOf(const std::u16string& camera) {
    // The identity goes to UTF-8 and then to hex digits, so "A/B" (bytes 41 2F 42) becomes the key
    // "412f42", which holds no separator.
    return QString::fromLatin1(QString::fromStdU16String(camera).toUtf8().toHex());
}

std::u16string CameraOf(const QString& key) {
    // Reverses KeyOf. The callers drop any key that decodes to an empty identity.
    return QString::fromUtf8(QByteArray::fromHex(key.toLatin1())).toStdU16String();
}

} // namespace

CameraOffsetMemory::CameraOffsetMemory(const SettingsStore& settingsStore) : store(settingsStore) {}

CameraOffsets CameraOffsetMemory::Recall() const {
    CameraOffsets offsets;
    const auto settings = store.OpenSettingsKey(SettingsAccess::Read);
    if (!settings) {
        return offsets;
    }
    settings->beginGroup(GroupName);
    for (const QString& key : settings->childKeys()) {
        // An entry is kept only when its value parses as an offset, that offset is not 0, and its
        // key decodes to a non-empty camera, so Recall never returns a zero offset.
        const auto offset = ParseClockOffset(settings->value(key).toString().toStdU16String());
        const std::u16string camera = CameraOf(key);
        if (offset && *offset != 0 && !camera.empty()) {
            offsets[camera] = *offset;
        }
    }
    settings->endGroup();
    return offsets;
}

bool CameraOffsetMemory::Remember(const CameraOffsets& offsets) const {
    const auto settings = store.OpenSettingsKey(SettingsAccess::Write);
    settings->beginGroup(GroupName);
    for (const auto& [camera, offset] : offsets) {
        if (camera.empty()) {
            continue;
        }
        // Cameras missing from `offsets` keep whatever is stored. Only a camera listed with 0
        // loses its key.
        if (offset == 0) {
            settings->remove(KeyOf(camera));
        } else {
            settings->setValue(KeyOf(camera), QString::fromStdString(FormatClockOffset(offset)));
        }
    }
    settings->endGroup();
    // Writes the changes out now, so that status() reports how this write went.
    settings->sync();
    return settings->status() == QSettings::NoError;
}

CameraChoices CameraOffsetMemory::RecallChoices() const {
    CameraChoices choices;
    const auto settings = store.OpenSettingsKey(SettingsAccess::Read);
    if (!settings) {
        return choices;
    }
    settings->beginGroup(ReferenceGroup);
    // A missing reference key reads as an empty string and gives an empty reference.
    choices.reference = CameraOf(settings->value(ReferenceKey).toString());
    settings->endGroup();
    settings->beginGroup(SplitsGroup);
    // A split camera is stored as a key whose value is true. Only the keys are read here.
    for (const QString& key : settings->childKeys()) {
        if (std::u16string camera = CameraOf(key); !camera.empty()) {
            choices.splitCameras.insert(std::move(camera));
        }
    }
    settings->endGroup();
    return choices;
}

bool CameraOffsetMemory::RememberChoices(const CameraChoices& choices) const {
    const auto settings = store.OpenSettingsKey(SettingsAccess::Write);
    if (!choices.reference.empty()) {
        settings->beginGroup(ReferenceGroup);
        settings->setValue(ReferenceKey, KeyOf(choices.reference));
        settings->endGroup();
    }
    settings->beginGroup(SplitsGroup);
    // Nothing in this group is ever removed, so a camera once split stays split.
    for (const std::u16string& camera : choices.splitCameras) {
        if (!camera.empty()) {
            settings->setValue(KeyOf(camera), true);
        }
    }
    settings->endGroup();
    settings->sync();
    return settings->status() == QSettings::NoError;
}

} // namespace velmora
