// 1,000 listening messages of 20 words each applied to a 60-minute project (a talking video with
// captions wanted), timed per message, against one copy of the same project. Prints both and the
// ratio.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/vexel/captions/listening.hpp"
#include "app/vexel/captions/caption_settings.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/captions/captions_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// The project has one asset and one clip, both 3,600 s long, so words timed anywhere in the hour
// fall on the clip. The map keys must equal the ids inside the records, and the clip finds its
// asset through asset_id.
core::Project hour() {
    core::Project p = core::new_project("Bench");
    core::Asset a;
    a.id = "a";
    a.name = "talk.mp4";
    a.kind = core::AssetKind::Video;
    a.has_audio = true;
    a.src = "local:talk.mp4";
    a.duration = 3600.0;
    p.assets.emplace("a", a);
    core::MediaClip c;
    c.id = "c1";
    c.asset_id = "a";
    // Relies on new_project giving at least two tracks.
    c.track_id = p.tracks[1].id;
    c.duration = 3600.0;
    p.clips.emplace("c1", core::Clip(std::move(c)));
    return p;
}

}  // namespace

int main() {
    const auto store = std::filesystem::temp_directory_path() / ("korvane-listen-bench-" + std::to_string(::getpid()));
    app::VexelFakes fakes;
    fakes.store_dir = store;
    app::TestView v = app::TestView(hour(), fakes);
    // The listening state is set by hand, since the bench starts no listening job and feeds the
    // messages in itself.
    captions_of(v).listening.phase = app::ListenPhase{app::ListenPhaseKind::Listening, 0.0};
    captions_of(v).listening.captions_wanted = true;
    const int messages = 1000;
    const auto t0 = Clock::now();
    // Bounded to two minutes on a slow machine: the messages done by then are what is measured.
    int done = 0;
    // The clock is checked before each message, so the last one may run past the limit. done rises
    // together with m and ends as the number of messages applied.
    for (int m = 0; m < messages && Clock::now() - t0 < std::chrono::minutes(2); ++m, ++done) {
        app::ListenProgressMsg progress;
        progress.asset_id = "a";
        progress.done = static_cast<std::uint64_t>(m + 1);
        progress.total = messages;
        progress.fraction = static_cast<double>(m + 1) / messages;
        for (int w = 0; w < 20; ++w) {
            // Twenty words 0.18 s apart fill 3.6 s, so each message carries on where the one
            // before stopped, and 1,000 of them cover the 3,600 s. Word 3 of message 2 starts at
            // 7.2 + 0.54 = 7.74 s and ends at 7.89 s, which leaves 0.03 s before the next word.
            const double t = m * 3.6 + w * 0.18;
            progress.words.push_back({"word", t, t + 0.15});
        }
        app::ListenMessage message;
        message.body = std::move(progress);
        message.model = app::general_speech_models()[0];
        app::apply_listen_message(v, std::move(message));
    }
    // The time includes building each message and its words as well as applying it. The divisor is
    // at least 1, so it can't be zero.
    const double per_message = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / std::max(done, 1);

    const int copies = 200;
    const auto c0 = Clock::now();
    std::size_t sink = 0;
    for (int i = 0; i < copies; ++i) {
        // Each copy is destroyed at the end of its round, so the reference covers making and
        // freeing it.
        core::Project copy = project_of(v);  // the project as it stands after the words
        // Gives every copy a use. Divided by the number of copies, the sum is also the clip count
        // printed below.
        sink += copy.clips.size();
    }
    const double copy_ms = std::chrono::duration<double, std::milli>(Clock::now() - c0).count() / copies;
    std::printf("Listening messages on a 60-minute project (%d of %d messages of 20 words applied)\n", done, messages);
    std::printf("  per message:        %.3f ms\n", per_message);
    std::printf("  one project copy:   %.3f ms (reference, %zu clips)\n", copy_ms, sink / copies);
    std::printf("  ratio message / copy: %.1f\n", copy_ms > 0 ? per_message / copy_ms : 0.0);
    std::error_code ec;
    std::filesystem::remove_all(store, ec);
    return 0;
}
