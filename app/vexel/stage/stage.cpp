#include "app/vexel/stage/stage.hpp"
#include "app/shell/app_log.hpp"

#include "app/vexel/stage/stage_state.hpp"
#include "media/preview/copies.hpp"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <cstdio>
#include <limits>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "app/vexel/edit/status.hpp"
#include "app/vexel/media/media_reading.hpp"
#include "app/vexel/media/timeline_pictures.hpp"
#include "app/vexel/stage/playback.hpp"
#include "app/vexel/stage/playhead_look.hpp"
#include "base/key_hash.hpp"
#include "core/export/flatten.hpp"
#include "core/ops/podcast_cut.hpp"
#include "core/ops/queries.hpp"
#include "core/ops/transcript.hpp"
#include "gui/image_scaling.hpp"
#include "media/compose/blend_items.hpp"
#include "media/compose/blend_preview.hpp"
#include "media/compose/layer_place.hpp"
#include "media/compose/placement.hpp"
#include "media/effects/effects.hpp"
#include "media/export/blend.hpp"
#include "media/export/layer_placement.hpp"
#include "media/export/planner.hpp"
#include "media/export/run.hpp"
#include "media/kernels/grade.hpp"
#include "media/preview/copy_map.hpp"
#include "media/preview/preview_engine.hpp"
#include "media/preview/preview_sizes.hpp"
#include "app/vexel/view/blend_cache.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/vexel.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace app {

namespace stage_detail {

constexpr float kRoomWidthDefault = 520.0f;
constexpr float kRoomHeightDefault = 484.0f;
// The camera strip under the picture with the column gap above it: its title row and 80 px tiles, or
// the lone "Show cameras" button.
constexpr float kCameraStrip = 12.0f + 28.0f + 6.0f + 80.0f;
constexpr float kHiddenCameraStrip = 12.0f + 32.0f;
// The stage's padding over the preview, and the full-screen button in its top-right corner (both
// forms are 34 px tall; the wide one is "Exit full screen" with its icon, with room to spare).
constexpr float kStageTopPadding = 16.0f;
constexpr float kButtonTop = 6.0f;
constexpr float kButtonRight = 10.0f;
constexpr float kButtonHeight = 34.0f;
constexpr float kIconButtonWidth = 34.0f;
constexpr float kExitButtonWidth = 170.0f;
constexpr float kButtonGap = 6.0f;

void drop_picture(Vexel& v, const media::SharedRenderImage& picture) {
    if (picture) stage_of(v).images.erase(picture->id());
}

using base::KeyHash;

// Names the decoded source frames a shown picture is made of (each layer's id and source time): the
// same key means the same picture again.
std::uint64_t source_frames_key(const media::PreviewShownState& shown) {
    KeyHash key;
    for (const media::LayerImage& image : shown.images) {
        key.bytes(image.id.data(), image.id.size() + 1);  // with its end, so ids cannot run together
        key.value(image.time);
    }
    return key.h;
}

// The timeline position a list of wanted pictures was worked out for: its first layer's time into
// its clip (each layer carries it) after that clip's start; none for an empty list or a clip that is
// gone. Only a guess for late answers: the exact picture is still the answer to the last list sent.
std::optional<double> pictures_position(const Vexel& v, std::span<const media::PreviewLayer> layers) {
    if (layers.empty()) return std::nullopt;
    std::string_view id = layers.front().id;
    for (std::string_view suffix : {":bg", ":out"})
        if (id.ends_with(suffix)) id.remove_suffix(suffix.size());
    const auto clip = project_of(v).clips.find(std::string(id));
    if (clip == project_of(v).clips.end()) return std::nullopt;
    return clip->second.start() + layers.front().effect_time;
}

// While the pointer outruns the decoder every answer arrives late, for a list no longer the last
// sent. Such an answer is still shown when it lies nearer the pointer than the picture shown, so a
// sweep shows pictures as fast as they can be drawn; the answer to the last list ends on the exact
// one, and nothing older can come after it (answers come in the order asked). An old answer for
// where the pointer stands was overtaken by a change of the project or of the picture size, not by
// the pointer: it waits for the new one as before.
bool late_answer_nearer(const Vexel& v, const media::PreviewFrame& frame) {
    const std::optional<double> at = pictures_position(v, frame.layers);
    const double pointer = stage_picture_time(v);
    if (!at || std::abs(*at - pointer) < 1e-9) return false;
    const std::optional<double> shown =
        stage_of(v).shown.images.empty() ? std::nullopt : pictures_position(v, stage_of(v).shown.layers);
    return !shown || std::abs(*at - pointer) < std::abs(*shown - pointer);
}

// The timeline time heard now, while playing with sound; none otherwise.
std::optional<double> sound_heard(const Vexel& v) {
    const PlaybackState& pb = playback_of(v);
    if (!pb.playing || !pb.with_sound || !pb.sound) return std::nullopt;
    const std::optional<double> heard = pb.sound->clock();
    if (!heard || !std::isfinite(*heard)) return std::nullopt;
    return heard;
}

// The moment a picture was asked for and the sound heard now, while playing with sound; none
// otherwise.
std::optional<std::pair<double, double>> moment_and_heard(const Vexel& v, const media::PreviewFrame& frame) {
    const std::optional<double> heard = sound_heard(v);
    const std::optional<double> at = heard ? pictures_position(v, frame.layers) : std::nullopt;
    if (!at || !std::isfinite(*heard - *at)) return std::nullopt;
    return std::pair{*at, *heard};
}

// What is expected of the next present: at once as slow as a slower one, halfway down to a quicker
// one, so one quick frame does not let the late pictures of a loaded machine through.
void learn_present_delay(Vexel& v, double delay) {
    if (!std::isfinite(delay)) return;
    double& expected = stage_of(v).present_delay;
    expected = std::clamp(delay >= expected ? delay : expected + 0.5 * (delay - expected), 0.0, most_picture_lead);
}

// Each answer while playing with sound moves the lead by part of how far it missed its sound: late
// answers ask the next pictures further ahead, early ones nearer, so the lead follows how long the
// answers take (a few milliseconds at rest, more while the machine is loaded) and the decoder
// decodes for the moment a picture is seen instead of one already heard.
void learn_picture_lead(Vexel& v, double behind) {
    if (!std::isfinite(behind)) return;
    double& lead = stage_of(v).picture_lead;
    lead = std::clamp(lead + picture_lead_gain * behind, 0.0, most_picture_lead);
}

}  // namespace stage_detail

bool framing_offer_due(const Vexel& v) {
    return stage_of(v).hooks.framing_offer_shows && stage_of(v).hooks.framing_offer_shows(v);
}

