// The export through the main window's side: the worker's lines and summaries,
// the copies on disk, the stop request, the refusals and closing.

#include "ExportTestWindow.h"
#include "harness/WindowTest.h"
#include "metadata/CaptureTime.h"
#include "support/PictureFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// The native separator ends every folder path these tests build, so a file name can be appended
// directly to a folder string.
const QString Separator = QDir::separator();

// Reads a whole file as raw bytes so that a copy can be compared with its source byte for byte; a
// file that cannot be opened yields an empty string.
std::string FileBytes(const QString& path) {
    // Going through the UTF-16 form of the path keeps non-ASCII characters intact whatever the
    // narrow encoding is.
    std::ifstream in(fs::path(path.toStdU16String()), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Builds the log entry expected for one successful copy. Each entry begins with CRLF, so
// concatenating entries in copy order gives exactly the start of the status log.
QString OkLine(const QString& source, const QString& target) {
    return QStringLiteral("\r\n#copy  [ok] ") + source + QStringLiteral("   -->   ") + target;
}

// Every test gets fresh camera and export folders and a new window whose destination is the export
// folder, and it answers message boxes through the base's prompter by queuing replies beforehand.
class ExportWorkerWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        sources = MakeFolder(QStringLiteral("camera"));
        destination = MakeFolder(QStringLiteral("export")) + Separator;
        window = std::make_unique<ExportTestWindow>(prompter);
        window->destinationPath = destination;
    }

    void TearDown() override {
        // The window is destroyed before the base tears down, because it was built around the
        // base's prompter.
        window.reset();
        WindowTest::TearDown();
    }

    // Writes a camera picture taken at `dateTime` ("2011:05:07 10:00:00"),
    // alternating the byte order, and adds it to the list for `folder`.
    QString AddPicture(const QString& name, std::string_view dateTime, const QString& folder) {
        // The byte order alternates with the list size, so the first, second and third pictures
        // use Intel, Motorola and Intel, and both orders reach the capture-time reader.
        const auto order = window->pictureList.size() % 2 == 0 ? fixture::ByteOrder::Intel
                                                               : fixture::ByteOrder::Motorola;
        const fs::path path = fixture::WritePicture(fs::path(sources.toStdU16String()),
                                                    name.toStdString(), dateTime, order);
        const QString source = QString::fromStdU16String(path.u16string());
        // The capture time is read back from the written file instead of being parsed from
        // `dateTime`, so the worker's ordering rests on the same reader the application uses.
        window->AddPicture(source, ReadCaptureTime(path.u16string()), folder);
        return source;
    }

    // Starts the export as the wizard's Finish does.
    MessageResult StartExport() { return window->Messages().Send(UM_START_EXPORT, 0, 0); }

    QString sources;
    QString destination;
    std::unique_ptr<ExportTestWindow> window;
};

