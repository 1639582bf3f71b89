#pragma once
// Keyboard focus. A focus handle names something that can hold the keyboard focus (a text field, a
// root view); an element tracks a handle, and the window remembers which handle holds the focus.
// Focus-in and focus-out listeners run when the focus moves: exactly once per move, after the move,
// so a listener sees the new state. UI thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace gui {

class FocusHandle {
public:
    // A new handle with an id of its own. Copies name the same handle.
    FocusHandle();
    uint64_t id() const { return *id_; }
    friend bool operator==(const FocusHandle& a, const FocusHandle& b) { return a.id() == b.id(); }

private:
    std::shared_ptr<const uint64_t> id_;
};

// Ends a listener's registration when it goes away, unless detached.
class FocusSubscription {
public:
    FocusSubscription() = default;
    explicit FocusSubscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    FocusSubscription(FocusSubscription&& o) noexcept : cancel_(std::exchange(o.cancel_, nullptr)) {}
    FocusSubscription& operator=(FocusSubscription&& o) noexcept {
        if (this != &o) {
            reset();
            cancel_ = std::exchange(o.cancel_, nullptr);
        }
        return *this;
    }
    FocusSubscription(const FocusSubscription&) = delete;
    FocusSubscription& operator=(const FocusSubscription&) = delete;
    ~FocusSubscription() { reset(); }
    // Keeps the listener for as long as the focus state lives.
    void detach() { cancel_ = nullptr; }
    void reset() {
        if (cancel_) std::exchange(cancel_, nullptr)();
    }

private:
    std::function<void()> cancel_;
};

// The focus of one window.
class FocusState {
public:
    using Listener = std::function<void()>;

    FocusState();
    FocusState(const FocusState&) = delete;
    FocusState& operator=(const FocusState&) = delete;

    std::optional<FocusHandle> focused() const { return focused_; }
    bool is_focused(const FocusHandle& h) const { return focused_ && *focused_ == h; }

    // Gives `h` the focus. Nothing happens when it holds it already; otherwise the previous holder's
    // focus-out listeners run, then `h`'s focus-in listeners.
    void focus(const FocusHandle& h);
    // Takes the focus away from whatever holds it (its focus-out listeners run).
    void blur();

    FocusSubscription on_focus_in(const FocusHandle& h, Listener f);
    FocusSubscription on_focus_out(const FocusHandle& h, Listener f);

private:
    struct Entry {
        uint64_t id;      // listener id
        uint64_t handle;  // focus handle id
        bool in;          // focus-in (true) or focus-out
        std::shared_ptr<Listener> fn;
    };
    struct Shared {
        std::vector<Entry> entries;
        uint64_t next_id = 1;
    };
    FocusSubscription subscribe(const FocusHandle& h, bool in, Listener f);
    void notify(uint64_t handle, bool in);

    std::optional<FocusHandle> focused_;
    std::shared_ptr<Shared> shared_;
};

}  // namespace gui
