#include "app/collection/SuggestionRun.h"

#include "platform/EventHandOver.h"

#include <QCoreApplication>
#include <QEvent>

#include <utility>

namespace velmora {

namespace {

const QEvent::Type SuggestionDoneType = static_cast<QEvent::Type>(QEvent::registerEventType());

// A finished run's result, on its way to the UI thread.
class SuggestionDone final : public QEvent {
public:
    SuggestionDone(unsigned finishedRun, std::vector<CameraSuggestion> found)
        : QEvent(SuggestionDoneType), run(finishedRun), result(std::move(found)) {}

    const unsigned run;
    std::vector<CameraSuggestion> result;
};

} // namespace

SuggestionRun::~SuggestionRun() {
    cancel();
}

void SuggestionRun::start(PictureList pictures, std::u16string reference, Done done) {
    cancel();
    active = true;
    onDone = std::move(done);
    const unsigned run = ++generation;
    thread = std::jthread([this, run, pictures = std::move(pictures),
                           reference = std::move(reference)](std::stop_token stop) {
        std::vector<CameraSuggestion> result = SuggestCameraOffsets(pictures, reference, stop);
        if (stop.stop_requested()) {
            return;
        }
        // This thread is joined before this object goes away; an event still
        // queued then is dropped with it.
        auto* finished = new SuggestionDone(run, std::move(result));
        EventHandedOver(finished);
        QCoreApplication::postEvent(this, finished);
    });
}

void SuggestionRun::cancel() {
    active = false;
    if (thread.joinable()) {
        thread.request_stop();
        thread.join();
    }
}

bool SuggestionRun::event(QEvent* event) {
    // Before the first look at it: an event of ours was made on another thread.
    EventTakenOver(event);
    if (event->type() != SuggestionDoneType) {
        return QObject::event(event);
    }
    auto* finished = static_cast<SuggestionDone*>(event);
    if (finished->run == generation && active) {
        active = false;
        onDone(std::move(finished->result));
    }
    return true;
}

} // namespace velmora
