/*
 * Checks that user settings land in the per-test configuration folder that WindowTest prepares,
 * and that the Pictures folder is the one under the test's home.
 */
#include "platform/SettingsBacking.h"

#include "harness/WindowTest.h"
#include "platform/KnownFolders.h"

#include <QDir>
#include <QFileInfo>

namespace velmora {
namespace {

using SettingsBackingTest = testing::WindowTest;

TEST_F(SettingsBackingTest, EachTestWritesIntoItsOwnConfigurationFolder) {
    // Runs two rounds: the second proves that removing the file at the end of the first leaves
    // nothing for the next open to find.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto settings = OpenUserSettings();
        EXPECT_EQ(QFileInfo(settings->fileName()), QFileInfo(SettingsFile()));
        // Opening and reading must not create the file; only the sync below does, and a fresh
        // OpenUserSettings then sees it.
        EXPECT_FALSE(UserSettingsExist(*settings)) << "reading creates nothing";
        EXPECT_FALSE(settings->contains(QStringLiteral("Probe")));
        settings->setValue(QStringLiteral("Probe"), round);
        settings->sync();
        EXPECT_EQ(settings->status(), QSettings::NoError);
        EXPECT_TRUE(UserSettingsExist(*OpenUserSettings()));
        QFile::remove(SettingsFile());
    }
}

TEST_F(SettingsBackingTest, PicturesFolderIsTheHomePicturesFolder) {
    EXPECT_EQ(PicturesFolder(), PicturesPath());
}

} // namespace
} // namespace velmora
