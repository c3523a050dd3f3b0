#pragma once

// The status log: the text of every line the program reported since the
// last Clear (`statusLog`), and the read-only control that shows it.
//
// Appending never waits for the control: the text grows at once, and the
// control catches up on a short timer, so a worker that hands the window a
// line per picture waits only for the window to take its copy of the text,
// never for the control to insert, lay out, scroll and paint it. A text that
// comes after a quiet spell is shown at once; texts that follow it within
// CatchUpInterval are shown together when the interval ends. The control ends
// up showing exactly the text (each line break as one), whatever the pace.
//
// UI thread only.

#include <QObject>
#include <QString>
#include <QTimer>

class QPlainTextEdit;

namespace velmora {

class StatusLog final : public QObject {
    Q_OBJECT

public:
    // How far at most the control runs behind the text while texts keep coming.
    static constexpr int CatchUpInterval = 40; // milliseconds

    // `display` shows the log and outlives this object.
    explicit StatusLog(QPlainTextEdit& display);

    // The whole text, each line break as "\r\n".
    const QString& Text() const { return statusLog; }
    bool IsEmpty() const { return statusLog.isEmpty(); }

    // Appends `text` exactly as given (each text carries its own "\r\n"); the
    // control shows it at once or within CatchUpInterval. Emits TextAppended.
    void Append(const QString& text);
    // Empties the log and the control at once.
    void Clear();

    // Makes the control current now: shows the part of the text it does not
    // show yet. Only what is new is inserted, so a long log costs nothing per
    // line beyond that line.
    void ShowNewText();
    // True while the control does not show all of the text yet (a "\r" at the
    // very end waits for the text that may complete its line break).
    bool DisplayBehind() const;

Q_SIGNALS:
    // The text has grown; emitted inside Append, before it returns.
    void TextAppended();

private:
    // The length of the text the control can show now.
    qsizetype ShowableLength() const;
    void OnCatchUpTimer();

    QPlainTextEdit& display;
    QString statusLog;
    // How much of statusLog the control shows.
    qsizetype shownLength = 0;
    // Runs while texts come faster than CatchUpInterval; each tick shows what
    // came since the last one.
    QTimer catchUpTimer;
};

} // namespace velmora
