/*
 * Turns a project and a time into the list of text layers to draw. text_overlays_at picks the
 * clips on screen, fills a layer's text, place and style by clip type, then lets the entrance, the
 * exit and the looping motion add to one AnimState in turn before that state is put on the layer.
 * Diagram clips leave this path early and bring their own finished layers. Nothing here is kept
 * between calls, and the jitter comes from a hash of the time rather than a random generator, so
 * frames can be asked for in any order.
 */
#include "media/text/overlay.hpp"

#include <algorithm>
#include <cmath>

#include "base/unicode.hpp"
#include "core/graphics/caption_words.hpp"
#include "core/graphics/count_up.hpp"
#include "core/graphics/diagram_record.hpp"
#include "core/motion/keyframes.hpp"
#include "media/graphics/diagram_render.hpp"
#include "media/text/layout.hpp"

namespace media {

namespace {

constexpr float overlay_two_pi = 6.28318530718f;

// |frac(sin(v × 12.9898) × 43758.547)|, frac keeping the sign of its argument.
float overlay_noise(float v) {
    // The large factor pushes the sine's low digits into the fraction, so neighbouring steps give
    // unrelated values in 0..1, while the same input repeats its value.
    const float x = std::sin(v * 12.9898f) * 43758.547f;
    return std::fabs(x - std::trunc(x));
}

// Ease-out that overshoots: 0 at p = 0, about 1.18 near p = 0.53, then back to 1 at p = 1.
float overlay_back(float p) {
    const float m = p - 1.0f;
    return 1.0f + 3.4f * m * m * m + 2.4f * m * m;
}

// Four parabolas for a falling object: it reaches 1 at p = 1/2.75, 2/2.75, 2.5/2.75 and 1, and
// rebounds to 0.75, 0.9375 and 0.984375 in between.
float overlay_bounce(float p) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (p < 1.0f / d) return n * p * p;
    if (p < 2.0f / d) {
        const float q = p - 1.5f / d;
        return n * q * q + 0.75f;
    }
    if (p < 2.5f / d) {
        const float q = p - 2.25f / d;
        return n * q * q + 0.9375f;
    }
    const float q = p - 2.625f / d;
    return n * q * q + 0.984375f;
}

// A layer has room for one letter reveal. A finished one (p at 1) leaves the state alone, and when
// the entrance has already set a mode, the exit takes over unless its progress is above the stored
// parameter.
void overlay_set_letters(AnimState& s, LetterMode mode, float p, float param) {
    if (p >= 1.0f) return;
    if (s.letter_mode != LetterMode::None && p > s.letter_param) return;
    s.letter_mode = mode;
    s.letter_param = param;
}

struct OverlayTextCounts {
    float letters = 0.0f;
    float words = 0.0f;
};
// Letters are code points that are not layout spaces, so punctuation counts too. A word is counted
// at its first letter, which makes runs of spaces harmless.
OverlayTextCounts overlay_counts(std::string_view text) {
    OverlayTextCounts c;
    bool in = false;
    for (base::CodePoint cp : base::CodePoints(text)) {
        const bool sp = is_layout_space(cp.value);
        if (!sp) c.letters += 1.0f;
        if (!sp && !in) c.words += 1.0f;
        in = !sp;
    }
    return c;
}

// Changes a local copy of the keys to linear, so the movement between them is straight whatever
// easing they carry; without keys the clip's fixed value stands.
double overlay_keyed(const core::ClipCommon& clip, std::string_view name, double u, double base) {
    std::vector<core::KeyPoint> keys = core::keyframes_of(clip, name);
    if (keys.empty()) return base;
    for (core::KeyPoint& k : keys) k.linear = true;
    return core::keyframes_value_at(keys, u).value_or(base);
}

}  // namespace

