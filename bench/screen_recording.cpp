// Screen recording with sound. Records the display in $DISPLAY (1920 × 1080 is the case that
// matters) with the microphone and the computer's sound of the PulseAudio server in $PULSE_SERVER,
// for `seconds` (60 unless given as the first argument), first through the capture engine in this
// process, then through `ffmpeg -f x11grab … -f pulse …` with the same rate and encoder. Prints the
// frames each run dropped (30 a second expected, counted in the file by ffprobe) and the CPU time
// each used, with their ratios.
//
//   Xvfb :55 -screen 0 1920x1080x24 & DISPLAY=:55 PULSE_SERVER=... build/bench/screen_recording 60
#include "media/record/screen_recording.hpp"
#include "media/record/sound_capture.hpp"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

double cpu_seconds(const rusage& r) {
  return double(r.ru_utime.tv_sec) + double(r.ru_utime.tv_usec) / 1e6 + double(r.ru_stime.tv_sec) +
         double(r.ru_stime.tv_usec) / 1e6;
}

double self_cpu() {
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  return cpu_seconds(r);
}

// Runs a program (no shell) and gives its exit status and CPU seconds.
std::pair<int, double> run(const std::vector<std::string>& argv, const fs::path& out_file = {}) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (!out_file.empty()) {
      if (std::FILE* f = std::freopen(out_file.c_str(), "w", stdout)) (void)f;
    }
    if (std::FILE* f = std::freopen("/dev/null", "w", stderr)) (void)f;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage r{};
  wait4(pid, &status, 0, &r);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, cpu_seconds(r)};
}

// Video frames in the file, as ffprobe counts them; -1 when it can't.
long frames_in(const fs::path& video, const fs::path& scratch) {
  const fs::path out = scratch / "count.txt";
  const auto [code, cpu] = run({"ffprobe", "-v", "error", "-select_streams", "v:0", "-count_packets", "-show_entries",
                                "stream=nb_read_packets", "-of", "csv=p=0", video.string()},
                               out);
  (void)cpu;
  if (code != 0) return -1;
  std::FILE* f = std::fopen(out.c_str(), "r");
  if (!f) return -1;
  long n = -1;
  if (std::fscanf(f, "%ld", &n) != 1) n = -1;
  std::fclose(f);
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
  const char* display = std::getenv("DISPLAY");
  if (!display) {
    std::fprintf(stderr, "Set DISPLAY to the X display to record (and PULSE_SERVER for the sound).\n");
    return 1;
  }
  const fs::path dir = fs::temp_directory_path() / ("korvane-bench-screen-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const long expected = long(seconds) * 30;

  // The capture engine: screen, microphone and computer sound, as a recording starts them.
  const double cpu_before = self_cpu();
  auto screen = media::ScreenRecording::start(dir / "ours.mp4", true);
  if (!screen) {
    std::fprintf(stderr, "%s\n", screen.error().c_str());
    return 1;
  }
  auto mic = media::start_microphone_capture(dir / "ours voice.wav");
  auto sound = media::start_computer_sound_capture(dir / "ours sound.wav");
  if (!mic) std::fprintf(stderr, "without the microphone: %s\n", mic.error().c_str());
  if (!sound) std::fprintf(stderr, "without the computer sound: %s\n", sound.error().c_str());
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  if (mic) (void)std::move(*mic).finish();
  if (sound) (void)std::move(*sound).finish();
  auto file = (*screen)->stop();
  const double ours_cpu = self_cpu() - cpu_before;
  if (!file) {
    std::fprintf(stderr, "%s\n", file.error().c_str());
    return 1;
  }
  const long ours_frames = frames_in(dir / "ours.mp4", dir);

  // The ffmpeg command line on the same display and sound server.
  const std::string duration = std::to_string(seconds);
  const auto [code, ffmpeg_cpu] =
      run({"ffmpeg", "-y", "-f", "x11grab", "-framerate", "30", "-i", display, "-f", "pulse", "-i", "default", "-f",
           "pulse", "-i", "@DEFAULT_MONITOR@", "-t", duration, "-map", "0:v", "-map", "1:a", "-map", "2:a", "-c:v",
           "libx264", "-pix_fmt", "yuv420p", "-r", "30", "-c:a", "pcm_s16le",
           (dir / "ffmpeg.mkv").string()});
  if (code != 0) {
    std::fprintf(stderr, "ffmpeg failed (status %d)\n", code);
    return 1;
  }
  const long ffmpeg_frames = frames_in(dir / "ffmpeg.mkv", dir);

  const long ours_dropped = std::max(0L, expected - ours_frames);
  const long ffmpeg_dropped = std::max(0L, expected - ffmpeg_frames);
  std::printf("screen recording, %d s at 30 fps (%ld frames expected)\n", seconds, expected);
  std::printf("  capture engine: %ld frames, %ld dropped, %.2f s CPU\n", ours_frames, ours_dropped, ours_cpu);
  std::printf("  ffmpeg CLI:     %ld frames, %ld dropped, %.2f s CPU\n", ffmpeg_frames, ffmpeg_dropped, ffmpeg_cpu);
  std::printf("  CPU ratio (engine / ffmpeg): %.2f\n", ffmpeg_cpu > 0 ? ours_cpu / ffmpeg_cpu : 0.0);
  std::printf("  dropped frames: %ld against %ld\n", ours_dropped, ffmpeg_dropped);
  std::error_code ec;
  fs::remove_all(dir, ec);
  return 0;
}
