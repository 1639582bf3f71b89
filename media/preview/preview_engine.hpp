#pragma once
// The preview engine: the UI side (PreviewEngine, owned by the window's root view and used on the UI
// thread) sends requests to one long-lived "preview-decoder" thread, which keeps media readers open
// between requests, draws only the newest Render, reuses a layer's last picture when nothing about
// it changed, and answers with one PreviewFrame per Render on a channel holding at most 2 frames.
//
//   PreviewEngine engine = start_preview_decoder(copy_map);
//   each draw:   engine.set_render_height(...); engine.send_layers(layers); engine.send_prefetch(list);
//   UI task:     while (auto frame = engine.frames().try_recv()) accept_preview_frame(...);
//
// The thread ends when the engine goes away (the engine joins it), when every sender of its request
// channel is gone or when nobody reads its frames any more. After a failure inside a request it logs,
// sets the restart flag (the next send_layers then sends even an unchanged list) and starts over with
// empty caches.
#include "base/channel.hpp"
#include "media/preview/copy_map.hpp"
#include "media/preview/preview_frame.hpp"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace media {

// State shared by an engine and its thread (atomic, sequentially consistent).
struct PreviewShared {
    std::atomic<uint64_t> readers_opened{0};  // raised each time the thread opens a reader it did not have
    // Raised for each layer picture answered from the pictures kept ahead during playback.
    std::atomic<uint64_t> taken_ahead{0};
    // Frames the thread's readers decoded, raised before each answer goes out.
    std::atomic<uint64_t> frames_decoded{0};
    // The pictures kept ahead of the ones shown now, all layers together (set as they change).
    std::atomic<uint32_t> pictures_ahead{0};
    std::atomic<uint32_t> render_height{1080};
    std::atomic<bool> restart{false};     // set by the thread after it started over from a failure
    std::atomic<bool> crash_test{false};  // taken at each render: the thread then fails on purpose
};

struct PreviewDecoderOptions {
    // Writes one line to the application log; without one the line goes to standard error.
    std::function<void(std::string_view)> log;
    // Pauses after a failure; without one the thread sleeps.
    std::function<void(std::chrono::milliseconds)> pause;
};

// The log line written after a failure (at most 5 times in a row).
inline constexpr std::string_view kPreviewRestartLine = "the preview hit a problem and started again";
// The failure the crash-test switch causes.
inline constexpr std::string_view kPreviewPanicMessage = "the preview was asked to panic (test)";

// What the thread's loop is handed. The loop returns when its channels close (or on PreviewStop).
struct PreviewDecoderLink {
    base::Receiver<PreviewRequest> requests;
    SharedCopyMap copy_map;
    std::shared_ptr<PreviewShared> shared;
    base::Sender<PreviewFrame> frames;
    PreviewDecoderOptions options;
};

void preview_decoder_loop(PreviewDecoderLink link);

class PreviewEngine {
public:
    PreviewEngine(PreviewEngine&&) noexcept;
    PreviewEngine& operator=(PreviewEngine&&) noexcept;
    // Stops the thread and waits for it.
    ~PreviewEngine();

    // Sends Render unless the list and `ahead` equal the last ones sent (after a restart of the
    // thread any non-empty list is sent). With `ahead` (playback runs forward) the thread keeps the
    // next few pictures of each layer converted after answering; the first list sent without it
    // after playback (the same list, when it stopped there) is answered with the exact picture.
    // A failed send (thread gone) is dropped.
    void send_layers(std::vector<PreviewLayer> layers, bool ahead = false);
    [[nodiscard]] bool last_ahead() const { return last_ahead_; }
    // Sends Prefetch unless the list equals the last one; an empty list is remembered, not sent.
    void send_prefetch(std::vector<PrefetchEntry> entries);

    // The box side (360, 540, 720 or 1080) readers decode into. A change forgets the last layer list,
    // so the next send_layers sends again.
    void set_render_height(uint32_t height);
    [[nodiscard]] uint32_t render_height() const;
    // Forgets the last layer list.
    void clear_last_layers() { last_layers_.clear(); }
    [[nodiscard]] const std::vector<PreviewLayer>& last_layers() const { return last_layers_; }

    // The frame channel's receiving end, read by the window's UI task.
    [[nodiscard]] const base::Receiver<PreviewFrame>& frames() const;
    // A sending end of the request channel (for a ReleaseCopies from a background task).
    [[nodiscard]] base::Sender<PreviewRequest> request_sender() const;

    [[nodiscard]] uint64_t readers_opened() const;
    // Makes the thread fail at its next render (for testing the recovery in a running program).
    void request_crash_test();
    [[nodiscard]] const std::shared_ptr<PreviewShared>& shared() const;

private:
    friend struct TestProbe;
    struct Worker;
    friend PreviewEngine start_preview_decoder(SharedCopyMap copy_map, PreviewDecoderOptions options);
    explicit PreviewEngine(std::unique_ptr<Worker> worker);

    std::vector<PrefetchEntry> last_prefetch_;
    std::vector<PreviewLayer> last_layers_;
    bool last_ahead_ = false;
    std::unique_ptr<Worker> worker_;
};

// Builds an engine (both last lists empty, render height 1080, flags clear) and starts its
// "preview-decoder" thread. When the thread cannot be started the program stops with
// "start preview thread".
[[nodiscard]] PreviewEngine start_preview_decoder(SharedCopyMap copy_map, PreviewDecoderOptions options = {});

// The render height for a preview canvas whose longer side is `canvas_side` points on a display of
// `scale`: 1.5 × scale × side, stepped up to 360, 540, 720 or 1080.
[[nodiscard]] uint32_t preview_render_height_for(double canvas_side, double scale);

// Sends ReleaseCopies and waits at most `timeout` for the answer: true when it came; false on time-out,
// on a closed channel or when the request cannot be sent.
[[nodiscard]] bool release_preview_copies(const base::Sender<PreviewRequest>& requests,
                                          std::chrono::milliseconds timeout = std::chrono::seconds(3));

}  // namespace media
