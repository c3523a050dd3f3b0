/*
 * Works out the defaults a message box is shown with from its buttons. Yes and No make it a
 * question that defaults to Yes; other boxes are a warning that defaults to Ok.
 */
#include "platform/Prompter.h"

namespace velmora {

namespace {
bool HasYesNo(MessageButtons buttons) {
    return buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoCancel;
}
} // namespace

MessageIcon ShownIcon(const MessageBoxRequest& request) {
    if (request.icon != MessageIcon::Default) {
        return request.icon;
    }
    return HasYesNo(request.buttons) ? MessageIcon::Question : MessageIcon::Warning;
}

MessageAnswer ShownDefaultAnswer(const MessageBoxRequest& request) {
    if (request.defaultAnswer) {
        return *request.defaultAnswer;
    }
    return HasYesNo(request.buttons) ? MessageAnswer::Yes : MessageAnswer::Ok;
}

MessageAnswer DismissedAnswer(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::OkCancel:
    case MessageButtons::YesNoCancel:
        return MessageAnswer::Cancel;
    case MessageButtons::YesNo:
        return MessageAnswer::No;
    // Ok falls through to the return after the switch, which also catches any value outside the
    // enumeration.
    case MessageButtons::Ok:
        break;
    }
    return MessageAnswer::Ok;
}

} // namespace velmora
