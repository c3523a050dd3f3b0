#pragma once

#include <QWidget>

namespace velmora {

// A group box as dialog templates describe it: an etched frame around the
// whole rectangle, its top line running through the middle of the title,
// which is drawn on the left over a gap in the line. It only paints; the
// controls "inside" it are its siblings placed above it.
class GroupFrame final : public QWidget {
public:
    // UI thread. An empty title draws the frame alone.
    explicit GroupFrame(const QString& title, QWidget* parent = nullptr);

    const QString& Title() const { return title; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title;
};

} // namespace velmora
