// The thumbnail preview painted into an image of a client area: the stretched
// picture, the placeholder, files that vanish, change or are no pictures.

#include "app/ThumbnailPreview.h"

#include "harness/WindowTest.h"
#include "support/IsoFiles.h"
#include "support/JpegBuilder.h"
#include "support/PictureFiles.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <climits>
#include <cstdlib>

namespace velmora {
namespace {

// Paints ThumbnailPreview into an image filled with a known background and reads pixels back to
// check where it draws and what. A decoded picture is stretched to fill a rectangle placed from
// the client area's bottom right corner. When nothing is chosen, the preview is hidden, or the
// file is missing or no picture, a framed placeholder with red text is drawn instead. A file whose
// header reads but whose data cannot be decoded gets neither. HEIF pictures are decoded on the
// decoder's thread: the first paint shows nothing, a callback given to the constructor announces
// the result, and a later paint shows it.
const QColor Background(10, 20, 30);
const QRect Client(0, 0, 707, 575);
// The preview's left is 707 - 135 = 572 and its top is 575 - 195 = 380, with a size of 120 by 135.
const QRect Preview(707 - 135, 575 - 195, 120, 135);

class ThumbnailPreviewTest : public testing::WindowTest {
protected:
    QImage Paint(bool shown, const QString& path, const QRect& client = Client) {
        QImage image(client.size(), QImage::Format_RGB32);
        // Filling first means that any pixel the preview leaves alone equals Background exactly.
        image.fill(Background);
        QPainter painter(&image);
        preview.Paint(painter, client, shown, std::filesystem::path(path.toStdU16String()));
        return image;
    }

    // A JPEG picture of `size` whose left half is `left` and right half `right`.
    QString WriteHalves(const QString& name, QSize size, QColor left, QColor right) {
        QImage picture(size, QImage::Format_RGB32);
        QPainter painter(&picture);
        painter.fillRect(0, 0, size.width() / 2, size.height(), left);
        // The right half takes the remainder, so an odd width still fills every column.
        painter.fillRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height(),
                         right);
        painter.end();
        const QString path = QDir(WorkFolder()).filePath(name);
        // Quality 95 keeps colours close to the ones painted, and Near's tolerance of 24 absorbs
        // what JPEG compression still shifts.
        EXPECT_TRUE(picture.save(path, "JPEG", 95));
        return path;
    }

    static bool Near(QColor actual, QColor expected, int tolerance = 24) {
        return std::abs(actual.red() - expected.red()) <= tolerance &&
               std::abs(actual.green() - expected.green()) <= tolerance &&
               std::abs(actual.blue() - expected.blue()) <= tolerance;
    }

    static void ExpectPlaceholder(const QImage& image) {
        // The placeholder fill is checked just inside both corners, and the grey outline on the
        // top-left pixel and at offset (120, 135), one past the rectangle's last column and row.
        EXPECT_EQ(image.pixelColor(Preview.left() + 3, Preview.top() + 3), QColor(181, 181, 221));
        EXPECT_EQ(image.pixelColor(Preview.left() + 116, Preview.top() + 131),
                  QColor(181, 181, 221));
        EXPECT_EQ(image.pixelColor(Preview.topLeft()), QColor(80, 80, 80));
        EXPECT_EQ(image.pixelColor(Preview.left() + 120, Preview.top() + 135), QColor(80, 80, 80));
        EXPECT_EQ(image.pixelColor(Preview.left() - 1, Preview.top() + 60), Background);

        // The text pixels: red, centred on r - 75, from b - 155 down to the second line.
        int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN;
        // Only text pixels have exactly this red, so the scan finds the text's bounding box.
        for (int y = Preview.top(); y < Preview.top() + Preview.height(); ++y) {
            for (int x = Preview.left(); x < Preview.left() + Preview.width(); ++x) {
                if (image.pixelColor(x, y) == QColor(254, 1, 1)) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
            }
        }
        ASSERT_NE(minX, INT_MAX) << "no text drawn";
        // 707 - 75 = 632 is 60 pixels right of the preview's left at 572, the middle of its
        // 120-pixel width.
        EXPECT_NEAR((minX + maxX) / 2.0, 707 - 75, 3.0);
        // The first line begins between y 420 and 430, and red below 440 shows that a second line
        // was drawn.
        EXPECT_GE(minY, 575 - 155);
        EXPECT_LT(minY, 575 - 145);
        EXPECT_GT(maxY, 575 - 135); // the second line
        EXPECT_LT(maxY, 575 - 135 + 20);
    }

