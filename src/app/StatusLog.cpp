#include "app/StatusLog.h"

#include <QPlainTextEdit>
#include <QTextCursor>

namespace velmora {

StatusLog::StatusLog(QPlainTextEdit& logDisplay) : display(logDisplay) {}

void StatusLog::Append(const QString& text) {
    statusLog += text;
    ShowNewText();
}

void StatusLog::ShowNewText() {
    if (shownLength > statusLog.size()) {
        display.clear();
        shownLength = 0;
    }
    // A "\r" at the very end may be the first half of a line break still to
    // come; it is shown with the next text.
    qsizetype end = statusLog.size();
    if (end > shownLength && statusLog.at(end - 1) == u'\r') {
        --end;
    }
    if (end == shownLength) {
        return;
    }
    QString added = statusLog.mid(shownLength, end - shownLength);
    added.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    added.replace(u'\r', u'\n');
    // Counted as shown before it is: whatever the control's change leads to
    // shows only what is newer still.
    shownLength = end;
    QTextCursor cursor(display.document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(added);
    // Show the newest line from its start: one caret move and one scroll,
    // since each costs a layout of the lines concerned.
    cursor.movePosition(QTextCursor::StartOfBlock);
    display.setTextCursor(cursor);
    display.ensureCursorVisible();
}

} // namespace velmora
