#pragma once

#include "app/WindowMessages.h"

#include <QObject>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace velmora {

// The message queue of one window: posted and sent messages from any thread
// all end up in one handler that runs on the thread that created the
// dispatcher (the UI thread), like a message map.
class MessageDispatcher final : public QObject, public MessageSink {
public:
    using Handler = std::function<MessageResult(const WindowMessage&)>;

    // UI thread. `handler` runs for every message, on this thread only.
    explicit MessageDispatcher(Handler handler, QObject* parent = nullptr);

    // UI thread. Senders still waiting are released with result 0.
    ~MessageDispatcher() override;

    // UI thread. From now on sends from other threads return 0 at once, and
    // those already waiting are released with 0 without being handled. Posted
    // messages and sends from the UI thread itself are unaffected. Called when
    // the window starts closing, before it waits for its workers.
    void RefuseCrossThreadSends();

    // UI thread, while no other thread sends `id`. From then on a send of
    // `id` from another thread returns 0 as soon as the dispatcher has copied
    // the message's text: the handler runs later on the UI thread with that
    // copy, in order with the messages posted and sent before and after it.
    // For messages whose handler only takes the text (a log line), so that
    // their sender waits for the copy, never for the UI thread to be free of
    // painting or another handler. A send of `id` on the UI thread itself
    // first handles the copies still queued, so that it never overtakes a
    // line another thread sent before it. With `copy` false, such sends wait
    // for their handler again, like every other send.
    void CopyTextOfCrossThreadSends(UserMessage id, bool copy = true);

protected:
    void Post(const WindowMessage& message) override;
    MessageResult Send(const WindowMessage& message) override;
    bool event(QEvent* event) override;

private:
    struct SentMessage;

    // Any thread. Queues `event` (made on this thread) for the UI thread.
    void PostEvent(QEvent* event);
    void RunNextSentMessage();

    Handler handler;
    std::mutex mutex; // guards sentQueue, refusing and textCopied
    std::deque<std::shared_ptr<SentMessage>> sentQueue;
    bool refusing = false;
    std::vector<UserMessage> textCopied;
    // Copies posted by senders and not yet handled on the UI thread.
    std::atomic<int> queuedCopies = 0;
};

} // namespace velmora
