#pragma once

// The offset suggestion of the Cameras window, worked out on a thread of its
// own so that the window stays responsive while a long event is analysed.
//
// UI thread: start, cancel, running and the destructor. The result is handed
// to `done` on the UI thread, through its event loop; a run that was
// cancelled (or replaced by a newer one) hands over nothing.

#include "collection/OffsetSuggestion.h"
#include "collection/PictureList.h"

#include <QObject>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace velmora {

class SuggestionRun final : public QObject {
public:
    using Done = std::function<void(std::vector<CameraSuggestion>)>;

    SuggestionRun() = default;
    // Stops a run still going and waits for its thread.
    ~SuggestionRun() override;
    SuggestionRun(const SuggestionRun&) = delete;
    SuggestionRun& operator=(const SuggestionRun&) = delete;

    // Suggests offsets for the cameras of `pictures` (a copy the run owns)
    // against `reference` (SuggestCameraOffsets), cancelling a run still going.
    void start(PictureList pictures, std::u16string reference, Done done);
    // The current run hands over nothing; its thread stops soon.
    void cancel();
    // A run was started and has not handed over its result or been cancelled.
    bool running() const { return active; }

protected:
    // Takes a finished run's result (posted by its thread).
    bool event(QEvent* event) override;

private:
    std::jthread thread;
    Done onDone;
    // Counts the runs started, so that a finished run's result is taken only
    // while it is the latest one.
    unsigned generation = 0;
    bool active = false;
};

} // namespace velmora
