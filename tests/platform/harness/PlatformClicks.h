#pragma once

// Mouse gestures sent the way a real platform sends them, for the events that
// QTest's clicks leave out.

#include <QApplication>
#include <QContextMenuEvent>
#include <QTest>
#include <QWidget>

namespace velmora::testing {

// When the platform sends the mouse context-menu event of a right click: X11
// and Wayland on the press, Windows after the release.
enum class ContextMenuTrigger { OnPress, AfterRelease };

// A right click at `position` of `widget`: the press, the context-menu event
// with reason Mouse and the release, in the platform's order. The
// context-menu event travels up the parents until one accepts it, as the
// application delivers it.
inline void RightClickAsPlatform(QWidget* widget, QPoint position,
                                 ContextMenuTrigger trigger = ContextMenuTrigger::OnPress) {
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, position, widget->mapToGlobal(position));
    QTest::mousePress(widget, Qt::RightButton, {}, position);
    if (trigger == ContextMenuTrigger::OnPress) {
        QApplication::sendEvent(widget, &menuEvent);
    }
    QTest::mouseRelease(widget, Qt::RightButton, {}, position);
    if (trigger == ContextMenuTrigger::AfterRelease) {
        QApplication::sendEvent(widget, &menuEvent);
    }
}

// The keyboard's request for a context menu (the Menu key) as the platform
// sends it to the focus widget `widget`.
inline void ContextMenuKeyAsPlatform(QWidget* widget) {
    const QPoint centre(widget->width() / 2, widget->height() / 2);
    QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, centre, widget->mapToGlobal(centre));
    QApplication::sendEvent(widget, &menuEvent);
}

} // namespace velmora::testing
