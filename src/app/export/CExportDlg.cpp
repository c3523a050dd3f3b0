/*
 * Hosts the export wizard without showing itself. The constructor makes the main window's path,
 * with a trailing separator, the export state's destination. DoModal builds a CExportWizard on the
 * stack and hands it the collection's pictures, the main window and the naming. It then runs the
 * wizard modally and returns once the wizard is closed.
 */
#include "app/export/CExportDlg.h"

#include "app/export/CExportIntroPageDlg.h"
#include "app/export/CExportWizard.h"
#include "collection/NativePath.h"
#include "export/ExportState.h"

namespace velmora {

CExportDlg::CExportDlg(const QString& destinationPath, MessageSink* mainWindow, Prompter& prompter,
                       ExportState& state, QWidget* parent)
    : QDialog(parent), destination(QString::fromStdU16String(
                           WithTrailingSeparator(destinationPath.toStdU16String()))),
      window(mainWindow), prompts(prompter), exportState(state) {
    setWindowTitle(QStringLiteral("Export Wizard"));
    // An empty path leaves the export state's destination as it was.
    if (!destination.isEmpty()) {
        exportState.exportDestination.set(destination.toStdU16String());
    }
}

int CExportDlg::DoModal() {
    // The host is never shown: it only parents the wizard.
    CExportWizard wizard(this, prompts, exportState);
    if (collection) {
        wizard.IntroPage()->pictureList = &collection->Pictures();
    }
    wizard.mainWindow = window;
    wizard.filePrefix = filePrefix;
    wizard.startIndex = firstIndex;
    wizard.exec();
    // The return value is 0 whatever the wizard did.
    return 0;
}

} // namespace velmora
