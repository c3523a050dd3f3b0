#pragma once

// The user's settings: six named values in the per-user settings store
// (platform/SettingsBacking.h). Each operation opens the store, does one access
// and closes it again.
//
// UI thread only (the export wizard's page uses it too, on the same thread).

#include <QString>

#include <cstdint>
#include <memory>

class QSettings;

namespace velmora {

// Names of the stored values.
inline const QString DestinationPathValue = QStringLiteral("DestinationPath");
inline const QString PicturePrefixValue = QStringLiteral("PicturePrefix");
inline const QString StartIndexValue = QStringLiteral("StartIndex");
inline const QString LastExportTypeValue = QStringLiteral("LastExportType");
// 1 when "Browse for Folder" reads the sub-folders too, 0 when not.
inline const QString IncludeSubFoldersValue = QStringLiteral("IncludeSubFolders");
// 1 when the export reads every copy back and writes the folders' manifests
// ("Verify the copies"), 0 or missing when not.
inline const QString VerifyCopiesValue = QStringLiteral("VerifyCopies");

enum class SettingsAccess { Read, Write };

class SettingsStore {
public:
    // The largest text value a read accepts, in bytes of UTF-16 text with its
    // terminating zero: texts of more than 999 characters fail to read.
    static constexpr int TextLimitBytes = 2000;

    // Opens the store. Read access returns nothing when the store does not
    // exist yet or reports itself unreadable: reads never create it. Write
    // access always returns an access; the store is created by the first
    // write, which also replaces whatever a damaged file held.
    std::unique_ptr<QSettings> OpenSettingsKey(SettingsAccess access) const;

    // Empties `text`, then reads the value `name` into it. Fails for a missing
    // value, one that is not a single text or number, and one longer than
    // TextLimitBytes; the text ends at its first zero character.
    bool ReadSettingText(const QString& name, QString& text) const;

    // Stores `text` as the value `name`; true when it reached the store.
    bool WriteSettingText(const QString& name, const QString& text) const;

    // Sets `number` to 0, then reads the value `name` into it. Fails for a
    // missing value and for one that is not a decimal number that fits 32 bits
    // (read as signed: 4294967291 reads as -5).
    bool ReadSettingNumber(const QString& name, std::int32_t& number) const;

    // Stores `number` as the 32-bit value `name`; true when it reached the store.
    bool WriteSettingNumber(const QString& name, std::int32_t number) const;

private:
    bool Write(const QString& name, const class QVariant& value) const;
};

} // namespace velmora
