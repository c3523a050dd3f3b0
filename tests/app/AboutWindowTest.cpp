// The About window: its version line, link and the line breaks of its terms.

#include "app/CAboutDlg.h"
#include "app/ResourceIds.h"
#include "harness/WindowTest.h"
#include "platform/ControlIds.h"

#include <QLabel>
#include <QPlainTextEdit>

#include <algorithm>

namespace velmora {
namespace {

using AboutWindow = testing::WindowTest;

TEST_F(AboutWindow, ShowsVersionLinkAndTermsWithTheirLineBreaks) {
    CAboutDlg about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Velmora"));

    auto* version = qobject_cast<QLabel*>(FindControl(&about, IdcAboutVersion));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text(), QStringLiteral("Velmora, Version: 1.1"));

    auto* link = qobject_cast<QLabel*>(FindControl(&about, IdcAboutLink));
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->openExternalLinks());
    EXPECT_TRUE(
        link->text().contains(QStringLiteral("href=\"https://www.tarnwick.example/velmora\"")));
    EXPECT_TRUE(link->text().contains(QStringLiteral(">Tarnwick</a>")));

    // Product line, one break; free-use sentence, a break, a space, a break;
    // then the disclaimer, with nothing behind it.
    const QStringList pieces = about.Text().split(QStringLiteral("\r\n"));
    ASSERT_EQ(pieces.size(), 4) << about.Text().toStdString();
    EXPECT_TRUE(pieces[0].startsWith(QStringLiteral("Velmora ")));
    EXPECT_TRUE(pieces[1].contains(QStringLiteral("free of charge")));
    EXPECT_EQ(pieces[2], QStringLiteral(" "));
    EXPECT_TRUE(pieces[3].startsWith(QStringLiteral("The program is provided")));
    EXPECT_FALSE(pieces[3].contains(QLatin1Char('\n')));

    auto* terms = qobject_cast<QPlainTextEdit*>(FindControl(&about, IdcAboutTerms));
    ASSERT_NE(terms, nullptr);
    EXPECT_TRUE(terms->isReadOnly());
    EXPECT_EQ(terms->toPlainText().split(QLatin1Char('\n')), pieces);

    // The application's own icon, also without an owner window.
    const auto labels = about.findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [](const QLabel* label) { return !label->pixmap().isNull(); }));

    about.show();
    testing::RenderToPng(about, QStringLiteral("about-window"));
}

} // namespace
} // namespace velmora
