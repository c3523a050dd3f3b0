#pragma once

// The offset suggestion of the Cameras window, worked out on a thread of its
// own so that the window stays responsive while a long event is analysed.
//
// UI thread: start, cancel, running and the destructor. The result is handed
// to `done` on the UI thread, through the event loop of `context`; a run that
// was cancelled (or replaced by a newer one) hands over nothing.

#include "collection/OffsetSuggestion.h"
#include "collection/PictureList.h"

#include <functional>
#include <string>
#include <thread>
#include <vector>

class QObject;

namespace velmora {

class SuggestionRun {
public:
    using Done = std::function<void(std::vector<CameraSuggestion>)>;

    explicit SuggestionRun(QObject& context) : receiver(context) {}
    // Stops a run still going and waits for its thread.
    ~SuggestionRun();
    SuggestionRun(const SuggestionRun&) = delete;
    SuggestionRun& operator=(const SuggestionRun&) = delete;

    // Suggests offsets for the cameras of `pictures` (a copy the run owns)
    // against `reference` (SuggestCameraOffsets), cancelling a run still going.
    void start(PictureList pictures, std::u16string reference, Done done);
    // The current run hands over nothing; its thread stops soon.
    void cancel();
    // A run was started and has not handed over its result or been cancelled.
    bool running() const { return active; }

private:
    QObject& receiver;
    std::jthread thread;
    // Counts the runs started, so that a finished run's result is taken only
    // while it is the latest one.
    unsigned generation = 0;
    bool active = false;
};

} // namespace velmora
