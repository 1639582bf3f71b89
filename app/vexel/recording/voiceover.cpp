#include "app/vexel/recording/voiceover.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/recording/recording_texts.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/recording/screen_recording.hpp"
#include "app/vexel/recording/take_records.hpp"
#include "app/vexel/stage/playback.hpp"
#include "app/shell/store.hpp"
#include "core/ids.hpp"
#include "core/ops/add_clips.hpp"
#include "core/ops/queries.hpp"
#include "media/probe.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/service_calls.hpp"

namespace app {

namespace voiceover_detail {

constexpr auto tick_period = std::chrono::milliseconds(100);

// The editor's side of a microphone capture.
class MicrophoneTake final : public AudioRecorder {
public:
    explicit MicrophoneTake(media::AudioRecorder capture) : capture_(std::move(capture)) {}
    [[nodiscard]] float meter_level() const override { return capture_ ? capture_->meter_level() : 0.0f; }
    [[nodiscard]] double recorded_seconds() const override { return capture_ ? capture_->recorded_seconds() : 0.0; }
    [[nodiscard]] bool heard_nothing() const override { return capture_ && capture_->heard_nothing(); }
    [[nodiscard]] std::optional<std::string> write_error() const override {
        return capture_ ? capture_->write_error() : std::nullopt;
    }
    [[nodiscard]] std::optional<std::chrono::steady_clock::time_point> first_sample_at() const override {
        return capture_ ? capture_->first_sample_at() : std::nullopt;
    }
    [[nodiscard]] std::optional<std::filesystem::path> file() const override {
        return capture_ ? std::optional(capture_->path()) : std::nullopt;
    }
    [[nodiscard]] std::optional<double> sound_stopped_at() const override {
        return capture_ ? capture_->sound_stopped_at() : std::nullopt;
    }
    [[nodiscard]] std::optional<std::string> input_lost() const override {
        const std::optional<media::SoundInputLoss> loss = capture_ ? capture_->input_loss() : std::nullopt;
        if (!loss) return std::nullopt;
        return std::string(*loss == media::SoundInputLoss::Gone ? voiceover_microphone_gone_text
                                                                : voiceover_microphone_silent_text);
    }
    [[nodiscard]] std::expected<RecordedTake, std::string> stop() override {
        if (!capture_) return std::unexpected(std::string("The recording has already ended."));
        std::optional<std::string> lost = input_lost();
        media::AudioRecorder capture = std::move(*capture_);
        capture_.reset();
        auto file = std::move(capture).finish();
        // Nothing saved: told by its code's cause like a take that stopped saving part way.
        if (!file)
            return std::unexpected(
                sound_saving_text(file.error(), capture.write_error_code(), "Saving the voice-over"));
        if (file->write_error)
            return RecordedTake{file->path, file->seconds, file->write_error, file->write_error_code};
        return RecordedTake{file->path, file->seconds, std::move(lost)};
    }

private:
    std::optional<media::AudioRecorder> capture_;
};

gui::Task<void> tick_loop(gui::WeakEntity<Vexel> weak, gui::App& app) {
    for (;;) {
        co_await app.foreground().timer(tick_period);
        bool again = false;
        const bool alive = with_vexel(app, weak, [&](Vexel& v) {
            place_take_record(v);
            check_voiceover_mic(v);
            again = voiceover_of(v).recorder != nullptr;
            if (!again && voiceover_of(v).tick) {
                // The task ends here; letting go of its own handle is not a cancel.
                voiceover_of(v).tick->detach();
                voiceover_of(v).tick.reset();
            }
        });
        if (!alive || !again) co_return;
    }
}

// "Voiceover 2026-12-17 12.30.05.wav": the time stamp without colons, which some systems refuse.
std::filesystem::path take_file(const Vexel& v) {
    std::string stamp = now_iso8601_of(v).substr(0, 19);
    std::ranges::replace(stamp, 'T', ' ');
    std::ranges::replace(stamp, ':', '.');
    return recordings_dir(store_of(v).dir) / ("Voiceover " + stamp + ".wav");
}

// Where the take's first sample belongs: the playhead kept the clock from the take's origin, as the
// microphone did, so the time from the origin to that sample. Without both, where the playhead was at
// the press.
double take_start(const Vexel& v, const AudioRecorder& recorder) {
    const auto first = recorder.first_sample_at();
    const std::optional<PlayheadMark>& origin = voiceover_of(v).origin;
    if (!first || !origin) return voiceover_of(v).start;
    const double start = origin->playhead + std::chrono::duration<double>(*first - origin->at).count();
    return std::isfinite(start) ? start : voiceover_of(v).start;
}

std::string microphone_error_text(const std::string& error) {
    if (error.find("icrophone") == std::string::npos) return error;
    return error + " Plug one in, or pick it in " + std::string(sound_input_place) +
           ", then press the microphone again.";
}

}  // namespace voiceover_detail

std::filesystem::path recordings_dir(const std::filesystem::path& store_dir) {
    return store_dir.parent_path() / "Recordings";
}

void toggle_voiceover(Vexel& v) {
    if (voiceover_of(v).recorder) {
        finish_voiceover(v);
        return;
    }
    stop_playback(v);
    const std::filesystem::path file = voiceover_detail::take_file(v);
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::expected<std::unique_ptr<AudioRecorder>, media::RecordError> opened =
        std::unexpected(media::record_sentence(0, "No microphone could be opened on this computer."));
    if (voiceover_of(v).open_microphone) opened = voiceover_of(v).open_microphone(file);
    if (!opened || !*opened) {
        set_status(v, voiceover_detail::microphone_error_text(
                          opened ? std::string("No microphone could be opened.")
                                 : recording_error_text(opened.error(), "The voice-over", false)));
        return;
    }
    voiceover_of(v).recorder = std::move(*opened);
    // Play/pause while the take runs ends it.
    playback_of(v).play_pause_taken = [](Vexel& x) {
        if (!voiceover_of(x).recorder) return false;
        finish_voiceover(x);
        return true;
    };
    voiceover_of(v).silence_warned = false;
    playback_of(v).silent_playback = !frame_of(v).hear_video_while_recording;
    playback_of(v).keep_clock = true;
    if (playback_of(v).playhead >= core::duration(project_of(v))) playback_of(v).playhead = 0.0;
    start_playback(v, 1.0);
    voiceover_of(v).start = playback_of(v).playhead;
    voiceover_of(v).origin.reset();
    if (playback_of(v).playing && playback_of(v).playhead_at)
        voiceover_of(v).origin = PlayheadMark{*playback_of(v).playhead_at, playback_of(v).playhead};
    begin_take_record(v, voiceover_of(v).recorder->file().value_or(file));
    if (services_of(v).app)
        voiceover_of(v).tick = services_of(v).app->foreground().spawn(
            voiceover_detail::tick_loop(services_of(v).self, *services_of(v).app));
}

void check_voiceover_mic(Vexel& v) {
    const AudioRecorder* recorder = voiceover_of(v).recorder.get();
    if (!recorder) return;
    if (!voiceover_of(v).silence_warned && recorder->heard_nothing()) {
        voiceover_of(v).silence_warned = true;
        set_status_str(v, voiceover_silence_text);
    }
    if (recorder->write_error() || recorder->input_lost()) {
        // Called from the take's own task, which must not be cancelled under itself.
        if (voiceover_of(v).tick) {
            voiceover_of(v).tick->detach();
            voiceover_of(v).tick.reset();
        }
        finish_voiceover(v);
    }
}

double voiceover_counter_seconds(const Vexel& v) {
    const AudioRecorder* recorder = voiceover_of(v).recorder.get();
    if (!recorder) return 0.0;
    const double seconds = recorder->recorded_seconds();
    return std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0;
}

MicrophoneOpener voiceover_microphone(const RecordingServices& services) {
    return [open = services.open_microphone](
               const std::filesystem::path& file) -> std::expected<std::unique_ptr<AudioRecorder>, media::RecordError> {
        if (!open) return std::unexpected(media::record_sentence(0, "No microphone could be opened on this computer."));
        auto capture = open(file);
        if (!capture) return std::unexpected(capture.error());
        if (auto started = capture->start(); !started)
            return std::unexpected(media::record_sentence(0, started.error()));
        return std::make_unique<voiceover_detail::MicrophoneTake>(std::move(*capture));
    };
}

namespace voiceover_detail {

// Ends the running take's playback and its check; the capture, still running, with where its first
// sample belongs.
std::optional<std::pair<std::unique_ptr<AudioRecorder>, double>> end_take(Vexel& v) {
    std::unique_ptr<AudioRecorder> recorder = std::move(voiceover_of(v).recorder);
    voiceover_of(v).tick.reset();
    playback_of(v).play_pause_taken = nullptr;
    if (!recorder) return std::nullopt;
    const double start = take_start(v, *recorder);
    voiceover_of(v).origin.reset();
    stop_playback(v);
    playback_of(v).silent_playback = false;
    playback_of(v).keep_clock = false;
    return std::pair{std::move(recorder), start};
}

}  // namespace voiceover_detail

void discard_voiceover(Vexel& v) {
    auto ended = voiceover_detail::end_take(v);
    std::optional<TakeRecord> record = std::exchange(voiceover_of(v).record, std::nullopt);
    if (!ended) return;
    auto take = ended->first->stop();
    std::error_code ec;
    if (take) std::filesystem::remove(take->path, ec);
    if (record) remove_take_record(*record);
}

double voiceover_take_place(const Vexel& v) {
    const AudioRecorder* recorder = voiceover_of(v).recorder.get();
    return recorder ? voiceover_detail::take_start(v, *recorder) : voiceover_of(v).start;
}

void finish_voiceover(Vexel& v) {
    auto ended = voiceover_detail::end_take(v);
    std::optional<TakeRecord> record = std::exchange(voiceover_of(v).record, std::nullopt);
    if (!ended) return;
    const auto& [recorder, start] = *ended;
    // What lands keeps its record until its project is saved with it; what does not is told now and
    // offered at no later start.
    const auto drop_record = [&] {
        if (record) remove_take_record(*record);
    };
    const std::optional<double> stopped_at = recorder->sound_stopped_at();
    auto take = recorder->stop();
    if (!take) {
        drop_record();
        set_status(v, take.error());
        return;
    }
    if (!(take->seconds > 0.2)) {
        drop_record();
        set_status_str(v, voiceover_too_short_text);
        return;
    }
    // The take begins at the press at the earliest: what the microphone still held from before it
    // would cut into whatever lies before the press. What the take's saving said is told once the
    // take is on the timeline.
    std::optional<std::string> note;
    if (take->warning) {
        note = sound_saving_text(*take->warning, take->warning_code, "Saving the voice-over") +
               " What was recorded up to then is on the timeline.";
    } else if (stopped_at) {
        note = voiceover_microphone_stopped_text(start + *stopped_at) +
               " What was recorded up to then is on the timeline.";
    }
    if (!add_voiceover(v, take->path, start, voiceover_of(v).start,
                       [note = std::move(note), record = std::move(record)](Vexel& x) {
                           if (note) set_status(x, *note);
                           if (record) take_record_landed(x, *record);
                       })) {
        drop_record();
        set_status_str(v, voiceover_not_added_text);
    }
}

std::string voiceover_microphone_stopped_text(double timeline_seconds) {
    return "The microphone stopped sending sound at " + recording_bar_time(timeline_seconds) +
           " on the timeline, so the voiceover ends there.";
}

std::optional<std::string> find_voiceover_track(const core::Project& project) {
    for (const core::Track& t : project.tracks)
        if (t.kind == core::TrackKind::Audio && t.name == "Voiceover") return t.id;
    return std::nullopt;
}

std::string voiceover_track(core::Project& project) {
    if (auto found = find_voiceover_track(project)) return *found;
    std::string track = core::insert_track(project, core::TrackKind::Audio, project.tracks.size());
    if (core::Track* t = project.track_by_id(track)) t->name = "Voiceover";
    return track;
}

bool add_voiceover(Vexel& v, const std::filesystem::path& file, double start, double earliest,
                   std::function<void(Vexel&)> then, std::string track) {
    const auto info = media::probe_media(file);
    if (!info || !info->has_audio) return false;
    core::Asset asset;
    asset.kind = core::AssetKind::Audio;
    asset.duration = info->duration;
    asset.width = 0;
    asset.height = 0;
    asset.has_audio = true;
    asset.src = file.string();
    std::error_code ec;
    if (const auto size = std::filesystem::file_size(file, ec); !ec) asset.size = size;
    // The sound's first sample lands at `start`: the clip begins on the next frame and skips what
    // comes before it, so a take heard from before `earliest` keeps the rest in step.
    const double fps = core::effective_fps(project_of(v));
    const double from = std::isfinite(start) ? start : 0.0;
    const double floor_at = std::isfinite(earliest) ? std::max(earliest, 0.0) : 0.0;
    const double at = std::max(std::ceil(from * fps - 1e-6) / fps, std::ceil(floor_at * fps - 1e-6) / fps);
    double skip = std::max(at - from, 0.0);
    double length = std::floor((info->duration - skip) * fps + 1e-6) / fps;
    // A take that would all fall before its earliest place is kept whole there rather than lost.
    if (!(length > 0.0)) {
        skip = 0.0;
        length = info->duration;
    }
    // The clip pushes the later clips of its track: made as edit_beside makes an edit. The asset's id and
    // name are found in the edit, from the takes the project it lands on holds.
    struct Placed {
        std::optional<std::string> clip;
        std::string track;
        // The take's track as it was: a clip of it the take shortened, moved or took the place of is told.
        std::vector<std::pair<std::string, core::Clip>> was;
    };
    const auto place = [asset, at, skip, length, track = std::move(track)](core::Project& p) {
        Placed placed;
        core::Asset take = asset;
        take.id = core::new_id();
        std::size_t n = 1;
        for (const auto& [id, a] : p.assets)
            if (a.name.starts_with("Voiceover")) ++n;
        take.name = "Voiceover " + std::to_string(n);
        p.assets.insert_or_assign(take.id, take);
        const core::Track* kept = track.empty() ? nullptr : p.track_by_id(track);
        placed.track = kept && kept->kind == core::TrackKind::Audio ? track : voiceover_track(p);
        for (const auto& [id, c] : p.clips)
            if (c.track_id() == placed.track) placed.was.emplace_back(id, c);
        if (auto clip = core::add_asset_clip(p, take.id, placed.track, at)) {
            placed.clip = *clip;
            if (core::MediaClip* m = p.clips.at(*clip).get_if<core::MediaClip>(); m && skip > 0.0) {
                m->source_in = skip;
                m->duration = std::min(m->duration, length);
            }
        }
        return placed;
    };
    edit_beside_with<Placed>(v, place, [then = std::move(then)](Vexel& x, Placed& landed) {
        const auto it = landed.clip ? project_of(x).clips.find(*landed.clip) : project_of(x).clips.end();
        if (it == project_of(x).clips.end()) {
            set_status_str(x, voiceover_not_added_text);
            return;
        }
        select_only(x, *landed.clip);
        // The new take wins where it covers another clip on its track; say so, as it is easily missed.
        const std::string& track_id = it->second.track_id();
        const bool shortened = std::ranges::any_of(landed.was, [&](const auto& entry) {
            const core::Clip& was = entry.second;
            if (was.track_id() != track_id) return false;
            const auto now = project_of(x).clips.find(entry.first);
            return now == project_of(x).clips.end() || now->second.track_id() != track_id ||
                   now->second.duration() < was.duration() - 1e-6 || now->second.start() > was.start() + 1e-6;
        });
        if (shortened) set_status_str(x, voiceover_shortened_text);
        if (then) then(x);
    });
    return true;
}

}  // namespace app
