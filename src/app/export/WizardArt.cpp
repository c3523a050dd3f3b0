/*
 * Draws the export wizard's pictures with QPainter, on pixmaps sized by the header's constants.
 * Three local helpers do the drawing: one paints a fanned photo stack around a centre point at a
 * given scale, one paints an arrow from a start point, and one paints a folder inside a box. Each
 * public function makes a fresh pixmap, turns on antialiasing and combines these helpers at fixed
 * positions. PaintPhotoStack saves and restores the painter around its own translate and scale.
 * PaintArrow and PaintFolder leave their last pen and brush set, so a caller that needs its own
 * must set them again.
 */
#include "app/export/WizardArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace velmora {

namespace {

// A stack of three photographs, fanned out, with a small sun and mountain on
// the top one; `scale` 1 fits a 48 x 48 square.
void PaintPhotoStack(QPainter& painter, const QPointF& centre, qreal scale) {
    painter.save();
    painter.translate(centre);
    painter.scale(scale, scale);
    const QRectF card(-15, -11, 30, 22);
    const QColor edge(80, 94, 118);
    // The two back cards are drawn first, at -14 and 8 degrees, so the unrotated front card covers
    // them. The inner save and restore stop each rotation from adding to the next one.
    for (const qreal angle : {-14.0, 8.0}) {
        painter.save();
        painter.rotate(angle);
        painter.setPen(QPen(edge, 1.0));
        painter.setBrush(QColor(241, 241, 241));
        painter.drawRoundedRect(card, 1.5, 1.5);
        painter.restore();
    }
    painter.setPen(QPen(edge, 1.0));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(card, 1.5, 1.5);
    // The picture is inset 2.5 on every side, which gives 25 x 17 from (-12.5, -8.5) in card
    // units.
    const QRectF picture = card.adjusted(2.5, 2.5, -2.5, -2.5);
    QLinearGradient sky(picture.topLeft(), picture.bottomLeft());
    sky.setColorAt(0.0, QColor(120, 170, 225));
    sky.setColorAt(1.0, QColor(200, 212, 230));
    painter.setPen(Qt::NoPen);
    painter.setBrush(sky);
    painter.drawRect(picture);
    painter.setBrush(QColor(250, 200, 70));
    // The sun has radius 3 and sits 6 in from the right edge and 5 down from the top: centre (6.5,
    // -3.5).
    painter.drawEllipse(QPointF(picture.right() - 6, picture.top() + 5), 3, 3);
    QPainterPath hills;
    // Two peaks, at y -0.5 and 2.5, with a valley at 3.5. Closing the subpath runs along the
    // bottom edge, and since no pen is set the hills have no outline.
    hills.moveTo(picture.bottomLeft());
    hills.lineTo(picture.left() + 8, picture.top() + 8);
    hills.lineTo(picture.left() + 14, picture.bottom() - 5);
    hills.lineTo(picture.left() + 18, picture.top() + 11);
    hills.lineTo(picture.bottomRight());
    hills.closeSubpath();
    painter.setBrush(QColor(70, 120, 80));
    painter.drawPath(hills);
    painter.restore();
}

// An arrow pointing right, for "copy into".
void PaintArrow(QPainter& painter, const QPointF& from, qreal length, const QColor& colour) {
    // The shaft is 8 units thick and ends 10 short of the tip; the head is 20 tall. The tip lands
    // at `from` + (length, 0), so a length under 10 would fold the head back over the start.
    QPainterPath arrow;
    arrow.moveTo(from + QPointF(0, -4));
    arrow.lineTo(from + QPointF(length - 10, -4));
    arrow.lineTo(from + QPointF(length - 10, -10));
    arrow.lineTo(from + QPointF(length, 0));
    arrow.lineTo(from + QPointF(length - 10, 10));
    arrow.lineTo(from + QPointF(length - 10, 4));
    arrow.lineTo(from + QPointF(0, 4));
    arrow.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(arrow);
}

// A folder seen from the front.
void PaintFolder(QPainter& painter, const QRectF& box) {
    const QColor edge(150, 110, 30);
    // The back panel carries a tab across the top from 42% of the width to the right edge; its
    // left part starts 15% down.
    QPainterPath back;
    back.moveTo(box.left(), box.top() + box.height() * 0.15);
    back.lineTo(box.left() + box.width() * 0.35, box.top() + box.height() * 0.15);
    back.lineTo(box.left() + box.width() * 0.42, box.top());
    back.lineTo(box.right(), box.top());
    back.lineTo(box.bottomRight());
    back.lineTo(box.bottomLeft());
    back.closeSubpath();
    painter.setPen(QPen(edge, 1.0));
    painter.setBrush(QColor(230, 180, 70));
    painter.drawPath(back);
    painter.setBrush(QColor(250, 210, 100));
    // The lighter front panel covers the lower 70% and keeps the edge pen from above.
    painter.drawRect(
        QRectF(box.left(), box.top() + box.height() * 0.3, box.width(), box.height() * 0.7));
}

} // namespace

