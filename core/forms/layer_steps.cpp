/*
 * Works out from the project and a clip how a picture sits in the frame, and runs a few
 * bookkeeping steps beside that. fill_frame_scale and quarter_turn_fit_scale share one
 * measurement, fitted(), which crops the picture and fits it unturned; the refit, framing and
 * blurred-fill checks build on the fill scale. project_cursor_overlay keeps its results in a
 * process-wide cache checked against the file's time. The clean-up functions share a process-wide
 * set of paths: CleaningClaim::claim puts a source in, and release_cleaning_source, which a held
 * claim runs when it is dropped, takes it out.
 */
#include "core/forms/layer_steps.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <system_error>
#include <utility>

#include "core/forms/settings_docs.hpp"
#include "core/look_keys.hpp"
#include "core/motion/cursor_track.hpp"
#include "core/motion/focus.hpp"
#include "core/motion/keyframes.hpp"

namespace core {

namespace layer_detail {

// The pointer leads into project.assets, so it is good only as long as that entry stays in place.
const Asset* asset_of(const Project& project, const MediaClip& clip) {
    auto it = project.assets.find(clip.asset_id);
    return it == project.assets.end() ? nullptr : &it->second;
}

// The part of a side left after cropping both ends. Crops that meet or overlap still leave 2 %:
// 0.6 and 0.5 give -0.1, held to 0.02, so later divisions by the cropped size do not meet a zero
// from the crop.
double visible(double a, double b) { return std::clamp(1.0 - a - b, 0.02, 1.0); }

// Rotation folded into 0..360.
double folded_degrees(double r) {
    // fmod keeps the sign of its first argument, so -90 stays -90 here and becomes 270 below.
    double m = std::fmod(r, 360.0);
    if (m < 0) m += 360.0;
    return m;
}

// The cropped picture's size and its fit factor into the frame; none without a known size.
struct Fitted {
    double cw = 0.0, ch = 0.0;  // cropped picture, in picture pixels
    double fw = 0.0, fh = 0.0;  // fitted, in frame pixels
    double frame_w = 0.0, frame_h = 0.0;
};

// The smaller (or larger) of two values, taking the other when one is not a number.
double smaller(double a, double b) { return std::isnan(a) ? b : std::isnan(b) ? a : std::min(a, b); }
double larger(double a, double b) { return std::isnan(a) ? b : std::isnan(b) ? a : std::max(a, b); }

std::optional<Fitted> fitted(const Project& project, const MediaClip& clip) {
    const Asset* asset = asset_of(project, clip);
    // A side of 0 counts as unknown, because the fit below divides by both sides.
    if (!asset || !asset->width || !asset->height || *asset->width == 0 || *asset->height == 0) return std::nullopt;
    const auto [w, h] = project.settings.aspect.frame_size();
    if (w == 0 || h == 0) return std::nullopt;
    Fitted f;
    f.frame_w = w;
    f.frame_h = h;
    f.cw = *asset->width * visible(clip.crop.left, clip.crop.right);
    f.ch = *asset->height * visible(clip.crop.top, clip.crop.bottom);
    // The tighter side decides. A 1920x1080 picture in a 1080x1920 frame gives min(0.5625, 1.78) =
    // 0.5625, so it is fitted to 1080 x 607.5.
    const double fit = smaller(f.frame_w / f.cw, f.frame_h / f.ch);
    f.fw = fit * f.cw;
    f.fh = fit * f.ch;
    return f;
}

bool below(double v, double limit) { return !(v >= limit); }  // NaN counts as below

}  // namespace layer_detail

bool is_quarter_turned(double rotation) {
    // A half turn swaps no sides, so folding into 0..180 is enough: 270 and -90 both come out as
    // 90.
    double r = std::fmod(rotation, 180.0);
    if (r < 0) r += 180.0;
    return std::fabs(r - 90.0) < 0.5;
}

double fill_frame_scale(const Project& project, const MediaClip& clip) {
    const auto f = layer_detail::fitted(project, clip);
    if (!f) return 1.0;
    // Turned, the fitted picture stands fh across and fw down.
    if (is_quarter_turned(clip.transform.rotation)) return layer_detail::larger(f->frame_w / f->fh, f->frame_h / f->fw);
    return layer_detail::larger(f->frame_w / f->fw, f->frame_h / f->fh);
}

double quarter_turn_fit_scale(const Project& project, const MediaClip& clip) {
    if (!is_quarter_turned(clip.transform.rotation)) return 1.0;
    const auto f = layer_detail::fitted(project, clip);
    if (!f) return 1.0;
    // Same sides as the turned case of fill_frame_scale, but the smaller ratio, so that neither
    // side sticks out of the frame.
    return layer_detail::smaller(f->frame_h / f->fw, f->frame_w / f->fh);
}

std::optional<double> blur_fill_scale(const Project& project, const MediaClip& clip, double frame_aspect) {
    const Asset* asset = layer_detail::asset_of(project, clip);
    if (!asset || asset->kind == AssetKind::Audio) return std::nullopt;
    if (!asset->width || !asset->height) return std::nullopt;
    const double a = *asset->width * layer_detail::visible(clip.crop.left, clip.crop.right) /
                     (*asset->height * layer_detail::visible(clip.crop.top, clip.crop.bottom));
    // A comparison with NaN (a picture of no size, an aspect that is no number) is false and falls to
    // 0.6, so the scale is always a number.
    if (frame_aspect <= a) return std::min(0.6 * a / frame_aspect, 1.0);
    return 0.6;
}

namespace layer_detail {

// Decides whether a clip's present scale means "fills the frame". When fill is about 1, fitted and
// filling look the same at scale 1, so the scale alone cannot tell and the stored mark decides. A
// clip with the blurred fill switched on does not count.
bool counts_as_filling(const MediaClip& clip, double fill) {
    const JsonValue* blur = clip.extra.find(core::look_key::blur_fill);
    const bool blurred = blur && blur->is_bool() && blur->as_bool();
    return !blurred && clip.transform.scale >= 0.999 * fill &&
           (fill > 1.001 || clip.extra.contains(core::look_key::fills_frame));
}

}  // namespace layer_detail

void refit_scale_after_crop(const Project& project, MediaClip& after, const MediaClip& before) {
    // Both scales are measured on the clip before the change, since its old scale only has a
    // meaning against the old crop.
    const double fill = fill_frame_scale(project, before);
    const double fit = quarter_turn_fit_scale(project, before);
    const double s = before.transform.scale;
    if (layer_detail::counts_as_filling(before, fill)) {
        // Keeps the zoom relative to the fill scale: a scale of 1.8 over a fill of 1.5 is 1.2
        // times, so a new fill of 1.2 gives 1.44.
        after.transform.scale = s * fill_frame_scale(project, after) / fill;
        after.extra.insert(core::look_key::fills_frame, JsonValue(true));
    } else if (std::fabs(s - fit) < 0.001) {
        after.transform.scale = quarter_turn_fit_scale(project, after);
        after.extra.remove(core::look_key::fills_frame);
    }
}

bool auto_frame_intact(const Project& project, const MediaClip& clip) {
    const Transform& t = clip.transform;
    // Position has a small tolerance but rotation has none: even a full turn of 360 counts as
    // changed.
    const bool centred = std::fabs(t.x - 0.5) < 0.001 && std::fabs(t.y - 0.5) < 0.001 && t.rotation == 0.0;
    const bool still = !has_keyframes(clip, "x") && !has_keyframes(clip, "scale");
    const JsonValue* mode = clip.extra.find("autoFrame");
    if (!mode || !mode->is_string()) return false;
    const JsonValue* blur = clip.extra.find(core::look_key::blur_fill);
    const bool blurred = blur && blur->is_bool() && blur->as_bool();
    // The two modes exclude each other through the blurred flag: "blur" needs it on with the
    // picture at its fitted scale of 1, while "fill" needs it off and the fill mark present.
    if (mode->as_string() == "blur") return blurred && centred && std::fabs(t.scale - 1.0) < 0.001 && still;
    if (mode->as_string() == "fill") {
        if (blurred) return false;
        return clip.extra.contains(core::look_key::fills_frame) && centred &&
               std::fabs(t.scale - fill_frame_scale(project, clip)) < 0.001 && still;
    }
    return false;
}

// Samples the keyed placement over the clip's length and stops as soon as it has seen both a
// covered and an uncovered moment.
bool needs_auto_blur_fill(const Project& project, const MediaClip& clip) {
    if (!has_transform_keyframes(clip)) return false;
    const double duration = clip.duration;
    double steps = std::ceil(duration / 0.1);
    if (!(steps > 0)) steps = 0;  // negative or not a number
    // Held to the range before the cast, so a huge length cannot overflow the int. 10 s gives 100
    // steps, 0.1 s gives 2, and 60 s gives 400 steps of 0.15 s.
    const int n = static_cast<int>(std::clamp(steps, 2.0, 400.0));
    if (project.assets.empty()) return false;

    const Asset* asset = layer_detail::asset_of(project, clip);
    const bool size_known = asset && asset->width && asset->height && *asset->height != 0;
    const auto [fw, fh] = project.settings.aspect.frame_size();
    const double s = fill_frame_scale(project, clip);
    const double u = size_known ? static_cast<double>(*asset->width) / *asset->height : 0.0;
    const double x_ratio = fh == 0 ? 0.0 : static_cast<double>(fw) / fh;

    bool any_covered = false;
    bool any_uncovered = false;
    for (int i = 0; i <= n; ++i) {
        // Dividing by n puts the first sample at 0 and the last at the clip's end.
        const double t = i * duration / n;
        // Without a known picture size each sample stays covered, so the two flags never both
        // become true and the answer is false.
        bool covered = true;
        if (size_known) {
            const Transform tr = transform_at(clip, t);
            // hc and vc tell how many times the picture spans the frame across and down. The side
            // that touches the frame at scale 1 spans it tr.scale times, the other side only
            // tr.scale / s times.
            const double hc = u > x_ratio ? tr.scale : tr.scale / s;
            const double vc = u > x_ratio ? tr.scale / s : tr.scale;
            const double r = layer_detail::folded_degrees(tr.rotation);
            // Distance to the nearest full turn, so 359.8 is as good as 0.2. The negated test
            // makes a rotation that is not a number count as uncovered.
            if (!(std::min(r, 360.0 - r) <= 0.5)) {
                covered = false;
            } else if (layer_detail::below(vc, 0.999) || layer_detail::below(hc, 0.999) ||
                       layer_detail::below(tr.opacity, 0.999)) {
                covered = false;
            } else {
                // The picture may move off centre by half of what it has to spare: with hc = 1.2
                // that is 0.1, so x may run from 0.4 to 0.6, plus a small tolerance.
                covered = std::fabs(tr.x - 0.5) <= (hc - 1.0) * 0.5 + 0.001 &&
                          std::fabs(tr.y - 0.5) <= (vc - 1.0) * 0.5 + 0.001;
            }
        }
        (covered ? any_covered : any_uncovered) = true;
        if (any_covered && any_uncovered) return true;
    }
    return false;
}

float blur_fill_amount(const ClipCommon& clip) {
    const JsonValue* v = clip.extra.find("blurFillAmount");
    if (!v) return default_blur_fill_amount;
    auto d = v->if_double();
    return d ? static_cast<float>(*d) : default_blur_fill_amount;
}

std::shared_ptr<const BubbleDodge> bubble_focus_entry(const Project& project, const std::array<double, 4>& bubble_box,
                                                      const Clip& clip) {
    const MediaClip* m = clip.get_if<MediaClip>();
    if (!m || !m->focus_zooms || m->focus_zooms->empty()) return nullptr;
    const Asset* asset = layer_detail::asset_of(project, *m);
    if (!asset) return nullptr;
    // With neither side known, 16 and 9 stand in as a shape; the size itself cancels out in the
    // fit.
    const double w = asset->width ? *asset->width : 16.0;
    const double h = asset->height ? *asset->height : 9.0;
    const double gx = layer_detail::visible(m->crop.left, m->crop.right);
    const double gy = layer_detail::visible(m->crop.top, m->crop.bottom);
    const auto [frame_w, frame_h] = project.settings.aspect.frame_size();
    const double fwid = frame_w, fhei = frame_h;
    const double fit = std::min(fwid / (w * gx), fhei / (h * gy));
    // The fitted picture as fractions of the frame at scale 1. 1920x1080 in a square frame gives
    // fw = 1 and fh = 0.5625.
    const double fw = w * gx * fit / fwid;
    const double fh = h * gy * fit / fhei;
    auto plan = focus_plan(*m, fw, fh);
    if (!plan) return nullptr;
    // The floor keeps the divisions below finite when the clip's scale is 0 or negative.
    const double sx = std::max(fw * m->transform.scale, 1e-9);
    const double sy = std::max(fh * m->transform.scale, 1e-9);
    // Moves the bubble from frame fractions into fractions of the placed picture, whose centre is
    // 0.5. With sy = 0.5625 and the clip centred, a bubble edge at 0.8 becomes 0.3 / 0.5625 + 0.5
    // = 1.03, just past the picture's lower edge.
    const std::array<double, 4> box{
        (bubble_box[0] - m->transform.x) / sx + 0.5, (bubble_box[1] - m->transform.y) / sy + 0.5,
        (bubble_box[2] - m->transform.x) / sx + 0.5, (bubble_box[3] - m->transform.y) / sy + 0.5};
    auto shared_plan = std::make_shared<const FocusPlan>(std::move(*plan));
    return std::make_shared<const BubbleDodge>(
        BubbleDodge::make(m->start, m->start + m->duration, std::move(shared_plan), box));
}

namespace layer_detail {

struct CursorKey {
    std::filesystem::path file;
    std::string fx_text;
    friend bool operator<(const CursorKey& a, const CursorKey& b) {
        if (a.file != b.file) return a.file < b.file;  // component-wise
        return a.fx_text < b.fx_text;
    }
};

// One prepared cursor together with the file time it was made for; an empty time means that the
// time could not be read.
struct CursorEntry {
    std::optional<std::filesystem::file_time_type> modified;
    std::shared_ptr<const PreparedCursor> cursor;
};

struct CursorCache {
    std::mutex lock;
    std::map<CursorKey, CursorEntry> entries;
};

CursorCache& cursor_cache() {
    // Never destroyed, so a thread still drawing while the process ends does not meet a dead
    // mutex.
    static CursorCache* cache = new CursorCache();  // lives as long as the process
    return *cache;
}

std::optional<std::string> read_whole_file(const std::filesystem::path& path) {
    auto bytes = read_file_bytes(path);  // plain files only: a FIFO here never hangs a render
    if (!bytes) return std::nullopt;
    return std::move(*bytes);
}

}  // namespace layer_detail

std::shared_ptr<const PreparedCursor> project_cursor_overlay(const Project& project, const MediaClip& clip) {
    const JsonValue* fx_value = clip.extra.find("cursorFx");
    if (!fx_value) return nullptr;
    auto fx = CursorFx::from_value(*fx_value);
    if (!fx || !fx->is_on()) return nullptr;
    const Asset* asset = layer_detail::asset_of(project, clip);
    if (!asset) return nullptr;
    const JsonValue* track = asset->extra.find("cursorTrack");
    if (!track || !track->is_string()) return nullptr;
    const std::filesystem::path file(track->as_string());

    std::error_code ec;
    std::optional<std::filesystem::file_time_type> modified;
    // The time is taken before the file is read. If the file changes in between, the entry carries
    // the older time and the next call prepares it again; the other way round, old contents could
    // pass as new.
    auto mt = std::filesystem::last_write_time(file, ec);
    if (!ec) modified = mt;

    // The key uses the settings written back from their parsed form, so a change of settings leads
    // to another entry.
    layer_detail::CursorKey key{file, json_to_string(fx->to_value(), JsonStyle::compact)};
    auto& cache = layer_detail::cursor_cache();
    {
        std::lock_guard guard(cache.lock);
        auto it = cache.entries.find(key);
        if (it != cache.entries.end() && it->second.modified == modified) return it->second.cursor;
    }
    // Read and prepare without the lock; two threads missing at once both prepare, the later store wins.
    auto text = layer_detail::read_whole_file(file);
    if (!text) return nullptr;
    auto parsed = cursor_track_from_json(*text);
    if (!parsed) return nullptr;
    auto prepared = std::make_shared<const PreparedCursor>(PreparedCursor::make(*parsed, *fx, file.string()));
    std::lock_guard guard(cache.lock);
    // A newer file time replaces the entry under the same key. Callers that still hold the former
    // cursor keep it alive through their shared pointer.
    cache.entries.insert_or_assign(std::move(key), layer_detail::CursorEntry{modified, prepared});
    return prepared;
}

std::vector<ShadeRect> shade_bands(float width, float height, float x0, float y0, float x1, float y1) {
    // Written as max/min pairs so that a NaN edge falls to the area's edge instead of passing through.
    x0 = std::min(std::max(x0, 0.0f), width);
    y0 = std::min(std::max(y0, 0.0f), height);
    // Held against the x0 already placed above, so an inverted box shrinks to nothing instead of
    // giving overlapping bands; y1 follows the same order.
    x1 = std::min(std::max(x1, x0), width);
    y1 = std::min(std::max(y1, y0), height);
    std::vector<ShadeRect> out;
    // The side bands run only from y0 to y1, so no corner is shaded twice. A box (20, 30, 60, 70)
    // in a 100x100 area leaves 30 above, 30 below, 20 to the left and 40 to the right.
    for (const ShadeRect& band : {ShadeRect{0.0f, 0.0f, width, y0}, ShadeRect{0.0f, y1, width, height},
                                  ShadeRect{0.0f, y0, x0, y1}, ShadeRect{x1, y0, width, y1}})
        if (band.x0 < band.x1 && band.y0 < band.y1) out.push_back(band);
    return out;
}

std::optional<ClipMove> nudge_move_of(const Project& project, std::string_view clip_id, double shift) {
    auto it = project.clips.find(std::string(clip_id));
    if (it == project.clips.end()) return std::nullopt;
    return ClipMove{it->first, it->second.track_id(), std::max(it->second.start() + shift, 0.0)};
}

bool clip_on_track(const Project& project, std::string_view clip_id, std::string_view track_id) {
    auto it = project.clips.find(std::string(clip_id));
    return it != project.clips.end() && it->second.track_id() == track_id;
}

std::optional<ClipMove> drag_move_of(const Project& project, std::string_view clip_id, std::string_view dragged_id,
                                     std::string_view drop_track_id, double shift) {
    auto it = project.clips.find(std::string(clip_id));
    if (it == project.clips.end()) return std::nullopt;
    std::string track = clip_id == dragged_id ? std::string(drop_track_id) : it->second.track_id();
    // A clip at 2 s shifted by -3 comes out at -1 here, while nudge_move_of would stop at 0.
    return ClipMove{it->first, std::move(track), it->second.start() + shift};
}

bool same_source_path(const std::filesystem::path& a, const std::filesystem::path& b) {
    // Works on the text of the paths alone: "a/./b" equals "a/b", but links are not followed, and
    // a relative path does not match its absolute form.
    return a.lexically_normal() == b.lexically_normal();
}

std::optional<std::filesystem::path> clip_cleaning_source(const Project& project, const MediaClip& clip) {
    if (!clip.extra.contains("denoise")) return std::nullopt;
    const Asset* asset = layer_detail::asset_of(project, clip);
    if (!asset) return std::nullopt;
    return std::filesystem::path(asset->src);
}

bool clip_cleans_source_in(const Project& project, const MediaClip& clip,
                           const std::vector<std::filesystem::path>& sources) {
    auto source = clip_cleaning_source(project, clip);
    if (!source) return false;
    return std::any_of(sources.begin(), sources.end(),
                       [&](const std::filesystem::path& p) { return same_source_path(p, *source); });
}

bool needs_cleaning_once(const std::filesystem::path& source, bool cleaned_exists,
                         std::vector<std::filesystem::path>& taken) {
    // Returns before touching `taken`, so the list holds only sources that still need the work.
    if (cleaned_exists) return false;
    for (const auto& p : taken)
        if (same_source_path(p, source)) return false;
    taken.push_back(source);
    return true;
}

namespace layer_detail {

struct CleaningSet {
    std::mutex lock;
    std::vector<std::filesystem::path> sources;
};

CleaningSet& cleaning_set() {
    // Never destroyed, so a claim dropped late, while the process ends, can still take the lock.
    static CleaningSet* set = new CleaningSet();  // lives as long as the process
    return *set;
}

}  // namespace layer_detail

void release_cleaning_source(const std::filesystem::path& source) {
    auto& set = layer_detail::cleaning_set();
    std::lock_guard guard(set.lock);
    // Does nothing when the source is not in the set.
    std::erase_if(set.sources, [&](const std::filesystem::path& p) { return same_source_path(p, source); });
}

std::optional<CleaningClaim> CleaningClaim::claim(const std::filesystem::path& source) {
    auto& set = layer_detail::cleaning_set();
    // The search and the insertion share one lock, so two threads cannot both claim the same
    // source.
    std::lock_guard guard(set.lock);
    for (const auto& p : set.sources)
        if (same_source_path(p, source)) return std::nullopt;
    set.sources.push_back(source);
    // Moving this claim into the optional clears the temporary's held_ flag; otherwise its
    // destructor would release the source at once.
    return CleaningClaim(source);
}

// Only a snapshot: the answer may be out of date once the lock is gone, so a job has to start
// through claim, not after this check.
bool CleaningClaim::is_cleaning(const std::filesystem::path& source) {
    auto& set = layer_detail::cleaning_set();
    std::lock_guard guard(set.lock);
    return std::any_of(set.sources.begin(), set.sources.end(),
                       [&](const std::filesystem::path& p) { return same_source_path(p, source); });
}

CleaningClaim::CleaningClaim(CleaningClaim&& other) noexcept
    : source_(std::move(other.source_)), held_(std::exchange(other.held_, false)) {}

CleaningClaim& CleaningClaim::operator=(CleaningClaim&& other) noexcept {
    if (this != &other) {
        // The source held so far is released first, or it would stay in the set with no claim left
        // to remove it.
        if (held_) release_cleaning_source(source_);
        source_ = std::move(other.source_);
        held_ = std::exchange(other.held_, false);
    }
    return *this;
}

CleaningClaim::~CleaningClaim() {
    if (held_) release_cleaning_source(source_);
}

std::optional<std::string> gemini_model_name(const JsonValue& element, std::set<std::string>& given) {
    const JsonObject* o = element.if_object();
    if (!o) return std::nullopt;
    const JsonValue* methods = o->find("supportedGenerationMethods");
    const JsonValue* name = o->find("name");
    if (!methods || !methods->is_array() || !name || !name->is_string()) return std::nullopt;
    const JsonArray& list = methods->as_array();
    const bool generates = std::any_of(list.begin(), list.end(), [](const JsonValue& m) {
        return m.is_string() && m.as_string() == "generateContent";
    });
    if (!generates) return std::nullopt;
    std::string_view bare = name->as_string();
    constexpr std::string_view prefix = "models/";
    while (bare.starts_with(prefix)) bare.remove_prefix(prefix.size());
    std::string out(bare);
    // Remembered only after the checks above, so an element that cannot generate content does not
    // block a later one of the same name.
    if (!given.insert(out).second) return std::nullopt;
    return out;
}

}  // namespace core
