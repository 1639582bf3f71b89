// The "Transition in" section: the kind chips, the direction, strength and length rows, and the
// moving sample of a direction while the pointer rests on its chip.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "app/qa/qa.hpp"
#include "app/ui/inspector/parts.hpp"
#include "app/vexel/clips/transition_kinds.hpp"
#include "app/vexel/clips/clip_settings.hpp"
#include "app/vexel/inspector/inspector_state.hpp"
#include "app/vexel/look/previews.hpp"
#include "app/vexel/look/previews_state.hpp"
#include "core/forms/transition.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"

namespace app::inspector_ui {

namespace transition_section_detail {

using D = core::TransitionDirection;

// The shortest decimal of a chip value: 0.25, 1, 1.5.
std::string short_number(double x) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", x);
    return buf;
}

// Entering a direction chip asks for its sample; leaving it ends the hover unless the pointer has
// already reached another chip.
gui::Interactivity::HoverFn direction_hover(const gui::WeakEntity<Vexel>& view, core::TransitionKind kind, D d) {
    // Kind and direction are kept as bytes because the hover state stores them that way and uses
    // 255 for "nothing hovered".
    const auto k = static_cast<std::uint8_t>(kind);
    const auto dir = static_cast<std::uint8_t>(d);
    return [view, k, dir](bool hovered, gui::Window&, gui::App& app) {
        (void)with_vexel(app, view, [&](Vexel& x) {
            // The state is read when the event arrives, not when the chip is built. Moving from
            // Left to Right may report the entry first: Right is then stored, and Left's late
            // leave no longer matches and changes nothing. If the leave comes first, it stores 255
            // and the entry then sets Right. Both orders end on Right.
            const HoveredTransition now = previews_of(x).hovered_transition;
            if (hovered) hover_inspector_direction(x, k, dir);
            else if (now.kind == k && now.direction == dir) hover_inspector_direction(x, 255, 255);
        });
    };
}

// The sample of the hovered direction of this kind, once its frames are made.
std::optional<gui::AnyElement> hover_card(const Vexel& v, core::TransitionKind kind) {
    const HoveredTransition h = previews_of(v).hovered_transition;
    // A hover left over from another kind is ignored, so a changed transition does not show the
    // old one's sample.
    if (h.kind != static_cast<std::uint8_t>(kind) || h.direction == 255) return std::nullopt;
    const auto frames = previews_of(v).preview_cache.find(transition_preview_key(h.kind, h.direction));
    // Frames are looked up and never made here. An empty list has to be turned away too, because
    // size() - 1 below would wrap around to a huge index.
    if (frames == previews_of(v).preview_cache.end() || frames->second.empty()) return std::nullopt;
    // Uses the app's own clock when there is one, so the sample follows the same time as the rest
    // of the window.
    const gui::Instant now = services_of(v).app ? services_of(v).app->now() : gui::Clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - previews_of(v).preview_clock).count();
    // Holds the index within the frames at hand: frame 12 of a list of 10 shows the last one,
    // index 9.
    const std::size_t i = std::min(preview_frame_at(ms), frames->second.size() - 1);
    return gui::AnyElement(qa_probe(gui::div()
                                        .id("insp-transition-preview")
                                        .w(gui::px(192))
                                        .h(gui::px(108))
                                        .rounded(6)
                                        .overflow_hidden()
                                        .border(1)
                                        .border_color(kit::HAIRLINE)
                                        .child(gui::img(frames->second[i]).size_full()),
                                    "insp-transition-preview"));
}

}  // namespace transition_section_detail