namespace stage_detail {

// The preview's size and the stage's top padding. The full-screen button stands in the stage's
// top-right corner; when the picture leaves no room beside it (a wide picture), the picture moves
// down below the button instead of running under it.
struct StageFit {
    float w = 0.0f;
    float h = 0.0f;
    float top = kStageTopPadding;
};

StageFit fit_stage(const Vexel& v) {
    const auto [fw_px, fh_px] = project_of(v).settings.aspect.frame_size();
    const float fw = static_cast<float>(std::max<std::uint32_t>(fw_px, 1));
    const float fh = static_cast<float>(std::max<std::uint32_t>(fh_px, 1));
    const auto [sw, sh] = stage_of(v).stage_size;
    float room_w = kRoomWidthDefault;
    float room_h = kRoomHeightDefault;
    const bool offer_above = framing_offer_due(v) && sh >= framing_offer_above_height;
    if (sw > 0.0f) {
        float reserve = 98.0f;
        if (frame_of(v).work_height > 0.0f && frame_of(v).work_height < 1080.0f && !frame_of(v).big_preview)
            reserve = 32.0f;
        if (offer_above) reserve += framing_offer_above_room(sw);
        // The podcast's camera strip stands under the picture: its room comes off the picture's, so
        // its tiles are never cut by the stage's foot.
        if (!frame_of(v).big_preview && core::podcast_cameras(project_of(v)).size() >= 2) {
            const bool folded = stage_of(v).hooks.camera_strip_hidden && stage_of(v).hooks.camera_strip_hidden(v);
            reserve += folded ? kHiddenCameraStrip : kCameraStrip;
        }
        room_w = std::max(sw - 48.0f, 160.0f);
        room_h = std::max(sh - reserve, 120.0f);
    }
    auto fitted = [&](float rh) {
        const float scale = std::min(room_w / fw, rh / fh);
        return std::pair{fw * scale, fh * scale};
    };
    StageFit fit;
    std::tie(fit.w, fit.h) = fitted(room_h);
    // Before the first measure, and under an offer (which already puts the picture below the
    // button's row), nothing needs to move.
    if (sw <= 0.0f || offer_above) return fit;
    if ((sw - fit.w) / 2.0f >= big_preview_button_room(v)) return fit;
    const float band = kButtonTop + kButtonHeight + kButtonGap - kStageTopPadding;
    std::tie(fit.w, fit.h) = fitted(std::max(room_h - band, 120.0f));
    fit.top += band;
    return fit;
}

}  // namespace stage_detail

float big_preview_button_room(const Vexel& v) {
    using namespace stage_detail;
    return kButtonRight + (frame_of(v).big_preview ? kExitButtonWidth : kIconButtonWidth) + kButtonGap;
}

std::pair<float, float> preview_canvas_size(const Vexel& v) {
    const stage_detail::StageFit fit = stage_detail::fit_stage(v);
    return {fit.w, fit.h};
}

float stage_top_padding(const Vexel& v) { return stage_detail::fit_stage(v).top; }

std::uint32_t preview_quality_for(std::pair<float, float> canvas, double scale) {
    const double side = std::isnan(canvas.second) ? canvas.first : std::max(canvas.first, canvas.second);
    return media::preview_render_height_for(side, scale);
}

// ----- layer list -----

ProjectStamp ProjectStamp::of(const core::Project& project, std::uint64_t revision) {
    ProjectStamp s;
    s.revision = revision;
    if (project.clips.size() <= whole_up_to) {
        s.whole = project;
        return s;
    }
    s.id = project.id;
    s.clips = project.clips.size();
    s.assets = project.assets.size();
    s.tracks = project.tracks;
    s.settings = project.settings;
    return s;
}

bool ProjectStamp::matches(const core::Project& project, std::uint64_t rev) const {
    if (whole) return *whole == project;
    return project.clips.size() > whole_up_to && revision == rev && clips == project.clips.size() && id == project.id &&
           assets == project.assets.size() && tracks == project.tracks && settings == project.settings;
}

std::shared_ptr<const core::ClipIndex> clip_index(const Vexel& v) {
    auto& kept = stage_of(v).kept_index;
    if (!kept || !kept->stamp.matches(project_of(v), project_revision_of(v))) {
        // Worked out from the last one where the project is mostly as it was (a drag step, an edit).
        auto index = kept ? std::make_shared<const core::ClipIndex>(*kept->index, project_of(v))
                          : std::make_shared<const core::ClipIndex>(project_of(v));
        kept = StageState::KeptIndex{ProjectStamp::of(project_of(v), project_revision_of(v)), std::move(index), {}};
        ++stage_of(v).clip_indexes_built;
    }
    return kept->index;
}

void keep_clip_index(Vexel& v, std::shared_ptr<const core::ClipIndex> index) {
    if (index)
        stage_of(v).kept_index =
            StageState::KeptIndex{ProjectStamp::of(project_of(v), project_revision_of(v)), std::move(index), {}};
}

std::shared_ptr<const core::ClipIndex> current_clip_index(const Vexel& v) {
    // A small project's clips are walked as fast as its state is compared: it is read as it is.
    if (project_of(v).clips.size() <= ProjectStamp::whole_up_to) return nullptr;
    const auto& kept = stage_of(v).kept_index;
    if (kept && kept->stamp.matches(project_of(v), project_revision_of(v))) return kept->index;
    return nullptr;
}

DrawnWords drawn_timeline_words(const Vexel& v) {
    const auto work_out = [&v] {
        return DrawnWords{std::make_shared<const std::vector<core::TimelineWord>>(core::timeline_words(project_of(v))),
                          !build_mix_sources(v).empty()};
    };
    if (project_of(v).clips.size() <= ProjectStamp::whole_up_to) return work_out();
    (void)clip_index(v);
    StageState::KeptIndex& kept = *stage_of(v).kept_index;
    if (!kept.timeline_words) {
        DrawnWords made = work_out();
        kept.timeline_words = std::move(made.words);
        kept.heard = made.heard;
    }
    return {kept.timeline_words, kept.heard};
}

std::optional<core::Project> project_part(const Vexel& v, double from, double to) {
    if (project_of(v).clips.size() <= ProjectStamp::whole_up_to) return std::nullopt;
    // The clips as the project holds them now: one changed without an edit (its record is new, its
    // time the same) is read as it is, though the index still holds the record it was made with.
    std::vector<core::IndexedClip> current;
    for (const core::IndexedClip* c : clip_index(v)->meeting(from, to))
        if (const auto it = project_of(v).clips.find(c->clip().id()); it != project_of(v).clips.end())
            current.push_back(core::IndexedClip{c->start, c->end, c->duration, &*it});
    std::vector<const core::IndexedClip*> near;
    near.reserve(current.size());
    for (const core::IndexedClip& c : current) near.push_back(&c);
    return core::with_clips(project_of(v), near);
}

