/*
 * Prepares a cursor track once and then answers what to draw at a given source second.
 * PreparedCursor::make sorts and smooths the samples, finds the rests, copies the clicks and
 * computes a fingerprint of track, settings and identity. overlay_at reads that result without
 * changing it and builds the pointer, ripples or spotlight from scratch, so moments can be asked
 * for in any order.
 */
#include "core/motion/cursor_fx.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <compare>
#include <cstring>

#include "core/passes/zoom_lists.hpp"

namespace core {

namespace cursor_fx_detail {

constexpr std::uint64_t fnv_prime = 0x100000001b3ULL;
constexpr std::uint64_t fnv_basis = 0xcbf29ce484222325ULL;
constexpr double still_distance = 0.0008;
constexpr double still_after = 2.0;  // seconds of rest before the pointer starts to fade
constexpr double fade_out = 0.35;
constexpr double fade_in = 0.15;
constexpr double ripple_life = 0.4;
constexpr double spot_lead = 0.1;
constexpr double spot_life = 0.6;
constexpr double spot_tail = 0.15;
constexpr double spot_strength = 0.55;

// FNV-1a over the bytes, continuing from h so that calls can be chained. The cast to an unsigned
// byte stops a negative char from being sign-extended into the upper bits.
std::uint64_t fnv_bytes(std::uint64_t h, std::string_view bytes) {
    for (const char c : bytes) {
        h ^= static_cast<std::uint8_t>(c);
        h *= fnv_prime;
    }
    return h;
}

std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// The settings as compact JSON in their stored key order.
std::string settings_text(const CursorFx& fx) {
    // This text is hashed into the fingerprint, so a changed key, order or spelling changes the
    // fingerprint of every track.
    std::string s = "{\"smooth\":";
    s += fx.smooth ? "true" : "false";
    s += ",\"size\":\"";
    s += cursor_size_name(fx.size);
    s += "\",\"click\":\"";
    s += click_fx_name(fx.click);
    s += "\",\"highlight\":";
    s += fx.highlight ? "true" : "false";
    s += ",\"hideStill\":";
    s += fx.hide_still ? "true" : "false";
    s += "}";
    return s;
}

std::uint64_t fingerprint(const CursorTrack& track, const CursorFx& fx, std::string_view identity) {
    std::uint64_t h = fnv_bytes(fnv_basis, identity);
    h = fnv_bytes(h, settings_text(fx));
    h = ((h ^ static_cast<std::uint64_t>(track.samples.size())) * fnv_prime ^
         static_cast<std::uint64_t>(track.clicks.size())) *
        fnv_prime;
    if (!track.samples.empty()) {
        // Long tracks are sampled: 6400 samples use a step of 100 and hash 64 of them. At most 127
        // are read, when the track has exactly that many.
        const std::size_t step = std::max<std::size_t>(1, track.samples.size() / 64);
        for (std::size_t i = 0; i < track.samples.size(); i += step) {
            const CursorSample& s = track.samples[i];
            // The different rotations keep x and y apart; plain xor would give the same value for
            // swapped coordinates and cancel equal ones.
            h = (h ^ bits(s.t) ^ std::rotl(bits(s.x), 17) ^ std::rotl(bits(s.y), 31)) * fnv_prime;
        }
    }
    for (const Click& c : track.clicks) {
        h = (h ^ bits(c.t) ^ std::rotl(bits(c.x), 13) ^ std::rotl(bits(c.y), 29)) * fnv_prime;
    }
    return h;
}

}  // namespace cursor_fx_detail

// The ratios to 0.045 are about 1.265 and 1.549, the square roots of 1.6 and 2.4.
double ripple_radius(CursorSize size) {
    switch (size) {
    case CursorSize::Large: return 0.05692099788303083;
    case CursorSize::Huge: return 0.0697137002317335;
    case CursorSize::Normal: break;
    }
    return 0.045;
}

// Rests are searched for in the sorted but unsmoothed positions, because smoothing moves points
// and would change which of them lie within the tiny still distance.
PreparedSamples prepare_cursor_samples(std::span<const CursorSample> samples) {
    using namespace cursor_fx_detail;
    PreparedSamples out;
    std::vector<CursorSample> sorted(samples.begin(), samples.end());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const CursorSample& a, const CursorSample& b) { return std::strong_order(a.t, b.t) < 0; });
    const std::size_t n = sorted.size();
    for (std::size_t i = 0; i < n;) {
        std::size_t j = i + 1;
        while (j < n && std::hypot(sorted[j].x - sorted[i].x, sorted[j].y - sorted[i].y) <= still_distance) ++j;
        // A rest lasts until the first sample that has moved away from its first one, or until the
        // last sample. Still samples at 1 and 1.5 followed by a move at 4 give the span 1..4.
        const double end = j < n ? sorted[j].t : sorted[n - 1].t;
        if (end - sorted[i].t > still_after) out.still_spans.push_back({sorted[i].t, end});
        i = std::max(j, i + 1);
    }
    if (n >= 3) out.samples = smoothed_cursor_samples(sorted, 3.0 * 0.05, 0.05);
    else out.samples = std::move(sorted);
    return out;
}