TEST_F(ExportWorkerWindowTest, CopiesInCaptureTimeOrderWithOneLineEachAndTheFinishedSummary) {
    // Added out of order: the worker copies them chronologically.
    const QString late = AddPicture(QStringLiteral("c.jpg"), "2011:05:07 12:00:00", destination);
    const QString early = AddPicture(QStringLiteral("a.JPG"), "2011:05:07 09:00:00", destination);
    const QString middle = AddPicture(QStringLiteral("b.jpg"), "2011:05:07 10:30:00", destination);
    window->PrefixEdit()->setText(QStringLiteral("Trip_"));
    window->startIndex = 7;
    std::vector<int> progressAtLine;
    // Records the bar's value at the moment each log line arrives.
    window->onLogLine = [&](int) { progressAtLine.push_back(window->Progress()->value()); };

    // A result of 1 means the export was accepted and a worker started; the refusal tests expect
    // 0.
    ASSERT_EQ(StartExport(), 1);
    EXPECT_EQ(window->ExportButton()->text(), QStringLiteral("Stop Export"));
    EXPECT_TRUE(window->ExportButton()->isEnabled());
    EXPECT_FALSE(window->PrefixEdit()->isEnabled());
    // The bar's maximum is the number of pictures queued, here 3.
    EXPECT_EQ(window->Progress()->maximum(), 3);
    ASSERT_TRUE(window->WaitForExportEnd());

    // Names are the prefix plus the index padded to six digits, counting up from startIndex 7. The
    // extension keeps the source's case, so early's a.JPG becomes Trip_000007.JPG.
    const QString first = destination + QStringLiteral("Trip_000007.JPG");
    const QString second = destination + QStringLiteral("Trip_000008.jpg");
    const QString third = destination + QStringLiteral("Trip_000009.jpg");
    const QString lines = OkLine(early, first) + OkLine(middle, second) + OkLine(late, third);
    ASSERT_TRUE(window->statusLog.startsWith(lines)) << window->statusLog.toStdString();
    // The text after the copy lines must be the summary alone. The regex allows any whole seconds
    // but exactly three decimals, for example 0.042.
    const QString summary = window->statusLog.mid(lines.size());
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\r\nCopy process has finished\\. You copied 3 files in "
                                          "[0-9]+\\.[0-9]{3} seconds\\.$"))
            .match(summary)
            .hasMatch())
        << summary.toStdString();

    EXPECT_EQ(FileBytes(first), FileBytes(early));
    EXPECT_EQ(FileBytes(second), FileBytes(middle));
    EXPECT_EQ(FileBytes(third), FileBytes(late));
    // Exactly three files means nothing besides the renamed copies was left in the folder.
    EXPECT_EQ(QDir(destination).entryList(QDir::Files).size(), 3);
    // Each line arrives after its progress: the bar shows the pictures handled.
    EXPECT_THAT(progressAtLine, ElementsAre(1, 2, 3));
    // Once the worker ends, the bar drops back to 0 and the controls return to their idle state.
    EXPECT_EQ(window->Progress()->value(), 0);
    EXPECT_EQ(window->ExportButton()->text(), QStringLiteral("Start Export"));
    EXPECT_TRUE(window->PrefixEdit()->isEnabled());
    // One accepted start saves the settings once, and no message box is shown on a clean run.
    EXPECT_EQ(window->saveSettingsCalls, 1);
    EXPECT_TRUE(prompter.Shown().empty());
}

TEST_F(ExportWorkerWindowTest, ReportsThePictureItselfAsTheSameFileAndSummarisesTheFailure) {
    // Exporting into the pictures' own folder with their own naming scheme:
    // the first new name is the first picture itself.
    const QString folder = sources + Separator;
    // With the prefix IMG_ and the default index 1, this picture's target name is its own path.
    const QString own = AddPicture(QStringLiteral("IMG_000001.jpg"), "2011:05:07 09:00:00", folder);
    const QString other = AddPicture(QStringLiteral("zz.jpg"), "2011:05:07 10:00:00", folder);
    const std::string ownBytes = FileBytes(own);
    window->PrefixEdit()->setText(QStringLiteral("IMG_"));

    ASSERT_EQ(StartExport(), 1);
    ASSERT_TRUE(window->WaitForExportEnd());

    const QString failedLine =
        QStringLiteral("\r\n#copy  [fail] ") + own + QStringLiteral("   -->   ") + own +
        QStringLiteral("[ Error Message: The source and destination file is the same file. ]");
    // The failed copy still uses up index 1, so the next picture gets IMG_000002. The error text
    // follows the target with no space in between.
    const QString lines = failedLine + OkLine(other, folder + QStringLiteral("IMG_000002.jpg"));
    ASSERT_TRUE(window->statusLog.startsWith(lines)) << window->statusLog.toStdString();
    EXPECT_TRUE(QRegularExpression(
                    QStringLiteral("^\r\nCopy process has finished\\. You copied 1 files out "
                                   "of 2 total files in [0-9]+\\.[0-9]{3} seconds\\. 1 files "
                                   "were not copied$"))
                    .match(window->statusLog.mid(lines.size()))
                    .hasMatch())
        << window->statusLog.toStdString();
    // The picture that failed must be left exactly as it was.
    EXPECT_EQ(FileBytes(own), ownBytes);
    EXPECT_EQ(FileBytes(folder + QStringLiteral("IMG_000002.jpg")), FileBytes(other));
}

