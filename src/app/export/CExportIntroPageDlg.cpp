/*
 * The export wizard's first page, where the user chooses date folders or one folder, the main
 * folder, and whether copies get corrected times and are verified. It shares exportState with the
 * date-folder page and keeps the export type, the verify choice and the destination path in
 * settingsStore. The host sets pictureList before the page is shown. initializePage then loads the
 * choices, may ask for a folder, and shows the preview. The radio slots set exportType and the
 * wizard's buttons. nextId and validatePage follow FinishRequested: FinishHere starts a one-folder
 * export at once, and NextToDateFolders plans the date folders for the next page.
 */
#include "app/export/CExportIntroPageDlg.h"

#include "app/PathText.h"
#include "app/ResourceIds.h"
#include "app/SettingsStore.h"
#include "app/export/CExportWizard.h"
#include "app/export/ExportPreview.h"
#include "app/export/WizardArt.h"
#include "collection/CameraOffsets.h"
#include "collection/NativePath.h"
#include "export/DateFolders.h"
#include "export/ExportState.h"
#include "export/PictureShots.h"
#include "platform/ControlIds.h"
#include "platform/Prompter.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {

namespace {

// The same text serves the empty and the missing destination errors of both Next and Finish.
const QString DestinationUnavailableText =
    QStringLiteral("Cannot export data. The destination path is not available.");

// Gives the folder with a trailing separator, the form in which mainFolder is shown and stored.
QString WithSeparator(const QString& folder) {
    return QString::fromStdU16String(WithTrailingSeparator(folder.toStdU16String()));
}

} // namespace

CExportIntroPageDlg::CExportIntroPageDlg(Prompter& prompter, ExportState& state)
    : prompts(prompter), exportState(state),
      dateFoldersRadio(new QRadioButton(QStringLiteral("Export pictures to date time folders"))),
      oneFolderRadio(new QRadioButton(QStringLiteral("Export all pictures to one folder"))),
      mainFolderEdit(new QLineEdit), browseButton(new QPushButton(QStringLiteral("Browse"))),
      writeTimesBox(new QCheckBox(QStringLiteral("Write corrected capture times into the copies"))),
      verifyBox(new QCheckBox(QStringLiteral("Verify the copies"))), previewLabel(new QLabel) {
    setPixmap(QWizard::WatermarkPixmap, DrawExportWatermark());
    SetControlId(dateFoldersRadio, IdcDateFoldersRadio);
    SetControlId(oneFolderRadio, IdcOneFolderRadio);
    SetControlId(mainFolderEdit, IdcMainFolder);
    SetControlId(browseButton, IdcMainFolderBrowse);
    SetControlId(previewLabel, IdcExportPreview);
    previewLabel->setWordWrap(true);
    // Folder paths break anywhere rather than widen the page.
    previewLabel->setTextFormat(Qt::PlainText);
    mainFolderEdit->setReadOnly(true);
    // The filter sends the edit's focus-out to OnMainFolderEditLeft.
    mainFolderEdit->installEventFilter(this);

    auto* folderBox = new QGroupBox(QStringLiteral("Export Main Folder:"));
    auto* folderRow = new QHBoxLayout(folderBox);
    folderRow->addWidget(mainFolderEdit, 1);
    folderRow->addWidget(browseButton);

    auto* layout = new QVBoxLayout(this);
    layout->addSpacing(16);
    layout->addWidget(dateFoldersRadio);
    layout->addWidget(oneFolderRadio);
    layout->addSpacing(12);
    layout->addWidget(folderBox);
    layout->addSpacing(8);
    layout->addWidget(writeTimesBox);
    layout->addWidget(verifyBox);
    layout->addSpacing(12);
    layout->addWidget(previewLabel);
    layout->addStretch(1);

    connect(oneFolderRadio, &QRadioButton::clicked, this, &CExportIntroPageDlg::OnOneFolderChosen);
    connect(dateFoldersRadio, &QRadioButton::clicked, this,
            &CExportIntroPageDlg::OnDateFoldersChosen);
    connect(browseButton, &QPushButton::clicked, this, &CExportIntroPageDlg::OnBrowse);
    writeTimesBox->setToolTip(QStringLiteral(
        "The copies of pictures whose camera clock was corrected get the corrected time in "
        "their EXIF data; every other copy stays identical to its picture"));
    // toggled also fires when initializePage sets the box, so the state follows every change of
    // the check.
    connect(writeTimesBox, &QCheckBox::toggled, this,
            [this](bool on) { exportState.writeCorrectedTimes = on; });
    verifyBox->setToolTip(QStringLiteral(
        "Every copy is read back from the disk and compared with its picture; each folder "
        "gets velmora-manifest.csv, which lists the copies with their SHA-256"));
    // clicked fires only on the user's click, not on setChecked, so loading the setting in
    // initializePage never writes it back.
    connect(verifyBox, &QCheckBox::clicked, this, [this](bool on) {
        exportState.verifyCopies = on;
        settingsStore.WriteSettingNumber(VerifyCopiesValue, on ? 1 : 0);
    });

    // Initialisation: the page starts from the program's main folder.
    mainFolder = QString::fromStdU16String(exportState.exportDestination.folder());
    ShowMainFolder();
}