namespace stage_detail {

// The layers of a large project: those of the clips over a span about the playhead and the stage's
// picture time, from a little before to well after (playback's read-ahead included), so playing or
// scrubbing nearby builds no new list; its compound clips are opened up as the whole project's are.
SharedLayers window_layers(Vexel& v) {
    const double rate = std::max(std::abs(playback_of(v).playback_rate), 1.0);
    const double t = stage_picture_time(v);
    const double from = std::min(playback_of(v).playhead, t);
    const double to = std::max(playback_of(v).playhead, t) + 2.0 * rate;
    auto& kept = stage_of(v).window_layers;
    const auto same_records = [&](const std::vector<core::Clip>& clips) {
        return std::ranges::all_of(clips, [&](const core::Clip& c) {
            const auto it = project_of(v).clips.find(c.id());
            return it != project_of(v).clips.end() && it->second.shares_record_with(c);
        });
    };
    if (kept && kept->from <= from && to <= kept->to && kept->stamp.matches(project_of(v), project_revision_of(v)) &&
        same_records(kept->clips))
        return kept->layers;
    const double span_from = from - 10.0;
    const double span_to = to + 30.0;
    const core::Project part = *project_part(v, span_from, span_to);
    const core::FlatProject flat = core::flatten_compounds(part);
    auto layers = std::make_shared<const std::vector<media::LayerItem>>(media::build_layers(*flat));
    ++stage_of(v).layer_lists_built;
    const bool reads_files =
        std::ranges::any_of(*layers, [](const media::LayerItem& i) { return i.layer.cursor != nullptr; });
    if (reads_files) {
        kept.reset();
    } else {
        std::vector<core::Clip> clips;
        clips.reserve(part.clips.size());
        for (const auto& [id, c] : part.clips) clips.push_back(c);
        kept = StageState::WindowLayers{ProjectStamp::of(project_of(v), project_revision_of(v)), span_from, span_to,
                                        std::move(clips), layers};
    }
    return layers;
}

}  // namespace stage_detail

SharedLayers cached_layers(Vexel& v) {
    if (stage_of(v).layer_cache_on && stage_of(v).layer_cache) return stage_of(v).layer_cache;
    SharedLayers layers;
    if (project_of(v).clips.size() > ProjectStamp::whole_up_to) {
        stage_of(v).kept_layers.reset();
        layers = stage_detail::window_layers(v);
    } else if (stage_of(v).kept_layers && stage_of(v).kept_layers->project == project_of(v)) {
        stage_of(v).window_layers.reset();
        layers = stage_of(v).kept_layers->layers;
    } else {
        stage_of(v).window_layers.reset();
        const core::FlatProject flat = core::flatten_compounds(project_of(v));
        layers = std::make_shared<const std::vector<media::LayerItem>>(media::build_layers(*flat));
        ++stage_of(v).layer_lists_built;
        const bool reads_files =
            std::ranges::any_of(*layers, [](const media::LayerItem& i) { return i.layer.cursor != nullptr; });
        if (reads_files) stage_of(v).kept_layers.reset();
        else stage_of(v).kept_layers = StageState::KeptLayers{project_of(v), layers};
    }
    if (stage_of(v).layer_cache_on) stage_of(v).layer_cache = layers;
    return layers;
}

std::optional<std::string> stage_file_marks(Vexel& v) {
    const SharedLayers layers = cached_layers(v);
    if (!layers) return std::nullopt;
    const double t = playback_of(v).playhead;
    std::vector<std::string> missing, unreadable;
    std::set<std::string> looked;
    for (const media::LayerItem& item : *layers) {
        const media::Layer& layer = item.layer;
        if (layer.source_path.empty() || !(t >= layer.start && t < layer.start + layer.duration)) continue;
        if (!looked.insert(layer.source_path).second) continue;
        for (const auto& [id, asset] : project_of(v).assets) {
            if (asset.src != layer.source_path) continue;
            const std::optional<std::string_view> mark = file_mark(v, asset);
            if (mark == "Missing") missing.push_back(asset.name);
            else if (mark == "Unreadable") unreadable.push_back(asset.name);
            break;
        }
    }
    const auto joined = [](std::string_view mark, const std::vector<std::string>& names) {
        std::string text = std::string(mark) + ": ";
        for (std::size_t i = 0; i < names.size(); ++i) text += (i > 0 ? ", " : "") + names[i];
        return text;
    };
    std::string text;
    if (!missing.empty()) text = joined("Missing", missing);
    if (!unreadable.empty()) text += (text.empty() ? "" : " \u00b7 ") + joined("Unreadable", unreadable);
    if (text.empty()) return std::nullopt;
    return text;
}

void begin_render_pass(Vexel& v) {
    stage_of(v).layer_cache.reset();
    stage_of(v).layer_cache_on = true;
}

void end_render_pass(Vexel& v) {
    stage_of(v).layer_cache_on = false;
    stage_of(v).layer_cache.reset();
}

// ----- pictures -----

std::string layer_key(const media::LayerItem& item) {
    std::string key = item.clip_id;
    if (item.is_outgoing) key += ":out";
    if (item.is_fill) key += ":bg";
    return key;
}

bool layer_visible_at(const media::Layer& layer, double t) {
    if (!(layer.start <= t && t < layer.start + layer.duration)) return false;
    return media::transition_look_visible(media::transition_look_at(layer.transition, t));
}

