#pragma once

// Window layouts are given in dialog units of an 8-point dialog font at 96 DPI:
// 4 horizontal units are 6 pixels, 8 vertical units are 13 pixels. Fractions
// are rounded half away from zero, as the system's conversion does. Qt scales
// these logical pixels on high-DPI screens.

#include <QFont>
#include <QRect>
#include <QSize>
#include <QStringList>

namespace velmora {

inline constexpr int DialogBaseUnitX = 6;  // pixels per 4 horizontal units
inline constexpr int DialogBaseUnitY = 13; // pixels per 8 vertical units

// Any thread. Horizontal and vertical dialog units to pixels.
int DialogUnitsToPixelsX(int units);
int DialogUnitsToPixelsY(int units);

// Any thread. A control placed at (x, y) with the given size, all in dialog
// units, in pixels; position and size are converted each on its own.
QRect DialogRect(int x, int y, int width, int height);
QSize DialogSize(int width, int height);

// UI thread. The font of every window: the system's 8-point dialog font where
// it exists, otherwise a sans-serif face of the same size and similar widths.
QFont DialogFont();

// UI thread. Bold Arial of `pixelSize` pixels, or the generic sans-serif face
// where Arial is missing: the font of the painted notices (please wait, no
// picture).
QFont BoldArialFont(int pixelSize);

} // namespace velmora
