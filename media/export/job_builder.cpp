#include "media/export/job_builder.hpp"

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
    const double d = media->duration;
    const double count = std::ceil(d / 0.2);
    uint64_t n = std::isnan(count) || count <= 0 ? 0 : uint64_t(std::min(count, 1e9));
    n = std::clamp<uint64_t>(n < 5 ? 4 : n, 4, 400);
    const bool reversed = media->reversed.value_or(false);
    for (uint64_t i = 0; i < n; ++i) {
      const double t0 = d * double(i) / double(n), t1 = d * double(i + 1) / double(n), mid = (t0 + t1) / 2;
      auto map = [&](double t) { return core::ramp_clip_to_source(*ramp, d * media->speed, d, t); };
      const double l = reversed ? map(d - t1) : map(t0);
      const double u = reversed ? map(d - t0) : map(t1);
      if (!(t1 > t0 && l < u)) continue;
      MixSource seg = *source;
      seg.start = media->start + t0;
      seg.duration = t1 - t0;
      seg.source_in = media->source_in + l;
      seg.speed = (u - l) / (t1 - t0);
      seg.fade_in = seg.fade_out = 0.004;
      seg.volume_keys.reset();
      seg.keep_pitch = false;
      double v = core::volume_at(*media, mid);
      if (media->fade_in > 0) v *= std::min(mid / media->fade_in, 1.0);
      if (media->fade_out > 0) v *= std::min((d - mid) / media->fade_out, 1.0);
      seg.volume = float(v);
      out.push_back(std::move(seg));
    }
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
