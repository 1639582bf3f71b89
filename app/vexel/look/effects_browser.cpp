/*
 * Runs the browser of effects and transitions from state kept in the view: the open flag and
 * hovered card sit with the previews, the group and search text with the browser. The open tool
 * picks the list, the group and search narrow it, and a click turns a card into one edit of the
 * selected clip. The search text in the view is what the filter reads; the text box is a front for
 * it that may not exist yet. Opening and closing by hand goes through toggle_browser, which also
 * resets group and search, while the render check and an applied choice only lower the flag and
 * forget the hover.
 */
#include "app/vexel/look/effects_browser.hpp"

#include <algorithm>
#include <chrono>
#include <utility>

#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/appearance_state.hpp"
#include "app/vexel/look/browser_state.hpp"
#include "app/vexel/look/clip_tools_state.hpp"
#include "app/vexel/look/previews_state.hpp"
#include "app/vexel/look/transitions.hpp"
#include "app/vexel/look/previews.hpp"
#include "core/forms/clip_extras.hpp"
#include "core/forms/transition.hpp"
#include "media/effects/effects.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/window_links.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace effects_browser_detail {

// The search box, made once, with its text copied into the view as it changes.
void make_search_box(Vexel& v) {
    DrawerSearch& search = browser_of(v).search;
    // A second call does nothing, so there is one box and one subscription. Without an app no box
    // is made, and the search text can still be set directly.
    if (search.input || services_of(v).app == nullptr) return;
    gui::App& app = *services_of(v).app;
    auto input = kit::TextInput::create(app, std::string(browser_search_placeholder), search.text);
    // The callback holds only a downgraded handle to the box and upgrades it on each event, so the
    // subscription does not keep the box alive.
    search.changes = app.subscribe<kit::TextInputEvent>(
        input.id(), [view = services_of(v).self, field = input.downgrade()](const kit::TextInputEvent& e, gui::App& a) {
            auto f = field.upgrade();
            if (!f) return;
            const gui::FocusHandle field_focus = f->read(a).focus_handle;
            if (e == kit::TextInputEvent::Cancelled) {
                // The first Escape empties the search; the next closes the browser and gives the
                // keyboard back to the editor.
                (void)with_vexel(a, view, [&](Vexel& x) {
                    // Read before the cancel, which empties the text: asked afterwards, the first
                    // Escape on a typed search would also look like a closing one and take the
                    // focus away.
                    const bool closes = browser_of(x).search.text.empty();
                    cancel_browser_search(x);
                    if (closes) kit::give_back_focus(a, field_focus, links_of(x).focus_handle);
                });
                return;
            }
            // Enter only hands the keyboard back; the search and its results stay.
            if (e == kit::TextInputEvent::Submitted) {
                (void)with_vexel(a, view,
                                 [&](Vexel& x) { kit::give_back_focus(a, field_focus, links_of(x).focus_handle); });
                return;
            }
            if (e != kit::TextInputEvent::Changed) return;
            const std::string typed = f->read(a).str();
            (void)with_vexel(a, view, [&](Vexel& x) { set_browser_search(x, typed); });
        });
    search.input = std::move(input);
}

void empty_search(Vexel& v) {
    DrawerSearch& search = browser_of(v).search;
    // The view's text is cleared before the early return, so the filter is reset even when there
    // is no box.
    search.text.clear();
    if (!search.input || services_of(v).app == nullptr) return;
    search.input->update(*services_of(v).app, [](kit::TextInput& input, kit::TextInput::Cx& cx) {
        input.set_text("", cx);
        // The box's own history goes too, otherwise an undo in it could bring back a search that
        // was already dropped.
        input.undo_stack.clear();
        input.redo_stack.clear();
    });
}

const core::MediaClip* selected_clip(const Vexel& v) {
    if (!selection_of(v).selected_clip) return nullptr;
    const auto it = project_of(v).clips.find(*selection_of(v).selected_clip);
    return it == project_of(v).clips.end() ? nullptr : it->second.get_if<core::MediaClip>();
}

}  // namespace effects_browser_detail

namespace ebd = effects_browser_detail;

std::optional<bool> browser_lists_transitions(const Vexel& v) {
    const std::uint8_t tool = open_tool_number(v);
    if (tool == static_cast<std::uint8_t>(Tool::Transition)) return true;
    if (tool == static_cast<std::uint8_t>(Tool::Effects)) return false;
    return std::nullopt;
}

// Any clip kind in the project keeps the browser open, not only media clips. Closing here leaves
// group and search as they are; the next toggle_browser clears them.
bool keep_browser_open(Vexel& v) {
    if (!previews_of(v).picker_open) return false;
    const bool clip_there =
        selection_of(v).selected_clip && project_of(v).clips.contains(*selection_of(v).selected_clip);
    if (clip_there && browser_lists_transitions(v)) return true;
    previews_of(v).picker_open = false;
    previews_of(v).hovered_preview.reset();
    return false;
}

void toggle_browser(Vexel& v) {
    previews_of(v).picker_open = !previews_of(v).picker_open;
    browser_of(v).group.reset();
    // The box is made before empty_search runs, so a new one, created with the text then in the
    // view, is emptied along with it.
    if (previews_of(v).picker_open) ebd::make_search_box(v);
    else previews_of(v).hovered_preview.reset();
    ebd::empty_search(v);
}

bool dismiss_effects_browser(Vexel& v) {
    // The check matters because toggle_browser would open a closed browser.
    if (!previews_of(v).picker_open) return false;
    toggle_browser(v);
    return true;
}

