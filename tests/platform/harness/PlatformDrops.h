#pragma once

// Drag and drop of files as a real platform delivers it: the events go to the
// widget's top-level window (QWindow), which hands them to the control under
// the cursor that takes drops (or, when it refuses the drag, to its parents),
// exactly as for a drag from a file manager.

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <memory>

namespace velmora::testing {

// A file manager's offer of the local files and folders `paths`: their URLs,
// and the same URLs as plain text, as file managers add them for programs
// that take only text (a text field takes such a drag itself).
inline std::unique_ptr<QMimeData> FileDragData(const QStringList& paths) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    QStringList texts;
    for (const QString& path : paths) {
        urls << QUrl::fromLocalFile(path);
        texts << urls.back().toString();
    }
    data->setUrls(urls);
    data->setText(texts.join(QLatin1Char('\n')));
    return data;
}

// What the platform learns from the window: whether it takes the drag (the
// platform shows the no-drop cursor when not) and with which action.
struct DragAnswer {
    bool accepted = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

// A drag entering `widget`'s window at `position` of `widget`: the
// drag-enter and the drag-move that always follows it.
inline DragAnswer DragOverAsPlatform(QWidget* widget, QPoint position, const QMimeData& data,
                                     Qt::DropActions offered) {
    QWindow* window = widget->window()->windowHandle();
    const QPoint at = window->mapFromGlobal(widget->mapToGlobal(position));
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QDragMoveEvent move(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &move);
    return {move.isAccepted(), move.isAccepted() ? move.dropAction() : Qt::IgnoreAction};
}

// A whole drag and drop at `position` of `widget`. Where the window refuses
// the drag the platform ends it with a drag-leave and sends no drop.
inline DragAnswer DropAsPlatform(QWidget* widget, QPoint position, const QMimeData& data,
                                 Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction |
                                                           Qt::LinkAction) {
    QWindow* window = widget->window()->windowHandle();
    const DragAnswer over = DragOverAsPlatform(widget, position, data, offered);
    if (!over.accepted) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(window, &leave);
        return over;
    }
    const QPoint at = window->mapFromGlobal(widget->mapToGlobal(position));
    QDropEvent drop(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    return {drop.isAccepted(), drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction};
}

} // namespace velmora::testing
