// CVelmoraDlg: the user messages (UM_*) and where each one goes.

#include "app/CVelmoraDlg.h"
#include "platform/GridWidget.h"

#include <QLineEdit>
#include <QProgressBar>

#include <string>

namespace velmora {

MessageResult CVelmoraDlg::WindowProc(const WindowMessage& message) {
    switch (message.id) {
    case UM_APPEND_LOG:
        return OnAppendLog(message);
    case UM_PROGRESS:
        return OnProgress(message);
    case UM_PICTURES_LOADED:
        loading.OnPicturesLoaded(message);
        return 0;
    case UM_LOAD_FINISHED:
        loading.OnLoadFinished();
        return 0;
    case UM_EXPORT_FINISHED:
        return OnExportFinished();
    case UM_START_EXPORT:
        return coordinator.StartExport();
    case UM_RELOAD_SETTINGS:
        return LoadSettings() ? 1 : 0;
    case UM_UPDATE_TOTAL:
        return OnUpdateTotal(message);
    case UM_FOLDERS_SCANNED:
        loading.OnFoldersScanned();
        return 0;
    }
    return 0;
}

MessageResult CVelmoraDlg::OnAppendLog(const WindowMessage& message) {
    const std::u16string_view text = message.Text();
    log.Append(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
    return 0;
}

MessageResult CVelmoraDlg::OnProgress(const WindowMessage& message) {
    const auto handled = static_cast<std::int32_t>(message.Count());
    if (ExportInProgress()) {
        // An export's bar has the range of its pictures: it shows how many
        // were handled.
        coordinator.ShowProgress(handled);
    } else {
        // The marquee shows no position; the position is kept all the same,
        // without the immediate repaint a bar does for a new value: that
        // would cost a repaint of the bar and what lies beneath it per picture.
        controls.progress->setUpdatesEnabled(false);
        controls.progress->setValue(controls.progress->value() + handled);
        controls.progress->setUpdatesEnabled(true);
    }
    return 1;
}

MessageResult CVelmoraDlg::OnExportFinished() {
    const MessageResult result = coordinator.FinishExport();
    UpdateStartExportState();
    return result;
}

MessageResult CVelmoraDlg::OnUpdateTotal(const WindowMessage& message) {
    controls.total->setText(QString::number(static_cast<std::int32_t>(message.Count())));
    return 1;
}

// ---- LoadHost ----

void CVelmoraDlg::ShowLoadStarting(int /*count: a marquee shows none*/) {
    controls.progress->setRange(0, 0);
    controls.progress->setValue(0);
}

void CVelmoraDlg::ShowLoadCompleted(const PicturePlaces* places) {
    fileList.loadMerged();
    if (places != nullptr) {
        fileList.rankRows(*places);
    } else {
        RankGridRows();
    }
    controls.grid->Refresh();
    ResetProgress();
    EnableInputControls(true);
    controls.total->setText(QString::number(fileList.shownCount()));
    UpdateStartExportState();
}

} // namespace velmora
