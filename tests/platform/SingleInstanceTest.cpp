/*
 * Exercises SingleInstance's hand-over through a lock and a folder of request files under the
 * test's configuration home. The first instance claims with no wait and listens. A later
 * instance's Claim blocks, so it runs on another thread while the main thread keeps spinning
 * events, which lets the listener read its request. Each test then checks the role returned, the
 * files handed over and that no request file stays behind.
 */
#include "platform/SingleInstance.h"

#include "harness/WindowTest.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <future>

namespace velmora {
namespace {

using namespace std::chrono_literals;
using Role = SingleInstance::Role;

class SingleInstanceTest : public testing::WindowTest {
protected:
    QString Folder() const { return QDir(ConfigHome()).filePath(QStringLiteral("Tarnwick")); }
    // Lists the request files, hidden ones included, still waiting in the requests folder.
    QStringList LeftRequests() const {
        return QDir(QDir(Folder()).filePath(QStringLiteral("Velmora.requests")))
            .entryList(QDir::Files | QDir::Hidden);
    }
};

TEST_F(SingleInstanceTest, ALaterStartHandsItsFilesToTheFirstAndEnds) {
    SingleInstance first(Folder());
    ASSERT_EQ(first.Claim({}, 0ms), Role::First);
    first.Listen();
    QSignalSpy handed(&first, &SingleInstance::FilesHandedOver);

    // Names as a file system gives them: spaces, letters beyond ASCII, a
    // line break.
    const QStringList files{QStringLiteral("/card/DCIM/Hochzeit Ä.jpg"),
                            QStringLiteral("/card/two\nlines.mov"), QStringLiteral("/card")};
    // Runs once with real names and once with none, so an empty hand-over must also arrive as one
    // signal.
    for (const QStringList& given : {files, QStringList{}}) {
        SingleInstance later(Folder());
        auto claim = std::async(std::launch::async, [&] { return later.Claim(given, 10s); });
        // Spins the main thread's events for up to 5 seconds, well inside the later start's
        // 10-second wait.
        QTRY_COMPARE_WITH_TIMEOUT(handed.count(), 1, 5000);
        EXPECT_EQ(claim.get(), Role::HandedOver);
        EXPECT_EQ(handed.takeFirst().at(0).toStringList(), given);
        EXPECT_TRUE(LeftRequests().isEmpty());
    }
}

TEST_F(SingleInstanceTest, NobodyListeningOrTheHolderEndingLeavesNoRequestBehind) {
    auto first = std::make_unique<SingleInstance>(Folder());
    ASSERT_EQ(first->Claim({}, 0ms), Role::First);

    // A holder that takes nothing: the later start gives up and withdraws.
    SingleInstance unanswered(Folder());
    // first never called Listen, so this start waits its 100 ms, gets NoAnswer and must remove its
    // own request.
    EXPECT_EQ(unanswered.Claim({QStringLiteral("/a.jpg")}, 100ms), Role::NoAnswer);
    EXPECT_TRUE(LeftRequests().isEmpty());

    // The holder ends while a later start waits: that start runs the window.
    SingleInstance later(Folder());
    auto claim = std::async(std::launch::async,
                            [&] { return later.Claim({QStringLiteral("/b.jpg")}, 10s); });
    // Waits until the request file exists, so the holder is destroyed while this start is surely
    // waiting.
    QTRY_COMPARE_WITH_TIMEOUT(LeftRequests().size(), 1, 5000);
    first.reset();
    EXPECT_EQ(claim.get(), Role::First);
    EXPECT_TRUE(LeftRequests().isEmpty());
    SingleInstance third(Folder());
    EXPECT_EQ(third.Claim({}, 50ms), Role::NoAnswer) << "the later start now holds the lock";
}

TEST_F(SingleInstanceTest, AnOversizedRequestIsRemovedUnread) {
    SingleInstance first(Folder());
    ASSERT_EQ(first.Claim({}, 0ms), Role::First);
    // Written straight into the requests folder, under a name of the request-file form and one
    // byte over RequestLimit.
    QFile huge(QDir(Folder()).filePath(QStringLiteral("Velmora.requests/0-1.request")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    huge.write(QByteArray(SingleInstance::RequestLimit + 1, 'a'));
    huge.close();
    QSignalSpy handed(&first, &SingleInstance::FilesHandedOver);
    first.Listen();
    // Listen handles waiting requests at once: the signal has already fired, with an empty list,
    // before Listen returns.
    ASSERT_EQ(handed.count(), 1);
    EXPECT_TRUE(handed.at(0).at(0).toStringList().isEmpty()) << "the window is raised, no more";
    EXPECT_TRUE(LeftRequests().isEmpty());
}

} // namespace
} // namespace velmora
