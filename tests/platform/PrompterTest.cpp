#include "platform/Prompter.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

MessageBoxRequest Box(MessageButtons buttons, MessageIcon icon = MessageIcon::Default,
                      std::optional<MessageAnswer> defaultAnswer = std::nullopt) {
    MessageBoxRequest request;
    request.buttons = buttons;
    request.icon = icon;
    request.defaultAnswer = defaultAnswer;
    return request;
}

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

} // namespace
} // namespace velmora
