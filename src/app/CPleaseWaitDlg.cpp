#include "app/CPleaseWaitDlg.h"

#include "platform/DialogUnits.h"

#include <QPainter>

namespace velmora {

namespace {
const QString PleaseWaitText = QStringLiteral("Please Wait...");
} // namespace

CPleaseWaitDlg::CPleaseWaitDlg(QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("pleaseWait"));
    setFixedSize(DialogSize(WidthUnits, HeightUnits));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setModal(false);
    setAccessibleName(PleaseWaitText);
}

QFont CPleaseWaitDlg::IndicatorFont() {
    // 10 points at the dialog's 96 DPI, in pixels so that it does not depend on
    // the screen's own idea of its resolution.
    return BoldArialFont(13);
}

void CPleaseWaitDlg::paintEvent(QPaintEvent*) {
    const int width = this->width();
    const int height = this->height();
    QPainter painter(this);

    // A strong blue frame with a grey outline around a near-white field: 10
    // pixels wide on the left, top and right, 8 at the bottom.
    painter.fillRect(QRect(0, 0, width, height), QColor(0, 0, 251));
    painter.setPen(QPen(QColor(80, 80, 80), 2.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(0, 0, width, height));
    painter.fillRect(QRect(10, 10, width - 20, height - 18), QColor(251, 251, 251));

    // The text centred horizontally on x, its top at y.
    const double x = width * 0.5 - 1.0;
    const double y = height * 0.5 - 8.0;
    painter.setFont(IndicatorFont());
    painter.setPen(QColor(254, 1, 1));
    const QRectF layout(x - width, y, 2.0 * width, height);
    painter.drawText(layout, Qt::AlignHCenter | Qt::AlignTop, PleaseWaitText);
}

} // namespace velmora
