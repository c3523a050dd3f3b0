// Leaving a settings field stores its value, or tells the user why not.

#include "MainWindowTestBase.h"
#include "platform/FolderBrowseEdit.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>

namespace velmora::testing {
namespace {

// Checks what happens when focus leaves the prefix, start-index and destination fields. A valid
// value goes into the settings store. An invalid one brings a message through the test prompter
// and leaves the stored value unchanged, and a write that fails adds text to the status log
// instead. SetUp stores a known destination, prefix and start index before the window opens, so
// every test starts from those values. The prompter hands out queued answers and folders and
// records each message it shows.
class SettingsFieldsTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // The stored destination ends with a separator, the form that leaving the destination
        // field stores.
        Store("DestinationPath", MakeFolder("out") + QDir::separator());
        Store("PicturePrefix", "Trip_");
        Store("StartIndex", 5);
        window = OpenMainWindow();
    }

    std::unique_ptr<CVelmoraDlg> window;
};

TEST_F(SettingsFieldsTest, LeavingThePrefixStoresAUsablePrefixOrExplainsTheProblem) {
    struct Case {
        QString typed;
        QString box; // empty: stored without a box
    };
    // The third case shows that the count is of different characters: "a*b?*" holds three bad
    // characters but two kinds, so the message says 2 and lists ? and *.
    const Case cases[] = {
        {"Party_", {}},
        {"x|y", {}}, // the vertical bar is allowed
        {"", "The file prefix is empty. Please complete it in order to continue the export "
             "process."},
        {"x:y", "Your prefix file name contains one of the next invalid file name char: :  Please "
                "replace it and try again."},
        {"a*b?*", "Your prefix file name contains 2 invalid file name chars ( ? * ). Please "
                  "replace them and try again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // The earlier value is kept, so a refused prefix can be shown to have left the store
        // unchanged.
        const QString before = Stored("PicturePrefix").toString();
        prompter.ClearShown();
        // One Ok answer is queued for each case that should show a box, and none where no box is
        // expected.
        if (!c.box.isEmpty()) {
            prompter.QueueAnswer(MessageAnswer::Ok);
        }
        window->Controls().prefix->setText(c.typed);

        Leave(*window, window->Controls().prefix);

        // In both outcomes the field keeps what was typed, and only the store differs.
        EXPECT_EQ(window->Controls().prefix->text(), c.typed);
        if (c.box.isEmpty()) {
            EXPECT_TRUE(prompter.Shown().empty());
            EXPECT_EQ(Stored("PicturePrefix").toString(), c.typed);
        } else {
            ASSERT_EQ(prompter.Shown().size(), 1u);
            EXPECT_EQ(prompter.Shown()[0].text, c.box);
            EXPECT_EQ(prompter.Shown()[0].icon, MessageIcon::Warning);
            EXPECT_EQ(prompter.Shown()[0].title, "Velmora");
            EXPECT_EQ(Stored("PicturePrefix").toString(), before);
        }
    }
}

// 42 is stored first, so the refusals below can be compared against a known previous value.
TEST_F(SettingsFieldsTest, LeavingTheStartIndexStoresItOrRestoresThePreviousValue) {
    window->Controls().startIndex->setText("42");
    Leave(*window, window->Controls().startIndex);
    EXPECT_EQ(Stored("StartIndex").toString(), "42");
    EXPECT_TRUE(prompter.Shown().empty());

    // Empty text is no number, and 12345678901 is larger than the 32-bit maximum of 2147483647, so
    // both are refused.
    for (const QString& typed : {QString(), QStringLiteral("12345678901")}) {
        SCOPED_TRACE(typed.toStdString());
        prompter.ClearShown();
        prompter.QueueAnswer(MessageAnswer::Ok);
        window->Controls().startIndex->setText(typed);

        Leave(*window, window->Controls().startIndex);

        ASSERT_EQ(prompter.MessageTexts(), QStringList{"Enter an integer."});
        EXPECT_EQ(prompter.Shown()[0].icon, MessageIcon::Warning);
        // Unlike a refused prefix, a refused start index puts the previous value back into the
        // field and StartIndex() still gives it.
        EXPECT_EQ(window->Controls().startIndex->text(), "42");
        EXPECT_EQ(window->StartIndex(), 42);
        EXPECT_EQ(Stored("StartIndex").toString(), "42");
    }
}

// MakeFolder's path has no trailing separator, so leaving the field adds one both in the store and
// in the field.
TEST_F(SettingsFieldsTest, LeavingTheDestinationStoresAnExistingFolderWithASeparator) {
    const QString folder = MakeFolder("album");
    window->Controls().destination->setText(folder);
    Leave(*window, window->Controls().destination);
    EXPECT_EQ(Stored("DestinationPath").toString(), folder + QDir::separator());
    EXPECT_EQ(window->Controls().destination->text(), folder + QDir::separator());
    EXPECT_TRUE(prompter.Shown().empty());

    // Already ending with the separator: nothing doubled.
    Leave(*window, window->Controls().destination);
    // Leaving a second time, with the separator already there, still stores exactly one.
    EXPECT_EQ(Stored("DestinationPath").toString(), folder + QDir::separator());
}

TEST_F(SettingsFieldsTest, LeavingTheDestinationWithAMissingFolderStoresNothing) {
    const QString stored = Stored("DestinationPath").toString();
    // The first path lies in the work folder but is never created, and the second is empty; each
    // gets the same box.
    for (const QString& typed : {QDir(WorkFolder()).filePath("missing"), QString()}) {
        SCOPED_TRACE(typed.toStdString());
        prompter.ClearShown();
        prompter.QueueAnswer(MessageAnswer::Ok);
        window->Controls().destination->setText(typed);

        Leave(*window, window->Controls().destination);

        ASSERT_EQ(prompter.Shown().size(), 1u);
        EXPECT_EQ(prompter.Shown()[0].text,
                  "Destination path file is invalid or does not exists. Please enter a valid "
                  "destination path and try again.");
        // This box uses the Information icon, not the Warning icon shown for the prefix and start
        // index.
        EXPECT_EQ(prompter.Shown()[0].icon, MessageIcon::Information);
        // The field keeps the missing path as typed, whereas a refused start index is put back.
        EXPECT_EQ(window->Controls().destination->text(), typed);
        EXPECT_EQ(Stored("DestinationPath").toString(), stored);
    }
}

TEST_F(SettingsFieldsTest, TheBrowseButtonPutsTheChosenFolderIntoTheField) {
    const QString folder = MakeFolder("picked");
    // The queued folder is what the browse dialog returns to Browse().
    prompter.QueueFolder(folder);
    window->Controls().destination->Browse();
    EXPECT_EQ(window->Controls().destination->text(), folder);

    prompter.QueueFolder(QString()); // cancelled
    window->Controls().destination->Browse();
    // An empty answer leaves the field holding the folder picked before.
    EXPECT_EQ(window->Controls().destination->text(), folder);
}

TEST_F(SettingsFieldsTest, AFailingStoreIsLoggedWhenAFieldIsLeft) {
    // The settings file and its folder are removed and then blocked, so every write after this
    // fails.
    QFile::remove(SettingsFile());
    QDir(ConfigHome()).removeRecursively();
    QDir().mkpath(ConfigHome());
    BlockSettingsFolder();

    window->Controls().startIndex->setText("9");
    Leave(*window, window->Controls().startIndex);
    window->Controls().prefix->setText("New_");
    Leave(*window, window->Controls().prefix);
    window->Controls().destination->setText(MakeFolder("elsewhere"));
    Leave(*window, window->Controls().destination);

    // The failure texts are appended with no separator between them, in the order in which the
    // fields were left, and no box is shown.
    EXPECT_EQ(window->StatusLog(), "StartIndex registry key save action fail"
                                   "PicturePrefix registry key save action fail"
                                   "DestinationPath registry key save action fail");
    EXPECT_TRUE(prompter.Shown().empty());
}

} // namespace
} // namespace velmora::testing
