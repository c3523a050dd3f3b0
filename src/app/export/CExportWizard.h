#pragma once

// The export wizard: two pages in wizard style, the export type and main
// folder (CExportIntroPageDlg), then, for date folders, the planned folders
// (CExportDateFoldersDlg). Only Next or Finish is offered, never Back.
//
// UI thread only.

#include "app/WindowMessages.h"
#include "collection/PictureList.h"
#include "export/ExportPlan.h"

#include <QWizard>

#include <cstdint>
#include <string>

namespace velmora {

class CExportDateFoldersDlg;
class CExportIntroPageDlg;
class Prompter;
struct ExportState;

class CExportWizard final : public QWizard {
    Q_OBJECT

public:
    enum PageId { IntroPageId = 0, DateFoldersPageId = 1 };
    enum class WizardButton { Next, Finish };

    // Creates both pages. `state` is the program's export state, `prompts` asks
    // the user; both outlive the wizard.
    CExportWizard(QWidget* parent, Prompter& prompts, ExportState& state);

    // The main window's message queue; none in a wizard without one.
    MessageSink* mainWindow = nullptr;
    // The user chose a folder with "Browse" in this run.
    bool destinationBrowsed = false;
    // The prefix and start index of the copies, as the main window holds
    // them; the pages preview the names with them.
    std::u16string filePrefix;
    std::int64_t startIndex = 0;

    // The plan of exporting `pictures` (to their destination folders, as set
    // now) with filePrefix and startIndex, replacing existing files: what
    // Finish would copy unless the user then chooses otherwise. Reads the
    // file system (one look-up per picture).
    ExportPlan PreviewPlan(const PictureList& pictures) const {
        return ExportPlan(pictures, filePrefix, startIndex, ExistingFiles::Replace);
    }

    // Offers `offered` (and Cancel) from now on, replacing the previous offer.
    void SetWizardButtons(WizardButton offered);
    bool FinishRequested() const { return finishRequested; }

    CExportIntroPageDlg* IntroPage() const { return introPage; }
    CExportDateFoldersDlg* DateFoldersPage() const { return dateFoldersPage; }

private:
    void ShowOfferedButtons();

    CExportIntroPageDlg* introPage;
    CExportDateFoldersDlg* dateFoldersPage;
    bool finishRequested = false;
};

} // namespace velmora
