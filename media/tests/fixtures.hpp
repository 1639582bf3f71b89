#pragma once
// Small generated media for the media tests (made once per build tree by the ffmpeg CLI).
#include "tests/support/media_fixtures.hpp"

#include <cmath>
#include <filesystem>
#include <string>

namespace mediatest {

namespace fs = std::filesystem;

// 64 × 64 at 30 fps for 3 s; frame n carries red = (n mod 32) × 8 and green = (n / 32) × 64,
// so a decoded picture names its own frame number. Lossless, key frames every `gop` frames.
inline fs::path coded_clip(int gop) {
    return testsupport::make_media(
        "coded_g" + std::to_string(gop) + ".mp4",
        {"-f", "lavfi", "-i",
         "color=c=black:s=64x64:r=30:d=3,format=gbrp,geq=r='mod(N*8\\,256)':g='floor(N/32)*64':b=0", "-c:v", "libx264",
         "-qp", "0", "-pix_fmt", "yuv444p", "-g", std::to_string(gop), "-x264-params", "scenecut=0:bframes=0"});
}

// Frame number named by a decoded BGRA picture of coded_clip (pixel at the centre).
inline int frame_number(const uint8_t* bgra) {
    return int(std::lround(bgra[2] / 8.0)) % 32 + 32 * int(std::lround(bgra[1] / 64.0));
}

// 64 × 32 coded, red in the coded top-left quadrant, shown turned a quarter clockwise.
inline fs::path rotated_clip() {
    fs::path coded = testsupport::make_media(
        "unrotated.mp4",
        {"-f", "lavfi", "-i",
         "color=c=black:s=64x32:r=30:d=1,format=gbrp,geq=r='if(lt(X\\,32)*lt(Y\\,16)\\,255\\,0)':g=0:b=0", "-c:v",
         "libx264", "-qp", "0", "-pix_fmt", "yuv444p"});
    // The rotate tag only becomes a display matrix on a stream copy.
    return testsupport::make_media("rotated.mp4", {"-i", coded.string(), "-c", "copy", "-metadata:s:v:0", "rotate=90"});
}

inline fs::path png_rgba8() {
    return testsupport::make_media("rgba8.png",
                                   {"-f", "lavfi", "-i", "color=c=0x3366CC@0.5:s=16x16,format=rgba", "-frames:v", "1"});
}

inline fs::path png_rgba16() {
    return testsupport::make_media(
        "rgba16_v2.png", {"-f", "lavfi", "-i", "color=c=0x3366CC@0.5:s=16x16,format=rgba,format=rgba64be", "-frames:v",
                          "1", "-pix_fmt", "rgba64be"});
}

// 10-bit HEVC grey clips with an HDR (or no) transfer tag.
inline fs::path hevc10(const std::string& grey, const std::string& trc) {
    std::vector<std::string> args{"-f",           "lavfi",
                                  "-i",           "color=c=0x" + grey + ":s=64x64:r=10:d=0.5",
                                  "-c:v",         "libx265",
                                  "-pix_fmt",     "yuv420p10le",
                                  "-x265-params", "log-level=error:lossless=1"};
    if (!trc.empty()) {
        args.insert(args.end(), {"-color_trc", trc, "-color_primaries", "bt2020", "-colorspace", "bt2020nc"});
    }
    return testsupport::make_media("hevc10_" + grey + "_" + (trc.empty() ? "sdr" : trc) + ".mp4", args);
}

inline fs::path mp3_with_cover() {
    fs::path cover =
        testsupport::make_media("cover.png", {"-f", "lavfi", "-i", "color=c=blue:s=32x32", "-frames:v", "1"});
    return testsupport::make_media(
        "cover.mp3",
        {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=1", "-i", cover.string(), "-map", "0:a",
         "-map", "1:v", "-c:a", "libmp3lame", "-c:v", "png", "-disposition:v", "attached_pic", "-id3v2_version", "3"});
}

// 1.5 s of tone whose timestamps jump by 0.5 s at 0.5 s (no samples for 0.5 .. 1.0 s).
inline fs::path gapped_audio() {
    return testsupport::make_media("gap.mka", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=1",
                                               "-af", "asetpts='PTS+gte(T\\,0.5)*0.5/TB'", "-c:a", "pcm_s16le"});
}

inline fs::path ts_audio() {
    return testsupport::make_media(
        "tone.ts", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=1", "-c:a", "aac"});
}

}  // namespace mediatest
