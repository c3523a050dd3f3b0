// CVelmoraDlg: the edits of the picture collection. A new capture time for one
// picture, deleting the selected pictures, clearing everything. None of them
// touches a file on disk.

#include "app/CVelmoraDlg.h"
#include "app/collection/CAdjustPictureTimeDlg.h"
#include "collection/CameraOffsets.h"
#include "metadata/CaptureTime.h"
#include "platform/GridWidget.h"
#include "platform/Prompter.h"

#include <algorithm>
#include <unordered_set>

namespace velmora {

// The commands that change the collection are refused while a loader run or an
// export walks the lists (their menu entries are greyed then).

void CVelmoraDlg::AdjustCaptureTime() {
    if (IsBusy()) {
        return;
    }
    const PictureEntry* shown = fileList.entryAt(contextRow);
    if (shown == nullptr) {
        return;
    }
    if (!PictureFileExists(*shown)) {
        return;
    }
    CAdjustPictureTimeDlg dialog(this);
    dialog.filePath = QString::fromStdU16String(shown->sourcePath);
    // The time the grid shows (the effective one, with its camera's offset):
    // OK without a new pick keeps the picture as it is.
    dialog.timeText = QString::fromStdU16String(FormatCaptureTime(shown->captureTime));
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    PictureEntry* entry = FindEntry(collection.Pictures(), shown);
    if (entry == nullptr) {
        return;
    }
    const CaptureTime picked = ParseDisplayDateTime(dialog.timeText.toStdU16String());
    if (!IsCaptureTimeAvailable(picked) || picked == entry->captureTime) {
        // The picker held no time (or one outside the supported range), or
        // the time it started at: the picture keeps the time it has.
        return;
    }
    collection.SetCaptureTime(*entry, picked); // the grid redraws
}

void CVelmoraDlg::DeleteSelectedPictures() {
    if (IsBusy()) {
        return;
    }
    const GridRange selected = controls.grid->GetSelectedCellRange();
    if (selected.maxRow < 0) {
        return;
    }
    const std::vector<const PictureEntry*> entries = fileList.selectedEntries();
    if (fileList.entryAt(selected.minRow) == nullptr) {
        MessageBoxRequest box;
        box.text = QStringLiteral("No item was selected in order to be deleted!");
        box.icon = MessageIcon::Warning;
        prompter.ShowMessage(this, box);
        return;
    }
    MessageBoxRequest question;
    question.text = QStringLiteral("Are you sure you want to delete this files from list?");
    question.buttons = MessageButtons::YesNo;
    question.icon = MessageIcon::Question;
    if (prompter.ShowMessage(this, question) != MessageAnswer::Yes) {
        return;
    }

    std::unordered_set<std::u16string> paths;
    for (const PictureEntry* entry : entries) {
        paths.insert(entry->sourcePath);
    }
    const auto count = static_cast<int>(entries.size());
    collection.Remove(paths); // the grid redraws
    if (thumbnailShown && paths.contains(thumbnailPath.toStdU16String())) {
        ForgetThumbnail(); // its picture left the list
    }

    TransferFromControls();
    if (count > 1) {
        log.Append(
            QStringLiteral("\r\n%1 files where successful deleted from files list!").arg(count));
    } else if (count == 1) {
        log.Append(QStringLiteral("\r\nOne file was successul deleted from files list!"));
    }
    TransferToControls();
}

void CVelmoraDlg::ClearPictures() {
    if (IsBusy()) {
        return; // the button is disabled then; a queued click changes nothing
    }
    TransferFromControls();
    log.Clear();
    collection.Clear(); // the grid empties
    ResetProgress();
    ForgetThumbnail();
    if (!LoadSettings()) {
        SaveSettings();
    }
    TransferToControls();
    log.Append(QStringLiteral("\r\nClean data..."));
    TransferToControls();
}

void CVelmoraDlg::ForgetThumbnail() {
    thumbnailShown = false;
    thumbnailPath.clear();
    thumbnailFile.clear();
    update(); // the placeholder replaces the thumbnail at once
}

} // namespace velmora
