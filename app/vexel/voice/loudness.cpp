/*
 * Turns the selection into a list of source ranges, measures them away from the UI thread and
 * brings the answers back as volume changes. even_out_loudness copies what the thread needs into
 * LoudnessItems, so the measuring itself never reads the view. The results travel through a
 * channel to loudness_watch, a foreground task that hands them to finish_loudness. The view's
 * loudness_running flag is set once the thread has started and cleared when the watcher resumes
 * with the view still there, whether or not a result came.
 */
#include "app/vexel/voice/loudness.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>

#include "app/shell/app_log.hpp"
#include "app/shell/storage_settings.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/export/export.hpp"
#include "app/vexel/voice/voice_state.hpp"
#include "base/channel.hpp"
#include "base/thread.hpp"
#include "core/ops/clip_props.hpp"
#include "core/ops/queries.hpp"
#include "media/export/job_builder.hpp"
#include "media/loudness.hpp"
#include "app/vexel/view/job_threads.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace fs = std::filesystem;

// The returned pointers point into the open project's clips, so use them before anything changes
// the project.
std::vector<std::pair<std::string, const core::MediaClip*>> sound_clip_targets(const Vexel& v) {
    std::vector<std::pair<std::string, const core::MediaClip*>> out;
    const std::vector<std::string> targets = edit_targets(v);
    const core::LinkGroups links(project_of(v), targets);
    std::unordered_set<std::string> seen;
    for (const std::string& picked : targets) {
        // A video whose sound was split off plays it from the linked audio clip: that clip is changed,
        // as the sound tools show it, not the muted video.
        const std::string id = core::sound_clip_for(project_of(v), links, picked);
        // A video and its split-off audio clip may both be picked and lead to the same id, which
        // must be listed once.
        if (seen.contains(id)) continue;
        if (core::clip_is_locked(project_of(v), id)) continue;
        const auto found = project_of(v).clips.find(id);
        if (found == project_of(v).clips.end()) continue;
        const auto* m = found->second.get_if<core::MediaClip>();
        if (m == nullptr) continue;
        const auto asset = project_of(v).assets.find(m->asset_id);
        if (asset == project_of(v).assets.end() || !asset->second.has_audio) continue;
        seen.insert(id);
        out.emplace_back(id, m);
    }
    return out;
}

