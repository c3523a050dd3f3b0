/*
 * Moves and resizes anchored controls each time the watched window is resized. The constructor
 * makes this object a child of the window and installs it as the window's event filter. Each
 * Anchor call records the control's current geometry as its start rectangle and places it at once
 * for the window's present size. Place works out the growth from the start size along each axis.
 * It then either passes that growth, clamped to zero, to the control's own placement, or applies
 * Follows to each axis.
 */
#include "platform/AnchoredControls.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace velmora {

namespace {

// The start and length of one side of a rectangle after a growth of `growth`.
std::pair<int, int> Follows(Follow follow, int start, int length, int growth) {
    // Example: start 10, length 50 and growth 7 give Move (17, 50), Centre (13, 50) because 7 / 2
    // truncates to 3, and Stretch (10, 57). A negative growth, from a window smaller than its
    // start size, moves or shrinks the other way.
    switch (follow) {
    case Follow::Move:
        return {start + growth, length};
    case Follow::Centre:
        return {start + growth / 2, length};
    case Follow::Stretch:
        return {start, length + growth};
    case Follow::Stay:
        break;
    }
    return {start, length};
}

} // namespace

AnchoredControls::AnchoredControls(QWidget& watchedWindow, QSize windowStartSize)
    : QObject(&watchedWindow), window(watchedWindow), startSize(windowStartSize) {
    window.installEventFilter(this);
}

void AnchoredControls::Anchor(QWidget* control, Follow horizontal, Follow vertical) {
    entries.push_back({control, control->geometry(), horizontal, vertical, {}});
    Place(window.size());
}

void AnchoredControls::Anchor(QWidget* control, Placement placement) {
    entries.push_back(
        {control, control->geometry(), Follow::Stay, Follow::Stay, std::move(placement)});
    Place(window.size());
}

bool AnchoredControls::eventFilter(QObject* watched, QEvent* event) {
    // The event is always passed on, so the filter never swallows the resize.
    if (watched == &window && event->type() == QEvent::Resize) {
        Place(window.size());
    }
    return QObject::eventFilter(watched, event);
}

void AnchoredControls::Place(QSize size) {
    const int wider = size.width() - startSize.width();
    const int taller = size.height() - startSize.height();
    for (const Entry& entry : entries) {
        // QPointer becomes null once the control is destroyed; such entries are skipped but stay
        // in the list.
        if (entry.control.isNull()) {
            continue;
        }
        if (entry.placement) {
            entry.control->setGeometry(
                entry.placement(entry.start, QSize(std::max(0, wider), std::max(0, taller))));
            continue;
        }
        const auto [x, width] =
            Follows(entry.horizontal, entry.start.x(), entry.start.width(), wider);
        const auto [y, height] =
            Follows(entry.vertical, entry.start.y(), entry.start.height(), taller);
        entry.control->setGeometry(x, y, width, height);
    }
}

} // namespace velmora