    // The same object paints every case of a test, so FollowsTheFileOnDisk checks that one object
    // which has already painted a file shows it anew after the file changes.
    ThumbnailPreview preview;
};

TEST_F(ThumbnailPreviewTest, StretchesThePictureToItsRectangle) {
    // A portrait picture: its proportions are not kept.
    const QString path = WriteHalves(QStringLiteral("portrait.jpg"), QSize(300, 900),
                                     QColor(220, 20, 20), QColor(20, 20, 220));
    const QImage image = Paint(true, path);
    // If the proportions were kept, 300 by 900 fitted into height 135 would be only 45 wide; blue
    // at 65 and 117 shows that the picture was stretched across the full 120.
    EXPECT_TRUE(Near(image.pixelColor(Preview.left() + 2, Preview.top() + 2), QColor(220, 20, 20)));
    EXPECT_TRUE(
        Near(image.pixelColor(Preview.left() + 55, Preview.top() + 132), QColor(220, 20, 20)));
    EXPECT_TRUE(
        Near(image.pixelColor(Preview.left() + 65, Preview.top() + 2), QColor(20, 20, 220)));
    EXPECT_TRUE(
        Near(image.pixelColor(Preview.left() + 117, Preview.top() + 132), QColor(20, 20, 220)));
    // Exactly 120 x 135: nothing beyond.
    EXPECT_EQ(image.pixelColor(Preview.left() + 120, Preview.top() + 60), Background);
    EXPECT_EQ(image.pixelColor(Preview.left() + 60, Preview.top() + 135), Background);
    EXPECT_EQ(image.pixelColor(Preview.left() - 1, Preview.top() + 60), Background);
    EXPECT_EQ(image.pixelColor(Preview.left() + 60, Preview.top() - 1), Background);

    // In a window 300 pixels taller and wider, the preview is 100 pixels
    // taller, at its proportions, and the picture fills it; the placeholder
    // grows the same way.
    const QRect grownClient(0, 0, 707 + 300, 575 + 300);
    // For a 1007 by 875 client the rectangle grows by 88 by 100 to 208 by 235, placed at (784,
    // 580).
    const QRect grown = ThumbnailPreview::PreviewRect(grownClient);
    EXPECT_EQ(grown, QRect(1007 - 135 - 88, 875 - 195 - 100, 120 + 88, 135 + 100));
    const QImage large = Paint(true, path, grownClient);
    EXPECT_TRUE(Near(large.pixelColor(grown.topLeft() + QPoint(2, 2)), QColor(220, 20, 20)));
    EXPECT_TRUE(Near(large.pixelColor(grown.bottomRight() - QPoint(2, 2)), QColor(20, 20, 220)));
    // Pixel (1, 1) past the grown rectangle's last corner is untouched, so the picture fills it
    // exactly.
    EXPECT_EQ(large.pixelColor(grown.bottomRight() + QPoint(1, 1)), Background);
    const QImage placeholder = Paint(false, path, grownClient);
    EXPECT_EQ(placeholder.pixelColor(grown.bottomRight() - QPoint(2, 2)), QColor(181, 181, 221));
}

TEST_F(ThumbnailPreviewTest, ShowsThePlaceholderWhenThereIsNoPictureToShow) {
    // The small picture is used only in the case where a file is chosen but the preview is not
    // shown.
    const QString picture =
        WriteHalves(QStringLiteral("picture.jpg"), QSize(64, 48), Qt::white, Qt::black);
    // A name ending in .jpg that holds plain text must still give the placeholder.
    const QString notAPicture = QDir(WorkFolder()).filePath(QStringLiteral("notes.jpg"));
    QFile notes(notAPicture);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("These are no picture bytes.");
    notes.close();

    struct Case {
        const char* what;
        bool shown;
        QString path;
    };
    const Case cases[] = {
        {"nothing chosen yet", false, QString()},
        {"chosen, but not shown", false, picture},
        {"empty path", true, QString()},
        {"missing file", true, QDir(WorkFolder()).filePath(QStringLiteral("gone.jpg"))},
        {"not a picture", true, notAPicture},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectPlaceholder(Paint(c.shown, c.path));
    }
}

TEST_F(ThumbnailPreviewTest, FollowsTheFileOnDisk) {
    const QString path = WriteHalves(QStringLiteral("chosen.jpg"), QSize(200, 150),
                                     QColor(220, 20, 20), QColor(220, 20, 20));
    // One solid colour makes the centre pixel depend only on which contents were decoded.
    EXPECT_TRUE(Near(Paint(true, path).pixelColor(Preview.center()), QColor(220, 20, 20)));

    // Rewritten with other contents and a later time: decoded anew.
    WriteHalves(QStringLiteral("chosen.jpg"), QSize(200, 150), QColor(20, 200, 20),
                QColor(20, 200, 20));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The time is set a minute ahead, so the rewrite differs in modification time even when both
    // writes fall within the same second and the file keeps its size.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                 QFileDevice::FileModificationTime));
    file.close();
    EXPECT_TRUE(Near(Paint(true, path).pixelColor(Preview.center()), QColor(20, 200, 20)));

    // Deleted after it was shown: the placeholder.
    ASSERT_TRUE(QFile::remove(path));
    ExpectPlaceholder(Paint(true, path));
}

TEST_F(ThumbnailPreviewTest, PaintsNothingForAPictureThatCannotBeDecoded) {
    // Starts like a JPEG file, then ends: readable by its header only.
    const QString path = QDir(WorkFolder()).filePath(QStringLiteral("cut.jpg"));
    // Only the start-of-image and JFIF markers are written, with no image data after them.
    fixture::JpegBuilder jpeg;
    jpeg.StartOfImage().Jfif();
    fixture::WriteBytes(path.toStdU16String(), jpeg.Data());
    const QImage image = Paint(true, path);
    // Background, not the placeholder fill, separates a file that cannot be decoded from one that
    // is missing or no picture.
    EXPECT_EQ(image.pixelColor(Preview.left() + 3, Preview.top() + 3), Background);
    EXPECT_EQ(image.pixelColor(Preview.center()), Background);
}

// How much of the preview rectangle differs from the background and from the
// placeholder's fill: a picture was painted there.
double PaintedShare(const QImage& image) {
    int painted = 0;
    for (int y = Preview.top(); y < Preview.bottom(); ++y) {
        for (int x = Preview.left(); x < Preview.right(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            // A pixel counts when it is neither the background nor the placeholder fill, so the
            // placeholder's outline and text count only a little.
            painted += colour != Background && colour != QColor(181, 181, 221) ? 1 : 0;
        }
    }
    return static_cast<double>(painted) / (Preview.width() * Preview.height());
}

TEST_F(ThumbnailPreviewTest, ShowsRawPreviewsHeifPicturesAndAVideoSymbol) {
    // The build supplies the folder of sample files through this macro.
    const std::filesystem::path samples = VELMORA_FORMAT_SAMPLES;
    const QString video = QDir(WorkFolder()).filePath(QStringLiteral("clip.mp4"));
    fixture::WriteBytes(video.toStdU16String(),
                        fixture::VideoFile({.timescale = 600, .duration = 600 * 75}));
    int decodedLater = 0;
    // The callback counts how many decoded pictures have been announced.
    ThumbnailPreview heifPreview([&decodedLater] { ++decodedLater; });

    struct Case {
        std::filesystem::path file;
        bool decodedLater; // HEIF pictures are decoded on the decoder's thread
    };
    // The raw files and the video are expected on the first paint, and the HEIF files only after
    // their decode is announced.
    const Case cases[] = {
        {samples / "Panasonic.rw2", false}, {samples / "FujiFilm.raf", false},
        {samples / "canon-r6.cr3", false},  {video.toStdU16String(), false},
        {samples / "pug.heic", true},       {samples / "xiaomi.heic", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        QImage image(Client.size(), QImage::Format_RGB32);
        image.fill(Background);
        QPainter painter(&image);
        heifPreview.Paint(painter, Client, true, c.file);
        if (c.decodedLater) {
            // On the first paint of a HEIF file the preview is left at the background.
            EXPECT_EQ(PaintedShare(image), 0.0) << "nothing until the picture is decoded";
            const int before = decodedLater;
            // Events are processed until the callback fires or 30 seconds pass, because the
            // announcement arrives through the event loop.
            QDeadlineTimer deadline(std::chrono::seconds(30));
            while (decodedLater == before && !deadline.hasExpired()) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            }
            ASSERT_EQ(decodedLater, before + 1) << "the decoded picture was announced";
            // This second paint, made after the announcement, draws the decoded picture.
            heifPreview.Paint(painter, Client, true, c.file);
#ifdef VELMORA_NO_HEIF_THUMBNAILS
            // Without libheif the announcement still comes, but no picture is painted.
            EXPECT_EQ(PaintedShare(image), 0.0) << "a build without libheif decodes none";
            continue;
#endif
        }
        // Over 90% of the preview is painted, and the column just right of it is untouched.
        EXPECT_GT(PaintedShare(image), 0.9);
        EXPECT_EQ(image.pixelColor(Preview.left() + 120, Preview.top() + 60), Background);
    }
}

TEST_F(ThumbnailPreviewTest, DamagedFilesOfOtherKindsShowNoPicture) {
    const std::filesystem::path samples = VELMORA_FORMAT_SAMPLES;
    int decodedLater = 0;
    ThumbnailPreview heifPreview([&decodedLater] { ++decodedLater; });
    // Two damaged HEIF files and one NEF sample, none of which should show a picture.
    for (const char* name : {"truncated.heic", "empty.heic", "Nikon.nef"}) {
        SCOPED_TRACE(name);
        QImage image(Client.size(), QImage::Format_RGB32);
        image.fill(Background);
        QPainter painter(&image);
        const int before = decodedLater;
        heifPreview.Paint(painter, Client, true, samples / name);
        QDeadlineTimer deadline(std::chrono::seconds(10));
        // Only truncated.heic is waited for, until its decode is announced or 10 seconds pass; for
        // the other names the condition is false at once.
        while (decodedLater == before && !deadline.hasExpired() &&
               std::string_view(name) == "truncated.heic") {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        // The image is refilled, so only the second paint is measured.
        image.fill(Background);
        heifPreview.Paint(painter, Client, true, samples / name);
        // Below one half painted means a placeholder or nothing was drawn, never a picture.
        EXPECT_LT(PaintedShare(image), 0.5) << "a placeholder or nothing, never a picture";
    }
}

} // namespace
} // namespace velmora
