/*
 * Paints a group box frame and its optional title behind sibling controls; mouse events pass
 * through it to whatever lies beneath, and the title also serves as its accessible name.
 */
#include "platform/GroupFrame.h"

#include <QPainter>

namespace velmora {

GroupFrame::GroupFrame(const QString& groupTitle, QWidget* parent)
    : QWidget(parent), title(groupTitle) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(title);
}

void GroupFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    // The frame starts half a text line down, so its top runs through the title's middle, and is
    // two pixels short, so the light copy shifted by one still fits.
    const int top = title.isEmpty() ? 0 : metrics.height() / 2;
    const QRect frame(0, top, width() - 2, height() - top - 2);

    // Etched: a dark line with a light line one pixel below and to the right.
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(frame.translated(1, 1));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(frame);

    if (!title.isEmpty()) {
        const int left = 6;
        // Filling the title's box cuts a gap in the top line, one pixel wider than the text on
        // each side.
        const QRect text(left, 0, metrics.horizontalAdvance(title) + 2, metrics.height());
        painter.fillRect(text, palette().color(QPalette::Window));
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(text.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, title);
    }
}

} // namespace velmora
