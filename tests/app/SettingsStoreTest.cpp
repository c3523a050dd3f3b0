// The settings store: value names, the text limit, numbers, a damaged file.

#include "app/SettingsStore.h"

#include "MainWindowTestBase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace velmora::testing {
namespace {

// Drives SettingsStore directly against its file on disk. The tests cover the text and number
// reads and writes, what a failed read leaves in its output, the length limit on text, and how
// number text maps onto a signed 32-bit value. WriteFile puts raw bytes into the settings file so
// that a test can store text that the store's own writers would not produce.
class SettingsStoreTest : public MainWindowTest {
protected:
    void WriteFile(const QByteArray& bytes) const {
        QDir().mkpath(QFileInfo(SettingsFile()).path());
        QFile file(SettingsFile());
        // Truncate ensures that a shorter text fully replaces a longer one written before.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    SettingsStore store;
};

TEST_F(SettingsStoreTest, ReadsNeverCreateTheStoreWritesDo) {
    QString text = "old";
    std::int32_t number = 9;
    // A failed read clears its output: "old" becomes empty text and 9 becomes 0.
    EXPECT_FALSE(store.ReadSettingText(PicturePrefixValue, text));
    EXPECT_EQ(text, QString());
    EXPECT_FALSE(store.ReadSettingNumber(StartIndexValue, number));
    EXPECT_EQ(number, 0);
    // With no file, opening for reading gives null and creates nothing on disk.
    EXPECT_EQ(store.OpenSettingsKey(SettingsAccess::Read), nullptr);
    EXPECT_FALSE(QFile::exists(SettingsFile()));

    EXPECT_TRUE(store.WriteSettingText(PicturePrefixValue, "Trip_"));
    EXPECT_TRUE(store.WriteSettingNumber(StartIndexValue, -5));
    EXPECT_TRUE(QFile::exists(SettingsFile()));
    EXPECT_TRUE(store.ReadSettingText(PicturePrefixValue, text));
    EXPECT_EQ(text, "Trip_");
    EXPECT_TRUE(store.ReadSettingNumber(StartIndexValue, number));
    EXPECT_EQ(number, -5);
    // The file exists now, but a value never written still reads as false.
    EXPECT_FALSE(store.ReadSettingText(DestinationPathValue, text)) << "a missing value";
}

TEST_F(SettingsStoreTest, TextsUpTo999CharactersRead) {
    QString text;
    ASSERT_TRUE(store.WriteSettingText(DestinationPathValue, QString(999, u'x')));
    EXPECT_TRUE(store.ReadSettingText(DestinationPathValue, text));
    EXPECT_EQ(text.size(), 999);

    // 1000 characters can be written, but the read then fails and clears the text, so 999 is the
    // longest text that reads back.
    ASSERT_TRUE(store.WriteSettingText(DestinationPathValue, QString(1000, u'x')));
    EXPECT_FALSE(store.ReadSettingText(DestinationPathValue, text));
    EXPECT_EQ(text, QString());

    // The zero character is kept inside the QString, so the cut at "ab" is made by the read.
    ASSERT_TRUE(store.WriteSettingText(DestinationPathValue, QString("ab") + QChar(0) + "cd"));
    EXPECT_TRUE(store.ReadSettingText(DestinationPathValue, text));
    EXPECT_EQ(text, "ab") << "the text ends at its first zero";
}

TEST_F(SettingsStoreTest, NumbersReadOnlyWhenTheyFit32Bits) {
    struct Case {
        QByteArray stored;
        bool read;
        std::int32_t number;
    };
    // 4294967291 is 2^32 - 5 and reads as -5, while 4294967296 is 2^32 and -2147483649 lies one
    // below the minimum, so both fail; trailing letters, empty text and the two comma forms also
    // fail.
    const Case cases[] = {
        {"0", true, 0},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"4294967291", true, -5}, // the four bytes of -5
        {"4294967296", false, 0},
        {"-2147483649", false, 0},
        {"12abc", false, 0},
        {"", false, 0},
        {"\"1, 2\"", false, 0},
        {"1, 2", false, 0},
    };
    // QSettings reuses a cached reading while the file's size and time stay the
    // same, so every case's file must be larger than the one before: the padding
    // grows by more than the stored texts differ in length.
    QByteArray padding;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        // The longest stored text has 11 characters, so the next case's file is still at least 16
        // - 11 = 5 bytes larger.
        padding += QByteArray(16, '\n');
        WriteFile("[General]\nStartIndex=" + c.stored + "\n" + padding);
        // 77 is no case's result, so a failed read must have reset the number to 0.
        std::int32_t number = 77;
        EXPECT_EQ(store.ReadSettingNumber(StartIndexValue, number), c.read);
        EXPECT_EQ(number, c.number);
    }
}

} // namespace
} // namespace velmora::testing
