// The export through the main window: pictures loaded with "Add Files...",
// the export started as the wizard's Finish starts it, the worker's lines and
// summaries, the copies on disk, the stop request, the refusals and closing.

#include "MainWindowTestBase.h"
#include "app/CPleaseWaitDlg.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTimer>

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

const QString Separator = QDir::separator();

// Reads the whole file as raw bytes through a binary stream. A file that cannot be opened reads as
// an empty string, so two missing files would compare equal; callers also check the folder
// listing.
std::string FileBytes(const QString& path) {
    std::ifstream in(fs::path(path.toStdU16String()), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Builds the status-log text for one successful copy. The line break comes first, so several calls
// can be joined to match consecutive log lines. For example, OkLine("/c/a.jpg", "/e/x.jpg") gives
// "\r\n#copy  [ok] /c/a.jpg   -->   /e/x.jpg".
QString OkLine(const QString& source, const QString& target) {
    return QStringLiteral("\r\n#copy  [ok] ") + source + QStringLiteral("   -->   ") + target;
}

// Anchors the pattern at both ends, so the whole text must match and not just a part of it. The
// pattern is a regular expression, which is why callers escape their dots.
bool Matches(const QString& pattern, const QString& text) {
    return QRegularExpression(QStringLiteral("^") + pattern + QStringLiteral("$"))
        .match(text)
        .hasMatch();
}

const QString Seconds = QStringLiteral("[0-9]+\\.[0-9]{3} seconds");

#ifndef _WIN32
// Lets no new file be opened in this process while it lives (the soft limit
// of open files is lowered to the lowest free descriptor).
class NoFreeFileDescriptors {
public:
    // open() returns the lowest unused descriptor, so opening and closing /dev/null finds that
    // number. The soft limit is then set to it, and every later open needs a descriptor at or
    // above the limit and fails. For example, if descriptors 0 to 9 are in use, open returns 10,
    // the limit becomes 10, and the next open fails. The hard limit is copied unchanged.
    NoFreeFileDescriptors() {
        ::getrlimit(RLIMIT_NOFILE, &previous);
        const int lowestFree = ::open("/dev/null", O_RDONLY);
        ::close(lowestFree);
        rlimit lowered = previous;
        lowered.rlim_cur = static_cast<rlim_t>(lowestFree);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    // Restores the limit saved in the constructor, so the process can open files again as soon as
    // the object is destroyed.
    ~NoFreeFileDescriptors() { ::setrlimit(RLIMIT_NOFILE, &previous); }
    // One object holds one lowering and its one restore; a copy would restore the saved limit a
    // second time from its own destructor.
    NoFreeFileDescriptors(const NoFreeFileDescriptors&) = delete;
    NoFreeFileDescriptors& operator=(const NoFreeFileDescriptors&) = delete;

private:
    // Both the soft and the hard limit that were in force before construction.
    rlimit previous{};
};
#endif

// Every test gets a fresh "camera" source folder and an "export" destination. Both are stored as
// settings together with a start index before the window exists. Tests that change stored settings
// do so before Open, as the first test does with its prefix and start index, so the window starts
// with them.
class MainWindowExportTest : public MainWindowTest {
protected:
    // The destination keeps its trailing separator, so tests append names such as
    // "image_000001.jpg" directly. A start index of 1 makes that the first name given.
    void SetUp() override {
        MainWindowTest::SetUp();
        sources = MakeFolder(QStringLiteral("camera"));
        destination = MakeFolder(QStringLiteral("export")) + Separator;
        Store(QStringLiteral("DestinationPath"), destination);
        Store(QStringLiteral("StartIndex"), 1);
    }

    // The window is destroyed before the base class's own TearDown runs, while the fixture's
    // folders still exist.
    void TearDown() override {
        window.reset();
        MainWindowTest::TearDown();
    }

    void Open() { window = OpenMainWindow(); }
    // Each pair is a file name and the capture time to record for it. The returned paths keep the
    // loaded order, which is why tests index them that way rather than in copy order.
    QStringList Load(const std::vector<std::pair<QString, std::string_view>>& pictures) {
        return LoadPictures(*window, pictures, sources);
    }

    // Starts the export as the wizard's Finish does.
    MessageResult StartExport() { return window->Messages().StartExport(); }

    // The same button starts and stops an export; its text switches between "Start Export" and
    // "Stop Export".
    QPushButton* ExportButton() const { return window->Controls().startExport; }
    // Lists files only, hidden ones included, so a leftover temporary file would show up while
    // folders would not. QDir sorts by name by default, and the tests compare the lists in that
    // order.
    QStringList Copies(const QString& folder) const {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden);
    }

    QString sources;
    QString destination;
    std::unique_ptr<CVelmoraDlg> window;
};

// Prefix "Trip_" and start index 7 give six-digit names 000007 to 000009. The earliest picture,
// a.JPG, comes first and keeps its upper-case extension; bb.jpg and c.jpg follow. So paths[1],
// paths[2], paths[0] is the expected log order.
TEST_F(MainWindowExportTest, CopiesInCaptureTimeOrderWithOneLineEachAndTheFinishedSummary) {
    Store(QStringLiteral("PicturePrefix"), QStringLiteral("Trip_"));
    Store(QStringLiteral("StartIndex"), 7);
    Open();
    // Loaded out of order: the worker copies them chronologically.
    const QStringList paths = Load({{QStringLiteral("c.jpg"), "2011:05:07 12:00:00"},
                                    {QStringLiteral("a.JPG"), "2011:05:07 09:00:00"},
                                    {QStringLiteral("bb.jpg"), "2011:05:07 10:30:00"}});
    // Only the text the export adds after this point is compared.
    const QString logBefore = window->StatusLog();
    prompter.ClearShown();
    // Records every value the progress bar takes during and after the export.
    std::vector<int> shownProgress;
    QObject::connect(window->Controls().progress, &QProgressBar::valueChanged,
                     [&](int value) { shownProgress.push_back(value); });
    // The callback receives the running count of copy lines. While any line is shown, the button
    // must offer a stop, adding files must be blocked and the wait dialog must exist; the second
    // line also saves a picture of the window.
    OnEachCopyLine(*window, [&](int line) {
        if (line == 2) {
            RenderToPng(*window, QStringLiteral("main-window-exporting"));
        }
        EXPECT_EQ(ExportButton()->text(), QStringLiteral("Stop Export"));
        EXPECT_TRUE(ExportButton()->isEnabled());
        EXPECT_FALSE(window->Controls().addFiles->isEnabled());
        EXPECT_NE(window->PleaseWait(), nullptr);
    });

    // A result of 1 means the export started; the bar's maximum is set to the number of loaded
    // pictures at once.
    ASSERT_EQ(StartExport(), 1);
    EXPECT_EQ(window->Controls().progress->maximum(), 3);
    WaitForExportEnd(*window);

    const QString first = destination + QStringLiteral("Trip_000007.JPG");
    const QString second = destination + QStringLiteral("Trip_000008.jpg");
    const QString third = destination + QStringLiteral("Trip_000009.jpg");
    const QString lines =
        OkLine(paths[1], first) + OkLine(paths[2], second) + OkLine(paths[0], third);
    const QString exported = window->StatusLog().mid(logBefore.size());
    ASSERT_TRUE(exported.startsWith(lines)) << exported.toStdString();
    // What follows the three copy lines must be the summary and nothing else.
    EXPECT_TRUE(Matches(QStringLiteral("\r\nCopy process has finished\\. You copied 3 files in ") +
                            Seconds + QStringLiteral("\\."),
                        exported.mid(lines.size())))
        << exported.toStdString();

    EXPECT_TRUE(FileBytes(first) == FileBytes(paths[1]));
    EXPECT_TRUE(FileBytes(second) == FileBytes(paths[2]));
    EXPECT_TRUE(FileBytes(third) == FileBytes(paths[0]));
    EXPECT_EQ(Copies(destination).size(), 3);
    // The bar showed each count of pictures handled, then went back to empty.
    EXPECT_THAT(shownProgress, ElementsAre(1, 2, 3, 0));
    EXPECT_EQ(window->Controls().progress->value(), 0);
    EXPECT_EQ(ExportButton()->text(), QStringLiteral("Start Export"));
    EXPECT_TRUE(window->Controls().addFiles->isEnabled());
    EXPECT_EQ(window->PleaseWait(), nullptr);
    EXPECT_EQ(Stored(QStringLiteral("PicturePrefix")), QStringLiteral("Trip_"));
    // The destination was empty, so no question or box was shown.
    EXPECT_TRUE(prompter.Shown().empty());
}

TEST_F(MainWindowExportTest, ReportsThePictureItselfAsTheSameFileAndSummarisesTheFailure) {
    // Exporting into the pictures' own folder with their own naming scheme:
    // the first new name is the first picture itself.
    Store(QStringLiteral("DestinationPath"), sources + Separator);
    Store(QStringLiteral("PicturePrefix"), QStringLiteral("IMG_"));
    Store(QStringLiteral("StartIndex"), 1);
    Open();
    const QStringList paths = Load({{QStringLiteral("IMG_000001.jpg"), "2011:05:07 09:00:00"},
                                    {QStringLiteral("zz.jpg"), "2011:05:07 10:00:00"}});
    const std::string ownBytes = FileBytes(paths[0]);
    const QString logBefore = window->StatusLog();
    prompter.QueueChoice(0);                 // "Replace": the picture's own name is taken
    prompter.QueueAnswer(MessageAnswer::Ok); // the failed copy's box

    ASSERT_EQ(StartExport(), 1);
    WaitForExportEnd(*window);

    const QString second = sources + Separator + QStringLiteral("IMG_000002.jpg");
    const QString lines =
        QStringLiteral("\r\n#copy  [fail] ") + paths[0] + QStringLiteral("   -->   ") + paths[0] +
        QStringLiteral("[ Error Message: The source and destination file is the same file. ]") +
        OkLine(paths[1], second);
    const QString exported = window->StatusLog().mid(logBefore.size());
    ASSERT_TRUE(exported.startsWith(lines)) << exported.toStdString();
    EXPECT_TRUE(Matches(QStringLiteral("\r\nCopy process has finished\\. You copied 1 files out of "
                                       "2 total files in ") +
                            Seconds + QStringLiteral("\\. 1 files were not copied"),
                        exported.mid(lines.size())))
        << exported.toStdString();
    // The failed copy must leave the picture's own bytes untouched.
    EXPECT_TRUE(FileBytes(paths[0]) == ownBytes);
    EXPECT_TRUE(FileBytes(second) == FileBytes(paths[1]));
}

// A stale file already holds the first name; answering "Replace" overwrites it. It counts as an ok
// copy, and the folder holds only that one file.
TEST_F(MainWindowExportTest, ReplacesAnExistingFileAndCountsItAsCopied) {
    Open();
    const QStringList paths = Load({{QStringLiteral("a.jpg"), "2011:05:07 09:00:00"}});
    const QString existing = destination + QStringLiteral("image_000001.jpg");
    {
        QFile stale(existing);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("an older copy");
    }
    prompter.QueueChoice(0); // "Replace"

    ASSERT_EQ(StartExport(), 1);
    WaitForExportEnd(*window);

    EXPECT_TRUE(FileBytes(existing) == FileBytes(paths[0]));
    EXPECT_EQ(Copies(destination), QStringList{QStringLiteral("image_000001.jpg")});
    EXPECT_TRUE(window->StatusLog().contains(OkLine(paths[0], existing)));
    EXPECT_TRUE(window->StatusLog().contains(
        QStringLiteral("Copy process has finished. You copied 1 files in ")));
}

// A start that would replace existing files asks once, naming them; the
// answer decides the numbering, and "Cancel" starts nothing. The pictures'
// earlier copies were numbered 1 and 7 (another extension), so continuing
// numbers from 8.
TEST_F(MainWindowExportTest, AStartOverExistingCopiesAsksOnceAndTheAnswerDecides) {
    // button is the index pressed in the question (0 Replace, 1 Continue numbering, 2 Cancel).
    // started is the expected StartExport result, files is the listing afterwards, and
    // firstReplaced tells whether image_000001.jpg ends up holding the first picture's bytes.
    struct Case {
        int button;
        MessageResult started;
        QStringList files;
        bool firstReplaced;
    };
    // Replace: a goes over 000001 and b becomes 000002, while the .png stays. Continue: the
    // highest existing number is 7, so a becomes 000008 and b 000009. Cancel: only the two earlier
    // files remain.
    const Case cases[] = {
        {0,
         1,
         {QStringLiteral("image_000001.jpg"), QStringLiteral("image_000002.jpg"),
          QStringLiteral("image_000007.png")},
         true},
        {1,
         1,
         {QStringLiteral("image_000001.jpg"), QStringLiteral("image_000007.png"),
          QStringLiteral("image_000008.jpg"), QStringLiteral("image_000009.jpg")},
         false},
        {2, 0, {QStringLiteral("image_000001.jpg"), QStringLiteral("image_000007.png")}, false},
    };
    Open();
    const QStringList paths = Load({{QStringLiteral("a.jpg"), "2011:05:07 09:00:00"},
                                    {QStringLiteral("b.jpg"), "2011:05:07 10:00:00"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Each case uses its own folder, so copies from an earlier case never count as existing
        // files.
        const QString folder = MakeFolder(QStringLiteral("again%1").arg(c.button)) + Separator;
        // Points every loaded entry at the case's folder directly instead of going through the
        // stored settings.
        for (PictureEntry& entry : window->Pictures()) {
            entry.destinationPath = folder.toStdU16String();
        }
        for (const QString& name :
             {QStringLiteral("image_000001.jpg"), QStringLiteral("image_000007.png")}) {
            QFile earlier(folder + name);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write("an earlier copy");
        }
        const QString logBefore = window->StatusLog();
        prompter.ClearShown();
        prompter.QueueChoice(c.button);

        ASSERT_EQ(StartExport(), c.started);
        WaitForExportEnd(*window);

        ASSERT_EQ(prompter.Shown().size(), 1u);
        const ShownPrompt& question = prompter.Shown()[0];
        // Only image_000001.jpg is named: 000002 does not exist yet, and 000007.png has another
        // extension, so no copy would replace it.
        EXPECT_EQ(question.text,
                  QStringLiteral("1 file in the destination would be replaced by a copy:\n\n") +
                      folder +
                      QStringLiteral("image_000001.jpg\n\nReplace them, or continue the "
                                     "numbering after the existing copies?"));
        EXPECT_EQ(question.buttonTexts,
                  (QStringList{QStringLiteral("Replace"), QStringLiteral("Continue numbering"),
                               QStringLiteral("Cancel")}));
        // The highlighted button is "Continue numbering", not "Replace".
        EXPECT_EQ(question.defaultButton, 1);
        EXPECT_EQ(question.icon, MessageIcon::Question);
        EXPECT_EQ(Copies(folder), c.files);
        EXPECT_EQ(FileBytes(folder + QStringLiteral("image_000001.jpg")) == FileBytes(paths[0]),
                  c.firstReplaced);
        // A started export writes one ok line per picture, 2 here; a cancelled start writes none.
        EXPECT_EQ(window->StatusLog().mid(logBefore.size()).count(QStringLiteral("#copy  [ok] ")),
                  c.started == 1 ? 2 : 0);
        EXPECT_FALSE(window->ExportInProgress());
    }
}

// Copies into a "folder" that is a file fail: after the summary a box says how
// many failed and, for the first five, which and why, as their log lines do.
TEST_F(MainWindowExportTest, FailedCopiesAreShownInABoxWithTheirReasons) {
    Open();
    std::vector<std::pair<QString, std::string_view>> pictures;
    // Seven distinct, rising times fix the copy order as p0 to p6.
    const std::string_view times[] = {
        "2011:05:07 09:00:00", "2011:05:07 10:00:00", "2011:05:07 11:00:00", "2011:05:07 12:00:00",
        "2011:05:07 13:00:00", "2011:05:07 14:00:00", "2011:05:07 15:00:00"};
    for (int i = 0; i < 7; ++i) {
        pictures.emplace_back(QStringLiteral("p%1.jpg").arg(i), times[i]);
    }
    const QStringList paths = Load(pictures);
    // An empty file named "blocked" takes the place where a folder would have to be created.
    const QString blocked = destination + QStringLiteral("blocked");
    {
        QFile file(blocked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The first picture goes to the real folder, the other six into a folder
    // below the file, which cannot be made (numbered from the start index
    // there, as every folder is).
    const QString below = blocked + Separator + QStringLiteral("sub") + Separator;
    // Only the first picture keeps the real destination; the other six are aimed below the file.
    for (PictureEntry& entry : window->Pictures()) {
        if (entry.sourcePath != paths[0].toStdU16String()) {
            entry.destinationPath = below.toStdU16String();
        }
    }
    prompter.ClearShown();
    // Answers the failure box shown after the summary.
    prompter.QueueAnswer(MessageAnswer::Ok);

    ASSERT_EQ(StartExport(), 1);
    WaitForExportEnd(*window);

    EXPECT_TRUE(window->StatusLog().contains(QStringLiteral(" 6 files were not copied")));
    ASSERT_EQ(prompter.Shown().size(), 1u);
    EXPECT_EQ(prompter.Shown()[0].icon, MessageIcon::Warning);
    EXPECT_EQ(prompter.Shown()[0].buttons, MessageButtons::Ok);
    // The reasons as the log lines give them.
    const QRegularExpression failedLine(
        QStringLiteral("#copy  \\[fail\\] (.*)   -->   (.*)\\[ Error Message: (.*) \\]"));
    // Rebuilds the expected box text from the log's fail lines. Each of the first five adds
    // "source -> target" and then its reason on its own line, indented by four spaces.
    QString expected = QStringLiteral("6 pictures were not copied:\n");
    int listed = 0;
    for (const QString& line : window->StatusLog().split(QStringLiteral("\r\n"))) {
        const QRegularExpressionMatch match = failedLine.match(line);
        // The post-increment runs on every fail line, so listed counts all of them. Only lines
        // seen while it was still below 5, the first five, are added to the text.
        if (match.hasMatch() && listed++ < 5) {
            expected += QStringLiteral("\n") + match.captured(1) + QStringLiteral(" -> ") +
                        match.captured(2) + QStringLiteral("\n    ") + match.captured(3);
        }
    }
    EXPECT_EQ(listed, 6);
    // 6 failures minus 5 listed leaves 1 named in the closing note.
    expected += QStringLiteral("\n\n... and 1 more; the status log lists every one.");
    EXPECT_EQ(prompter.Shown()[0].text, expected);
    // The folder below the file is numbered from the start index too, so the first picture sent
    // there, p1, was meant to be image_000001.jpg.
    EXPECT_TRUE(prompter.Shown()[0].text.contains(paths[1] + QStringLiteral(" -> ") + below +
                                                  QStringLiteral("image_000001.jpg")));
    EXPECT_EQ(Copies(destination),
              (QStringList{QStringLiteral("blocked"), QStringLiteral("image_000001.jpg")}));
}

// After the first line, the stop button asks its question and gets "No". The button stays a stop
// button, and all three pictures are still copied and summarised as finished.
TEST_F(MainWindowExportTest, StopAnsweredNoGoesOnWithTheNextPictureAndSkipsNone) {
    Open();
    Load({{QStringLiteral("a.jpg"), "2011:05:07 09:00:00"},
          {QStringLiteral("b.jpg"), "2011:05:07 10:00:00"},
          {QStringLiteral("c.jpg"), "2011:05:07 11:00:00"}});
    prompter.ClearShown();
    OnEachCopyLine(*window, [&](int line) {
        if (line == 1) {
            prompter.QueueAnswer(MessageAnswer::No);
            ExportButton()->click();
            EXPECT_EQ(ExportButton()->text(), QStringLiteral("Stop Export"));
        }
    });

    ASSERT_EQ(StartExport(), 1);
    WaitForExportEnd(*window);

    EXPECT_THAT(prompter.MessageTexts(),
                ElementsAre(QStringLiteral("Are you sure you want to cancel copy process?")));
    EXPECT_EQ(prompter.Shown()[0].icon, MessageIcon::Question);
    EXPECT_EQ(prompter.Shown()[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(prompter.Shown()[0].defaultAnswer, MessageAnswer::Yes);
    EXPECT_EQ(window->StatusLog().count(QStringLiteral("#copy  [ok] ")), 3);
    EXPECT_TRUE(window->StatusLog().contains(
        QStringLiteral("Copy process has finished. You copied 3 files in ")));
    EXPECT_EQ(Copies(destination).size(), 3);
}

// "Yes" to the stop question after the first line ends the export before the second picture, so
// only image_000001.jpg exists.
TEST_F(MainWindowExportTest, StopAnsweredYesAbortsBeforeTheNextPicture) {
    Open();
    Load({{QStringLiteral("a.jpg"), "2011:05:07 09:00:00"},
          {QStringLiteral("b.jpg"), "2011:05:07 10:00:00"},
          {QStringLiteral("c.jpg"), "2011:05:07 11:00:00"}});
    const QString logBefore = window->StatusLog();
    OnEachCopyLine(*window, [&](int line) {
        if (line == 1) {
            prompter.QueueAnswer(MessageAnswer::Yes);
            ExportButton()->click();
            // At once, before the worker has seen the answer; the button opens
            // the wizard again only once the worker has ended, and the list
            // stays out of reach until then.
            EXPECT_EQ(ExportButton()->text(), QStringLiteral("Start Export"));
            EXPECT_FALSE(ExportButton()->isEnabled());
            EXPECT_TRUE(window->Controls().addFiles->isEnabled());
            EXPECT_EQ(window->PleaseWait(), nullptr);
            EXPECT_TRUE(window->IsBusy());
        }
    });

    ASSERT_EQ(StartExport(), 1);
    WaitForExportEnd(*window);

    // The tail starts with a line break, so splitting it gives an empty first entry. That leaves
    // the ok line at 1 and the aborted summary at 2, three entries in all.
    const QStringList entries =
        window->StatusLog().mid(logBefore.size()).split(QStringLiteral("\r\n"));
    ASSERT_EQ(entries.size(), 3) << window->StatusLog().toStdString();
    EXPECT_TRUE(entries[1].startsWith(QStringLiteral("#copy  [ok] ")));
    EXPECT_TRUE(Matches(QStringLiteral("Copy process was aborted\\.\\.\\. You copied 1 files out "
                                       "of 3 files in ") +
                            Seconds + QStringLiteral("\\."),
                        entries[2]))
        << entries[2].toStdString();
    EXPECT_EQ(Copies(destination), QStringList{QStringLiteral("image_000001.jpg")});
    EXPECT_TRUE(ExportButton()->isEnabled());
    EXPECT_FALSE(window->IsBusy());
}

// The cancel and a new start happen inside the first line's callback. The single-shot timer with
// zero delay runs the restart from the event loop once the callback has returned, while the
// cancelled worker may still be running.
TEST_F(MainWindowExportTest, AStartAfterACancelWaitsForTheCancelledWorkerToFinish) {
    Open();
    Load({{QStringLiteral("a.jpg"), "2011:05:07 09:00:00"},
          {QStringLiteral("b.jpg"), "2011:05:07 10:00:00"}});
    const QString logBefore = window->StatusLog();
    MessageResult restarted = -1;
    OnEachCopyLine(*window, [&](int line) {
        if (line == 1) {
            prompter.QueueAnswer(MessageAnswer::Yes);
            ExportButton()->click();
            // The first copy is there when the next start is made: "Replace".
            prompter.QueueChoice(0);
            // The next start comes while the cancelled worker still runs.
            QTimer::singleShot(0, window.get(), [&] { restarted = StartExport(); });
        }
    });

    // Waits, for at most 30 seconds, until the second export's "has finished" summary appears, and
    // only then for the export's end.
    ASSERT_EQ(StartExport(), 1);
    QDeadlineTimer deadline(std::chrono::seconds(30));
    while (!window->StatusLog().contains(QStringLiteral("has finished")) &&
           !deadline.hasExpired()) {
        ProcessEvents();
    }
    WaitForExportEnd(*window);

    EXPECT_EQ(restarted, 1);
    // Empty parts are dropped, giving five entries: a's ok line, the aborted summary, a again
    // (replaced), b, and the finished summary.
    const QStringList entries =
        window->StatusLog().mid(logBefore.size()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(entries.size(), 5) << window->StatusLog().toStdString();
    EXPECT_TRUE(entries[1].startsWith(
        QStringLiteral("Copy process was aborted... You copied 1 files out of 2")));
    EXPECT_TRUE(entries[2].startsWith(QStringLiteral("#copy  [ok] ")));
    EXPECT_TRUE(
        entries[4].startsWith(QStringLiteral("Copy process has finished. You copied 2 files in ")));
}

// With one picture, "Yes" during its only line comes when the worker has nothing left to copy. The
// second export's own "No" must then leave both pictures copied.
TEST_F(MainWindowExportTest, AnAnswerTheLastWorkerNeverTookDoesNotDecideTheNextExport) {
    Open();
    Load({{QStringLiteral("a.jpg"), "2011:05:07 09:00:00"}});
    // Yes while the only picture is being reported: the worker ends without
    // waiting, and the abort signal would stay behind.
    bool firstExport = true;
    OnEachCopyLine(*window, [&](int line) {
        if (firstExport && line == 1) {
            prompter.QueueAnswer(MessageAnswer::Yes);
            ExportButton()->click();
        } else if (!firstExport && line == 2) { // the first line of the second export
            prompter.QueueAnswer(MessageAnswer::No);
            ExportButton()->click();
        }
    });
    ASSERT_EQ(StartExport(), 1);
    WaitForExportEnd(*window);

    // Load adds b to the list, so the second export copies a and b; a's earlier copy already holds
    // image_000001.jpg.
    firstExport = false;
    Load({{QStringLiteral("b.jpg"), "2011:05:07 10:00:00"}});
    const QString logBefore = window->StatusLog();
    prompter.QueueChoice(0); // "Replace" the first export's copy
    ASSERT_EQ(StartExport(), 1);
    WaitForExportEnd(*window);

    const QString second = window->StatusLog().mid(logBefore.size());
    EXPECT_EQ(second.count(QStringLiteral("#copy  [ok] ")), 2) << second.toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("Copy process has finished. You copied 2 files")));
}

#ifndef _WIN32
// The limit is lowered during the first line and restored during the next one. The second copy
// fails with the system's "Too many open files" under an unknown error, while the third is
// expected to succeed.
TEST_F(MainWindowExportTest, ACopyFailureWithoutACodeOfItsOwnIsAnUnknownError) {
    Open();
    const QStringList paths = Load({{QStringLiteral("a.jpg"), "2011:05:07 09:00:00"},
                                    {QStringLiteral("b.jpg"), "2011:05:07 10:00:00"},
                                    {QStringLiteral("c.jpg"), "2011:05:07 11:00:00"}});
    const QString logBefore = window->StatusLog();
    // While the first line is shown no file can be opened any more: the second
    // picture's copy fails for a reason no result code names, and the line
    // gives the system's reason.
    std::unique_ptr<NoFreeFileDescriptors> exhausted;
    OnEachCopyLine(*window, [&](int line) {
        if (line == 1) {
            exhausted = std::make_unique<NoFreeFileDescriptors>();
        } else {
            exhausted.reset();
        }
    });

    prompter.QueueAnswer(MessageAnswer::Ok); // the failed copy's box
    ASSERT_EQ(StartExport(), 1);
    WaitForExportEnd(*window);

    // The failed line names the intended target image_000002.jpg, and the system's text follows
    // the generic reason in parentheses.
    const QString failed =
        QStringLiteral("\r\n#copy  [fail] ") + paths[1] + QStringLiteral("   -->   ") +
        destination +
        QStringLiteral("image_000002.jpg[ Error Message: Unknown Error. (Too many open files) ]");
    const QString exported = window->StatusLog().mid(logBefore.size());
    EXPECT_TRUE(exported.startsWith(OkLine(paths[0], destination + "image_000001.jpg") + failed +
                                    OkLine(paths[2], destination + "image_000003.jpg")))
        << exported.toStdString();
    EXPECT_TRUE(exported.endsWith(QStringLiteral(" 1 files were not copied")));
    // The failed copy left nothing behind, not even its temporary file.
    EXPECT_EQ(Copies(destination), (QStringList{QStringLiteral("image_000001.jpg"),
                                                QStringLiteral("image_000003.jpg")}));
}
#endif

// The destination is removed after start-up and the prefix edited without being transferred. "No"
// to the creation question must start nothing, store no setting, write no copy line and create no
// folder.
TEST_F(MainWindowExportTest, AMissingDestinationAnsweredNoStartsNothingAndSavesNothing) {
    Open();
    const QString logBefore = window->StatusLog();
    Load({{QStringLiteral("a.jpg"), "2011:05:07 09:00:00"}});
    prompter.ClearShown();
    // The destination disappears after start-up; the prefix field holds an
    // unsaved change that a start would save.
    ASSERT_TRUE(QDir(destination).removeRecursively());
    window->Controls().prefix->setText(QStringLiteral("New_"));
    // The snapshot is taken after the edit but before the start, so any save made by the refused
    // start would show as a difference.
    const QMap<QString, QVariant> storedBefore = AllStored();
    prompter.QueueAnswer(MessageAnswer::No);
    EXPECT_EQ(StartExport(), 0);

    ASSERT_EQ(prompter.Shown().size(), 1u);
    EXPECT_EQ(prompter.Shown()[0].text,
              QStringLiteral("Destination folder path does not exists. If it's possible, the new "
                             "path will be created. Do you wish to continue?"));
    EXPECT_EQ(prompter.Shown()[0].icon, MessageIcon::Error);
    EXPECT_EQ(prompter.Shown()[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(prompter.Shown()[0].defaultAnswer, MessageAnswer::Yes);
    EXPECT_FALSE(window->ExportInProgress());
    EXPECT_FALSE(window->Exporting().IsActive());
    EXPECT_EQ(AllStored(), storedBefore);
    EXPECT_FALSE(window->StatusLog().mid(logBefore.size()).contains(QStringLiteral("#copy")));
    EXPECT_FALSE(QFileInfo::exists(destination));
}

// A destination folder that takes no file is named in one box before the
// first copy, and nothing is copied: here a file stands in the folder's place.
TEST_F(MainWindowExportTest, ADestinationThatTakesNoFileIsNamedAndNothingIsCopied) {
    Open();
    Load({{QStringLiteral("a.jpg"), "2011:05:07 09:00:00"}});
    prompter.ClearShown();
    // Dropping the trailing separator gives the folder's own path, where a plain file is then
    // written.
    const QString place = destination.chopped(1);
    ASSERT_TRUE(QDir(place).removeRecursively());
    {
        QFile file(place);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a folder");
    }
    // The first answer agrees to create the folder; the second closes the box that follows.
    prompter.QueueAnswer(MessageAnswer::Yes); // the folder "does not exist": create it
    prompter.QueueAnswer(MessageAnswer::Ok);
    EXPECT_EQ(StartExport(), 0);
    // The system's own reason for a file in a folder's place.
#ifdef _WIN32
    const QString Reason = QStringLiteral(" (No such file or directory)");
#else
    const QString Reason = QStringLiteral(" (Not a directory)");
#endif

    // The box comes before any copy and names the destination with the system's reason appended.
    ASSERT_EQ(prompter.Shown().size(), 2u);
    EXPECT_EQ(prompter.Shown()[1].text,
              QStringLiteral("Velmora cannot write into the destination folder; nothing was "
                             "copied:\n\n") +
                  destination + Reason);
    EXPECT_EQ(prompter.Shown()[1].icon, MessageIcon::Error);
    EXPECT_FALSE(window->ExportInProgress());
    EXPECT_FALSE(window->StatusLog().contains(QStringLiteral("#copy")));
    // The file standing in the folder's place keeps its bytes.
    EXPECT_EQ(FileBytes(place), "not a folder");
}

// Nothing is loaded, so the only box is the empty-list notice, shown before any destination or
// prefix check.
TEST_F(MainWindowExportTest, TheEmptyListBoxComesBeforeAnythingElse) {
    Open();
    prompter.QueueAnswer(MessageAnswer::Ok);

    EXPECT_EQ(StartExport(), 0);

    ASSERT_EQ(prompter.Shown().size(), 1u);
    EXPECT_EQ(prompter.Shown()[0].text,
              QStringLiteral(
                  "You have no files selected. Please, browse for source files and try again."));
    EXPECT_EQ(prompter.Shown()[0].icon, MessageIcon::Information);
    EXPECT_EQ(prompter.Shown()[0].buttons, MessageButtons::Ok);
    EXPECT_FALSE(window->ExportInProgress());
    EXPECT_EQ(ExportButton()->text(), QStringLiteral("Start Export"));
}

TEST_F(MainWindowExportTest, RefusesARejectedPrefixWithItsBoxAndFocusOnThePrefix) {
    Open();
    Load({{QStringLiteral("a.jpg"), "2011:05:07 09:00:00"}});
    // '*' appears twice and '?' once, yet the box counts 2, so each rejected character is counted
    // once. TransferFromControls moves the text into the window before the start.
    window->Controls().prefix->setText(QStringLiteral("a*b?*"));
    window->TransferFromControls();
    prompter.ClearShown();
    prompter.QueueAnswer(MessageAnswer::Ok);

    EXPECT_EQ(StartExport(), 0);

    ASSERT_EQ(prompter.Shown().size(), 1u);
    EXPECT_EQ(prompter.Shown()[0].text,
              QStringLiteral("Your prefix file name contains 2 invalid file name chars ( ? * ). "
                             "Please replace them and try again."));
    EXPECT_EQ(prompter.Shown()[0].icon, MessageIcon::Warning);
    // After the refusal, keyboard focus returns to the prefix field.
    EXPECT_EQ(window->focusWidget(), window->Controls().prefix);
    EXPECT_FALSE(window->ExportInProgress());
    EXPECT_TRUE(Copies(destination).isEmpty());
}

// The close is posted through a zero-delay timer during the first line, so it runs after the
// callback returns. The loop then waits up to 30 seconds for the window to hide.
TEST_F(MainWindowExportTest, ClosingDuringAnExportStopsTheCopyingWithoutASummary) {
    Open();
    Load({{QStringLiteral("a.jpg"), "2011:05:07 09:00:00"},
          {QStringLiteral("b.jpg"), "2011:05:07 10:00:00"},
          {QStringLiteral("c.jpg"), "2011:05:07 11:00:00"},
          {QStringLiteral("d.jpg"), "2011:05:07 12:00:00"}});
    const QString logBefore = window->StatusLog();
    OnEachCopyLine(*window, [&](int line) {
        if (line == 1) {
            QTimer::singleShot(0, window.get(), [&] { window->close(); });
        }
    });

    ASSERT_EQ(StartExport(), 1);
    QDeadlineTimer deadline(std::chrono::seconds(30));
    while (window->isVisible() && !deadline.hasExpired()) {
        ProcessEvents();
    }
    ASSERT_FALSE(window->isVisible());
    const QString logAtClose = window->StatusLog().mid(logBefore.size());
    const auto copiesAtClose = Copies(destination).size();
    // Any copy that happened after the log was read would show as a change in the folder count
    // checked below.
    window.reset(); // the window goes; the stopped worker ends with it

    EXPECT_FALSE(logAtClose.contains(QStringLiteral("Copy process")));
    const auto linesAtClose = logAtClose.count(QStringLiteral("#copy"));
    EXPECT_GE(linesAtClose, 1);
    EXPECT_LE(linesAtClose, 2);
    // At most the picture in progress when the window closed was copied after
    // the last line shown.
    EXPECT_GE(copiesAtClose, linesAtClose);
    EXPECT_LE(copiesAtClose, linesAtClose + 1);
    // After the window is destroyed, no further copy appears.
    EXPECT_EQ(Copies(destination).size(), copiesAtClose);
}

} // namespace
} // namespace velmora::testing
