#include "app/export/CExportDateFoldersDlg.h"

#include "app/ResourceIds.h"
#include "app/export/CExportWizard.h"
#include "export/DateFolders.h"
#include "export/ExportState.h"
#include "platform/ControlIds.h"
#include "platform/GridWidget.h"
#include "platform/Prompter.h"

#include <QVBoxLayout>

namespace velmora {

namespace {

constexpr int ColumnWidths[] = {50, 110, 360};

} // namespace

const QColor CExportDateFoldersDlg::OddRowColour = QColor(200, 212, 230);
const QColor CExportDateFoldersDlg::EvenRowColour = QColor(241, 241, 241);

CExportDateFoldersDlg::CExportDateFoldersDlg(Prompter& prompter, ExportState& state)
    : prompts(prompter), exportState(state), grid(new GridWidget) {
    setTitle(QStringLiteral("Date Time Folders"));
    setSubTitle(QStringLiteral("Each picture is copied into the folder of the day it was taken."));
    SetControlId(grid, IdcDateFolderGrid);
    // A destination too long for its column loses its middle, not the date
    // folder at its end; the cell's tooltip shows all of it.
    grid->setTextElideMode(Qt::ElideMiddle);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid);
}

CExportWizard* CExportDateFoldersDlg::Wizard() const {
    return qobject_cast<CExportWizard*>(wizard());
}

void CExportDateFoldersDlg::initializePage() {
    Wizard()->SetWizardButtons(CExportWizard::WizardButton::Finish);

    grid->DeleteAllItems();
    grid->SetEditable(false);
    grid->SetListMode(true);
    grid->SetColumnCount(3);
    grid->SetFixedRowCount(1);
    grid->SetFixedColumnCount(1);
    for (int column = 0; column < 3; ++column) {
        grid->SetColumnWidth(column, ColumnWidths[column]);
    }

    const std::vector<DateFolderRow> rows =
        DateFolderRows(exportState.dateFolderPlan, exportState.exportDestination);
    grid->SetRedraw(false);
    grid->SetRowCount(static_cast<int>(rows.size()) + 1);
    grid->SetItemText(0, 0, QStringLiteral("No."));
    grid->SetItemText(0, 1, QStringLiteral("Date Time Folders"));
    grid->SetItemText(0, 2, QStringLiteral("Full Destination"));
    for (const DateFolderRow& row : rows) {
        const int n = row.number;
        grid->SetItemText(n, 0, QString::number(n));
        grid->SetItemText(n, 1, QString::fromStdU16String(row.dateText));
        grid->SetItemText(n, 2, QString::fromStdU16String(row.fullDestination));
        const QColor& background = n % 2 == 1 ? OddRowColour : EvenRowColour;
        grid->SetItemBkColour(n, 1, background);
        grid->SetItemBkColour(n, 2, background);
    }
    grid->SetRedraw(true);
    grid->Refresh();
}

bool CExportDateFoldersDlg::validatePage() {
    if (exportState.exportDestination.empty()) {
        prompts.ShowMessage(
            this, {QStringLiteral("Cannot export data. The destination path is not available."),
                   MessageButtons::Ok, MessageIcon::Error, std::nullopt});
        return true; // the wizard closes without an export
    }
    CExportWizard* sheet = Wizard();
    if (sheet->mainWindow) {
        if (sheet->destinationBrowsed) {
            sheet->mainWindow->ReloadSettings();
        }
        sheet->mainWindow->StartExport();
    }
    return true;
}

} // namespace velmora
