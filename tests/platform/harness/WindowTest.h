#pragma once

#include "harness/ScriptedPrompter.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

class QWidget;

// Lets test failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace velmora::testing {

// Base of every window test. Each test gets its own temporary folder holding
// its configuration home (XDG_CONFIG_HOME and the settings path), its home
// folder with an existing Pictures folder, and its working folder (the current
// folder during the test), plus a scripted prompter. On Windows the settings
// are the registry's, emptied for each test.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The folders of this test, with native separators.
    QString ConfigHome() const;
    QString HomePath() const;
    QString PicturesPath() const;
    QString WorkFolder() const;
    // The settings file of this test (it may not exist).
    QString SettingsFile() const;

    // Creates the folder `relative` under the working folder; returns its path.
    QString MakeFolder(const QString& relative) const;

    // Runs queued events (posted messages, deferred deletes) until none is left.
    static void ProcessEvents();

    ScriptedPrompter prompter;

private:
    QTemporaryDir root;
    QString previousFolder;
    QByteArray previousConfigHome;
    QByteArray previousHome;
};

// Saves a picture of `window` as <name>.png in the folder for rendered windows
// (VELMORA_RENDER_DIR, under the build folder) and returns the file's path.
QString RenderToPng(QWidget& window, const QString& name);

} // namespace velmora::testing