TEST_F(ExportWorkerWindowTest, ReplacesAnExistingFileAndCreatesMissingDateFolders) {
    const QString dayFolder = destination + QStringLiteral("2011-05-07") + Separator;
    // The day folder is never created by the fixture, so the worker has to create it before
    // copying.
    const QString inDay = AddPicture(QStringLiteral("a.jpg"), "2011:05:07 09:00:00", dayFolder);
    const QString inMain = AddPicture(QStringLiteral("b.jpg"), "2011:05:08 09:00:00", destination);
    // This stale file has the name the second picture will get, so the copy must overwrite it
    // rather than pick another name.
    const QString existing = destination + QStringLiteral("image_000001.jpg");
    {
        QFile stale(existing);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("an older copy");
    }

    ASSERT_EQ(StartExport(), 1);
    ASSERT_TRUE(window->WaitForExportEnd());

    // Both copies are named image_000001.jpg, one in each folder, so the index does not carry over
    // from one target folder to the other.
    EXPECT_EQ(FileBytes(dayFolder + QStringLiteral("image_000001.jpg")), FileBytes(inDay));
    EXPECT_EQ(FileBytes(existing), FileBytes(inMain));
    // Only one file remains at the top level: the stale file was replaced, not kept next to a
    // renamed copy, and the day folder is a directory.
    EXPECT_EQ(QDir(destination).entryList(QDir::Files),
              QStringList{QStringLiteral("image_000001.jpg")});
    EXPECT_TRUE(window->statusLog.contains(
        QStringLiteral("Copy process has finished. You copied 2 files in ")));
}

TEST_F(ExportWorkerWindowTest, StopAnsweredNoGoesOnWithTheNextPictureAndSkipsNone) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
        AddPicture(QString::fromLatin1(name), "2011:05:07 09:00:00", destination);
    }
    // The stop request is made from inside the first line's callback, while the worker is still
    // partway through the three pictures.
    window->onLogLine = [&](int line) {
        if (line == 1) {
            prompter.QueueAnswer(MessageAnswer::No);
            window->ExportButton()->click();
            // Answering No leaves the export running, so the button still offers to stop.
            EXPECT_EQ(window->ExportButton()->text(), QStringLiteral("Stop Export"));
        }
    };

    ASSERT_EQ(StartExport(), 1);
    ASSERT_TRUE(window->WaitForExportEnd());

    EXPECT_THAT(prompter.MessageTexts(),
                ElementsAre(QStringLiteral("Are you sure you want to cancel copy process?")));
    ASSERT_EQ(prompter.Shown().size(), 1u);
    EXPECT_EQ(prompter.Shown()[0].icon, MessageIcon::Question);
    // Yes is the default button, so pressing Enter in the confirmation would cancel the copying.
    EXPECT_EQ(prompter.Shown()[0].defaultAnswer, MessageAnswer::Yes);
    EXPECT_EQ(window->statusLog.count(QStringLiteral("#copy  [ok] ")), 3);
    EXPECT_TRUE(window->statusLog.contains(
        QStringLiteral("Copy process has finished. You copied 3 files in ")));
    EXPECT_EQ(QDir(destination).entryList(QDir::Files).size(), 3);
    // The stop request went through the same checks as a start.
    EXPECT_EQ(window->saveSettingsCalls, 2);
}

TEST_F(ExportWorkerWindowTest, StopAnsweredYesAbortsBeforeTheNextPicture) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
        AddPicture(QString::fromLatin1(name), "2011:05:07 09:00:00", destination);
    }
    // Clicking after the first line with Yes queued asks the worker to abort before it takes the
    // second picture.
    window->onLogLine = [&](int line) {
        if (line == 1) {
            prompter.QueueAnswer(MessageAnswer::Yes);
            window->ExportButton()->click();
            // At once, before the worker has seen the answer; the button opens
            // the wizard again only once the worker has ended.
            EXPECT_EQ(window->ExportButton()->text(), QStringLiteral("Start Export"));
            EXPECT_TRUE(window->PrefixEdit()->isEnabled());
            EXPECT_FALSE(window->ExportButton()->isEnabled());
        }
    };

    ASSERT_EQ(StartExport(), 1);
    ASSERT_TRUE(window->WaitForExportEnd());

    // The log begins with CRLF, so section 0 is empty, section 1 is the single copy line and
    // section 2 is the abort summary.
    const QString line = window->statusLog.section(QStringLiteral("\r\n"), 2);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Copy process was aborted\\.\\.\\. You copied 1 "
                                                  "files out of 3 files in [0-9]+\\.[0-9]{3} "
                                                  "seconds\\.$"))
                    .match(line)
                    .hasMatch())
        << window->statusLog.toStdString();
    EXPECT_FALSE(window->statusLog.contains(QStringLiteral("Copy process has finished")));
    // Only the first picture was copied before the abort took effect.
    EXPECT_EQ(QDir(destination).entryList(QDir::Files),
              QStringList{QStringLiteral("image_000001.jpg")});
    // The button is enabled again only after the worker has finished.
    EXPECT_TRUE(window->ExportButton()->isEnabled());
}

