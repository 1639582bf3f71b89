#pragma once
// The multi-camera podcast as the root view keeps it: the podcast window's chosen files and note, a
// line-up asked for while its files still import, and the running line-up with its waiting task.
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/channel.hpp"
#include "core/ops/podcast_cut.hpp"
#include "gui/image.hpp"
#include "gui/task.hpp"
#include "media/preview/preview_engine.hpp"
#include "media/preview/preview_ui.hpp"

namespace app {

struct Vexel;

struct PodcastSetup {
    std::vector<std::filesystem::path> files;  // in the order chosen; no file twice
    std::optional<std::string> note;           // the last problem found, shown in the window
};

// What the line-up job gets: copies, so it never touches the view.
struct PodcastLineUpRequest {
    std::vector<std::filesystem::path> paths;
    std::vector<double> durations;
};
using PodcastLineUpReply = std::expected<core::PodcastSync, std::string>;
// The body of the line-up job; it sends at most one reply.
using PodcastLineUpWorker = std::function<void(PodcastLineUpRequest, base::Sender<PodcastLineUpReply>)>;

struct PodcastState {
    std::optional<PodcastSetup> setup;    // present while the podcast window is open
    bool pending = false;                 // a line-up waits for its files to import
    std::optional<gui::Task<void>> task;  // the running line-up; dropping it drops its result
    bool strip_hidden = false;            // the person hid the stage's camera strip
    // The second preview engine draws what each camera saw at the moment under the playhead: one
    // layer per camera, in camera order. `shown` holds its last answer to the list it was last asked
    // for; `asked`: a list went out and its answer has not come back yet.
    std::shared_ptr<media::PreviewEngine> engine;
    media::PreviewShownState shown;
    bool asked = false;
    PodcastLineUpWorker worker;  // empty: the real line-up (tests put a stand-in here)
};

// Reached through the view, which need not be whole here.
[[nodiscard]] PodcastState& podcast_of(Vexel& v);
[[nodiscard]] const PodcastState& podcast_of(const Vexel& v);

}  // namespace app