// text_overlays_at passes the text after counting up and upper-casing, and cuts the result to half
// the clip.
float anim_duration(core::Anim kind, std::string_view text) {
    const OverlayTextCounts c = overlay_counts(text);
    using core::Anim;
    switch (kind) {
    // Grows with the text but stays readable at both ends: 20 letters take 0.9 s, 5 letters are
    // raised from 0.225 to 0.4 s, and 100 letters are cut from 4.5 to 2.5 s.
    case Anim::Typewriter: return std::clamp(0.045f * c.letters, 0.4f, 2.5f);
    case Anim::Words: return std::clamp(0.14f * c.words, 0.4f, 3.0f);
    case Anim::Rise: return std::clamp(0.3f + 0.025f * c.letters, 0.4f, 2.0f);
    case Anim::Bounce:
    case Anim::Drop:
    case Anim::Glitch: return 0.5f;
    case Anim::Draw: return 0.7f;
    case Anim::PopLetters: return std::clamp(0.25f + 0.03f * c.letters, 0.45f, 2.0f);
    case Anim::PopWords: return std::clamp(0.2f + 0.12f * c.words, 0.45f, 3.0f);
    case Anim::Zoom:
    case Anim::Wipe:
    case Anim::Blur:
    case Anim::SlideLeft:
    case Anim::SlideRight:
    case Anim::RollUp: return 0.45f;
    case Anim::None:
    case Anim::Fade:
    case Anim::Pop:
    case Anim::Slide: return 0.4f;
    }
    return 0.4f;
}

// Serves both directions: an entrance passes a rising progress, an exit a falling one. Each kind
// leaves the state as it was at progress 1, and they multiply, add or take the stronger value, so
// entrance and exit can share a state. A new kind must keep to that, or the text would stay
// altered between its animations.
void apply_anim(AnimState& s, core::Anim kind, float progress) {
    // std::clamp lets NaN through, so it is turned to 0 first.
    const float p = std::clamp(std::isnan(progress) ? 0.0f : progress, 0.0f, 1.0f);
    // The eased progress e and the eased remainder c add up to 1: at p = 0.5 they are 0.75 and
    // 0.25.
    const float e = 1.0f - (1.0f - p) * (1.0f - p);
    const float c = (1.0f - p) * (1.0f - p);
    using core::Anim;
    switch (kind) {
    case Anim::None: break;
    case Anim::Fade: s.alpha *= e; break;
    case Anim::Pop:
        s.alpha *= std::min(3.0f * p, 1.0f);
        s.scale *= 0.5f + 0.5f * overlay_back(p);
        break;
    case Anim::Slide:
        s.alpha *= e;
        s.dy += 0.05f * (1.0f - overlay_back(p));
        break;
    // Uses the overshooting curve; the rebounding one belongs to Drop below.
    case Anim::Bounce:
        s.alpha *= std::min(4.0f * p, 1.0f);
        s.scale *= 0.3f + 0.7f * overlay_back(p);
        break;
    case Anim::Drop:
        s.alpha *= std::min(4.0f * p, 1.0f);
        // Starts 12% of the frame height above its place, since dy grows downwards, and touches
        // the place at each bounce.
        s.dy -= 0.12f * (1.0f - overlay_bounce(p));
        break;
    case Anim::Zoom:
        s.alpha *= e;
        s.scale *= 1.0f + 1.2f * c;
        break;
    case Anim::Blur:
        s.alpha *= e;
        s.scale *= 1.0f + 0.06f * c;
        s.blur = std::max(s.blur, c);
        break;
    case Anim::SlideLeft:
        s.alpha *= e;
        s.dx -= 0.45f * (1.0f - overlay_back(p));
        break;
    case Anim::SlideRight:
        s.alpha *= e;
        s.dx += 0.45f * (1.0f - overlay_back(p));
        break;
    case Anim::RollUp:
        s.alpha *= e;
        s.dy -= 0.06f * c;
        break;
    case Anim::Glitch: {
        float h = std::min(5.0f * p, 1.0f);
        // In the first 0.3 of the progress the brightness is redrawn 40 times per unit of p, and a
        // step whose noise is under 0.4 falls to a quarter.
        if (p < 0.3f && overlay_noise(std::floor(40.0f * p)) < 0.4f) h *= 0.25f;
        s.alpha *= h;
        s.dx += (overlay_noise(std::floor(24.0f * p) + 0.3f) - 0.5f) * 0.05f * (1.0f - p);
        s.glitch = std::max(s.glitch, 1.0f - p);
        break;
    }
    case Anim::Typewriter: overlay_set_letters(s, LetterMode::Typewriter, p, p); break;
    case Anim::Words: overlay_set_letters(s, LetterMode::Words, p, p); break;
    case Anim::Rise: overlay_set_letters(s, LetterMode::Rise, p, p); break;
    case Anim::Wipe: overlay_set_letters(s, LetterMode::Wipe, p, e); break;
    case Anim::PopLetters: overlay_set_letters(s, LetterMode::PopLetters, p, p); break;
    case Anim::PopWords: overlay_set_letters(s, LetterMode::PopWords, p, p); break;
    case Anim::Draw:
        // Sets two things: the raw progress for the drawers that read draw, and an eased wipe for
        // the letters.
        s.draw = std::min(s.draw, p);
        overlay_set_letters(s, LetterMode::Wipe, p, e);
        break;
    }
}

