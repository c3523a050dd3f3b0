/*
 * Runs the export wizard's date-folder page and its Finish. Each time the page is entered,
 * initializePage rebuilds the grid from DateFolderRows over the export state's plan and
 * destination. It matches each row's full destination against the folders of the wizard's preview
 * plan to fill the count and the first and last names. The preview is planned from the intro
 * page's picture list, or from an empty list when none is set. This means the intro page's Next
 * must already have filled exportState.dateFolderPlan. validatePage checks the destination,
 * reloads the main window's settings after a browse, and starts the export.
 */
#include "app/export/CExportDateFoldersDlg.h"

#include "app/ResourceIds.h"
#include "app/export/CExportIntroPageDlg.h"
#include "app/export/CExportWizard.h"
#include "app/export/ExportPreview.h"
#include "export/DateFolders.h"
#include "export/ExportState.h"
#include "platform/ControlIds.h"
#include "platform/GridWidget.h"
#include "platform/Prompter.h"

#include <QLabel>
#include <QVBoxLayout>

#include <string>
#include <unordered_map>

namespace velmora {

namespace {

constexpr int ColumnCount = 6;
// Widths in grid order: number, date, full destination, picture count, first file, last file.
constexpr int ColumnWidths[ColumnCount] = {50, 110, 360, 60, 120, 120};

} // namespace

// Rows alternate by their grid row number, so the first data row (row 1) takes OddRowColour.
const QColor CExportDateFoldersDlg::OddRowColour = QColor(200, 212, 230);
const QColor CExportDateFoldersDlg::EvenRowColour = QColor(241, 241, 241);

CExportDateFoldersDlg::CExportDateFoldersDlg(Prompter& prompter, ExportState& state)
    : prompts(prompter), exportState(state), grid(new GridWidget), summary(new QLabel) {
    setTitle(QStringLiteral("Date Time Folders"));
    setSubTitle(QStringLiteral("Each picture is copied into the folder of the day it was taken."));
    SetControlId(grid, IdcDateFolderGrid);
    // A destination too long for its column loses its middle, not the date
    // folder at its end; the cell's tooltip shows all of it.
    grid->setTextElideMode(Qt::ElideMiddle);
    SetControlId(summary, IdcDateFolderSummary);
    summary->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid);
    layout->addWidget(summary);
}

CExportWizard* CExportDateFoldersDlg::Wizard() const {
    return qobject_cast<CExportWizard*>(wizard());
}

void CExportDateFoldersDlg::initializePage() {
    // Only Finish is offered, since nextId returns -1 and this is the last page.
    Wizard()->SetWizardButtons(CExportWizard::WizardButton::Finish);

    // The grid is cleared and set up again on every entry, so Back followed by Next shows the
    // current plan rather than adding rows.
    grid->DeleteAllItems();
    grid->SetEditable(false);
    grid->SetListMode(true);
    grid->SetColumnCount(ColumnCount);
    // Row 0 holds the headers and column 0 the row numbers.
    grid->SetFixedRowCount(1);
    grid->SetFixedColumnCount(1);
    for (int column = 0; column < ColumnCount; ++column) {
        grid->SetColumnWidth(column, ColumnWidths[column]);
    }

    const std::vector<DateFolderRow> rows =
        DateFolderRows(exportState.dateFolderPlan, exportState.exportDestination);
    // The preview: what each folder receives, as Finish would copy it now.
    PictureList noPictures;
    const PictureList* pictures = Wizard()->IntroPage()->pictureList;
    const ExportPlan plan = Wizard()->PreviewPlan(pictures ? *pictures : noPictures);
    // Keyed by folder path. If two planned folders shared a path, emplace would keep the first.
    std::unordered_map<std::u16string, const PlannedFolder*> folderPreview;
    for (const PlannedFolder& folder : plan.folders()) {
        folderPreview.emplace(folder.folder, &folder);
    }
    // Pictures without a day stay in the main folder: a last row without a
    // number or date stands for them.
    const auto undated = folderPreview.find(exportState.exportDestination.folder());
    const bool undatedRow = undated != folderPreview.end();

    // Redrawing is held off while the cells are filled, then turned back on before Refresh
    // repaints the grid.
    grid->SetRedraw(false);
    // The header row, one row per date folder, and an optional undated row. For example, 3 date
    // rows plus undated pictures give 5 rows: header 0, dates 1 to 3, undated 4. Each row's number
    // picks its grid row, so the numbers must run from 1 to rows.size() to fit.
    grid->SetRowCount(static_cast<int>(rows.size()) + (undatedRow ? 2 : 1));
    const QString headers[ColumnCount] = {QStringLiteral("No."),
                                          QStringLiteral("Date Time Folders"),
                                          QStringLiteral("Full Destination"),
                                          QStringLiteral("Pictures"),
                                          QStringLiteral("First File"),
                                          QStringLiteral("Last File")};
    for (int column = 0; column < ColumnCount; ++column) {
        grid->SetItemText(0, column, headers[column]);
    }
    // A row with no matching planned folder keeps its count and names blank but still gets its
    // background. Column 0 is left uncoloured because it is the fixed column.
    const auto fillPreview = [&](int n, const std::u16string& folder) {
        const auto preview = folderPreview.find(folder);
        if (preview != folderPreview.end()) {
            grid->SetItemText(n, 3, QString::number(preview->second->count));
            grid->SetItemText(n, 4, QString::fromStdU16String(preview->second->firstName));
            grid->SetItemText(n, 5, QString::fromStdU16String(preview->second->lastName));
        }
        const QColor& background = n % 2 == 1 ? OddRowColour : EvenRowColour;
        for (int column = 1; column < ColumnCount; ++column) {
            grid->SetItemBkColour(n, column, background);
        }
    };
    for (const DateFolderRow& row : rows) {
        const int n = row.number;
        grid->SetItemText(n, 0, QString::number(n));
        grid->SetItemText(n, 1, QString::fromStdU16String(row.dateText));
        grid->SetItemText(n, 2, QString::fromStdU16String(row.fullDestination));
        fillPreview(n, row.fullDestination);
    }
    if (undatedRow) {
        // The undated row follows the last numbered row and leaves its number cell empty.
        const int n = static_cast<int>(rows.size()) + 1;
        grid->SetItemText(n, 1, QStringLiteral("(no date)"));
        grid->SetItemText(n, 2, QString::fromStdU16String(exportState.exportDestination.folder()));
        fillPreview(n, exportState.exportDestination.folder());
    }
    grid->SetRedraw(true);
    summary->setText(PreviewSummaryText(plan));
    grid->Refresh();
}

bool CExportDateFoldersDlg::validatePage() {
    // An empty destination shows the error and still returns true, so the wizard closes with no
    // export.
    if (exportState.exportDestination.empty()) {
        prompts.ShowMessage(
            this, {QStringLiteral("Cannot export data. The destination path is not available."),
                   MessageButtons::Ok, MessageIcon::Error, std::nullopt});
        return true; // the wizard closes without an export
    }
    CExportWizard* sheet = Wizard();
    // Without a main window, Finish closes the wizard without starting anything.
    if (sheet->mainWindow) {
        // destinationBrowsed is set by the intro page's browse, which writes the new folder to the
        // settings. Reloading lets the main window read that folder before the export starts.
        if (sheet->destinationBrowsed) {
            sheet->mainWindow->ReloadSettings();
        }
        sheet->mainWindow->StartExport();
    }
    return true;
}

} // namespace velmora
