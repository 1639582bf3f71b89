#include "app/vexel/stage/playback.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <utility>

#include "app/shell/storage_settings.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/stage/playhead_look.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "core/ops/queries.hpp"
#include "media/export/job_builder.hpp"
#include "media/preview/thumbnails.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/vexel.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace {
std::atomic<void (*)(Vexel&)> playback_start_step{nullptr};
}  // namespace

void set_playback_start_step(void (*step)(Vexel&)) { playback_start_step.store(step); }

namespace playback_detail {

class MixerSound final : public PlaybackSound {
public:
    explicit MixerSound(media::Mixer mixer) : mixer_(std::move(mixer)) {}
    void play(double from, std::vector<media::MixSource> sources) override { mixer_.play(from, std::move(sources)); }
    void stop() override { mixer_.stop(); }
    std::optional<double> clock() const override { return mixer_.clock(); }
    bool has_device() const override { return mixer_.has_stream(); }
    std::pair<float, float> take_levels() override { return mixer_.take_levels(); }

private:
    media::Mixer mixer_;
};

double seconds_between(gui::Instant from, gui::Instant to) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(to - from).count();
    return static_cast<double>(ns / 1'000'000'000) + static_cast<double>(ns % 1'000'000'000) / 1e9;
}

void stop_sound(Vexel& v) {
    if (playback_of(v).sound) playback_of(v).sound->stop();
}

// The sound brought back to a playhead that keeps the clock, once it is heard too far from it. It is
// asked for as far ahead as the last start took to be heard (a start is judged at its first
// reading), and only while it moves: a device standing still (run dry, or suspended) would hear a
// new start no sooner, and that start's reading would only tell how long it stood.
void keep_sound_to(Vexel& v, TickStart& start, double playhead) {
    const std::optional<double> heard = playback_of(v).sound->clock();
    if (!heard || !std::isfinite(*heard)) return;  // not heard yet: a device just opened, or starting again
    const double off = playhead - *heard;
    const bool moves = !start.sound_heard || *heard != *start.sound_heard;
    start.sound_heard = *heard;
    if (start.sound_started) {
        start.sound_lead = std::clamp(start.sound_lead + off, 0.0, most_sound_lead);
        start.sound_started = false;
    }
    if (!moves || std::abs(off) <= most_sound_off_clock) return;
    playback_of(v).sound->play(playhead + start.sound_lead, build_mix_sources(v));
    start.sound_started = true;
}

// One tick on the view. The stage's picture of the new moment is asked for here rather than by the
// next drawing, and when a new one was asked for the tick draws nothing: the answer's arrival draws
// the window with the picture and the playhead together (the preview loop draws a moved playhead
// even when the answer holds the picture already shown). Otherwise the tick draws only when the
// playhead moved by a pixel or the shown seconds changed. Before, each picture cost two window
// frames: one for the tick that asked for it and one for its arrival.
TickResult tick_view(Vexel& v, gui::Context<Vexel>& cx, TickStart& start, gui::Instant now) {
    const PlayheadLook before = playhead_look(v);
    const TickResult result = playback_tick(v, start, now);
    if (result != TickResult::Continue) {
        cx.notify();
        return result;
    }
    const std::uint64_t held = stage_of(v).moments_held;
    if (request_stage_pictures(v)) return result;
    if (stage_of(v).moments_held != held) {
        // The pictures shown stand: the playhead is drawn as an answer holding them draws it.
        if (playhead_draw_due(v, now)) {
            note_playhead_drawn(v, now);
            redraw_for_playback(v, cx);
        }
        return result;
    }
    if (playhead_look(v) != before) redraw_for_playback(v, cx);
    return result;
}

// The task keeps the ticker thread: dropping the task drops the receiver and joins the thread.
gui::Task<void> run_playback_task(gui::WeakEntity<Vexel> view, gui::App& app, base::Receiver<PlaybackTick> ticks,
                                  base::Thread ticker, TickStart start) {
    (void)ticker;
    for (;;) {
        std::optional<PlaybackTick> tick = co_await gui::receive(ticks);
        if (!tick) co_return;
        TickResult result = TickResult::Stop;
        // Each tick renews playback's claim on the machine: filmstrips, thumbnails and waveforms wait.
        media::claim_playback();
        const gui::Instant now = app.foreground().now();
        if (!view.update(app, [&](Vexel& v, gui::Context<Vexel>& cx) { result = tick_view(v, cx, start, now); }))
            co_return;
        if (result == TickResult::Continue) continue;
        if (result == TickResult::Restart) {
            (void)with_vexel(app, view, [&](Vexel& v) {
                // This task ends here: its handle is let go rather than cancelled under it.
                if (playback_of(v).playback_task) {
                    playback_of(v).playback_task->detach();
                    playback_of(v).playback_task.reset();
                }
                start_playback(v, start.rate);
            });
        }
        co_return;
    }
}

}  // namespace playback_detail

