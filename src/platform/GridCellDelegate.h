#pragma once

// Paints the cells of a GridWidget: the cell's background (or the selection
// colour), then its text on one line, elided as the view's text elide mode
// says when the column is too narrow. The laid-out texts of recently painted cells are kept, so a
// repaint of an unchanged screenful shapes no text again; a grid that gains
// a row many times a second stays cheap to repaint.
//
// UI thread only.

#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

namespace velmora {

class GridCellDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // How many laid-out texts are kept at most; past it, or when the font
    // changes, they are all dropped.
    static constexpr qsizetype KeptTexts = 4096;

private:
    struct Key {
        QString text;
        int width;
        Qt::TextElideMode elideMode;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed) noexcept {
        return qHashMulti(seed, key.text, key.width, int(key.elideMode));
    }

    const QStaticText& LaidOut(const QString& text, int width, Qt::TextElideMode elideMode,
                               const QFont& font) const;

    // The texts laid out in `laidOutFont`.
    mutable QHash<Key, QStaticText> laidOut;
    mutable QFont laidOutFont;
};

} // namespace velmora
