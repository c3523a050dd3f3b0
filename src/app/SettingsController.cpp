/*
 * Keeps the destination, prefix and start index in member values and moves them between the line
 * edits and the SettingsStore. Load and Check run at start-up, Save before an export, and
 * OnFieldLeft saves one field when it loses focus. Every field-leaving path shares the savingField
 * flag, so boxes and focus moves made while it is set start no nested save. Failed writes go to
 * the window's message sink, and start-up problems go straight into the status log.
 */
#include "app/SettingsController.h"

#include "app/MainDialogControls.h"
#include "app/PathText.h"
#include "app/StatusLog.h"
#include "app/WindowMessages.h"
#include "export/ExportNaming.h"
#include "platform/FolderBrowseEdit.h"
#include "platform/IntegerExchange.h"
#include "platform/KnownFolders.h"
#include "platform/Prompter.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>

#include <string>

namespace velmora {

namespace {

// Appended to a value name, for example "StartIndex registry key save action fail".
const QString SaveFailedSuffix = QStringLiteral(" registry key save action fail");

// Converts to UTF-16 and forwards to the velmora check of the same name.
bool IsValidPrefix(const QString& prefix) {
    return velmora::IsValidPrefix(prefix.toStdU16String());
}

} // namespace

SettingsController::SettingsController(const MainDialogControls& dialogControls, Prompter& prompts,
                                       QWidget& window, StatusLog& statusLog,
                                       MessageSink& windowMessages)
    : controls(dialogControls), prompter(prompts), owner(window), log(statusLog),
      messages(windowMessages) {}

bool SettingsController::Load() {
    QString text;
    const bool destinationRead = settingsStore.ReadSettingText(DestinationPathValue, text);
    // ReadSettingText empties `text` on failure, so only a stored non-empty path replaces the
    // current one.
    if (!text.isEmpty()) {
        destinationPath = text;
    }
    const bool destinationLoaded = destinationRead && !text.isEmpty();

    settingsStore.ReadSettingText(PicturePrefixValue, text);
    const bool prefixLoaded = IsValidPrefix(text);
    if (prefixLoaded) {
        prefix = text;
    }

    // ReadSettingNumber sets startIndex to 0 before reading, so a failed read leaves 0 there. A
    // negative value counts as not loaded.
    const bool indexRead = settingsStore.ReadSettingNumber(StartIndexValue, startIndex);
    const bool indexLoaded = indexRead && startIndex >= 0;

    TransferToControls();
    return destinationLoaded && prefixLoaded && indexLoaded;
}

void SettingsController::Save() {
    // Its result is not checked. When the index field holds no integer, the old startIndex is
    // written, while the destination and prefix come from the fields.
    TransferFromControls();
    if (!settingsStore.WriteSettingText(DestinationPathValue, destinationPath)) {
        SendLog(DestinationPathValue + SaveFailedSuffix);
    }
    // A prefix that fails IsValidPrefix is skipped without a log line.
    if (IsValidPrefix(prefix) && !settingsStore.WriteSettingText(PicturePrefixValue, prefix)) {
        SendLog(PicturePrefixValue + SaveFailedSuffix);
    }
    if (!settingsStore.WriteSettingNumber(StartIndexValue, startIndex)) {
        SendLog(StartIndexValue + SaveFailedSuffix);
    }
    // Puts the values back into the fields, so the last valid index replaces a non-integer text.
    TransferToControls();
}

void SettingsController::Check() {
    TransferFromControls();
    const QString pictures = DefaultDestinationFolder();
    if (destinationPath.isEmpty()) {
        // The empty-destination note is added only when the log already holds text. The default is
        // set either way.
        if (!log.IsEmpty()) {
            log.Append(QStringLiteral("\r\nDestination path is invalid. A default path to your "
                                      "user pictures folder is set. Please change as you wish. "));
        }
        destinationPath = pictures;
    } else if (!PathExists(destinationPath)) {
        // Always on a line of its own, opening quote included, also after
        // earlier texts.
        log.Append(QStringLiteral("\r\n'") + destinationPath +
                   QStringLiteral("' path does not exists. A default path to your user pictures "
                                  "folder is set. Please change as you wish."));
        destinationPath = pictures;
    }

    QString stored;
    // Checks the prefix as stored, not the field's text. Nothing is reported when it cannot be
    // read.
    if (settingsStore.ReadSettingText(PicturePrefixValue, stored)) {
        int count = 0;
        std::u16string list;
        const std::u16string text = stored.toStdU16String();
        // An empty stored prefix is reported without calling CheckPrefix, so count stays 0 and
        // list stays empty.
        if (text.empty() || !CheckPrefix(text, count, list)) {
            log.Append(QString::fromStdU16String(
                PrefixProblemText(text, count, list, PrefixTextForm::Log)));
        }
    }
    TransferToControls();
}

void SettingsController::LoadIncludeSubFolders() {
    std::int32_t stored = 0;
    settingsStore.ReadSettingNumber(IncludeSubFoldersValue, stored);
    // Only a stored 1 checks the box. A 0, any other number or a failed read leaves it unchecked.
    controls.includeSubFolders->setChecked(stored == 1);
}

void SettingsController::SaveIncludeSubFolders() {
    const std::int32_t value = controls.includeSubFolders->isChecked() ? 1 : 0;
    if (!settingsStore.WriteSettingNumber(IncludeSubFoldersValue, value)) {
        SendLog(IncludeSubFoldersValue + SaveFailedSuffix);
    }
}

void SettingsController::OnFieldLeft(const QObject* field) {
    // A focus loss caused by a running save's box or focus move lands here and is dropped.
    if (savingField) {
        return;
    }
    if (field == controls.prefix) {
        OnPrefixLeft();
    } else if (field == controls.startIndex) {
        OnStartIndexLeft();
    } else if (field == controls.destination) {
        OnDestinationLeft();
    }
}

void SettingsController::OnPrefixLeft() {
    savingField = true;
    TransferFromControls();
    int count = 0;
    std::u16string list;
    const std::u16string text = prefix.toStdU16String();
    // On refusal the prefix is neither written nor reset, so the field keeps the refused text
    // after TransferToControls.
    if (CheckPrefix(text, count, list)) {
        if (!settingsStore.WriteSettingText(PicturePrefixValue, prefix)) {
            SendLog(PicturePrefixValue + SaveFailedSuffix);
        }
    } else {
        MessageBoxRequest box;
        box.text =
            QString::fromStdU16String(PrefixProblemText(text, count, list, PrefixTextForm::Box));
        box.icon = MessageIcon::Warning;
        prompter.ShowMessage(&owner, box);
    }
    TransferToControls();
    savingField = false;
}

void SettingsController::OnStartIndexLeft() {
    savingField = true;
    TransferFromControls();
    if (!settingsStore.WriteSettingNumber(StartIndexValue, startIndex)) {
        SendLog(StartIndexValue + SaveFailedSuffix);
    }
    TransferToControls();
    savingField = false;
}

void SettingsController::OnDestinationLeft() {
    savingField = true;
    // Only the destination field is read, so leaving it never validates the start index.
    destinationPath = controls.destination->text();
    // A refused path is not written and stays in destinationPath, and the field is left as typed.
    if (!PathExists(destinationPath)) {
        MessageBoxRequest box;
        box.text = QStringLiteral("Destination path file is invalid or does not exists. Please "
                                  "enter a valid destination path and try again.");
        box.icon = MessageIcon::Information;
        prompter.ShowMessage(&owner, box);
    } else {
        // A native separator is added once at the end. On a system whose separator is '/',
        // "/home/me/Pictures" becomes "/home/me/Pictures/".
        if (!destinationPath.endsWith(QDir::separator())) {
            destinationPath += QDir::separator();
        }
        if (!settingsStore.WriteSettingText(DestinationPathValue, destinationPath)) {
            SendLog(DestinationPathValue + SaveFailedSuffix);
        }
        TransferToControls();
    }
    savingField = false;
}

bool SettingsController::TransferFromControls() {
    destinationPath = controls.destination->text();
    prefix = controls.prefix->text();
    // The destination and prefix are taken before the index is checked, so they change even when
    // this returns false.
    const std::optional<std::int32_t> index = ParseFieldInteger(controls.startIndex->text());
    if (!index) {
        // The previous flag is restored rather than cleared, so a caller that is itself a field
        // save stays guarded.
        const bool wasSaving = savingField;
        savingField = true; // the box and the focus move below start no field save
        MessageBoxRequest box;
        box.text = EnterAnIntegerText;
        prompter.ShowMessage(&owner, box);
        controls.startIndex->setFocus();
        controls.startIndex->selectAll();
        savingField = wasSaving;
        return false;
    }
    startIndex = *index;
    return true;
}

void SettingsController::TransferToControls() {
    // Unchanged texts are left alone, so that the caret of a field stays put.
    const auto show = [](QLineEdit* field, const QString& text) {
        if (field->text() != text) {
            field->setText(text);
        }
    };
    show(controls.destination, destinationPath);
    show(controls.prefix, prefix);
    show(controls.startIndex, QString::number(startIndex));
}

void SettingsController::SendLog(const QString& text) {
    messages.AppendLog(text.toStdU16String());
}

} // namespace velmora