namespace {
std::atomic<PictureBehindSound> picture_behind_sound_listener{nullptr};
}  // namespace

void listen_to_pictures_behind_sound(PictureBehindSound listener) { picture_behind_sound_listener.store(listener); }

void tell_picture_behind_sound(double seconds, bool left_out) {
    if (const PictureBehindSound listener = picture_behind_sound_listener.load()) listener(seconds, left_out);
}

std::shared_ptr<PlaybackSound> mixer_sound(media::Mixer mixer) {
    return std::make_shared<playback_detail::MixerSound>(std::move(mixer));
}

PlayheadLook playhead_look(const Vexel& v) {
    const double t = playback_of(v).playhead;
    const double scale = static_cast<double>(stage_of(v).ui_scale_milli) / 1000.0;
    const double x =
        (t * timeline_of(v).timeline_zoom - timeline_of(v).timeline_scroll_x) * (scale > 0.0 ? scale : 1.0);
    const auto held = [](double d) { return std::isfinite(d) ? static_cast<long>(std::clamp(d, -1e15, 1e15)) : 0L; };
    return {held(std::floor(x)), held(std::floor(t + 0.5))};
}

void attach_playback_sound(Vexel& v, std::shared_ptr<PlaybackSound> sound) {
    playback_of(v).sound = std::move(sound);
    edit_of(v).restart_sound = restart_mix_at_playhead;
}

std::vector<media::MixSource> build_mix_sources(const Vexel& v) {
    return media::build_mix_sources(project_of(v), storage_of(v).voice_clean_folder);
}

void restart_mix_at_playhead(Vexel& v) {
    if (!playback_of(v).playing || !playback_of(v).with_sound || !playback_of(v).sound) return;
    playback_of(v).sound->play(playback_of(v).playhead, build_mix_sources(v));
}

void stop_playback(Vexel& v) {
    playback_of(v).playback_rate = 1.0;
    if (playback_of(v).playing) playback_detail::stop_sound(v);
    playback_of(v).playing = false;
    playback_of(v).with_sound = false;
    playback_of(v).playhead_at.reset();
    playback_of(v).playback_task.reset();
}

void start_playback(Vexel& v, double rate) {
    stop_playback(v);
    const double d = core::duration(project_of(v));
    if (!(d > 0.0)) return;
    if (!std::isfinite(playback_of(v).playhead)) playback_of(v).playhead = 0.0;
    if (rate > 0.0 && playback_of(v).playhead >= d - 0.01) playback_of(v).playhead = 0.0;
    if (rate < 0.0 && playback_of(v).playhead <= 0.01) return;
    // A song heard from the library would play over the project.
    if (auto* step = playback_start_step.load()) step(v);
    // Cleaned voices are on their way before they are heard.
    if (edit_of(v).queue_voice_cleanups) edit_of(v).queue_voice_cleanups(v);
    playback_of(v).playing = true;
    playback_of(v).playback_rate = rate;
    // Each play learns anew how far ahead its pictures are asked for.
    stage_of(v).picture_lead = 0.0;
    const bool with_sound = rate == 1.0 && !playback_of(v).silent_playback && playback_of(v).sound != nullptr;
    playback_of(v).with_sound = with_sound;
    if (with_sound) playback_of(v).sound->play(playback_of(v).playhead, build_mix_sources(v));
    if (services_of(v).app == nullptr) return;  // no UI thread to tick on
    const TickStart start{.instant = services_of(v).app->foreground().now(),
                          .playhead = playback_of(v).playhead,
                          .rate = rate,
                          .with_sound = with_sound,
                          .keep_clock = playback_of(v).keep_clock};
    // Where the playhead stands as the play begins: a take keeping the clock is placed from here.
    playback_of(v).playhead_at = start.instant;
    auto [tx, rx] = base::Channel<PlaybackTick>::bounded(1);
    auto ticker =
        playback_of(v).start_ticker ? playback_of(v).start_ticker(std::move(tx)) : start_playback_ticker(std::move(tx));
    if (!ticker) {
        // Without ticks nothing would move: say so rather than pretend to play.
        const std::string why = ticker.error();
        stop_playback(v);
        set_status(v, "Playback couldn't start (" + why + ").");
        return;
    }
    playback_of(v).playback_task = services_of(v).app->foreground().spawn(playback_detail::run_playback_task(
        services_of(v).self, *services_of(v).app, std::move(rx), std::move(*ticker), start));
}