namespace {

// A caption's layer: its shown words with the one being spoken, its place and its look.
void fill_caption_layer(TextLayer& layer, const core::Project& project, const core::CaptionClip& caption,
                        double u_exact) {
    // Searches backwards for the last word that has begun; the small tolerance keeps rounding from
    // missing a word at its exact start. Before the first word current_word stays as the layer was
    // made.
    for (std::size_t i = caption.words.size(); i-- > 0;)
        if (caption.words[i].start <= u_exact + 0.000001) {
            layer.current_word = static_cast<std::uint32_t>(i);
            break;
        }
    const std::vector<std::string> shown = core::masked_caption_words(project, caption);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (i > 0) layer.text.push_back(' ');
        layer.text += shown[i];
    }
    layer.x = static_cast<float>(caption.transform.x);
    layer.y = static_cast<float>(caption.transform.y);
    layer.style = core::TextStyle::merge_json(core::TextStyle::uppercase_default(), caption.style);
    // A lyric line lights up its sung word in the clip's own colour when its look brings none.
    if (caption.origin == std::optional<std::string>("lyrics") && !layer.style.highlight &&
        !layer.style.highlight_box && !caption.highlight_color.empty())
        layer.style.highlight = caption.highlight_color;
}

// A title's layer: its text (counted up for a counting graphic), its keyed place and its look; the
// factor its own opacity puts on the layer's.
float fill_title_layer(TextLayer& layer, const core::TextClip& text_clip, double u_exact) {
    // Remains 1 unless the style holds a graphic; a plain title's own opacity is not read here.
    float opacity_factor = 1.0f;
    layer.text = text_clip.text;
    layer.x = static_cast<float>(overlay_keyed(text_clip, "x", u_exact, text_clip.transform.x));
    layer.y = static_cast<float>(overlay_keyed(text_clip, "y", u_exact, text_clip.transform.y));
    layer.style = core::TextStyle::merge_json(core::TextStyle::default_style(), text_clip.style);
    if (layer.style.graphic) {
        layer.style.graphic->rotation = static_cast<float>(text_clip.transform.rotation);
        const double op = text_clip.transform.opacity;
        opacity_factor = std::isnan(op) ? 0.0f : static_cast<float>(std::clamp(op, 0.0, 1.0));
        // Counts up over the first 1.5 seconds of the clip, so 0.75 s in is halfway. It follows
        // the real time, even for a selected clip whose animation time is held.
        if (layer.style.graphic->count)
            layer.text = core::count_up_text(layer.text, static_cast<float>(std::clamp(u_exact / 1.5, 0.0, 1.0)));
    }
    return opacity_factor;
}