TEST_F(ExportWorkerWindowTest, AStartAfterACancelWaitsForTheCancelledWorkerToFinish) {
    for (const char* name : {"a.jpg", "b.jpg"}) {
        AddPicture(QString::fromLatin1(name), "2011:05:07 09:00:00", destination);
    }
    MessageResult restarted = -1;
    window->onLogLine = [&](int line) {
        if (line == 1) {
            prompter.QueueAnswer(MessageAnswer::Yes);
            window->ExportButton()->click();
            // The next start comes while the cancelled worker still runs.
            QTimer::singleShot(0, window.get(), [&] { restarted = StartExport(); });
        }
    };

    ASSERT_EQ(StartExport(), 1);
    // Polls until the second run's summary appears, with a 30 second bound so that a hang fails
    // the test instead of blocking it. The first run's summary says "was aborted" and does not
    // match.
    QDeadlineTimer deadline(std::chrono::seconds(30));
    while (!window->statusLog.contains(QStringLiteral("has finished")) && !deadline.hasExpired()) {
        ProcessEvents();
    }
    ASSERT_TRUE(window->WaitForExportEnd());

    EXPECT_EQ(restarted, 1);
    // With empty pieces skipped, the entries are the first run's copy line, its abort summary, the
    // second run's two copy lines and the final summary: five in all.
    const QStringList entries = window->statusLog.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(entries.size(), 5) << window->statusLog.toStdString();
    EXPECT_TRUE(entries[1].startsWith(
        QStringLiteral("Copy process was aborted... You copied 1 files out of 2")));
    EXPECT_TRUE(entries[2].startsWith(QStringLiteral("#copy  [ok] ")));
    EXPECT_TRUE(
        entries[4].startsWith(QStringLiteral("Copy process has finished. You copied 2 files in ")));
}

TEST_F(ExportWorkerWindowTest, AnAnswerTheLastWorkerNeverTookDoesNotDecideTheNextExport) {
    AddPicture(QStringLiteral("a.jpg"), "2011:05:07 09:00:00", destination);
    // Yes while the only picture is being reported: the worker ends without
    // waiting, and the abort signal would stay behind.
    window->onLogLine = [&](int line) {
        if (line == 1) {
            prompter.QueueAnswer(MessageAnswer::Yes);
            window->ExportButton()->click();
        }
    };
    ASSERT_EQ(StartExport(), 1);
    ASSERT_TRUE(window->WaitForExportEnd());

    AddPicture(QStringLiteral("b.jpg"), "2011:05:07 10:00:00", destination);
    window->statusLog.clear();
    // Clearing statusLog does not reset the count passed to onLogLine. The first export's line was
    // 1, so this export's first line is 2.
    window->onLogLine = [&](int line) {
        if (line == 2) { // the first line of this export
            prompter.QueueAnswer(MessageAnswer::No);
            window->ExportButton()->click();
        }
    };
    ASSERT_EQ(StartExport(), 1);
    ASSERT_TRUE(window->WaitForExportEnd());

    // Both pictures must be copied: the No answer decides this export, not the Yes left over from
    // the previous one.
    EXPECT_EQ(window->statusLog.count(QStringLiteral("#copy  [ok] ")), 2)
        << window->statusLog.toStdString();
    EXPECT_TRUE(window->statusLog.contains(
        QStringLiteral("Copy process has finished. You copied 2 files")));
}

