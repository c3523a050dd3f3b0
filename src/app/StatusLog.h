#pragma once

// The status log: the text of every line the program reported since the
// last Clear (`statusLog`), and the read-only control that shows it.
//
// UI thread only.

#include <QString>

class QPlainTextEdit;

namespace velmora {

class StatusLog {
public:
    // `display` shows the log and outlives this object.
    explicit StatusLog(QPlainTextEdit& display);

    // The whole text, each line break as "\r\n".
    const QString& Text() const { return statusLog; }
    bool IsEmpty() const { return statusLog.isEmpty(); }

    // Appends `text` exactly as given (each text carries its own "\r\n") and
    // shows it.
    void Append(const QString& text);
    // Empties the log; the control follows at the next ShowNewText.
    void Clear() { statusLog.clear(); }

    // Shows the part of the text the control does not show yet: only what is
    // new is inserted, so a long log costs nothing per line beyond that line.
    void ShowNewText();

private:
    QPlainTextEdit& display;
    QString statusLog;
    // How much of statusLog the control shows.
    qsizetype shownLength = 0;
};

} // namespace velmora
