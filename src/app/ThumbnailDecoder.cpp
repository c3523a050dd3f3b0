#include "app/ThumbnailDecoder.h"

#include "platform/EventHandOver.h"

#include <QCoreApplication>
#include <QEvent>

#include <utility>

namespace velmora {

namespace {

const QEvent::Type DecodedType = static_cast<QEvent::Type>(QEvent::registerEventType());

// A finished decode, on its way to the UI thread.
class Decoded final : public QEvent {
public:
    Decoded(unsigned finishedRequest, QImage decoded)
        : QEvent(DecodedType), request(finishedRequest), image(std::move(decoded)) {}

    const unsigned request;
    QImage image;
};

} // namespace

ThumbnailDecoder::ThumbnailDecoder()
    : thread([this](std::stop_token stop) { Serve(std::move(stop)); }) {}

ThumbnailDecoder::~ThumbnailDecoder() {
    {
        const std::scoped_lock guard(lock);
        waiting.reset();
    }
    thread.request_stop();
    thread.join();
}

void ThumbnailDecoder::request(Work work, Done done) {
    onDone = std::move(done);
    {
        const std::scoped_lock guard(lock);
        waiting = Request{++requested, std::move(work)};
    }
    wake.notify_one();
}

void ThumbnailDecoder::Serve(std::stop_token stop) {
    for (;;) {
        Request next;
        {
            std::unique_lock guard(lock);
            if (!wake.wait(guard, stop, [this] { return waiting.has_value(); })) {
                return; // stopped
            }
            next = std::move(*waiting);
            waiting.reset();
        }
        QImage image = next.work();
        if (stop.stop_requested()) {
            return;
        }
        // This thread is joined before this object goes away; an event still
        // queued then is dropped with it.
        auto* decoded = new Decoded(next.number, std::move(image));
        EventHandedOver(decoded);
        QCoreApplication::postEvent(this, decoded);
    }
}

bool ThumbnailDecoder::event(QEvent* event) {
    // Before the first look at it: an event of ours was made on another thread.
    EventTakenOver(event);
    if (event->type() != DecodedType) {
        return QObject::event(event);
    }
    auto* decoded = static_cast<Decoded*>(event);
    if (decoded->request == requested && onDone) {
        onDone(std::move(decoded->image));
    }
    return true;
}

} // namespace velmora
