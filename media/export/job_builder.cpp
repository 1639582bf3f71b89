/*
 * Turns an edited project into what an export run consumes: a flat list of sound sources and an
 * ExportJob with layers, text painter, frame rate, codec and size. Both public builders first
 * flatten compound clips and then read only the flattened project. For sound, one MixContext
 * gathers the project-wide facts, a transition pass records volume ramps and adds tail sources,
 * and a clip pass applies those ramps, so the transition pass has to come first. Bleep tones are
 * added last. The sounds are built separately and handed to the job builder, which stores them
 * unchanged.
 */
#include "media/export/job_builder.hpp"

#include "core/export/flatten.hpp"
#include "dfnet/cleaner.hpp"

#include "media/bleep.hpp"
#include "media/clip_sound.hpp"

#include "core/motion/keyframes.hpp"
#include "core/motion/ramp.hpp"
#include "core/ops/bleeps.hpp"
#include "core/ops/clip_props.hpp"
#include "core/ops/queries.hpp"
#include "core/passes/transcript_words.hpp"
#include "core/ops/range_cut.hpp"
#include "core/motion/retime.hpp"
#include "core/forms/number_lists.hpp"
#include "core/forms/transition.hpp"
#include "media/text/font_book.hpp"
#include "media/text/overlay.hpp"
#include "media/text/raster.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace media {

namespace {

bool builder_extra_true(const core::JsonObject& extra, std::string_view key) {
    // Only a JSON boolean true counts. A missing key, the number 1 or the string "true" all read
    // as false.
    const core::JsonValue* v = extra.find(key);
    return v != nullptr && v->is_bool() && v->as_bool();
}

// The timeline ranges the bleep clips silence, in start order, merged where one begins at most 1e-9 s
// after the previous one ends: for music only the "all" bleeps. Found once per project, shared by every
// source (a scan per clip made a 100,000-clip export never start).
struct MuteRanges {
    std::shared_ptr<const std::vector<std::pair<double, double>>> speech, music;
};

MuteRanges builder_bleep_mute_ranges(const core::Project& project) {
    const auto shared = [&](bool music) -> std::shared_ptr<const std::vector<std::pair<double, double>>> {
        std::vector<std::pair<double, double>> ranges = core::bleep_ranges(project, music);
        // A null pointer stands for "nothing to silence", so sources never carry an empty list.
        // Otherwise every source shares the same immutable vector, and copying a source copies
        // only a pointer.
        if (ranges.empty()) return nullptr;
        return std::make_shared<const std::vector<std::pair<double, double>>>(std::move(ranges));
    };
    return MuteRanges{shared(false), shared(true)};
}

// What every clip's source needs to know of the whole project, gathered in one pass so that building
// the sources stays linear in the number of clips.
struct MixContext {
    // Tracks of every kind count here: one soloed track is enough to silence all clips on tracks
    // that are not soloed.
    bool any_solo = false;
    MuteRanges mutes;
    // Audio-track media clips by link id, in clip order: the candidates for a linked video's sound.
    std::map<std::string, std::vector<const core::MediaClip*>, std::less<>> linked_audio;
    std::map<std::string, bool, std::less<>> speech;  // asset id -> asset_has_speech, filled as asked

    explicit MixContext(const core::Project& project) : mutes(builder_bleep_mute_ranges(project)) {
        // The index built here stores pointers into project.clips, so the project must outlive the
        // context and its clips must not be changed or removed meanwhile.
        for (const core::Track& t : project.tracks) any_solo = any_solo || t.solo;
        std::map<std::string_view, core::TrackKind> kinds;
        for (const core::Track& t : project.tracks) kinds.emplace(t.id, t.kind);
        for (const auto& [id, clip] : project.clips) {
            const auto* m = clip.get_if<core::MediaClip>();
            if (m == nullptr || !m->link_id) continue;
            const auto kind = kinds.find(m->track_id);
            if (kind != kinds.end() && kind->second == core::TrackKind::Audio) linked_audio[*m->link_id].push_back(m);
        }
    }

