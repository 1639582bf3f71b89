/*
 * Draws the small moving previews of effects and transitions, and the filter tiles of a clip, on
 * background tasks and keeps the results for the views to show. A hover or request turns its item
 * into a text key, and a drawing job starts only when that key is neither cached nor pending. One
 * ticker task then asks for redraws until preview_ticker_step finds nothing left to animate. The
 * filter tiles work in a similar way with a single set: its key names the asset, source time and
 * crop, and a finished job is accepted only while its key is still the pending one.
 */
#include "app/vexel/look/previews.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/shell/app_log.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/appearance_state.hpp"
#include "app/vexel/look/browser_state.hpp"
#include "app/vexel/look/clip_jobs.hpp"
#include "app/vexel/look/clip_tools_state.hpp"
#include "app/vexel/look/filter_thumbnails.hpp"
#include "app/vexel/look/previews_state.hpp"
#include "core/chat.hpp"
#include "core/ops/queries.hpp"
#include "media/kernels/adjust.hpp"
#include "media/kernels/geometry.hpp"
#include "media/kernels/looks.hpp"
#include "media/preview/effect_previews.hpp"
#include "media/video_reader.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/vexel.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace previews_detail {

// The position is the direction number, which draw_preview casts to core::TransitionDirection, so
// the order has to match that enum. The names themselves only go into cache keys.
constexpr std::array<std::string_view, 4> direction_names{"left", "right", "up", "down"};

std::vector<gui::Image> to_images(std::vector<media::BgraFrame> frames) {
    std::vector<gui::Image> images;
    images.reserve(frames.size());
    for (const media::BgraFrame& f : frames) images.push_back(gui::Image::from_bgra({f.width, f.height, f.data}));
    return images;
}

// Draws one preview: an effect, or a transition in a direction.
std::vector<gui::Image> draw_preview(std::uint8_t sort, std::uint8_t item, std::uint8_t direction) {
    // The casts here are unchecked: numbers out of range are stopped earlier, where the key
    // functions return an empty key and the callers give up. An effect ignores the direction.
    if (sort == preview_sort_effect)
        return to_images(media::render_effect_preview_frames(static_cast<core::ClipEffectKind>(item)));
    return to_images(media::render_transition_preview_frames(static_cast<core::TransitionKind>(item),
                                                             static_cast<core::TransitionDirection>(direction)));
}

gui::Task<void> finish_preview(gui::WeakEntity<Vexel> view, gui::App& app, std::string key, std::uint8_t sort,
                               std::uint8_t item, std::uint8_t direction) {
    // The job captures plain numbers only, so the drawing touches no editor state off the
    // foreground.
    auto job = app.background().spawn([sort, item, direction] { return draw_preview(sort, item, direction); });
    std::vector<gui::Image> images = co_await job;
    (void)with_vexel(app, view, [&](Vexel& v) {
        // Leaving the pending set and entering the cache happen in one update, so known() never
        // sees a gap in which the same preview would be started again.
        previews_of(v).preview_pending.erase(key);
        // Item and direction previews share the one bound, so no hovering can grow the cache without end.
        if (previews_of(v).preview_cache.size() >= preview_cache_limit) previews_of(v).preview_cache.clear();
        // Stored after the clearing above, so the newest preview survives even when the cache was
        // full.
        previews_of(v).preview_cache.insert_or_assign(key, std::move(images));
    });
}

gui::Task<void> ticker(gui::WeakEntity<Vexel> view, gui::App& app) {
    for (;;) {
        // The wait comes before the check, so the first redraw follows one tick after the start.
        co_await app.foreground().timer(preview_tick);
        bool going = false;
        const bool alive = view.update(app, [&](Vexel& v, gui::Context<Vexel>& cx) {
            going = preview_ticker_step(v);
            if (going) {
                cx.notify();
                return;
            }
            // The loop ends; releasing its handle here is its last act, not a cancel.
            if (previews_of(v).preview_ticker) {
                previews_of(v).preview_ticker->detach();
                previews_of(v).preview_ticker.reset();
            }
        });
        // The loop also stops when the view no longer exists; the weak handle does not keep it
        // alive.
        if (!alive || !going) co_return;
    }
}

