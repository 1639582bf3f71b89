/*
 * Finds how far a recording's sound is shifted against a reference clip's and moves the recording
 * to match. sync_audio checks the selection, snapshots both clips and starts a thread that reads
 * and correlates the two sounds; a task on the UI side waits for its one reply and hands it to
 * on_sync_reply. The thread works on a copied request, not on the project, so the clips may change
 * while it listens; apply_sync_result therefore compares the snapshots with the clips as they are
 * now before it moves anything.
 */
#include "app/vexel/clips/line_up.hpp"

#include <cmath>
#include <filesystem>
#include <utility>

#include <fmt/format.h>

#include "app/shell/app_log.hpp"
#include "app/vexel/clips/quick_tools.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/kit/failure_causes.hpp"
#include "core/ops/drag.hpp"
#include "core/ops/queries.hpp"
#include "media/audio_reader.hpp"
#include "media/export/progress.hpp"
#include "media/sync.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace line_up_detail {

// The channel end and the weak view are taken by value because this coroutine outlives the
// sync_audio call that made it.
gui::Task<void> reply_task(base::Receiver<SyncReply> rx, gui::WeakEntity<Vexel> view, gui::App& app) {
    auto receiving = gui::receive(std::move(rx));
    std::optional<SyncReply> reply = co_await receiving;
    (void)with_vexel(app, view, [&](Vexel& v) { on_sync_reply(v, std::move(reply)); });
}

// A trim of the clip's end still passes: the offset counts from the in-point, so only the start
// and the in-point matter.
bool still_there(const std::optional<SyncClipRef>& now, const SyncClipRef& then) {
    return now && std::abs(now->start - then.start) <= 1e-6 && now->source_in == then.source_in;
}

}  // namespace line_up_detail

std::optional<SyncClipRef> clip_sound_source(const Vexel& v, std::string_view clip_id) {
    const auto it = project_of(v).clips.find(std::string(clip_id));
    if (it == project_of(v).clips.end()) return std::nullopt;
    const auto* m = it->second.get_if<core::MediaClip>();
    if (m == nullptr) return std::nullopt;
    const auto asset = project_of(v).assets.find(m->asset_id);
    if (asset == project_of(v).assets.end()) return std::nullopt;
    return SyncClipRef{m->id, asset->second.src, m->track_id, m->source_in, m->start};
}

void sync_audio(Vexel& v) {
    const std::string name = quick_tool_name(3);
    if (line_up_of(v).listening) {
        set_status(v, fmt::format("{}: {}.", name, "already listening"));
        return;
    }
    const auto pair = sync_audio_pair(v);
    if (const std::string* why = std::get_if<std::string>(&pair)) {
        set_status(v, fmt::format("{}: {}.", name, *why));
        return;
    }
    const auto& [reference_id, recording_id] = std::get<0>(pair);
    std::optional<SyncClipRef> reference = clip_sound_source(v, reference_id);
    std::optional<SyncClipRef> recording = clip_sound_source(v, recording_id);
    if (!reference || !recording) return;
    std::error_code ec;
    // With the error code passed in, exists gives false on a failure instead of throwing, so a
    // path that can't be checked is reported as missing too.
    if (!std::filesystem::exists(reference->src, ec) || !std::filesystem::exists(recording->src, ec)) {
        set_status_str(v, sync_missing_file_text);
        return;
    }
    if (services_of(v).app == nullptr) return;  // a view without a window runs no jobs

    LineUpRequest request{reference->src, recording->src, reference->source_in, recording->source_in,
                          sync_listen_seconds};
    // Room for one message is enough, as a worker sends at most one.
    auto [tx, rx] = base::Channel<SyncReply>::bounded(1);
    LineUpWorker worker = line_up_of(v).worker ? line_up_of(v).worker : LineUpWorker(sound_sync_worker);
    auto thread =
        base::spawn_named("sync-audio", [worker = std::move(worker), request = std::move(request),
                                         tx = std::move(tx)]() mutable { worker(std::move(request), std::move(tx)); });
    if (!thread) {
        set_status(v, fmt::format(fmt::runtime(sync_start_failed_text), thread.error()));
        return;
    }
    // The slot is taken only once the thread has started, so a failed start leaves it free; and it
    // is filled before the waiting task is spawned, so on_sync_reply finds the clips.
    line_up_of(v).thread = std::move(*thread);
    line_up_of(v).listening = true;
    line_up_of(v).clips = std::pair(std::move(*reference), std::move(*recording));
    set_status_str(v, listening_text);
    services_of(v)
        .app->foreground()
        .spawn(line_up_detail::reply_task(std::move(rx), services_of(v).self, *services_of(v).app))
        .detach();
}

