#pragma once

// Decodes thumbnails that take a while (a HEIF picture without a stored
// thumbnail is decoded whole) on a thread of its own, one at a time, so the
// window never waits for one. Only the latest request counts: a request made
// while another waits replaces it, and a result is handed over only for the
// latest request.
//
// UI thread: request and the destructor. `done` runs on the UI thread,
// through its event loop.

#include <QImage>
#include <QObject>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace velmora {

class ThumbnailDecoder final : public QObject {
public:
    using Work = std::function<QImage()>;
    using Done = std::function<void(QImage)>;

    ThumbnailDecoder();
    // Drops a waiting request and waits for a decode still running.
    ~ThumbnailDecoder() override;
    ThumbnailDecoder(const ThumbnailDecoder&) = delete;
    ThumbnailDecoder& operator=(const ThumbnailDecoder&) = delete;

    // Runs `work` on the decoder's thread and hands its image to `done`,
    // unless another request comes first.
    void request(Work work, Done done);

protected:
    // Takes a finished decode's image (posted by the decoder's thread).
    bool event(QEvent* event) override;

private:
    void Serve(std::stop_token stop);

    // The waiting request, guarded by `lock`.
    struct Request {
        unsigned number = 0;
        Work work;
    };
    std::mutex lock;
    std::condition_variable_any wake;
    std::optional<Request> waiting;

    // UI thread only.
    unsigned requested = 0;
    Done onDone;

    // Last: stopped and joined first, while the rest is there.
    std::jthread thread;
};

} // namespace velmora
