/*
 * Writes and reads the cursor file and decides which clicks a track counts as having. The writer
 * emits the keys in a fixed order, and reading is handed on to cursor_track_json_from_str.
 * track_clicks returns stored clicks or falls back to infer_clicks, which scans the samples for
 * places where the pointer stayed put.
 */
#include "core/motion/cursor_track.hpp"

#include <cmath>

#include "core/json.hpp"

namespace core {

namespace cursor_track_detail {

constexpr double pause_radius = 0.02;
constexpr double pause_length = 0.7;
constexpr double click_delay = 0.2;
constexpr double same_place = 0.04;

}  // namespace cursor_track_detail

std::string cursor_track_to_json(const CursorTrack& track) {
    JsonWriter w(JsonStyle::compact);
    w.begin_object();
    w.member_uint("version", track.version);
    w.key("samples");
    w.begin_array();
    for (const CursorSample& s : track.samples) {
        w.begin_array();
        w.write_double(s.t);
        w.write_double(s.x);
        w.write_double(s.y);
        w.end_array();
    }
    w.end_array();
    w.key("clicks");
    w.begin_array();
    for (const Click& c : track.clicks) {
        w.begin_object();
        w.member_double("t", c.t);
        w.member_double("x", c.x);
        w.member_double("y", c.y);
        w.end_object();
    }
    w.end_array();
    w.member_bool("clicksCaptured", track.clicks_captured);
    w.end_object();
    return w.take();
}

std::expected<CursorTrack, std::string> cursor_track_from_json(std::string_view text) {
    return cursor_track_json_from_str(text);
}

std::vector<Click> track_clicks(const CursorTrack& track) {
    // An empty list from a recorder that captured clicks means there were none, so nothing is
    // inferred.
    if (track.clicks_captured || !track.clicks.empty()) return track.clicks;
    return infer_clicks(track);
}

std::vector<Click> infer_clicks(const CursorTrack& track) {
    using namespace cursor_track_detail;
    std::vector<Click> clicks;
    const std::vector<CursorSample>& s = track.samples;
    const std::size_t n = s.size();
    std::size_t a = 0;
    while (a < n) {
        std::size_t end = a + 1;  // one past the run's last sample
        while (end < n && std::hypot(s[end].x - s[a].x, s[end].y - s[a].y) <= pause_radius) ++end;
        const double length = s[end - 1].t - s[a].t;
        if (!(length >= pause_length)) {
            // Moves on by one sample, not past the run, so that a pause starting inside a slow
            // approach is still found.
            ++a;
            continue;
        }
        double sx = 0.0;
        double sy = 0.0;
        for (std::size_t i = a; i < end; ++i) {
            sx += s[i].x;
            sy += s[i].y;
        }
        const double count = static_cast<double>(end - a);
        const double mx = sx / count;
        const double my = sy / count;
        // Compared with the last click added, so small shifts of the pointer around one spot yield
        // a single click.
        if (clicks.empty() || std::hypot(clicks.back().x - mx, clicks.back().y - my) > same_place) {
            // A pause from 3.0 to 3.8 gives a click at 3.2.
            clicks.push_back({s[a].t + click_delay, mx, my});
        }
        a = end;
    }
    return clicks;
}

}  // namespace core