QPixmap DrawExportWatermark() {
    // A new pixmap's contents are undefined until painted; the gradient fill below covers the
    // whole of it.
    QPixmap pixmap(WatermarkWidth, WatermarkHeight);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, WatermarkHeight);
    background.setColorAt(0.0, QColor(40, 70, 120));
    background.setColorAt(1.0, QColor(200, 212, 230));
    painter.fillRect(pixmap.rect(), background);

    // Centred at (108, 120) and scaled by 2.6, the front card is 78 x 57.2 pixels.
    PaintPhotoStack(painter, QPointF(WatermarkWidth / 2.0, 120), 2.6);
    painter.save();
    // After translating, rotate(90) turns the arrow's +x onto +y, so the arrow points down from y
    // 200 to y 244, toward the folders. Its alpha of 210 lets the gradient show through.
    painter.translate(WatermarkWidth / 2.0, 200);
    painter.rotate(90);
    PaintArrow(painter, QPointF(0, 0), 44, QColor(255, 255, 255, 210));
    painter.restore();
    const qreal folderWidth = 52;
    // Three 52-wide folders with 10-pixel gaps start at x 18, 80 and 142. The last one ends at
    // 194, which leaves 18 on each side of the 216-wide pixmap.
    for (int i = 0; i < 3; ++i) {
        PaintFolder(painter, QRectF(18 + i * (folderWidth + 10), 270, folderWidth, 40));
    }
    painter.setPen(QColor(30, 45, 75));
    QFont font = painter.font();
    font.setPixelSize(15);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(0, 330, WatermarkWidth, 24), Qt::AlignCenter,
                     QStringLiteral("Velmora"));
    // The same font object is reused for the second line, smaller and no longer bold.
    font.setPixelSize(11);
    font.setBold(false);
    painter.setFont(font);
    painter.drawText(QRectF(0, 354, WatermarkWidth, 20), Qt::AlignCenter,
                     QStringLiteral("Export Wizard"));
    return pixmap;
}

QPixmap DrawExportHeaderImage() {
    QPixmap pixmap(HeaderImageWidth, HeaderImageHeight);
    // The helpers do not cover the whole 60 x 48 area, so the pixmap is filled white first.
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintPhotoStack(painter, QPointF(22, 20), 0.95);
    // The folder at 34..56 x 26..43 overlaps the lower right of the stack and is drawn after it,
    // so it sits in front.
    PaintFolder(painter, QRectF(34, 26, 22, 17));
    return pixmap;
}

QIcon ExportWizardIcon() {
    QIcon icon;
    for (const int size : {16, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // At scale size / 34 the 30-unit card is about 14 pixels wide at 16 and about 42 pixels
        // wide at 48.
        PaintPhotoStack(painter, QPointF(size / 2.0, size / 2.0), size / 34.0);
        // Ends painting before the pixmap is added to the icon, instead of leaving the painter
        // active on it until the end of the loop body.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace velmora