CExportIntroPageDlg::~CExportIntroPageDlg() = default;

CExportWizard* CExportIntroPageDlg::Wizard() const {
    return qobject_cast<CExportWizard*>(wizard());
}

void CExportIntroPageDlg::ShowMainFolder() {
    mainFolderEdit->setText(mainFolder);
}

void CExportIntroPageDlg::ShowPreview() {
    const CExportWizard* sheet = Wizard();
    // With no wizard or no picture list, the preview is cleared.
    if (!sheet || !pictureList) {
        previewLabel->clear();
        return;
    }
    // Date folders are planned only on Next, so this preview gives just a count. For example, 1
    // gives "1 picture" and 5 gives "5 pictures".
    if (exportType != OneFolder) {
        const std::size_t count = ShotCount(*pictureList);
        previewLabel->setText(
            (count == 1 ? QStringLiteral("1 picture") : QStringLiteral("%1 pictures").arg(count)) +
            QStringLiteral(" will be copied into the folders of their days; "
                           "Next shows them."));
        return;
    }
    // Finish exports into the program's main folder.
    if (exportState.exportDestination.empty()) {
        previewLabel->clear();
        return;
    }
    // What Finish will copy: every picture into the main folder. Planned on a
    // copy, since only Finish sends the pictures there.
    PictureList pictures = *pictureList;
    SendToMainFolder(pictures, exportState.exportDestination.folder());
    const ExportPlan plan = sheet->PreviewPlan(pictures);
    QString text = PreviewSummaryText(plan);
    // After the summary, one line per planned folder: its path, then the names it receives.
    for (const PlannedFolder& folder : plan.folders()) {
        text += QStringLiteral("\n") + QString::fromStdU16String(folder.folder) +
                QStringLiteral(": ") + PreviewNamesText(folder);
    }
    previewLabel->setText(text);
}

// Sends every picture of the real list to `folder`. Without a list it does nothing.
void CExportIntroPageDlg::SetAllDestinations(const QString& folder) {
    if (!pictureList) {
        return;
    }
    SendToMainFolder(*pictureList, folder.toStdU16String());
}

