#include "media/export/job_builder.hpp"

#include "media/bleep.hpp"
#include "media/clip_sound.hpp"

#include "core/motion/keyframes.hpp"
#include "core/motion/ramp.hpp"
#include "core/ops/queries.hpp"
#include "media/text/font_book.hpp"
#include "media/text/overlay.hpp"
#include "media/text/raster.hpp"

#include <algorithm>
#include <cmath>

namespace media {

namespace {

bool builder_extra_true(const core::JsonObject& extra, std::string_view key) {
  const core::JsonValue* v = extra.find(key);
  return v != nullptr && v->is_bool() && v->as_bool();
}

}  // namespace

std::optional<MixSource> clip_mix_source(const core::Project& project, const core::MediaClip& clip) {
  bool any_solo = false;
  for (const core::Track& t : project.tracks) any_solo = any_solo || t.solo;
  const core::Track* track = core::find_track(project, clip.track_id);
  auto asset = project.assets.find(clip.asset_id);
  if (track == nullptr || asset == project.assets.end()) return std::nullopt;
  if (!asset->second.has_audio || builder_extra_true(clip.extra, "disabled") || clip.audio_muted || track->muted ||
      (any_solo && !track->solo))
    return std::nullopt;
  if (!(clip.volume > 0.0)) return std::nullopt;
  std::error_code ec;
  if (!std::filesystem::exists(asset->second.src, ec)) return std::nullopt;
  MixSource s;
  s.path = asset->second.src;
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
  s.keep_pitch = pitch != nullptr && pitch->is_bool() ? !pitch->as_bool() : true;
  s.duck = builder_extra_true(clip.extra, "duck") ? kDuckDucked : kDuckPlain;
  s.bleep = 255;
  return s;
}

std::vector<MixSource> build_mix_sources(const core::Project& project) {
  std::vector<MixSource> out;
  for (const auto& [id, clip] : project.clips) {
    const core::MediaClip* media = clip.get_if<core::MediaClip>();
    if (media == nullptr) continue;
    auto source = clip_mix_source(project, *media);
    if (!source) continue;
    const auto& ramp = media->speed_ramp;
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
  // The generated sounds of the bleep clips, in order of start (ties in clip order); a "silence"
  // bleep only silences what lies under it.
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
    tone.fade_in = tone.fade_out = 0.006;
    tone.volume = 1.0f;
    tone.keep_pitch = false;
    tone.duck = 0;
    tone.bleep = bleep_kind_from_name(b->sound);
    out.push_back(std::move(tone));
  }
  return out;
}

uint64_t video_bitrate(const core::Project& project, const core::Quality& quality) {
  return core::video_bitrate(project.settings.aspect, project.settings.fps, quality);
}

ExportJob build_export_job(const core::Project& project, std::filesystem::path output, const core::Quality& quality,
                           std::vector<MixSource> sounds, std::optional<std::pair<double, double>> range) {
  ExportJob job;
  job.bitrate = video_bitrate(project, quality);
  job.output = std::move(output);
  for (LayerItem& item : build_layers(project)) job.layers.push_back(std::move(item.layer));
  job.sounds = std::move(sounds);
  if (range) {
    job.start = range->first;
    job.duration = range->second - range->first;
  } else {
    job.start = 0;
    job.duration = core::duration(project);
  }
  // The painter owns its copy of the project and its own fonts; draw threads call it at once.
  auto copy = std::make_shared<const core::Project>(project);
  std::shared_ptr<const FontBook> book(load_bundled_fonts());
  job.draw_text = [copy, book](double t, std::span<uint8_t> canvas, uint32_t w, uint32_t h) {
    if (!book) return;
    const auto layers = text_overlays_at(*copy, t, std::nullopt);
    if (!layers.empty()) draw_text_premultiplied(*book, canvas, w, h, layers);
  };
  const auto [num, den] = core::export_frame_rate(quality.fps, project.settings.fps);
  job.fps_num = num;
  job.fps_den = den;
  switch (quality.format) {
    case core::ExportFormat::ProRes: job.codec = kCodecProRes; break;
    case core::ExportFormat::Hevc: job.codec = export_hevc_encoder_found() ? kCodecHevc : kCodecH264; break;
    default: job.codec = kCodecH264; break;
  }
  const auto [w, h] = core::export_frame_size(project.settings.aspect, quality.short_side);
  job.width = w;
  job.height = h;
  job.audio_only = quality.format == core::ExportFormat::Audio;
  return job;
}

}  // namespace media
