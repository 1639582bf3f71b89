// The korvane program: the editor, or with a switch as its first argument one of its background
// modes. Only the first argument decides; a mode reads the rest itself.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/shell/start_up.hpp"
#include "captions/worker.hpp"
#include "media/export/progress.hpp"
#include "speech/worker.hpp"

// Ask the drivers of computers with two graphics chips for the faster one (read by name).
extern "C" {
__attribute__((visibility("default"), used)) std::uint32_t NvOptimusEnablement = 1;
__attribute__((visibility("default"), used)) std::uint32_t AmdPowerXpressRequestHighPerformance = 1;
}

namespace {

int not_built(const char* what) {
  std::fprintf(stderr, "Korvane: the %s is not built yet in this version.\n", what);
  return 2;
}

int captions_worker_main(int, char**) { return captions::captions_worker_main(); }
int voice_worker_main(int argc, char** argv) { return speech::voice_worker_main(argc, argv); }
int run_mcp_server(int, char**) { return not_built("tool server for AI assistants"); }

struct RunMode {
  std::string_view flag;
  bool lower_priority;  // background work gives way to the editor
  int (*entry)(int argc, char** argv);
};

constexpr RunMode kRunModes[] = {
    {"--captions-worker", true, captions_worker_main},
    {"--voice-worker", true, voice_worker_main},
    {"--mcp", false, run_mcp_server},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    for (const RunMode& mode : kRunModes) {
      if (std::string_view(argv[1]) != mode.flag) continue;
      if (mode.lower_priority) media::lower_thread_priority();
      return mode.entry(argc, argv);
    }
  }
  const std::vector<std::string> args(argv + 1, argv + argc);
  const app::EditorStart start = app::start_editor(args);
  // Captions of long recordings run in a child copy of this program.
  captions::register_captions_worker();
  (void)start;
  std::fputs("The editor window is not built yet: this build has the libraries and their tests only.\n", stderr);
  return 1;
}