namespace stage_detail {

// For each layer at `t`, the box the export fits its source into for a W × H frame, as the export
// plans it: the engine converts the same picture, so the stage shows the export's pixels one for one
// when its canvas is W × H device pixels. A still picture is sized as the export's still reader
// sizes it: the same box, never decoded smaller for a blur, never converted at its current scale.
media::PreviewConvertSizes convert_sizes_of_layers(std::span<const media::LayerItem> layers, double t, std::uint32_t W,
                                                   std::uint32_t H) {
    media::PreviewConvertSizes out;
    if (W < 2 || H < 2) return out;
    for (const media::LayerItem& item : layers) {
        const media::Layer& layer = item.layer;
        if (!layer_visible_at(layer, t)) continue;
        const std::uint32_t r = layer.still ? 1u : media::decode_reduction(layer, W);
        auto [bw, bh] = media::decode_box(layer, W, H);
        const int shift = std::countr_zero(r);
        bw >>= shift;
        bh >>= shift;
        if (bw < 3) bw = 2;
        if (bh < 3) bh = 2;
        media::PreviewConvertSize size{bw, bh, r, 1.0, false, W, H};
        const double big = media::clip_max_scale(layer);
        const media::Placement place = media::clip_placement_at(layer, t);
        if (big > 0.0 && big - 0.000001 > place.scale) size.scale_share = std::clamp(place.scale / big, 0.0, 1.0);
        if (auto p = media::layer_placement(layer, t, bw * r, bh * r, W, H, !layer.reversed && !layer.still))
            size.reduced = p->reduced;
        out.insert_or_assign(layer_key(item), size);
    }
    return out;
}

// The frame the engine's pictures are made for: the stage's size in device pixels, up to a 1080p
// frame. A larger stage (a big screen, the big preview) gets those and scales them, so a filled
// clip is not converted at several times 4K on every frame of playback.
std::pair<std::uint32_t, std::uint32_t> convert_canvas(const Vexel& v) {
    const auto [cw, ch] = preview_canvas_size(v);
    double device = static_cast<double>(stage_of(v).ui_scale_milli) / 1000.0;
    const double longest = std::max(static_cast<double>(cw), static_cast<double>(ch)) * device;
    if (longest > 1920.0) device *= 1920.0 / longest;
    const auto side = [device](float s) {
        const double x = std::round(static_cast<double>(s) * device);
        return x >= 2.0 && x < 65536.0 ? static_cast<std::uint32_t>(x) : 0u;
    };
    return {side(cw), side(ch)};
}

}  // namespace stage_detail

std::vector<media::PreviewLayer> wanted_pictures_of_layers(std::span<const media::LayerItem> layers, double t) {
    std::vector<media::PreviewLayer> out;
    for (const media::LayerItem& item : layers) {
        const media::Layer& layer = item.layer;
        if (!layer_visible_at(layer, t)) continue;
        media::PreviewLayer p;
        static_cast<media::LayerAt&>(p) = media::layer_at(layer, t);
        p.id = layer_key(item);
        // The stage keeps a person mask's coverage between its frames.
        p.keep_mask_state = true;
        out.push_back(std::move(p));
    }
    return out;
}

double stage_picture_time(const Vexel& v) {
    const auto index = current_clip_index(v);
    const double end = index ? index->duration() : core::duration(project_of(v));
    double playhead = playback_of(v).playhead;
    if (playback_of(v).playing && playback_of(v).with_sound && stage_of(v).picture_lead > 0.0) {
        // Playing with sound, the pictures are asked for the moment the sound will be at when they
        // arrive, and not for one a little before the last list sent (each play starts without a
        // lead): a step back, as the lead comes down, would send the decoder back to a key frame, as
        // slow as the seek is long. A playhead put back further is followed.
        const double ahead = playback_of(v).playhead + stage_of(v).picture_lead;
        const std::optional<double> sent =
            stage_of(v).engine ? stage_detail::pictures_position(v, stage_of(v).engine->last_layers()) : std::nullopt;
        playhead = sent && *sent > ahead && *sent - ahead <= picture_lead_hold ? *sent : ahead;
    }
    if (!(end > 0.0) || playhead < end - 1e-9) return playhead;
    // The end itself lies past every clip: the stage shows the last frame the export writes, at
    // its time. An end off the frame grid (a video that starts after its sound ends a little after
    // its last frame) has that frame nearer the end than one frame before it; a copy whose frames
    // sit on its own ticks shows the frame before there.
    const double fps = project_of(v).settings.fps == 0 ? 30.0 : static_cast<double>(project_of(v).settings.fps);
    const auto frames = media::export_total_frames(fps, end);
    return std::max(static_cast<double>(frames - 1) / fps, 0.0);
}

bool request_stage_pictures(Vexel& v) {
    if (!stage_of(v).engine) return false;
    media::PreviewEngine& engine = *stage_of(v).engine;
    std::vector<media::PreviewLayer> wanted;
    media::PreviewConvertSizes sizes;
    if (home_of(v).editor_open) {
        const SharedLayers layers = cached_layers(v);
        wanted = wanted_pictures_of_layers(*layers, stage_picture_time(v));
        const auto [cw, ch] = stage_detail::convert_canvas(v);
        sizes = stage_detail::convert_sizes_of_layers(*layers, stage_picture_time(v), cw, ch);
        // While a scope is shown the decoder measures the selected clip's own layer.
        if (stage_of(v).hooks.scopes_shown && stage_of(v).hooks.scopes_shown(v) && selection_of(v).selected_clip) {
            for (media::PreviewLayer& layer : wanted)
                if (layer.id == *selection_of(v).selected_clip) layer.scopes = true;
        }
    }
    // No picture to wait for: what waits for the first one goes now.
    if (wanted.empty()) release_timeline_pictures(v);
    const std::uint32_t quality =
        preview_quality_for(preview_canvas_size(v), static_cast<double>(stage_of(v).ui_scale_milli) / 1000.0);
    // A new quality forgets the last list, so the same list goes out again at the new size.
    if (engine.render_height() != quality) engine.set_render_height(quality);
    media::set_preview_convert_sizes(engine, std::move(sizes));
    // Playing forward at normal speed or slower, the decoder keeps the next pictures ready, so a
    // tick that comes late is answered at once. The first list after playback goes again without,
    // so a stopped stage shows the exact picture.
    const double rate = playback_of(v).playback_rate;
    const bool ahead = playback_of(v).playing && rate > 0.0 && rate <= 1.0;
    // Between two frames of the sources the list would bring back the pictures shown: nothing goes,
    // and the tick draws the playhead as an answer holding them would.
    if (ahead && engine.last_ahead() && !engine.shared()->restart.load() &&
        media::shown_pictures_stand(wanted, engine.last_layers(), stage_of(v).shown)) {
        ++stage_of(v).moments_held;
        return false;
    }
    const auto& last = engine.last_layers();
    const bool same = engine.last_ahead() == ahead && last.size() == wanted.size() &&
                      media::clips_render_equal(wanted, last, wanted.size());
    const bool sends = engine.shared()->restart.load() || !same;
    engine.send_layers(std::move(wanted), ahead);
    if (sends) ++stage_of(v).requests_sent;
    return sends;
}