PreparedCursor PreparedCursor::make(const CursorTrack& track, const CursorFx& settings, std::string_view identity) {
    PreparedCursor p;
    PreparedSamples prepared = prepare_cursor_samples(track.samples);
    p.samples = std::move(prepared.samples);
    p.still_spans = std::move(prepared.still_spans);
    p.clicks = track.clicks;
    p.fingerprint = cursor_fx_detail::fingerprint(track, settings, identity);
    p.settings = settings;
    return p;
}

CursorOverlay overlay_at(const PreparedCursor& cursor, double t) {
    using namespace cursor_fx_detail;
    CursorOverlay overlay;
    const CursorFx& fx = cursor.settings;
    const std::vector<CursorSample>& s = cursor.samples;

    // Without smoothing or highlight there is no pointer in the overlay, even if hide_still is
    // set.
    if (!s.empty() && (fx.smooth || fx.highlight)) {
        CursorOverlay::Pointer pointer;
        if (t <= s.front().t) {
            pointer.x = s.front().x;
            pointer.y = s.front().y;
        } else {
            // Finds the first sample at or after t. As t is past the front sample here, the one
            // before it exists.
            const auto it = std::lower_bound(s.begin(), s.end(), t,
                                             [](const CursorSample& a, double value) { return a.t < value; });
            if (it == s.end()) {
                pointer.x = s.back().x;
                pointer.y = s.back().y;
            } else {
                const CursorSample& b = *it;
                const CursorSample& a = *(it - 1);
                const double u = (t - a.t) / std::max(b.t - a.t, 1e-9);
                pointer.x = a.x + (b.x - a.x) * u;
                pointer.y = a.y + (b.y - a.y) * u;
            }
        }
        double opacity = 1.0;
        if (fx.hide_still) {
            for (const StillSpan& span : cursor.still_spans) {
                // For a rest from 1 to 6 the pointer is full until 3, half faded at 3.175, gone
                // from 3.35 to 6, half back at 6.075 and full again from 6.15.
                const double l = span.start + still_after;
                double value = 1.0;
                if (t < l) continue;
                if (t < l + fade_out) value = 1.0 - (t - l) / fade_out;
                else if (t < span.end) value = 0.0;
                else if (t < span.end + fade_in) value = (t - span.end) / fade_in;
                // The lowest opacity among the spans wins.
                if (value < opacity) opacity = value;  // NaN never wins
            }
        }
        if (opacity > 0.0) {
            pointer.opacity = opacity;
            overlay.pointer = pointer;
        }
    }

    if (fx.click == ClickFx::Ripple) {
        const double full = ripple_radius(fx.size);
        for (const Click& c : cursor.clicks) {
            const double age = t - c.t;
            if (!(age >= 0.0 && age < ripple_life)) continue;
            const double k = 1.0 - age / ripple_life;
            // Grows fast and then slows while it fades: halfway through its life, k = 0.5 gives
            // 0.89 of the full radius and an alpha of about 0.34.
            overlay.ripples.push_back({c.x, c.y, ((1.0 - k * k * k) * 0.88 + 0.12) * full, 0.9 * std::pow(k, 1.4)});
        }
    } else if (fx.click == ClickFx::Spotlight) {
        for (const Click& c : cursor.clicks) {
            // Counted from 0.1 s before the click, so the light is already at full strength when
            // the click happens.
            const double h = t - c.t + spot_lead;
            if (!(h >= 0.0 && h < spot_life)) continue;
            // Rises over the lead, holds, and falls over the last 0.15 s. At 0.425 s after the
            // click h is 0.525, the fall is half done and the strength is 0.275.
            const double strength =
                spot_strength * std::min(std::min(h / spot_lead, 1.0), std::min((spot_life - h) / spot_tail, 1.0));
            // There is one spotlight at most: the strongest click wins, and on a tie the later one
            // in the list.
            if (strength > 0.0 && (!overlay.spotlight || strength >= overlay.spotlight->strength)) {
                overlay.spotlight = CursorOverlay::Spotlight{c.x, c.y, strength};
            }
        }
    }
    return overlay;
}

}  // namespace core
