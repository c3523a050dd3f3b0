#pragma once

// One Velmora per user: the first process to start holds a lock file in a
// folder of the user's own (UserInstanceFolder); a later start hands the
// files it was given to that process, which brings its window to the front
// and loads them, and then ends. Only the holder runs a window, so only the
// holder writes the settings.
//
// A hand-over is a request file in <folder>/Velmora.requests: the paths as
// UTF-8, each ended by a zero byte, written whole under a temporary name and
// then renamed to <time>-<process>.request. The holder takes each request
// (reads it, then removes it) when the folder changes. A holder that ended
// without removing its lock (a crash) is found dead by the lock and the next
// start takes its place.

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

class QFileSystemWatcher;

namespace velmora {

// UI thread. The folder that decides which Velmora is "the" one: the folder of
// the user's settings file (per configuration folder, so tests stay apart);
// on Windows, the user's local application data folder.
QString UserInstanceFolder();

class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Role {
        First,      // this process holds the lock: it runs the window
        HandedOver, // the holder took the files: this process ends
        NoAnswer,   // a holder lives but took nothing in the time given
    };

    // The largest request read; a bigger one is removed unread.
    static constexpr qint64 RequestLimit = 1 << 20;

    // `folder` is created on the first claim when missing.
    explicit SingleInstance(QString folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Any one thread, once. Takes the lock when nobody holds it; otherwise
    // hands `files` (absolute paths; none just raises the window) to the
    // holder and waits up to `wait` for it to take them. A holder that ends
    // meanwhile leaves the lock to this process (First; the request is
    // withdrawn). NoAnswer withdraws the request too: nothing is left behind.
    Role Claim(const QStringList& files, std::chrono::milliseconds wait);

    // UI thread, after Claim gave First: takes requests from now on (and any
    // that came before), each with one FilesHandedOver.
    void Listen();

Q_SIGNALS:
    // UI thread: a later start asked to be shown `files` (possibly none).
    void FilesHandedOver(const QStringList& files);

private:
    QString RequestFolder() const;
    void TakeRequests();

    QString folder;
    std::unique_ptr<QLockFile> lock;
    QFileSystemWatcher* watcher = nullptr;
};

} // namespace velmora
