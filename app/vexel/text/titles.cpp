/*
 * Prepares the stage's text and carries out the adding, restyling and typing of titles. For
 * drawing, the text layers at a time are collected, split into plain and styled ones, and the
 * styled ones are rendered into one cached image. For editing, a new title is added and selected,
 * and an input is opened on it whose events write the typed text back into the clip. The stage
 * state holds both the image cache and the open text edit. An edit follows the selected clip, so
 * the selection has to be set before the edit is started.
 */
#include "app/vexel/text/titles.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/kit/text_input.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/stage/playback.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/text/text_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "base/unicode.hpp"
#include "core/export/flatten.hpp"
#include "core/ops/add_clips.hpp"
#include "core/ops/captions.hpp"
#include "core/ops/clip_index.hpp"
#include "core/ops/queries.hpp"
#include "gui/keys_layer.hpp"
#include "media/preview/render_image.hpp"
#include "media/text/font_book.hpp"
#include "media/text/layout.hpp"
#include "media/text/overlay.hpp"
#include "media/text/raster.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/window_links.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace app {

namespace titles_detail {

// The selected ids, primary first, that name a clip of the project.
std::vector<std::string> ids_of_interest(const Vexel& v) {
    std::vector<std::string> ids;
    const auto& sel = selection_of(v);
    if (sel.selected_clip && project_of(v).clips.contains(*sel.selected_clip)) ids.push_back(*sel.selected_clip);
    for (const auto& id : sel.also_selected) {
        // The primary is already in front and may also be listed among the others; this and the
        // search below keep each id single.
        if (sel.selected_clip && id == *sel.selected_clip) continue;
        if (!project_of(v).clips.contains(id)) continue;
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
    return ids;
}

// Picks the animations that put a title among the styled layers. An animation added to the enum
// counts as plain until it is listed here.
bool anim_is_styled(core::Anim a) {
    using core::Anim;
    switch (a) {
    case Anim::Typewriter:
    case Anim::Words:
    case Anim::Rise:
    case Anim::Wipe:
    case Anim::Draw:
    case Anim::PopLetters:
    case Anim::PopWords:
    case Anim::Blur:
    case Anim::Glitch: return true;
    default: return false;
    }
}

}  // namespace titles_detail

// Collects the layers in one of three ways: with the hovered animation put on the selected titles,
// as they are while playing, or with the selected clip pinned while stopped. The stopped cases
// then go through the resting step at the end.
std::vector<media::TextLayer> stage_text_layers(const Vexel& v, double t) {
    // Drawn every frame: a large project opens up only the clips at `t`.
    const std::optional<core::Project> part = project_part(v, t, t);
    // Without a part, the whole project is flattened.
    const core::FlatProject flat = core::flatten_compounds(part ? *part : project_of(v));
    const std::vector<std::string> ids = titles_detail::ids_of_interest(v);
    std::vector<media::TextLayer> layers;
    // The animation list's hover preview: the selection carries the hovered animation, the project does not.
    const auto& hover = text_tool_of(v).anim_preview;
    // The hovered animation is a bare number, so it is checked against the list of names before it
    // is cast to the enum.
    if (hover && hover->second < core::anim_names.size() && !ids.empty()) {
        // The preview changes this copy, so the project and its undo list do not see the hover.
        core::Project q = *flat;
        const bool entrance = hover->first == AnimSide::in;
        const auto anim = static_cast<core::Anim>(hover->second);
        for (const std::string& id : ids) {
            auto it = q.clips.find(id);
            // A selected clip may be absent from the flattened project, for instance when it is
            // not in the part opened for `t`.
            if (it == q.clips.end()) continue;
            auto* text = it->second.get_if<core::TextClip>();
            if (text == nullptr) continue;
            core::TextStyle style = core::TextStyle::merge_json(core::TextStyle::default_style(), text->style);
            (entrance ? style.anim_in : style.anim_out) = anim;
            text->style = style.to_value();
        }
        layers = media::text_overlays_at(q, t, std::nullopt);
    } else if (playback_of(v).playing) {
        layers = media::text_overlays_at(*flat, t, std::nullopt);
    } else {
        std::optional<std::string_view> pinned;
        if (selection_of(v).selected_clip) pinned = *selection_of(v).selected_clip;
        layers = media::text_overlays_at(*flat, t, pinned);
    }
    if (playback_of(v).playing) return layers;
    // While stopped, selected titles rest: no entrance or exit effects and their whole text.
    for (media::TextLayer& layer : layers) {
        // Only selected titles go on; captions are selected clips too, but drop out at the text
        // clip test below.
        if (std::find(ids.begin(), ids.end(), layer.clip_id) == ids.end()) continue;
        const auto it = project_of(v).clips.find(layer.clip_id);
        if (it == project_of(v).clips.end()) continue;
        const auto* text = it->second.get_if<core::TextClip>();
        if (text == nullptr) continue;
        const double opacity = text->transform.opacity;
        // NaN is handled first because std::clamp would pass it through. 1.7 becomes 1 and -0.2
        // becomes 0.
        layer.opacity = std::isnan(opacity) ? 0.0f : static_cast<float>(std::clamp(opacity, 0.0, 1.0));
        layer.dy = 0.0f;
        layer.scale = 1.0f;
        layer.blur = 0.0f;
        layer.glitch = 0.0f;
        layer.draw = 1.0f;
        layer.accent_progress = 1.0f;
        // In these modes the layer may hold only part of the text, so the whole text is taken from
        // the clip again. The caption word mode is left as it is.
        if (layer.letter_mode != media::LetterMode::None && layer.letter_mode != media::LetterMode::CaptionWords) {
            layer.letter_mode = media::LetterMode::None;
            layer.letter_param = 0.0f;
            // The clip stores the text as typed, so capitals have to be applied again here.
            layer.text = layer.style.uppercase ? base::to_upper(text->text) : text->text;
        }
    }
    return layers;
}

// One of these properties is enough to make a layer styled. Outline, shadow and text colour are
// not tested, so a title with only those stays plain.
bool text_layer_is_styled(const media::TextLayer& layer) {
    const core::TextStyle& s = layer.style;
    return titles_detail::anim_is_styled(s.anim_in) || titles_detail::anim_is_styled(s.anim_out) ||
           s.motion == core::Loop::Wiggle || s.highlight_box.has_value() || s.background.has_value() ||
           s.accent != core::Accent::None || s.shape != core::StyleShape::Rounded || s.box_min > 0.0f ||
           s.graphic.has_value() || s.line.has_value() || s.paper || s.letter_spacing != 0.0f;
}

// Keeps the order within each list, but the order between a plain and a styled layer is lost.
SplitTextLayers split_text_layers(std::vector<media::TextLayer> layers) {
    SplitTextLayers out;
    for (media::TextLayer& layer : layers)
        (text_layer_is_styled(layer) ? out.styled : out.plain).push_back(std::move(layer));
    return out;
}

namespace titles_detail {

// Gives two pixels per unit of length: 640.25 becomes 1280.5 and rounds to 1281.
std::uint32_t doubled_side(float side) {
    const double r = std::round(2.0 * static_cast<double>(side));  // halves away from zero
    // Written as a negated comparison so that NaN gives 0 as well as zero and negative sides.
    if (!(r > 0.0)) return 0;
    // A double beyond the range of the type must not be cast, as that is undefined; it is capped
    // instead.
    return r >= 4294967295.0 ? 4294967295u : static_cast<std::uint32_t>(r);
}

}  // namespace titles_detail

// Renders the styled layers at double size and reuses the last image while the size and the layers
// stay equal. The cache holds a single entry, so a changed layer replaces the image as a whole.
std::optional<gui::Image> styled_text_image(Vexel& v, const std::vector<media::TextLayer>& styled, float w, float h) {
    const std::uint32_t pw = titles_detail::doubled_side(w);
    const std::uint32_t ph = titles_detail::doubled_side(h);
    auto& cache = stage_of(v).text_layer_cache;
    // With nothing to draw or an area too small, the old image is released too and does not linger
    // in the cache.
    if (ph < 2 || pw < 2 || styled.empty()) {
        cache.reset();
        return std::nullopt;
    }
    // The counts are compared before std::equal, which reads as many keys as there are layers and
    // would otherwise run past a shorter list.
    if (cache && cache->width == pw && cache->height == ph && cache->keys.size() == styled.size() &&
        std::equal(styled.begin(), styled.end(), cache->keys.begin(), media::text_layer_key_eq))
        return cache->image;
    const media::BgraFrame frame = media::render_text_rgba(media::shared_font_book(), pw, ph, styled);
    // Only a view of the frame's pixels, so the frame has to live until the image is made.
    const auto bytes = std::span<const std::uint8_t>(frame.data.data(), frame.data.size());
    gui::Image image = gui::Image::from_bgra({pw, ph, bytes});
    // The earlier image goes with the old cache entry.
    cache = TextLayerCache{styled, pw, ph, image};
    // Counts real renders; a cache hit returns before this.
    ++stage_of(v).text_images_made;
    return image;
}

namespace titles_detail {

// The style's object form over what the stored object held: entries of other features (an
// infographic's "diagram") stay. A style without an object form leaves no style at all.
core::JsonValue styled_over(const core::JsonValue& stored, const core::TextStyle& style) {
    core::JsonValue out = style.to_value();
    if (!out.is_object()) return core::JsonValue();
    if (stored.is_object()) {
        for (const auto& [key, value] : stored.as_object()) {
            // The new style wins: an old entry is carried over only if it is no style field and
            // the result has no such key yet.
            if (core::TextStyle::field_index(key) >= core::TextStyle::keys.size() && !out.as_object().find(key))
                out.as_object().insert(key, value);
        }
    }
    return out;
}

}  // namespace titles_detail

// Adds a title at the playhead, selects it and opens its text for typing. Returns its id, or
// nothing when it could not be added, in which case the selection stays as it was.
std::optional<std::string> add_title(Vexel& v, core::TextStyle style, std::string_view text, gui::Window* window) {
    stop_playback(v);
    // Read after playback has stopped, so the title starts where the playhead came to rest.
    const double t = playback_of(v).playhead;
    std::optional<std::string> added;
    // The text tracks' free spans are read through the drawn project's index, not a walk of every clip.
    const std::shared_ptr<const core::ClipIndex> drawn = current_clip_index(v);
    edit_with_undo(v, [&](core::Project& p) {
        const core::AddResult id = drawn
                                       ? core::add_text_clip(p, text, t, new_title_length, core::track_free_in(*drawn))
                                       : core::add_text_clip(p, text, t, new_title_length);
        // `added` stays empty, which is how the code after the edit learns that no title was made.
        if (!id) return;
        added = *id;
        const auto it = p.clips.find(*id);
        if (it == p.clips.end()) return;
        // Nothing is carried over from the clip's first style; the title starts with the given
        // style alone.
        if (auto* title = it->second.get_if<core::TextClip>()) title->style = titles_detail::styled_over({}, style);
    });
    // The id was noted inside the edit; the view's own project has to hold the clip before it may
    // be selected.
    if (!added || !project_of(v).clips.contains(*added)) return std::nullopt;
    selection_of(v).selected_clip = *added;
    // Needs the selection set above, as it opens the edit for the selected clip. No field has been
    // focused for the new title yet, hence false.
    start_canvas_text_edit(v, false);
    if (window != nullptr && stage_of(v).canvas_text_edit && services_of(v).app != nullptr) {
        // The first words typed replace the stand-in text and never reach the timeline's keys.
        auto& input = stage_of(v).canvas_text_edit->input;
        input.update(*services_of(v).app, [](kit::TextInput& field, kit::TextInput::Cx& cx) { field.select_all(cx); });
        gui::focus(*window, input.read(*services_of(v).app).focus_handle);
    }
    return added;
}

// Restyles the primary selection when it is a title and keeps its words; otherwise adds a new
// title with `text`. If a graphic is among the selected clips, a new title is added as well, even
// when the primary is an ordinary one.
void apply_title_style(Vexel& v, core::TextStyle style, std::string_view text, gui::Window* window) {
    const auto& primary = selection_of(v).selected_clip;
    const auto it = primary ? project_of(v).clips.find(*primary) : project_of(v).clips.end();
    if (it == project_of(v).clips.end() || !it->second.is<core::TextClip>() || !selected_graphics(v).empty()) {
        (void)add_title(v, std::move(style), text, window);
        return;
    }
    // Copied because `primary` refers to the selection, which should not be relied on during the
    // edit.
    const std::string id = *primary;
    edit_with_undo(v, [&](core::Project& p) {
        const auto c = p.clips.find(id);
        if (c == p.clips.end()) return;
        if (auto* title = c->second.get_if<core::TextClip>())
            title->style = titles_detail::styled_over(title->style, style);
    });
}

std::string title_tile_text(std::string_view tile_name, std::string_view brand_name) {
    if (tile_name == "Like") return "\U0001F44D Like";
    if (tile_name == "Follow") return "\u2764 Follow";
    if (tile_name == "Subscribe") return "\U0001F514 Subscribe";
    if (tile_name == "My brand") {
        const std::string_view name = base::trim_white_space(brand_name);
        // "  Acme " gives "Acme"; a blank brand name falls through to the general text for new
        // titles.
        if (!name.empty()) return std::string(name);
    }
    return std::string(new_title_text);
}

// Brings the text edit in line with the selection: ends it when there is no text to edit,
// refreshes it when the clip is the same, and opens a new input for another clip.
void start_canvas_text_edit(Vexel& v, bool focused) {
    auto& edit = stage_of(v).canvas_text_edit;
    std::optional<std::string> text;
    const auto& sel = selection_of(v).selected_clip;
    if (sel) {
        if (auto it = project_of(v).clips.find(*sel); it != project_of(v).clips.end())
            text = core::display_text(it->second);
    }
    if (!text || services_of(v).app == nullptr) {
        edit.reset();
        return;
    }
    gui::App& app = *services_of(v).app;
    if (edit && edit->clip_id == *sel) {
        if (focused) return;  // the person is typing: the field is the source
        // The clip's text can change without typing, for example through undo. The field is
        // written only when it differs, so an unchanged one is left alone.
        if (edit->input.read(app).str() != *text) {
            edit->input.update(app, [&](kit::TextInput& input, kit::TextInput::Cx& cx) { input.set_text(*text, cx); });
        }
        return;
    }
    auto input = kit::TextInput::create(app, std::string(canvas_text_placeholder), *text);
    // The subscription is stored beside the input it listens to. The callback holds that input
    // only weakly, since a strong handle would let the input keep itself alive.
    gui::Subscription sub = app.subscribe<kit::TextInputEvent>(
        input.id(),
        [view = services_of(v).self, input_weak = input.downgrade()](const kit::TextInputEvent& e, gui::App& a) {
            auto field = input_weak.upgrade();
            if (!field) return;
            const std::string typed = field->read(a).str();
            // Events other than the first three count as leaving the field.
            const CanvasTextEvent event = e == kit::TextInputEvent::Changed     ? CanvasTextEvent::Changed
                                          : e == kit::TextInputEvent::Submitted ? CanvasTextEvent::Submitted
                                          : e == kit::TextInputEvent::Cancelled ? CanvasTextEvent::Cancelled
                                                                                : CanvasTextEvent::Blurred;
            (void)with_vexel(a, view, [&](Vexel& vx) {
                on_canvas_text_event(vx, event, typed);
                if (event != CanvasTextEvent::Submitted && event != CanvasTextEvent::Cancelled) return;
                // Enter and Escape give the keyboard back to the editor, so its shortcuts work again.
                const gui::FocusHandle field_focus = field->read(a).focus_handle;
                // The callback is not told its window, so all of them are searched. Focus moves
                // only where this field still holds it, so a field chosen in the meantime keeps
                // the keyboard.
                for (const gui::WindowHandle h : a.windows()) {
                    gui::Window* w = a.window(h);
                    const auto holder = w != nullptr ? gui::focused(*w) : std::nullopt;
                    if (holder && *holder == field_focus) gui::focus(*w, links_of(vx).focus_handle);
                }
            });
        });
    // Replaces an edit of another clip together with its input and subscription. The last value
    // says that no undo entry has been made for this edit yet.
    edit = CanvasTextEdit{*sel, std::move(input), std::move(sub), false};
}

// Finds out whether the open field has the focus in this window, which tells the other overload
// not to overwrite what is being typed.
void start_canvas_text_edit(Vexel& v, gui::Window& window) {
    bool focused = false;
    if (stage_of(v).canvas_text_edit && services_of(v).app != nullptr) {
        const auto holder = gui::focused(window);
        focused = holder && *holder == stage_of(v).canvas_text_edit->input.read(*services_of(v).app).focus_handle;
    }
    start_canvas_text_edit(v, focused);
}

void set_canvas_text(Vexel& v, std::string_view text) {
    auto& edit = stage_of(v).canvas_text_edit;
    if (!edit) return;
    auto it = project_of(v).clips.find(edit->clip_id);
    // The clip may have been removed while its field is open; the typed text then goes nowhere.
    if (it == project_of(v).clips.end()) return;
    // The first change of an edit is recorded; the later ones change only this clip, which that
    // entry already takes back whole.
    std::optional<core::Project> before;
    // The whole project is copied only for the first change. Typing "Hello" makes five changes but
    // one copy and one undo entry.
    if (!edit->undo_taken) before = project_of(v);
    if (auto* t = it->second.get_if<core::TextClip>()) t->text = std::string(text);
    else if (auto* c = it->second.get_if<core::CaptionClip>()) core::set_text(*c, text);
    if (before) {
        // The flag is set only if the list really grew. If no entry was recorded, the next change
        // tries again.
        const std::size_t depth = history_of(v).undo.size();
        history_of(v).push_untrimmed(std::move(*before), project_of(v));
        edit->undo_taken = history_of(v).undo.size() > depth;
    }
    // Typing does not go through edit_with_undo, so the revision is raised here by hand.
    ++project_revision_of(v);
}

void on_canvas_text_event(Vexel& v, CanvasTextEvent event, std::string_view text) {
    if (!stage_of(v).canvas_text_edit) return;
    switch (event) {
    case CanvasTextEvent::Changed:
        set_canvas_text(v, text);
        // The flag lives in the stage state and is not cleared here, so the notice does not return
        // with each further letter.
        if (!stage_of(v).unshowable_letters_warned && media::has_unshowable_letters(text)) {
            stage_of(v).unshowable_letters_warned = true;
            set_status_str(v, unshowable_letters_text);
        }
        break;
    case CanvasTextEvent::Submitted:
    case CanvasTextEvent::Cancelled:
    // The edit stays open, but the next change records a new undo entry. Escape does not bring the
    // old text back; what was typed is already in the clip.
    case CanvasTextEvent::Blurred: stage_of(v).canvas_text_edit->undo_taken = false; break;
    }
}

}  // namespace app
