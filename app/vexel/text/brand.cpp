/*
 * Turns a brand kit into a title style and into intro, outro and logo clips on the open video.
 * Applying first leaves out files the timeline already shows, then adds the rest inside one
 * undoable edit. The logo comes last because its length is taken from the video with the intro and
 * outro in place. The names of what went in are returned, and the button's handler builds its
 * status message from them and from the kit's missing files.
 */
#include "app/vexel/text/brand.hpp"

#include <algorithm>
#include <functional>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "app/shell/brand_kit.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/text/text_state.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "core/forms/logo_corner.hpp"
#include "core/ops/add_clips.hpp"
#include "core/panel_lists.hpp"
#include "core/ops/queries.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

// The parts are gathered in a fixed order and their count picks the sentence, so an intro and a
// logo alone read "Adds your intro and your logo (…)." At most three parts exist, which makes the
// default case exactly three.
std::string brand_kit_summary(const core::BrandKit& kit) {
    std::vector<std::string> parts;
    if (kit.intro) parts.emplace_back("your intro");
    if (kit.outro) parts.emplace_back("your outro");
    if (kit.logo) parts.push_back(fmt::format("your logo ({})", core::logo_corner_name(kit.logo_corner)));
    switch (parts.size()) {
    case 0: return "Adds your brand.";
    case 1: return fmt::format("Adds {}.", parts[0]);
    case 2: return fmt::format("Adds {} and {}.", parts[0], parts[1]);
    default: return fmt::format("Adds {}, {} and {}.", parts[0], parts[1], parts[2]);
    }
}

std::string brand_offer_tip(const core::BrandKit& kit) {
    return fmt::format("{} Set them up in Brand kit on Home.", brand_kit_summary(kit));
}

core::TextStyle brand_title_style(const core::BrandKit& kit) {
    // Colours go by position: 0 is the text, 1 the background, 2 the accent. A slot that is absent
    // or empty counts as not set, so a kit may fill a later slot and leave an earlier one blank.
    const auto colour = [&](std::size_t i) -> std::optional<std::string> {
        if (i < kit.colors.size() && !kit.colors[i].empty()) return kit.colors[i];
        return std::nullopt;
    };
    core::TextStyle s = core::TextStyle::default_style();
    s.font = kit.font.empty() ? std::string("inter-black") : kit.font;
    s.color = colour(0).value_or("#ffffff");
    s.background = colour(1);
    // The outline stands in for a missing background. A kit with one colour gives text in that
    // colour, outlined, with no background and no underline.
    s.outline = !s.background.has_value();
    s.accent_color = colour(2);
    s.accent = s.accent_color ? core::Accent::Underline : core::Accent::None;
    s.size = 0.055f;
    s.anim_in = core::Anim::Pop;
    return s;
}

namespace brand_apply {

struct Placement {
    double x;
    double y;
};

Placement logo_place(core::LogoCorner corner) {
    switch (corner) {
    case core::LogoCorner::TopLeft: return {0.14, 0.08};
    case core::LogoCorner::BottomLeft: return {0.14, 0.92};
    case core::LogoCorner::BottomRight: return {0.86, 0.92};
    case core::LogoCorner::TopRight: break;
    }
    return {0.86, 0.08};
}

double logo_scale(core::LogoSize size) {
    switch (size) {
    case core::LogoSize::Small: return 0.10;
    case core::LogoSize::Large: return 0.24;
    case core::LogoSize::Medium: break;
    }
    return 0.16;
}

// The file's asset (found or newly probed) and a clip of it; false when neither could be made.
bool add_file(core::Project& p, const std::string& file,
              const std::function<core::AddResult(const std::string&)>& add) {
    // The asset may be newly made in the project even when adding its clip then fails, so a caller
    // that ends up with nothing has to restore the project itself.
    const std::optional<std::string> asset = asset_for_file(p, std::filesystem::path(file));
    return asset && add(*asset).has_value();
}

}  // namespace brand_apply

const core::BrandKit& current_brand_kit(const Vexel& v) { return brand_of(v).kit; }

bool file_on_timeline(const Vexel& v, const std::filesystem::path& file) {
    const std::string text = file.string();
    for (const auto& [id, clip] : project_of(v).clips) {
        // Only media clips on the timeline count; an asset that was imported but is not used by
        // one does not. The match is on the exact path text.
        const auto* m = clip.get_if<core::MediaClip>();
        if (m == nullptr) continue;
        auto asset = project_of(v).assets.find(m->asset_id);
        if (asset != project_of(v).assets.end() && asset->second.src == text) return true;
    }
    return false;
}