void start_job(Vexel& v, std::string key, std::uint8_t sort, std::uint8_t item, std::uint8_t direction) {
    // Marked pending before the task is spawned, so a second hover during the drawing finds the
    // key. It is copied here because the key itself is moved into the task below.
    previews_of(v).preview_pending.insert(key);
    ++previews_of(v).jobs_started;
    // Without an app the request is still recorded as pending and counted, but nothing is drawn.
    if (!services_of(v).app) return;
    services_of(v)
        .app->foreground()
        .spawn(finish_preview(services_of(v).self, *services_of(v).app, std::move(key), sort, item, direction))
        .detach();
}

void start_ticker(Vexel& v) {
    // A held handle means a ticker is already running. The ticker releases it when it ends, which
    // lets the next hover start a new one.
    if (previews_of(v).preview_ticker || !services_of(v).app) return;
    previews_of(v).preview_ticker =
        services_of(v).app->foreground().spawn(ticker(services_of(v).self, *services_of(v).app));
}

bool known(const Vexel& v, const std::string& key) {
    return previews_of(v).preview_cache.contains(key) || previews_of(v).preview_pending.contains(key);
}

gui::Instant preview_now(const Vexel& v) { return services_of(v).app ? services_of(v).app->now() : gui::Clock::now(); }

}  // namespace previews_detail

using namespace previews_detail;

// The result is a position in direction_names: right for wipes and blinds, up for the two rolls,
// left for the rest.
std::uint8_t default_preview_direction(std::uint8_t kind) {
    switch (static_cast<core::TransitionKind>(kind)) {
    case core::TransitionKind::Wipe:
    case core::TransitionKind::Blinds: return 1;
    case core::TransitionKind::FilmRoll:
    case core::TransitionKind::Roll: return 2;
    default: return 0;
    }
}

std::string transition_preview_key(std::uint8_t kind, std::uint8_t direction) {
    // An empty key tells the callers that there is nothing to draw. Otherwise the label and
    // direction are joined, so direction 2 gives a key ending in "-up".
    if (kind >= transition_labels.size() || direction >= direction_names.size()) return {};
    return std::string(transition_labels[kind]) + "-" + std::string(direction_names[direction]);
}

std::string preview_key(std::uint8_t sort, std::uint8_t item) {
    if (sort == preview_sort_effect) {
        if (item >= core::clip_effect_kind_names.size()) return {};
        // The prefix keeps an effect apart from a transition of the same name, as both share one
        // cache.
        return "fx-" + std::string(core::clip_effect_kind_names[item]);
    }
    // This is the same key that hovering the default direction makes, so either request can use
    // the other's pictures.
    return transition_preview_key(item, default_preview_direction(item));
}

void request_preview(Vexel& v, std::uint8_t sort, std::uint8_t item) {
    std::string key = preview_key(sort, item);
    if (key.empty()) return;
    if (!known(v, key)) {
        const std::uint8_t direction = sort == preview_sort_effect ? 0 : default_preview_direction(item);
        start_job(v, std::move(key), sort, item, direction);
    }
    // Needed for a cached preview too, since the ticker is what makes its frames advance on
    // screen.
    start_ticker(v);
}

void hover_transition(Vexel& v, std::uint8_t kind, std::uint8_t direction) {
    // Recorded before the early returns, so that moving off, or onto a kind without a preview,
    // also replaces the old hover. With no_tool as the kind, the direction becomes no_tool as
    // well, which the ticker step reads as nothing hovered.
    previews_of(v).hovered_transition = {kind, kind == no_tool ? no_tool : direction};
    if (kind == 0 || kind >= transition_labels.size()) return;
    std::string key = transition_preview_key(kind, direction);
    if (key.empty()) return;
    if (!known(v, key)) start_job(v, std::move(key), preview_sort_transition, kind, direction);
    // Each hover restarts the clock, whether the pictures are cached or still being drawn.
    previews_of(v).preview_clock = preview_now(v);
    start_ticker(v);
}

