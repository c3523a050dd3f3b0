// The main window's "Picture Information" button: a file-open dialog for one
// JPEG file, then the EXIF window of the chosen file.

#include "MainWindowTestBase.h"
#include "ModalDialog.h"
#include "app/CExifInfoShowDlg.h"
#include "app/PictureFileFilters.h"
#include "app/ResourceIds.h"
#include "platform/ControlIds.h"
#include "platform/GridWidget.h"
#include "support/PictureFiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

namespace velmora::testing {
namespace {

using PictureInformation = MainWindowTest;

// Creates a Motorola-order picture directly, without the grid, so the Exif window comes from the
// file dialog's answer alone.
TEST_F(PictureInformation, ButtonAsksForAFileAndShowsItsExifWindow) {
    const auto window = OpenMainWindow();
    const QString path = QString::fromStdU16String(
        fixture::WritePicture(WorkFolder().toStdU16String(), "camera.jpg", "2011:09:26 16:15:09",
                              fixture::ByteOrder::Motorola)
            .u16string());
    // The answer is queued before the click, which asks for a file at once.
    prompter.QueueFilesToOpen({path});

    int rows = -1;
    QString shownPath;
    // Registered before the click, because the click runs the Exif window modally and returns only
    // once it has closed; its controls are read inside while it is open.
    WhenModalShown<CExifInfoShowDlg>([&](CExifInfoShowDlg& exif) {
        EXPECT_EQ(exif.parentWidget(), window.get());
        shownPath = qobject_cast<QLineEdit*>(FindControl(&exif, IdcExifPath))->text();
        rows = qobject_cast<QTableWidget*>(FindControl(&exif, IdcExifList))->rowCount();
        // Accepting ends the modal run, so the click below returns.
        exif.accept();
    });
    window->Controls().pictureInformation->click();

    // Exactly one prompt: the file dialog, with nothing shown after the Exif window.
    ASSERT_EQ(prompter.Shown().size(), 1u);
    EXPECT_EQ(prompter.Shown()[0].kind, ShownPrompt::Kind::FilesToOpen);
    EXPECT_EQ(
        prompter.Shown()[0].filter,
        QStringLiteral(
            "JPEG Image Files (*.jpg);;All JPEG Image Files (*.jpg *.jpeg *.jpe);;"
            "All Supported Files (*.jpg *.jpeg *.jpe *.heic *.heif *.hif *.avif *.cr2 *.cr3 *.nef "
            "*.nrw *.arw *.sr2 *.dng *.pef *.srw *.orf *.rw2 *.raf *.mp4 *.mov *.m4v *.3gp *.mts "
            "*.m2ts)"));
    // It opens on all supported files, where the dialog last was.
    EXPECT_EQ(prompter.Shown()[0].selectedFilter, AllSupportedFilesFilter());
    // The selected filter is the last entry of the filter list.
    EXPECT_TRUE(prompter.Shown()[0].filter.endsWith(AllSupportedFilesFilter()));
    // An empty start folder leaves the dialog where it was last.
    EXPECT_EQ(prompter.Shown()[0].startFolder, QString());
    EXPECT_EQ(shownPath, path);
    // The Exif list's row count for this generated picture.
    EXPECT_EQ(rows, 29);
}

// With a picture selected in the list, the dialog opens in its folder with it
// chosen.
TEST_F(PictureInformation, TheDialogOpensOnTheSelectedPicture) {
    const auto window = OpenMainWindow();
    const QStringList paths = LoadPictures(*window,
                                           {{QStringLiteral("a.jpg"), "2011:05:07 09:00:00"},
                                            {QStringLiteral("b.jpg"), "2011:05:07 10:00:00"}},
                                           WorkFolder());
    GridWidget& grid = *window->Controls().grid;
    // IndexOf(2, 1) is the second row, b.jpg; clicking it selects that picture.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                      grid.visualRect(grid.Model().IndexOf(2, 1)).center());
    // An empty answer cancels, so only the prompt's settings are checked.
    prompter.QueueFilesToOpen({});
    window->Controls().pictureInformation->click();

    ASSERT_EQ(prompter.Shown().size(), 1u);
    // The start folder carries the selected picture's full path, not just its folder.
    EXPECT_EQ(prompter.Shown()[0].startFolder, paths[1]);
    EXPECT_EQ(prompter.Shown()[0].selectedFilter, AllSupportedFilesFilter());
}

TEST_F(PictureInformation, CancelledFileDialogOpensNoWindow) {
    const auto window = OpenMainWindow();
    // An empty answer is a cancelled dialog.
    prompter.QueueFilesToOpen({});
    window->Controls().pictureInformation->click();
    // No Exif window is open after the click returns.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(prompter.Shown().size(), 1u);
}

TEST_F(PictureInformation, ThumbnailOfTheChosenPictureOrThePlaceholder) {
    const auto window = OpenMainWindow();
    // The preview area is computed from the window's rectangle, and the sample point lies 4 pixels
    // inside its top-left corner.
    const QRect preview = ThumbnailPreview::PreviewRect(window->rect());
    const QPoint inside(preview.left() + 4, preview.top() + 4);
    // The start-up placeholder colour.
    EXPECT_EQ(window->grab().toImage().pixelColor(inside), QColor(181, 181, 221)); // at start-up

    // A solid green 400×300 JPEG, so colours can be checked at any point of the preview.
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(QColor(20, 160, 20));
    const QString path = QDir(WorkFolder()).filePath(QStringLiteral("green.jpg"));
    ASSERT_TRUE(picture.save(path, "JPEG", 95));
    // Chosen as a user does: loaded, then its row clicked.
    AddFiles(*window, {path});
    GridWidget& grid = *window->Controls().grid;
    // Clicking row 1 selects the only loaded picture and makes it the thumbnail.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                      grid.visualRect(grid.Model().IndexOf(1, 1)).center());
    ASSERT_TRUE(window->ThumbnailShown());
    ASSERT_EQ(window->ThumbnailPath(), path);
    const QImage shown = window->grab().toImage();
    // A tolerance of 12 absorbs JPEG and scaling changes to the channel values.
    EXPECT_NEAR(shown.pixelColor(inside).green(), 160, 12);
    // The picture's red value at the preview's bottom-right pixel shows that the thumbnail reaches
    // that corner.
    EXPECT_NEAR(shown.pixelColor(preview.right(), preview.bottom()).red(), 20, 12);
    RenderToPng(*window, QStringLiteral("main-window-thumbnail"));

    ASSERT_TRUE(QFile::remove(path)); // deleted from disk: the placeholder
    // Only the repaint is requested; after it, the preview must show the placeholder colour again.
    window->update();
    EXPECT_EQ(window->grab().toImage().pixelColor(inside), QColor(181, 181, 221));
}

} // namespace
} // namespace velmora::testing