void CExportIntroPageDlg::initializePage() {
    // On when a camera offset moved any picture's time.
    const bool corrected = pictureList != nullptr &&
                           std::any_of(pictureList->begin(), pictureList->end(),
                                       [](const PictureEntry& e) { return HasCorrectedTime(e); });
    // Setting the box fires toggled only when the check changes, so the next line sets the state
    // in every case.
    writeTimesBox->setChecked(corrected);
    exportState.writeCorrectedTimes = corrected;
    std::int32_t verify = 0;
    // Only a stored 1 turns verification on.
    settingsStore.ReadSettingNumber(VerifyCopiesValue, verify); // off when missing
    verifyBox->setChecked(verify == 1);
    exportState.verifyCopies = verify == 1;
    settingsStore.ReadSettingText(DestinationPathValue, mainFolder); // empty when missing
    // Without a stored type, exportType keeps its current value.
    if (std::int32_t stored = 0; settingsStore.ReadSettingNumber(LastExportTypeValue, stored)) {
        exportType = stored;
    }
    if (exportType == OneFolder) {
        oneFolderRadio->setChecked(true);
        Wizard()->SetWizardButtons(CExportWizard::WizardButton::Finish);
    } else {
        dateFoldersRadio->setChecked(true);
    }
    ShowMainFolder();

    const QString destination = QString::fromStdU16String(exportState.exportDestination.folder());
    // The check uses the destination the host put in the export state, not mainFolder as read from
    // the settings. If the chooser is cancelled, nothing changes.
    if (!PathExists(destination)) {
        prompts.ShowMessage(this, {QStringLiteral("Destination path file is invalid or does not "
                                                  "exists. Please enter a valid destination path "
                                                  "and try again."),
                                   MessageButtons::Ok, MessageIcon::Information, std::nullopt});
        const QString chosen =
            prompts.ChooseFolder(this, {QStringLiteral("Select Export Folder"), QString()});
        if (!chosen.isEmpty()) {
            mainFolder = WithSeparator(chosen);
            exportState.exportDestination.set(mainFolder.toStdU16String());
            ShowMainFolder();
            settingsStore.WriteSettingText(DestinationPathValue, mainFolder);
            // Lets the main window read the newly stored destination.
            if (CExportWizard* sheet = Wizard(); sheet && sheet->mainWindow) {
                sheet->mainWindow->ReloadSettings();
            }
        }
    }
    ShowPreview();
}

void CExportIntroPageDlg::OnOneFolderChosen() {
    oneFolderRadio->setChecked(true);
    exportType = OneFolder;
    // Stored, so that the wizard opens on this choice the next time.
    settingsStore.WriteSettingNumber(LastExportTypeValue, OneFolder);
    Wizard()->SetWizardButtons(CExportWizard::WizardButton::Finish);
    ShowPreview();
}

void CExportIntroPageDlg::OnDateFoldersChosen() {
    dateFoldersRadio->setChecked(true);
    exportType = DateFolders;
    settingsStore.WriteSettingNumber(LastExportTypeValue, DateFolders);
    // Next leads to the date-folder page, which shows the folders planned on Next.
    Wizard()->SetWizardButtons(CExportWizard::WizardButton::Next);
    ShowPreview();
}

void CExportIntroPageDlg::OnBrowse() {
    const QString chosen =
        prompts.ChooseFolder(this, {QStringLiteral("Select a Destination Folder"), mainFolder});
    // A cancelled chooser keeps the old mainFolder but still stores it with a separator. Only a
    // chosen folder marks the destination as browsed.
    if (!chosen.isEmpty()) {
        mainFolder = chosen;
        Wizard()->destinationBrowsed = true;
    }
    mainFolder = WithSeparator(mainFolder);
    settingsStore.WriteSettingText(DestinationPathValue, mainFolder);
    // Only a folder that differs from the current destination replaces it and sends every picture
    // there.
    if (mainFolder.toStdU16String() != exportState.exportDestination.folder()) {
        exportState.exportDestination.set(mainFolder.toStdU16String());
        SetAllDestinations(QString::fromStdU16String(exportState.exportDestination.folder()));
    }
    ShowMainFolder();
    ShowPreview();
}

