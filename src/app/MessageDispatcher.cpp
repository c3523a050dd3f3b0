/*
 * Gives one window a message queue on top of Qt events. Posts wrap the message in a
 * PostedMessageEvent. A cross-thread send puts a shared SentMessage on sentQueue under the mutex,
 * then posts a bare SentMessageType event. The UI thread pops the front entry, runs the handler
 * and finishes it, which wakes the sender. Ids listed in textCopied skip that wait: their text is
 * copied into a posted event, and queuedCopies counts such events until handled.
 * RefuseCrossThreadSends sets `refusing` and releases every waiting sender with 0.
 */
#include "app/MessageDispatcher.h"

#include "platform/EventHandOver.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <string>

namespace velmora {

namespace {

// Each type is registered once at static initialisation, so the two values differ and event() can
// tell them apart.
const QEvent::Type PostedMessageType = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type SentMessageType = static_cast<QEvent::Type>(QEvent::registerEventType());

class PostedMessageEvent final : public QEvent {
public:
    explicit PostedMessageEvent(const WindowMessage& posted)
        : QEvent(PostedMessageType), message(posted) {}
    // A sent message whose text the event holds a copy of.
    PostedMessageEvent(UserMessage id, std::u16string_view sentText)
        : QEvent(PostedMessageType), text(sentText), message{id, std::u16string_view(text)},
          copied(true) {}

    // Declared before `message`, so it is built first and the message's text view points into this
    // event's own copy.
    const std::u16string text;
    const WindowMessage message;
    // Marks the events counted in queuedCopies.
    const bool copied = false;
};

} // namespace

// One cross-thread send: the sender waits on it until the UI thread has run the
// handler or the dispatcher refused it. Shared, so that neither side outlives it.
struct MessageDispatcher::SentMessage {
    explicit SentMessage(const WindowMessage& sent) : message(sent) {}

    // The result and flag are set under the lock; the notify comes after the lock is released.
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
        // The predicate covers a Finish that came before the wait began and any spurious wakeup.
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
    PostEvent(new PostedMessageEvent(message));
}

void MessageDispatcher::PostEvent(QEvent* event) {
    EventHandedOver(event);
    QCoreApplication::postEvent(this, event);
}

MessageResult MessageDispatcher::Send(const WindowMessage& message) {
    // On the UI thread the handler runs at once, after any queued text copies, so that lines sent
    // earlier from other threads are handled first.
    if (QThread::currentThread() == thread()) {
        if (queuedCopies.load() > 0) {
            QCoreApplication::sendPostedEvents(this, PostedMessageType);
        }
        return handler(message);
    }
    std::shared_ptr<SentMessage> sent;
    {
        std::lock_guard lock(mutex);
        // A refused send returns 0 without its handler running.
        if (refusing) {
            return 0;
        }
        if (std::ranges::find(textCopied, message.id) != textCopied.end()) {
            // Posted while the lock is held, so that no refusal comes between.
            ++queuedCopies;
            // The event constructor copies the text, so the sender's text may go as soon as this
            // returns.
            PostEvent(new PostedMessageEvent(message.id, message.Text()));
            return 0;
        }
        sent = std::make_shared<SentMessage>(message);
        // Each SentMessageType event pops the front of the queue, so sends are handled in queue
        // order.
        sentQueue.push_back(sent);
    }
    PostEvent(new QEvent(SentMessageType));
    return sent->WaitForResult();
}

void MessageDispatcher::RefuseCrossThreadSends() {
    // Senders are released outside the lock, after `refusing` is set, so no new send can join the
    // released batch.
    std::deque<std::shared_ptr<SentMessage>> released;
    {
        std::lock_guard lock(mutex);
        refusing = true;
        released.swap(sentQueue);
    }
    for (const auto& sent : released) {
        sent->Finish(0);
    }
}

void MessageDispatcher::CopyTextOfCrossThreadSends(UserMessage id, bool copy) {
    std::lock_guard lock(mutex);
    // Erasing first keeps each id in the list at most once.
    std::erase(textCopied, id);
    if (copy) {
        textCopied.push_back(id);
    }
}

bool MessageDispatcher::event(QEvent* event) {
    EventTakenOver(event);
    if (event->type() == PostedMessageType) {
        const auto* posted = static_cast<PostedMessageEvent*>(event);
        // The count drops before the handler runs.
        if (posted->copied) {
            --queuedCopies;
        }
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
    // The handler runs outside the lock, so other threads can queue sends while it runs.
    sent->Finish(handler(sent->message));
}

} // namespace velmora
