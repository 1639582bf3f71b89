// The times the window shows, place by place: the timeline, the stage, the export panel and the
// tiles round to the nearest second; the recording bar's window and the tray tip drop the fraction,
// and the main window's recording bar rounds the one recording clock they share, so the three
// recording places always show the same second.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "app/ui/drawer/media_drawer.hpp"
#include "app/ui/home.hpp"
#include "app/ui/recording/recording_windows.hpp"
#include "app/ui/stage.hpp"
#include "app/vexel/export/export_texts.hpp"
#include "app/vexel/recording/screen_recording.hpp"
#include "app/vexel/timeline/toolbar_ops.hpp"
#include "platform/recording_stop.hpp"

namespace shown_times_test {
namespace {

// The seconds a "M:SS", "MM:SS" or "H:MM:SS" text shows; text around the digits is skipped
// ("Recording 1:02:03. Click to stop."). -1 when it shows no time.
long long shown_seconds(const std::string& text) {
    const std::size_t first = text.find_first_of("0123456789");
    if (first == std::string::npos) return -1;
    long long total = 0;
    long long field = 0;
    for (std::size_t i = first; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            field = field * 10 + (c - '0');
        } else if (c == ':') {
            total = (total + field) * 60;
            field = 0;
        } else {
            break;
        }
    }
    return total + field;
}

TEST(ShownTimes, EachPlaceRoundsItsOwnWayAndTheRecordingPlacesShowOneSecond) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double seconds;
        long long rounded;  // to the nearest second, halves up; below 0 and not-a-number as 0
        long long dropped;  // the whole seconds, fraction dropped
    } times[] = {
        {0.0, 0, 0},          {0.4, 0, 0},    {0.5, 1, 0},    {2.49, 2, 2},         {2.5, 3, 2},
        {59.5, 60, 59},       {59.9, 60, 59}, {62.4, 62, 62}, {3599.5, 3600, 3599}, {3725.7, 3726, 3725},
        {6000.2, 6000, 6000}, {-2.0, 0, 0},   {-0.6, 0, 0},   {nan, 0, 0},
    };
    const struct {
        const char* place;
        std::function<std::string(double)> text;
    } rounding[] = {
        {"timeline", [](double s) { return app::toolbar_time_text(s); }},
        {"stage", [](double s) { return app::transport_time_text(s); }},
        {"export panel", [](double s) { return app::length_text(s); }},
        {"media tile", [](double s) { return app::tile_length_text(s); }},
        {"Home card", [](double s) { return app::card_length_text(s); }},
        {"main window's recording bar", [](double s) { return app::recording_bar_time(s); }},
    };
    for (const auto& t : times) {
        for (const auto& p : rounding)
            EXPECT_EQ(shown_seconds(p.text(t.seconds)), t.rounded)
                << p.place << " at " << t.seconds << ": " << p.text(t.seconds);
        const std::string bar = app::bar_time_text(t.seconds);
        EXPECT_EQ(shown_seconds(bar), t.dropped) << "recording bar's window at " << t.seconds << ": " << bar;
    }

    // The recording clock holds the whole seconds recorded; read from it, the recording bar's
    // window, the tray tip and the main window's bar show the same second, in their own forms.
    const struct {
        std::uint64_t clock;
        const char* bar;
        const char* tip;
        const char* main_bar;
    } readings[] = {
        {0, "0:00", "Recording 0:00. Click to stop.", "00:00"},
        {59, "0:59", "Recording 0:59. Click to stop.", "00:59"},
        {60, "1:00", "Recording 1:00. Click to stop.", "01:00"},
        {3599, "59:59", "Recording 59:59. Click to stop.", "59:59"},
        {3723, "1:02:03", "Recording 1:02:03. Click to stop.", "62:03"},
    };
    for (const auto& r : readings) {
        const double seconds = static_cast<double>(r.clock);
        EXPECT_EQ(app::bar_time_text(seconds), r.bar) << r.clock;
        EXPECT_EQ(platform::recording_tray_tooltip(r.clock), r.tip) << r.clock;
        EXPECT_EQ(app::recording_bar_time(seconds), r.main_bar) << r.clock;
    }
}

}  // namespace
}  // namespace shown_times_test
