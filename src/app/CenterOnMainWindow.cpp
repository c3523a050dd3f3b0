/*
 * Centres a window on the middle of the main window or, without one, on the primary screen's,
 * moving its frame so its top-left lies half its size up and left of that point.
 */
#include "app/CenterOnMainWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace velmora {

QPoint CentredTopLeft(QPoint centre, QSize size) {
    return {centre.x() - size.width() / 2, centre.y() - size.height() / 2};
}

void CenterOnMainWindow(QWidget& window, const QWidget* mainWindow) {
    QPoint centre;
    if (mainWindow != nullptr) {
        centre = mainWindow->mapToGlobal(QPoint(mainWindow->width() / 2, mainWindow->height() / 2));
    } else {
        const QRect desktop = QGuiApplication::primaryScreen()->geometry();
        centre = desktop.topLeft() + QPoint(desktop.width() / 2, desktop.height() / 2);
    }
    // The frame's size, title bar included, is what gets centred.
    window.move(CentredTopLeft(centre, window.frameGeometry().size()));
    window.update();
}

} // namespace velmora
