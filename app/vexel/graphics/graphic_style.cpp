/*
 * Reads and changes the look of the selected graphics. edited_graphic reports the first selected
 * clip, while each setter hands a small change to edit_graphics, which applies it to every
 * selected graphic off locked tracks as one edit. The setters branch on what is drawn: a count
 * takes its colour from the text, a line has only a stroke, and other shapes have a fill and an
 * outline. Fill and outline guard each other, so that removing one never leaves a shape with
 * neither.
 */
#include "app/vexel/graphics/graphic_style.hpp"

#include <algorithm>
#include <cctype>
#include <vector>

#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/graphics/graphics.hpp"
#include "core/ops/queries.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace graphic_style_detail {

// Given to a shape that would lose its outline while having no fill.
constexpr const char* fallback_fill = "#3b9cff";
constexpr const char* white = "#ffffff";

// The casts matter: std::tolower is undefined for negative char values.
bool same_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The shared frame of the style edits: one edit over the selected graphics off locked tracks, each
// read over the default style, changed, and written back whole.
template <class F>
void edit_graphics(Vexel& v, F&& change) {
    std::vector<std::string> ids = edit_targets(v);
    if (ids.empty()) return;
    const auto locked =
        std::erase_if(ids, [&](const std::string& id) { return core::clip_is_locked(project_of(v), id); });
    if (!ids.empty()) {
        edit_with_undo(v, [&](core::Project& p) {
            for (const std::string& id : ids) {
                auto* text = p.clips.at(id).get_if<core::TextClip>();
                if (text == nullptr) continue;
                // The stored style may name only some settings, so the defaults supply the rest
                // before the change reads them.
                core::TextStyle style = core::TextStyle::merge_json(core::TextStyle::default_style(), text->style);
                if (!style.graphic) continue;
                // The graphic is passed as a reference into `style`, so both are written back
                // together below. Opacity belongs to the clip's transform and changes in place.
                change(style, *style.graphic, text->transform.opacity);
                text->style = style.to_value();
            }
        });
    }
    if (locked > 0) set_status_str(v, locked_track_notice);
}

}  // namespace graphic_style_detail

// Empty when nothing is selected or the first target is not a text clip with a graphic; later
// targets are not tried.
std::optional<EditedGraphic> edited_graphic(const Vexel& v) {
    const std::vector<std::string> ids = edit_targets(v);
    if (ids.empty()) return std::nullopt;
    const auto* text = project_of(v).clips.at(ids.front()).get_if<core::TextClip>();
    if (text == nullptr) return std::nullopt;
    core::TextStyle style = core::TextStyle::merge_json(core::TextStyle::default_style(), text->style);
    if (!style.graphic) return std::nullopt;
    EditedGraphic out;
    out.graphic = *style.graphic;
    // The graphic already has its own field, so the style is handed out without it.
    style.graphic.reset();
    out.style = std::move(style);
    out.opacity = text->transform.opacity;
    return out;
}

void set_graphic_fill(Vexel& v, std::optional<std::string> colour) {
    using namespace graphic_style_detail;
    edit_graphics(v, [&](core::TextStyle& style, core::Graphic& g, double&) {
        if (g.count) {
            if (colour) style.color = *colour;
        } else if (g.kind == core::GKind::Line) {
            // A line has nothing but its stroke, so a request for no colour is ignored.
            if (colour) g.stroke = colour;
        } else {
            // Worked out before the fill is replaced, because the words must be compared with the
            // colour matching the old fill. Without a fill that is white, so words in #FFFFFF
            // count as automatic and follow the new fill.
            const std::string automatic = g.fill ? text_color_for_fill(*g.fill) : std::string(white);
            g.fill = colour;
            if (colour) {
                // Words that kept the automatic colour follow the new fill; a colour the person chose stays.
                if (style.color.size() == 7 && same_ignoring_case(style.color, automatic))
                    style.color = text_color_for_fill(*colour);
            } else if (!g.stroke) {
                g.stroke = white;  // so that the shape stays visible
            }
        }
    });
}

void set_graphic_outline(Vexel& v, std::optional<std::string> colour) {
    using namespace graphic_style_detail;
    edit_graphics(v, [&](core::TextStyle&, core::Graphic& g, double&) {
        if (g.count) return;
        if (g.kind == core::GKind::Line) {
            if (colour) g.stroke = colour;
            return;
        }
        g.stroke = colour;
        // The counterpart of the rule in set_graphic_fill: a shape without fill or outline would
        // vanish.
        if (!g.fill && !colour) g.fill = fallback_fill;
    });
}

// Thickness is held in 360ths and kept between 1 and 20 of them: a step of -3 from 2/360 stops at
// 1/360.
void step_graphic_thickness(Vexel& v, float step) {
    using namespace graphic_style_detail;
    edit_graphics(v, [&](core::TextStyle&, core::Graphic& g, double&) {
        if (g.count) return;
        g.thick = std::min(20.0f / 360.0f, std::max(1.0f / 360.0f, g.thick + step / 360.0f));
        // Thickening a shape without an outline gives it one, as the change would not show
        // otherwise; thinning does not.
        if (g.kind != core::GKind::Line && step > 0.0f && !g.stroke) g.stroke = white;
    });
}

void set_graphic_corners(Vexel& v, bool round) {
    graphic_style_detail::edit_graphics(v, [&](core::TextStyle&, core::Graphic& g, double&) {
        if (g.kind == core::GKind::Rect) g.round = round ? 0.4f : 0.0f;
    });
}

void set_graphic_arrow_ends(Vexel& v, bool start, bool end) {
    graphic_style_detail::edit_graphics(v, [&](core::TextStyle&, core::Graphic& g, double&) {
        if (g.kind != core::GKind::Line) return;
        g.head_start = start;
        g.head_end = end;
    });
}

// The new state comes from the first target alone and goes to every selected line, so a mixed
// selection ends up alike: a solid first line and a dashed second both become dashed. With no
// graphic to read, lines become dashed.
void toggle_graphic_dashed(Vexel& v) {
    const auto primary = edited_graphic(v);
    const bool dashed = primary ? !primary->graphic.dashed : true;
    graphic_style_detail::edit_graphics(v, [&](core::TextStyle&, core::Graphic& g, double&) {
        if (g.kind == core::GKind::Line) g.dashed = dashed;
    });
}

// Stored as given, without a range check here.
void set_graphic_opacity(Vexel& v, double opacity) {
    graphic_style_detail::edit_graphics(v, [&](core::TextStyle&, core::Graphic&, double& base) { base = opacity; });
}

}  // namespace app
