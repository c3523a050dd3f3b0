#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

namespace velmora {

// Any thread. The top-left corner that centres a window of `size` on `centre`:
// (centre x - width / 2, centre y - height / 2), dividing with truncation.
QPoint CentredTopLeft(QPoint centre, QSize size);

// UI thread. Moves `window`, keeping its size, so that it is centred on the
// client area of `mainWindow` (its centre taken as half its width and half its
// height, truncated, in screen coordinates), or on the primary screen when
// there is no main window. Done once; the window does not follow later moves.
void CenterOnMainWindow(QWidget& window, const QWidget* mainWindow);

} // namespace velmora
