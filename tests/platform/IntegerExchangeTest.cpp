/*
 * Checks that ParseFieldInteger accepts only an optional sign and ASCII decimal digits with
 * surrounding whitespace, within the signed 32-bit range. It also checks that
 * AcceptTypedDigitsOnly filters what the user types into a QLineEdit, but not text set by the
 * program.
 */
#include "platform/IntegerExchange.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(IntegerExchangeTest, ReadsSignedDecimalIntegersAndNothingElse) {
    struct Case {
        const char16_t* text;
        std::optional<std::int32_t> value;
    };
    // One past either end of the int32 range fails instead of wrapping; the minimum is written as
    // -2147483647 - 1 so the expression stays an int.
    const Case cases[] = {
        {u"0", 0},
        {u"42", 42},
        {u"-5", -5},
        {u"+7", 7},
        {u"  12 \t", 12},
        {u"2147483647", 2147483647},
        {u"-2147483648", -2147483647 - 1},
        {u"", std::nullopt},
        {u"   ", std::nullopt},
        {u"-", std::nullopt},
        {u"12a", std::nullopt},
        {u"1 2", std::nullopt},
        {u"2147483648", std::nullopt},
        {u"-2147483649", std::nullopt},
        {u"99999999999999999999", std::nullopt},
        {u"\u0663", std::nullopt}, // an Arabic-Indic digit is not a decimal digit here
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseFieldInteger(QString::fromUtf16(c.text)), c.value)
            << QString::fromUtf16(c.text).toStdString();
    }
}

TEST(IntegerExchangeTest, TypingKeepsOnlyDigitsButProgramTextIsKept) {
    QLineEdit edit;
    AcceptTypedDigitsOnly(&edit);
    // Letters, the minus sign and the space are dropped as they are typed, leaving 123.
    QTest::keyClicks(&edit, QStringLiteral("1a-2 b3"));
    EXPECT_EQ(edit.text(), QStringLiteral("123"));

    edit.setText(QStringLiteral("-5"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    // Backspace removes the 5 and keeps the program-set minus, so deletions are not filtered.
    EXPECT_EQ(edit.text(), QStringLiteral("-"));
}

} // namespace
} // namespace velmora
