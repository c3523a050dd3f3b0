#include "app/StatusLog.h"

#include <QPlainTextEdit>
#include <QTextCursor>

namespace velmora {

StatusLog::StatusLog(QPlainTextEdit& logDisplay) : display(logDisplay) {
    catchUpTimer.setInterval(CatchUpInterval);
    connect(&catchUpTimer, &QTimer::timeout, this, &StatusLog::OnCatchUpTimer);
}

void StatusLog::Append(const QString& text) {
    statusLog += text;
    if (!catchUpTimer.isActive()) {
        // After a quiet spell the text shows at once; what follows within
        // the interval waits for the timer.
        ShowNewText();
        catchUpTimer.start();
    }
    Q_EMIT TextAppended();
}

void StatusLog::Clear() {
    statusLog.clear();
    shownLength = 0;
    display.clear();
    catchUpTimer.stop();
}

void StatusLog::OnCatchUpTimer() {
    if (!DisplayBehind()) {
        catchUpTimer.stop(); // quiet: the next text shows at once
        return;
    }
    ShowNewText();
}

qsizetype StatusLog::ShowableLength() const {
    // A "\r" at the very end may be the first half of a line break still to
    // come; it is shown with the next text.
    qsizetype end = statusLog.size();
    if (end > shownLength && statusLog.at(end - 1) == u'\r') {
        --end;
    }
    return end;
}

bool StatusLog::DisplayBehind() const {
    return shownLength > statusLog.size() || ShowableLength() != shownLength;
}

void StatusLog::ShowNewText() {
    if (shownLength > statusLog.size()) {
        display.clear();
        shownLength = 0;
    }
    const qsizetype end = ShowableLength();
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
