// Lining up two 30-minute camera files (one shared noise track, the second camera 3 s later, made with
// the ffmpeg command line into a temporary folder) by their sound. Prints the seconds taken, the ratio
// against the promised second per minute of video, and the ratio against only decoding both files'
// sound at the line-up's rate (the reference run, in this process).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/vexel/podcast/podcast.hpp"
#include "media/audio_reader.hpp"
#include "media/podcast.hpp"

namespace {

namespace fs = std::filesystem;

bool make(const fs::path& out, const std::string& audio_filter) {
    const std::string cmd =
        "ffmpeg -y -loglevel error -f lavfi -i testsrc2=s=32x24:r=1:d=1800 -f lavfi -i "
        "anoisesrc=d=1805:c=pink:r=48000:a=0.4:seed=5 -af '" +
        audio_filter + "' -c:v mpeg4 -c:a aac -b:a 64k -shortest '" + out.string() + "'";
    return std::system(cmd.c_str()) == 0;
}

template <class F>
double seconds_of(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main() {
    const fs::path dir = fs::temp_directory_path() / "korvane-bench-podcast";
    fs::create_directories(dir);
    const std::vector<fs::path> files = {dir / "cam1.mkv", dir / "cam2.mkv"};
    if (!make(files[0], "atrim=0:1800") || !make(files[1], "atrim=start=3,asetpts=PTS-STARTPTS")) {
        std::fprintf(stderr, "ffmpeg could not make the camera files\n");
        return 1;
    }
    const std::vector<double> durations = {1800.0, 1797.0};

    std::size_t samples = 0;
    const double decode = seconds_of([&] {
        for (const fs::path& f : files) {
            auto reader = media::AudioReader::open(f, 8000);
            if (!reader) continue;
            std::vector<float> block(16000);
            while (!reader->is_finished() && reader->read(block)) samples += block.size();
        }
    });
    // The two steps of the line-up on their own: one reading of each file, then the sync offset.
    std::vector<media::PodcastSound> sounds;
    const double reading = seconds_of([&] {
        for (const fs::path& f : files)
            if (auto s = media::podcast_sound(f)) sounds.push_back(std::move(*s));
    });
    double matching = 0.0;
    if (sounds.size() == 2)
        matching = seconds_of([&] { (void)media::podcast_signal_match(sounds[0].sync, sounds[1].sync); });
    app::PodcastLineUpReply sync;
    const double line_up = seconds_of([&] { sync = app::line_up_cameras(files, durations); });
    fs::remove_all(dir);
    if (!sync) {
        std::fprintf(stderr, "line-up failed: %s\n", sync.error().c_str());
        return 1;
    }
    const double budget = 30.0;  // a second for each of the 30 minutes
    std::printf("offset %.4f s, %zu shots (%zu samples decoded)\n", sync->offsets[1], sync->cuts.size(), samples);
    std::printf("decoding both files' sound   %8.2f s (reference)\n", decode);
    std::printf("  of which reading the files %8.2f s, the sync offset %.2f s\n", reading, matching);
    std::printf("line_up_cameras              %8.2f s, ratio %.2f to decoding, %.2f of the 30 s promised\n", line_up,
                line_up / decode, line_up / budget);
    return 0;
}