bool take_preview_frame(Vexel& v, media::PreviewFrame frame) {
    if (!stage_of(v).engine) return false;
    // Each answer is a moment to retry the preview copies whose deletion had to wait (a decoder
    // held them); the queue is empty and the call free almost always.
    if (stage_of(v).copies) stage_of(v).copies->prune_queue();
    // A picture that would be shown well after its sound was heard looks out of step: it is left
    // out, and the stage keeps the one before until one that would be in time arrives. How late it
    // would be is how late it arrives and how long the window lately took to present a picture; the
    // lead learns from that, so the pictures are asked for early enough to be in time on screen.
    const std::optional<std::pair<double, double>> timing = stage_detail::moment_and_heard(v, frame);
    if (timing) {
        const double as_shown = timing->second - timing->first + stage_of(v).present_delay;
        stage_detail::learn_picture_lead(v, as_shown);
        const std::optional<double> on_screen = stage_of(v).shown.images.empty()
                                                    ? std::nullopt
                                                    : stage_detail::pictures_position(v, stage_of(v).shown.layers);
        const bool still = !on_screen || (timing->second - *on_screen > most_stage_still && timing->first > *on_screen);
        if (as_shown > picture_behind_sound_limit && !still) {
            tell_picture_behind_sound(as_shown, true);
            media::discard_preview_frame(stage_of(v).shown, std::move(frame),
                                         [&](const media::SharedRenderImage& p) { stage_detail::drop_picture(v, p); });
            return false;
        }
    }
    // Playing, or a late answer nearer the pointer: shown although not drawn for the last list.
    const bool any = playback_of(v).playing || stage_detail::late_answer_nearer(v, frame);
    const bool shown =
        media::accept_preview_frame(stage_of(v).shown, std::move(frame), stage_of(v).engine->last_layers(), any,
                                    [&](const media::SharedRenderImage& p) { stage_detail::drop_picture(v, p); });
    if (shown) stage_of(v).picture_to_present = {stage_detail::source_frames_key(stage_of(v).shown), timing};
    return shown;
}

bool drain_preview_frames(Vexel& v) {
    if (!stage_of(v).engine) return false;
    bool shown = false;
    while (auto frame = stage_of(v).engine->frames().try_recv())
        shown = take_preview_frame(v, std::move(*frame)) || shown;
    return shown;
}

void stage_frame_presented(Vexel& v) {
    const std::optional<StageState::PictureToPresent> presented = std::exchange(stage_of(v).picture_to_present, {});
    if (!presented) return;
    // What waited for the first picture starts once it is on screen: started when the picture came, it
    // shared the cores with the frame that shows it.
    release_timeline_pictures(v);
    if (services_of(v).picture_shown) services_of(v).picture_shown(presented->source_frames);
    if (!presented->moment_and_heard) return;
    const std::optional<double> heard = stage_detail::sound_heard(v);
    if (!heard) return;
    const auto [moment, heard_on_arrival] = *presented->moment_and_heard;
    stage_detail::learn_present_delay(v, *heard - heard_on_arrival);
    tell_picture_behind_sound(*heard - moment, false);
}

void preview_copy_finished(Vexel& v) {
    if (stage_of(v).engine) stage_of(v).engine->clear_last_layers();
}

namespace stage_detail {

using ReadyImages = std::vector<std::pair<std::uint64_t, gui::Image>>;

// A new picture and the box its layer's picture was last painted into, if it was.
struct FreshPicture {
    media::SharedRenderImage picture;
    std::optional<gui::DeviceBox> box;
};

// The stage's image of a picture: a video picture's bytes are shown where they are, not copied.
gui::Image image_of_picture(const media::SharedRenderImage& p) {
    return gui::Image::from_shared_bgra({p->width(), p->height(), p->pixels()}, p);
}

// The pictures made ready for painting on a worker, by picture id: images of them and, where the
// stage showed the same layer before, scaled to the box it was painted into, so the UI thread
// paints them by a plain copy.
gui::Task<ReadyImages> ready_for_painting(gui::App& app, std::vector<FreshPicture> pictures) {
    return app.background().spawn([pictures = std::move(pictures)] {
        ReadyImages out;
        try {
            for (const FreshPicture& f : pictures) {
                gui::Image image = image_of_picture(f.picture);
                if (f.box) (void)gui::prepare_image(image, *f.box);
                out.emplace_back(f.picture->id(), std::move(image));
            }
        } catch (...) {
            // Out of memory: the rest are made when painted.
            log_caught_failure("preparing the stage's pictures hit a problem");
        }
        return out;
    });
}

// The first drawn layer of `id` that holds a picture: a layer that could not be drawn never matches.
const media::LayerImage* find_layer_of_clip(std::span<const media::LayerImage> drawn, std::string_view id) {
    const auto it = std::ranges::find_if(drawn, [&](const media::LayerImage& l) { return l.id == id && l.image; });
    return it == drawn.end() ? nullptr : &*it;
}

// The box the shown picture of layer `id` was last painted into.
std::optional<gui::DeviceBox> shown_layer_box(const Vexel& v, std::string_view id) {
    const media::LayerImage* shown = find_layer_of_clip(stage_of(v).shown.images, id);
    if (shown == nullptr) return std::nullopt;
    const auto it = stage_of(v).images.find(shown->image->id());
    if (it == stage_of(v).images.end()) return std::nullopt;
    return gui::last_painted_box(it->second);
}

// What the stage paints from the shown frame: whether there is one, and each layer's picture and sizes.
struct ShownPicture {
    std::string id;
    std::uint64_t image = 0;  // by id: an address may be reused once the old picture is gone
    float drawn_width = 0.0f, drawn_height = 0.0f, turned_width = 0.0f, turned_height = 0.0f;
    std::shared_ptr<const media::Scopes> scopes;  // held, so its address stays its own
    bool operator==(const ShownPicture&) const = default;
};
struct ShownLook {
    bool layers = false;
    std::vector<ShownPicture> pictures;
    bool operator==(const ShownLook&) const = default;
};

ShownLook shown_look(const media::PreviewShownState& shown) {
    ShownLook out{!shown.layers.empty(), {}};
    for (const media::LayerImage& l : shown.images)
        out.pictures.push_back({l.id, l.image ? l.image->id() : 0, l.drawn_width, l.drawn_height, l.turned_width,
                                l.turned_height, l.scopes});
    return out;
}

// While pictures keep coming, the playhead and the timeline under it move with them: an answer
// that holds the picture already shown draws a moved playhead only once a picture's time has passed
// since the window was last drawn (a still, a gap or a late decoder), so playback costs one window
// frame per picture rather than one per tick. A little under the frame's time, so a picture that
// comes a little early or late does not hold the playhead back by a whole picture.
gui::Duration playhead_wait(const Vexel& v) {
    const double fps = project_of(v).settings.fps == 0 ? 30.0 : static_cast<double>(project_of(v).settings.fps);
    return std::chrono::duration_cast<gui::Duration>(std::chrono::duration<double>(0.9 / fps));
}

}  // namespace stage_detail

bool playhead_draw_due(const Vexel& v, gui::Instant now) {
    if (!playback_of(v).playing || stage_of(v).playhead_drawn == playhead_look(v)) return false;
    return !stage_of(v).playhead_drawn_at || now - *stage_of(v).playhead_drawn_at >= stage_detail::playhead_wait(v);
}

