#pragma once
// What the tests read of the framework's inner state: frames built, the drag in progress, the SDL
// window behind a window and what its last present uploaded, a paragraph's lines, the text
// caches' size and whether the app was asked to quit. Nothing in the framework asks for these, so they live here as
// the classes' one friend rather than in their interfaces.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <typeinfo>
#include <vector>

#include <SDL.h>

#include "gui/app.hpp"
#include "gui/sdl_platform.hpp"
#include "gui/text_system.hpp"
#include "gui/window.hpp"

namespace gui {

struct TestProbe {
    // How many frames the window has built.
    static uint64_t frames_built(const Window& w) { return w.frames_built_; }
    // The payload of the in-app drag in progress, if it carries a T.
    template <class T>
    static const T* active_drag(const Window& w) {
        return w.drag_ && w.drag_->active && w.drag_->source.type == typeid(T)
                   ? static_cast<const T*>(w.drag_->source.value.get())
                   : nullptr;
    }
    static uint32_t sdl_id(const SdlWindow& w) { return w.id_; }
    static SDL_Window* sdl_window(const SdlWindow& w) { return w.window_; }
    // Pixels uploaded to the window system by the last present (its changed rectangles).
    static uint64_t last_upload_pixels(const SdlWindow& w) { return w.last_upload_pixels_; }
    // The paragraph's shaped text before it was broken into lines.
    static const ShapedLine& unwrapped(const WrappedLine& l) { return *l.line_; }
    // Where each line starts (the first at 0); a line after a wrap starts after the spaces it broke at.
    static std::vector<size_t> line_starts(const WrappedLine& l) {
        std::vector<size_t> out;
        for (const auto& line : l.lines_) out.push_back(line.start);
        return out;
    }
    // Shaped lines and laid-out texts the text system keeps now; never more than 4 × cache_limit.
    static size_t cached_entries(const TextSystem& t) {
        std::lock_guard lock(t.mutex_);
        return t.cache_.size() + t.layouts_.size();
    }
    static bool quit_requested(const App& app) { return app.quit_requested_; }
};

}  // namespace gui
