#pragma once

// Integer fields of a window: what the user may type into them and how their
// text is read back into a value.

#include <QString>

#include <cstdint>
#include <optional>

class QLineEdit;

namespace velmora {

// The text of the box shown when an integer field holds something else.
inline const QString EnterAnIntegerText = QStringLiteral("Enter an integer.");

// Any thread. The value of an integer field's text: optional blanks, an
// optional sign, decimal digits, optional blanks, within the signed 32-bit
// range. Anything else, the empty text included, gives nothing.
std::optional<std::int32_t> ParseFieldInteger(const QString& text);

// UI thread. Lets the user type only digits into `edit` (other typed
// characters are dropped). Text set by the program, or pasted, is not
// filtered; reading the field back decides whether it is an integer.
void AcceptTypedDigitsOnly(QLineEdit* edit);

} // namespace velmora