void note_playhead_drawn(Vexel& v, gui::Instant now) {
    stage_of(v).playhead_drawn = playhead_look(v);
    stage_of(v).playhead_drawn_at = now;
}

namespace stage_detail {

gui::Task<void> preview_loop(gui::WeakEntity<Vexel> view, gui::App& app, base::Receiver<media::PreviewFrame> frames) {
    // A playback tick that asked for a picture leaves the drawing of its playhead to the answer.
    for (;;) {
        std::optional<media::PreviewFrame> frame = co_await gui::receive(frames);
        if (!frame) co_return;
        // Frames that queued meanwhile are taken in the same update, before the newest: only the
        // newest is painted, so only its pictures are made ready.
        std::vector<media::PreviewFrame> older;
        while (auto next = frames.try_recv()) older.push_back(std::exchange(*frame, std::move(*next)));
        // New pictures are made ready for painting (premultiplied, scaled) on a worker: a full-size
        // picture took milliseconds of every playback frame on the UI thread.
        // Only read here: a notify would draw the window once more for nothing.
        std::vector<FreshPicture> fresh;
        {
            const std::optional<gui::Entity<Vexel>> entity = view.upgrade();
            if (!entity) co_return;
            const Vexel& v = entity->read(app);
            for (const media::LayerImage& l : frame->images)
                if (l.image && !stage_of(v).images.contains(l.image->id()))
                    fresh.push_back({l.image, shown_layer_box(v, l.id)});
        }
        ReadyImages ready;
        if (!fresh.empty()) {
            ready = co_await ready_for_painting(app, std::move(fresh));
        }
        const bool alive = view.update(app, [&](Vexel& v, gui::Context<Vexel>& cx) {
            const ShownLook before = shown_look(stage_of(v).shown);
            for (auto& [id, image] : ready) stage_of(v).images.emplace(id, std::move(image));
            for (media::PreviewFrame& o : older) (void)take_preview_frame(v, std::move(o));
            (void)take_preview_frame(v, std::move(*frame));
            // An answer may hold the pictures already shown (a still, a gap, a list changed in what
            // the picture does not show): drawing the window again shows nothing new unless the
            // playhead moved.
            const gui::Instant now = app.foreground().now();
            const bool picture = shown_look(stage_of(v).shown) != before;
            if (picture || playhead_draw_due(v, now)) {
                note_playhead_drawn(v, now);
                redraw_for_playback(v, cx);
            }
        });
        if (!alive) co_return;
    }
}

}  // namespace stage_detail

namespace {
std::atomic<bool (*)(Vexel&)> playback_parts_redraw{nullptr};
}  // namespace

void set_playback_parts_redraw(bool (*redraw)(Vexel&)) { playback_parts_redraw.store(redraw); }

void redraw_for_playback(Vexel& v, gui::Context<Vexel>& cx) {
    const auto redraw = playback_parts_redraw.load();
    if (!redraw || !redraw(v)) cx.notify();
}

void start_preview_loop(Vexel& v) {
    if (!stage_of(v).engine || services_of(v).app == nullptr) return;
    services_of(v)
        .app->foreground()
        .spawn(stage_detail::preview_loop(services_of(v).self, *services_of(v).app, stage_of(v).engine->frames()))
        .detach();
}

void start_stage_services(Vexel& v, media::SharedCopyMap ready_copies) {
    if (!stage_of(v).engine) {
        if (!ready_copies) ready_copies = std::make_shared<media::PreviewCopyMap>();
        stage_of(v).engine =
            std::make_shared<media::PreviewEngine>(media::start_preview_decoder(std::move(ready_copies)));
        start_preview_loop(v);
    }
    if (!playback_of(v).sound) attach_playback_sound(v, mixer_sound(media::start_audio_mixer()));
}

gui::Image stage_image(Vexel& v, const media::SharedRenderImage& picture) {
    if (!picture) return {};
    auto it = stage_of(v).images.find(picture->id());
    if (it != stage_of(v).images.end()) return it->second;
    gui::Image image = stage_detail::image_of_picture(picture);
    stage_of(v).images.emplace(picture->id(), image);
    return image;
}

// ----- boxes and pieces -----

std::vector<std::optional<std::size_t>> pair_layer_pictures(std::span<const std::string> layer_keys,
                                                            std::span<const std::string> picture_keys) {
    const bool same_count = layer_keys.size() == picture_keys.size();
    auto find = [&](std::string_view key) -> std::optional<std::size_t> {
        for (std::size_t j = 0; j < picture_keys.size(); ++j)
            if (picture_keys[j] == key) return j;
        return std::nullopt;
    };
    std::vector<std::optional<std::size_t>> out;
    for (std::size_t i = 0; i < layer_keys.size(); ++i) {
        std::optional<std::size_t> j = find(layer_keys[i]);
        if (!j) {
            if (const auto at = layer_keys[i].find(":out"); at != std::string::npos) {
                std::string shorter = layer_keys[i];
                shorter.erase(at, 4);
                j = find(shorter);
            }
        }
        // Keys that match nothing fall back on position only when the counts agree.
        if (!j && same_count && i < picture_keys.size()) j = i;
        out.push_back(j);
    }
    return out;
}

