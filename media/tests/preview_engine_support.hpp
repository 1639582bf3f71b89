#pragma once
// Shared pieces of the preview engine tests: layers over generated clips and waits with a generous
// safety time-out (never used to synchronise).
#include "media/preview/preview_engine.hpp"
#include "media/tests/fixtures.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

namespace previewtest {

namespace fs = std::filesystem;

inline constexpr auto kSafety = std::chrono::seconds(30);

inline media::PreviewLayer layer_of(const fs::path& source, double t, std::string id = "clip-1") {
    media::PreviewLayer layer;
    layer.source_path = source;
    layer.source_time = t;
    layer.id = std::move(id);
    return layer;
}

// The next message, failing the test (and returning none) when nothing comes within the safety time.
template <typename T>
std::optional<T> next(const base::Receiver<T>& rx) {
    auto got = rx.recv_timeout(kSafety);
    if (!got) {
        ADD_FAILURE() << "nothing arrived";
        return std::nullopt;
    }
    return std::move(*got);
}

// Waits until `done()` holds (yielding), failing the test after the safety time.
template <typename F>
bool wait_until(F done) {
    const auto give_up = std::chrono::steady_clock::now() + kSafety;
    while (!done()) {
        if (std::chrono::steady_clock::now() > give_up) {
            ADD_FAILURE() << "condition never held";
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

// Frame number shown by a picture of mediatest::coded_clip (its centre pixel).
inline int shown_frame(const media::LayerImage& image) {
    const auto px = image.image->pixels();
    const uint32_t w = image.image->width(), h = image.image->height();
    return mediatest::frame_number(px.data() + (size_t(h / 2) * w + w / 2) * 4);
}

// Decoder options that keep the log lines and hand each pause to the test instead of sleeping.
struct RecordedFailures {
    std::mutex lock;
    std::vector<std::string> lines;
    base::Sender<std::chrono::milliseconds> pause_tx;
    base::Receiver<std::chrono::milliseconds> pause_rx;

    RecordedFailures() {
        auto [tx, rx] = base::Channel<std::chrono::milliseconds>::unbounded();
        pause_tx = std::move(tx);
        pause_rx = std::move(rx);
    }
    media::PreviewDecoderOptions options() {
        media::PreviewDecoderOptions o;
        o.log = [this](std::string_view line) {
            std::lock_guard g(lock);
            lines.emplace_back(line);
        };
        o.pause = [tx = pause_tx](std::chrono::milliseconds ms) { (void)tx.send(ms); };
        return o;
    }
    std::vector<std::string> logged() {
        std::lock_guard g(lock);
        return lines;
    }
};

}  // namespace previewtest
