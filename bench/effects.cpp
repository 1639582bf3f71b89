// Times every clip-effect kind, the transition pixel passes and the two whole-buffer kernels on a
// 1080 × 1920 frame, on one thread and on all threads, next to a plain memcpy of the frame
// measured in the same run (ratio = kernel ÷ memcpy).
#include "bench/frame_bench.hpp"
#include "base/pool.hpp"
#include "media/effects/effects.hpp"
#include "media/effects/transition.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using benchsupport::Clock;
using benchsupport::median_ms;
using benchsupport::test_frame;

}  // namespace

int main(int argc, char** argv) {
    // The optional argument is the number of timed runs per kernel. Text that is not a number
    // reads as 0, which is raised to 1 so that there is a median to take.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const media::RgbaFrame src = test_frame(1080, 1920);
    media::RgbaFrame work = src;
    std::vector<uint8_t> dst(src.data.size());
    // Every ratio below divides by this figure. The setup is empty because a copy leaves its
    // source as it was.
    const double memcpy_ms = median_ms(
        runs * 2, [] {}, [&] { std::memcpy(dst.data(), src.data.data(), dst.size()); });
    std::printf("memcpy of the frame: %.3f ms\n%-28s %10s %8s %10s %8s\n", memcpy_ms, "kernel", "1 thread", "ratio",
                "all", "ratio");
    auto report = [&](const std::string& name, const std::function<void()>& body) {
        // The kernels change work in place, so without this a run would start from the output of
        // the one before. work began as a copy of src, so the sizes match and nothing is
        // allocated.
        const auto reset = [&] { std::copy(src.data.begin(), src.data.end(), work.data.begin()); };
        double one = 0;
        // Only the timing inside the callback is held to one thread; the next one runs outside it.
        // A kernel at 3 ms against a 0.5 ms memcpy prints a ratio of 6.00.
        base::run_with_threads(1, [&] { one = median_ms(runs, reset, body); });
        const double all = median_ms(runs, reset, body);
        std::printf("%-28s %10.3f %8.2f %10.3f %8.2f\n", name.c_str(), one, one / memcpy_ms, all, all / memcpy_ms);
    };
    report("scale_colour_bytes", [&] { media::scale_colour_bytes(work.data, 0.7f); });
    report("mix_toward_white", [&] { media::mix_toward_white(work.data, 0.3f); });
    // The cast from the counter needs the kinds to be numbered from 0 without gaps.
    for (std::size_t k = 0; k < media::kClipEffectKindCount; ++k) {
        const auto kind = media::ClipEffectKind(k);
        const media::ClipEffect e = media::clip_effect_new(kind, 0.8f);
        report(std::string(core::clip_effect_kind_name(kind)), [&] { media::apply_effects(e, work, 0.3); });
    }
    for (const auto kind :
         {media::TransitionKind::Glitch, media::TransitionKind::Rewind, media::TransitionKind::FilmBurn,
          media::TransitionKind::Star, media::TransitionKind::Squeeze}) {
        const media::TransitionSlot slot{0.0,
                                         1.0,
                                         kind,
                                         media::TransitionDirection::Left,
                                         media::TransitionStrength::Normal,
                                         media::TransitionSide::Incoming};
        // The look is worked out once, outside the timed body, so the figure covers the pixel pass
        // alone.
        const media::TransitionLook look = media::transition_look_at(slot, 0.4);
        report("transition " + std::string(core::transition_kind_name(kind)),
               [&] { media::apply_layer_transition(work, look); });
    }
    return 0;
}