void CExportIntroPageDlg::OnMainFolderEditLeft() {
    if (recheckingFolder) {
        return; // the box below takes the focus itself
    }
    // The flag stays set through the message box and is cleared only at the end, so the focus-out
    // that the box causes does nothing.
    recheckingFolder = true;
    mainFolder = mainFolderEdit->text();
    // A valid folder is stored with a separator. An invalid one brings the message, and the stored
    // text replaces what was in the edit. Neither branch changes exportState.exportDestination.
    if (PathExists(mainFolder)) {
        mainFolder = WithSeparator(mainFolder);
        settingsStore.WriteSettingText(DestinationPathValue, mainFolder);
    } else {
        prompts.ShowMessage(this, {QStringLiteral("Destination folder path does not exist. Please "
                                                  "enter a valid path string and try again."),
                                   MessageButtons::Ok, MessageIcon::Information, std::nullopt});
        settingsStore.ReadSettingText(DestinationPathValue, mainFolder);
    }
    ShowMainFolder();
    ShowPreview();
    recheckingFolder = false;
}

bool CExportIntroPageDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mainFolderEdit && event->type() == QEvent::FocusOut) {
        OnMainFolderEditLeft();
    }
    // The event is always passed on, never consumed.
    return QWizardPage::eventFilter(watched, event);
}

int CExportIntroPageDlg::nextId() const {
    const CExportWizard* sheet = Wizard();
    // Finish ends the wizard with -1. Next goes to the date-folder page.
    return sheet && sheet->FinishRequested() ? -1 : CExportWizard::DateFoldersPageId;
}

bool CExportIntroPageDlg::validatePage() {
    return Wizard()->FinishRequested() ? FinishHere() : NextToDateFolders();
}

bool CExportIntroPageDlg::NextToDateFolders() {
    // The export state's destination, not the edit's text, decides where the pictures go.
    mainFolder = QString::fromStdU16String(exportState.exportDestination.folder());
    if (mainFolder.isEmpty()) {
        prompts.ShowMessage(this, {DestinationUnavailableText, MessageButtons::Ok,
                                   MessageIcon::Error, std::nullopt});
        // The page stays open with Finish offered. A later Finish then reaches FinishHere, which
        // closes without an export because the destination is empty.
        Wizard()->SetWizardButtons(CExportWizard::WizardButton::Finish);
        return false;
    }
    if (!PathExists(mainFolder)) {
        prompts.ShowMessage(this, {DestinationUnavailableText, MessageButtons::Ok,
                                   MessageIcon::Error, std::nullopt});
        return false;
    }
    // All pictures are sent to the main folder before planning, so the plan is made from that
    // destination.
    SetAllDestinations(mainFolder);
    CExportWizard* sheet = Wizard();
    if (sheet->mainWindow && sheet->destinationBrowsed) {
        sheet->mainWindow->ReloadSettings();
    }
    // Cleared so the plan holds nothing from an earlier Next.
    exportState.dateFolderPlan.clear();
    PlanDates();
    return true;
}

void CExportIntroPageDlg::PlanDates() {
    // Without a picture list, the plan is made from an empty list.
    PictureList emptyList;
    PlanDateFolders(pictureList ? *pictureList : emptyList, mainFolder.toStdU16String(),
                    exportState);
}

bool CExportIntroPageDlg::FinishHere() {
    mainFolder = QString::fromStdU16String(exportState.exportDestination.folder());
    if (exportState.exportDestination.empty()) {
        prompts.ShowMessage(this, {DestinationUnavailableText, MessageButtons::Ok,
                                   MessageIcon::Error, std::nullopt});
        return true; // the wizard closes without an export
    }
    if (!PathExists(mainFolder)) {
        // Yes is the default answer. No keeps the page open.
        const MessageAnswer answer = prompts.ShowMessage(
            this, {QStringLiteral("Destination folder path does not exists. If it's possible, the "
                                  "new path will be created. Do you wish to continue?"),
                   MessageButtons::YesNo, MessageIcon::Error, MessageAnswer::Yes});
        if (answer != MessageAnswer::Yes) {
            return false;
        }
    }
    SetAllDestinations(mainFolder);
    CExportWizard* sheet = Wizard();
    // Without a main window, Finish closes the wizard with no export.
    if (sheet->mainWindow) {
        if (sheet->destinationBrowsed) {
            sheet->mainWindow->ReloadSettings();
        }
        sheet->mainWindow->StartExport();
    }
    return true;
}

} // namespace velmora
