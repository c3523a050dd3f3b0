/*
 * Checks the prompt rules that every prompter shares and the boxes QtPrompter really opens. The
 * first test runs ShownIcon, ShownDefaultAnswer and DismissedAnswer over a table of requests built
 * by Box. The second checks which window PromptOwner picks and that a box opens centred over it,
 * and the third drives a real choice box by mouse and keyboard. Real boxes block in their own
 * event loop, so the last two tests queue a zero-delay timer before the call; that timer inspects
 * and answers the modal box the call has opened.
 */
#include "platform/Prompter.h"

#include "platform/QtPrompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace velmora {
namespace {

// Builds a request with only buttons, icon and default answer set; every other field keeps its
// default.
MessageBoxRequest Box(MessageButtons buttons, MessageIcon icon = MessageIcon::Default,
                      std::optional<MessageAnswer> defaultAnswer = std::nullopt) {
    MessageBoxRequest request;
    request.buttons = buttons;
    request.icon = icon;
    request.defaultAnswer = defaultAnswer;
    return request;
}

// The table pins the rules: without an icon, Ok boxes show Warning and Yes/No boxes show Question;
// without a default, the first button (Ok or Yes) is the default; dismissing gives Cancel when
// there is one, else No, else Ok. The last two rows show that an explicit icon or default is kept.
TEST(PrompterTest, BoxesWithoutIconOrDefaultFollowTheirButtons) {
    struct Case {
        MessageBoxRequest request;
        MessageIcon icon;
        MessageAnswer defaultAnswer;
        MessageAnswer dismissed;
    };
    const Case cases[] = {
        {Box(MessageButtons::Ok), MessageIcon::Warning, MessageAnswer::Ok, MessageAnswer::Ok},
        {Box(MessageButtons::OkCancel), MessageIcon::Warning, MessageAnswer::Ok,
         MessageAnswer::Cancel},
        {Box(MessageButtons::YesNo), MessageIcon::Question, MessageAnswer::Yes, MessageAnswer::No},
        {Box(MessageButtons::YesNoCancel), MessageIcon::Question, MessageAnswer::Yes,
         MessageAnswer::Cancel},
        {Box(MessageButtons::Ok, MessageIcon::Information), MessageIcon::Information,
         MessageAnswer::Ok, MessageAnswer::Ok},
        {Box(MessageButtons::YesNo, MessageIcon::Error, MessageAnswer::No), MessageIcon::Error,
         MessageAnswer::No, MessageAnswer::No},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShownIcon(c.request), c.icon);
        EXPECT_EQ(ShownDefaultAnswer(c.request), c.defaultAnswer);
        EXPECT_EQ(DismissedAnswer(c.request.buttons), c.dismissed);
    }
}

// A dialog that asks before it is shown (the EXIF window's no-EXIF box) or a
// prompt with no window at all opens over the program's window on screen,
// not over a window that has no place yet.
TEST(PrompterTest, PromptsOpenOverTheWindowOnScreen) {
    // main is shown at a fixed place so its centre can be compared with the box's; notShownYet is
    // a child that is never shown, and shownChild is one that is.
    QDialog main;
    main.setGeometry(400, 300, 600, 400);
    main.show();
    auto* notShownYet = new QDialog(&main);
    notShownYet->resize(300, 200);
    auto* shownChild = new QDialog(&main);
    shownChild->show();

    // A dialog not yet on screen resolves to its shown parent, and a shown one resolves to itself.
    EXPECT_EQ(PromptOwner(notShownYet), &main);
    EXPECT_EQ(PromptOwner(&main), &main);
    EXPECT_EQ(PromptOwner(shownChild), shownChild);
    shownChild->hide();
    // With shownChild hidden and no widget given, some window is still chosen.
    EXPECT_NE(PromptOwner(nullptr), nullptr);

    QPoint boxCentre;
    // ShowMessage blocks in the box's own event loop, so this zero-delay timer fires inside it. It
    // records where the box opened and accepts it, which lets ShowMessage return.
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        boxCentre = box->frameGeometry().center();
        static_cast<QDialog*>(box)->accept();
    });
    QtPrompter prompter;
    prompter.ShowMessage(notShownYet, Box(MessageButtons::Ok));
    const QPoint mainCentre = main.frameGeometry().center();
    // Allows 4 pixels of rounding between the two centres, summed over x and y.
    EXPECT_LE((boxCentre - mainCentre).manhattanLength(), 4)
        << boxCentre.x() << "," << boxCentre.y() << " vs " << mainCentre.x() << ","
        << mainCentre.y();
}

// A choice box shows its own button texts in the order given and answers with
// the index of the button pressed: clicked, Return (the default) or Escape.
TEST(PrompterTest, AChoiceIsAnsweredWithTheIndexOfItsButton) {
    struct Case {
        const char* gesture;
        // Answers the box, given its buttons from left to right.
        std::function<void(QMessageBox&, const QList<QAbstractButton*>&)> answer;
        int expected;
    };
    // Builds an answer that clicks the button at index in left-to-right order; key below presses a
    // key on the box itself instead, leaving the choice of button to the box.
    const auto click = [](int index) {
        return [index](QMessageBox&, const QList<QAbstractButton*>& buttons) {
            QTest::mouseClick(buttons.at(index), Qt::LeftButton);
        };
    };
    const auto key = [](Qt::Key pressed) {
        return [pressed](QMessageBox& box, const QList<QAbstractButton*>&) {
            QTest::keyClick(&box, pressed);
        };
    };
    // Each case names its gesture for failure messages and gives the index the gesture must
    // produce.
    const Case cases[] = {
        {"click the first", click(0), 0},
        {"click the last", click(2), 2},
        {"Return", key(Qt::Key_Return), 1},
        {"Escape", key(Qt::Key_Escape), 2},
    };
    QDialog main;
    main.show();
    for (const Case& c : cases) {
        QStringList shownTexts;
        // Runs inside ShowChoice's modal loop, as in the test above; the title expected is the
        // program's name.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Velmora"));
            EXPECT_EQ(box->text(), QStringLiteral("Which one?"));
            // Left to right as laid out.
            QList<QAbstractButton*> buttons = box->buttons();
            // Sorts by x so that shownTexts and the click indexes follow the on-screen order
            // rather than the order of the box's own list.
            std::sort(buttons.begin(), buttons.end(),
                      [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
            for (QAbstractButton* button : buttons) {
                shownTexts << button->text();
            }
            c.answer(*box, buttons);
        });
        QtPrompter prompter;
        // The request's last two numbers make button 1 the default and button 2 the escape button,
        // so Return must answer 1 and Escape must answer 2.
        const int answer = prompter.ShowChoice(
            &main, {QStringLiteral("Which one?"),
                    {QStringLiteral("Replace"), QStringLiteral("Continue numbering"),
                     QStringLiteral("Cancel")},
                    MessageIcon::Question,
                    1,
                    2});
        EXPECT_EQ(answer, c.expected) << c.gesture;
        EXPECT_EQ(shownTexts,
                  (QStringList{QStringLiteral("Replace"), QStringLiteral("Continue numbering"),
                               QStringLiteral("Cancel")}))
            << c.gesture;
    }
}

} // namespace
} // namespace velmora