void hover_inspector_direction(Vexel& v, std::uint8_t kind, std::uint8_t direction) {
    // Tells the ticker step that the hover comes from the inspector, so it keeps going even when
    // the Transition tool is not open.
    previews_of(v).inspector_direction = kind != no_tool;
    hover_transition(v, kind, direction);
}

void hover_preview_item(Vexel& v, std::uint8_t sort, std::uint8_t item, bool hovered) {
    // Leaving stops no task here; the ticker ends by itself once its step returns false.
    if (!hovered) {
        previews_of(v).hovered_preview.reset();
        return;
    }
    previews_of(v).hovered_preview = HoveredPreview{sort, item};
    previews_of(v).preview_clock = preview_now(v);
    request_preview(v, sort, item);
}

// An open picker in the Transition or Effects tool keeps the ticker going without a hover.
// Otherwise it needs a hovered direction and a place that shows it: the Transition tool or the
// inspector.
bool preview_ticker_step(Vexel& v) {
    const std::uint8_t tool = open_tool_number(v);
    const bool transition_tool = tool == static_cast<std::uint8_t>(Tool::Transition);
    if (previews_of(v).picker_open && (transition_tool || tool == static_cast<std::uint8_t>(Tool::Effects)))
        return true;
    const bool shown_here = transition_tool || previews_of(v).inspector_direction;
    if (shown_here && previews_of(v).hovered_transition.direction != no_tool) return true;
    // The hover is cleared as the ticker stops, so a direction left over from a closed view does
    // not start the animation again later.
    previews_of(v).inspector_direction = false;
    previews_of(v).hovered_transition.direction = no_tool;
    return false;
}

std::size_t preview_frame_at(std::int64_t elapsed_ms) {
    // The second remainder brings negative times into the cycle: -100 ms becomes 2100 ms.
    const double cycle = static_cast<double>(((elapsed_ms % 2200) + 2200) % 2200) / 2200.0;
    // Frame 0 is held for the first 18% of the 2.2 second cycle, the motion takes the next 68%,
    // and frame 23 is held for the rest. At 1100 ms the cycle is 0.5, p is about 0.47, and 0.47
    // times 23 rounds to frame 11.
    const double p = std::clamp((cycle - 0.18) / 0.68, 0.0, 1.0);
    return std::min<std::size_t>(23, static_cast<std::size_t>(std::lround(p * 23.0)));
}

}  // namespace app

// ----- the Filters tool's pictures -----

