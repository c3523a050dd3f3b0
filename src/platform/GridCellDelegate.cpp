/*
 * Paints grid cells and caches the elided, prepared QStaticText of each painted text. paint picks
 * the colours and fills the background. It then asks LaidOut for a layout keyed by text, available
 * width and elide mode. The cache holds layouts for one font only and is wiped when the font
 * differs or when it reaches KeptTexts entries.
 */
#include "platform/GridCellDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

namespace velmora {

namespace {

// Space between a cell's edges and its text, in pixels.
constexpr int TextMargin = 3;

} // namespace

const QStaticText& GridCellDelegate::LaidOut(const QString& text, int width,
                                             Qt::TextElideMode elideMode, const QFont& font) const {
    // A different font makes every cached layout useless, because all of them were prepared for
    // laidOutFont.
    if (font != laidOutFont) {
        laidOut.clear();
        laidOutFont = font;
    }
    Key key{text, width, elideMode};
    const auto found = laidOut.constFind(key);
    if (found != laidOut.constEnd()) {
        return *found;
    }
    // Clearing everything at the limit keeps memory bounded without tracking which entries were
    // used most recently; the next paints rebuild what is needed.
    if (laidOut.size() >= KeptTexts) {
        laidOut.clear();
    }
    const QString shown = QFontMetrics(font).elidedText(text, elideMode, width);
    QStaticText staticText(shown);
    staticText.setTextFormat(Qt::PlainText);
    staticText.setPerformanceHint(QStaticText::AggressiveCaching);
    // Preparing with the font does the shaping once, so later drawStaticText calls for the same
    // key reuse it.
    staticText.prepare(QTransform(), font);
    return *laidOut.insert(std::move(key), std::move(staticText));
}

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    // Windows that are not active take their colours from the Inactive palette group.
    const QPalette::ColorGroup group =
        option.state.testFlag(QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;

    QColor background;
    QColor text = option.palette.color(group, QPalette::Text);
    if (selected) {
        background = option.palette.color(group, QPalette::Highlight);
        text = option.palette.color(group, QPalette::HighlightedText);
    } else {
        // Without a background role the QColor is invalid and nothing is filled.
        background = index.data(Qt::BackgroundRole).value<QColor>();
        if (const QVariant foreground = index.data(Qt::ForegroundRole); foreground.isValid()) {
            text = foreground.value<QColor>();
        }
    }
    if (background.isValid()) {
        painter->fillRect(option.rect, background);
    }

    const QString content = index.data(Qt::DisplayRole).toString();
    if (content.isEmpty()) {
        return;
    }
    // 3 pixels stay clear on each side, so a cell 6 pixels wide or less shows no text.
    const QRect area = option.rect.adjusted(TextMargin, 0, -TextMargin, 0);
    if (area.width() <= 0) {
        return;
    }
    const QStaticText& laid = LaidOut(content, area.width(), option.textElideMode, option.font);
    // Centres one line vertically: a 20-pixel cell with a font height of 14 starts the text 3
    // pixels down.
    const int top = area.top() + (area.height() - QFontMetrics(option.font).height()) / 2;
    painter->save();
    // Clipping to the text area keeps glyphs out of neighbouring cells; save and restore undo the
    // clip, font and pen for the next cell.
    painter->setClipRect(area, Qt::IntersectClip);
    painter->setFont(option.font);
    painter->setPen(text);
    painter->drawStaticText(area.left(), top, laid);
    painter->restore();
}

} // namespace velmora
