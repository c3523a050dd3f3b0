/*
 * Delivers window messages to one handler on the dispatcher's thread. Post queues a copied message
 * as an event. Send runs the handler at once when called on that thread. From any other thread it
 * queues a shared SentMessage, posts a wake-up event and blocks until RunNextSentMessage finishes
 * it. RefuseCrossThreadSends, which the destructor also runs, releases every queued sender with 0
 * and turns later cross-thread sends away.
 */
#include "platform/MessageDispatcher.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <condition_variable>

namespace velmora {

namespace {

const QEvent::Type PostedMessageType = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type SentMessageType = static_cast<QEvent::Type>(QEvent::registerEventType());

class PostedMessageEvent final : public QEvent {
public:
    explicit PostedMessageEvent(const WindowMessage& posted)
        : QEvent(PostedMessageType), message(posted) {}

    const WindowMessage message;
};

} // namespace

// One cross-thread send: the sender waits on it until the UI thread has run the
// handler or the dispatcher refused it. Shared, so that neither side outlives it.
struct MessageDispatcher::SentMessage {
    explicit SentMessage(const WindowMessage& sent) : message(sent) {}

    void Finish(MessageResult value) {
        {
            std::lock_guard lock(mutex);
            result = value;
            finished = true;
        }
        done.notify_all();
    }

    MessageResult WaitForResult() {
        std::unique_lock lock(mutex);
        done.wait(lock, [this] { return finished; });
        return result;
    }

    const WindowMessage message;
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    MessageResult result = 0;
};

MessageDispatcher::MessageDispatcher(Handler messageHandler, QObject* parent)
    : QObject(parent), handler(std::move(messageHandler)) {}

MessageDispatcher::~MessageDispatcher() {
    RefuseCrossThreadSends();
}

void MessageDispatcher::Post(const WindowMessage& message) {
    QCoreApplication::postEvent(this, new PostedMessageEvent(message));
}

MessageResult MessageDispatcher::Send(const WindowMessage& message) {
    // Running the handler directly on the dispatcher's own thread avoids waiting for an event that
    // only this blocked thread could deliver.
    if (QThread::currentThread() == thread()) {
        return handler(message);
    }
    auto sent = std::make_shared<SentMessage>(message);
    {
        std::lock_guard lock(mutex);
        if (refusing) {
            return 0;
        }
        // Queued before the event is posted, so the wake-up event has an entry to run unless a
        // refusal took it first.
        sentQueue.push_back(sent);
    }
    QCoreApplication::postEvent(this, new QEvent(SentMessageType));
    return sent->WaitForResult();
}

void MessageDispatcher::RefuseCrossThreadSends() {
    std::deque<std::shared_ptr<SentMessage>> released;
    {
        std::lock_guard lock(mutex);
        // The senders are finished only after the lock is released, so a waking sender never
        // contends for the dispatcher's mutex.
        refusing = true;
        released.swap(sentQueue);
    }
    for (const auto& sent : released) {
        sent->Finish(0);
    }
}

bool MessageDispatcher::event(QEvent* event) {
    if (event->type() == PostedMessageType) {
        const auto* posted = static_cast<PostedMessageEvent*>(event);
        handler(posted->message);
        return true;
    }
    if (event->type() == SentMessageType) {
        RunNextSentMessage();
        return true;
    }
    return QObject::event(event);
}

void MessageDispatcher::RunNextSentMessage() {
    std::shared_ptr<SentMessage> sent;
    {
        std::lock_guard lock(mutex);
        if (sentQueue.empty()) {
            return; // released by RefuseCrossThreadSends meanwhile
        }
        sent = sentQueue.front();
        sentQueue.pop_front();
    }
    // The handler runs with no lock held, so it may itself post or send. Each wake-up event runs
    // only the oldest queued send.
    sent->Finish(handler(sent->message));
}

} // namespace velmora