void choose_browser_group(Vexel& v, std::optional<std::string> group) {
    browser_of(v).group = std::move(group);
    ebd::empty_search(v);
}

void set_browser_search(Vexel& v, std::string text) { browser_of(v).search.text = std::move(text); }

void cancel_browser_search(Vexel& v) {
    if (!browser_of(v).search.text.empty()) {
        ebd::empty_search(v);
        return;
    }
    if (previews_of(v).picker_open) toggle_browser(v);
}

std::vector<core::BrowseItem> browser_choices(const Vexel& v, bool transitions) {
    std::optional<std::string_view> group;
    if (browser_of(v).group) group = *browser_of(v).group;
    return core::filter_browse_items(core::browse_items(transitions), browser_of(v).search.text, group);
}

std::optional<core::BrowseItem> browser_current_choice(const Vexel& v, bool transitions) {
    const core::MediaClip* m = ebd::selected_clip(v);
    if (m == nullptr) return std::nullopt;
    if (transitions) {
        // The None kind is reported as no choice, so no card stands for it.
        const core::TransitionKind kind = core::media_clip_transition(*m).kind;
        if (kind == core::TransitionKind::None) return std::nullopt;
        return core::BrowseItem{preview_sort_transition, static_cast<std::uint8_t>(kind)};
    }
    const std::optional<core::ClipEffect> effect = core::clip_effect(core::Clip(*m));
    if (!effect) return std::nullopt;
    return core::BrowseItem{preview_sort_effect, static_cast<std::uint8_t>(effect->kind)};
}

std::optional<core::BrowseItem> browser_previewed_choice(const Vexel& v, bool transitions) {
    // A hover counts only for the list asked about: with an effect card hovered, a question about
    // transitions falls through to the clip's own transition.
    if (const auto& h = previews_of(v).hovered_preview; h && (h->sort == preview_sort_transition) == transitions)
        return core::BrowseItem{h->sort, h->item};
    return browser_current_choice(v, transitions);
}

void hover_browser_choice(Vexel& v, core::BrowseItem item, bool entered) {
    if (!entered) {
        // A card left after the pointer already entered another keeps the newer hover.
        const auto& h = previews_of(v).hovered_preview;
        // Going from card A to card B, B's entry may arrive before A's exit. The hover is then B,
        // A's exit does not match it and is dropped; without this check it would end B's preview.
        if (h && (h->sort != item.effect || h->item != item.kind)) return;
    }
    hover_preview_item(v, item.effect, item.kind, entered);
}

void apply_browser_choice(Vexel& v, core::BrowseItem item) {
    // A choice for a clip that takes none (not a media clip, or its file is gone from the project) is
    // ignored: the list stays open as it was.
    const core::MediaClip* m = selected_media_clip(v);
    if (m == nullptr || !project_of(v).assets.contains(m->asset_id)) return;
    // Closed before the kind is looked at, so picking the effect already on still closes the
    // browser although it makes no edit.
    previews_of(v).picker_open = false;
    previews_of(v).hovered_preview.reset();
    if (item.effect == preview_sort_effect) {
        const auto k = static_cast<core::ClipEffectKind>(item.kind);
        const std::optional<core::ClipEffect> current = core::clip_effect(core::Clip(*m));
        // The current effect is handed over as the base for the new one. The same kind is skipped,
        // so no empty undo step is made.
        if (!current || current->kind != k) edit_with_undo_effect(v, media::clip_effect_for_kind(current, k));
        return;
    }
    // Taken from the clip before the edit, since the edit changes the project that this pointer
    // looks into.
    const double length = core::media_clip_transition(*m).duration;
    edit_with_undo_transition_in(v, static_cast<core::TransitionKind>(item.kind), length, false);
    // A transition longer than the footage left in the clip before it holds that clip's last frame.
    note_held_last_frame(v);
}

std::optional<gui::Image> preview_picture_now(const Vexel& v, const std::string& key) {
    const auto it = previews_of(v).preview_cache.find(key);
    // An empty list must be turned away here: size() - 1 below would wrap round and the index
    // would run past the end.
    if (it == previews_of(v).preview_cache.end() || it->second.empty()) return std::nullopt;
    const gui::Instant now = services_of(v).app ? services_of(v).app->now() : gui::Clock::now();
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(now - previews_of(v).preview_clock).count();
    // A short list shows its last picture rather than none.
    return it->second[std::min(preview_frame_at(std::max<std::int64_t>(elapsed, 0)), it->second.size() - 1)];
}

BrowserBox browser_box(float window_width, float work_height, float timeline_height, float right_room) {
    BrowserBox box;
    // A 1280 wide window with a 300 panel leaves 940, held to 700, and the left edge lands at 140.
    // A 600 wide window leaves 260, raised to 380; centring would give -40, so the left edge
    // becomes 8.
    box.width = std::clamp(window_width - right_room - 40.0f, 380.0f, 700.0f);
    box.bottom = timeline_height + 8.0f;
    box.left = std::max((window_width - right_room - box.width) / 2.0f, 8.0f);
    // Work height 800 over a 260 timeline leaves 484, cut to 380; work height 500 leaves 184. The
    // inner maximum keeps a very low window from giving a negative height.
    box.height = std::min(std::max(work_height - (timeline_height + 8.0f) - 48.0f, 0.0f), 380.0f);
    return box;
}

}  // namespace app
