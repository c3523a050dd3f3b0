#pragma once

// The export wizard's first page: the export type (one folder, or one folder
// per capture date) and the main folder, with its checks. Next (date folders)
// plans the date folders on a short plan thread; Finish (one folder) sends
// every picture to the main folder and starts the export. Under the folder,
// the page previews the export: for one folder, the number of pictures and
// the first and last name in the main folder; for date folders, the number.
//
// UI thread only; the plan thread runs while the UI thread waits for it.

#include "app/SettingsStore.h"
#include "collection/PictureList.h"

#include <QWizardPage>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace velmora {

class CExportWizard;
class Prompter;
struct ExportState;

class CExportIntroPageDlg final : public QWizardPage {
    Q_OBJECT

public:
    enum ExportType { DateFolders = 0, OneFolder = 1 };

    CExportIntroPageDlg(Prompter& prompts, ExportState& state);
    ~CExportIntroPageDlg() override;

    // 0 date folders, 1 one folder; stored as LastExportType.
    int exportType = DateFolders;
    // The folder shown in edit 1039.
    QString mainFolder;
    // The main window's list, set by the host before the wizard runs.
    PictureList* pictureList = nullptr;

    // Radios 1037 ("Export all pictures to one folder") and 1038 ("Export
    // pictures to date time folders"), as the user would click them.
    void OnOneFolderChosen();
    void OnDateFoldersChosen();
    // Button 1040 "Browse".
    void OnBrowse();
    // Edit 1039 losing the keyboard focus: re-checks the shown folder.
    void OnMainFolderEditLeft();
    // The option to write the corrected capture times into the copies.
    QCheckBox* WriteTimesBox() const { return writeTimesBox; }
    // "Verify the copies": read every copy back and write the manifests;
    // remembered as VerifyCopies.
    QCheckBox* VerifyBox() const { return verifyBox; }

    void initializePage() override;
    int nextId() const override;
    // Next or Finish, whichever is offered; false keeps the wizard on this page.
    bool validatePage() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CExportWizard* Wizard() const;
    void ShowMainFolder();
    // Shows the preview of the chosen type and main folder (previewLabel).
    void ShowPreview();
    void SetAllDestinations(const QString& folder);
    bool NextToDateFolders();
    bool FinishHere();
    // Works out the date folders of the pictures (PlanDateFolders), on the
    // UI thread: it reads no file.
    void PlanDates();

    Prompter& prompts;
    ExportState& exportState;
    // DestinationPath and LastExportType; failed writes are not reported here.
    SettingsStore settingsStore;
    QRadioButton* dateFoldersRadio;
    QRadioButton* oneFolderRadio;
    QLineEdit* mainFolderEdit;
    QPushButton* browseButton;
    // "Write corrected capture times into the copies".
    QCheckBox* writeTimesBox;
    QCheckBox* verifyBox;
    QLabel* previewLabel;
    bool recheckingFolder = false;
};

} // namespace velmora