void on_sync_reply(Vexel& v, std::optional<SyncReply> reply) {
    line_up_of(v).listening = false;
    std::optional<std::pair<SyncClipRef, SyncClipRef>> clips = std::exchange(line_up_of(v).clips, std::nullopt);
    // A thread that ended without a word has only freed the slot.
    if (!reply || !clips) return;
    if (!*reply) {
        set_status(v, "Couldn't read the sound: " + reply->error());
        return;
    }
    const std::optional<SoundOffset>& match = **reply;
    // Written as a negated >= so that a NaN score is refused as well.
    if (!match || !(match->score >= sync_min_score)) {
        set_status_str(v, no_same_sound_text);
        return;
    }
    apply_sync_result(v, clips->first, clips->second, match->offset);
}

void apply_sync_result(Vexel& v, const SyncClipRef& reference, const SyncClipRef& recording, double offset) {
    const std::optional<SyncClipRef> ref_now = clip_sound_source(v, reference.id);
    const std::optional<SyncClipRef> rec_now = clip_sound_source(v, recording.id);
    if (!line_up_detail::still_there(ref_now, reference) || !line_up_detail::still_there(rec_now, recording)) {
        set_status_str(v, sync_changed_text);
        return;
    }
    // With the reference at 10 s, an offset of 2.5 s and the recording at 4 s, the new start is
    // 12.5 s and the shift 8.5 s.
    const double new_start = ref_now->start + offset;
    const double shift = new_start - rec_now->start;
    if (new_start < 0.0) {
        set_status(v, fmt::format("Sync audio: the recording would have to start {:.1f} s before the timeline "
                                  "begins. Move both clips later first.",
                                  -new_start));
        return;
    }
    // Under a millisecond counts as in sync, and no edit is made.
    if (std::abs(shift) < 0.001) {
        set_status_str(v, already_in_sync_text);
        return;
    }
    // All or nothing: one locked clip in the linked set stops the move before anything is edited.
    const core::ClipIdSet moving = core::with_linked_clips(project_of(v), recording.id);
    for (const std::string& id : moving) {
        if (core::clip_is_locked(project_of(v), id)) {
            set_status_str(v, sync_locked_text);
            return;
        }
    }
    edit_with_undo_shift_for_sync(v, std::vector<std::string>(moving.begin(), moving.end()), shift);
    set_status(v, fmt::format("Lined up: the recording moved {:.2f} s {}. Undo puts it back.", std::abs(shift),
                              shift > 0.0 ? "later" : "earlier"));
}

// ----- the listening thread -----

std::expected<std::vector<float>, std::string> read_sync_window(const std::string& path, double start, double length) {
    auto reader = media::AudioReader::open_str(path, sync_rate);
    if (!reader) return std::unexpected(failure_reason(reader.error().code));
    if (start > 0.01) {
        if (auto sought = reader->seek(start); !sought) return std::unexpected(failure_reason(sought.error().code));
    }
    // A negative length becomes 0; the full 90 s at 8000 a second makes 720000 samples.
    const double seconds = std::min(std::max(length, 0.0), sync_listen_seconds);
    const auto wanted = static_cast<std::size_t>(seconds * sync_rate);
    std::vector<float> mono;
    mono.reserve(wanted);
    // One second of interleaved left and right: 16000 floats, so the count read_some gives is
    // halved to get frames.
    std::vector<float> block(static_cast<std::size_t>(sync_rate) * 2);
    while (mono.size() < wanted && !reader->is_finished()) {
        std::ranges::fill(block, 0.0f);
        auto got = reader->read_some(block);
        if (!got) return std::unexpected(failure_reason(got.error().code));
        const std::size_t frames = *got / 2;
        for (std::size_t i = 0; i < frames; ++i) mono.push_back((block[2 * i] + block[2 * i + 1]) * 0.5f);
        // A read that gives nothing before the reader says it is finished would otherwise repeat
        // forever.
        if (frames == 0) break;
    }
    // Whole blocks can overshoot: for 1.5 s, 12000 samples are wanted but two full blocks give
    // 16000.
    if (mono.size() > wanted) mono.resize(wanted);
    while (!mono.empty() && mono.back() == 0.0f) mono.pop_back();
    return mono;
}

SyncReply sync_offset(const LineUpRequest& request) {
    auto a = read_sync_window(request.path_a, request.start_a, request.length);
    if (!a) return std::unexpected(std::move(a.error()));
    auto b = read_sync_window(request.path_b, request.start_b, request.length);
    if (!b) return std::unexpected(std::move(b.error()));
    const std::optional<media::SyncMatch> match = media::align_audio_by_correlation(*a, *b, sync_rate);
    // No match is a normal answer, an empty optional inside a successful reply; the error side is
    // kept for sounds that couldn't be read.
    if (!match) return std::optional<SoundOffset>();
    return std::optional<SoundOffset>(SoundOffset{match->offset_seconds, match->confidence});
}

void sound_sync_worker(LineUpRequest request, base::Sender<SyncReply> reply) {
    // Called in the thread body, before the reading starts, so that it is this thread and not the
    // UI's that yields.
    media::lower_thread_priority();
    (void)reply.send(sync_offset(request));
}

}  // namespace app