namespace app {

std::optional<std::pair<std::string, FilterThumbnailInput>> filter_thumbnail_key(const Vexel& v,
                                                                                 const core::MediaClip& clip) {
    const auto asset = project_of(v).assets.find(clip.asset_id);
    if (asset == project_of(v).assets.end()) return std::nullopt;
    double source = clip.source_in;
    // A photo or a freeze keeps source_in as its time, so moving the playhead does not change its
    // key. For other clips the playhead is held within the clip, so one outside it gives the time
    // at the nearer end.
    if (asset->second.kind != core::AssetKind::Image && !core::is_freeze(clip)) {
        const double at = std::clamp(playhead_of(v), clip.start, clip.start + clip.duration);
        source = core::source_time_at(clip, at);
    }
    if (!std::isfinite(source)) source = 0.0;
    std::string key =
        fmt::format("{}@{:.1f}@{}", clip.asset_id, source, core::format_step_number(clip.crop.top + clip.crop.left));
    return std::pair{std::move(key), FilterThumbnailInput{asset->second.src, source, clip.crop}};
}

std::expected<std::vector<std::pair<std::string, media::BgraFrame>>, std::string> make_filter_thumbnails(
    const FilterThumbnailInput& input) {
    // Failures of either kind, an error result or an exception, leave as a sentence in the result,
    // so finish_filter_thumbnails has one path for all of them.
    try {
        auto reader = media::VideoReader::open_str(input.path, 128, 128);
        if (!reader) return std::unexpected("Couldn't read this clip's file for the filter pictures.");
        auto frame = reader->frame_at(input.source_time);
        if (!frame || !frame->is_valid())
            return std::unexpected("Couldn't read this clip's file for the filter pictures.");
        // Reading and cropping happen once; the presets all start from this frame.
        const media::BgraFrame base = media::crop_frame(std::move(*frame), input.crop);
        std::vector<std::pair<std::string, media::BgraFrame>> out;
        out.emplace_back("none", base);
        for (const media::LookPreset& preset : media::look_presets()) {
            // A fresh copy for each preset, because the adjustment changes the frame in place and
            // would otherwise pile one look on top of another.
            media::BgraFrame tile = base;
            media::apply_basic_adjustments(tile, media::look_by_id(core::Look{}, preset.id, 1.0f));
            out.emplace_back(preset.id, std::move(tile));
        }
        return out;
    } catch (const std::exception& e) {
        log_caught_failure("the filter pictures hit a problem");
        return std::unexpected(fmt::format("The filter pictures couldn't be made ({}).", e.what()));
    } catch (...) {
        log_caught_failure("the filter pictures hit a problem");
        return std::unexpected("The filter pictures couldn't be made.");
    }
}

void request_filter_thumbnails(Vexel& v, const core::MediaClip& clip) {
    auto wanted = filter_thumbnail_key(v, clip);
    if (!wanted) return;
    auto& [key, input] = *wanted;
    const ClipToolsState& s = clip_tools_of(v);
    // This can be called on each redraw: a key already made or under way starts nothing.
    if ((s.filter_thumbnails && s.filter_thumbnails->key == key) || s.filter_thumbnails_pending == key) return;
    // Replaces the key of a job still running. That job is not stopped, but its result no longer
    // matches when it arrives.
    clip_tools_of(v).filter_thumbnails_pending = key;
    start_detached_clip_job(
        v, [input = std::move(input)] { return make_filter_thumbnails(input); },
        [key](Vexel& view, std::expected<std::vector<std::pair<std::string, media::BgraFrame>>, std::string> made) {
            finish_filter_thumbnails(view, key, std::move(made));
        });
}

void finish_filter_thumbnails(Vexel& v, const std::string& key,
                              std::expected<std::vector<std::pair<std::string, media::BgraFrame>>, std::string> made) {
    // A set for a clip or frame that is no longer shown is dropped.
    if (clip_tools_of(v).filter_thumbnails_pending != key) return;
    clip_tools_of(v).filter_thumbnails_pending.reset();
    // An unreadable file keeps the tiles plain; the clip itself is untouched. The key is kept with no
    // pictures, so the next redraw does not start the same failing job again (and again).
    FilterThumbnails set{key, {}, {}};
    if (!made) {
        set.problem = std::move(made.error());
        clip_tools_of(v).filter_thumbnails = std::move(set);
        return;
    }
    for (auto& [id, frame] : *made)
        set.pictures.emplace_back(std::move(id), gui::Image::from_bgra({frame.width, frame.height, frame.data}));
    // The whole set is swapped in at once, so the earlier pictures stay available until the new
    // ones are complete.
    clip_tools_of(v).filter_thumbnails = std::move(set);
}

// Gives nothing before the first set, after a failed one, whose list is empty, or for an id
// without a tile. The set's key is not compared, so tiles of the previous frame are returned while
// new ones are being made.
std::optional<gui::Image> filter_thumbnail(const Vexel& v, std::string_view look_id) {
    if (!clip_tools_of(v).filter_thumbnails) return std::nullopt;
    for (const auto& [id, picture] : clip_tools_of(v).filter_thumbnails->pictures)
        if (id == look_id) return picture;
    return std::nullopt;
}

}  // namespace app
