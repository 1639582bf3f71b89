/*
 * Decides when the stage offers ways to frame newly imported clips, which cards the offer lists,
 * and carries out the picked one. The pending offer lives in the edit state with the undo depth it
 * was made at, and it holds only while the history stays at that point. Applying a choice uses the
 * offer up, then hands its surviving clips to the face-follow or framing edits, or turns on the
 * headline layout. That layout keeps no flag of its own: it is recognised by text clips that carry
 * a "layout" extra, which the toggle adds and removes.
 */
#include "app/vexel/workspace/framing_offer.hpp"

#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/look/reframe.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/media/media.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "app/vexel/workspace/tool_gate.hpp"
#include "app/vexel/workspace/workspace.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/graphics/clip_geometry.hpp"
#include "core/forms/style_presets.hpp"
#include "core/look_keys.hpp"
#include "core/motion/presets.hpp"
#include "core/ops/add_clips.hpp"
#include "core/ops/face_frame.hpp"
#include "core/ops/queries.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace framing_detail {

// Width over height, so a 1080 by 1920 frame gives 0.5625. A height of 0 is taken as 1 to keep the
// division finite.
double frame_aspect(const core::Project& p) {
    const auto [w, h] = p.settings.aspect.frame_size();
    return static_cast<double>(w) / static_cast<double>(std::max<std::uint32_t>(h, 1));
}

// Both history tests are needed: an edit made and then undone brings the undo count back to the
// recorded depth but leaves a redo entry, and the offer must not stand then.
bool offer_standing(const Vexel& v) {
    const auto& offer = edit_of(v).framing_offer;
    return offer && offer->undo_depth == history_of(v).undo.size() && history_of(v).redo.empty();
}

// A label that no preset carries gives the default text style, so callers always get a usable one.
core::TextStyle look_named(std::string_view label) {
    for (core::CaptionStylePreset& row : core::text_look_presets())
        if (row.label == label) return std::move(row.style);
    return core::TextStyle::default_style();
}

// Adds a text clip starting at 0 and returns its id, or an empty string when the clip could not be
// added.
std::string add_layout_text_clip(core::Project& p, double length, std::string_view role, std::string_view text,
                                 double y, const core::TextStyle& style) {
    const core::AddResult added = core::add_text_clip(p, text, 0.0, length);
    if (!added) return {};
    auto it = p.clips.find(*added);
    if (it == p.clips.end()) return {};
    if (auto* t = it->second.get_if<core::TextClip>()) {
        t->transform.y = y;
        t->style = style.to_value();
        // This key is the only mark that tells a layout line from the user's own text;
        // has_headline_layout and the removal step both look for it.
        t->extra.set("layout", core::JsonValue(std::string(role)));
    }
    return *added;
}

}  // namespace framing_detail

using namespace framing_detail;

bool framing_offer_shows(const Vexel& v) {
    // offer_standing comes first because it also checks that an offer exists before its clip ids
    // are read.
    if (!offer_standing(v) || edit_of(v).framing_offer->clip_ids.empty()) return false;
    if (busy_label(v)) return false;
    const std::uint8_t tool = open_tool_number(v);
    return (tool == no_tool && drawer_page(v) == DrawerPage::Media) || tool == static_cast<std::uint8_t>(Tool::FitFill);
}

bool framing_offer_upper_slot(const Vexel& v) { return stage_of(v).stage_size.second >= framing_offer_above_height; }

bool framing_offer_narrow(const Vexel& v) { return stage_of(v).stage_size.first < framing_offer_narrow_width; }

// A wide offer lists all five cards in a 1080 by 1920 frame and four in a 1920 by 1080 one;
// without a wide picture three remain. A square frame still gets the headline layout.
std::vector<FramingCard> framing_offer_cards(const Vexel& v) {
    const bool wide = edit_of(v).framing_offer && edit_of(v).framing_offer->wide;
    const auto [fw, fh] = project_of(v).settings.aspect.frame_size();
    std::vector<FramingCard> cards;
    for (const FramingCard& card : framing_cards) {
        if (card.choice == FramingChoice::FollowFace && !wide) continue;
        if (card.choice == FramingChoice::HeadlineLayout && !(wide && fh >= fw)) continue;
        cards.push_back(card);
    }
    return cards;
}

