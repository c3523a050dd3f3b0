/*
 * A read-only line edit with an embedded tool button that calls the configured folder chooser. The
 * button is a child of the field, so it is deleted along with it. resizeEvent keeps the button at
 * the right end and reserves a text margin of its width, so the text never runs under it.
 */
#include "platform/FolderBrowseEdit.h"

#include <QResizeEvent>
#include <QToolButton>

namespace velmora {

FolderBrowseEdit::FolderBrowseEdit(QWidget* parent)
    : QLineEdit(parent), browseButton(new QToolButton(this)) {
    setReadOnly(true);
    browseButton->setObjectName(QStringLiteral("browseButton"));
    browseButton->setText(QStringLiteral("..."));
    browseButton->setFocusPolicy(Qt::NoFocus);
    browseButton->setCursor(Qt::ArrowCursor);
    connect(browseButton, &QToolButton::clicked, this, &FolderBrowseEdit::Browse);
}

void FolderBrowseEdit::SetFolderChooser(FolderChooser chooser) {
    chooseFolder = std::move(chooser);
}

void FolderBrowseEdit::Browse() {
    if (!chooseFolder) {
        return;
    }
    // An empty result leaves the text unchanged.
    const QString folder = chooseFolder(text());
    if (!folder.isEmpty()) {
        setText(folder);
    }
}

void FolderBrowseEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    // The button fills the right end of the field, inside its frame.
    const int frame = 2;
    const int height = event->size().height() - 2 * frame;
    // The button is one and a half times as wide as it is tall. A 24-pixel-high field gives height
    // 20 and width 30, placed 2 pixels in from the right edge.
    const int width = height + height / 2;
    browseButton->setGeometry(event->size().width() - frame - width, frame, width, height);
    setTextMargins(0, 0, width, 0);
}

} // namespace velmora