    // Answers are remembered by asset id alone, so a context must be asked only about the project
    // it was built from. Filling the cache is also why the context is passed by non-const
    // reference.
    bool has_speech(const core::Project& project, const std::string& asset_id) {
        auto it = speech.find(asset_id);
        if (it == speech.end()) it = speech.emplace(asset_id, core::asset_has_speech(project, asset_id)).first;
        return it->second;
    }

    // core::sound_clip_for over the index: the id of the clip whose sound the clip's sound is.
    std::string_view sound_clip_for(const core::Project& project, const core::MediaClip& clip) const {
        // The clip is looked up again by id, and the project's own entry supplies the link, track
        // and times. A clip whose id is not in the project, or names something other than a media
        // clip, simply counts as its own sound.
        const auto in_project = project.clips.find(clip.id);
        if (in_project == project.clips.end()) return clip.id;
        const auto* found_media = in_project->second.get_if<core::MediaClip>();
        if (found_media == nullptr) return clip.id;
        const core::MediaClip& m = *found_media;
        if (!m.link_id) return m.id;
        const core::Track* own = core::find_track(project, m.track_id);
        if (own == nullptr || own->kind != core::TrackKind::Video) return m.id;
        const auto found = linked_audio.find(*m.link_id);
        if (found == linked_audio.end()) return m.id;
        for (const core::MediaClip* other : found->second) {
            // A linked audio clip takes over only if it plays the same asset in step with the
            // video: with the video starting at 2.00 s, audio at 2.03 s matches and audio at 2.06
            // s does not. The source offsets must agree equally closely. Once the two have been
            // moved apart, the video clip keeps its own sound.
            if (other->id == m.id || other->asset_id != m.asset_id) continue;
            if (std::abs(other->start - m.start) < 0.05 && std::abs(other->source_in - m.source_in) < 0.05)
                return other->id;
        }
        return m.id;
    }

    // core::is_music_clip with the speech answer cached.
    bool is_music(const core::Project& project, const core::MediaClip& m) {
        // A linked clip is never music, and neither is a clip of a non-audio asset, so the speech
        // question is asked only for unlinked audio files.
        if (m.link_id) return false;
        const auto a = project.assets.find(m.asset_id);
        if (a == project.assets.end() || a->second.kind != core::AssetKind::Audio) return false;
        return !has_speech(project, m.asset_id);
    }
};

// The clip's noise reduction, as the clip's own reader gives it.
std::shared_ptr<const DenoiseSettings> builder_noise_settings(const core::MediaClip& clip) {
    std::optional<core::NoiseProfile> profile = core::clip_noise_profile(clip.extra);
    if (!profile) return nullptr;
    DenoiseSettings settings;
    settings.bands = std::move(profile->bands);
    settings.amount = static_cast<float>(profile->amount);
    return std::make_shared<const DenoiseSettings>(std::move(settings));
}

core::TransitionIn builder_transition_in(const core::MediaClip& clip) {
    // A clip without a transition and one whose stored value cannot be read both end up with the
    // default TransitionIn.
    if (!clip.transition_in) return {};
    auto read = core::TransitionIn::from_value(*clip.transition_in);
    return read ? *read : core::TransitionIn{};
}

}  // namespace

std::optional<float> voice_clean_amount(const core::MediaClip& clip) {
    const core::JsonValue* denoise = clip.extra.find("denoise");
    if (denoise == nullptr || !denoise->is_object()) return std::nullopt;
    const core::JsonValue* engine = denoise->as_object().find("engine");
    if (engine == nullptr || !engine->is_string() || engine->as_string() != "vexel") return std::nullopt;
    const core::JsonValue* amount = denoise->as_object().find("amount");
    // Once the engine matches, a missing or non-numeric amount still means cleaning is on, at
    // 0.82. No value at all means this kind of cleaning was not asked for.
    return amount != nullptr && amount->is_number() ? float(amount->as_double()) : 0.82f;
}