std::vector<LayerBox> layer_boxes_at_playhead(Vexel& v) {
    std::vector<LayerBox> boxes;
    const auto& pictures = stage_of(v).shown.images;
    if (stage_of(v).shown.layers.empty()) return boxes;
    // The time the pictures were asked for: at End, past every clip, that of the last frame.
    double t = stage_picture_time(v);
    const SharedLayers layers = cached_layers(v);
    std::vector<const media::LayerItem*> visible;
    for (const auto& item : *layers)
        if (layer_visible_at(item.layer, t)) visible.push_back(&item);
    const auto [fw_px, fh_px] = project_of(v).settings.aspect.frame_size();
    const float fw = static_cast<float>(std::max<std::uint32_t>(fw_px, 1));
    const float fh = static_cast<float>(std::max<std::uint32_t>(fh_px, 1));
    const auto [W, H] = preview_canvas_size(v);
    std::vector<std::string> visible_keys;
    for (const auto* item : visible) visible_keys.push_back(layer_key(*item));
    std::vector<std::string> picture_keys;
    for (const auto& p : pictures) picture_keys.push_back(p.id);
    std::vector<std::optional<std::size_t>> pairs = pair_layer_pictures(visible_keys, picture_keys);
    // Right after a jump to other clips (another source, which the engine may take a while to open),
    // the pictures shown are still those of the clips left. Where they leave a clip at the playhead
    // without a picture, the stage keeps showing them as their own clips lay at the time they were
    // asked for, until the pictures of the new clips come: the last picture stays, never black.
    const bool drawn_for_others = std::ranges::none_of(visible_keys, [&](const std::string& key) {
        return std::ranges::any_of(stage_of(v).shown.layers, [&](const media::PreviewLayer& l) { return l.id == key; });
    });
    if (drawn_for_others && !pictures.empty() && std::ranges::any_of(pairs, [](const auto& j) { return !j; })) {
        if (const std::optional<double> asked = stage_detail::pictures_position(v, stage_of(v).shown.layers)) {
            std::vector<const media::LayerItem*> left;
            std::vector<std::string> left_keys;
            for (const auto& item : *layers) {
                std::string key = layer_key(item);
                if (std::ranges::find(picture_keys, key) == picture_keys.end()) continue;
                left.push_back(&item);
                left_keys.push_back(std::move(key));
            }
            if (!left.empty()) {
                t = *asked;
                visible = std::move(left);
                visible_keys = std::move(left_keys);
                pairs = pair_layer_pictures(visible_keys, picture_keys);
            }
        }
    }
    std::vector<std::string> keys;
    // The pictures the engine made at the export's sizes for this canvas.
    const auto [canvas_w, canvas_h] = stage_detail::convert_canvas(v);
    const media::PreviewConvertSizes sizes = stage_detail::convert_sizes_of_layers(*layers, t, canvas_w, canvas_h);
    for (std::size_t i = 0; i < visible.size(); ++i) {
        const media::LayerItem& item = *visible[i];
        const std::string& key = visible_keys[i];
        const media::LayerImage* picture = pairs[i] ? &pictures[*pairs[i]] : nullptr;
        if (picture == nullptr || !picture->image) continue;

        const media::Layer& layer = item.layer;
        const media::TransitionLook look = media::transition_look_at(layer.transition, t);
        const media::LayerPlaceAt place = media::layer_place(layer, t, media::clip_placement_at(layer, t), look, W, H);
        LayerBox box;
        box.image = stage_image(v, picture->image);
        box.drawn_size = {picture->drawn_width, picture->drawn_height};
        box.turned_size = {picture->turned_width, picture->turned_height};
        const float tw =
            picture->turned_width > 0.0f ? picture->turned_width : static_cast<float>(picture->image->width());
        const float th =
            picture->turned_height > 0.0f ? picture->turned_height : static_cast<float>(picture->image->height());
        // The picture is fitted into the frame before it turns, as the export fits it: a turning
        // picture keeps its size and its corners reach past the frame.
        const float dw = picture->drawn_width > 0.0f ? picture->drawn_width : tw;
        const float dh = picture->drawn_height > 0.0f ? picture->drawn_height : th;
        float fit = std::min(fw / std::max(dw, 1.0f), fh / std::max(dh, 1.0f));
        // A picture the engine made at the export's size keeps that size, as the export places
        // it unscaled: its sides are rounded to whole (even) pixels and may reach a pixel past the
        // frame (a crop's picture), where fitting it again would resample it.
        if (const auto sized = sizes.find(key); sized != sizes.end() && canvas_w > 0) {
            const double at =
                sized->second.reduced ? media::clip_placement_at(layer, t).scale : media::clip_max_scale(layer);
            const float own = static_cast<float>(static_cast<double>(fw) / canvas_w / std::max(at, 1e-6));
            // Device pixels between the two boxes: within two, the engine's picture is the export's.
            if (std::abs(own - fit) * std::max(dw, dh) * static_cast<float>(canvas_w) / fw <= 2.0f) fit = own;
        }
        box.fit_size = {tw * fit, th * fit};
        box.cover_scale = std::max(fw / std::max(box.fit_size[0], 1e-3f), fh / std::max(box.fit_size[1], 1e-3f));
        box.x = place.x;
        box.y = place.y;
        box.scale = place.scale;
        box.opacity = place.opacity;
        box.width = fw * static_cast<float>(box.scale);
        box.bar_amount = place.bars;
        box.bar_kind = place.bars_ratio;
        box.blend = static_cast<std::uint8_t>(place.blend);
        box.source = picture->image;
        box.motion_blur = place.motion_blur;
        // A straight wipe shows only its window of the picture, cut on the frame as the export cuts it.
        const media::WipeWindow wipe = media::wipe_window(look);
        const media::RevealRect reveal =
            media::reveal_on_canvas({wipe.left, wipe.top, wipe.right, wipe.bottom}, box.x, box.y,
                                    box.fit_size[0] * box.scale / fw, box.fit_size[1] * box.scale / fh);
        box.regions.push_back({reveal.left, reveal.top, reveal.right, reveal.bottom});
        box.y += place.bars_shift;
        keys.push_back(key);
        boxes.push_back(std::move(box));
    }
    // A blurred fill right under its clip is hidden when the unturned clip covers the whole frame.
    for (std::size_t k = 0; k + 1 < boxes.size(); ++k) {
        if (keys[k] != keys[k + 1] + ":bg") continue;
        const LayerBox& clip = boxes[k + 1];
        const bool unturned = std::abs(clip.drawn_size[0] - clip.turned_size[0]) < 0.5f &&
                              std::abs(clip.drawn_size[1] - clip.turned_size[1]) < 0.5f;
        if (unturned && clip.scale >= clip.cover_scale - 0.0001 && boxes[k].cover_scale > 1.0) boxes[k].covered = true;
    }
    return boxes;
}

std::vector<PicturePiece> blend_preview_pieces(Vexel& v, const std::vector<LayerBox>& boxes) {
    const auto [fw_px, fh_px] = project_of(v).settings.aspect.frame_size();
    std::vector<PicturePiece> pieces;
    for (const LayerBox& box : boxes) {
        if (box.covered) continue;
        PicturePiece p;
        p.bar_amount = box.bar_amount;
        p.bar_kind = box.bar_kind;
        p.image = box.image;
        p.frame_size = {static_cast<float>(fw_px), static_cast<float>(fh_px)};
        p.image_size = box.fit_size;
        p.centre = {box.x, box.y};
        p.scale = box.scale;
        p.opacity = box.opacity;
        p.region = box.regions.empty() ? std::array<float, 4>{0.0f, 0.0f, 1.0f, 1.0f} : box.regions.front();
        p.blend = box.blend;
        p.motion_blur = box.motion_blur;
        p.source = box.source;
        pieces.push_back(std::move(p));
    }
    return blend_preview(v, std::move(pieces));
}

namespace blend_detail {

std::shared_ptr<const media::BgraFrame> frame_of(const media::SharedRenderImage& image) {
    auto frame = std::make_shared<media::BgraFrame>();
    if (!image) return frame;
    frame->width = image->width();
    frame->height = image->height();
    const auto pixels = image->pixels();
    if (pixels.size() < frame->expected_size()) {
        frame->width = frame->height = 0;
        return frame;
    }
    frame->data.assign(pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(frame->expected_size()));
    return frame;
}

}  // namespace blend_detail