void apply_framing_choice(Vexel& v, FramingChoice choice) {
    if (!edit_of(v).framing_offer) return;
    // Read before the offer is moved out and reset, since offer_standing looks at the stored
    // offer.
    const bool standing = offer_standing(v);
    FramingOffer offer = std::move(*edit_of(v).framing_offer);
    edit_of(v).framing_offer.reset();
    if (!standing) return;
    std::vector<std::string> ids;
    // Clips that have left the project since the import are dropped, so the edits below get only
    // ids that exist.
    for (std::string& id : offer.clip_ids)
        if (project_of(v).clips.contains(id)) ids.push_back(std::move(id));
    switch (choice) {
    case FramingChoice::FollowFace: start_reframe(v, ids); break;
    case FramingChoice::BlurredBackground: edit_with_undo_set_framing(v, ids, false); break;
    case FramingChoice::FillFrame: edit_with_undo_set_framing(v, ids, true); break;
    case FramingChoice::HeadlineLayout:
        // The edit is a toggle, so without this test picking the card with the layout already on
        // would take it off.
        if (!has_headline_layout(project_of(v))) edit_with_undo_headline_layout(v);
        break;
    case FramingChoice::LeaveAsIs: break;
    }
}

// ----- headline layout -----

bool has_headline_layout(const core::Project& p) {
    return std::ranges::any_of(p.clips, [](const auto& entry) {
        return entry.second.template is<core::TextClip>() && entry.second.extra().contains("layout");
    });
}

void edit_with_undo_headline_layout(Vexel& v) {
    // The layout refits every clip of the main track, so it is made as edit_beside makes an edit: whether it
    // turns on, and the headline it makes, are found where it is made.
    struct Made {
        bool turn_on = false;
        std::string headline;
    };
    edit_beside_with<Made>(
        v,
        [](core::Project& p) {
            // Must be read before the layout's text clips are erased below, because they are what
            // shows that it is on.
            Made made{!has_headline_layout(p), {}};
            const bool turn_on = made.turn_on;
            std::string& headline = made.headline;
            const std::optional<std::string> main = core::main_track_id(p);
            if (!main) return made;
            const double a = frame_aspect(p);
            // Scales are worked out for all main-track clips before any is changed. A clip that
            // gets no scale is left out of the map and keeps its framing, whether the layout goes
            // on or off.
            std::map<std::string, double> scales;  // by clip id
            for (const auto& [id, clip] : p.clips) {
                const auto* m = clip.get_if<core::MediaClip>();
                if (m == nullptr || m->track_id != *main) continue;
                if (auto s = core::headline_clip_scale(p, a, *m)) scales.emplace(id, s->scale);
            }
            for (const auto& [id, s] : scales) {
                auto& m = *p.clips.at(id).get_if<core::MediaClip>();
                core::set_motion_in_preset(m, 0);
                m.transform.x = 0.5;
                m.transform.y = 0.5;
                if (turn_on) {
                    m.transform.scale = s;
                    m.extra.set(core::look_key::blur_fill, core::JsonValue(true));
                } else {
                    // Turning off sets the plain centred scale; it does not bring back the framing
                    // a clip had before the layout. Undo does that.
                    m.transform.scale = 1.0;
                    (void)m.extra.remove(core::look_key::blur_fill);
                }
            }
            // Matters only when turning off: when turning on there are no such clips to find.
            erase_if(p.clips, [](const auto& entry) {
                return entry.second.template is<core::TextClip>() && entry.second.extra().contains("layout");
            });
            if (!turn_on) {
                // Runs after the clips are gone, so the tracks they emptied are found. Any other
                // text track without clips goes too.
                std::erase_if(p.tracks, [&](const core::Track& t) {
                    return t.kind == core::TrackKind::Text &&
                           std::ranges::none_of(p.clips, [&](const auto& e) { return e.second.track_id() == t.id; });
                });
                return made;
            }
            // A project of length 0.4 gets lines of length 1.0, one of 12.5 gets 12.5.
            const double length = std::max(core::duration(p), 1.0);
            const bool captions =
                std::ranges::any_of(p.clips, [](const auto& e) { return e.second.kind() == core::ClipKind::Caption; });
            core::TextStyle top = look_named("Comic");
            top.size = 0.062f;
            headline = add_layout_text_clip(p, length, "headline", "Your headline here", 0.17, top);
            if (!captions) {
                core::TextStyle bottom = look_named("Headline");
                bottom.anim_in = core::Anim::None;
                (void)add_layout_text_clip(p, length, "action", "Follow for more", 0.8, bottom);
            }
            return made;
        },
        [](Vexel& x, const Made& made) {
            if (!made.turn_on) return;
            // The id is empty when the headline could not be added, so it is checked before it is
            // selected.
            if (!made.headline.empty() && project_of(x).clips.contains(made.headline)) select_only(x, made.headline);
            set_status_str(x, headline_layout_text);
        });
}

}  // namespace app
