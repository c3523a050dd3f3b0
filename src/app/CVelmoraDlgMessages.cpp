// CVelmoraDlg: the user messages (UM_*) and their handlers.

// clang-format off
// The toolkit-free core first: its headers may use names that Qt's keyword
// macros would rewrite.
#include "collection/PictureLoading.h"
// clang-format on

#include "app/CVelmoraDlg.h"
#include "platform/GridWidget.h"

#include <QLineEdit>
#include <QProgressBar>

#include <string>

namespace velmora {

MessageResult CVelmoraDlg::WindowProc(UserMessage message, MessageParam, MessageParam lParam) {
    switch (message) {
    case UM_APPEND_LOG:
        return OnAppendLog(lParam);
    case UM_PROGRESS:
        return OnProgress(lParam);
    case UM_PICTURE_LOADED:
        return OnPictureLoaded(lParam);
    case UM_LOAD_FINISHED:
        return OnLoadFinished();
    case UM_EXPORT_FINISHED:
        return OnExportFinished();
    case UM_START_EXPORT:
        return OnStartExport();
    case UM_RELOAD_SETTINGS:
        return OnReloadSettings();
    case UM_UPDATE_TOTAL:
        return OnUpdateTotal(lParam);
    }
    return 0;
}

MessageResult CVelmoraDlg::OnAppendLog(MessageParam lParam) {
    TransferFromControls();
    if (lParam != 0) {
        const auto* text = reinterpret_cast<const std::u16string*>(lParam);
        statusLog += QString::fromStdU16String(*text);
    }
    TransferToControls();
    return 0;
}

MessageResult CVelmoraDlg::OnProgress(MessageParam lParam) {
    TransferFromControls();
    const auto handled = static_cast<std::int32_t>(lParam);
    if (ExportInProgress()) {
        // An export's bar has the range of its pictures: it shows how many
        // were handled.
        coordinator.ShowProgress(handled);
    } else if (modernSystem) {
        // The marquee shows no position; the position is kept all the same,
        // without the immediate repaint a bar does for a new value: that
        // would cost a repaint of the bar and what lies beneath it per picture.
        controls.progress->setUpdatesEnabled(false);
        controls.progress->setValue(controls.progress->value() + handled);
        controls.progress->setUpdatesEnabled(true);
    } else {
        controls.progress->setValue(handled);
    }
    TransferToControls();
    return 1;
}

MessageResult CVelmoraDlg::OnPictureLoaded(MessageParam lParam) {
    if (lParam != 0) {
        const PictureEntry entry = *reinterpret_cast<const PictureEntry*>(lParam);
        AddPictureRow(entry);
    }
    return 0;
}

MessageResult CVelmoraDlg::OnLoadFinished() {
    loadStopRequested = false;
    loaderRunning = false;
    loadStopEvent.Reset();
    SetWaitCursor(false);
    if (!pendingList.empty()) {
        const QString summary =
            QString::asprintf("Loaded %d files in %.03f seconds.",
                              static_cast<int>(pendingList.size()), elapsedSeconds);
        AppendLog(statusLog.isEmpty() ? summary + QStringLiteral("\r\n")
                                      : QStringLiteral("\r\n") + summary);
    }
    CompleteLoad(pictureList, pendingList);
    controls.grid->Refresh();
    ResetProgress();
    EnableInputControls(true);
    controls.total->setText(QString::number(shownPictureCount));
    UpdateStartExportState();
    TransferToControls();
    return 0;
}

MessageResult CVelmoraDlg::OnExportFinished() {
    const MessageResult result = coordinator.FinishExport();
    UpdateStartExportState();
    TransferToControls();
    return result;
}

MessageResult CVelmoraDlg::OnStartExport() {
    return coordinator.StartExport();
}

MessageResult CVelmoraDlg::OnReloadSettings() {
    return LoadSettings() ? 1 : 0;
}

MessageResult CVelmoraDlg::OnUpdateTotal(MessageParam lParam) {
    controls.total->setText(QString::number(static_cast<std::int32_t>(lParam)));
    return 1;
}

} // namespace velmora
