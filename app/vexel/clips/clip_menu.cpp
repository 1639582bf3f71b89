/*
 * Turns the current selection and playhead into a pop-up menu and stores it in the timeline state.
 * One pass over the selected clips gathers yes-or-no facts, and the entry list reads its enable
 * rules and varying labels from those facts. Opening the menu settles the selection first, because
 * the facts, the clip count and the id given to the replace action are all read from it. The
 * entries are a snapshot: a later change of selection or playhead does not alter a menu already
 * built.
 */
#include "app/vexel/clips/clip_menu.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include "app/vexel/clips/clip_commands.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "core/ops/compound.hpp"
#include "core/ops/queries.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/clip_command_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/interactive.hpp"

namespace app {

namespace clip_menu_detail {

// What the entries' enable rules ask of the selection at playhead t.
struct SelectionFacts {
    bool covers = false;     // some clip has start < t < end
    bool media = false;      // some clip is a media clip
    bool freezable = false;  // some media clip of a video asset has start <= t < end
    bool all_hidden = true;  // every media clip is switched off ("disabled")
    // Some video clip on a video track has an asset with sound and is not muted, so there is sound
    // left to take out.
    bool extractable = false;
    bool linked = false;
    bool primary_media = false;
    bool primary_compound = false;
    std::size_t count = 0;
};

// Loops once over the selection; the media flags add up over all clips, so one fitting clip is
// enough to enable an entry. Each id must name a clip of the project, since at() throws otherwise.
SelectionFacts facts(const Vexel& v) {
    SelectionFacts f;
    const double t = playhead_of(v);
    const std::vector<std::string> ids = selected_clip_ids(v);
    f.count = ids.size();
    f.linked = selection_has_links(v);
    for (const std::string& id : ids) {
        const core::Clip& c = project_of(v).clips.at(id);
        const double s = c.start();
        const double e = s + c.duration();
        if (s < t && t < e) f.covers = true;
        const auto* m = c.get_if<core::MediaClip>();
        if (m == nullptr) continue;
        f.media = true;
        const auto asset = project_of(v).assets.find(m->asset_id);
        const bool video = asset != project_of(v).assets.end() && asset->second.kind == core::AssetKind::Video;
        // The start counts here but not for covers: with a clip from 2 to 5 and the playhead at 2,
        // freezing is offered and splitting is not; at 5 neither is.
        if (video && s <= t && t < e) f.freezable = true;
        if (!core::json_flag_on(m->extra, "disabled")) f.all_hidden = false;
        const core::Track* track = core::find_track(project_of(v), m->track_id);
        // The test of video comes first because only then is asset known to point at an entry.
        if (video && !m->audio_muted && asset->second.has_audio && track != nullptr &&
            track->kind == core::TrackKind::Video)
            f.extractable = true;
    }
    // The primary flags stay false unless the first id is the primary clip, so entries that act on
    // the primary clip are not enabled on account of another one.
    if (!ids.empty() && selection_of(v).selected_clip && ids.front() == *selection_of(v).selected_clip) {
        const core::Clip& primary = project_of(v).clips.at(ids.front());
        f.primary_media = primary.is<core::MediaClip>();
        f.primary_compound = core::is_compound_clip(primary);
    }
    return f;
}

// Fills one row; danger defaults to false and is passed as true only for the two delete entries.
MenuEntry entry(std::string label, MenuAction action, std::string hint, bool enabled, bool danger = false) {
    return {std::move(label), std::move(action), std::move(hint), enabled, danger};
}

}  // namespace clip_menu_detail

std::vector<MenuEntry> clip_menu_entries(const Vexel& v, bool full) {
    using clip_menu_detail::entry;
    namespace ma = menu_action;
    const clip_menu_detail::SelectionFacts f = clip_menu_detail::facts(v);
    const std::size_t n = f.count;
    // An entry with nothing set stands for the dividing line; it is copied into each place that
    // needs one.
    const MenuEntry sep{};

    // The entries both lengths share are built once and moved into whichever list is returned, so
    // none may be used again after its move.
    MenuEntry split = entry("Split at playhead", ma::Split{}, "S", f.covers);
    MenuEntry cut = entry("Cut", ma::Cut{}, "⌘X", true);
    MenuEntry copy = entry("Copy", ma::Copy{}, "⌘C", true);
    MenuEntry paste = entry("Paste", ma::Paste{}, "⌘V", !clip_commands_of(v).clipboard.clips.empty());
    MenuEntry duplicate = entry("Duplicate", ma::Duplicate{}, "⌘D", true);
    // Three selected clips give "Delete 3 clips"; one or none gives plain "Delete".
    MenuEntry del =
        entry(n < 2 ? std::string("Delete") : "Delete " + std::to_string(n) + " clips", ma::Delete{}, "⌫", true, true);
    if (!full) {
        return {std::move(split),
                sep,
                std::move(cut),
                std::move(copy),
                std::move(paste),
                std::move(duplicate),
                sep,
                std::move(del),
                sep,
                entry("More…", ma::More{}, "", true)};
    }
    // The replace action carries this id itself, so it keeps its target even if the selection
    // changes while the menu is open.
    const std::string primary = selection_of(v).selected_clip.value_or("");
    return {
        std::move(split),
        sep,
        std::move(cut),
        std::move(copy),
        std::move(paste),
        std::move(duplicate),
        sep,
        entry("Copy look", ma::CopyLook{}, "⌥⌘C", f.primary_media),
        entry("Paste look…", ma::PasteLook{}, "⌥⌘V", clip_commands_of(v).copied_look.has_value() && n >= 1),
        sep,
        entry("Bleep here", ma::BleepHere{}, "B", true),
        entry("Extract audio", ma::ExtractAudio{}, "", f.extractable),
        entry("Group (move together)", ma::Group{}, "", n > 1),
        entry("Make a compound clip", ma::MakeCompound{}, "⌥G", n >= 1 && !f.primary_compound),
        entry("Open the compound clip", ma::OpenCompound{}, "", n == 1 && f.primary_compound),
        entry("Break the compound clip apart", ma::BreakApart{}, "", n == 1 && f.primary_compound),
        entry("Unlink / ungroup", ma::Unlink{}, "", f.linked),
        entry("Freeze frame (2 s)", ma::FreezeFrame{}, "", f.freezable),
        entry("Play backwards", ma::PlayBackwards{}, "", f.media),
        entry(f.media && f.all_hidden ? "Show this clip again" : "Hide this clip (keeps it)", ma::ToggleHidden{}, "⇧E",
              f.media),
        entry("Replace with…", ma::ReplaceWith{primary}, "", n == 1 && f.primary_media && interactive_of(v)),
        sep,
        std::move(del),
        entry("Ripple delete", ma::RippleDelete{}, "⇧⌫", true, true),
    };
}

void open_clip_menu(Vexel& v, std::string clip_id, float x, float y) {
    const auto& sel = selection_of(v);
    // The primary clip and the further set are both searched, so a press on any member of a
    // multiple selection keeps it whole.
    const bool selected = (sel.selected_clip && *sel.selected_clip == clip_id) ||
                          std::ranges::find(sel.also_selected, clip_id) != sel.also_selected.end();
    if (!selected) select_only(v, std::move(clip_id));
    const bool full = panels_of(v).mode == EditorMode::Advanced || timeline_of(v).show_all_menu_items;
    // The request for the long list holds for one opening: it is read above, then cleared, so the
    // next menu in Simple mode is short again.
    timeline_of(v).show_all_menu_items = false;
    auto menu = std::make_shared<ContextMenu>();
    menu->entries = clip_menu_entries(v, full);
    menu->origin = {x, y};
    timeline_of(v).context_menu = std::move(menu);
}

}  // namespace app
