/*
 * Keys the selected clip with a backdrop colour scanned from one small frame, and puts LUT files
 * on clips or takes them off. Switching on or finding the colour again gathers a target from the
 * selection and playhead, scans in a detached job, and ends in a finish function that edits by the
 * clip id captured at the start. When the scan finds nothing, both finish functions fall back to
 * the preset green and say so in the status line. A LUT takes another path: the file window's
 * answer is awaited in a coroutine, the file is test-loaded, and only then are the clips edited.
 */
#include "app/vexel/look/green_screen.hpp"

#include <filesystem>

#include <fmt/format.h>

#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/appearance_detail.hpp"
#include "app/vexel/look/clip_jobs.hpp"
#include "core/forms/clip_extras.hpp"
#include "core/look_keys.hpp"
#include "core/ops/queries.hpp"
#include "media/kernels/chroma.hpp"
#include "media/kernels/lut.hpp"
#include "media/video_reader.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/file_windows.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/interactive.hpp"

namespace app {

namespace green_screen_detail {

// `input` keeps an empty path when the clip's asset is missing, so has_asset must be checked
// before a scan is started from it.
struct KeyTarget {
    std::string clip_id;
    KeyScanInput input;
    std::optional<core::ChromaKey> key;
};

// The primary selected media clip with its asset: the frame it shows at the playhead (its nearest end
// when the playhead is outside it).
std::optional<KeyTarget> key_target(const Vexel& v) {
    if (!selection_of(v).selected_clip) return std::nullopt;
    auto it = project_of(v).clips.find(*selection_of(v).selected_clip);
    if (it == project_of(v).clips.end()) return std::nullopt;
    const core::MediaClip* m = it->second.get_if<core::MediaClip>();
    if (m == nullptr) return std::nullopt;
    KeyTarget t;
    t.clip_id = m->id;
    // Read before the asset is looked up, so a keyed clip whose asset is gone can still have its
    // key taken off.
    t.key = core::clip_chroma_key(it->second);
    auto asset = project_of(v).assets.find(m->asset_id);
    if (asset != project_of(v).assets.end()) {
        // Held to the clip: for one from 10 to 14, a playhead at 20 gives 14.
        const double at = std::clamp(playhead_of(v), m->start, m->start + m->duration);
        t.input = {asset->second.src, core::source_time_at(*m, at)};
    }
    return t;
}

bool has_asset(const Vexel& v, std::string_view clip_id) {
    auto it = project_of(v).clips.find(std::string(clip_id));
    const core::MediaClip* m = it == project_of(v).clips.end() ? nullptr : it->second.get_if<core::MediaClip>();
    return m != nullptr && project_of(v).assets.contains(m->asset_id);
}

}  // namespace green_screen_detail

using namespace green_screen_detail;

// None covers a file that won't open, a frame that won't decode and a frame without a clear
// backdrop; the finish functions treat all three alike.
std::optional<core::ChromaKey> key_colour_scan(const KeyScanInput& input) {
    auto reader = media::VideoReader::open(input.path, 160, 160);
    if (!reader) return std::nullopt;
    auto frame = reader->frame_at(input.source_time);
    if (!frame) return std::nullopt;
    return media::detect_key_color(*frame);
}

void toggle_green_screen(Vexel& v) {
    const std::optional<KeyTarget> target = key_target(v);
    if (!target) return;
    // Taking the key off needs no frame, so it comes before the asset check and starts no job.
    if (target->key) {
        edit_with_undo_chroma_key(v, target->clip_id, std::nullopt);
        return;
    }
    if (!has_asset(v, target->clip_id)) return;
    // Nothing holds this job: a second click before it ends starts a second one; the later one wins.
    start_detached_clip_job(
        v, [input = target->input] { return key_colour_scan(input); },
        [id = target->clip_id](Vexel& view, std::optional<core::ChromaKey> found) {
            finish_green_screen(view, found, id);
        });
}

void redetect_key_colour(Vexel& v) {
    const std::optional<KeyTarget> target = key_target(v);
    if (!target || !has_asset(v, target->clip_id)) return;
    // Both values are read when the scan starts and carried to its end, since the scan's own
    // result would bring other ones.
    const float strength = target->key ? target->key->strength : 0.35f;
    const float soft = target->key ? target->key->soft : 0.1f;
    start_detached_clip_job(
        v, [input = target->input] { return key_colour_scan(input); },
        [id = target->clip_id, strength, soft](Vexel& view, std::optional<core::ChromaKey> found) {
            finish_key_redetect(view, found, id, strength, soft);
        });
}

void finish_green_screen(Vexel& v, const std::optional<core::ChromaKey>& found, std::string_view clip_id) {
    if (found) {
        core::ChromaKey key = *found;
        // Replaces the scan's own strength and softness with the values the green and blue presets
        // carry, so switching on starts from the same tuning whether or not a colour was found.
        key.strength = 0.5f;
        key.soft = 0.4f;
        edit_with_undo_chroma_key(v, clip_id, key);
        return;
    }
    edit_with_undo_chroma_key(v, clip_id, key_green);
    set_status_str(v, no_backdrop_text);
}

void finish_key_redetect(Vexel& v, const std::optional<core::ChromaKey>& found, std::string_view clip_id,
                         float strength, float soft) {
    // Only the colour comes from the scan or the fallback. With strength 0.7 and softness 0.2 and
    // nothing found, the clip gets 0, 200, 60 and keeps 0.7 and 0.2.
    core::ChromaKey key = found.value_or(key_green);
    key.strength = strength;
    key.soft = soft;
    edit_with_undo_chroma_key(v, clip_id, key);
    if (!found) set_status_str(v, no_backdrop_text);
}

std::string_view key_chip_chosen(const std::optional<core::ChromaKey>& key) {
    if (!key) return "key-off";
    // Strength and softness are left out, so tuning a green key keeps its chip chosen. A scan that
    // happens to find exactly a preset's colour shows that preset's chip, not "key-auto".
    auto same = [&](const core::ChromaKey& preset) {
        return key->r == preset.r && key->g == preset.g && key->b == preset.b;
    };
    if (same(key_green)) return "key-green";
    if (same(key_blue)) return "key-blue";
    return "key-auto";
}

std::pair<std::string, bool> lut_row(const Vexel& v) {
    if (selection_of(v).selected_clip) {
        auto it = project_of(v).clips.find(*selection_of(v).selected_clip);
        if (it != project_of(v).clips.end() && it->second.is<core::MediaClip>()) {
            // An empty stored path counts as no LUT. A path ending in "warm.cube" shows as "LUT:
            // warm".
            if (auto lut = core::clip_lut(it->second); lut && !lut->empty())
                return {"LUT: " + std::filesystem::path(*lut).stem().string(), true};
        }
    }
    return {"LUT\u2026", false};
}

namespace green_screen_detail {

// Runs across a wait, so it holds the view weakly and takes `answer` by value; `app` is a
// reference and must outlive the task.
gui::Task<void> lut_answer_task(gui::OneShot<platform::PathsAnswer> answer, gui::WeakEntity<Vexel> view,
                                gui::App& app) {
    std::optional<platform::PathsAnswer> got = co_await answer;
    if (!got) co_return;
    (void)with_vexel(app, view, [&](Vexel& v) {
        // The answer is nested: an error means the window failed and is reported, while an empty
        // inner value means no file was chosen.
        if (!*got) {
            set_status(v, fmt::format("The file window couldn't open ({}).", got->error()));
            return;
        }
        const auto& chosen = **got;
        // Without a chosen file set_clip_lut must not be called, because passing it none would
        // take the present LUT off.
        if (chosen && !chosen->empty()) set_clip_lut(v, chosen->front().string());
    });
}

}  // namespace green_screen_detail

void choose_lut_file(Vexel& v) {
    // A window and both services are required, as they are dereferenced below without another
    // check.
    if (!interactive_of(v) || !services_of(v).file_windows || !services_of(v).app) return;
    platform::OpenPathsOptions options;
    options.files = true;
    options.directories = false;
    options.multiple = false;
    options.prompt = "Use LUT";
    auto answer = services_of(v).file_windows->ask_paths(std::move(options));
    // Nothing waits for this task, so it is detached; dropping its handle could otherwise end it
    // before the user answers.
    services_of(v)
        .app->foreground()
        .spawn(green_screen_detail::lut_answer_task(std::move(answer), services_of(v).self, *services_of(v).app))
        .detach();
}

std::optional<std::string> clip_lut_problem(const std::string& path) { return media::lut_known_failure(path); }

void set_clip_lut(Vexel& v, const std::optional<std::string>& path) {
    if (path) {
        // Only proves the file reads; the compositor loads its own copy.
        if (auto lut = media::load_look(*path); !lut) {
            set_status(v, lut.error());
            return;
        }
    }
    // Reached only when the file has loaded or the LUT is being taken off, so an unreadable file
    // adds no undo step.
    edit_targets_with_undo(v, [&](core::Project& p, const std::string& id) {
        auto it = p.clips.find(id);
        if (it == p.clips.end()) return;
        core::MediaClip* m = it->second.get_if<core::MediaClip>();
        if (m == nullptr) return;
        // The clip stores the path, not the table, so the file has to stay where it is. Taking the
        // LUT off removes the key rather than storing an empty path.
        if (path) m->extra.set(core::look_key::lut, core::JsonValue(*path));
        else (void)m->extra.remove(core::look_key::lut);
    });
}

}  // namespace app