TEST_F(ExportWorkerWindowTest, RefusesToStartWithoutPicturesOrWithAMissingDestinationDeclined) {
    // The Ok is used up by the information box shown because the list is still empty.
    prompter.QueueAnswer(MessageAnswer::Ok);
    EXPECT_EQ(StartExport(), 0);
    AddPicture(QStringLiteral("a.jpg"), "2011:05:07 09:00:00", destination);
    window->destinationPath = WorkFolder() + Separator + QStringLiteral("missing") + Separator;
    // Declining the offer to create the missing destination must cancel the start.
    prompter.QueueAnswer(MessageAnswer::No);
    EXPECT_EQ(StartExport(), 0);

    ASSERT_EQ(prompter.Shown().size(), 2u);
    EXPECT_EQ(prompter.Shown()[0].text,
              QStringLiteral(
                  "You have no files selected. Please, browse for source files and try again."));
    EXPECT_EQ(prompter.Shown()[0].icon, MessageIcon::Information);
    EXPECT_EQ(prompter.Shown()[1].text,
              QStringLiteral("Destination folder path does not exists. If it's possible, the new "
                             "path will be created. Do you wish to continue?"));
    EXPECT_EQ(prompter.Shown()[1].icon, MessageIcon::Error);
    EXPECT_EQ(prompter.Shown()[1].buttons, MessageButtons::YesNo);
    // Neither refusal started a worker, saved settings, wrote to the log or created the declined
    // folder.
    EXPECT_FALSE(window->Export().ExportInProgress());
    EXPECT_EQ(window->saveSettingsCalls, 0);
    EXPECT_TRUE(window->statusLog.isEmpty());
    EXPECT_FALSE(fs::exists(fs::path(window->destinationPath.toStdU16String())));
}

TEST_F(ExportWorkerWindowTest, RefusesARejectedPrefixWithItsBoxAndFocusOnThePrefix) {
    AddPicture(QStringLiteral("a.jpg"), "2011:05:07 09:00:00", destination);
    // The prefix holds three invalid characters of two kinds, and the box reports the count of
    // distinct characters, which is 2.
    window->PrefixEdit()->setText(QStringLiteral("a*b?*"));
    prompter.QueueAnswer(MessageAnswer::Ok);

    EXPECT_EQ(StartExport(), 0);

    ASSERT_EQ(prompter.Shown().size(), 1u);
    EXPECT_EQ(prompter.Shown()[0].text,
              QStringLiteral("Your prefix file name contains 2 invalid file name chars ( ? * ). "
                             "Please replace them and try again."));
    EXPECT_EQ(prompter.Shown()[0].icon, MessageIcon::Warning);
    // After the warning, the prefix field has focus so the user can correct it.
    EXPECT_EQ(window->focusWidget(), window->PrefixEdit());
    EXPECT_FALSE(window->Export().ExportInProgress());
    EXPECT_EQ(window->saveSettingsCalls, 0);
}

TEST_F(ExportWorkerWindowTest, ClosingDuringAnExportStopsTheCopyingWithoutASummary) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}) {
        AddPicture(QString::fromLatin1(name), "2011:05:07 09:00:00", destination);
    }
    window->onLogLine = [&](int line) {
        if (line == 1) {
            // The close is delayed by a zero-delay timer so it runs from the event loop after this
            // log callback has returned.
            QTimer::singleShot(0, window.get(), [&] { window->CloseWindow(); });
        }
    };

    ASSERT_EQ(StartExport(), 1);
    // The loop has no deadline, so it relies on CloseWindow eventually setting closed.
    while (!window->closed) {
        ProcessEvents();
    }
    const QString logAtClose = window->statusLog;
    const auto copiesAtClose = QDir(destination).entryList(QDir::Files).size();
    window.reset(); // the window goes; the stopped worker ends with it

    EXPECT_FALSE(logAtClose.contains(QStringLiteral("Copy process")));
    // Exactly one copy line and no summary: closing stops the worker without it reporting the end
    // of the export.
    EXPECT_EQ(logAtClose.count(QStringLiteral("#copy")), 1);
    // At most the picture in progress when the window closed was still copied.
    EXPECT_GE(copiesAtClose, 1);
    EXPECT_LE(copiesAtClose, 2);
    // After the window is destroyed no further copies appear, so the worker really stopped and
    // wrote nothing once the window had closed.
    EXPECT_EQ(QDir(destination).entryList(QDir::Files).size(), copiesAtClose);
}

} // namespace
} // namespace velmora::testing