std::optional<std::filesystem::path> cleaned_audio_path(const std::filesystem::path& cache_folder,
                                                        const std::filesystem::path& source) {
    if (cache_folder.empty()) return std::nullopt;
    auto copy = dfnet::voice_clean_cache_path(cache_folder, source);
    // The error_code form keeps a failed file lookup from throwing; it counts as "no copy", just
    // like a missing file or a folder under that name.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(copy, ec)) return std::nullopt;
    return copy;
}

namespace {

std::optional<MixSource> mix_source_in(MixContext& context, const core::Project& project, const core::MediaClip& clip,
                                       const std::filesystem::path& clean_cache) {
    const bool any_solo = context.any_solo;
    const core::Track* track = core::find_track(project, clip.track_id);
    auto asset = project.assets.find(clip.asset_id);
    if (track == nullptr || asset == project.assets.end()) return std::nullopt;
    if (!asset->second.has_audio || builder_extra_true(clip.extra, "disabled") || clip.audio_muted || track->muted ||
        (any_solo && !track->solo))
        return std::nullopt;
    // Written as a negated comparison so that NaN is dropped along with zero and negative volumes.
    if (!(clip.volume > 0.0)) return std::nullopt;
    // When a linked audio clip carries this video's sound, the video yields no source. Otherwise
    // the same audio would be mixed twice.
    if (context.sound_clip_for(project, clip) != clip.id) return std::nullopt;
    std::error_code ec;
    // The disk is touched only after the project's own checks have passed, so muted or disabled
    // clips cost no file lookup. A missing file drops the sound without an error.
    if (!std::filesystem::exists(asset->second.src, ec)) return std::nullopt;
    MixSource s;
    s.path = asset->second.src;
    if (const auto amount = voice_clean_amount(clip)) {
        // The path stays that of the original file even when a cleaned copy is found; the copy
        // travels beside it with its amount. Without a copy the clip plays uncleaned.
        if (auto copy = cleaned_audio_path(clean_cache, s.path)) s.cleaned = CleanedCopy{std::move(*copy), *amount};
    }
    s.start = clip.start;
    s.duration = clip.duration;
    s.source_in = clip.source_in;
    s.speed = clip.speed;
    s.fade_in = clip.fade_in;
    s.fade_out = clip.fade_out;
    s.volume = float(clip.volume);
    s.reversed = clip.reversed.value_or(false);
    auto keys = core::keyframes_for(clip, "volume");
    if (!keys.empty()) s.volume_keys = std::make_shared<const std::vector<core::KeyPoint>>(std::move(keys));
    const core::JsonValue* pitch = clip.extra.find("pitchShift");
    // The stored flag has the opposite sense: pitchShift true lets pitch follow speed, so
    // keep_pitch becomes false. A missing or non-boolean value keeps the pitch.
    s.keep_pitch = pitch != nullptr && pitch->is_bool() ? !pitch->as_bool() : true;
    s.denoise = builder_noise_settings(clip);
    s.mute_ranges = context.is_music(project, clip) ? context.mutes.music : context.mutes.speech;
    // The clip's own "duck" flag wins over the speech check, so a flagged clip is ducked even if
    // its asset contains speech.
    s.duck = builder_extra_true(clip.extra, "duck")       ? kDuckDucked
             : context.has_speech(project, clip.asset_id) ? kDuckVoice
                                                          : kDuckPlain;
    s.bleep = 255;
    return s;
}

}  // namespace

std::optional<MixSource> clip_mix_source(const core::Project& project, const core::MediaClip& clip,
                                         const std::filesystem::path& clean_cache) {
    // Gathers the whole project's context for a single clip, so calling this in a loop costs a
    // full pass each time; build_mix_sources shares one context instead. The project is used as
    // given, without flattening compounds.
    MixContext context(project);
    return mix_source_in(context, project, clip, clean_cache);
}