TickResult playback_tick(Vexel& v, TickStart& start, gui::Instant now) {
    const double elapsed = playback_detail::seconds_between(start.instant, now);
    double t = start.playhead + elapsed * start.rate;
    PlaybackState& pb = playback_of(v);
    if (start.keep_clock) {
        if (pb.with_sound && pb.sound && pb.sound->has_device()) playback_detail::keep_sound_to(v, start, t);
    } else if (start.with_sound && pb.with_sound && pb.sound && pb.sound->has_device()) {
        // The playhead is where the sound is heard. Until it is heard (the device's first callbacks
        // can take most of a second just after the window opens, and a mix restarted by an edit
        // starts anew) the playhead holds: running on by the wall clock would show moments not yet
        // heard, and the sound's clock, once it starts, would pull the playhead back.
        if (const auto clock = pb.sound->clock()) {
            t = std::max(*clock, pb.playhead_at ? pb.playhead : *clock);
            start.sound_heard_at = now;
        } else if (playback_detail::seconds_between(start.sound_heard_at.value_or(start.instant), now) <
                   sound_wait_limit) {
            t = pb.playhead;
        } else {
            // A sound that never starts is given up: the play goes on, silent, from where it held.
            playback_detail::stop_sound(v);
            pb.with_sound = false;
            t = pb.playhead;
        }
    } else if (start.with_sound && pb.playhead_at) {
        t = pb.playhead + playback_detail::seconds_between(*pb.playhead_at, now) * start.rate;
    }
    const double d = core::duration(project_of(v));
    if (std::isfinite(t)) {
        playback_of(v).playhead = std::clamp(t, 0.0, std::max(d, 0.0));
        playback_of(v).playhead_at = now;
    }
    if (start.rate > 0.0 && playback_of(v).loop_playback) {
        const auto range = marked_range(v);
        const double loop_end = range ? range->second : d;
        const double loop_start = range ? range->first : 0.0;
        if (t >= loop_end && loop_end > start.playhead) {
            playback_of(v).playhead = loop_start;
            return TickResult::Restart;
        }
    }
    if ((start.rate > 0.0 && t >= d) || (start.rate < 0.0 && t <= 0.0)) {
        playback_of(v).playing = false;
        playback_of(v).with_sound = false;
        playback_detail::stop_sound(v);
    }
    return playback_of(v).playing ? TickResult::Continue : TickResult::Stop;
}

void playback_ticker(base::Sender<PlaybackTick> ticks, std::chrono::nanoseconds period, std::stop_token stop) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point deadline = Clock::now();
    while (!stop.stop_requested()) {
        deadline += period;
        const Clock::time_point t = Clock::now();
        if (t < deadline) std::this_thread::sleep_for(deadline - t);
        else deadline = t;  // late: no catching up
        if (stop.stop_requested()) return;
        const auto sent = ticks.try_send(PlaybackTick{});
        // A tick still waiting says the same as a new one.
        if (!sent && sent.error() == base::TrySendError::closed) return;
    }
}

std::expected<base::Thread, std::string> start_playback_ticker(base::Sender<PlaybackTick> ticks) {
    return base::spawn_named(
        "playback-ticks",
        [ticks = std::move(ticks)](std::stop_token stop) mutable {
            playback_ticker(std::move(ticks), playback_tick_period, std::move(stop));
        },
        {}, base::ThreadOptions{.append_system_error = true});
}

void toggle_play_pause(Vexel& v) {
    // A take that plays along decides first (a voice-over ends: the video would otherwise stop under it).
    if (playback_of(v).play_pause_taken) {
        const auto taken = playback_of(v).play_pause_taken;
        if (taken(v)) return;
    }
    if (playback_of(v).playing) stop_playback(v);
    else start_playback(v, 1.0);
}

void shuttle_back(Vexel& v) {
    double rate = -1.0;
    const double r = playback_of(v).playback_rate;
    if (playback_of(v).playing && !std::isnan(r) && std::signbit(r)) rate = std::clamp(r * 2.0, -8.0, 8.0);
    start_playback(v, rate);
}

void shuttle_forward(Vexel& v) {
    double rate = 1.0;
    const double r = playback_of(v).playback_rate;
    if (playback_of(v).playing && !std::isnan(r) && !std::signbit(r)) rate = std::clamp(r * 2.0, -8.0, 8.0);
    start_playback(v, rate);
}

void shuttle_stop(Vexel& v) { stop_playback(v); }

void toggle_loop(Vexel& v) {
    playback_of(v).loop_playback = !playback_of(v).loop_playback;
    set_status_str(v, playback_of(v).loop_playback ? loop_on_text : loop_off_text);
}

}  // namespace app
