#include "app/collection/SuggestionRun.h"

#include <QMetaObject>
#include <QObject>

#include <utility>

namespace velmora {

SuggestionRun::~SuggestionRun() {
    cancel();
}

void SuggestionRun::start(PictureList pictures, std::u16string reference, Done done) {
    cancel();
    active = true;
    const unsigned run = ++generation;
    thread =
        std::jthread([this, run, pictures = std::move(pictures), reference = std::move(reference),
                      done = std::move(done)](std::stop_token stop) mutable {
            std::vector<CameraSuggestion> result = SuggestCameraOffsets(pictures, reference, stop);
            if (stop.stop_requested()) {
                return;
            }
            // Runs on the UI thread. This thread is joined before this object,
            // and so the receiver that owns it, goes away; a call still queued
            // then is dropped with the receiver.
            QMetaObject::invokeMethod(
                &receiver,
                [this, run, result = std::move(result), done = std::move(done)]() mutable {
                    if (run != generation || !active) {
                        return;
                    }
                    active = false;
                    done(std::move(result));
                },
                Qt::QueuedConnection);
        });
}

void SuggestionRun::cancel() {
    active = false;
    if (thread.joinable()) {
        thread.request_stop();
        thread.join();
    }
}

} // namespace velmora