namespace {

// Enabled media clips of each track by end time, with their place in clip order: the clip before a
// transition is found by a range lookup, not a scan of every clip.
struct Ending {
    std::size_t order;
    const core::MediaClip* clip;
};
using EndsByTrack = std::map<std::string_view, std::multimap<double, Ending>>;

EndsByTrack clip_ends_by_track(const core::Project& project) {
    EndsByTrack ends_by_track;
    std::size_t order = 0;
    for (const auto& [nid, nclip] : project.clips) {
        const auto* n = nclip.get_if<core::MediaClip>();
        // Counted before the filter, so numbers may have gaps; only their relative order matters
        // to clip_before.
        ++order;
        if (n == nullptr || builder_extra_true(n->extra, "disabled")) continue;
        const double end = n->start + n->duration;
        // A NaN key would break the multimap's ordering, so clips without a finite end are left
        // out and can never be found as the clip before a cut.
        if (std::isfinite(end)) ends_by_track[n->track_id].emplace(end, Ending{order, n});
    }
    return ends_by_track;
}

// The first clip in clip order on the same track ending within a frame of this one's start.
const core::MediaClip* clip_before(const EndsByTrack& ends_by_track, std::string_view uid, const core::MediaClip& u,
                                   double frame) {
    const core::MediaClip* before = nullptr;
    if (const auto track_ends = ends_by_track.find(u.track_id); track_ends != ends_by_track.end()) {
        std::size_t first = SIZE_MAX;
        // Both ends of the window are exclusive. At 30 fps a cut at 5.0 s accepts ends between
        // about 4.967 s and 5.033 s, which allows for small gaps and overlaps. Among those the
        // lowest clip order wins, not the nearest end, so the whole window has to be walked.
        for (auto it = track_ends->second.upper_bound(u.start - frame);
             it != track_ends->second.end() && it->first < u.start + frame; ++it) {
            const Ending& e = it->second;
            if (e.clip->id == uid || e.order >= first || !(std::abs(it->first - u.start) < frame)) continue;
            first = e.order;
            before = e.clip;
        }
    }
    return before;
}

// The sound under transitions: the clip before a cut either runs on under the incoming clip (a
// tail source) or dips out in 12 ms; the incoming clip rises over the transition.
struct TransitionRamps {
    std::map<std::string, JoinRamp, std::less<>> rising, falling;
};

// The clip before the cut into u, heard for j seconds into the transition: its tail source, or
// its dip; the length the incoming clip rises over.
double join_clip_before(MixContext& context, const core::Project& project, const core::MediaClip& u,
                        const core::MediaClip& before, double j, const std::filesystem::path& clean_cache,
                        TransitionRamps& ramps, std::vector<MixSource>& out) {
    auto s = mix_source_in(context, project, before, clean_cache);
    const auto asset = project.assets.find(before.asset_id);
    // If the earlier clip has no audible source there is nothing to carry over or dip, and the
    // incoming clip rises over the unchanged transition length.
    if (!s || asset == project.assets.end()) return j;
    // The tail continues at the speed the clip has at its very end. The floor of 0.05 keeps the
    // division below away from zero.
    const double p = std::max(core::speed_at(before, before.duration), 0.05);
    const bool back = before.reversed.value_or(false);
    // Source seconds still unplayed past the cut; a reversed clip runs towards the file's start,
    // so it has source_in left. For a 10 s asset with source_in 2, duration 3 and speed 2, 10 - 2
    // - 6 leaves 2 s. If the end speed is also 2, that lasts 1 s, so a 1.5 s transition is cut to
    // j = 1 and the tail starts at source second 8.
    const double left =
        back ? before.source_in : asset->second.duration - before.source_in - before.duration * before.speed;
    j = std::max(std::min(left / p, j), 0.0);
    // A tail needs at least 12 ms of material and an earlier clip without its own fade-out.
    // Otherwise that clip would come back at the cut after having just faded away.
    if (j >= 0.012 && !(before.fade_out > 0)) {
        MixSource tail = *s;
        tail.start = u.start;
        tail.duration = j;
        // source_in marks the low end of the stretch in both directions. A reversed clip with
        // source_in 4, p 1 and j 1 gets a tail starting at 3, covering seconds 3 to 4.
        tail.source_in = back ? before.source_in - p * j : before.source_in + before.duration * before.speed;
        tail.speed = p;
        tail.fade_in = tail.fade_out = 0;
        // The tail holds the volume reached at the clip's end, so the keyframes copied from the
        // clip are dropped.
        tail.volume = static_cast<float>(core::volume_at(before, before.duration));
        tail.volume_keys.reset();
        tail.head_ramp = JoinRamp{};
        tail.tail_ramp = JoinRamp{u.start, u.start + j, 0};
        out.push_back(std::move(tail));
    } else {
        // The dip finishes exactly at the cut, inside the earlier clip's last 12 ms, and the
        // incoming clip then rises over just 12 ms as well.
        ramps.falling.insert_or_assign(before.id, JoinRamp{u.start - 0.012, u.start, 0});
        j = 0.012;
    }
    return j;
}

TransitionRamps transition_ramps(MixContext& context, const core::Project& project,
                                 const std::filesystem::path& clean_cache, std::vector<MixSource>& out) {
    const double frame = 1.0 / core::effective_fps(project);
    TransitionRamps ramps;
    const EndsByTrack ends_by_track = clip_ends_by_track(project);
    for (const auto& [uid, uclip] : project.clips) {
        const auto* u = uclip.get_if<core::MediaClip>();
        if (u == nullptr || builder_extra_true(u->extra, "disabled")) continue;
        const core::Track* track = core::find_track(project, u->track_id);
        if (track == nullptr || track->kind != core::TrackKind::Video) continue;
        const core::TransitionIn tin = builder_transition_in(*u);
        if (tin.kind == core::TransitionKind::None) continue;
        // The transition is no longer than the incoming clip and no shorter than one frame: 2 s
        // asked of a 0.5 s clip gives 0.5 s.
        double j = std::max(std::min(tin.duration, u->duration), frame);
        if (const core::MediaClip* before = clip_before(ends_by_track, uid, *u, frame))
            j = join_clip_before(context, project, *u, *before, j, clean_cache, ramps, out);
        // Recorded even without an earlier clip, so a clip after a gap also rises. The 12 ms floor
        // matters when one frame is shorter than that, above about 83 fps.
        ramps.rising.insert_or_assign(uid, JoinRamp{u->start, u->start + std::max(j, 0.012), 1});
    }
    return ramps;
}

void add_clip_sources(MixContext& context, const core::Project& project, const std::filesystem::path& clean_cache,
                      const TransitionRamps& ramps, std::vector<MixSource>& out) {
    for (const auto& [id, clip] : project.clips) {
        const core::MediaClip* media = clip.get_if<core::MediaClip>();
        if (media == nullptr) continue;
        auto source = mix_source_in(context, project, *media, clean_cache);
        if (!source) continue;
        // Ramps are attached before any splitting, so ramp_sound_segment gets a source that
        // already carries them.
        if (const auto r = ramps.rising.find(id); r != ramps.rising.end()) source->head_ramp = r->second;
        if (const auto f = ramps.falling.find(id); f != ramps.falling.end()) source->tail_ramp = f->second;
        const auto& ramp = media->speed_ramp;
        // Fewer than two points describe no change of speed, so the clip stays one source at its
        // constant rate.
        if (!ramp || ramp->size() < 2) {
            out.push_back(std::move(*source));
            continue;
        }
        // A ramped clip plays as short pieces, each at its own constant rate; their pitch follows it.
        const std::size_t n = ramp_sound_piece_count(media->duration);
        for (std::size_t i = 0; i < n; ++i) {
            auto piece = ramp_sound_segment(*media, *source, n, i);
            if (!piece) continue;
            piece->keep_pitch = false;
            out.push_back(std::move(*piece));
        }
    }
}

// The generated sounds of the bleep clips, in order of start (ties in clip order); a "silence"
// bleep only silences what lies under it.
void add_bleep_sources(const core::Project& project, std::vector<MixSource>& out) {
    std::vector<const core::BleepClip*> bleeps;
    for (const auto& [id, clip] : project.clips) {
        if (const auto* b = clip.get_if<core::BleepClip>(); b != nullptr && b->sound != "silence") bleeps.push_back(b);
    }
    std::stable_sort(bleeps.begin(), bleeps.end(),
                     [](const core::BleepClip* a, const core::BleepClip* b) { return a->start < b->start; });
    for (const core::BleepClip* b : bleeps) {
        MixSource tone;
        tone.start = b->start;
        tone.duration = b->duration;
        tone.source_in = 0;
        tone.speed = 1;
        // Fades of 6 ms at both ends, since a tone that starts or stops abruptly clicks.
        tone.fade_in = tone.fade_out = 0.006;
        tone.volume = 1.0f;
        tone.keep_pitch = false;
        tone.duck = 0;
        tone.bleep = bleep_kind_from_name(b->sound);
        out.push_back(std::move(tone));
    }
}

}  // namespace