// The look's looping motion at `uf` seconds into a clip `d` long.
void apply_loop(AnimState& st, core::Loop motion, float uf, double d) {
    // Runs after entrance and exit and adds to what they left, so a pulse also shows during a pop.
    switch (motion) {
    case core::Loop::None: break;
    case core::Loop::Pulse: st.scale *= 1.0f + 0.05f * std::sin(overlay_two_pi * 1.3f * uf); break;
    case core::Loop::Float: st.dy += 0.008f * std::sin(overlay_two_pi * 0.45f * uf); break;
    case core::Loop::Wiggle:
        // Letters move one by one here, so the mode and time are passed on and
        // raster_letter_states works out the wave.
        st.wiggle_mode = 1;
        st.wiggle_time = uf;
        break;
    case core::Loop::Shake: {
        // The offset holds for a twentieth of a second and then jumps, by at most 0.3% of the
        // frame to either side.
        const float o = std::floor(20.0f * uf);
        st.dx += (overlay_noise(o) - 0.5f) * 0.006f;
        st.dy += (overlay_noise(o + 0.5f) - 0.5f) * 0.006f;
        break;
    }
    case core::Loop::Flicker: {
        const float q = overlay_noise(std::floor(15.0f * uf));
        if (q < 0.18f) st.alpha *= 0.45f;
        else if (q < 0.3f) st.alpha *= 0.8f;
        break;
    }
    case core::Loop::Drift: {
        const float df = static_cast<float>(d);
        // A clip of almost no length would otherwise divide by zero.
        const float frac = df <= 0.001f ? 0.0f : std::clamp(uf / df, 0.0f, 1.0f);
        st.scale *= 1.0f + 0.03f * frac;
        break;
    }
    }
}

// How far the accent line has grown at `u` into a clip `d` long, shrinking again with an animation out.
float accent_progress(double u, double d, core::Anim anim_out) {
    // Growth takes 0.35 s or half the clip, whichever is shorter, with a floor against division by
    // zero. In a 4 s clip, 0.175 s in gives a = 0.5 and an eased 0.75.
    const double a = std::clamp(u / std::max(std::min(d / 2.0, 0.35), 0.001), 0.0, 1.0);
    const double ea = 1.0 - (1.0 - a) * (1.0 - a);
    if (anim_out != core::Anim::None) {
        const double b = std::clamp((d - u) / std::max(std::min(d / 2.0, 0.25), 0.001), 0.0, 1.0);
        return static_cast<float>(ea * (1.0 - (1.0 - b) * (1.0 - b)));
    } else {
        return static_cast<float>(ea);
    }
}

// The animation's state put on the layer.
void apply_anim_state(TextLayer& layer, const AnimState& st, float opacity_factor) {
    layer.wiggle_mode = st.wiggle_mode;
    layer.wiggle_time = st.wiggle_time;
    layer.letter_mode = st.letter_mode;
    layer.letter_param = st.letter_param;
    layer.accent_progress = st.accent_progress;
    layer.blur = st.blur;
    layer.glitch = st.glitch;
    layer.draw = st.draw;
    // The sideways shift is added to the position, while the vertical one travels in a field of
    // its own.
    layer.x += st.dx;
    layer.opacity = opacity_factor * st.alpha;
    layer.scale = st.scale;
    layer.dy = st.dy;
}

}  // namespace

