#include "app/ApplicationIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace velmora {

namespace {

QPixmap DrawIcon(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 32.0, size / 32.0);

    // Two pictures behind the camera, slightly turned.
    painter.setPen(QPen(QColor(80, 80, 80), 1.0));
    painter.setBrush(QColor(202, 255, 202));
    painter.save();
    painter.translate(16, 14);
    painter.rotate(-12);
    painter.drawRect(QRectF(-12, -10, 22, 16));
    painter.restore();
    painter.setBrush(QColor(181, 181, 221));
    painter.drawRect(QRectF(6, 3, 22, 16));

    // The camera body, lens and shutter button.
    QPainterPath body;
    body.addRoundedRect(QRectF(2, 13, 28, 17), 3, 3);
    painter.setBrush(QColor(14, 17, 52));
    painter.setPen(Qt::NoPen);
    painter.drawPath(body);
    painter.drawRect(QRectF(20, 10, 6, 4));
    painter.setBrush(QColor(251, 251, 251));
    painter.drawEllipse(QPointF(16, 21.5), 6.5, 6.5);
    painter.setBrush(QColor(60, 90, 170));
    painter.drawEllipse(QPointF(16, 21.5), 4.5, 4.5);
    painter.setBrush(QColor(254, 1, 1));
    painter.drawEllipse(QPointF(6, 16.5), 1.5, 1.5);
    return pixmap;
}

} // namespace

QIcon ApplicationIcon() {
    static const QIcon icon = [] {
        QIcon made;
        for (const int size : {16, 32, 48}) {
            made.addPixmap(DrawIcon(size));
        }
        return made;
    }();
    return icon;
}

} // namespace velmora
