#include "platform/SingleInstance.h"

#include "platform/SettingsBacking.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

#include <thread>
#include <utility>

namespace velmora {

namespace {

const QString RequestSuffix = QStringLiteral(".request");

QByteArray EncodeRequest(const QStringList& files) {
    QByteArray bytes;
    for (const QString& file : files) {
        bytes += file.toUtf8();
        bytes += '\0';
    }
    return bytes;
}

QStringList DecodeRequest(const QByteArray& bytes) {
    QStringList files;
    for (const QByteArray& part : bytes.split('\0')) {
        if (!part.isEmpty()) {
            files << QString::fromUtf8(part);
        }
    }
    return files;
}

} // namespace

QString UserInstanceFolder() {
#ifdef _WIN32
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
#else
    return QFileInfo(OpenUserSettings()->fileName()).absolutePath();
#endif
}

SingleInstance::SingleInstance(QString instanceFolder, QObject* parent)
    : QObject(parent), folder(std::move(instanceFolder)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::RequestFolder() const {
    return QDir(folder).filePath(QStringLiteral("Velmora.requests"));
}

SingleInstance::Role SingleInstance::Claim(const QStringList& files,
                                           std::chrono::milliseconds wait) {
    QDir().mkpath(RequestFolder());
    lock = std::make_unique<QLockFile>(QDir(folder).filePath(QStringLiteral("Velmora.lock")));
    lock->setStaleLockTime(0); // only a dead holder's lock is stale, however old
    if (lock->tryLock(0)) {
        return Role::First;
    }

    const QString request =
        QDir(RequestFolder())
            .filePath(QStringLiteral("%1-%2")
                          .arg(QDateTime::currentMSecsSinceEpoch(), 14, 10, QLatin1Char('0'))
                          .arg(QCoreApplication::applicationPid()) +
                      RequestSuffix);
    QSaveFile writer(request);
    if (!writer.open(QIODevice::WriteOnly) || writer.write(EncodeRequest(files)) < 0 ||
        !writer.commit()) {
        // Nobody can be asked; whether a holder lives decides what to say.
        return lock->tryLock(0) ? Role::First : Role::NoAnswer;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (!QFileInfo::exists(request)) {
            return Role::HandedOver;
        }
        if (lock->tryLock(0)) {
            QFile::remove(request); // the holder ended: this process shows the files itself
            return Role::First;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            // Taken at the last moment, or withdrawn now: never both.
            return QFile::remove(request) ? Role::NoAnswer : Role::HandedOver;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void SingleInstance::Listen() {
    if (watcher == nullptr) {
        watcher = new QFileSystemWatcher(QStringList{RequestFolder()}, this);
        connect(watcher, &QFileSystemWatcher::directoryChanged, this,
                &SingleInstance::TakeRequests);
        // Where the folder's changes are not reported (some network and
        // emulated file systems), a look every second still finds them.
        auto* backstop = new QTimer(this);
        connect(backstop, &QTimer::timeout, this, &SingleInstance::TakeRequests);
        backstop->start(std::chrono::seconds(1));
    }
    TakeRequests();
}

void SingleInstance::TakeRequests() {
    const QDir requests(RequestFolder());
    const QStringList names =
        requests.entryList(QStringList{QLatin1Char('*') + RequestSuffix}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        QFile file(requests.filePath(name));
        QByteArray bytes;
        if (file.open(QIODevice::ReadOnly)) {
            bytes = file.read(RequestLimit + 1);
            file.close();
        }
        // Removed before it is answered: a request is taken once, and its
        // sender sees it taken only when it is gone.
        if (!file.remove()) {
            continue;
        }
        Q_EMIT FilesHandedOver(bytes.size() > RequestLimit ? QStringList{} : DecodeRequest(bytes));
    }
}

} // namespace velmora
