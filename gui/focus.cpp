/*
 * Moves the keyboard focus between handles and calls the listeners registered for each change.
 * Both focus and blur store the new state before notify runs. Registrations live in a block that
 * subscriptions reach only through a weak pointer, so cancelling one after the focus state is gone
 * does nothing.
 */
#include "gui/focus.hpp"

#include <algorithm>
#include <atomic>

namespace gui {

namespace focus_detail {
std::atomic<uint64_t> next_handle_id{1};
}

FocusHandle::FocusHandle() : id_(std::make_shared<const uint64_t>(focus_detail::next_handle_id.fetch_add(1))) {}

FocusState::FocusState() : shared_(std::make_shared<Shared>()) {}

void FocusState::focus(const FocusHandle& h) {
    if (is_focused(h)) return;
    const std::optional<FocusHandle> old = focused_;
    focused_ = h;
    if (old) notify(old->id(), false);
    // A focus-out listener may have moved the focus again; only announce what still holds.
    if (is_focused(h)) notify(h.id(), true);
}

void FocusState::blur() {
    if (!focused_) return;
    const FocusHandle old = *focused_;
    focused_.reset();
    notify(old.id(), false);
}

FocusSubscription FocusState::on_focus_in(const FocusHandle& h, Listener f) { return subscribe(h, true, std::move(f)); }

FocusSubscription FocusState::on_focus_out(const FocusHandle& h, Listener f) {
    return subscribe(h, false, std::move(f));
}

FocusSubscription FocusState::subscribe(const FocusHandle& h, bool in, Listener f) {
    const uint64_t id = shared_->next_id++;
    // Behind a shared_ptr so that the copy in notify keeps the function alive when a listener
    // cancels its own registration mid-call.
    shared_->entries.push_back({id, h.id(), in, std::make_shared<Listener>(std::move(f))});
    std::weak_ptr<Shared> weak = shared_;
    return FocusSubscription([weak, id] {
        if (auto s = weak.lock()) std::erase_if(s->entries, [id](const Entry& e) { return e.id == id; });
    });
}

void FocusState::notify(uint64_t handle, bool in) {
    // Copy first: a listener may subscribe or unsubscribe while we run.
    std::vector<std::pair<uint64_t, std::shared_ptr<Listener>>> run;
    for (const Entry& e : shared_->entries)
        if (e.handle == handle && e.in == in) run.emplace_back(e.id, e.fn);
    for (auto& [id, fn] : run) {
        // Looked up again before each call: a listener cancelled by an earlier one in this round
        // is skipped. One added during the round is not in run, so it waits for the next.
        const bool still = std::any_of(shared_->entries.begin(), shared_->entries.end(),
                                       [id = id](const Entry& e) { return e.id == id; });
        if (still) (*fn)();
    }
}

}  // namespace gui
