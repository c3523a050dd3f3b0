/*
 * Converts dialog-unit layouts to pixels and builds the fonts of the windows. The X conversion
 * multiplies by 6 and divides by 4, and the Y conversion multiplies by 13 and divides by 8. Both
 * go through MulDivRounded, so halves round away from zero.
 */
#include "platform/DialogUnits.h"

#include <QFontDatabase>

namespace velmora {

namespace {

// value * numerator / denominator, rounded half away from zero.
int MulDivRounded(int value, int numerator, int denominator) {
    // The product is taken in 64 bits, so large unit counts can't overflow before the division.
    // Example: 3 vertical units give 39, half is 4, and (39 + 4) / 8 = 5. For -3 the positive case
    // is mirrored to -5, where plain division would give -4.
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : -((-product + half) / denominator));
}

} // namespace

int DialogUnitsToPixelsX(int units) {
    return MulDivRounded(units, DialogBaseUnitX, 4);
}

int DialogUnitsToPixelsY(int units) {
    return MulDivRounded(units, DialogBaseUnitY, 8);
}

QRect DialogRect(int x, int y, int width, int height) {
    return {QPoint(DialogUnitsToPixelsX(x), DialogUnitsToPixelsY(y)), DialogSize(width, height)};
}

QSize DialogSize(int width, int height) {
    return {DialogUnitsToPixelsX(width), DialogUnitsToPixelsY(height)};
}

QFont DialogFont() {
    QFont font;
    // Qt uses the first of these families that is installed.
    font.setFamilies(QStringList{QStringLiteral("MS Shell Dlg 2"), QStringLiteral("Tahoma"),
                                 QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                                 QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11); // 8 points at 96 DPI
    return font;
}

QFont BoldArialFont(int pixelSize) {
    QFont font;
    // Arial is used only when the font database lists it; otherwise the generic family together
    // with the SansSerif style hint picks a sans-serif face.
    if (QFontDatabase::families().contains(QStringLiteral("Arial"))) {
        font.setFamily(QStringLiteral("Arial"));
    } else {
        font.setFamily(QStringLiteral("sans-serif"));
        font.setStyleHint(QFont::SansSerif);
    }
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

} // namespace velmora