std::vector<TextLayer> text_overlays_at(const core::Project& project, double t,
                                        std::optional<std::string_view> selected) {
    std::vector<TextLayer> out;
    // Walks the tracks from last to first, so the first track ends up on top.
    for (auto track = project.tracks.rbegin(); track != project.tracks.rend(); ++track) {
        if (track->hidden) continue;
        std::vector<const core::Clip*> clips;
        // The end is exclusive, so of two clips that meet, just the later one shows at the joint.
        for (const auto& [id, clip] : project.clips)
            if (clip.track_id() == track->id && clip.start() <= t && t < clip.start() + clip.duration())
                clips.push_back(&clip);
        // Later starts are drawn on top; clips with equal starts keep the order project.clips
        // gives them.
        std::stable_sort(clips.begin(), clips.end(),
                         [](const core::Clip* a, const core::Clip* b) { return a->start() < b->start(); });
        for (const core::Clip* clip : clips) {
            const core::TextClip* text_clip = clip->get_if<core::TextClip>();
            const core::CaptionClip* caption = clip->get_if<core::CaptionClip>();
            if (text_clip == nullptr && caption == nullptr) continue;
            const double u_exact = t - clip->start();
            const double d_exact = clip->duration();

            TextLayer layer;
            layer.clip_id = clip->id();
            float opacity_factor = 1.0f;
            core::Anim anim_in = core::Anim::None;
            core::Anim anim_out = core::Anim::None;
            if (caption != nullptr) {
                fill_caption_layer(layer, project, *caption, u_exact);
            } else {
                // A diagram's layers arrive complete, so the styling and animation below are
                // skipped for it.
                if (core::diagram_holder(*text_clip) != nullptr) {
                    std::vector<TextLayer> parts = diagram_overlays_at(*text_clip, u_exact, project.settings.aspect);
                    std::move(parts.begin(), parts.end(), std::back_inserter(out));
                    continue;
                }
                opacity_factor = fill_title_layer(layer, *text_clip, u_exact);
            }
            // Must come before the durations and after the text is filled, as upper-casing can
            // change the number of letters.
            if (layer.style.uppercase) layer.text = base::to_upper(layer.text);
            anim_in = layer.style.anim_in;
            anim_out = layer.style.anim_out;

            double u = u_exact;
            const double d = d_exact;
            // Half the clip at most, so entrance and exit cannot overlap.
            const double dur_in = std::min(static_cast<double>(anim_duration(anim_in, layer.text)), d / 2.0);
            const double dur_out = std::min(static_cast<double>(anim_duration(anim_out, layer.text)), d / 2.0);
            if (text_clip != nullptr && selected && *selected == clip->id()) {
                // Holds the time between the end of the entrance and the start of the exit. In a 4
                // s clip with 0.4 s in and 0.5 s out, u stays within 0.4..3.5. Captions are left
                // out of this.
                const double f_in = anim_in != core::Anim::None ? dur_in : 0.0;
                const double f_out = anim_out != core::Anim::None ? dur_out : 0.0;
                const double lo = std::min(f_in, d);
                // Keeps hi from falling below lo, which std::clamp requires.
                const double hi = std::max(d - f_out, lo);
                u = std::clamp(u, lo, hi);
            }
            AnimState st;
            apply_anim(st, anim_in, static_cast<float>(u / std::max(dur_in, 0.001)));
            // Measured from the end, so it stays above 1, and thus without effect, until the exit
            // begins.
            apply_anim(st, anim_out, static_cast<float>((d - u) / std::max(dur_out, 0.001)));

            const float uf = static_cast<float>(u);
            apply_loop(st, layer.style.motion, uf, d);

            st.accent_progress = accent_progress(u, d, anim_out);

            // Each spoken word adds 0 to 1 over 0.18 s from its own start. With starts at 0 and
            // 0.5 s, u = 0.59 gives 1.5: the first word is full, the second half popped. It is set
            // after both animations because words spoken long after the entrance must still pop,
            // and it replaces any letter mode they set.
            if (caption != nullptr && anim_in == core::Anim::PopWords) {
                float sum = 0.0f;
                for (const core::CaptionWord& w : caption->words)
                    sum += static_cast<float>(std::clamp((u - w.start) / 0.18, 0.0, 1.0));
                st.letter_mode = LetterMode::CaptionWords;
                st.letter_param = sum;
            }

            apply_anim_state(layer, st, opacity_factor);
            out.push_back(std::move(layer));
        }
    }
    return out;
}

}  // namespace media
