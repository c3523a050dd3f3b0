#include "app/export/CExportWizard.h"

#include "app/export/CExportDateFoldersDlg.h"
#include "app/export/CExportIntroPageDlg.h"
#include "app/export/WizardArt.h"

#include <QAbstractButton>

namespace velmora {

CExportWizard::CExportWizard(QWidget* parent, Prompter& prompts, ExportState& state)
    : QWizard(parent), introPage(new CExportIntroPageDlg(prompts, state)),
      dateFoldersPage(new CExportDateFoldersDlg(prompts, state)) {
    setWindowTitle(QStringLiteral("Velmora - Export Wizard"));
    setWindowIcon(ExportWizardIcon());
    setWizardStyle(QWizard::ModernStyle);
    // Finish may end the first page; which of Next and Finish shows is
    // decided by SetWizardButtons.
    setOptions(QWizard::NoBackButtonOnStartPage | QWizard::NoBackButtonOnLastPage |
               QWizard::NoDefaultButton | QWizard::HaveFinishButtonOnEarlyPages);
    setPixmap(QWizard::LogoPixmap, DrawExportHeaderImage());
    // Room for the date-folder grid's six columns without a scroll bar.
    setMinimumSize(900, 470);
    setPage(IntroPageId, introPage);
    setPage(DateFoldersPageId, dateFoldersPage);
    setStartId(IntroPageId);
    SetWizardButtons(WizardButton::Next);
    // The wizard lays its buttons out again on every page change.
    connect(this, &QWizard::currentIdChanged, this, [this] { ShowOfferedButtons(); });
}

void CExportWizard::SetWizardButtons(WizardButton offered) {
    finishRequested = offered == WizardButton::Finish;
    // Back is never offered; the current page's finality decides between
    // Next and Finish.
    setButtonLayout(
        {QWizard::Stretch, QWizard::NextButton, QWizard::FinishButton, QWizard::CancelButton});
    ShowOfferedButtons();
}

void CExportWizard::ShowOfferedButtons() {
    introPage->setFinalPage(finishRequested);
    button(QWizard::NextButton)->setVisible(!finishRequested);
    button(QWizard::FinishButton)->setVisible(finishRequested);
}

} // namespace velmora