std::vector<MixSource> build_mix_sources(const core::Project& whole, const std::filesystem::path& clean_cache) {
    // Compound clips are heard as their content.
    const core::FlatProject flat = core::flatten_compounds(whole);
    // This reference and the context's pointers reach into flat, which must stay alive until the
    // last pass is done.
    const core::Project& project = flat.get();
    std::vector<MixSource> out;
    MixContext context(project);
    // Also appends the tail sources to out, so they precede the clips' own sources.
    const TransitionRamps ramps = transition_ramps(context, project, clean_cache, out);
    add_clip_sources(context, project, clean_cache, ramps, out);
    add_bleep_sources(project, out);
    return out;
}

uint64_t video_bitrate(const core::Project& project, const core::Quality& quality) {
    return core::video_bitrate(project.settings.aspect, project.settings.fps, quality);
}

ExportJob build_export_job(const core::Project& whole, std::filesystem::path output, const core::Quality& quality,
                           std::vector<MixSource> sounds, std::optional<std::pair<double, double>> range) {
    // The engine never sees compound clips: layers, titles and the length come from their content.
    core::FlatProject flat = core::flatten_compounds(whole);
    const core::Project& project = flat.get();
    ExportJob job;
    job.bitrate = video_bitrate(project, quality);
    job.output = std::move(output);
    for (LayerItem& item : build_layers(project)) job.layers.push_back(std::move(item.layer));
    job.sounds = std::move(sounds);
    if (range) {
        // The range is a start and an end, not a length: 4 to 10 gives start 4 and duration 6.
        job.start = range->first;
        job.duration = range->second - range->first;
    } else {
        job.start = 0;
        job.duration = core::duration(project);
    }
    // The painter owns its copy of the project and its own fonts; draw threads call it at once.
    auto copy = std::make_shared<const core::Project>(project);
    std::shared_ptr<const FontBook> book(load_bundled_fonts());
    // Captures shared pointers because the job outlives this function, while project refers to the
    // local flat. If the fonts failed to load, each frame gets empty text boxes and the export
    // runs without text.
    job.draw_text = [copy, book](double t, uint32_t w, uint32_t h) {
        if (!book) return TextBoxes{};
        const auto layers = text_overlays_at(*copy, t, std::nullopt);
        return layers.empty() ? TextBoxes{} : text_boxes(*book, w, h, layers);
    };
    const auto [num, den] = core::export_frame_rate(quality.fps, project.settings.fps);
    job.fps_num = num;
    job.fps_den = den;
    switch (quality.format) {
    case core::ExportFormat::ProRes: job.codec = kCodecProRes; break;
    // The first HEVC request in a process may wait here for a test export. If that finds no
    // working encoder, the job quietly becomes H.264.
    case core::ExportFormat::Hevc: job.codec = export_hevc_encoder_found() ? kCodecHevc : kCodecH264; break;
    default: job.codec = kCodecH264; break;
    }
    const auto [w, h] = core::export_frame_size(project.settings.aspect, quality.short_side);
    job.width = w;
    job.height = h;
    // Audio exports still get layers, size and a codec filled in; this flag alone sets them apart.
    job.audio_only = quality.format == core::ExportFormat::Audio;
    return job;
}

}  // namespace media
