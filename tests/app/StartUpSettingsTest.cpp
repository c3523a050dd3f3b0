// What the main window does with the stored settings when it starts.

#include "MainWindowTestBase.h"
#include "platform/FolderBrowseEdit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace velmora::testing {
namespace {

using StartUpSettingsTest = MainWindowTest;

// Opens the main window against prepared settings and checks what it stores back, shows in its
// fields and writes to the status log at start. Missing or unusable values fall back to "image_",
// 0, and the pictures folder, or the home folder when there is no pictures folder. Values in use
// are written back when the load was incomplete, while a stored destination that has vanished
// stays in the store and is only reported. Failed writes add log text and never show a box.
// CheckSettings repeats the destination check on a window that is already open.
TEST_F(StartUpSettingsTest, FirstRunStoresDefaultsAndShowsThePicturesFolder) {
    auto window = OpenMainWindow();

    EXPECT_EQ(Stored("DestinationPath").toString(), QString());
    // isValid separates an empty stored destination from a missing one: the first run writes an
    // empty destination while the field shows the pictures folder.
    EXPECT_TRUE(Stored("DestinationPath").isValid());
    EXPECT_EQ(Stored("PicturePrefix").toString(), "image_");
    EXPECT_EQ(Stored("StartIndex").toString(), "0");

    const auto& controls = window->Controls();
    EXPECT_EQ(controls.destination->text(), PicturesPath());
    EXPECT_EQ(controls.prefix->text(), "image_");
    EXPECT_EQ(controls.startIndex->text(), "0");
    EXPECT_EQ(window->StatusLog(), QString());
    EXPECT_EQ(controls.statusLog->toPlainText(), QString());
    EXPECT_EQ(controls.total->text(), "0");
    // With no pictures in the list, Start export begins disabled.
    EXPECT_FALSE(controls.startExport->isEnabled());
    EXPECT_TRUE(prompter.Shown().empty());
}

TEST_F(StartUpSettingsTest, AVanishedDestinationIsReportedAndReplacedButNotStored) {
    // "gone" is never created in the work folder.
    const QString gone = QDir(WorkFolder()).filePath("gone") + QDir::separator();
    Store("DestinationPath", gone);
    Store("PicturePrefix", "Trip_");
    Store("StartIndex", 3);

    auto window = OpenMainWindow();

    EXPECT_EQ(window->StatusLog(),
              "\r\n'" + gone +
                  "' path does not exists. A default path to your user pictures folder is set. "
                  "Please change as you wish.");
    // The stored log starts with "\r\n", but the log widget shows the same message starting with a
    // plain "\n".
    EXPECT_EQ(window->Controls().statusLog->toPlainText(),
              "\n'" + gone +
                  "' path does not exists. A default path to your user pictures folder is set. "
                  "Please change as you wish.");
    EXPECT_EQ(window->Controls().destination->text(), PicturesPath());
    // Only the field is replaced; the vanished path stays stored, while the prefix and start index
    // are loaded as stored.
    EXPECT_EQ(Stored("DestinationPath").toString(), gone);
    EXPECT_EQ(window->Controls().prefix->text(), "Trip_");
    EXPECT_EQ(window->Controls().startIndex->text(), "3");
}

TEST_F(StartUpSettingsTest, WithoutAPicturesFolderTheHomeFolderIsTheDefaultDestination) {
    // With the pictures folder removed, the home folder is the fallback destination.
    ASSERT_TRUE(QDir(PicturesPath()).removeRecursively());
    const QString home = HomePath();

    auto window = OpenMainWindow();
    EXPECT_EQ(window->Controls().destination->text(), home);
    // A folder that exists: leaving the field stores it without a box.
    Leave(*window, window->Controls().destination);
    EXPECT_TRUE(prompter.Shown().empty());
    // Leaving the field stores the home folder with a separator appended.
    EXPECT_EQ(Stored("DestinationPath").toString(), home + QDir::separator());

    // A stored destination that has gone is replaced by the home folder too.
    window.reset();
    // The window was reset first, so the new window reads this newly stored value at start.
    const QString gone = QDir(WorkFolder()).filePath("gone");
    Store("DestinationPath", gone);
    window = OpenMainWindow();
    EXPECT_EQ(window->Controls().destination->text(), home);
    // The message for a vanished destination starts the same way when the home folder replaces it.
    EXPECT_TRUE(window->StatusLog().startsWith("\r\n'" + gone + "' path does not exists."));
}

TEST_F(StartUpSettingsTest, AStoredPrefixWithAColonIsReplacedByTheDefault) {
    const QString destination = MakeFolder("out") + QDir::separator();
    Store("DestinationPath", destination);
    Store("PicturePrefix", "day:one");
    Store("StartIndex", 7);

    auto window = OpenMainWindow();

    // The default prefix replaces the one with a colon and is written back, while the start index
    // and destination stay as stored and nothing is logged.
    EXPECT_EQ(window->Controls().prefix->text(), "image_");
    EXPECT_EQ(Stored("PicturePrefix").toString(), "image_");
    EXPECT_EQ(Stored("StartIndex").toString(), "7");
    EXPECT_EQ(Stored("DestinationPath").toString(), destination);
    EXPECT_EQ(window->Controls().destination->text(), destination);
    EXPECT_EQ(window->StatusLog(), QString());
}

TEST_F(StartUpSettingsTest, ANegativeStartIndexIsShownAndEverythingWrittenBack) {
    const QString destination = MakeFolder("out") + QDir::separator();
    Store("DestinationPath", destination);
    Store("PicturePrefix", "Trip_");
    // 4294967291 is 2^32 - 5.
    Store("StartIndex", "4294967291"); // the four bytes of -5

    auto window = OpenMainWindow();

    EXPECT_EQ(window->Controls().startIndex->text(), "-5");
    // The start index is written back as "-5", and the prefix and destination are rewritten
    // unchanged.
    EXPECT_EQ(Stored("StartIndex").toString(), "-5");
    EXPECT_EQ(Stored("PicturePrefix").toString(), "Trip_");
    EXPECT_EQ(Stored("DestinationPath").toString(), destination);
    EXPECT_EQ(window->StatusLog(), QString());
}

TEST_F(StartUpSettingsTest, FailingWritesAreLoggedNotShown) {
    // With the settings folder blocked, every write at start fails.
    BlockSettingsFolder();

    auto window = OpenMainWindow();

    // The three write failures come first, in the order destination, prefix, start index. After
    // them comes a destination message that differs from the vanished-path one and ends with a
    // space.
    EXPECT_EQ(window->StatusLog(),
              "DestinationPath registry key save action fail"
              "PicturePrefix registry key save action fail"
              "StartIndex registry key save action fail"
              "\r\nDestination path is invalid. A default path to your user pictures folder is "
              "set. Please change as you wish. ");
    EXPECT_EQ(window->Controls().destination->text(), PicturesPath());
    EXPECT_TRUE(prompter.Shown().empty());
}

// CheckSettings runs here on a window already open, with text in the log, rather than at start.
TEST_F(StartUpSettingsTest, AVanishedDestinationAfterEarlierLogTextStartsItsOwnLine) {
    auto window = OpenMainWindow();
    window->AppendLog("earlier text");
    const QString gone = QDir(WorkFolder()).filePath("gone");
    window->Controls().destination->setText(gone);

    window->CheckSettings();

    // The "\r\n" follows straight after the earlier text, so the message starts its own line with
    // no blank line between.
    EXPECT_EQ(window->StatusLog(),
              "earlier text\r\n'" + gone +
                  "' path does not exists. A default path to your user pictures folder is set. "
                  "Please change as you wish.");
    EXPECT_EQ(window->Controls().destination->text(), PicturesPath());
}

TEST_F(StartUpSettingsTest, ValuesNoUserCouldTypeGiveCleanDefaults) {
    struct Case {
        const char* name;
        QByteArray fileText;
        QString prefix;
        QString startIndex;
    };
    // 1201 characters exceed the 999 that the store reads, so this destination fails to load while
    // the other values still load.
    const QByteArray longPath = "/" + QByteArray(1200, 'x');
    const Case cases[] = {
        {"destination longer than the store accepts",
         "[General]\nDestinationPath=" + longPath + "\nPicturePrefix=p\nStartIndex=2\n", "p", "2"},
        {"start index that is no number", "[General]\nStartIndex=twelve\n", "image_", "0"},
        {"start index beyond 32 bits", "[General]\nStartIndex=99999999999\n", "image_", "0"},
        {"lists where texts belong", "[General]\nDestinationPath=a, b\nPicturePrefix=c, d\n",
         "image_", "0"},
        {"binary garbage", QByteArray("\x00\xff[\x01=\n\x80\x81\x82", 10), "image_", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is made each time because the file is removed at the end of each case.
        QDir().mkpath(QFileInfo(SettingsFile()).path());
        QFile file(SettingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.fileText);
        file.close();

        auto window = OpenMainWindow();

        EXPECT_EQ(window->Controls().destination->text(), PicturesPath());
        EXPECT_EQ(window->Controls().prefix->text(), c.prefix);
        EXPECT_EQ(window->Controls().startIndex->text(), c.startIndex);
        // The incomplete load was repaired by writing the values in use.
        EXPECT_EQ(Stored("DestinationPath").toString(), QString());
        EXPECT_EQ(Stored("PicturePrefix").toString(), c.prefix);
        EXPECT_EQ(Stored("StartIndex").toString(), c.startIndex);
        EXPECT_EQ(window->StatusLog(), QString());
        // The window is destroyed before the file is removed, so the next case's window starts
        // from its own file alone.
        window.reset();
        QFile::remove(SettingsFile());
    }
}

} // namespace
} // namespace velmora::testing
