// Microseconds per call of all_templates and template_by_key (a key near the end of the list) next to
// one copy of the built-in list, and milliseconds per sample picture painted next to copying its
// buffer; each printed with its ratio.
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/vexel/templates/templates.hpp"
#include "core/forms/builtin_templates.hpp"
#include "media/text/sample_picture.hpp"

namespace {

template <class F>
double micros_per_call(int rounds, F&& f) {
    std::size_t sink = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) sink += f();
    const auto t1 = std::chrono::steady_clock::now();
    if (sink == 0xFFFFFFFF) std::puts("");
    return std::chrono::duration<double, std::micro>(t1 - t0).count() / rounds;
}

}  // namespace

int main() {
    (void)core::builtin_templates();  // read once, outside the timing
    const double copy =
        micros_per_call(2000, [] { return std::vector<core::Template>(core::builtin_templates()).size(); });
    const double all = micros_per_call(2000, [] { return app::all_templates().size(); });
    const double by_key =
        micros_per_call(2000, [] { return app::template_by_key("year-in-review").has_value() ? 1u : 0u; });
    std::printf("copy of the built-in list: %.1f us\n", copy);
    std::printf("all_templates:             %.1f us (%.2fx the copy)\n", all, all / copy);
    std::printf("template_by_key:           %.1f us (%.2fx the copy)\n", by_key, by_key / copy);

    const std::vector<std::uint8_t> one = media::paint_sample_pixels(0, true);
    const double buffer = micros_per_call(30, [&] { return std::vector<std::uint8_t>(one).size(); });
    double paint = 0;
    for (int i = 0; i < 6; ++i) paint += micros_per_call(1, [i] { return media::paint_sample_pixels(i, true).size(); });
    paint /= 6.0;
    std::printf("sample picture buffer copy: %.2f ms\n", buffer / 1000.0);
    std::printf("painting one sample picture: %.2f ms (%.1fx the copy)\n", paint / 1000.0, paint / buffer);
}
