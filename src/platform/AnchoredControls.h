#pragma once

// Keeps the controls of a window laid out at fixed rectangles in step with
// the window's size. Each anchored control keeps the rectangle it had at the
// window's starting size and follows the window's growth beyond that size,
// along each axis on its own: it stays, moves by the whole growth, moves by
// half of it (stays centred), or stretches by it; or it is placed by a rule of
// its own. Controls never anchored keep their rectangles.
//
// UI thread only.

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <functional>
#include <vector>

class QWidget;

namespace velmora {

enum class Follow { Stay, Move, Centre, Stretch };

class AnchoredControls final : public QObject {
public:
    // Follows the resizes of `window` (and is owned by it). `startSize` is
    // the window size at which the controls stand where they stand now.
    AnchoredControls(QWidget& window, QSize startSize);

    // From now on `control` follows the window's growth: `horizontal` along
    // the width, `vertical` along the height.
    void Anchor(QWidget* control, Follow horizontal, Follow vertical);

    // The rectangle of a control whose rectangle at the starting size was
    // `start`, when the window has grown by `growth` (both sides at least 0).
    using Placement = std::function<QRect(const QRect& start, QSize growth)>;
    // From now on `control` stands where `placement` puts it.
    void Anchor(QWidget* control, Placement placement);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Places every anchored control for the window size `size`.
    void Place(QSize size);

    struct Entry {
        QPointer<QWidget> control;
        QRect start;
        Follow horizontal;
        Follow vertical;
        Placement placement; // when set, instead of the two follows
    };
    QWidget& window;
    QSize startSize;
    std::vector<Entry> entries;
};

} // namespace velmora
