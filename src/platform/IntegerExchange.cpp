/*
 * Checks and reads integer fields. ParseFieldInteger parses field text by hand into a signed
 * 32-bit value. AcceptTypedDigitsOnly attaches an event filter to a line edit that drops typed
 * non-digit characters.
 */
#include "platform/IntegerExchange.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <limits>

namespace velmora {

namespace {

bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

// Drops key presses that would type anything but a digit; editing keys and
// shortcuts (no text, or with Ctrl) pass.
class TypedDigitsFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true consumes the key press, so the edit never sees it. Backspace and other keys
    // whose text is not printable, and Ctrl shortcuts, go on to the base filter.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QString text = key->text();
            const bool typesText = !text.isEmpty() && text.at(0).isPrint() &&
                                   !key->modifiers().testFlag(Qt::ControlModifier);
            if (typesText) {
                for (QChar c : text) {
                    if (!c.isDigit()) {
                        return true;
                    }
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

std::optional<std::int32_t> ParseFieldInteger(const QString& text) {
    qsizetype position = 0;
    const qsizetype end = text.size();
    while (position < end && IsBlank(text.at(position))) {
        ++position;
    }
    bool negative = false;
    if (position < end && (text.at(position) == u'-' || text.at(position) == u'+')) {
        negative = text.at(position) == u'-';
        ++position;
    }
    const qsizetype digitsStart = position;
    long long magnitude = 0;
    while (position < end && text.at(position) >= u'0' && text.at(position) <= u'9') {
        magnitude = magnitude * 10 + (text.at(position).unicode() - u'0');
        // The limit is 2^31, the magnitude of the most negative int32, so "-2147483648" parses.
        // Growth stops there, so the long long cannot overflow.
        if (magnitude > 2147483648LL) {
            return std::nullopt;
        }
        ++position;
    }
    if (position == digitsStart) {
        return std::nullopt;
    }
    while (position < end && IsBlank(text.at(position))) {
        ++position;
    }
    if (position != end) {
        return std::nullopt;
    }
    const long long value = negative ? -magnitude : magnitude;
    // Only the positive side can overflow here: "2147483648" passes the digit loop with a
    // magnitude of 2147483648 and is refused at this point.
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

void AcceptTypedDigitsOnly(QLineEdit* edit) {
    // The filter is parented to the edit, so it is deleted along with it.
    edit->installEventFilter(new TypedDigitsFilter(edit));
}

} // namespace velmora