std::vector<LoudnessItem> loudness_items(const Vexel& v, std::size_t& muted) {
    muted = 0;
    std::vector<LoudnessItem> items;
    for (const auto& [id, m] : sound_clip_targets(v)) {
        if (m->audio_muted) {
            ++muted;
            continue;
        }
        // The range is in source time, so the clip's duration is scaled by its speed: source_in 2,
        // duration 3 and speed 2 give 2 to 8. The at() finds its asset because sound_clip_targets
        // dropped clips without one.
        LoudnessItem item{id,           project_of(v).assets.at(m->asset_id).src,
                          m->source_in, m->source_in + m->duration * m->speed,
                          {},           0.0f};
        if (const auto amount = media::voice_clean_amount(*m)) {
            // Without a cleaned copy the item keeps its source file, and measure_loudness_items
            // then passes no blend.
            item.cleaned = media::cleaned_audio_path(storage_of(v).voice_clean_folder, item.source);
            if (item.cleaned) item.clean_amount = std::clamp(*amount, 0.0f, 1.0f);
        }
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<LoudnessResult> measure_loudness_items(const std::vector<LoudnessItem>& items, std::stop_token stop) {
    std::vector<LoudnessResult> out;
    out.reserve(items.size());
    for (const LoudnessItem& item : items) {
        if (stop.stop_requested()) break;
        const fs::path& file = item.cleaned ? *item.cleaned : item.source;
        const std::optional<float> blend = item.cleaned ? std::optional<float>(item.clean_amount) : std::nullopt;
        auto measured = media::measure_loudness(file, item.source_start, item.source_end, blend, stop);
        if (stop.stop_requested()) break;  // cut short: no answer for this clip
        // A clip that could not be measured still gets an entry, with no value, so finish_loudness
        // can tell it from a levelled one.
        out.push_back({item.clip_id, measured ? *measured : std::nullopt});
    }
    return out;
}

namespace loudness_detail {

struct LoudnessDone {
    std::vector<LoudnessResult> results;
    std::size_t muted = 0;
};

gui::Task<void> loudness_watch(base::Receiver<LoudnessDone> rx, gui::WeakEntity<Vexel> view, gui::App& app) {
    auto receiving = gui::receive(rx);
    // Empty when the sender went away without sending, as after a stop or an exception in the job.
    std::optional<LoudnessDone> done = co_await receiving;
    (void)with_vexel(app, view, [&](Vexel& v) {
        if (done) finish_loudness(v, done->results, done->muted);
        else voice_of(v).loudness_running = false;  // the thread ended without a word
    });
}

}  // namespace loudness_detail

// True does not mean that a job started: it is also returned when one is already running, nothing
// can be measured or the thread is refused.
bool even_out_loudness(Vexel& v) {
    std::size_t muted = 0;
    std::vector<LoudnessItem> items = loudness_items(v, muted);
    if (voice_of(v).loudness_running) return true;
    if (items.empty()) {
        if (muted > 0) set_status_str(v, muted_only_text);
        return true;
    }
    std::vector<fs::path> waiting = voice_clean_assets(v);
    // A file whose clean-up failed will not become ready, so it must not hold the job back.
    std::erase_if(waiting, [&](const fs::path& p) { return voice_of(v).clean_failed.contains(p); });
    if (!waiting.empty()) {
        set_status_str(v, still_cleaning_text);
        return false;
    }
    if (services_of(v).app == nullptr) return true;
    auto [tx, rx] = base::Channel<loudness_detail::LoudnessDone>::unbounded();
    auto thread =
        start_job_thread(v, "loudness", [items = std::move(items), muted, tx = std::move(tx)](std::stop_token stop) {
            try {
                auto results = measure_loudness_items(items, stop);
                // A stopped job sends nothing, so a partial list is never applied as if it were
                // whole.
                if (!stop.stop_requested()) (void)tx.send(loudness_detail::LoudnessDone{std::move(results), muted});
            } catch (...) {
                log_caught_failure("a loudness measurement hit a problem");
            }
        });
    if (!thread) {
        set_status(v, fmt::format("The loudness could not be measured ({}).", thread.error()));
        return true;
    }
    // Set only after the thread exists, since the watcher spawned next is what clears it; a
    // refused thread leaves the button usable.
    voice_of(v).loudness_running = true;
    services_of(v)
        .app->foreground()
        .spawn(loudness_detail::loudness_watch(std::move(rx), services_of(v).self, *services_of(v).app))
        .detach();
    return true;
}

void finish_loudness(Vexel& v, const std::vector<LoudnessResult>& results, std::size_t muted) {
    voice_of(v).loudness_running = false;
    std::size_t failures = 0;
    bool needed_more = false;
    edit_with_undo_volume(v, results, failures, needed_more);
    // The min keeps the unsigned subtraction from wrapping: 3 results with 1 failure give 2
    // levelled, and more failures than results give 0.
    const std::size_t levelled = results.size() - std::min(failures, results.size());
    std::string text;
    if (levelled == 0) text = "No sound to level in that clip.";
    else if (needed_more)
        text = "Levelled to \u221214 LUFS where possible; a very quiet clip is turned up as far as it goes (400%).";
    else if (levelled == 1) text = "Levelled to \u221214 LUFS, the loudness YouTube, TikTok and Instagram play at.";
    else
        text = fmt::format(
            "{} clips levelled to \u221214 LUFS: they're now equally loud, at the level YouTube, TikTok and "
            "Instagram play at.",
            levelled);
    if (muted > 0)
        text = fmt::format("{} ({} muted {} left alone.)", text, muted, muted == 1 ? "clip was" : "clips were");
    set_status(v, std::move(text));
}

}  // namespace app