std::pair<std::uint32_t, std::uint32_t> blend_preview_size(std::pair<float, float> canvas, float scale) {
    const auto [cw, ch] = canvas;
    const double longest = std::max<double>(cw, ch);
    const double s = std::clamp(longest * scale, 540.0, 960.0) / longest;
    const auto side = [](double x) {
        const double r = std::round(x);
        if (!(r >= 2.0)) return 2u;
        return r >= 4294967295.0 ? 4294967295u : static_cast<std::uint32_t>(r);
    };
    return {side(cw * s), side(ch * s)};
}

std::vector<PicturePiece> blend_preview(Vexel& v, std::vector<PicturePiece> pieces) {
    const bool needed =
        std::ranges::any_of(pieces, [](const PicturePiece& p) { return p.blend != 0 || !p.motion_blur.empty(); });
    if (!needed) return pieces;
    const std::pair<float, float> canvas = preview_canvas_size(v);
    const auto [w, h] = blend_preview_size(canvas, frame_of(v).ui_scale);
    std::vector<media::CanvasLayer> layers;
    for (const PicturePiece& p : pieces) {
        media::CanvasLayer l;
        l.bars = p.bar_amount;
        l.bars_ratio = p.bar_kind;
        l.fit_size = p.frame_size;
        l.box_size = p.image_size;
        l.region = p.region;
        l.centre = p.centre;
        l.scale = p.scale;
        l.opacity = p.opacity;
        l.blend = p.blend;
        l.motion_blur = p.motion_blur;
        layers.push_back(std::move(l));
    }
    std::vector<media::BlendDrawItem> items = media::blend_draw_items(layers, canvas.first, canvas.second);
    stage_detail::KeyHash key;
    key.value(w);
    key.value(h);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const media::BlendDrawItem& item = items[i];
        key.value(pieces[i].source ? pieces[i].source->id() : std::uint64_t{0});
        for (const float f : item.rect) key.value(f);
        key.value(item.opacity);
        key.value(item.bars);
        key.value(static_cast<std::uint8_t>(item.bars_ratio));
        key.value(std::uint8_t{0xFF});
        key.value(static_cast<std::uint64_t>(item.blend));
        key.value(item.motion_blur.size());
        for (const auto& [dx, dy] : item.motion_blur) {
            key.value(dx);
            key.value(dy);
        }
        key.value(std::size_t{4});
        for (const float f : item.region) key.value(f);
    }
    BlendCache& cache = blend_cache_of(v);
    if (!(cache.image && cache.key == key.h)) {
        for (std::size_t i = 0; i < items.size(); ++i) items[i].image = blend_detail::frame_of(pieces[i].source);
        media::BgraFrame frame = media::compose_blend_preview(items, canvas.first, canvas.second, w, h);
        gui::Image image = gui::Image::from_bgra({frame.width, frame.height, frame.data});
        if (cache.image) cache.retired_images.push_back(std::move(*cache.image));
        cache.image = std::move(image);
        cache.key = key.h;
        ++cache.compositions;
    }
    PicturePiece one;
    one.image = *cache.image;
    one.frame_size = {static_cast<float>(w), static_cast<float>(h)};
    one.image_size = one.frame_size;
    return {std::move(one)};
}

void toggle_big_preview(Vexel& v) { frame_of(v).big_preview = !frame_of(v).big_preview; }

bool on_preview_copy_progress(Vexel& v, const std::filesystem::path& path, double progress) {
    auto& rows = stage_of(v).preview_copy_progress;
    if (progress < 0.0) {
        set_status_str(v, disk_full_copy_text);
        return false;
    }
    if (progress >= 1.0) {
        std::erase_if(rows, [&](const PreviewCopyProgress& r) { return media::path_eq(r.path, path); });
        preview_copy_finished(v);
        return true;
    }
    const auto percent = [](double p) -> std::int64_t {
        if (std::isnan(p)) return 0;
        return static_cast<std::int64_t>(std::clamp(p * 100.0, -2147483648.0, 2147483647.0));
    };
    for (PreviewCopyProgress& r : rows) {
        if (!media::path_eq(r.path, path)) continue;
        if (percent(r.progress) == percent(progress)) return false;
        r.progress = progress;
        return true;
    }
    rows.push_back({path.string(), progress});
    return true;
}

void update_output_peaks(Vexel& v, std::pair<float, float> read) {
    auto& held = stage_of(v).output_peaks;
    if (!playback_of(v).playing) {
        held = {0.0f, 0.0f};
        return;
    }
    auto hold = [](float now, float before) {
        if (std::isnan(before)) return now;
        return std::max(now, before * 0.82f);
    };
    held.first = hold(read.first, held.first);
    held.second = hold(read.second, held.second);
    if (std::max(held.first, held.second) >= clipped_level) stage_of(v).output_clipped = true;
}

void stage_prelude(Vexel& v, float window_scale) {
    const float milli = std::round(window_scale * 1000.0f);
    stage_of(v).ui_scale_milli = milli > 0.0f && milli < 1.0e6f ? static_cast<std::uint32_t>(milli) : 1000u;
    std::pair<float, float> levels{0.0f, 0.0f};
    if (playback_of(v).sound) levels = playback_of(v).sound->take_levels();
    update_output_peaks(v, levels);
    (void)request_stage_pictures(v);
    // A project changed (a file pointed elsewhere, an undo) has its files read again beside the window.
    refresh_media_reading(v);
    // Sources about to start are opened ahead, so playback does not wait at a cut.
    if (stage_of(v).engine && home_of(v).editor_open)
        stage_of(v).engine->send_prefetch(
            media::preview_prefetch_list(*cached_layers(v), playback_of(v).playhead, playback_of(v).playback_rate));
}

std::shared_ptr<const media::Scopes> shown_scopes(const Vexel& v) {
    for (const media::LayerImage& image : stage_of(v).shown.images)
        if (image.scopes) return image.scopes;
    return nullptr;
}

std::optional<BusyJob> busy_label(const Vexel& v) {
    for (const BusySource& source : stage_of(v).hooks.busy)
        if (source.label)
            if (std::optional<BusyJob> job = source.label(v)) return job;
    return std::nullopt;
}

bool stop_busy_job(Vexel& v, std::uint8_t kind) {
    for (const BusySource& source : stage_of(v).hooks.busy)
        if (source.stop)
            if (const std::optional<bool> told = source.stop(v, kind)) return *told;
    return false;
}

}  // namespace app
