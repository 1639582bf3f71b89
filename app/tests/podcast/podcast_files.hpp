#pragma once
// Camera files of one made-up conversation, made with ffmpeg: both carry the same noise, camera 2
// began 3 s after camera 1; camera 1 hears it loud until 15 s of its own clock, camera 2 from there on.
// And a file of another conversation.
#include <filesystem>

#include "tests/support/media_fixtures.hpp"

namespace podcasttest {

inline std::filesystem::path camera_one() {
    return testsupport::make_media("podcast-cam1.mkv", {"-f", "lavfi", "-i", "testsrc2=s=64x48:r=10:d=30", "-f",
                                                        "lavfi", "-i", "anoisesrc=d=33:c=white:r=48000:a=0.5:seed=3",
                                                        "-af", "atrim=0:30,volume=0.15:enable='gte(t,15)'", "-c:v",
                                                        "mpeg4", "-c:a", "pcm_s16le", "-shortest"});
}
inline std::filesystem::path camera_two() {
    return testsupport::make_media("podcast-cam2.mkv",
                                   {"-f", "lavfi", "-i", "testsrc2=s=64x48:r=10:d=30", "-f", "lavfi", "-i",
                                    "anoisesrc=d=33:c=white:r=48000:a=0.5:seed=3", "-af",
                                    "atrim=start=3,asetpts=PTS-STARTPTS,volume=0.15:enable='lt(t,12)'", "-c:v", "mpeg4",
                                    "-c:a", "pcm_s16le", "-shortest"});
}
inline std::filesystem::path camera_elsewhere() {
    return testsupport::make_media(
        "podcast-elsewhere.mkv",
        {"-f", "lavfi", "-i", "testsrc2=s=64x48:r=10:d=30", "-f", "lavfi", "-i",
         "anoisesrc=d=30:c=pink:r=48000:a=0.5:seed=11", "-c:v", "mpeg4", "-c:a", "pcm_s16le", "-shortest"});
}

}  // namespace podcasttest