// Builds the section from the clip's stored transition and the table row of its kind. The row
// decides which of the direction and strength choices appear. Chips act through the view, so a
// press shows once the section is built again.
Section transition_section(Vexel& v, const core::MediaClip& clip) {
    using namespace transition_section_detail;
    const gui::WeakEntity<Vexel> view = services_of(v).self;
    const core::TransitionIn t = core::media_clip_transition(clip);
    // The kind's number is the index into transition_rows, so the table must keep the order of the
    // enum. A number beyond the table falls back to row 0 instead of reading past the end.
    const auto k = static_cast<std::size_t>(t.kind) < transition_rows.size() ? static_cast<std::size_t>(t.kind) : 0;
    const TransitionRow& row = transition_rows[k];
    Section s = look_section(look_field("transitionIn"));
    std::vector<gui::AnyElement> kinds;
    for (std::size_t i = 0; i < transition_rows.size(); ++i) {
        const auto kind = static_cast<core::TransitionKind>(i);
        // The present length goes along with the new kind, so trying out other transitions does
        // not reset it.
        const double length = t.duration;
        kinds.emplace_back(inspector_chip("insp-transition-" + transition_slug(transition_rows[i].label),
                                          std::string(transition_rows[i].label), i == k)
                               .on_click(on_view_click(
                                   view, [kind, length](Vexel& x) { edit_with_undo_transition_in(x, kind, length); })));
    }
    s.children.push_back(chip_row(std::move(kinds)));
    if (row.direction) {
        static constexpr std::pair<D, std::string_view> dirs[] = {
            {D::Left, "← Left"}, {D::Right, "→ Right"}, {D::Up, "↑ Up"}, {D::Down, "↓ Down"}};
        // The row's direction has two uses: its presence says that the kind takes a direction, and
        // its value is the one lit while the clip stores none of its own.
        const D chosen = t.direction.value_or(*row.direction);
        std::vector<gui::AnyElement> chips;
        for (const auto& [d, label] : dirs) {
            chips.emplace_back(
                inspector_chip("insp-transition-" + std::string(core::transition_direction_name(d)), std::string(label),
                               d == chosen)
                    .on_click(on_view_click(view, [d](Vexel& x) { edit_with_undo_transition_direction(x, d); }))
                    .on_hover(direction_hover(view, t.kind, d)));
        }
        s.children.push_back(chip_row(std::move(chips)));
        // Added after the chips, so the sample's appearance moves only the rows below it and not
        // the chip under the pointer.
        if (auto card = hover_card(v, t.kind)) s.children.push_back(std::move(*card));
    }
    if (!row.strengths.empty()) {
        using S = core::TransitionStrength;
        static constexpr std::tuple<char, S, std::string_view> all[] = {
            {'s', S::Soft, "Soft"}, {'n', S::Normal, "Normal"}, {'b', S::Bold, "Bold"}};
        // An unset strength counts as Normal.
        const S chosen = t.strength.value_or(S::Normal);
        std::vector<gui::AnyElement> chips;
        for (const auto& [letter, strength, label] : all) {
            // The row's strengths are single letters in one string, so "sb" would offer Soft and
            // Bold and skip Normal. The order on screen comes from the table above, not from that
            // string.
            if (row.strengths.find(letter) == std::string_view::npos) continue;
            chips.emplace_back(inspector_chip("insp-transition-strength-" + transition_slug(label), std::string(label),
                                              strength == chosen)
                                   .on_click(on_view_click(view, [strength](Vexel& x) {
                                       edit_with_undo_transition_strength(x, strength);
                                   })));
        }
        s.children.push_back(labelled_row("Strength", std::move(chips), 64));
    }
    // Without a transition there is no length to choose, so the row is left out.
    if (t.kind != core::TransitionKind::None) {
        std::vector<gui::AnyElement> chips;
        const core::TransitionKind kind = t.kind;
        // Sends the kind unchanged with a new length, through the same edit the kind chips use. A
        // stored length of 0.8 matches none of these and lights no chip.
        for (double len : {0.25, 0.5, 1.0, 1.5, 2.0}) {
            chips.emplace_back(inspector_chip("insp-transition-len-" + short_number(len), short_number(len) + "s",
                                              std::abs(t.duration - len) < 0.000001)
                                   .on_click(on_view_click(
                                       view, [kind, len](Vexel& x) { edit_with_undo_transition_in(x, kind, len); })));
        }
        s.children.push_back(labelled_row("Length", std::move(chips), 64));
    }
    return s;
}

}  // namespace app::inspector_ui
