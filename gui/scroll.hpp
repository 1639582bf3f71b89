#pragma once
// A scroll handle ties a scrolling element to the state that outlives the frame: its offset, and
// what layout learned about it (viewport and content size). Copies share one state. UI thread only.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "gui/geometry.hpp"

namespace gui {

class ScrollHandle {
public:
    ScrollHandle() : state_(std::make_shared<State>()) {}

    // The content's offset: zero or negative as the content moves up / left.
    Point offset() const { return state_->offset; }
    // The largest distance the content can move (positive), as of the last layout.
    Point max_offset() const { return state_->max_offset; }
    // The scrolling element's padding box in window coordinates, as of the last layout.
    Bounds viewport() const { return state_->viewport; }
    Size content_size() const { return state_->content_size; }
    // Sets the offset, kept within [-max_offset, 0] as known from the last layout.
    void set_offset(Point p) {
        state_->offset = p;
        state_->clamp();
    }

    // Moves the content the least distance that brings `target` (window coordinates, as of the
    // last layout) inside the viewport; a target larger than the viewport shows its top left.
    void scroll_into_view(const Bounds& target) {
        const Bounds& v = state_->viewport;
        Point o = state_->offset;
        if (target.bottom() > v.bottom()) o.y -= target.bottom() - v.bottom();
        if (target.top() - (state_->offset.y - o.y) < v.top()) o.y = state_->offset.y + (v.top() - target.top());
        if (target.right() > v.right()) o.x -= target.right() - v.right();
        if (target.left() - (state_->offset.x - o.x) < v.left()) o.x = state_->offset.x + (v.left() - target.left());
        set_offset(o);
    }

    // Brings a block into view when it is new to this view under `tag` or has another height than
    // when it was last brought in; true then (the view is to be laid out again, its size and reach
    // having changed). A block that keeps its size stays where the person then scrolled it.
    bool reveal_block(std::uint64_t tag, const Bounds& target) {
        const std::pair<std::uint64_t, float> now{tag, target.size.height};
        if (state_->revealed == now) return false;
        state_->revealed = now;
        scroll_into_view(target);
        return true;
    }
    // The block shown went: the next one is brought in whatever its tag and height.
    void forget_block() { state_->revealed.reset(); }

    struct State {
        Point offset;
        Point max_offset;
        Bounds viewport;
        Size content_size;
        std::optional<std::pair<std::uint64_t, float>> revealed;  // see reveal_block
        void clamp() {
            offset.x = std::clamp(offset.x, -max_offset.x, 0.f);
            offset.y = std::clamp(offset.y, -max_offset.y, 0.f);
        }
    };
    State& state() const { return *state_; }

private:
    std::shared_ptr<State> state_;
};

}  // namespace gui