std::vector<std::string> apply_brand(Vexel& v, const core::BrandKit& kit) {
    const auto wanted = [&](const std::optional<std::string>& file) {
        return file && !file_on_timeline(v, std::filesystem::path(*file));
    };
    const bool intro = wanted(kit.intro);
    const bool outro = wanted(kit.outro);
    const bool logo = wanted(kit.logo);
    std::vector<std::string> added;
    // Returning before the edit starts keeps a repeated click from opening an edit that would
    // change nothing.
    if (!intro && !outro && !logo) return added;
    edit_with_undo(v, [&](core::Project& p) {
        // A full copy from before any file is probed, put back below when no clip could be made.
        const core::Project snapshot = p;
        const std::optional<std::string> main = core::main_track_id(p);
        // The view points into the string held by main, so main has to stay alive as long as track
        // is used.
        const std::optional<std::string_view> track = main ? std::optional<std::string_view>(*main) : std::nullopt;
        if (intro && brand_apply::add_file(p, *kit.intro, [&](const std::string& asset) {
                return core::add_asset_clip(p, asset, track, 0.0);
            }))
            added.emplace_back("intro");
        // The intro is given time 0, while the outro passes no start time and leaves the position
        // to the add call.
        if (outro && brand_apply::add_file(p, *kit.outro, [&](const std::string& asset) {
                return core::add_asset_clip(p, asset, track, std::nullopt);
            }))
            added.emplace_back("outro");
        if (logo) {
            // Measured before the logo's own clip exists, so that clip's initial length cannot
            // count towards it.
            const double length = core::duration(p);
            std::optional<std::string> clip;
            const bool made = brand_apply::add_file(p, *kit.logo, [&](const std::string& asset) {
                // add_file reports only success or failure, so the new clip's id is carried out
                // through the capture.
                core::AddResult r = core::add_overlay_clip(p, asset, 0.0);
                if (r) clip = *r;
                return r;
            });
            if (made) {
                // The id is checked first because at() throws on a key that is not there.
                const bool found = clip && p.clips.contains(*clip);
                if (auto* m = found ? p.clips.at(*clip).get_if<core::MediaClip>() : nullptr) {
                    // On an otherwise empty timeline the length is 0, and the logo then gets 1
                    // second.
                    m->duration = std::max(length, 1.0);
                    const brand_apply::Placement at = brand_apply::logo_place(kit.logo_corner);
                    m->transform.x = at.x;
                    m->transform.y = at.y;
                    m->transform.scale = brand_apply::logo_scale(kit.logo_size);
                    m->transform.rotation = 0.0;
                    // A logo stays visible whatever the kit says: an opacity of 0.1 becomes 0.3.
                    m->transform.opacity = std::clamp(static_cast<double>(kit.logo_opacity), 0.3, 1.0);
                }
                added.emplace_back("logo");
            }
        }
        // Nothing could be added: an asset probed on the way goes too.
        if (added.empty()) p = snapshot;
    });
    // Set only when clips went in, so a call that added nothing leaves the timeline's view alone.
    if (!added.empty()) timeline_of(v).pending_fit = true;
    return added;
}

std::vector<std::string> apply_brand(Vexel& v) { return apply_brand(v, current_brand_kit(v)); }

bool apply_brand_any(Vexel& v) { return !apply_brand(v).empty(); }

void on_add_brand(Vexel& v) {
    const core::BrandKit kit = current_brand_kit(v);
    if (!kit.logo && !kit.intro && !kit.outro) {
        set_status_str(v, "Your brand kit has no logo, intro or outro yet. Open Brand kit on Home to choose them.");
        return;
    }
    const std::vector<std::string> added = apply_brand(v, kit);
    // Missing files take precedence in the status: with the intro added and the logo's file gone,
    // the message names the missing file and the addition goes unmentioned.
    const std::vector<std::string> missing = core::missing_brand_file_names(kit);
    if (!missing.empty()) {
        std::string names;
        for (const std::string& name : missing) names += (names.empty() ? "" : ", ") + name;
        set_status(v, "Couldn't find " + names + ". Choose it again in the Brand kit on Home.");
        return;
    }
    switch (added.size()) {
    case 0: set_status_str(v, "Your brand is already on this video."); break;
    case 1: set_status(v, "Added your " + added[0] + "."); break;
    case 2: set_status(v, "Added your " + added[0] + " and " + added[1] + "."); break;
    default: set_status(v, "Added your " + added[0] + ", " + added[1] + " and " + added[2] + "."); break;
    }
}

}  // namespace app
