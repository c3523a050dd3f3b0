#pragma once

// The export wizard's second page: the planned date folders in a grid, one
// row per day (number, date, full folder) with its preview (how many
// pictures it receives, the first and the last name), a last row for the
// pictures without a day that stay in the main folder, the summary of the
// whole export under the grid, and Finish, which starts the export into them.
//
// UI thread only.

#include <QWizardPage>

class QLabel;

namespace velmora {

class CExportWizard;
class GridWidget;
class Prompter;
struct ExportState;

class CExportDateFoldersDlg final : public QWizardPage {
    Q_OBJECT

public:
    // Background of the date and folder cells in odd and even rows.
    static const QColor OddRowColour;
    static const QColor EvenRowColour;

    CExportDateFoldersDlg(Prompter& prompts, ExportState& state);

    // Fills the grid from the program's date-folder plan and offers Finish.
    void initializePage() override;
    int nextId() const override { return -1; }
    // Finish: starts the export through the main window; always closes.
    bool validatePage() override;

    GridWidget& Grid() const { return *grid; }
    QLabel& Summary() const { return *summary; }

private:
    CExportWizard* Wizard() const;

    Prompter& prompts;
    ExportState& exportState;
    GridWidget* grid;
    QLabel* summary;
};

} // namespace velmora
